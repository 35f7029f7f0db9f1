#include "engine/files/cLog.h"

#include "engine/files/cLogManager.h"
#include "engine/platform/system/LocalTime.h"
#include "engine/platform/system/LogStream.h"
#include "engine/runtime/PlatformUtils.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace Engine {

namespace {

// Numbers entries across every log of the process.
Int entryCounter = 0;

constexpr std::size_t kFirstWideEntrySize = 512;
constexpr std::size_t kLargestWideEntrySize = 65536;

} // namespace

cLog::cLog(const WString& log_name, Bool create_anew) : name(log_name), createAnew(create_anew)
{
    ENGINE_TRY
        if (open())
            return;
        // Neither folder takes the file (a read-only disk, say): the game runs
        // on, and the log is opened at a later entry if it can be by then.
        const String reason = getLastErrorText();
        const String text = "The log \"" + wideToNarrow(name) + ".log\" can't be written in \""
                          + wideToNarrow(getLogDirectory()) + "\" nor at \"" + wideToNarrow(path) + "\""
                          + (reason.empty() ? String() : " (" + reason + ")") + ": it is kept nowhere for now.\n";
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    ENGINE_CATCH("cLog::cLog")
}

Bool cLog::open()
{
    const Platform::sLocalTime now = Platform::getLocalTime();
    path = getLogDirectory() + L"/" + name + L".log";
    file = Platform::openLogStream(path, createAnew);
    if (!file) {
        const cLogManager::UserFolderProvider userFolder = cLogManager::getUserFolderProvider();
        if (userFolder)
            path = userFolder() + name + L".log";
        else // qualified: a batched file may bring Platform's function of that name into Engine
            path = Engine::getAppDataFolder() + L"/" + name + L".log";
        file = Platform::openLogStream(path, createAnew);
    }
    if (!file)
        return false;
    char header[96];
    std::snprintf(header, sizeof(header), "%02d/%02d/%04d - %02d:%02d:%02d ", now.day,
                  now.month, now.year, now.hour, now.minute, now.second);
    writeText(String(header) + String(56, '-') + "\n");
    std::fflush(file);
    return true;
}

cLog::~cLog()
{
    if (file)
        std::fclose(file);
}

void cLog::printf(const char* format, ...)
{
    ENGINE_TRY
        va_list arguments;
        va_start(arguments, format);
        // Never cut: a failure report ends with its cause, which a cut would lose.
        const String text = formatWhole(format, arguments);
        va_end(arguments);
        writeEntry(text);
    ENGINE_CATCH("void cLog::printf (const char *str, ...)")
}

void cLog::printf(const wchar_t* format, ...)
{
    // vswprintf cannot say how much room it needs, so the buffer grows until the
    // text fits; past the largest size the text is cut.
    std::vector<wchar_t> buffer(kFirstWideEntrySize, L'\0');
    for (;;) {
        va_list arguments;
        va_start(arguments, format);
        const int length = std::vswprintf(buffer.data(), buffer.size(), format, arguments);
        va_end(arguments);
        if (length >= 0)
            break;
        if (buffer.size() >= kLargestWideEntrySize) {
            buffer.back() = L'\0';
            break;
        }
        buffer.assign(buffer.size() * 2, L'\0');
    }
    writeEntry(wideToNarrow(buffer.data()));
}

void cLog::writeEntry(const String& text)
{
    const Platform::sLocalTime now = Platform::getLocalTime();
    const Int number = entryCounter++;
    char prefix[48];
    std::snprintf(prefix, sizeof(prefix), "[%02d:%02d:%02d - %05d]\t", now.hour, now.minute,
                  now.second, number);
    if (!file && !open())
        return;
    writeText(prefix + text + "\n");
    std::fflush(file);
}

void cLog::writeText(const String& text)
{
    String out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    std::fwrite(out.data(), 1, out.size(), file);
}

} // namespace Engine
