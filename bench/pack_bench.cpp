// Packs: the file manager indexing a 300-entry, 40 MB deflated pack and reading
// every entry through it, against minizip listing the pack and reading the same
// entries with one open archive.

#include "BenchTools.h"

#include "engine/files/cFileManager.h"
#include "engine/util/Conversions.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEntries = 300;
// Per entry: bytes that deflate does not shrink, then text it shrinks well; about
// 133 KB deflated each.
constexpr size_t kNoise = 136 * 1024;
// The noise and text together make 237,568 bytes per entry, the size that the read buffer and the
// final byte check are built on.
constexpr size_t kText = 96 * 1024;

// Spreads the entries over 17 folders: i = 20 gives "art/set03/Picture_020.bin", 25 characters.
std::string entryName(int i)
{
    char name[64];
    std::snprintf(name, sizeof name, "art/set%02d/Picture_%03d.bin", i % 17, i);
    return name;
}

std::string entryBytes(int i)
{
    std::string bytes(kNoise + kText, '\0');
    // The multiplier is odd, so every entry starts from a different state and two entries do not
    // share their noise.
    uint64_t h = uint64_t(i + 1) * 0x9E3779B97F4A7C15ull;
    for (size_t k = 0; k < kNoise; ++k) {
        // A fixed mixing function of the position: the same pack on every run.
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        h += 0x94D049BB133111EBull;
        // The top byte is taken because the multiplications carry the low bits upwards and mix it
        // best.
        bytes[k] = char(h >> 56);
    }
    const std::string line = "<frame id=\"" + std::to_string(i) + "\" rect=\"0 0 64 64\"/>\n";
    // The line repeats until the text is full; the last repetition is cut wherever the size ends.
    for (size_t k = 0; k < kText; ++k)
        bytes[kNoise + k] = line[k % line.size()];
    return bytes;
}

// Names are appended in the order written, which is also the order of the pack's directory, so
// both readers below visit the entries in the same sequence.
void writePack(const std::string& path, std::vector<std::string>& names)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("cannot create " + path);
    for (int i = 0; i < kEntries; ++i) {
        const std::string name = entryName(i);
        const std::string bytes = entryBytes(i);
        zip_fileinfo info = {};
        if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION) != ZIP_OK ||
            zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            throw std::runtime_error("cannot write " + path);
        names.push_back(name);
    }
    // Closing writes the central directory, without which the pack could not be opened or listed.
    zipClose(zip, nullptr);
}

} // namespace

int main()
{
    const int rounds = Bench::roundsFromEnvironment(9);
    std::string scratch;
    const std::string data = Bench::enterScratchData("pack", scratch);
    std::vector<std::string> names;
    const std::string pack = data + "/art.pack";
    writePack(pack, names);
    std::printf("pack: %d entries, %.1f MB\n", kEntries,
                double(std::filesystem::file_size(pack)) / (1024.0 * 1024.0));

    // One byte larger than an entry, so a single read can take a whole entry.
    std::vector<char> buffer(kNoise + kText + 1);
    size_t checkOurs = 0;
    size_t checkTheirs = 0;
    std::unique_ptr<Engine::cFileManager> files;
    const Engine::WString dataPath = Engine::narrowToWide(data);

    auto index = [&] {
        // The old manager is destroyed first; assigning alone would build the new one while the
        // old still lived.
        files.reset();
        files = std::make_unique<Engine::cFileManager>(dataPath, "pack", nullptr);
    };
    auto list = [&] {
        // A failed open needs no check of its own: minizip answers a null handle with an error,
        // nothing is listed, and the count below throws.
        unzFile zip = unzOpen64(pack.c_str());
        char name[256];
        unz_file_info64 info;
        size_t listed = 0;
        for (int found = unzGoToFirstFile(zip); found == UNZ_OK; found = unzGoToNextFile(zip))
            if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
                ++listed;
        unzClose(zip);
        if (listed != names.size())
            throw std::runtime_error("listing missed entries");
    };
    Bench::report("pack: the file manager indexing the pack at start", "minizip listing it",
                  Bench::compare(rounds, index, list));

    // The reads need a live manager, normally the one left by the last indexing run.
    if (!files)
        index();
    auto readOurs = [&] {
        // Reset on each run, so the total checked at the end is that of the last run alone.
        checkOurs = 0;
        for (const std::string& name : names) {
            std::unique_ptr<Engine::iFile> file(files->open(name));
            checkOurs += file->read(buffer.data(), Engine::ULong(buffer.size()));
        }
    };
    auto readTheirs = [&] {
        checkTheirs = 0;
        // Opening the archive is part of the timed work here, while the manager was indexed
        // beforehand.
        unzFile zip = unzOpen64(pack.c_str());
        for (int found = unzGoToFirstFile(zip); found == UNZ_OK; found = unzGoToNextFile(zip)) {
            unzOpenCurrentFile(zip);
            // The first call returns the entry's 237,568 bytes and the second 0, which ends the
            // loop; a negative error code ends it too and shows up as a short total.
            for (int got; (got = unzReadCurrentFile(zip, buffer.data() + 0, unsigned(buffer.size()))) > 0;)
                checkTheirs += size_t(got);
            unzCloseCurrentFile(zip);
        }
        unzClose(zip);
    };
    Bench::report("pack: reading every entry through the file manager",
                  "minizip with one open archive", Bench::compare(rounds, readOurs, readTheirs));
    // Both totals must be 300 × 237,568 = 71,270,400; a mismatch is only printed and does not
    // change the exit code.
    if (checkOurs != checkTheirs || checkOurs != names.size() * (kNoise + kText))
        std::printf("  (the two read different byte counts: %zu and %zu)\n", checkOurs, checkTheirs);
    // The manager goes before the pack it indexed is deleted, and the process moves to the root so
    // that its working directory is not inside the tree being removed.
    files.reset();
    if (chdir("/") != 0)
        return 1;
    Bench::removeScratch(scratch);
    return 0;
}
