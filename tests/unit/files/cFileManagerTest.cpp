/*
 * Runs the file manager on real folders and small zip packs and checks which source serves a path,
 * what gets indexed, how user files are created, replaced, moved and deleted, and what a failure
 * reports. A fixture test usually fills the data and user folders, calls start() to build the
 * index, and then works through `files`; resetting `files` ends the manager so that another can
 * start. Failure texts are stacks of lines: the first names the engine function and the last gives
 * the reason, which is why several tests cut at a newline.
 */
#include "engine/files/cFileManager.h"

#include "unit/support/FailingFolder.h"
#include "unit/support/FileManagerScratch.h"
#include "unit/support/HonouredModes.h"

#include "engine/files/cLogManager.h"
#include "engine/files/cZipFile.h"
#include "engine/util/Conversions.h"
#include "engine/xml/TextEncoding.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

using namespace Engine;
using FileTest::ZipEntry;
using TestSupport::FileManagerTest;
using TestSupport::failureOf;
namespace fs = std::filesystem;

namespace {

std::vector<String> listed(const std::list<String>& names)
{
    return std::vector<String>(names.begin(), names.end());
}

// The mask drops the file type bits, so a folder with the full mode 040700 compares equal to 0700.
unsigned modeOf(const fs::path& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

} // namespace

// The order from strongest to weakest is loose user file, pack in the user folder, pack in the
// data folder, loose data file. "three.xml" lies in the last three of these and is served from the
// user pack. isCommonExist() is true for loose user files alone, so it is false there even though
// the pack lies in the user folder.
TEST_F(FileManagerTest, StrongestSourceServesEachPath)
{
    // Each file says where it lies; the table says who must win.
    putData("all.xml", "data");
    putData("three.xml", "data");
    putData("two.xml", "data");
    putData("one.xml", "data");
    packData("base.pack", {{"all.xml", "data pack", true},
                           {"three.xml", "data pack", false},
                           {"two.xml", "data pack", true},
                           {"packs.xml", "base.pack", false}});
    packData("x.pack", {{"packs.xml", "x.pack", false}});
    packData("y.pack", {{"packs.xml", "y.pack", true}});
    // "music/z.pack" sorts before "x.pack": the later root pack wins.
    packData("music/z.pack", {{"packs.xml", "z.pack", true}, {"x.wav", "wave", false}});
    packUser("saves/user.pack", {{"all.xml", "user pack", false}, {"three.xml", "user pack", true}});
    putUser("all.xml", "user");
    putUser("mine.xml", "user");
    start();

    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"all.xml", "user", true},         {"three.xml", "user pack", false},
        {"two.xml", "data pack", false},   {"one.xml", "data", false},
        {"packs.xml", "y.pack", false},    {"x.wav", "wave", false},
        {"mine.xml", "user", true},
    };
    for (const auto& [path, source, common] : cases) {
        EXPECT_EQ(read(path), source) << path;
        EXPECT_EQ(files->isCommonExist(path), common) << path;
    }
    EXPECT_FALSE(files->isExist("music/x.wav")) << "a pack's entries sit at the root";
    EXPECT_FALSE(files->isExist("base.pack"));
    EXPECT_FALSE(files->isExist("saves/user.pack"));
    // Four packs hold "packs.xml", yet one position is kept for the name, that of the winner.
    EXPECT_EQ(zipEntryPositions.count("packs.xml"), 1u);
}

TEST_F(FileManagerTest, MixedCaseFilesAreFoundInLowerCase)
{
    putData("UI/Menu.XML", "menu");
    start();
    for (const char* path : {"ui/menu.xml", "UI/MENU.xml", "Ui/Menu.xml"}) {
        EXPECT_TRUE(files->isExist(path)) << path;
        EXPECT_EQ(read(path), "menu") << path;
    }
    // Lookups fold the case but leave backslashes alone, so this path does not match
    // "ui/menu.xml". create() does turn them into slashes, as a later test shows.
    EXPECT_FALSE(files->isExist("ui\\menu.xml"));
    const std::string failure = failureOf([this] { files->open("UI\\Menu.xml"); });
    EXPECT_EQ(failure, "cFileManager::open\nFile \"ui\\menu.xml\" not found.");
    EXPECT_NE(syslog().find("File \"ui\\menu.xml\" not found."), std::string::npos);
    EXPECT_EQ(files->getDataPath(), data.wstring() + L"/") << "the data path keeps its case";
}

