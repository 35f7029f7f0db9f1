// The command line: the data folder and the particle switch, in any order,
// with an option where the folder should be read as that option.

#include "main/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineTest, FolderAndParticleSwitchReadAsTheReadmeSays)
{
    struct Case {
        std::vector<std::string> words;
        std::string folder;
        bool particlesOff;
    };
    const Case cases[] = {
        {{}, "Data", false},
        {{"-data", "../data"}, "../data", false},
        {{"-pyro_off", "-data", "mine"}, "mine", true},
        {{"-data", "mine", "-pyro_off"}, "mine", true},
        {{"-data", "-pyro_off"}, "Data", true},
        {{"-data"}, "Data", false},
        {{"-data", "-data", "mine"}, "mine", false},
        {{"-data", "-"}, "-", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "vesperquarry");
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        std::string line;
        for (const std::string& word : c.words)
            line += word + " ";
        SCOPED_TRACE(line);
        const CommandLine::sOptions options = CommandLine::read(int(argv.size()), argv.data());
        EXPECT_EQ(options.dataFolder, c.folder);
        EXPECT_EQ(options.particlesOff, c.particlesOff);
    }
}

} // namespace
