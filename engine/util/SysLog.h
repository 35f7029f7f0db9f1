#pragma once
// The "syslog" log writers, the text of the last system error and the report
// of a failure that reached the top of the program.

#include "engine/util/Types.h"

#include <functional>

namespace Engine {

using fFatalErrorHook = void (*)();

// Called by the fatal report when set; nothing in the engine sets it.
extern fFatalErrorHook fatalErrorCallback;

// Set by the engine object while it exists: posts the quit message (exit code 0)
// and runs the engine's message pump until that message arrives. The fatal
// report calls it last, so the window goes away in order.
extern fFatalErrorHook fatalErrorQuitHook;

// The system's text for the calling thread's errno; empty when errno is 0.
String getLastErrorText();
// The system's text for an error number, or ours for Platform::kNotAFileError;
// empty for 0.
String systemErrorText(Int _error);

// Writes the text as one entry of "syslog", unchanged ("%" is not a format here).
void sysLog(const String& text);
// Formats into 1024 bytes (longer output is cut at 1023 characters), then sysLog.
void sysLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Runs the action and writes any failure it throws to "syslog". Nothing leaves
// it, not even a "syslog" that cannot be opened: destructors that save use it.
void sysLogFailuresOf(const std::function<void()>& _action) noexcept;

// Writes the text (the error call stack) to the "error" log and to stderr, shows
// a player what happened in a warning box titled "Error" where a box cannot hold
// up an automated run, then calls fatalErrorCallback and fatalErrorQuitHook when
// they are set.
void showFatalError(const String& text);

// The fatal box's text: the failure's own message (getErrorCause; the methods
// it went through are for the log, not for a player), then where the log that
// keeps them is (`_logPath` as the log opened it, empty when none took it).
String fatalErrorBoxText(const String& _cause, const WString& _logPath);

} // namespace Engine
