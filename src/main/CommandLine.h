#pragma once
// The program's command line: "-data DIR" names the data folder (relative to
// the executable's folder), "-pyro_off" switches particle effects off.

namespace CommandLine {

struct sOptions {
    const char* dataFolder = "Data";
    bool particlesOff = false;
};

// A word after "-data" that is itself an option is read as that option, not as
// the folder: "-data -pyro_off" keeps the default folder and turns particles off.
sOptions read(int argc, char** argv);

} // namespace CommandLine
