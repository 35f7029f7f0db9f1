/*
 * Walks the argument words once, left to right, and fills an options struct, skipping words it
 * does not know.
 */
#include "main/CommandLine.h"

#include <cstring>

namespace CommandLine {

namespace {

// A lone "-" is no option, so it can name the folder.
bool isOption(const char* _word) { return _word[0] == '-' && _word[1] != '\0'; }

} // namespace

sOptions read(int argc, char** argv)
{
    sOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-data") == 0) {
            if (i + 1 < argc && !isOption(argv[i + 1]))
                options.dataFolder = argv[++i];
        } else if (std::strcmp(argv[i], "-pyro_off") == 0) {
            options.particlesOff = true;
        }
    }
    return options;
}

} // namespace CommandLine
