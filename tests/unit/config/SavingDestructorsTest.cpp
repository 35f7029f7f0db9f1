// The stores that save when they are destroyed: a failed save goes to "syslog",
// and when "syslog" cannot be opened either, nothing leaves the destructor.

#include "unit/config/ConfigFixture.h"

#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"
#include "engine/config/cSettings.h"
#include "engine/config/cStringManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class SavingDestructors : public ConfigTest::ConfigFixture {
public:
    // A folder where each save's target must go makes the rename fail.
    void blockSave(const std::string& relative)
    {
        fs::remove(user / relative);
        fs::create_directories(user / relative);
    }

protected:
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
             strings->getString(L"missing");
             t.blockSave("strdubp.xml");
             return [strings] { delete strings; };
         }},
        {"profile",
         [](SavingDestructors& t) -> std::function<void()> {
             new cProfile(L"Ann");
             t.blockSave("profiles/profiles.xml");
             return [] { delete cProfile::getInstance(); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(user);
        fs::remove_all(work / "syslog.log");
        fs::remove_all(appData / "syslog.log");
        useConstants("profiles=\"profiles\" DumpStrings=\"1\"");
        putData("sys/settings.xml", "<main><graphics width=\"800\"/></main>");
        constants.reset();
        resources.reset();
        files.reset();
        startManagers();
        constants = std::make_unique<cConstants>("sys/constants.xml");

        const std::function<void()> destroy = c.make(*this);
        blockSyslog();
        EXPECT_NO_THROW(destroy());
    }
}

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
