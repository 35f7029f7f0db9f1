/*
 * Exercises cRealFile on real files: first reading, seeking, writing and closing, then what its
 * constructor creates, opens or refuses. The fixture gives each test its own scratch folder with a
 * small known file, and most tests open that file and compare positions, counts and the bytes left
 * on disk. Failed openings are compared as whole texts through failureOf: the constructor's
 * signature, the file's name, then the reason. The special files made near the end, such as pipes,
 * a socket and a sparse file, must be refused without a wait and without being read.
 */
#include "engine/files/cRealFile.h"

#include "FileTestHelpers.h"
#include "unit/support/FailureText.h"

#include "engine/util/ErrorCallStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Engine;
using TestSupport::failureOf;
using FileTest::ScratchFolder;

namespace {

// Each digit equals its own offset, so the first character of what is read tells the position:
// "3456789" was read from 3.
const char* const kTenBytes = "0123456789";

class RealFile : public ::testing::Test {
protected:
    RealFile() { folder.writeBytes("ten.bin", kTenBytes); }

    // OPEN_EXISTING keeps the fixture's bytes, whatever access is asked for.
    std::unique_ptr<cRealFile> openTen(ULong access = GENERIC_READ)
    {
        return std::make_unique<cRealFile>(folder.file("ten.bin"), access, OPEN_EXISTING);
    }

    // Reads from the current position in one call, which is enough for the short files here;
    // anything past 64 bytes would be left out without notice.
    static String readAll(iFile& file)
    {
        char buffer[64];
        const ULong count = file.read(buffer, sizeof(buffer));
        return String(buffer, count);
    }

    ScratchFolder folder;
};

} // namespace

TEST_F(RealFile, ReadsInPiecesAndSizeDoesNotMoveThePosition)
{
    auto file = openTen();
    char buffer[100];
    ASSERT_EQ(file->read(buffer, 4), 4u);
    EXPECT_EQ(String(buffer, 4), "0123");
    // Asked between two reads on purpose: if the size were taken by a seek to the end with no way
    // back, the next read would return 0 and not 6.
    EXPECT_EQ(file->getSize(), 10u);
    // Asking for 100 with 6 bytes left gives a short count, and the read after it gives 0, which
    // is how the end shows.
    ASSERT_EQ(file->read(buffer, 100), 6u);
    EXPECT_EQ(String(buffer, 6), "456789");
    EXPECT_EQ(file->read(buffer, 100), 0u);
    EXPECT_EQ(file->getSize(), 10u);
}

TEST_F(RealFile, ReadOfNothingLeavesThePosition)
{
    auto file = openTen();
    EXPECT_EQ(file->seek(3, SEEK_FROM_BEGIN), 3u);
    // A null buffer has to be accepted as long as the count is 0.
    EXPECT_EQ(file->read(nullptr, 0), 0u);
    EXPECT_EQ(readAll(*file), "3456789");
}

TEST_F(RealFile, SeekMovesFromEachOrigin)
{
    // rest holds the bytes from the new position to the end, which proves the position itself and
    // not just the value that seek returns.
    struct Case {
        Long start;
        Long distance;
        Int from;
        ULong result;
        const char* rest;
    };
    // From the end of ten bytes, -2 gives 8 and leaves "89"; from 5, a distance of 2 gives 7.
    // Landing exactly on the end is allowed and leaves nothing to read.
    const Case cases[] = {
        {5, 0, SEEK_FROM_END, 10, ""},
        {5, -2, SEEK_FROM_END, 8, "89"},
        {5, 2, SEEK_FROM_CURRENT, 7, "789"},
        {5, -5, SEEK_FROM_CURRENT, 0, kTenBytes},
        {5, 1, SEEK_FROM_BEGIN, 1, "123456789"},
        {5, 3, 7, 3, "3456789"}, // an unknown origin counts from the beginning
        {5, -1, SEEK_FROM_BEGIN, 0xFFFFFFFFu, "56789"}, // refused, position kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " from " << c.from);
        auto file = openTen();
        // Starting at 5 and not at 0 lets a refused seek be told from one that went to the
        // beginning.
        ASSERT_EQ(file->seek(c.start, SEEK_FROM_BEGIN), static_cast<ULong>(c.start));
        EXPECT_EQ(file->seek(c.distance, static_cast<eSeekFrom>(c.from)), c.result);
        EXPECT_EQ(readAll(*file), c.rest);
    }
}

