#pragma once
// The process-wide error call stack and the catch convention.
//
// Every method that calls something that can fail wraps its whole body as
//
//     ENGINE_TRY
//         ... body ...
//     ENGINE_CATCH("void cLogic::process()")
//
// The signature text is written by hand, exactly as the method is known in
// failure reports. A sub-step can be wrapped the same way with a label of its own
// ("cLogic::process() >> draw"); its line then stands below the method's line.
// Wide texts and standard exceptions keep their message like the narrow ones;
// only a type without text appends the signature to what the stack holds.

#include "engine/util/cString.h"

#include <exception>

namespace Engine {

// Created empty on first use; never emptied again, so after a failure of a type
// that no clause names, the text keeps what an earlier failure left in it.
String& getErrorCallStack();

// The message of the failure the stack ends with, without the lines of the
// methods it went through: what a player can be told. Empty when that failure
// carried no text of its own.
const String& getErrorCause();

namespace detail {
[[noreturn]] void rethrowWithStack(const char* signature, const cString& stack);
[[noreturn]] void rethrowWithMessage(const char* signature, const String& message);
[[noreturn]] void rethrowWithCharMessage(const char* signature, const char* message);
[[noreturn]] void rethrowWithWideMessage(const char* signature, const WString& message);
[[noreturn]] void rethrowAppendingSignature(const char* signature);
} // namespace detail

} // namespace Engine

#define ENGINE_TRY try {

#define ENGINE_CATCH(signature)                                                        \
    }                                                                                  \
    catch (const ::Engine::cString& engine_catch_e) {                                  \
        ::Engine::detail::rethrowWithStack((signature), engine_catch_e);               \
    }                                                                                  \
    catch (const ::Engine::String& engine_catch_e) {                                   \
        ::Engine::detail::rethrowWithMessage((signature), engine_catch_e);             \
    }                                                                                  \
    catch (const char* engine_catch_e) {                                               \
        ::Engine::detail::rethrowWithCharMessage((signature), engine_catch_e);         \
    }                                                                                  \
    catch (const ::Engine::WString& engine_catch_e) {                                  \
        ::Engine::detail::rethrowWithWideMessage((signature), engine_catch_e);         \
    }                                                                                  \
    catch (const std::exception& engine_catch_e) {                                     \
        ::Engine::detail::rethrowWithCharMessage((signature), engine_catch_e.what());  \
    }                                                                                  \
    catch (...) {                                                                      \
        ::Engine::detail::rethrowAppendingSignature(signature);                        \
    }
