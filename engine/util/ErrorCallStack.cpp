#include "engine/util/ErrorCallStack.h"

#include "engine/util/Conversions.h"

#include <cstdio>

namespace Engine {

String& getErrorCallStack()
{
    static String stack;
    return stack;
}

namespace {

String& errorCause()
{
    static String cause;
    return cause;
}

// The text the last clause threw: a cString that is not it was thrown by hand
// with a message of its own.
String& lastThrownStack()
{
    static String stack;
    return stack;
}

[[noreturn]] void throwStack(const char* signature, const String& below)
{
    // Build first, then assign: the text below may be the stack itself.
    String text = String(signature) + "\n" + below;
    getErrorCallStack() = text;
    lastThrownStack() = text;
    throw cString(getErrorCallStack());
}

} // namespace

const String& getErrorCause()
{
    return errorCause();
}

namespace detail {

void rethrowWithStack(const char* signature, const cString& stack)
{
    if (stack != lastThrownStack())
        errorCause() = stack;
    throwStack(signature, stack);
}

void rethrowWithMessage(const char* signature, const String& message)
{
    errorCause() = message;
    throwStack(signature, message);
}

void rethrowWithCharMessage(const char* signature, const char* message)
{
    // A longer message is cut at the buffer's size rather than overrunning it.
    char buffer[4096];
    std::snprintf(buffer, sizeof(buffer), "%s", message ? message : "");
    rethrowWithMessage(signature, buffer);
}

void rethrowWithWideMessage(const char* signature, const WString& message)
{
    rethrowWithMessage(signature, wideToNarrow(message));
}

void rethrowAppendingSignature(const char* signature)
{
    String text = getErrorCallStack() + signature + "\n";
    getErrorCallStack() = text;
    lastThrownStack() = text;
    errorCause().clear();
    throw cString(getErrorCallStack());
}

} // namespace detail
} // namespace Engine
