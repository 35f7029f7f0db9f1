/*
 * Gives file tests a scratch folder each and builds zip packs, including ones whose headers state
 * wrong sizes. writeZip() makes a regular pack through minizip; the claim functions then patch its
 * bytes in memory, and entryDataOffset() finds where an entry's content begins, so that a test can
 * change it. The caller writes patched bytes back itself.
 */
#include "FileTestHelpers.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace FileTest {

ScratchFolder::ScratchFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("files-") + info->test_suite_name() + "-" + info->name();
    // Test names may hold characters such as the slash of parameterised suites, which would split
    // the folder name: "files-Suite/0-Reads" becomes "files-Suite_0-Reads".
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            c = '_';
    folder = std::filesystem::current_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

ScratchFolder::~ScratchFolder()
{
    // The overload with an error code is used because a destructor must not throw; a folder that
    // cannot be removed stays behind.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string ScratchFolder::file(const std::string& name) const
{
    return (folder / name).string();
}

void ScratchFolder::writeBytes(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchFolder::readBytes(const std::string& name) const
{
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("cannot create " + path);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info = {};
        const int method = entry.deflated ? Z_DEFLATED : 0;
        const int level = entry.deflated ? Z_BEST_COMPRESSION : 0;
        // The extra field goes into the central record alone; the local header gets none. Method 0
        // stores the bytes as they are, so they can be found unchanged in the pack.
        if (zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0,
                                entry.centralExtra.empty() ? nullptr : entry.centralExtra.data(),
                                static_cast<uInt>(entry.centralExtra.size()), nullptr, method, level)
                != ZIP_OK
            || zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size()))
                   != ZIP_OK
            || zipCloseFileInZip(zip) != ZIP_OK)
            throw std::runtime_error("cannot write " + entry.name);
    }
    zipClose(zip, nullptr);
}

std::string emptyZipBytes()
{
    std::string bytes = "PK\x05\x06";
    bytes.append(18, '\0');
    return bytes;
}

namespace {

// Writes `size` at the field of every header (local at `local_field`, central
// at `central_field`) whose entry name is `name`.
void patchHeaders(std::string& bytes, const std::string& name, unsigned size,
                  std::size_t local_field, std::size_t central_field)
{
    // Zip fields are little-endian. The cast to unsigned char keeps a byte of 0x80 or more from
    // being sign-extended into the upper bits.
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]))
             | static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    auto put32 = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // Looks at every offset instead of walking the records. The fixed part of a central header is
    // 46 bytes and that of a local one 30, so the bound keeps all field reads inside the buffer.
    // Both the name and its length must match.
    for (std::size_t at = 0; at + 46 <= bytes.size(); ++at) {
        if (bytes.compare(at, 4, "PK\x03\x04") == 0 && bytes.compare(at + 30, u16(at + 26), name) == 0
            && u16(at + 26) == name.size())
            put32(at + local_field);
        if (bytes.compare(at, 4, "PK\x01\x02") == 0 && bytes.compare(at + 46, u16(at + 28), name) == 0
            && u16(at + 28) == name.size())
            put32(at + central_field);
    }
}

} // namespace

void claimUncompressedSize(std::string& zip_bytes, const std::string& name, unsigned size)
{
    // The uncompressed size lies at 22 in a local header and at 24 in a central one; the
    // compressed size comes four bytes earlier in both.
    patchHeaders(zip_bytes, name, size, 22, 24);
}

void claimCompressedSize(std::string& zip_bytes, const std::string& name, unsigned size)
{
    patchHeaders(zip_bytes, name, size, 18, 20);
}

std::size_t entryDataOffset(const std::string& zip_bytes, std::size_t header)
{
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip_bytes[at]))
             | static_cast<std::size_t>(static_cast<unsigned char>(zip_bytes[at + 1])) << 8;
    };
    // The name and the extra field follow the 30 fixed bytes. A header at 0 with the name
    // "damaged.txt" and no extra field gives 30 + 11 + 0 = 41.
    return header + 30 + u16(header + 26) + u16(header + 28);
}

} // namespace FileTest
