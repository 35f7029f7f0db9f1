// Compiled vertex shaders turned into OpenGL vertex programs.

#include "unit/graphics/ShaderFixtures.h"

#include "engine/platform/gl/VertexShaderTranslator.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Platform;
using namespace TestSupport;

namespace {

// The check is EXPECT_TRUE because gtest's fatal ASSERT forms need a function returning void;
// after a failure the caller's own checks still run, on whatever program holds.
String translated(const std::vector<ULong>& tokens)
{
    String program, error;
    EXPECT_TRUE(translateVertexShader(tokens.data(), ULong(tokens.size()), program, error)) << error;
    return program;
}

::testing::AssertionResult hasLines(const String& program, const std::vector<std::string>& lines)
{
    // The added newline makes the match reach the end of a program line, so text after the
    // semicolon fails it. Each line is searched from the start, so the order of the list proves
    // nothing about the order in the program.
    for (const std::string& line : lines)
        if (program.find(line + "\n") == String::npos)
            return ::testing::AssertionFailure() << "no line \"" << line << "\" in\n" << program;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(VertexShaderTranslator, SwapShaderBecomesAProgramOverTheDeclaration)
{
    const String program = translated(shaderTokens(shaderFixture("swap.vsh")));
    // A search backwards from position 0 can match only there: the header has to be the program's
    // very first characters.
    EXPECT_EQ(program.rfind("!!ARBvp1.0\n", 0), 0u);
    // The position is gathered in oPos first because both closing MADs need its final w. With
    // fix.z at 2, a depth of 0 becomes -w and a depth of w becomes w, the range OpenGL clips to.
    EXPECT_TRUE(hasLines(program, {"ATTRIB v0 = vertex.position;", "ATTRIB v5 = vertex.color;",
                                   "ATTRIB v7 = vertex.texcoord[0];", "DP4 oPos.x, v0, c[0];",
                                   "DP4 oPos.w, v0, c[3];", "MOV result.color, v5.zyxw;",
                                   "MOV result.texcoord[0], v7;",
                                   // Direct3D's depth 0..w and pixel centres, made OpenGL's.
                                   "MAD result.position.xy, oPos.w, fix, oPos;",
                                   "MAD result.position.z, oPos.z, fix.z, -oPos.w;", "END"}));
}

TEST(VertexShaderTranslator, EveryInstructionAndOperandKind)
{
    const String program = translated(shaderTokens(shaderFixture("every.vsh")));
    // Matrix instructions come out as one dot product per row, with the constant's index rising by
    // one each time: r0.x reads c[13] and r0.z reads c[15], while r1.w at c[19] is the fourth row
    // of a matrix starting at c[16].
    EXPECT_TRUE(hasLines(program, {
        "ARL a0.x, c[4].x;", "MOV r0, c[a0.x + 5];", "ADD r1.xy, v0, -r0.yxzw;", "SUB r1.z, r1, c[6];",
        "MAD r2, v5, c[7], r1;", "MUL r3, r2.xxxx, c[8];",
        // Scalar instructions read the component their swizzle puts in w.
        "RCP r4.x, r3.y;", "RSQ r4.y, r3.w;", "DP3 r5.x, r4, c[9];", "DP4 r5.y, r4, c[10];",
        "MIN r6, r5, r4;", "MAX r6, r6, -r5;", "SLT r7, r6, c[11];", "SGE r7.w, r6, c[11];",
        "EX2 r8.x, r7.z;", "LG2 r8.y, r7.z;", "EXP r8.z, r7.w;", "LOG r8.w, r7.w;", "LIT r9, r8;",
        "DST r10, r9, c[12];", "FRC r11, r10;",
        "DP4 r0.x, r11, c[13];", "DP4 r0.z, r11, c[15];", "DP3 r1.w, r0, c[19];", "DP3 r2.z, r1, c[22];",
        "DP3 r3.y, r2, c[24];", "MOV result.color.secondary, r2;", "MOV result.texcoord[1].xy, r1;",
        "MOV result.fogcoord.x, r0.wwww;", "MOV result.pointsize.x, r0.zzzz;"}));
    // hasLines can only show that a line is there, so the row that must be missing gets its own
    // search.
    EXPECT_EQ(program.find("DP4 r0.w"), String::npos) << "m4x3 writes three rows";
}

TEST(VertexShaderTranslator, RefusesWhatIsNoVs11Function)
{
    const std::vector<ULong> swap = shaderTokens(shaderFixture("swap.vsh"));
    std::vector<ULong> noEnd(swap.begin(), swap.end() - 1);
    std::vector<ULong> cutParameters(swap.begin(), swap.begin() + 3);
    // The comment's length sits in the upper half of its token, here 0x7FFF, or 32767 tokens,
    // though just one follows. The length has to be held against the token count before skipping.
    std::vector<ULong> comment = {0xFFFE0101, 0x7FFFFFFE, 0x0000FFFF};
    const std::string text = "just a text file, not a shader";
    // The five-token rows are version, instruction, destination, source and end, and the last
    // three of them each spoil one operand of a plain mov. Register numbers sit in the low bits:
    // 0x0C is r12, one past r11, and 0x60 is c96, one past c95. The empty row passes a size of 0
    // with a pointer that may be null.
    const struct {
        const char* what;
        std::vector<ULong> tokens;
    } cases[] = {
        {"text", shaderTokens(text)},
        {"pixel shader", {0xFFFF0101, 0x0000FFFF}},
        {"vs.2.0", {0xFFFE0200, 0x0000FFFF}},
        {"no end", noEnd},
        {"cut parameters", cutParameters},
        {"comment past the end", comment},
        {"unknown instruction", {0xFFFE0101, 18, 0x800F0000, 0x90E40000, 0x0000FFFF}},
        {"temporary 12", {0xFFFE0101, 1, 0x800F000C, 0x90E40000, 0x0000FFFF}},
        {"writes an input", {0xFFFE0101, 1, 0x900F0000, 0x90E40000, 0x0000FFFF}},
        {"constant 96", {0xFFFE0101, 1, 0x800F0000, 0xA0E40060, 0x0000FFFF}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        // A refused shader must leave the caller's program as it was, which the preset text makes
        // visible.
        String program = "kept", error;
        EXPECT_FALSE(translateVertexShader(c.tokens.data(), ULong(c.tokens.size()), program, error)) << c.what;
        EXPECT_EQ(program, "kept") << c.what;
    }
    // A comment is skipped.
    std::vector<ULong> commented = {0xFFFE0101, 0x0002FFFE, 0x41414141, 0x42424242};
    // The new stream brings its own version token, so the copy starts after swap's. The comment's
    // length of 2 covers exactly the two filler tokens before it.
    commented.insert(commented.end(), swap.begin() + 1, swap.end());
    EXPECT_TRUE(hasLines(translated(commented), {"MOV result.texcoord[0], v7;"}));
}
