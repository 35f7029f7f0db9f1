/*
 * Builds zip packs in a scratch folder and checks the two sides of cZipFile: the static find
 * functions, which walk a pack's directory, and the objects, which read one entry each. listPack
 * joins them: it walks a pack and notes every entry's position, which the constructor needs, so a
 * pack is listed before its entries are opened. Many tests then patch bytes of a finished pack and
 * compare the exact failure text or the bytes still read. Others count system reads, to keep packs
 * with awkward extra fields cheap, or replace a pack between two openings.
 */
#include "engine/files/cZipFile.h"

#include "FileTestHelpers.h"
#include "unit/support/FailureText.h"

#include "engine/util/ErrorCallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace Engine;
using TestSupport::failureOf;
using FileTest::ScratchFolder;
using FileTest::ZipEntry;

namespace {

// These three head the expected failure texts: the signature of the function that failed and a
// line feed, with the message after it. They have to match the engine's own text letter for
// letter.
const char* const kConstructorSignature =
    "cZipFile::cZipFile(const cZipWrapper::ZIP_DIR& zip_dir, const String& file_name)\n";
const char* const kFirstSignature =
    "Bool cZipFile::findFirstFile(cZipFile::ZIP_FILE zip_find, String& file_name)\n";
const char* const kNextSignature =
    "Bool cZipFile::findNextFile(cZipFile::ZIP_FILE zip_find, String& file_name)\n";

String patterned(std::size_t length)
{
    // Repeats enough to deflate well, varies enough that a wrong offset shows.
    String bytes;
    // i * 7 repeats after 256 bytes and i / 251 grows by one every 251, so the same place in the
    // next period differs: byte 0 is 0, byte 256 is (1792 + 1) & 0xFF = 1.
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<char>((i * 7 + i / 251) & 0xFF));
    return bytes;
}

// Tests pick entries by index, so the order matters: 0 is stored, 1 is the large deflated one, 3
// the short deflated one. The list is static, so references into it stay valid for a whole test.
const std::vector<ZipEntry>& packEntries()
{
    static const std::vector<ZipEntry> entries = {
        {"Readme.TXT", "stored bytes 0123456789", false},
        {"sub\\Deflated.bin", patterned(20000), true},
        {"dir/", "", false},
        {"second.txt", "the second entry, deflated", true},
    };
    return entries;
}

// names keeps the order of the walk, which the map loses by sorting.
struct Listed {
    std::vector<String> names;
    std::map<String, unz_file_pos> positions;
};

Listed listPack(const String& path)
{
    Listed listed;
    cZipFile::ZIP_FILE zip = cZipFile::findOpen(path);
    String name;
    for (Bool found = cZipFile::findFirstFile(zip, name); found;
         found = cZipFile::findNextFile(zip, name)) {
        // unzGetFilePos tells the place of the entry the finder has just moved to, so it has to be
        // asked before the next step.
        unz_file_pos position;
        EXPECT_EQ(unzGetFilePos(zip, &position), UNZ_OK);
        listed.names.push_back(name);
        listed.positions[name] = position;
    }
    cZipFile::findClose(zip);
    return listed;
}

class ZipPack : public ::testing::Test {
protected:
    ZipPack()
    {
        FileTest::writeZip(packPath, packEntries());
        // Taken while the pack is intact. Tests that spoil the file later still open its entries
        // through these positions.
        positions = listPack(packPath).positions;
    }

    // at() throws for a name the pack does not have, where operator[] would add a zero position
    // and hide the mistake.
    std::unique_ptr<cZipFile> openEntry(const String& name)
    {
        return std::make_unique<cZipFile>(folder.root().wstring() + L"/data.pack", name,
                                          &positions.at(name));
    }

    ScratchFolder folder;
    // Initialized from folder, so it has to stay declared after it.
    const String packPath = folder.file("data.pack");
    std::map<String, unz_file_pos> positions;
};

