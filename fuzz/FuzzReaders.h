#pragma once
// The readers of the target files, found by name. Each target file is compiled
// once and lists its readers in a ReaderList; every executable is FuzzMain.cpp
// built with FUZZ_READER naming the reader it runs.

#include <initializer_list>
#include <string>

namespace Fuzz {

using fReader = int (*)(const std::string& bytes);

struct sReaderEntry {
    const char* name;
    fReader read;
};

class ReaderList {
public:
    ReaderList(std::initializer_list<sReaderEntry> entries);
    // Ends the process with a message for a name no file lists.
    static fReader find(const std::string& name);
};

} // namespace Fuzz