TEST_F(RealFile, AccessFlagsChooseWhatTheDescriptorAllows)
{
    // reads and writes say whether data passes in that direction; where it does not, the call
    // returns 0 and does not throw.
    struct Case {
        ULong access;
        bool reads;
        bool writes;
    };
    // The last row asks for no access at all and still gets a file that can be read.
    const Case cases[] = {
        {GENERIC_READ | GENERIC_WRITE, true, true},
        {GENERIC_READ, true, false},
        {GENERIC_WRITE, false, true},
        {0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "access 0x" << c.access);
        // Rounds that may write change the first two bytes, so each round gets the digits anew.
        folder.writeBytes("ten.bin", kTenBytes);
        auto file = openTen(c.access);
        EXPECT_EQ(file->write("ab", 2), c.writes ? 2u : 0u);
        // A write that succeeded has moved the position to 2; going back to 0 lets the read cover
        // the whole file.
        ASSERT_EQ(file->seek(0, SEEK_FROM_BEGIN), 0u);
        EXPECT_EQ(readAll(*file), c.reads ? (c.writes ? "ab23456789" : kTenBytes) : "");
        file->close();
        EXPECT_EQ(folder.readBytes("ten.bin"), c.writes ? "ab23456789" : kTenBytes);
    }
}

TEST_F(RealFile, WriteReplacesBytesAndGrowsTheFile)
{
    auto file = openTen(GENERIC_WRITE);
    EXPECT_EQ(file->seek(8, SEEK_FROM_BEGIN), 8u);
    // Two of the four bytes replace "89" and two lie past the old end, so the size becomes 8 + 4 =
    // 12.
    EXPECT_EQ(file->write("XYZW", 4), 4u);
    EXPECT_EQ(file->getSize(), 12u);
    file.reset(); // the destructor closes
    EXPECT_EQ(folder.readBytes("ten.bin"), "01234567XYZW");
}

TEST_F(RealFile, AfterCloseNothingHappens)
{
    auto file = openTen();
    file->close();
    char buffer[4];
    EXPECT_EQ(file->getSize(), 0u);
    // A closed file answers 0 here, not the 0xFFFFFFFF that an open file returns for a refused
    // seek.
    EXPECT_EQ(file->seek(2, SEEK_FROM_BEGIN), 0u);
    EXPECT_EQ(file->read(buffer, 4), 0u);
    EXPECT_EQ(file->write("ab", 2), 0u);
    // A second close must do no harm; the destructor comes after it as well.
    file->close();
    EXPECT_EQ(folder.readBytes("ten.bin"), kTenBytes);
}