TEST_F(FileManagerTest, WhatIsIndexedAndWhatIsNot)
{
    // The pack is recognised by its extension in any case, and its entry "Sub\B.png" is indexed as
    // "sub/b.png". The folder entry "sub/" gets no place in the index, and a pack inside a pack is
    // served as a plain file.
    packData("DATA.PACK", {{"Sub\\B.png", "b", true},
                           {"sub/", "", false},
                           {"inner.pack", "not walked", false}});
    putData("pack.txt", "text");
    // The folder has a pack's extension, but it must be walked as a folder and not opened as an
    // archive.
    putData("x.pack/inside.txt", "folder named like a pack");
    putData(".hidden", "no");
    putData(".git/config", "no");
    putData("real/file.txt", "yes");
    fs::create_directories(temp.path() / "elsewhere");
    put(temp.path() / "elsewhere" / "linked.txt", "outside");
    fs::create_directory_symlink(temp.path() / "elsewhere", data / "link");
    start();

    EXPECT_EQ(read("sub/b.png"), "b");
    EXPECT_FALSE(files->isExist("sub/"));
    EXPECT_FALSE(files->isExist("sub"));
    EXPECT_EQ(read("inner.pack"), "not walked");
    EXPECT_TRUE(files->isExist("pack.txt"));
    EXPECT_TRUE(files->isExist("x.pack/inside.txt"));
    EXPECT_TRUE(files->isExist("real/file.txt"));
    EXPECT_FALSE(files->isExist(".hidden"));
    EXPECT_FALSE(files->isExist(".git/config"));
    EXPECT_FALSE(files->isExist("link/linked.txt")) << "links to folders are not followed";
}

TEST_F(FileManagerTest, PacksOfOnePackReadAlternatelyAndSeek)
{
    // The numbers 0 to 4999 with their commas make 23890 bytes, so the seek to 10000 below stays
    // inside the entry.
    std::string big;
    for (int i = 0; i < 5000; ++i)
        big += std::to_string(i) + ",";
    packData("p.pack", {{"a.txt", big, true}, {"b.txt", "bbbbbbbbbb", false}});
    start();
    std::unique_ptr<iFile> a(files->open("a.txt"));
    std::unique_ptr<iFile> b(files->open("b.txt"));
    char bufferA[4] = {};
    char bufferB[4] = {};
    ASSERT_EQ(a->read(bufferA, 4), 4u);
    // Both entries come from the same archive. Reading them in turn shows that neither handle
    // moves the other's position.
    ASSERT_EQ(b->read(bufferB, 4), 4u);
    EXPECT_EQ(std::string(bufferA, 4), big.substr(0, 4));
    EXPECT_EQ(std::string(bufferB, 4), "bbbb");
    EXPECT_EQ(a->seek(10000, SEEK_FROM_BEGIN), 10000u);
    ASSERT_EQ(a->read(bufferA, 4), 4u);
    EXPECT_EQ(std::string(bufferA, 4), big.substr(10000, 4));
    // Going back is the hard case, since a deflate stream cannot be entered midway: position 2
    // lies far before the 10004 reached by the last read.
    EXPECT_EQ(a->seek(2, SEEK_FROM_BEGIN), 2u);
    ASSERT_EQ(a->read(bufferA, 4), 4u);
    EXPECT_EQ(std::string(bufferA, 4), big.substr(2, 4));
}

TEST_F(FileManagerTest, PacksBelowAFolderNamedBeyondLatin1AreRead)
{
    // A localised Downloads folder, and a Greek one inside it.
    data = temp.path() / "\xD0\x97\xD0\xB0\xD0\xB3\xD1\x80\xD1\x83\xD0\xB7\xD0\xBA\xD0\xB8" / "\xCE\xB4";
    // The data folder has just been changed, so it needs its own constants file; the start fails
    // without one that names the user folder.
    putData("sys/constants.xml", constantsWith("app_directory=\"Studio\\Game\""));
    packData("art/p.pack", {{"art/hello.txt", "hi", true}});
    start();
    EXPECT_EQ(read("art/hello.txt"), "hi");
}

TEST_F(FileManagerTest, PackFilterKeepsPacksOut)
{
    packData("keep.pack", {{"kept.txt", "k", false}});
    packData("drop.pack", {{"dropped.txt", "d", false}});
    // The filter is called with the pack's name, and returning false leaves the pack and all its
    // entries out of the index.
    start([](const String& pack) { return pack != "drop.pack"; });
    EXPECT_TRUE(files->isExist("kept.txt"));
    EXPECT_FALSE(files->isExist("dropped.txt"));
}

