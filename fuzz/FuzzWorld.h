#pragma once
// What every fuzz target shares: one scratch world per process (a data folder
// with the constants the file manager needs, an application-data folder and a
// working folder for the logs), files put into it for one input and taken out
// again, and the managers built over it.

#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Fuzz {

class FuzzWorld {
public:
    static FuzzWorld& get();

    // A file put with `temporary` goes at the next `clear`.
    void putData(const std::string& relative, const std::string& bytes, bool temporary = true);
    void putUser(const std::string& relative, const std::string& bytes);
    // Removes every temporary file put since the last call, and the user folder's content.
    void clear();

    // A file manager over the data folder as it is now.
    std::unique_ptr<Engine::cFileManager> startFiles();

    const std::filesystem::path& userFolder() const { return user; }

private:
    FuzzWorld();
    void put(const std::filesystem::path& file, const std::string& bytes, bool temporary);

    std::filesystem::path root;
    std::filesystem::path data;
    std::filesystem::path user;
    std::vector<std::filesystem::path> written;
};

// The input as bytes.
inline std::string bytesOf(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Runs a reader; every failure it reports is an expected outcome for damaged
// input. Crashes, sanitizer reports, time-outs and huge allocations are what
// the fuzzer looks for.
template <class F>
void expectAnyOutcome(F&& run)
{
    try {
        run();
    } catch (...) {
    }
}

} // namespace Fuzz
