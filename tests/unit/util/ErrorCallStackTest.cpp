/*
 * Throws values of many types through nested ENGINE_TRY and ENGINE_CATCH blocks and checks the
 * text that comes out. The innermost catch turns the value into a message under its own signature
 * and throws a cString; each catch further out puts its signature in front. The stack behind
 * getErrorCallStack is shared and keeps its text after a failure, so the tests that depend on old
 * text set it first.
 */
#include "engine/util/ErrorCallStack.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

using namespace Engine;

namespace {

// Carries no text, so a catch has no message to take from it.
struct WideThrow {};

void innermost(int kind)
{
    ENGINE_TRY
        switch (kind) {
        case 0: throw "M";
        case 1: throw String("plain");
        case 2: throw cString("engine");
        case 3: throw cWString(L"wide \u00e9");
        case 4: throw std::runtime_error("standard");
        case 5: throw std::bad_alloc();
        case 6: throw WString(L"plain wide");
        default: throw WideThrow{};
        }
    ENGINE_CATCH("void C()")
}

void middle(int kind)
{
    ENGINE_TRY
        innermost(kind);
    ENGINE_CATCH("void B()")
}

void outer(int kind)
{
    ENGINE_TRY
        middle(kind);
    ENGINE_CATCH("void A(int kind)")
}

// Returns the text that leaves outer; if nothing is thrown, the test fails and the result is
// empty.
String failureAfter(int kind)
{
    try {
        outer(kind);
    } catch (const cString& e) {
        EXPECT_EQ(e, getErrorCallStack()) << "the thrown text always equals the stack";
        return e;
    }
    ADD_FAILURE() << "no failure left the call";
    return {};
}

} // namespace

TEST(ErrorCallStack, NestedFailuresListMethodsOutermostFirstThenTheMessage)
{
    // Every type that carries a text keeps it, whatever an earlier failure left.
    struct Case {
        int kind;
        const char* message;
    };
    const Case cases[] = {
        {0, "M"},
        {1, "plain"},
        {2, "engine"},
        {3, "wide \xE9"},
        {4, "standard"},
        {5, "std::bad_alloc"},
        {6, "plain wide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Old text that must vanish: each of these types replaces the stack.
        getErrorCallStack() = "older\n";
        EXPECT_EQ(failureAfter(c.kind), String("void A(int kind)\nvoid B()\nvoid C()\n") + c.message);
        // What a player is told: the message without the methods.
        EXPECT_EQ(getErrorCause(), c.message);
    }
}

TEST(ErrorCallStack, TypesWithoutTextAppendTheSignatureToTheStaleStack)
{
    getErrorCallStack() = "older\n";
    // C() is appended after the stale line, then B() and A() are put in front as usual.
    EXPECT_EQ(failureAfter(7), "void A(int kind)\nvoid B()\nolder\nvoid C()\n");
    // The older failure's message is not this one's.
    EXPECT_EQ(getErrorCause(), "");
}

TEST(ErrorCallStack, LabelledInnerBlockStandsBelowTheMethod)
{
    auto method = [] {
        ENGINE_TRY
            ENGINE_TRY
                throw "boom";
            ENGINE_CATCH("cLogic::process() >> draw")
        ENGINE_CATCH("void cLogic::process()")
    };
    try {
        method();
        FAIL();
    } catch (const cString& e) {
        EXPECT_EQ(e, "void cLogic::process()\ncLogic::process() >> draw\nboom");
    }
}

TEST(ErrorCallStack, OverlongCharacterMessageIsCutAtTheBuffer)
{
    // Declared outside the try block, so the thrown pointer is still valid in the catch.
    const String longText(10000, 'x');
    try {
        ENGINE_TRY
            throw longText.c_str();
        ENGINE_CATCH("S")
    } catch (const cString& e) {
        EXPECT_EQ(e, "S\n" + String(4095, 'x'));
        return;
    }
    FAIL();
}
