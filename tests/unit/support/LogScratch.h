#pragma once
// Test helpers: a temporary folder removed afterwards, environment variables put
// back afterwards, log files read back entry by entry, and a fixture that runs
// the logs inside a fresh current folder with its own application-data folder.

#include "engine/files/cLogManager.h"
#include "unit/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace TestSupport {

namespace fs = std::filesystem;

class TempFolder {
public:
    explicit TempFolder(const fs::path& parent = fs::temp_directory_path())
    {
        std::string pattern = (parent / "engine-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        root = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // Folders a test made read-only must be opened up again to be removed.
        for (auto it = fs::recursive_directory_iterator(root, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return root; }

private:
    fs::path root;
};

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The text of every entry in a log file, without the time and number prefix.
inline std::vector<std::string> entryTexts(const std::string& content)
{
    std::vector<std::string> texts;
    const std::regex entry("\\[\\d{2}:\\d{2}:\\d{2} - \\d{5}\\]\t");
    for (std::sregex_iterator it(content.begin(), content.end(), entry), end; it != end; ++it) {
        const std::size_t start = it->position() + it->length();
        std::sregex_iterator next = it;
        ++next;
        const std::size_t stop = next == end ? content.size() : next->position();
        texts.push_back(content.substr(start, stop - start));
    }
    return texts;
}

// Logs are process-wide and stay open: dropping the manager closes them so the
// next request opens its file afresh in the current folder.
inline void closeAllLogs()
{
    if (Engine::cLogManager::exists())
        delete Engine::cLogManager::getInstance();
}

class LogFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAllLogs();
        Engine::cLogManager::setUserFolderProvider(nullptr);
        work = temp.path() / "work";
        appData = temp.path() / "appdata";
        fs::create_directories(work);
        previousFolder = fs::current_path();
        fs::current_path(work);
        environment.set("XDG_DATA_HOME", appData.c_str());
    }
    void TearDown() override
    {
        closeAllLogs();
        Engine::cLogManager::setUserFolderProvider(nullptr);
        fs::current_path(previousFolder);
    }

    Engine::cLog* log(const wchar_t* name, bool createAnew = false)
    {
        return Engine::cLogManager::getInstance()->getLog(name, createAnew);
    }

    TempFolder temp;
    ScopedEnvironment environment;
    fs::path work;
    fs::path appData;
    fs::path previousFolder;
};

} // namespace TestSupport
