/*
 * Writes log entries and reports fatal errors. Formatted text passes through sysLogf to sysLog and
 * is handed to the log as an argument, so percent signs in it stay literal. A fatal report sends
 * the full text to the log and stderr, but builds the message box from the cause recorded by the
 * error call stack.
 */
#include "engine/util/SysLog.h"

#include "engine/files/cLog.h"
#include "engine/files/cLogManager.h"
#include "engine/platform/window/MessageBox.h"
#include "engine/platform/system/PosixFile.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Engine {

fFatalErrorHook fatalErrorCallback = nullptr;
fFatalErrorHook fatalErrorQuitHook = nullptr;

String getLastErrorText()
{
    // Call this right after the failing call, since later library calls may change errno.
    return systemErrorText(errno);
}

String systemErrorText(Int _error)
{
    if (_error == 0)
        return String();
    if (_error == Platform::kNotAFileError)
        return "Not a regular file";
    const char* text = std::strerror(_error);
    return text ? String(text) : String();
}

void sysLog(const String& text)
{
    cLogManager::getInstance()->getLog(L"syslog")->printf("%s", text.c_str());
}

void sysLogf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const String text = formatCut(1024, format, arguments);
    va_end(arguments);
    sysLog(text);
}

void sysLogFailuresOf(const std::function<void()>& _action) noexcept
{
    // Actions wrapped in ENGINE_CATCH fail with a cString, which the inner clause logs. The outer
    // clause ends whatever else is thrown, including by sysLog itself, because an exception
    // leaving a noexcept function would terminate the program.
    try {
        try {
            _action();
        } catch (const cString& failure) {
            sysLog(failure);
        }
    } catch (...) {
        // The failure and the log both failed; there is nowhere left to report.
    }
}

String fatalErrorBoxText(const String& _cause, const WString& _logPath)
{
    String text = _cause;
    // Trailing newlines and spaces go first, so a cause made only of them also gets the general
    // sentence.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (text.empty())
        text = "The game met a failure it has no words for.";
    text += "\n\nThe game ends here.";
    const String path = wideToNarrow(_logPath);
    // "./logs/a.txt" is shown as "logs/a.txt"; an empty path adds no sentence.
    if (path.compare(0, 2, "./") == 0)
        text += " The details are written in " + path.substr(2) + ", in the folder the game was started from.";
    else if (!path.empty())
        text += " The details are written in " + path + ".";
    return text;
}

void showFatalError(const String& text)
{
    // Copied at the start, so changing fatalErrorCallback during the report has no effect on this
    // run. The quit hook is read after the callback, which can still set or clear it.
    const fFatalErrorHook callback = fatalErrorCallback;

    // The log comes first: it must hold the text even if the box is never closed.
    cLog* log = cLogManager::getInstance()->getLog(L"error");
    log->printf("%s", text.c_str());

    std::fputs(text.c_str(), stderr);
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stderr);
    std::fflush(stderr);

    if (Platform::canShowMessageBox())
        Platform::showWarningMessageBox("Error", fatalErrorBoxText(getErrorCause(), log->getPath()));

    if (callback)
        callback();
    if (fatalErrorQuitHook)
        fatalErrorQuitHook();
}

} // namespace Engine
