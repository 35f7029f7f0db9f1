#pragma once
// A data folder, a user folder, the file manager and the resource manager, as
// the configuration stores find them at start; and the UTF-16LE bytes that the
// stores are expected to write.

#include "unit/support/FileManagerScratch.h"

#include "engine/config/ProfileProperties.h"
#include "engine/resources/cResourceManager.h"

#include <memory>
#include <string>

namespace ConfigTest {

// UTF-16LE bytes of the text, after FF FE when asked.
inline std::string utf16(const std::wstring& text, bool bom = true)
{
    std::string bytes = bom ? "\xFF\xFE" : "";
    const auto put = [&bytes](unsigned unit) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    };
    for (wchar_t c : text) {
        const auto cp = static_cast<unsigned>(c);
        if (cp < 0x10000) {
            put(cp);
        } else {
            put(0xD800 | ((cp - 0x10000) >> 10));
            put(0xDC00 | ((cp - 0x10000) & 0x3FF));
        }
    }
    return bytes;
}

class ConfigFixture : public TestSupport::FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        Engine::profileProperties().clear();
    }
    void TearDown() override
    {
        Engine::profileProperties().clear();
        resources.reset();
        FileManagerTest::TearDown();
    }

    // The game section of constants.xml gets these attributes besides the user folder's name.
    void useConstants(const std::string& gameAttributes, const std::string& moreSections = "")
    {
        putData("sys/constants.xml", "<?xml version=\"1.0\"?>\n<main>\n  <game "
                                         "app_directory=\"Studio\\Game\" " + gameAttributes
                                         + "/>\n" + moreSections + "</main>\n");
    }

    void startManagers()
    {
        start();
        resources = std::make_unique<Engine::cResourceManager>();
    }

    std::unique_ptr<Engine::cResourceManager> resources;
};

} // namespace ConfigTest
