// The stores that save when they are destroyed: a failed save goes to "syslog",
// and when "syslog" cannot be opened either, nothing leaves the destructor. A
// settings file that can't be read is never replaced.

#include "unit/config/ConfigFixture.h"

#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"
#include "engine/config/cSettings.h"
#include "engine/config/cStringManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// blockSave() is public because the test cases call it through a reference to this class, and a
// test's own derived class may not use protected members that way.
class SavingDestructors : public ConfigTest::ConfigFixture {
public:
    // A folder where each save's target must go makes the rename fail.
    void blockSave(const std::string& relative)
    {
        // A plain file at that place has to go first, since no folder can be made over it. The
        // parent folders are made as well, so a save fails at the rename and not for want of a
        // folder.
        fs::remove(user / relative);
        fs::create_directories(user / relative);
    }

protected:
    // The profile is destroyed while the constants its save relies on still exist, and the shared
    // fixture comes last.
    void TearDown() override
    {
        if (cProfile::exists())
            delete cProfile::getInstance();
        constants.reset();
        ConfigFixture::TearDown();
    }

    // Every place "syslog.log" could open is taken by a folder.
    void blockSyslog()
    {
        // A log that is already open would go on taking lines, whatever stands at its path.
        // Closing it forces the next line to open the file again, which the folders prevent.
        TestSupport::closeAllLogs();
        for (const fs::path& folder : {work, user, appData})
            fs::create_directories(folder / "syslog.log");
    }

    std::unique_ptr<cConstants> constants;
};

} // namespace