TEST_F(FileManagerTest, PacksWithoutEntriesStopTheStart)
{
    // The zip library refuses a bare end record as no archive at all; behind
    // leading bytes it opens, and the walk finds no entry.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", (data / "empty.pack").string() + " is cannot be opened."},
        {"stub", "Pack finder raise error during begin of search."},
    };
    packData("good.pack", {{"a.txt", "a", false}});
    // Each round overwrites the same broken pack beside a good one. The failed start must leave
    // neither a manager nor any entry positions behind, not even those of "good.pack".
    for (const auto& [prefix, message] : cases) {
        putData("empty.pack", prefix + FileTest::emptyZipBytes());
        const std::string failure = failureOf([this] { start(); });
        EXPECT_EQ(failure.substr(0, failure.find('\n')), "cFileManager::cFileManager");
        EXPECT_EQ(failure.substr(failure.rfind('\n') + 1), message);
        EXPECT_FALSE(cFileManager::exists());
        EXPECT_TRUE(zipEntryPositions.empty());
    }
}

TEST_F(FileManagerTest, UserFolderIsNamedByTheConstants)
{
    // Each row holds the constants' attributes, the expected folder and the expected failure; an
    // empty failure means that the start works. An empty app_directory falls back to the window
    // title. The last row climbs out: "a" goes one level down, the first ".." returns to the
    // application-data folder and the second leaves it.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"app_directory=\"Studio\\Game\" window_title=\"Title\"", "Studio/Game/", ""},
        {"app_directory=\"\" window_title=\"My Game\"", "My Game/", ""},
        {"window_title=\"\"", "", "app_directory not defined."},
        {"other=\"1\"", "", "app_directory not defined."},
        {"app_directory=\"a\\..\\..\\escape\"", "",
         "app_directory must stay inside the application-data folder."},
    };
    for (const auto& [attributes, folder, failure] : cases) {
        putData("sys/constants.xml", constantsWith(attributes));
        if (failure.empty()) {
            start();
            EXPECT_EQ(files->getCommonPath(), (appData / folder).wstring()) << attributes;
            EXPECT_TRUE(fs::is_directory(appData / folder));
            EXPECT_EQ(modeOf(appData / folder), 0700u);
            // Ends this manager before the next row starts another with different constants.
            files.reset();
        } else {
            const std::string text = failureOf([this] { start(); });
            EXPECT_EQ(text.substr(text.rfind('\n') + 1), failure) << attributes;
        }
    }
    // Here the element that carries the attributes is missing altogether, which must give the same
    // message as a missing attribute.
    putData("sys/constants.xml", "<main/>");
    const std::string noGame = failureOf([this] { start(); });
    EXPECT_EQ(noGame.substr(noGame.rfind('\n') + 1), "app_directory not defined.");
}

TEST_F(FileManagerTest, FoldersThatCanNotBeReadAreSaidSoWithTheReason)
{
    putData("sounds/a.wav", "a");
    putData("ui/b.xml", "b");
    const fs::path locked = data / "sounds";
    fs::permissions(locked, fs::perms::none);
    // Gives the rights back on each way out of the test, the skip included; otherwise the folder
    // could not be read or emptied at clean-up.
    struct sUnlock {
        fs::path folder;
        ~sUnlock() { fs::permissions(folder, fs::perms::owner_all); }
    } unlock{locked};
    {
        TestSupport::HonouredModes modes;
        std::error_code refused;
        // Tries the folder directly, because a process with root rights may read it in spite of
        // its mode, and then the test has nothing to observe.
        fs::directory_iterator probe(locked, refused);
        if (!refused)
            GTEST_SKIP() << "mode bits are not honoured here";
        start();
    }
    // A folder below the data folder: its files are left out, the rest is served.
    EXPECT_TRUE(files->isExist("ui/b.xml"));
    EXPECT_FALSE(files->isExist("sounds/a.wav"));
    EXPECT_NE(syslog().find("Folder \"" + locked.string() + "/\" can't be read: Permission denied. Its files are left out."),
              std::string::npos)
        << syslog();
    // The rows below start managers on other data folders, and exists() must be false after each,
    // so the running one has to go first.
    files.reset();

    // The data folder itself: the start fails with what happened, not with a
    // constants file "not found".
    const fs::path plain = temp.path() / "plain";
    put(plain, "a file");
    const fs::path loop = temp.path() / "loop";
    // The link points to itself, so following it can never end and the system gives up with an
    // error of its own.
    fs::create_symlink(loop, loop);
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {locked, "Permission denied"},
        {plain, "Not a directory"},
        {loop, "Too many levels of symbolic links"},
    };
    for (const auto& [folder, reason] : cases) {
        data = folder;
        TestSupport::HonouredModes modes;
        const std::string failure = failureOf([this] { start(); });
        EXPECT_EQ(failure.substr(failure.rfind('\n') + 1),
                  "Folder \"" + folder.string() + "/\" can't be read: " + reason + ".");
        EXPECT_FALSE(cFileManager::exists());
    }
}

