#include "fuzz/FuzzWorld.h"

#include "engine/xml/TextEncoding.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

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

void FuzzWorld::put(const fs::path& file, const std::string& bytes, bool temporary)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (temporary)
        written.push_back(file);
}

void FuzzWorld::putData(const std::string& relative, const std::string& bytes, bool temporary)
{
    put(data / relative, bytes, temporary);
}

void FuzzWorld::putUser(const std::string& relative, const std::string& bytes) { put(user / relative, bytes, true); }

void FuzzWorld::clear()
{
    std::error_code ignored;
    for (const fs::path& file : written)
        fs::remove(file, ignored);
    written.clear();
    // What a reader wrote or left in the user folder goes too.
    for (const auto& entry : fs::directory_iterator(user, ignored))
        fs::remove_all(entry.path(), ignored);
}

std::unique_ptr<Engine::cFileManager> FuzzWorld::startFiles()
{
    return std::make_unique<Engine::cFileManager>(Engine::utf8ToUtf16(data.string()), "pack", nullptr);
}

} // namespace Fuzz
