#include "engine/util/SysLog.h"

#include "engine/files/cLogManager.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/PosixFile.h"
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

void showFatalError(const String& text)
{
    const fFatalErrorHook callback = fatalErrorCallback;

    // The log comes first: it must hold the text even if the box is never closed.
    cLogManager::getInstance()->getLog(L"error")->printf("%s", text.c_str());

    std::fputs(text.c_str(), stderr);
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stderr);
    std::fflush(stderr);

    if (Platform::canShowMessageBox())
        Platform::showWarningMessageBox("Error", getErrorCallStack());

    if (callback)
        callback();
    if (fatalErrorQuitHook)
        fatalErrorQuitHook();
}

} // namespace Engine