TEST_F(RealFile, CreateAlwaysMakesAPrivateEmptyFile)
{
    namespace fs = std::filesystem;
    // The first name does not exist yet and the second holds ten bytes, so both making and
    // emptying a file are covered.
    for (const char* name : {"new.bin", "ten.bin"}) {
        SCOPED_TRACE(name);
        cRealFile file(folder.file(name), GENERIC_WRITE, CREATE_ALWAYS);
        EXPECT_EQ(file.getSize(), 0u);
        file.close();
        EXPECT_EQ(fs::file_size(folder.root() / name), 0u);
    }
    // The mode is checked on new.bin because the constructor made that one; ten.bin got its mode
    // from the fixture.
    EXPECT_EQ(fs::status(folder.root() / "new.bin").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(RealFile, OnlyCreateAlwaysCreates)
{
    const String missing = folder.file("missing.bin");
    // Besides OPEN_EXISTING two other values are tried, and none of the three may make the file.
    // The casts give the list a single element type, which the loop needs.
    for (ULong creating : {OPEN_EXISTING, ULong(1), ULong(4)}) {
        SCOPED_TRACE(creating);
        EXPECT_EQ(failureOf([&] { cRealFile(missing, GENERIC_READ | GENERIC_WRITE, creating); }),
                  "cRealFile::cRealFile(const String& file_name, const ULong access, const ULong "
                  "creating)\nCan't open file \""
                      + missing + "\".\nNo such file or directory");
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

TEST_F(RealFile, OpenFailuresKeepTheNameAndTheReasonWhateverTheEarlierStack)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder.root() / "folder");
    folder.writeBytes("locked.bin", kTenBytes);
    fs::permissions(folder.root() / "locked.bin", fs::perms::none);
    // The superuser reads whatever the mode says.
    const bool modesHold = ::access((folder.root() / "locked.bin").c_str(), R_OK) != 0;
    struct Case {
        const char* name;
        ULong access;
        const char* reason;
        bool applies;
    };
    const Case cases[] = {
        {"missing.bin", GENERIC_READ, "No such file or directory", true},
        {"locked.bin", GENERIC_READ, "Permission denied", modesHold},
        {"folder", GENERIC_WRITE, "Is a directory", true},
    };
    for (const Case& c : cases) {
        if (!c.applies)
            continue;
        SCOPED_TRACE(c.name);
        // Both names lead to the same file, one for each constructor. The expected texts differ in
        // the signature alone, as both quote the narrow name.
        const WString wide = (folder.root() / c.name).wstring();
        const String narrow = folder.file(c.name);
        // Puts a leftover line on the stack before the failure; the expected texts have no trace
        // of it.
        getErrorCallStack() = "earlier\n";
        EXPECT_EQ(failureOf([&] { cRealFile(wide, c.access, OPEN_EXISTING); }),
                  "cRealFile::cRealFile(const WString& file_name, const ULong access, const "
                  "ULong creating)\nCan't open file \"" + narrow + "\".\n" + c.reason);
        EXPECT_EQ(failureOf([&] { cRealFile(narrow, c.access, OPEN_EXISTING); }),
                  "cRealFile::cRealFile(const String& file_name, const ULong access, const "
                  "ULong creating)\nCan't open file \"" + narrow + "\".\n" + c.reason);
    }
}

TEST_F(RealFile, WhatIsNoRegularFileIsRefusedBeforeItIsSizedOrRead)
{
    // A folder would be sized at the 32 bits of its seek end (a 4 GiB buffer),
    // a pipe would hold the open until a writer came, a device or a sparse
    // file past 32 bits would be read for ever or cut short.
    namespace fs = std::filesystem;
    const fs::path root = folder.root();
    fs::create_directories(root / "folder");
    // Opening follows the link, so the refusal has to come from what it points to.
    fs::create_directory_symlink(root / "folder", root / "link to a folder");
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    // The pipe is held open at both ends: were it opened as a file, the open
    // would not block and the test would fail rather than hang.
    const int pipeHeld = ::open((root / "pipe").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(pipeHeld, 0);
    // /dev/zero has no end, so reading it through would never finish.
    fs::create_symlink("/dev/zero", root / "zeros");
    const int socketHeld = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // A socket's path must fit in 108 bytes, which a deep build folder's does
    // not: it is bound through the folder's descriptor, a path of a few bytes.
    const int rootHeld = ::open(root.c_str(), O_PATH | O_DIRECTORY);
    ASSERT_GE(rootHeld, 0);
    // The /proc entry leads to the folder behind the descriptor, so bind makes the socket inside
    // root. The descriptor therefore stays open until bind is done.
    const std::string socketPath = "/proc/self/fd/" + std::to_string(rootHeld) + "/socket";
    // Strictly less, so that a zero byte from the cleared structure remains to end the path.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(socketHeld, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(rootHeld);
    ASSERT_TRUE(fs::is_socket(root / "socket"));
    {
        std::ofstream(root / "huge.bin");
        // Ten bytes past 4 GiB: cut to 32 bits the size would read as 10 and pass for a tiny file.
        // Growing a file this way writes no data.
        fs::resize_file(root / "huge.bin", 0x100000000ull + 10);
    }
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"folder", "Is a directory"},
        {"link to a folder", "Is a directory"},
        {"pipe", "Not a regular file"},
        {"zeros", "Not a regular file"},
        {"socket", "Not a regular file"},
        {"huge.bin", "File too large"},
    };
    for (const auto& c : cases) {
        // Each file is tried for reading alone and with writing added, and the reason must be the
        // same both times.
        for (const ULong access : {GENERIC_READ, GENERIC_READ | GENERIC_WRITE}) {
            SCOPED_TRACE(std::string(c.name) + (access == GENERIC_READ ? ", reading" : ", read and written"));
            const String name = folder.file(c.name);
            EXPECT_EQ(failureOf([&] { cRealFile(name, access, OPEN_EXISTING); }),
                      "cRealFile::cRealFile(const String& file_name, const ULong access, const "
                      "ULong creating)\nCan't open file \"" + name + "\".\n" + c.reason);
        }
    }
    EXPECT_EQ(fs::file_size(root / "huge.bin"), 0x100000000ull + 10) << "the refused file is left as it was";
    ::close(socketHeld);
    ::close(pipeHeld);
}

TEST_F(RealFile, APipeNobodyReadsIsRefusedForWritingWithoutAWait)
{
    // Opened for writing, such a pipe waits for a reader, or, asked not to
    // wait, fails with a reason that names no pipe.
    const String pipe = folder.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The link's target is relative and is looked up from the link's own folder, where the pipe
    // lies.
    std::filesystem::create_symlink("pipe", folder.root() / "link to the pipe");
    for (const String& name : {pipe, folder.file("link to the pipe")}) {
        SCOPED_TRACE(name);
        // Runs on a thread of its own so that an open that blocks can be noticed and ended.
        auto opening = std::async(std::launch::async, [&] {
            return failureOf([&] { cRealFile(name, GENERIC_WRITE, OPEN_EXISTING); });
        });
        if (opening.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
            ADD_FAILURE() << "the open waited 30 s for a reader";
            // Opening the read end lets a stuck writer go on, and O_NONBLOCK keeps this open from
            // waiting itself. Without it opening.wait() would never return.
            const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            opening.wait();
            ::close(reader);
        }
        EXPECT_EQ(opening.get(), "cRealFile::cRealFile(const String& file_name, const ULong access, const "
                                 "ULong creating)\nCan't open file \"" + name + "\".\nNot a regular file");
    }
}

TEST_F(RealFile, NamesReachTheSystemAsUtf8)
{
    namespace fs = std::filesystem;
    // Appending an empty name gives the folder's path a trailing slash, so the file name can be
    // added as plain text.
    const WString wide = (folder.root() / "").wstring() + L"pr\u00e9t \u20ac.bin";
    {
        cRealFile file(wide, GENERIC_WRITE, CREATE_ALWAYS);
        EXPECT_EQ(file.write("wide", 4), 4u);
    }
    // The u8 literal spells the name in the bytes the system should hold: two for U+00E9 and three
    // for U+20AC.
    EXPECT_EQ(folder.readBytes(u8"pr\u00e9t \u20ac.bin"), "wide");

    // A narrow name holds one code point per byte: 0xE9 is é.
    folder.writeBytes(u8"caf\u00e9.bin", "narrow");
    // Here the name carries the single byte 0xE9, while the file on disk was named with two. It
    // opens only if the constructor converts the name.
    cRealFile file(folder.file("caf\xE9.bin"), GENERIC_READ, OPEN_EXISTING);
    EXPECT_EQ(readAll(file), "narrow");
}
