#pragma once
// One log file of 8-bit text with CR LF line ends. Opening writes a header line
// with the date and time; every entry carries the time of day and a number that
// runs across all logs of the process, and is flushed at once so that the log
// survives a crash.

#include "engine/files/iLog.h"
#include "engine/util/Types.h"

#include <cstdio>

namespace Engine {

class cLog : public iLog {
public:
    // Opens "<name>.log" in the log folder, else in the user folder (the
    // application-data folder while there is none). `create_anew` empties an
    // existing file instead of appending to it. When neither takes the file,
    // stderr says why, and each entry tries again until one opens it.
    cLog(const WString& log_name, Bool create_anew);
    ~cLog() override;

    cLog(const cLog&) = delete;
    cLog& operator=(const cLog&) = delete;

    // Entries are written whole, however long.
    void printf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // Characters above U+00FF are written as '?'.
    void printf(const wchar_t* format, ...) override;

    // The file the entries go to, as it was opened ("./error.log" in the log
    // folder); empty while no folder takes it.
    WString getPath() const { return file ? path : WString(); }

private:
    // Opens the file and writes the header line; false when no folder takes it.
    Bool open();
    void writeEntry(const String& text);
    void writeText(const String& text);

    WString name;
    Bool createAnew = false;
    WString path;
    std::FILE* file = nullptr;
};

} // namespace Engine