TEST_F(FileManagerTest, ConstantsMayLieInAPack)
{
    // With the loose file gone, the packed copy is the one left. The start can succeed only if
    // packs are indexed before the constants are read.
    fs::remove(data / "sys/constants.xml");
    packData("data.pack", {{"sys/constants.xml", constantsWith("app_directory=\"Packed\""), true}});
    start();
    EXPECT_EQ(files->getCommonPath(), (appData / "Packed/").wstring());
}

TEST_F(FileManagerTest, LogsFallBackToTheUserFolderWhileTheManagerExists)
{
    start();
    ASSERT_NE(cLogManager::getUserFolderProvider(), nullptr);
    // The manager installs the provider when it starts and takes it back when it is destroyed, so
    // logs do not ask for the folder of a manager that is gone.
    EXPECT_EQ(cLogManager::getUserFolderProvider()(), files->getCommonPath());
    files.reset();
    EXPECT_EQ(cLogManager::getUserFolderProvider(), nullptr);
}

TEST_F(FileManagerTest, IndexedFilenamesOfAFolder)
{
    for (const char* path : {"ui/a.xml", "ui/sub/b.xml", "uix/c.xml", "ui/sub.xml", "top.xml"})
        putData(path, "x");
    start();
    // Some results are not obvious from the arguments: "ui/sub" also yields the file "ui/sub.xml",
    // a closing slash leaves out "ui/sub/b.xml" even when recursive, and an empty folder yields
    // nothing, not even "top.xml". "uix/c.xml" shares the letters of "ui" but is not listed.
    const std::vector<std::tuple<std::string, bool, std::vector<String>>> cases = {
        {"ui", false, {"ui/a.xml", "ui/sub.xml"}},
        {"UI", true, {"ui/a.xml", "ui/sub.xml", "ui/sub/b.xml"}},
        {"ui/", true, {"ui/a.xml", "ui/sub.xml"}},
        {"ui/sub", false, {"ui/sub.xml", "ui/sub/b.xml"}},
        {"", true, {}},
    };
    for (const auto& [folder, recursive, expected] : cases) {
        // Names are added behind what the list already holds. If the call cleared the list,
        // pop_front() would not meet the marker and the comparison would go wrong.
        std::list<String> names = {"kept"};
        files->getIndexedFilenames(folder, names, recursive);
        names.pop_front();
        EXPECT_EQ(listed(names), expected) << folder << " " << recursive;
    }
}

TEST(FileManagerPaths, NameAndExtension)
{
    // Both results are in lower case. The extension is whatever follows the last dot of the whole
    // path, so a dot in a folder name counts: "data.old/readme" gives "old/readme".
    const std::vector<std::tuple<String, String, String>> cases = {
        {"a/B.TXT", "b.txt", "txt"},
        {"data.old/readme", "readme", "old/readme"},
        {"noext", "noext", ""},
        {"dir/", "", ""},
        {"Pack.PACK", "pack.pack", "pack"},
    };
    for (const auto& [path, name, extension] : cases) {
        EXPECT_EQ(cFileManager::getFileName(path), name) << path;
        EXPECT_EQ(cFileManager::getFileExt(path), extension) << path;
    }
}

// ---- writing and deleting ------------------------------------------------------

TEST_F(FileManagerTest, CreatedFilesShadowDataAndPacks)
{
    packData("data.pack", {{"saves/game.sav", "packed", false}, {"a.xml", "packed a", false}});
    start();
    {
        // A new file is made in lower case and with slashes, whatever the caller wrote. The caller
        // owns the returned file, and the block closes it before the checks read it back.
        std::unique_ptr<iFile> file(files->create("Saves\\Game.SAV", true));
        file->write("written", 7);
    }
    EXPECT_TRUE(fs::exists(user / "saves/game.sav"));
    EXPECT_EQ(modeOf(user / "saves"), 0700u);
    EXPECT_EQ(modeOf(user / "saves/game.sav"), 0600u);
    EXPECT_TRUE(files->isCommonExist("saves/game.sav"));
    EXPECT_EQ(read("saves/game.sav"), "written");

    {
        std::unique_ptr<iFile> again(files->create("saves/game.sav", true));
        EXPECT_EQ(again->getSize(), 0u) << "create anew empties the file";
    }

    // Deleting the user copy serves the pack's entry again.
    delete files->create("a.xml", true);
    EXPECT_EQ(read("a.xml"), "");
    EXPECT_TRUE(files->deleteFile("A.xml"));
    EXPECT_EQ(read("a.xml"), "packed a");
    EXPECT_FALSE(files->isCommonExist("a.xml"));

    delete files->create("only/mine.txt", true);
    EXPECT_TRUE(files->deleteFile("only/mine.txt"));
    EXPECT_FALSE(files->isExist("only/mine.txt"));

    // "a.xml" can still be read from the pack, but no user copy is left, so there is nothing to
    // delete and the result is false.
    EXPECT_FALSE(files->deleteFile("a.xml")) << "data and packs are never removed";
    EXPECT_EQ(read("a.xml"), "packed a");
}