TEST_F(SavingDestructors, AFailedSaveWithoutASyslogEndsQuietly)
{
    struct Case {
        const char* what;
        // Makes the store, spoils its save and returns the destruction.
        std::function<std::function<void()>(SavingDestructors&)> make;
    };
    // Each case works in two steps: make() builds the store and blocks its save, and the function
    // it returns destroys the store. Between the two the test can block the log, so that setting
    // up may still write to it.
    const Case cases[] = {
        {"settings",
         [](SavingDestructors& t) -> std::function<void()> {
             auto* settings = new cSettings("sys/settings.xml");
             t.blockSave("sys/settings.xml");
             return [settings] { delete settings; };
         }},
        {"string table",
         [](SavingDestructors& t) -> std::function<void()> {
             auto* strings = new cStringManager();
             // Together with DumpStrings, asking for a string that is not there gives the table
             // something to write at its end.
             strings->getString(L"missing");
             t.blockSave("strdubp.xml");
             return [strings] { delete strings; };
         }},
        {"profile",
         [](SavingDestructors& t) -> std::function<void()> {
             // The pointer is not kept, since the profile is reached again through the singleton.
             new cProfile(L"Ann");
             t.blockSave("profiles/profiles.xml");
             return [] { delete cProfile::getInstance(); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before left folders named "syslog.log" in all three places. They must be gone
        // before the managers start and may want to log.
        fs::remove_all(user);
        fs::remove_all(work / "syslog.log");
        fs::remove_all(appData / "syslog.log");
        useConstants("profiles=\"profiles\" DumpStrings=\"1\"");
        putData("sys/settings.xml", "<main><graphics width=\"800\"/></main>");
        // What the last round built is dropped before new managers are started, the constants
        // first.
        constants.reset();
        resources.reset();
        files.reset();
        startManagers();
        constants = std::make_unique<cConstants>("sys/constants.xml");

        const std::function<void()> destroy = c.make(*this);
        blockSyslog();
        // A destructor is noexcept unless declared otherwise, so an exception that got out would
        // normally end the whole test program.
        EXPECT_NO_THROW(destroy());
    }
}

// The counterpart of the test above: the save fails in the same way, but the log can be opened and
// must say which file was not replaced.
TEST_F(SavingDestructors, AFailedSaveGoesToSyslog)
{
    useConstants("profiles=\"profiles\"");
    putData("sys/settings.xml", "<main><graphics width=\"800\"/></main>");
    startManagers();
    auto* settings = new cSettings("sys/settings.xml");
    blockSave("sys/settings.xml");
    EXPECT_NO_THROW(delete settings);
    EXPECT_NE(syslog().find("File \"sys/settings.xml\" can't be replaced."), std::string::npos)
        << syslog();
}

TEST_F(SavingDestructors, AUserSettingsFileThatCannotBeReadIsKeptAndTheDefaultsUsed)
{
    // Each way leaves a file in the user folder that exists but can't be read.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        // A part of the expected log line: the system's own error text for links and permissions,
        // and the game's words for a folder or a pipe.
        const char* reason;
        // Spoiled after the file manager listed a readable file there.
        bool afterIndexing;
    };
    // The width 1024 differs from the default 800 and from the 640 set later, so a value read from
    // this file would be noticed.
    const auto readable = [](const fs::path& file) {
        std::ofstream(file) << "<main><graphics width=\"1024\"/></main>";
    };
    const auto deadLink = [](const fs::path& file) {
        // A link can't be made where a file stands, and in the late case a readable one does.
        fs::remove(file);
        fs::create_symlink("/nonexistent-drive/settings.xml", file);
    };
    // The link to itself has its bare file name as target, which is looked up in its own folder
    // and so leads back to it without end.
    const Case cases[] = {
        {"a link to a drive that is not there", deadLink, "No such file or directory", false},
        {"a link that breaks once the game runs", deadLink, "No such file or directory", true},
        {"a link that leads to itself",
         [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
         "Too many levels of symbolic links", false},
        {"a folder", [](const fs::path& file) { fs::create_directories(file); }, "it is no file", false},
        // Opening a pipe would wait for a writer for ever.
        {"a pipe", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); }, "it is no file", false},
        {"no permission to read",
         [readable](const fs::path& file) {
             readable(file);
             fs::permissions(file, fs::perms::none);
         },
         "Permission denied", false},
    };
    useConstants("profiles=\"profiles\"");
    putData("sys/settings.xml", "<main><graphics width=\"800\"/></main>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = user / "sys/settings.xml";
        fs::remove_all(user);
        fs::create_directories(file.parent_path());
        // The log is closed and removed so that the checks at the end find this round's lines
        // alone.
        TestSupport::closeAllLogs();
        fs::remove(work / "syslog.log");
        resources.reset();
        files.reset();
        // In the late case the managers list a good file that is spoiled afterwards; in the others
        // they meet the spoiled one from the start.
        if (c.afterIndexing) {
            readable(file);
            startManagers();
        }
        c.spoil(file);
        if (!c.afterIndexing)
            startManagers();
        // The superuser reads whatever the mode says: then the file is readable.
        std::error_code ignored;
        // With an error code, a link that leads nowhere or round in a circle gives false here
        // instead of an exception.
        if (fs::is_regular_file(file, ignored) && ::access(file.c_str(), R_OK) == 0)
            continue;
        // symlink_status looks at the link itself. Following it would fail for the broken links
        // and miss a link replaced by a file.
        const auto before = fs::symlink_status(file).type();
        const std::string linkBefore = fs::is_symlink(file) ? fs::read_symlink(file).string() : "";

        auto* settings = new cSettings("sys/settings.xml");
        Int width = 0;
        EXPECT_TRUE(settings->getPropertyT("graphics", "width", width));
        EXPECT_EQ(width, 800) << "the data folder's defaults";
        // The changed value gives the save something to write. Both the explicit save and the one
        // in the destructor must then leave the user's file alone.
        settings->setPropertyT("graphics", "width", Int(640));
        EXPECT_NO_THROW(settings->save());
        delete settings;

        EXPECT_EQ(fs::symlink_status(file).type(), before) << "the file is neither removed nor replaced";
        if (!linkBefore.empty()) {
            EXPECT_EQ(fs::read_symlink(file).string(), linkBefore);
        }
        const std::string log = syslog();
        // The log has to name the file, give the cause and say that the defaults are used.
        EXPECT_NE(log.find("sys/settings.xml"), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_NE(log.find("defaults"), std::string::npos) << log;
    }
}
