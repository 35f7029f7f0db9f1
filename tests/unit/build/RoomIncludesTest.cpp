// The check that the rooms of a folder include each other one way
// (scripts/room-includes.py, which ctest runs on engine/platform): fixture
// trees in the scratch folder, the check run on each as ctest runs it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct sRoomsCase {
    const char* what;
    // The tree's files under lib/ and what each holds.
    std::vector<std::pair<const char*, const char*>> files;
    // Whether the check fails, and a line its report must hold.
    bool fails;
    const char* reported;
};

const sRoomsCase kRoomsCases[] = {
    {"arrows that run one way, down three rooms",
     {{"top/Top.cpp", "#include \"lib/middle/Middle.h\"\n#include \"lib/low/Low.h\"\n"},
      {"middle/Middle.h", "#include \"lib/low/Low.h\"\n"},
      {"low/Low.h", "#include <vector>\n"}},
     false, "  top -> low (1)"},
    {"two rooms that include each other, one of them through a source",
     {{"gl/Device.cpp", "#include \"lib/window/Lost.h\"\n"},
      {"window/Lost.h", "#pragma once\n"},
      {"window/Window.cpp", "  #  include \"lib/gl/Device.h\"\n"},
      {"gl/Device.h", "#pragma once\n"}},
     true, "  lib/gl/Device.cpp: lib/window/Lost.h"},
    {"a cycle around three rooms, in a room's sub-folder",
     {{"a/A.h", "#include \"lib/b/B.h\"\n"},
      {"b/B.h", "#include \"lib/c/deeper/C.h\"\n"},
      {"c/deeper/C.h", "#include \"lib/a/A.h\"\n"}},
     true, "lib: the rooms include each other around a -> b -> c -> a:"},
    {"a source at the top of the folder, outside every room",
     {{"Loose.h", "#pragma once\n"}, {"a/A.h", "#include \"lib/Loose.h\"\n"}},
     true, "lib/Loose.h: a source outside the rooms of lib"},
    {"includes within a room, of other folders, of names alike and in comments",
     {{"a/A.h", "#include \"lib/a/Own.h\"\n#include \"library/b/B.h\"\n#include <lib/b/B.h>\n"
                "// #include \"lib/b/B.h\" once\n"},
      {"b/B.h", "#include \"lib/a/A.h\"\n"},
      {"a/Own.h", "#pragma once\n"}},
     false, "  b -> a (1)"},
};

class RoomIncludes : public ::testing::Test {
protected:
    const fs::path folder = fs::current_path() / "room-includes";

    void TearDown() override { fs::remove_all(folder); }

    // The check's exit status and report on the case's tree.
    std::pair<int, std::string> check(const sRoomsCase& _case)
    {
        fs::remove_all(folder);
        for (const auto& file : _case.files) {
            const fs::path path = folder / "lib" / file.first;
            fs::create_directories(path.parent_path());
            std::ofstream(path) << file.second;
        }
        const fs::path out = folder / "out.txt";
        const std::string command = std::string(PYTHON_PROGRAM) + " " + ROOM_INCLUDES_SCRIPT + " --root "
                                    + folder.string() + " lib >" + out.string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::stringstream report;
        report << std::ifstream(out).rdbuf();
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, report.str()};
    }
};

TEST_F(RoomIncludes, CyclesBetweenRoomsAndLooseSourcesFailTheCheck)
{
    for (const sRoomsCase& c : kRoomsCases) {
        const auto [status, report] = check(c);
        EXPECT_EQ(status, c.fails ? 1 : 0) << c.what << ":\n" << report;
        EXPECT_NE(report.find(std::string(c.reported) + "\n"), std::string::npos) << c.what << ":\n" << report;
    }
}

} // namespace
