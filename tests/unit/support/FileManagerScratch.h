#pragma once
// A fixture with a data folder, an application-data folder (XDG_DATA_HOME) and
// a current folder of its own, so that logs, packs and user files of one test
// never meet another's. `start` builds the file manager over them.

#include "unit/support/FailingFolder.h"
#include "unit/support/FailureText.h"
#include "unit/support/LogScratch.h"

#include "unit/files/FileTestHelpers.h"

#include "engine/files/cFileManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/TextEncoding.h"

#include <functional>
#include <memory>

namespace TestSupport {

class FileManagerTest : public LogFolderTest {
protected:
    void SetUp() override
    {
        LogFolderTest::SetUp();
        data = temp.path() / "data";
        user = appData / "Studio" / "Game";
        fs::create_directories(data);
        putData("sys/constants.xml", constantsWith("app_directory=\"Studio\\Game\""));
    }
    void TearDown() override
    {
        files.reset();
        LogFolderTest::TearDown();
    }

    static std::string constantsWith(const std::string& gameAttributes)
    {
        return "<?xml version=\"1.0\"?>\n<main>\n  <game " + gameAttributes
             + "/>\n  <Time MinFps=\"15\"/>\n</main>\n";
    }

    static void put(const fs::path& file, const std::string& bytes)
    {
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void putData(const std::string& relative, const std::string& bytes) { put(data / relative, bytes); }
    void putUser(const std::string& relative, const std::string& bytes) { put(user / relative, bytes); }
    void packData(const std::string& relative, const std::vector<FileTest::ZipEntry>& entries)
    {
        fs::create_directories((data / relative).parent_path());
        FileTest::writeZip((data / relative).string(), entries);
    }
    void packUser(const std::string& relative, const std::vector<FileTest::ZipEntry>& entries)
    {
        fs::create_directories((user / relative).parent_path());
        FileTest::writeZip((user / relative).string(), entries);
    }

    Engine::cFileManager& start(Engine::fPackFilter filter = nullptr)
    {
        // The folder's name as the system gives it, UTF-8, whatever the locale.
        files.reset(new Engine::cFileManager(Engine::utf8ToUtf16(data.string()), "pack", filter));
        return *files;
    }

    // The whole content of the file that serves the path.
    std::string read(const std::string& path)
    {
        std::unique_ptr<Engine::iFile> file(files->open(path));
        std::string bytes(file->getSize(), '\0');
        bytes.resize(file->read(bytes.data(), static_cast<Engine::ULong>(bytes.size())));
        return bytes;
    }

    std::string syslog() const { return readFile(work / "syslog.log"); }
    std::string userFile(const std::string& relative) const { return readFile(user / relative); }
    bool userHas(const std::string& relative) const { return fs::exists(user / relative); }

    fs::path data;
    fs::path user;
    std::unique_ptr<Engine::cFileManager> files;
};

} // namespace TestSupport