TEST_F(FileManagerTest, UserFilesKeepTheirCaseOnDisk)
{
    putUser("Profiles/Player.XML", "old");
    start();
    {
        // A user file that exists under another case is opened under its name on disk. Creating a
        // lower-case twin would leave two files for one index entry.
        std::unique_ptr<iFile> file(files->create("profiles/player.xml", true));
        file->write("new", 3);
    }
    EXPECT_EQ(TestSupport::readFile(user / "Profiles/Player.XML"), "new");
    EXPECT_TRUE(files->deleteFile("profiles/player.xml"));
    EXPECT_FALSE(fs::exists(user / "Profiles/Player.XML"));
}

TEST_F(FileManagerTest, PathsThatClimbOutAreRefused)
{
    start();
    const std::string refused = "Path \"../outside.txt\" leaves its folder.";
    EXPECT_EQ(failureOf([this] { files->create("../outside.txt", true); }),
              "cFileManager::create\n" + refused);
    EXPECT_EQ(failureOf([this] { files->deleteFile("../outside.txt"); }),
              "cFileManager::deleteFile\n" + refused);
    EXPECT_EQ(failureOf([this] { files->createUnindexed("../outside.txt", true); }),
              "cFileManager::createUnindexed\n" + refused);
    // The climb is hidden behind a real first step and backslashes: into "a", back to the user
    // folder, then out of it.
    EXPECT_NE(failureOf([this] { files->create("a\\..\\..\\b", true); }), "<no failure>");
    // The user folder lies directly below "Studio", so this is where "../outside.txt" would have
    // ended up.
    EXPECT_FALSE(fs::exists(appData / "Studio/outside.txt"));
    // Names that only contain dots are no climbing.
    delete files->create("a..b/..c", true);
    EXPECT_TRUE(files->isCommonExist("a..b/..c"));
}

TEST_F(FileManagerTest, FileNamesOfAUserFolder)
{
    putUser("profiles/One.xml", "1");
    putUser("profiles/save.pack", FileTest::emptyZipBytes() );
    fs::create_directories(user / "profiles/sub");
    // The filter turns all packs away, because the empty "save.pack" would otherwise stop the
    // start.
    start([](const String&) { return false; });
    // Pack names are dropped from the whole list, the caller's own included: "before.pack" and
    // "save.pack" go, "kept.txt" stays and "One.xml" is added in its case on disk. The folder
    // "sub" is not listed.
    std::list<String> names = {"before.pack", "kept.txt"};
    files->getFilesNames("profiles/", names);
    EXPECT_EQ(listed(names), (std::vector<String>{"kept.txt", "One.xml"}));

    names.clear();
    // A name is what follows the folder text as given, so without the closing slash the slash
    // stays in front of the name.
    files->getFilesNames("profiles", names);
    EXPECT_EQ(listed(names), (std::vector<String>{"/One.xml"}));
}

TEST_F(FileManagerTest, WholeFilesAreReplacedThroughATemporaryFile)
{
    start();
    // Empty text still gets the byte order mark, which makes up the two bytes.
    EXPECT_EQ(writeWStringAsXml(L"", "sys/empty.xml"), 2u);
    EXPECT_EQ(TestSupport::readFile(user / "sys/empty.xml"), std::string("\xFF\xFE", 2));

    putUser("sys/settings.xml", "old content that is longer");
    const WString text = L"<s a=\"\x00E9\x1F600\"/>";
    // The text has 11 wide characters, but U+1F600 needs two UTF-16 units. That makes 12 units of
    // two bytes plus the mark, 26 bytes in all.
    EXPECT_EQ(writeWStringAsXml(text, "Sys/Settings.xml"), 2u + 2u * (text.size() + 1));
    const std::string bytes = TestSupport::readFile(user / "sys/settings.xml");
    ASSERT_EQ(bytes.size(), 2u + 2u * (text.size() + 1));
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    // The last ten bytes are the pair D83D DE00 followed by the quote, the slash and the bracket.
    // Of these the first six are compared, low byte first.
    EXPECT_EQ(bytes.substr(bytes.size() - 10, 6), std::string("\x3D\xD8\x00\xDE\"\0", 6))
        << "a surrogate pair";
    EXPECT_EQ(modeOf(user / "sys/settings.xml"), 0600u);
    EXPECT_FALSE(fs::exists(user / "sys/settings.xml.tmp"));
    EXPECT_TRUE(files->isCommonExist("sys/settings.xml"));
    EXPECT_EQ(read("sys/settings.xml"), bytes);
}

