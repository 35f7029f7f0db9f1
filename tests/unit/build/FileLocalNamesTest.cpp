// The build's check that no two batched files of a library define a file-local
// name alike, leave a macro to the other or bring in a namespace that changes
// the other's call (scripts/file-local-names.py): fixture files in the scratch
// folder, the check run on a list of them as the build runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct sNamesCase {
    const char* what;
    const char* first;
    const char* second;
    bool secondAlone; // compiled outside the batches
    const char* shared; // the name the check must report, or nullptr for none
};

// Each case is two files of one library; the first always holds the usual
// file-local helpers of this code base, the second what the case is about.
const sNamesCase kNamesCases[] = {
    {"helpers of one name in anonymous namespaces, different parameters",
     "namespace {\nString numbered(const char* _stem, LongLong _n) { return _stem + std::to_string(_n); }\n}\n",
     "namespace {\nString numbered(const String& _name, LongLong _n) { return _name; }\n}\n", false, "numbered"},
    {"inside the engine's namespace, a nested anonymous one",
     "namespace Engine {\nnamespace {\nInt channel(UInt _pixel) { return 1; }\n} // namespace\n}\n",
     "namespace Engine {\nnamespace {\ntemplate <class T>\nT channel(Float _v) { return T(); }\n}\n}\n", false,
     "channel"},
    {"static functions at namespace scope",
     "static int clampedIndex(int _i) { return _i; }\n", "static int clampedIndex(int _i, int _n)\n{\n    return _i % _n;\n}\n",
     false, "clampedIndex"},
    {"namespace-scope constants",
     "namespace {\nconst eControl kEscapeReleased = eControl(KEY_ESCAPE);\n}\n",
     "const eControl kEscapeReleased = eControl(CONTROL_KEY_RELEASED + KEY_ESCAPE);\n", false, "kEscapeReleased"},
    {"types and aliases",
     "namespace {\nstruct Quad {\n    float x;\n};\n}\n", "namespace {\nusing Quad = std::array<float, 4>;\n}\n", false,
     "Quad"},
    {"the same names, the second file compiled alone",
     "namespace {\nString numbered(const char* _stem, LongLong _n);\n}\n",
     "namespace {\nString numbered(const String& _name, LongLong _n);\n}\n", true, nullptr},
    {"the same names as members, locals, parameters, comments and texts",
     "namespace {\nString numbered(const char* _stem, LongLong _n);\n}\n",
     "// numbered(\"x\", 1) gives x1\nclass cScroll {\n    static int numbered(int _n);\n};\nint cScroll::numbered(int _n)\n"
     "{\n    const int numbered = _n;\n    const char* text = \"numbered\";\n    return numbered;\n}\n"
     "void show(int numbered) { auto f = [](int numbered) { return numbered; }; }\n",
     false, nullptr},
    {"a namespace one file brings in, whose function the other's call would take",
     "namespace Platform {\ndouble scaled(int _v);\n}\nusing namespace Platform;\n",
     "double scaled(double _v);\ndouble twice(int _v) { return scaled(_v) * 2; }\n", false, "scaled"},
    // Brought in inside Engine, Engine::Platform's functions join Engine's own:
    // the call finds both and may take the other file's.
    {"a nested namespace brought in inside the namespace of the other's call",
     "namespace Engine {\nnamespace Platform {\ndouble scaled(int _v);\n}\nusing namespace Platform;\n}\n",
     "namespace Engine {\ndouble scaled(double _v);\nnamespace Game {\ndouble twice(int _v) { return scaled(_v) * 2; }\n}\n}\n",
     false, "scaled"},
    // Brought in at the global scope, they join the global names: Engine's own
    // function, nearer the call, hides them.
    {"a nested namespace brought in outside the namespace that holds the other's function",
     "namespace Engine {\nnamespace Platform {\ndouble scaled(int _v);\n}\n}\nusing namespace Engine::Platform;\n",
     "namespace Engine {\ndouble scaled(double _v);\ndouble twice(int _v) { return scaled(_v) * 2; }\n}\n", false,
     nullptr},
    {"a macro one file leaves defined, a word of the other",
     "#define clamped(v) ((v) < 0 ? 0 : (v))\nint first(int _v) { return clamped(_v); }\n",
     "namespace {\nint clamped(int _v) { return _v; }\n}\n", false, "clamped"},
    {"a macro undefined at its file's end; a namespace whose names the other calls only through it",
     "#define STEP 4\nint stepped() { return STEP; }\n#undef STEP\nnamespace Tools {\nint scaled(int _v);\n}\n"
     "using namespace Tools;\n",
     "int STEP = 1;\nint twice(int _v) { return _v * 2 * STEP; }\nint thrice() { return scaled(3); }\n", false,
     nullptr},
    {"globals with external linkage and declarations of others",
     "namespace {\nint counted(int);\n}\n", "int counted = 0;\nextern const int kLimit;\nint counted(int);\n", false,
     nullptr},
};

class FileLocalNames : public ::testing::Test {
protected:
    const fs::path folder = fs::current_path() / "file-local-names";

    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
};

// One run of the check, each case a library of its own (a folder and a list of
// its two files), as the build checks each library.
TEST_F(FileLocalNames, SharedHelperNamesOfBatchedFilesAreReported)
{
    std::string lists;
    for (std::size_t i = 0; i < std::size(kNamesCases); ++i) {
        const sNamesCase& c = kNamesCases[i];
        const fs::path library = folder / ("library" + std::to_string(i));
        fs::create_directories(library);
        std::ofstream(library / "first.cpp") << c.first;
        std::ofstream(library / "second.cpp") << c.second;
        std::ofstream(library / "files.txt") << (library / "first.cpp").string() << "\n"
                                             << (c.secondAlone ? "!" : "") << (library / "second.cpp").string() << "\n";
        lists += " " + (library / "files.txt").string();
    }
    const std::string command = std::string(PYTHON_PROGRAM) + " " + FILE_LOCAL_NAMES_SCRIPT + lists + " >"
                                + (folder / "out.txt").string();
    EXPECT_NE(std::system(command.c_str()), 0);
    std::ifstream in(folder / "out.txt");
    std::vector<std::string> reports;
    for (std::string line; std::getline(in, line);)
        reports.push_back(line);

    // Every library read to its end: the last line counts what was found in all.
    const auto shared = std::count_if(std::begin(kNamesCases), std::end(kNamesCases),
                                      [](const sNamesCase& _c) { return _c.shared != nullptr; });
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().rfind(std::to_string(shared) + " shared file-local name(s)", 0), 0u) << reports.back();
    for (std::size_t i = 0; i < std::size(kNamesCases); ++i) {
        const sNamesCase& c = kNamesCases[i];
        const std::string library = (folder / ("library" + std::to_string(i))).string() + "/";
        std::string found;
        for (const std::string& line : reports)
            if (line.find(library + "first.cpp") != std::string::npos)
                found += line + "\n";
        if (c.shared) {
            EXPECT_NE(found.find("'" + std::string(c.shared) + "'"), std::string::npos) << c.what << ":\n" << found;
            EXPECT_NE(found.find(library + "second.cpp"), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(found, "") << c.what;
        }
    }
}

} // namespace
