/*
 * Gives access to a file of the operating system through one descriptor of the platform layer.
 * Both constructors bring the name to UTF-8 and pass it to open(), whose error number becomes the
 * text of the exception they throw. The descriptor is the only state: while it is negative,
 * getSize(), seek(), read() and write() return 0 and close() does nothing.
 */
#include "engine/files/cRealFile.h"

#include "engine/xml/TextEncoding.h"
#include "engine/platform/system/PosixFile.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

namespace Engine {

cRealFile::cRealFile(const WString& file_name, const ULong access, const ULong creating)
{
    ENGINE_TRY
        Int error = 0;
        if (!open(utf16ToUtf8(file_name), access, creating, error))
            throw WString(L"Can't open file \"" + file_name + L"\".\n"
                          + narrowToWide(systemErrorText(error)));
    ENGINE_CATCH("cRealFile::cRealFile(const WString& file_name, const ULong access, const ULong creating)")
}

cRealFile::cRealFile(const String& file_name, const ULong access, const ULong creating)
{
    ENGINE_TRY
        Int error = 0;
        // Widened first, then encoded: the byte 0xE9 becomes U+00E9 and reaches the system as C3
        // A9.
        if (!open(utf16ToUtf8(narrowToWide(file_name)), access, creating, error))
            throw String("Can't open file \"" + file_name + "\".\n" + systemErrorText(error));
    ENGINE_CATCH("cRealFile::cRealFile(const String& file_name, const ULong access, const ULong creating)")
}

cRealFile::~cRealFile()
{
    ENGINE_TRY
        close();
    ENGINE_CATCH("cRealFile::~cRealFile()")
}

Bool cRealFile::open(const String& utf8_name, const ULong access, const ULong creating, Int& error)
{
    const Bool reading = (access & GENERIC_READ) != 0;
    const Bool writing = (access & GENERIC_WRITE) != 0;
    // Stays READ when neither flag is set.
    Platform::eFileAccess mode = Platform::eFileAccess::READ;
    if (reading && writing)
        mode = Platform::eFileAccess::READ_WRITE;
    else if (writing)
        mode = Platform::eFileAccess::WRITE;
    descriptor = Platform::openFile(utf8_name, mode, creating == CREATE_ALWAYS, &error);
    if (descriptor < 0)
        return false;
    // Sizes and positions are 32 bits here: a larger file is refused whole
    // rather than read cut short.
    if (length() < 0) {
        // A constructor left by an exception runs no destructor, so the descriptor must be
        // released here.
        close();
        error = Platform::kFileTooLargeError;
        return false;
    }
    return true;
}

LongLong cRealFile::length() const
{
    // Measuring moves the descriptor to the end; without the way back, the next read or write
    // would start there.
    const LongLong position = Platform::seekFile(descriptor, 0, Platform::eSeekOrigin::CURRENT);
    const LongLong size = Platform::seekFile(descriptor, 0, Platform::eSeekOrigin::END);
    Platform::seekFile(descriptor, position, Platform::eSeekOrigin::BEGIN);
    // 4294967295 bytes still pass, 4294967296 give -1, as does a failed seek.
    return size >= 0 && size <= LongLong(kMaxSize) ? size : -1;
}

ULong cRealFile::getSize() const
{
    if (descriptor < 0)
        return 0;
    const LongLong size = length();
    return size < 0 ? 0 : static_cast<ULong>(size);
}

ULong cRealFile::seek(const Long _distance, const eSeekFrom _from)
{
    if (descriptor < 0)
        return 0;
    Platform::eSeekOrigin origin = Platform::eSeekOrigin::BEGIN;
    if (_from == SEEK_FROM_CURRENT)
        origin = Platform::eSeekOrigin::CURRENT;
    else if (_from == SEEK_FROM_END)
        origin = Platform::eSeekOrigin::END;
    // A result of -1 becomes 4294967295 in the cast, the value cZipFile::seek returns for a
    // refused seek.
    return static_cast<ULong>(Platform::seekFile(descriptor, _distance, origin));
}

ULong cRealFile::read(void* _buffer, const ULong _length)
{
    if (descriptor < 0)
        return 0;
    return Platform::readFile(descriptor, _buffer, _length);
}

ULong cRealFile::write(const void* _data, const ULong _length)
{
    if (descriptor < 0)
        return 0;
    return Platform::writeFile(descriptor, _data, _length);
}

void cRealFile::close()
{
    if (descriptor < 0)
        return;
    Platform::closeFile(descriptor);
    // Makes a second close(), such as the destructor's, harmless: the system may have reused the
    // number for another file.
    descriptor = -1;
}

} // namespace Engine