TEST_F(FileManagerTest, AFailedWholeFileIsWrittenOnceWritesWorkUnlessItWasDeletedMeanwhile)
{
    start();
    putUser("sys/settings.xml", "old settings");
    {
        TestSupport::FailingFolder full(user, Platform::eFolderFault::FULL);
        // A failed write throws, but the manager also keeps the content for a later try, under the
        // lower-case path.
        EXPECT_THROW(files->writeWholeFile("Sys/Settings.xml", "settings", 8), cString);
        EXPECT_THROW(files->writeWholeFile("profiles/00000002.xml", "player", 6), cString);
        EXPECT_THROW(files->writeWholeFile("profiles/00000001.save", "level", 5), cString);
        EXPECT_FALSE(files->retryFailedWrites()) << "the disk is still full";
    }
    EXPECT_EQ(userFile("sys/settings.xml"), "old settings") << "a failed write keeps the old file";
    // The result is false because no file was removed, but the call must also drop the waiting
    // save. Otherwise the next write that works would bring it back.
    ASSERT_EQ(files->getFailedWrites().size(), 3u);
    // The level ended while its save could not be written: nothing is on disk to delete.
    EXPECT_FALSE(files->deleteFile("profiles/00000001.save"));

    files->writeWholeFile("profiles/00000001.xml", "another player", 14);
    EXPECT_EQ(userFile("sys/settings.xml"), "settings") << "written with the write that worked";
    EXPECT_EQ(read("profiles/00000002.xml"), "player");
    EXPECT_FALSE(userHas("profiles/00000001.save")) << "a deleted file came back";
    EXPECT_TRUE(files->getFailedWrites().empty());
}

TEST_F(FileManagerTest, AFailureIsNewOnlyForAFileWrittenOrNotFailingBefore)
{
    start();
    // Keys are lower-case paths, and at() throws if the file is not among the failed ones, so a
    // missing record fails the test too.
    const auto since = [this](const char* _key) { return files->getFailedWrites().at(_key).since; };
    TestSupport::FailingFolder full(user, Platform::eFolderFault::FULL);
    EXPECT_THROW(files->writeWholeFile("sys/settings.xml", "a", 1), cString);
    // The value stays the same while a file keeps failing and is greater for each new failure, so
    // a caller can tell news from repetition.
    const ULong first = since("sys/settings.xml");
    EXPECT_THROW(files->writeWholeFile("sys/settings.xml", "b", 1), cString);
    EXPECT_EQ(since("sys/settings.xml"), first) << "the same failure goes on";
    EXPECT_EQ(files->getFailedWrites().at("sys/settings.xml").reason, eWriteFailure::DISK_FULL);
    EXPECT_THROW(files->writeWholeFile("profiles/00000001.xml", "p", 1), cString);
    const ULong second = since("profiles/00000001.xml");
    EXPECT_GT(second, first);

    Platform::setFolderFault(user.string(), Platform::eFolderFault::NONE);
    files->writeWholeFile("sys/settings.xml", "c", 1);
    EXPECT_TRUE(files->getFailedWrites().empty()) << "the player's file was written with the settings";
    // The fault returns as another kind after a write that worked. The new record must therefore
    // carry both a later `since` and the new reason.
    Platform::setFolderFault(user.string(), Platform::eFolderFault::READ_ONLY);
    EXPECT_THROW(files->writeWholeFile("sys/settings.xml", "d", 1), cString);
    EXPECT_GT(since("sys/settings.xml"), second) << "written in between: a new failure";
    EXPECT_EQ(files->getFailedWrites().at("sys/settings.xml").reason, eWriteFailure::READ_ONLY);
}