// Reads from the current position until a read returns 0. An entry of 23 bytes in chunks of 7
// arrives as 7, 7, 7 and 2. A read that fails with 0 ends the loop too, so callers compare the
// whole result.
String readInChunks(iFile& file, ULong chunk)
{
    String all;
    std::vector<char> buffer(chunk);
    while (ULong count = file.read(buffer.data(), chunk))
        all.append(buffer.data(), count);
    return all;
}

} // namespace

TEST_F(ZipPack, FinderReportsNamesUnchangedInDirectoryOrder)
{
    EXPECT_EQ(listPack(packPath).names,
              (std::vector<String>{"Readme.TXT", "sub\\Deflated.bin", "dir/", "second.txt"}));
}

TEST_F(ZipPack, EntriesReadBackByteForByte)
{
    for (const ZipEntry& entry : packEntries()) {
        SCOPED_TRACE(entry.name);
        auto file = openEntry(entry.name);
        EXPECT_EQ(file->getSize(), entry.data.size());
        // The spare 100 bytes would let a read that runs past the entry show as too large a count.
        // They also keep the buffer from being empty for "dir/", which has no data.
        std::vector<char> buffer(entry.data.size() + 100);
        ASSERT_EQ(file->read(buffer.data(), static_cast<ULong>(buffer.size())), entry.data.size());
        EXPECT_EQ(String(buffer.data(), entry.data.size()), entry.data);
        EXPECT_EQ(file->read(buffer.data(), 1), 0u);
        // An entry cannot be written; the call reports 0 bytes and does not throw.
        EXPECT_EQ(file->write("x", 1), 0u);
    }
}

TEST_F(ZipPack, ShortReadsContinueWhereTheLastEnded)
{
    for (const char* name : {"Readme.TXT", "sub\\Deflated.bin"}) {
        SCOPED_TRACE(name);
        auto file = openEntry(name);
        // The index follows from the first letter: "Readme.TXT" is entry 0, the other is entry 1.
        // One is stored and one deflated, so both ways of reading are cut into small steps.
        EXPECT_EQ(readInChunks(*file, 7), packEntries()[name[0] == 'R' ? 0 : 1].data);
    }
}

TEST_F(ZipPack, EntriesOfOnePackReadAlternately)
{
    auto big = openEntry("sub\\Deflated.bin");
    auto small = openEntry("second.txt");
    auto stored = openEntry("Readme.TXT");
    // A second object on an entry that is already open; the two must not share a read position.
    auto bigAgain = openEntry("sub\\Deflated.bin");
    std::vector<std::pair<iFile*, String>> files = {
        {big.get(), ""}, {small.get(), ""}, {stored.get(), ""}, {bigAgain.get(), ""}};
    char buffer[5];
    // Takes five bytes from each file in turn until a whole round brings nothing. The short
    // entries run out early and must go on returning 0 while the large one is still being read.
    for (bool any = true; any;) {
        any = false;
        // Bound by reference, so the bytes are gathered in files itself, where the checks below
        // look for them.
        for (auto& [file, got] : files) {
            const ULong count = file->read(buffer, sizeof(buffer));
            got.append(buffer, count);
            any = any || count > 0;
        }
    }
    EXPECT_EQ(files[0].second, packEntries()[1].data);
    EXPECT_EQ(files[1].second, packEntries()[3].data);
    EXPECT_EQ(files[2].second, packEntries()[0].data);
    EXPECT_EQ(files[3].second, packEntries()[1].data);
}

