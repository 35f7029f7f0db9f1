#include "engine/util/ErrorCallStack.h"

#include "engine/util/Conversions.h"

#include <cstdio>

namespace Engine {

String& getErrorCallStack()
{
    static String stack;
    return stack;
}

namespace detail {

void rethrowWithMessage(const char* signature, const String& message)
{
    // Build first, then assign: the message may be the stack itself.
    String text = String(signature) + "\n" + message;
    getErrorCallStack() = text;
    throw cString(getErrorCallStack());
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
    throw cString(getErrorCallStack());
}

} // namespace detail
} // namespace Engine