TEST_F(FileManagerTest, PlantedTemporaryNamesAreNeitherFollowedNorReused)
{
    // Whatever waits at "<name>.tmp" stays as it is; the file itself is replaced.
    struct Case {
        const char* what;
        std::function<void(const fs::path&, const fs::path&)> plant;
    };
    const Case cases[] = {
        {"a link to another file",
         [](const fs::path& tmp, const fs::path& target) { fs::create_symlink(target, tmp); }},
        {"a link to nowhere",
         [](const fs::path& tmp, const fs::path&) { fs::create_symlink("nowhere", tmp); }},
        {"a file of someone else's",
         [](const fs::path& tmp, const fs::path&) { put(tmp, "left there"); }},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = user / "sys";
        // Starts each round with a fresh folder, so a planted name from the round before cannot
        // affect the count at the end.
        fs::remove_all(folder);
        putUser("sys/settings.xml", "old");
        const fs::path target = temp.path() / "precious.txt";
        put(target, "precious");
        const fs::path planted = folder / "settings.xml.tmp";
        c.plant(planted, target);
        // For a link the text it points to is compared, not the content behind it; one of the
        // links leads nowhere and has no content to read.
        const std::string plantedBefore = fs::is_symlink(planted) ? fs::read_symlink(planted).string()
                                                                   : TestSupport::readFile(planted);

        files->writeWholeFile("sys/settings.xml", "new", 3);

        EXPECT_EQ(TestSupport::readFile(target), "precious");
        // Had the planted link been used as the temporary file, renaming it would have made the
        // settings file a link itself.
        EXPECT_FALSE(fs::is_symlink(folder / "settings.xml"));
        EXPECT_EQ(TestSupport::readFile(folder / "settings.xml"), "new");
        EXPECT_EQ(modeOf(folder / "settings.xml"), 0600u);
        EXPECT_EQ(fs::is_symlink(planted) ? fs::read_symlink(planted).string()
                                          : TestSupport::readFile(planted),
                  plantedBefore);
        // No temporary file of our own is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    }
}

TEST_F(FileManagerTest, UnindexedFilesAndMoves)
{
    start();
    const fs::path outside = temp.path() / "Out" / "File.TXT";
    {
        // An absolute path outside the user folder is accepted here, and the missing folder "Out"
        // is made on the way. The relative "../outside.txt" is refused by the same function in an
        // earlier test.
        std::unique_ptr<iFile> file(files->createUnindexed(outside.string(), true));
        file->write("moved", 5);
    }
    EXPECT_TRUE(files->isExistUnindexed(outside.string()));
    EXPECT_FALSE(files->isExistUnindexed(temp.path().string()));
    EXPECT_FALSE(files->isExistUnindexed((temp.path() / "missing").string()));

    // The target lies in the user folder, so the move also enters the file into the index, and it
    // can be read by its relative path without a new start.
    const String target = wideToNarrow(files->getCommonPath()) + "moved/file.txt";
    files->moveFile(outside.string(), target);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_TRUE(files->isCommonExist("moved/file.txt"));
    EXPECT_EQ(read("moved/file.txt"), "moved");
}

TEST_F(FileManagerTest, FailedCreateLeavesTheIndexAlone)
{
    putData("kept.xml", "data");
    start();
    // The open's own message and reason reach the stack, though its text is wide.
    getErrorCallStack() = "older\n";
    // With false, create() opens an existing user file and makes none. "kept.xml" exists as data
    // only, so the open fails, and the data file must still be served afterwards.
    EXPECT_EQ(failureOf([this] { files->create("Kept.xml", false); }),
              "cFileManager::create\ncRealFile::cRealFile(const WString& file_name, const ULong "
              "access, const ULong creating)\nCan't open file \""
                  + (user / "kept.xml").string() + "\".\nNo such file or directory");
    EXPECT_FALSE(files->isCommonExist("kept.xml"));
    EXPECT_EQ(read("kept.xml"), "data");
    EXPECT_FALSE(files->isExist("missing.txt"));
    EXPECT_NE(failureOf([this] { files->create("missing.txt", false); }), "<no failure>");
    EXPECT_FALSE(files->isExist("missing.txt"));
}

TEST(FileManagerFolders, EveryFolderUpToTheLastSlashIsMade)
{
    TestSupport::TempFolder temp;
    const fs::path root = temp.path();
    // The part after the last slash is taken as a file name and not made, so "x/y/" makes both
    // folders and "plain.txt" none. "c:" is an ordinary folder name here, and a doubled slash
    // counts as one.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"c:/a/b/file.txt", {"c:", "c:/a", "c:/a/b"}},
        {"x/y/", {"x", "x/y"}},
        {"x//z/f", {"x", "x/z"}},
        {"plain.txt", {}},
    };
    for (const auto& [path, folders] : cases) {
        cFileManager::createDirectoriesW(root.wstring() + L"/" + narrowToWide(path));
        for (const std::string& folder : folders) {
            EXPECT_TRUE(fs::is_directory(root / folder)) << path << ": " << folder;
            EXPECT_EQ(modeOf(root / folder), 0700u) << folder;
        }
    }
    EXPECT_FALSE(fs::exists(root / "c:/a/b/file.txt"));
    EXPECT_FALSE(fs::exists(root / "plain.txt"));
    // Folders that exist already, and prefixes that are files, do no harm.
    std::ofstream(root / "file") << "f";
    cFileManager::createDirectories((root / "c:/a/b/again.txt").string());
    cFileManager::createDirectories((root / "file/below/name").string());
    EXPECT_TRUE(fs::is_regular_file(root / "file"));
}