TEST_F(ZipPack, SeekMovesTheReadPositionBothWays)
{
    const String& data = packEntries()[1].data;
    const ULong size = static_cast<ULong>(data.size());
    struct Case {
        Long start;
        Long distance;
        Int from;
        ULong result;
    };
    // Going from 9000 back to 5000 matters because deflated data can only be unpacked forwards.
    // The last two rows would land at -1 and at size + 1; both are refused, while landing exactly
    // on size is allowed.
    const Case cases[] = {
        {100, 5000, SEEK_FROM_BEGIN, 5000},
        {9000, 5000, SEEK_FROM_BEGIN, 5000}, // backwards
        {9000, -4000, SEEK_FROM_CURRENT, 5000},
        {100, 300, SEEK_FROM_CURRENT, 400},
        {100, -2, SEEK_FROM_END, size - 2},
        {100, 0, SEEK_FROM_END, size},
        {100, 3, 7, 3}, // an unknown origin counts from the beginning
        {100, -101, SEEK_FROM_CURRENT, 0xFFFFFFFFu},
        {100, 1, SEEK_FROM_END, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " distance " << c.distance
                                        << " from " << c.from);
        auto file = openEntry("sub\\Deflated.bin");
        ASSERT_EQ(file->seek(c.start, SEEK_FROM_BEGIN), static_cast<ULong>(c.start));
        EXPECT_EQ(file->seek(c.distance, static_cast<eSeekFrom>(c.from)), c.result);
        // A refused seek has to leave the position at start, so the rest is expected from there.
        // At the very end substr gives an empty string.
        const std::size_t at = c.result == 0xFFFFFFFFu ? c.start : c.result;
        EXPECT_EQ(readInChunks(*file, 1000), data.substr(at));
    }
}

