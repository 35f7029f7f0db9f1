/*
 * Checks the text that a failed Direct3D call leaves behind. failureText throws through the
 * engine's call stack macros and returns the string caught outside them, whose end the tests
 * compare with the call and the code's name.
 */
#include "engine/graphics/DirectXError.h"

#include "engine/util/ErrorCallStack.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

String failureText(Long code, const String& call)
{
    try {
        // ENGINE_CATCH puts the caller's line on top and throws on, so the outer catch receives
        // the whole text.
        ENGINE_TRY
            throwDirectXError(code, call);
        ENGINE_CATCH("void cCaller::load()")
    } catch (const cString& e) {
        return e;
    }
    return "no failure";
}

} // namespace

TEST(DirectXError, TheFailureNamesTheCallAndTheCodeBelowTheCallersLines)
{
    EXPECT_EQ(failureText(0, "CreateTexture(...)"),
              "void cCaller::load()\n\nCall Stack:\nDirect3D function call failed\nCreateTexture(...)\nS_OK");
    // The stored call stack still holds the same text after the exception was caught.
    EXPECT_EQ(getErrorCallStack(),
              "void cCaller::load()\n\nCall Stack:\nDirect3D function call failed\nCreateTexture(...)\nS_OK");
}

TEST(DirectXError, LastLineIsTheCodesNameOrUnknown)
{
    struct Case {
        Long code;
        const char* call;
        const char* tail;
    };
    const Case cases[] = {
        {0, "x", "failed\nx\nS_OK"},
        {Long(0x88760868u), "Present()", "failed\nPresent()\nD3DERR_DEVICELOST"},
        {Long(0x8876017Cu), "x", "x\nD3DERR_OUTOFVIDEOMEMORY"},
        {Long(0x12345678u), "x", "x\nUnknown"},
        {Long(0x88760B59u), "x", "x\nD3DXERR_INVALIDDATA"},
        // An empty call text leaves an empty line.
        {Long(0x8007000Eu), "", "failed\n\nE_OUTOFMEMORY"},
    };
    for (const Case& c : cases) {
        const String text = failureText(c.code, c.call);
        const String tail = c.tail;
        // Without this, a shorter text would make the unsigned subtraction below wrap and substr
        // throw.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    }
}
