#pragma once
// OpenAL Soft through its wave-writer backend, for the tests of the output:
// the mix goes to a file instead of a sound card, so a test can see what was
// played, and a tone to play.

#include "unit/support/LogScratch.h"
#include "unit/support/ScopedEnvironment.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SoundTest {

inline std::vector<short> tone(int count)
{
    std::vector<short> samples(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        samples[std::size_t(i)] = short(12000 * std::sin(i * 0.25));
    return samples;
}

// The 16-bit samples of the written mix, after its "data" tag.
inline std::vector<short> mixedSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t data = bytes.find("data");
    std::vector<short> samples;
    for (std::size_t i = data == std::string::npos ? bytes.size() : data + 8; i + 1 < bytes.size(); i += 2)
        samples.push_back(short((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8)));
    return samples;
}

// OpenAL's output goes to the wave file instead of a sound card; `general`
// adds to its general settings.
inline void writeToWave(const TestSupport::TempFolder& folder, const std::string& mix,
                        TestSupport::ScopedEnvironment& environment, const std::string& general = "",
                        const char* sampleType = "int16")
{
    const std::string config = (folder.path() / "alsoft.conf").string();
    std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=" << sampleType << "\nchannels=mono\n"
                             "frequency=22050\n"
                          << general << "[wave]\nfile=" << mix << "\n";
    environment.set("ALSOFT_CONF", config.c_str());
    environment.set("ALSOFT_DRIVERS", "wave");
}

} // namespace SoundTest
