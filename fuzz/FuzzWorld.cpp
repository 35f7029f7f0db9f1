#include "fuzz/FuzzWorld.h"

#include "engine/xml/TextEncoding.h"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace Fuzz {

namespace fs = std::filesystem;

FuzzWorld& FuzzWorld::get()
{
    static FuzzWorld world;
    return world;
}

FuzzWorld::FuzzWorld()
{
    std::string pattern = (fs::temp_directory_path() / "vq-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    root = pattern;
    data = root / "data";
    user = root / "appdata" / "Studio" / "Game";
    fs::create_directories(data / "sys");
    fs::create_directories(user);
    fs::create_directories(root / "work");
    setenv("XDG_DATA_HOME", (root / "appdata").c_str(), 1);
    setenv("CI", "1", 1);
    fs::current_path(root / "work");
    std::ofstream(data / "sys" / "constants.xml")
        << "<?xml version=\"1.0\"?>\n<main>\n  <game app_directory=\"Studio\\Game\" profiles=\"profiles\"/>\n"
           "  <Time MinFps=\"15\"/>\n</main>\n";
    // The targets run in the working folder, so the logs land there. The world
    // goes when the process ends normally.
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(get().root, ignored);
    });
}

void FuzzWorld::putData(const std::string& relative, const std::string& bytes)
{
    const fs::path file = data / relative;
    fs::create_directories(file.parent_path());
    // A new file, not the old one cut short: some file systems write a file
    // that was cut to nothing and filled again out to the disk on closing.
    std::error_code ignored;
    fs::remove(file, ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void FuzzWorld::putUser(const std::string& relative, const std::string& bytes)
{
    files().writeWholeFile(relative, bytes.data(), bytes.size());
}

Engine::cFileManager& FuzzWorld::files()
{
    if (!manager)
        manager = std::make_unique<Engine::cFileManager>(Engine::utf8ToUtf16(data.string()), "pack", nullptr);
    return *manager;
}

Engine::cFileManager& FuzzWorld::restartFiles()
{
    // The file manager is a singleton: the old one goes first.
    manager.reset();
    return files();
}

void FuzzWorld::endInput()
{
    std::error_code ignored;
    std::vector<std::string> left;
    for (auto it = fs::recursive_directory_iterator(user, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        if (!it->is_directory(ignored))
            left.push_back(it->path().lexically_relative(user).generic_string());
    }
    bool undone = true;
    for (const std::string& relative : left) {
        try {
            undone = manager && manager->deleteFile(relative) && undone;
        } catch (...) {
            undone = false;
        }
    }
    if (!undone)
        manager.reset();
    for (const auto& entry : fs::directory_iterator(user, ignored))
        fs::remove_all(entry.path(), ignored);
    if (++inputs % 4096 == 0)
        trimLogs();
}

void FuzzWorld::trimLogs()
{
    // Every refused input adds a line to the logs; over millions of inputs they
    // would fill the disk. The logs append, so emptying them is safe while open.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(root / "work", ignored))
        if (entry.path().extension() == ".log" && entry.file_size(ignored) > (std::uintmax_t(16) << 20))
            fs::resize_file(entry.path(), 0, ignored);
}

} // namespace Fuzz