TEST_F(ZipPack, AfterCloseNothingHappens)
{
    auto file = openEntry("second.txt");
    file->close();
    // A second close must be harmless, and the reads and seeks after it return 0.
    file->close();
    char buffer[8];
    EXPECT_EQ(file->read(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(file->seek(0, SEEK_FROM_BEGIN), 0u);
}

TEST_F(ZipPack, ConstructorFailuresNameThePackAndTheEntry)
{
    const WString wide = folder.root().wstring() + L"/data.pack";
    const WString missing = folder.root().wstring() + L"/missing.pack";
    // Offset 0 holds the first entry's own header and not a directory record, so this position
    // finds nothing.
    const unz_file_pos zero = {0, 0};
    // The position is a good one here, so the failure has to come from the pack that is not there.
    EXPECT_EQ(failureOf([&] { cZipFile(missing, "a.txt", &positions["second.txt"]); }),
              kConstructorSignature + ("Cant't open pack file '" + folder.file("missing.pack") + "'"));
    EXPECT_EQ(failureOf([&] { cZipFile(wide, "a.txt", nullptr); }),
              kConstructorSignature + ("Cant't find file 'a.txt' in the '" + packPath + "' pack."));
    EXPECT_EQ(failureOf([&] { cZipFile(wide, "a.txt", &zero); }),
              kConstructorSignature + ("Cant't find file 'a.txt' in the '" + packPath + "' pack."));

    // The directory still points at the first entry, whose own header is spoilt.
    String bytes = folder.readBytes("data.pack");
    // The directory record is still found, so the message changes from "find" to "open".
    bytes[0] = 'X';
    folder.writeBytes("data.pack", bytes);
    // The position picks the entry, not the name: "readme.txt" differs in case from the name in
    // the pack, and the failure text quotes it as it was given.
    EXPECT_EQ(failureOf([&] { cZipFile(wide, "readme.txt", &positions["Readme.TXT"]); }),
              kConstructorSignature
                  + ("Cant't open file 'readme.txt' in the '" + packPath + "' pack."));
}

TEST_F(ZipPack, SizesBeyondWhatThePackCanHoldAreRefusedBeforeAnyRead)
{
    // claim rewrites a size recorded for the entry and leaves its data alone, so the pack says
    // something its bytes cannot bear out.
    struct Case {
        const char* what;
        String entry;
        void (*claim)(std::string&, const std::string&, unsigned);
        unsigned size;
    };
    // The stored entry has 23 bytes, so 24 is the smallest false claim. Deflate cannot grow data
    // by more than about 1032 to 1; 0xF0000000 bytes would need nearly 4 million compressed ones.
    const Case cases[] = {
        {"a stored entry claiming 4 GB", "Readme.TXT", FileTest::claimUncompressedSize, 0xF0000000u},
        {"a stored entry claiming one byte more", "Readme.TXT", FileTest::claimUncompressedSize, 24},
        {"a deflated entry beyond 1032 times its bytes", "second.txt", FileTest::claimUncompressedSize,
         0xF0000000u},
        {"compressed bytes beyond the pack", "second.txt", FileTest::claimCompressedSize, 0x7FFFFFF0u},
    };
    const String pristine = folder.readBytes("data.pack");
    const WString wide = folder.root().wstring() + L"/data.pack";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the intact bytes each time, so a round carries one false size and not those
        // of the rounds before.
        std::string bytes = pristine;
        c.claim(bytes, c.entry, c.size);
        folder.writeBytes("data.pack", bytes);
        EXPECT_EQ(failureOf([&] { cZipFile(wide, "entry", &positions.at(c.entry)); }),
                  kConstructorSignature
                      + ("File 'entry' in the '" + packPath + "' pack claims more bytes than the pack can hold."));
    }

    // A deflated entry within the bound still opens with its true size.
    folder.writeBytes("data.pack", pristine);
    EXPECT_EQ(openEntry("sub\\Deflated.bin")->getSize(), 20000u);
}

// A record may carry up to 64 KB of extra field, which the zip library walks in
// pieces of two bytes. Read straight from the file, every piece was a system
// call of its own: hundreds of thousands for one pack.
TEST(ZipFinder, LargeExtraFieldsCostNoSystemCallPerByte)
{
    // Unbuffered, these reads took about 1.7 s (3.2 million read calls).
    ScratchFolder folder;
    std::vector<ZipEntry> entries;
    // 0xFFFF is the longest extra field that its 16-bit length can state.
    for (int i = 0; i < 8; ++i)
        entries.push_back({"e" + std::to_string(i), "x", false, std::string(0xFFFF, '\0')});
    FileTest::writeZip(folder.file("extra.pack"), entries);
    // The counter is not tied to one file object, so the difference between two readings is what
    // counts.
    const ULongLong began = cZipFile::getSystemReads();
    const Listed listed = listPack(folder.file("extra.pack"));
    EXPECT_EQ(listed.names.size(), 8u);
    for (const auto& entry : listed.positions) {
        unz_file_pos position = entry.second;
        cZipFile file(folder.root().wstring() + L"/extra.pack", entry.first, &position);
        char byte = 0;
        EXPECT_EQ(file.read(&byte, 1), 1u);
    }
    // About 1 MB of pack read twice over: hundreds of buffer fills, not millions of reads.
    EXPECT_LT(cZipFile::getSystemReads() - began, 1000u);
}

TEST(ZipFinder, ExtraFieldsThatRunPastTheEndCostNoSystemCallPerByte)
{
    // The library walks an extra field four bytes at a time, so one that runs
    // past the end of the pack had it reading beyond the end: every refill came
    // back empty and cost a system call (about 150,000 for a 300-byte pack).
    ScratchFolder folder;
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    FileTest::writeZip(folder.file("short.pack"), {{"e", "x", false, std::string("\x99\x99\0\0", 4)}});
    std::string bytes = folder.readBytes("short.pack");
    // This is the signature that starts a directory record. The pack has one entry, so the first
    // hit is its record.
    const std::size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // Bytes 30 and 31 of the record hold the length of the extra field. Set to 0xFFFF, it claims
    // 65535 bytes in a pack that ends far sooner.
    bytes[central + 30] = bytes[central + 31] = '\xFF';
    folder.writeBytes("short.pack", bytes);
    const ULongLong began = cZipFile::getSystemReads();
    for (int i = 0; i < 5; ++i) {
        // Whether the walk ends well or throws does not matter here; the test judges the number of
        // reads alone.
        try {
            cZipFile::ZIP_FILE zip = cZipFile::findOpen(folder.file("short.pack"));
            String name;
            for (Bool found = cZipFile::findFirstFile(zip, name); found; found = cZipFile::findNextFile(zip, name)) {
            }
            cZipFile::findClose(zip);
        } catch (...) {
        }
    }
    // The limit covers all five rounds, so about 40 reads for each.
    EXPECT_LT(cZipFile::getSystemReads() - began, 200u);
}

TEST_F(ZipPack, DamagedDeflateDataReadsAsNothing)
{
    String bytes = folder.readBytes("data.pack");
    // The second entry's header follows the first entry's stored data.
    const std::size_t first = FileTest::entryDataOffset(bytes, 0);
    const std::size_t second = FileTest::entryDataOffset(bytes, first + packEntries()[0].data.size());
    // The lowest three bits of the first byte hold the last-block flag and the block type. 0xFF
    // makes the type 3, so unpacking fails before it yields a byte.
    bytes[second] = '\xFF'; // a block of the reserved type
    folder.writeBytes("data.pack", bytes);

    // Opening still succeeds because the headers are untouched; the damage shows at the first
    // read, as a count of 0.
    auto file = openEntry("sub\\Deflated.bin");
    char buffer[64];
    EXPECT_EQ(file->read(buffer, sizeof(buffer)), 0u);
}

TEST_F(ZipPack, PathsOutsideLatin1OpenThroughTheWidePath)
{
    namespace fs = std::filesystem;
    // A copy keeps every offset, so the positions taken from data.pack fit it as well.
    fs::copy_file(packPath, folder.root() / u8"d\u00e9j\u00e0 \u20ac.pack");
    cZipFile file(folder.root().wstring() + L"/d\u00e9j\u00e0 \u20ac.pack", "second.txt",
                  &positions["second.txt"]);
    EXPECT_EQ(readInChunks(file, 100), packEntries()[3].data);

    // The finder takes the path as the system names it: UTF-8.
    EXPECT_EQ(listPack(folder.file(u8"d\u00e9j\u00e0 \u20ac.pack")).names.size(), 4u);
}

TEST(ZipFinder, FailuresFollowTheCatchConvention)
{
    ScratchFolder folder;
    const String missing = folder.file("missing.pack");
    // findOpen heads its text with its bare name, unlike the other find functions, whose full
    // signature comes first.
    EXPECT_EQ(failureOf([&] { cZipFile::findOpen(missing); }),
              "cZipFile::findOpen\n" + missing + " is cannot be opened.");
    String name;
    // A null handle has to end in the usual failure text and not in a crash.
    EXPECT_EQ(failureOf([&] { cZipFile::findFirstFile(nullptr, name); }),
              String(kFirstSignature) + "Pack finder raise error during begin of search.");
    EXPECT_EQ(failureOf([&] { cZipFile::findClose(nullptr); }),
              "void cZipFile::findClose(cZipFile::ZIP_FILE zip_find)\n"
              "Error has occurred while closing zip find.");
}

TEST(ZipFinder, PackWithoutEntriesFails)
{
    ScratchFolder folder;
    // The zip library takes an end record at the very start of the file for a
    // missing one, so the bare 22-byte pack already fails to open.
    folder.writeBytes("empty.pack", FileTest::emptyZipBytes());
    const String empty = folder.file("empty.pack");
    EXPECT_EQ(failureOf([&] { cZipFile::findOpen(empty); }),
              "cZipFile::findOpen\n" + empty + " is cannot be opened.");

    // Behind leading bytes it opens, and the walk finds no directory record.
    folder.writeBytes("prefixed.pack", "stub" + FileTest::emptyZipBytes());
    // The four leading bytes move the end record off offset 0, which is enough for the pack to
    // open.
    cZipFile::ZIP_FILE zip = cZipFile::findOpen(folder.file("prefixed.pack"));
    ASSERT_NE(zip, nullptr);
    // Preset so that the check below can show that a failed search leaves the caller's string
    // alone.
    String name = "untouched";
    EXPECT_EQ(failureOf([&] { cZipFile::findFirstFile(zip, name); }),
              String(kFirstSignature) + "Pack finder raise error during begin of search.");
    EXPECT_EQ(name, "untouched");
    cZipFile::findClose(zip);
}

TEST(ZipFinder, NamesOfTwoHundredFiftySixBytesAreRefused)
{
    ScratchFolder folder;
    // 255 characters is the longest name accepted. One more has to be refused and not cut, since a
    // cut name would match no entry.
    const String fits(255, 'a');
    const String tooLong(256, 'b');
    FileTest::writeZip(folder.file("first.pack"), {{tooLong, "x", false}});
    FileTest::writeZip(folder.file("next.pack"), {{fits, "x", false}, {tooLong, "y", false}});

    String name;
    cZipFile::ZIP_FILE zip = cZipFile::findOpen(folder.file("first.pack"));
    // The refusal does not close the handle, so findClose is still due afterwards.
    EXPECT_EQ(failureOf([&] { cZipFile::findFirstFile(zip, name); }),
              String(kFirstSignature)
                  + "Pack finder raise error during begin of search. (File name can't be obtained.)");
    cZipFile::findClose(zip);

    zip = cZipFile::findOpen(folder.file("next.pack"));
    ASSERT_TRUE(cZipFile::findFirstFile(zip, name));
    EXPECT_EQ(name, fits);
    EXPECT_EQ(failureOf([&] { cZipFile::findNextFile(zip, name); }),
              String(kNextSignature)
                  + "Pack finder raise error during search. (File name can't be obtained.)");
    // Still the first entry's name: a failed step does not overwrite the last good one.
    EXPECT_EQ(name, fits);
    cZipFile::findClose(zip);
}

TEST(ZipBuffering, LargePackWithLongCommentReadsEveryEntryInAnyOrder)
{
    // Entries and a pack comment each larger than the pack reader's buffer: the
    // end of the directory is found through several backward reads, and entries
    // are reached by jumps both ways.
    ScratchFolder folder;
    std::vector<ZipEntry> entries;
    // Sizes run from 30000 to 64995 bytes. substr(i) starts each entry at another place in the
    // pattern, so data taken from the wrong entry differs from its first byte on. Even ones are
    // deflated, odd ones stored.
    for (int i = 0; i < 6; ++i)
        entries.push_back({"e" + std::to_string(i), patterned(30000 + 7000 * i).substr(i), i % 2 == 0});
    FileTest::writeZip(folder.file("big.pack"), entries);
    String bytes = folder.readBytes("big.pack");
    const String comment(40000, 'c');
    // The pack has no comment yet, so its last two bytes are the comment length, low byte first.
    // 40000 is 0x9C40, stored as 0x40 and then 0x9C, and has to equal the number of bytes appended
    // below.
    bytes[bytes.size() - 2] = static_cast<char>(comment.size() & 0xFF);
    bytes[bytes.size() - 1] = static_cast<char>(comment.size() >> 8);
    folder.writeBytes("big.pack", bytes + comment);

    const Listed listed = listPack(folder.file("big.pack"));
    ASSERT_EQ(listed.names.size(), entries.size());
    // Jumps from the last entry to the first and back, and opens entry 2 twice in a row.
    for (const int i : {5, 0, 3, 1, 4, 2, 2, 5}) {
        SCOPED_TRACE(i);
        cZipFile file(folder.root().wstring() + L"/big.pack", entries[i].name, &listed.positions.at(entries[i].name));
        EXPECT_EQ(readInChunks(file, 5000), entries[i].data);
    }
}

TEST(ZipBuffering, ClosingIdleArchivesLetsARewrittenPackBeReadAnew)
{
    ScratchFolder folder;
    const WString pack = folder.root().wstring() + L"/p.pack";
    FileTest::writeZip(folder.file("p.pack"), {{"a.txt", "first content", true}});
    Listed listed = listPack(folder.file("p.pack"));
    {
        // The inner scope ends this object before the pack is replaced, which leaves its archive
        // idle.
        cZipFile file(pack, "a.txt", &listed.positions.at("a.txt"));
        EXPECT_EQ(readInChunks(file, 64), "first content");
    }
    std::filesystem::remove(folder.file("p.pack"));
    // pad.txt goes in front, so a.txt moves to another offset and anything remembered of the old
    // pack would lead to the wrong place.
    FileTest::writeZip(folder.file("p.pack"), {{"pad.txt", patterned(3000), true}, {"a.txt", "second", false}});
    // Comes before the new pack is opened: an archive still open from before would go on reading
    // the removed file.
    cZipFile::closeIdleArchives();
    // Listed again because the position noted from the old pack no longer fits a.txt.
    listed = listPack(folder.file("p.pack"));
    cZipFile file(pack, "a.txt", &listed.positions.at("a.txt"));
    EXPECT_EQ(readInChunks(file, 64), "second");
}