TEST_F(FileManagerTest, MoveAcrossFileSystemsCopiesTheWholeContent)
{
    // A rename cannot cross file systems; the move then copies in chunks.
    const fs::path shm = "/dev/shm";
    struct stat there {};
    struct stat here {};
    // The same device number would mean that a plain rename works and the copying is not
    // exercised, so the test is skipped then.
    if (stat(shm.c_str(), &there) != 0 || stat(temp.path().c_str(), &here) != 0
        || there.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system to move from";
    TestSupport::TempFolder source("/dev/shm");
    start();

    std::string content(300000, '\0');
    // The bytes change with their position (index 1 gives 30, index 2 gives 61), so lost or
    // shifted data would show up where a file of equal bytes would hide it.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 7919) >> 8);
    const fs::path from = source.path() / "Big.BIN";
    put(from, content);
    // A move turns backslashes into slashes but keeps the capitals of the target on disk, unlike
    // create(), which makes new names in lower case. The index still finds the file in lower case.
    files->moveFileW(from.wstring(), files->getCommonPath() + L"Moved\\Big.bin");
    EXPECT_FALSE(fs::exists(from)) << "the source goes once it is copied";
    EXPECT_EQ(TestSupport::readFile(user / "Moved/Big.bin"), content);
    EXPECT_EQ(read("moved/big.bin"), content);

    put(from, "again");
    const String to = wideToNarrow(files->getCommonPath()) + "moved/big.bin";
    files->moveFile(from.string(), to);
    EXPECT_EQ(read("moved/big.bin"), "again") << "an existing target is replaced";
}

TEST_F(FileManagerTest, CheckSumMismatchOfAnEntryReadToItsEndIsLogged)
{
    packData("p.pack", {{"damaged.txt", "stored bytes", false}, {"fine.txt", "fine", false}});
    std::string bytes = TestSupport::readFile(data / "p.pack");
    // The entry is stored uncompressed and is the first in the pack, so its header starts at 0.
    // Flipping 0x20 turns the "s" into "S" while the recorded check sum stays that of the old
    // text.
    bytes[FileTest::entryDataOffset(bytes, 0)] ^= 0x20;
    put(data / "p.pack", bytes);
    start();

    EXPECT_EQ(read("fine.txt"), "fine");
    {
        std::unique_ptr<iFile> partly(files->open("damaged.txt"));
        char first[3];
        // Stops after 3 of the 12 bytes; the sum covers the whole entry, so nothing can be
        // compared yet.
        partly->read(first, 3);
    }
    EXPECT_EQ(syslog().find("Check sum"), std::string::npos) << "nothing is checked before the end";
    // The mismatch does not fail the read: the changed text is handed out and the log gets a line.
    EXPECT_EQ(read("damaged.txt"), "Stored bytes");
    EXPECT_NE(syslog().find("Check sum mismatch in the entry 'damaged.txt' of the '"),
              std::string::npos);
}

TEST_F(FileManagerTest, ShippedDataStartsLooseAndPacked)
{
    fs::remove_all(data);
    fs::copy(SHIPPED_DATA_DIR, data, fs::copy_options::recursive);
    start();
    const std::wstring loose = files->getCommonPath();
    EXPECT_TRUE(files->isExist("sys/settings.xml"));
    files.reset();

    // The content is read before the loose file is removed, so the second start finds the same
    // constants in the pack alone and must arrive at the same user folder.
    const std::string constants = TestSupport::readFile(data / "sys/constants.xml");
    fs::remove(data / "sys/constants.xml");
    packData("data.pack", {{"sys/constants.xml", constants, true}});
    start();
    EXPECT_EQ(files->getCommonPath(), loose);
    EXPECT_FALSE(files->isCommonExist("sys/constants.xml"));
}
