#pragma once
// A scratch folder of its own for each test (tests run in parallel in one
// working folder) and a writer for small zip packs.

#include "engine/util/Types.h"

#include <filesystem>
#include <string>
#include <vector>

namespace FileTest {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The path of `name` inside the folder, as the engine's narrow text.
    std::string file(const std::string& name) const;
    std::filesystem::path root() const { return folder; }

    void writeBytes(const std::string& name, const std::string& bytes) const;
    std::string readBytes(const std::string& name) const;

private:
    std::filesystem::path folder;
};

struct ZipEntry {
    std::string name;
    std::string data;
    bool deflated;
    // The extra field of the entry's central-directory record.
    std::string centralExtra = std::string();
};

// Writes a pack with the entries in this order.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries);

// The 22-byte pack that holds nothing but its end record.
std::string emptyZipBytes();

// Makes the local and the central header of the named entry claim `size`
// bytes, uncompressed or compressed, as a damaged or hostile pack may.
void claimUncompressedSize(std::string& zip_bytes, const std::string& name, unsigned size);
void claimCompressedSize(std::string& zip_bytes, const std::string& name, unsigned size);

// Offset of the first data byte of the entry whose local header starts at `header`.
std::size_t entryDataOffset(const std::string& zip_bytes, std::size_t header);

} // namespace FileTest
