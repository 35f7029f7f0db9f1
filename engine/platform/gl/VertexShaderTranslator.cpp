/*
 * Translates a vertex shader token stream into assembly text in one pass. The entry function
 * builds a short-lived translator over the caller's tokens; its loop takes one opcode at a time
 * and hands it to a method that reads the operands, turns them into register names and appends
 * finished lines to a body string. Input registers are gathered along the way, so the declarations
 * can be written only after the loop, ahead of the body. The first failure in the stream stores a
 * reason and unwinds through false returns, leaving the caller's program text untouched.
 */
#include "engine/platform/gl/VertexShaderTranslator.h"

#include <cstdio>
#include <set>

namespace Engine {
namespace Platform {

namespace {

enum eOpcode : ULong {
    OP_NOP = 0, OP_MOV = 1, OP_ADD = 2, OP_SUB = 3, OP_MAD = 4, OP_MUL = 5, OP_RCP = 6, OP_RSQ = 7,
    OP_DP3 = 8, OP_DP4 = 9, OP_MIN = 10, OP_MAX = 11, OP_SLT = 12, OP_SGE = 13, OP_EXP = 14, OP_LOG = 15,
    OP_LIT = 16, OP_DST = 17, OP_FRC = 19, OP_M4x4 = 20, OP_M4x3 = 21, OP_M3x4 = 22, OP_M3x3 = 23,
    OP_M3x2 = 24, OP_EXPP = 78, OP_LOGP = 79, OP_COMMENT = 0xFFFE, OP_END = 0xFFFF,
};

enum eRegisterType : ULong {
    REG_TEMP = 0, REG_INPUT = 1, REG_CONST = 2, REG_ADDRESS = 3, REG_RASTOUT = 4, REG_ATTROUT = 5,
    REG_TEXCRDOUT = 6,
};

// Set in an operand token and clear in an instruction token, which is how a missing operand is
// noticed.
constexpr ULong kParameterBit = 0x80000000u;
constexpr ULong kRelativeBit = 1u << 13;
constexpr UInt kTemps = 12;

// Masking with 7 drops the parameter bit above the type: 0x90E40000 gives type 1 and number 0,
// which is v0.
ULong registerType(ULong token) { return (token >> 28) & 7; }
ULong registerNumber(ULong token) { return token & 0x7FF; }

// Two shapes: a plain instruction has a name and zero rows, a matrix macro has a null name and
// uses the row fields instead. The row count decides which, so the name must not be read when it
// is nonzero.
struct sInstructionInfo {
    const char* name;
    UInt sources;
    // Matrix macros: the rows written and the dot product of each.
    UInt rows;
    const char* rowOp;
    // The operand must be a single component rather than a four-component swizzle.
    Bool scalar;
};

// Leaves info unset when it returns false, so the caller must stop there.
Bool describe(ULong op, sInstructionInfo& info)
{
    switch (op) {
    case OP_MOV: info = {"MOV", 1, 0, nullptr, false}; return true;
    case OP_ADD: info = {"ADD", 2, 0, nullptr, false}; return true;
    case OP_SUB: info = {"SUB", 2, 0, nullptr, false}; return true;
    case OP_MAD: info = {"MAD", 3, 0, nullptr, false}; return true;
    case OP_MUL: info = {"MUL", 2, 0, nullptr, false}; return true;
    case OP_RCP: info = {"RCP", 1, 0, nullptr, true}; return true;
    case OP_RSQ: info = {"RSQ", 1, 0, nullptr, true}; return true;
    case OP_DP3: info = {"DP3", 2, 0, nullptr, false}; return true;
    case OP_DP4: info = {"DP4", 2, 0, nullptr, false}; return true;
    case OP_MIN: info = {"MIN", 2, 0, nullptr, false}; return true;
    case OP_MAX: info = {"MAX", 2, 0, nullptr, false}; return true;
    case OP_SLT: info = {"SLT", 2, 0, nullptr, false}; return true;
    case OP_SGE: info = {"SGE", 2, 0, nullptr, false}; return true;
    // Direct3D's exp and log are the full-precision ones, expp and logp the partial.
    case OP_EXP: info = {"EX2", 1, 0, nullptr, true}; return true;
    case OP_LOG: info = {"LG2", 1, 0, nullptr, true}; return true;
    case OP_EXPP: info = {"EXP", 1, 0, nullptr, true}; return true;
    case OP_LOGP: info = {"LOG", 1, 0, nullptr, true}; return true;
    case OP_LIT: info = {"LIT", 1, 0, nullptr, false}; return true;
    case OP_DST: info = {"DST", 2, 0, nullptr, false}; return true;
    case OP_FRC: info = {"FRC", 1, 0, nullptr, false}; return true;
    // Macros have no single counterpart in the target, so the table gives their expansion: M4x4
    // becomes up to four DP4 lines, M3x2 up to two DP3 lines.
    case OP_M4x4: info = {nullptr, 2, 4, "DP4", false}; return true;
    case OP_M4x3: info = {nullptr, 2, 3, "DP4", false}; return true;
    case OP_M3x4: info = {nullptr, 2, 4, "DP3", false}; return true;
    case OP_M3x3: info = {nullptr, 2, 3, "DP3", false}; return true;
    case OP_M3x2: info = {nullptr, 2, 2, "DP3", false}; return true;
    default: return false;
    }
}

class cTranslator {
public:
    cTranslator(const ULong* tokens, ULong maxTokens, String& error)
        : tokens(tokens), maxTokens(maxTokens), error(error)
    {
    }

    Bool run(String& program)
    {
        // The length is tested first, because an empty stream has no token to read.
        if (maxTokens == 0 || (tokens[0] != 0xFFFE0101u && tokens[0] != 0xFFFE0100u))
            return fail("not a vs.1.0 or vs.1.1 shader");
        at = 1;
        while (true) {
            if (at >= maxTokens)
                return fail("no end token");
            const ULong token = tokens[at++];
            const ULong op = token & 0xFFFF;
            if (op == OP_END)
                break;
            if (op == OP_COMMENT) {
                // A comment's length, in tokens, sits above its opcode: 0x0003FFFE skips three. A
                // length past the end is caught by the check at the top of the loop.
                at += (token >> 16) & 0x7FFF;
                continue;
            }
            if (op == OP_NOP)
                continue;
            if (!instruction(op))
                return false;
        }
        program = "!!ARBvp1.0\n";
        // One array rather than separate names, since operands relative to a0.x need something to
        // index.
        program += "PARAM c[" + std::to_string(kShaderConstantRegisters) + "] = { program.env[0.." +
                   std::to_string(kShaderConstantRegisters - 1) + "] };\n";
        program += "PARAM fix = program.local[0];\n";
        // Result registers are write-only in ARB programs, so the position collects in a temporary
        // that the closing lines can read.
        program += "TEMP oPos;\n";
        for (UInt r = 0; r < kTemps; ++r)
            program += "TEMP r" + std::to_string(r) + ";\n";
        program += "ADDRESS a0;\n";
        for (UInt v : inputs) {
            const String name = "v" + std::to_string(v);
            if (v == 0)
                program += "ATTRIB v0 = vertex.position;\n";
            else if (v == 5)
                program += "ATTRIB v5 = vertex.color;\n";
            else if (v == 7)
                program += "ATTRIB v7 = vertex.texcoord[0];\n";
            else
                // Inputs outside the declaration read as an unset register.
                program += "PARAM " + name + " = {0, 0, 0, 1};\n";
        }
        // Components the shader leaves unwritten keep these values.
        program += "MOV oPos, {0, 0, 0, 1};\n";
        program += body;
        // Adds w times the local parameter before the divide by w, so the shift on screen is
        // constant: for width 800 it is 1/800, half of a pixel's 2/800.
        program += "MAD result.position.xy, oPos.w, fix, oPos;\n";
        // Maps depth 0..w onto -w..w: with w = 2, z = 0 gives -2, z = 1 gives 0 and z = 2 gives 2.
        program += "MAD result.position.z, oPos.z, fix.z, -oPos.w;\n";
        program += "MOV result.position.w, oPos.w;\n";
        program += "END\n";
        return true;
    }

private:
    Bool fail(const char* reason)
    {
        error = reason;
        return false;
    }

    Bool temporary(ULong n, String& name)
    {
        if (n >= kTemps)
            return fail("temporary register out of range");
        name = "r" + std::to_string(n);
        return true;
    }

    // Reads one operand. An instruction token found here means the one before it had too few, and
    // failing keeps it from being taken as a register.
    Bool next(ULong& token)
    {
        if (at >= maxTokens)
            return fail("no end token");
        token = tokens[at++];
        if (!(token & kParameterBit))
            return fail("instruction without its parameters");
        return true;
    }

    Bool destination(ULong token, String& name, String& mask, Bool& address)
    {
        const ULong n = registerNumber(token);
        address = false;
        switch (registerType(token)) {
        case REG_TEMP:
            if (!temporary(n, name))
                return false;
            break;
        case REG_ADDRESS:
            if (n != 0)
                return fail("address register out of range");
            name = "a0";
            address = true;
            break;
        // Only the position goes to a temporary; fog, point size, colours and texture coordinates
        // are written straight to their results.
        case REG_RASTOUT:
            if (n == 0)
                name = "oPos";
            else if (n == 1)
                name = "result.fogcoord";
            else if (n == 2)
                name = "result.pointsize";
            else
                return fail("output register out of range");
            break;
        case REG_ATTROUT:
            if (n > 1)
                return fail("colour output out of range");
            name = n == 0 ? "result.color" : "result.color.secondary";
            break;
        case REG_TEXCRDOUT:
            if (n > 7)
                return fail("texture output out of range");
            name = "result.texcoord[" + std::to_string(n) + "]";
            break;
        default:
            return fail("register that cannot be written");
        }
        const ULong bits = (token >> 16) & 0xF;
        if (bits == 0)
            return fail("empty write mask");
        mask.clear();
        // A full mask stays empty text. Bits run from x upward, so 0x5 gives .xz.
        if (bits != 0xF) {
            mask = ".";
            for (int i = 0; i < 4; ++i)
                if (bits & (1u << i))
                    mask += "xyzw"[i];
        }
        return true;
    }

    // `component` >= 0 asks for that one component of the swizzle (scalar operands).
    Bool source(ULong token, UInt rowOffset, int component, String& text)
    {
        // The offset is added before the range checks, so they cover later matrix rows too: c4
        // with offset 2 is c6.
        const ULong n = registerNumber(token) + rowOffset;
        String name;
        switch (registerType(token)) {
        case REG_TEMP:
            if (!temporary(n, name))
                return false;
            break;
        case REG_INPUT:
            if (n >= 16)
                return fail("input register out of range");
            inputs.insert(UInt(n));
            name = "v" + std::to_string(n);
            break;
        case REG_CONST:
            // The final index depends on a0.x at run time, so no range is checked here.
            if (token & kRelativeBit)
                name = "c[a0.x + " + std::to_string(n) + "]";
            else if (n >= kShaderConstantRegisters)
                return fail("constant register out of range");
            else
                name = "c[" + std::to_string(n) + "]";
            break;
        default:
            return fail("register that cannot be read");
        }
        const ULong modifier = (token >> 24) & 0xF;
        if (modifier > 1)
            return fail("source modifier vs.1.1 does not have");
        const ULong swizzle = (token >> 16) & 0xFF;
        String suffix;
        // Each component takes two bits, x lowest. 0xE4 is the identity xyzw and needs no suffix;
        // 0x55 gives .yyyy, or .y when one component is asked for.
        if (component >= 0) {
            suffix = String(".") + "xyzw"[(swizzle >> (2 * component)) & 3];
        } else if (swizzle != 0xE4) {
            suffix = ".";
            for (int i = 0; i < 4; ++i)
                suffix += "xyzw"[(swizzle >> (2 * i)) & 3];
        }
        text = (modifier == 1 ? "-" : "") + name + suffix;
        return true;
    }

    // Reads all operands before interpreting them, so after a success the next unread token is the
    // following instruction, even when the mask skipped matrix rows.
    Bool instruction(ULong op)
    {
        sInstructionInfo info;
        if (!describe(op, info))
            return fail("instruction vs.1.1 does not have");
        ULong dst = 0;
        if (!next(dst))
            return false;
        ULong srcs[3] = {};
        for (UInt i = 0; i < info.sources; ++i)
            if (!next(srcs[i]))
                return false;
        String name, mask;
        Bool address = false;
        if (!destination(dst, name, mask, address))
            return false;
        if (info.rows) {
            // Each row is one dot product with the next constant (or register).
            String vector;
            if (!source(srcs[0], 0, -1, vector))
                return false;
            for (UInt row = 0; row < info.rows; ++row) {
                // The write mask picks the rows: M4x4 with mask .xy emits only the first two
                // products.
                const ULong bit = 1u << row;
                if (((dst >> 16) & bit) == 0)
                    continue;
                String matrixRow;
                if (!source(srcs[1], row, -1, matrixRow))
                    return false;
                // With all rows written, m4x4 oPos, v0, c4 runs from DP4 oPos.x, v0, c[4]; to DP4
                // oPos.w, v0, c[7];
                body += String(info.rowOp) + " " + name + "." + "xyzw"[row] + ", " + vector + ", " + matrixRow + ";\n";
            }
            return true;
        }
        // ARL takes one scalar, so just the first swizzle component is used: mov a0.x, c9.y gives
        // ARL a0.x, c[9].y;
        if (address) {
            if (op != OP_MOV)
                return fail("only mov writes the address register");
            String value;
            if (!source(srcs[0], 0, 0, value))
                return false;
            body += "ARL a0.x, " + value + ";\n";
            return true;
        }
        String line = String(info.name) + " " + name + mask;
        for (UInt i = 0; i < info.sources; ++i) {
            String operand;
            // Scalar instructions read the component their swizzle puts in w.
            if (!source(srcs[i], 0, info.scalar ? 3 : -1, operand))
                return false;
            line += ", " + operand;
        }
        body += line + ";\n";
        return true;
    }

    const ULong* tokens;
    ULong maxTokens;
    String& error;
    ULong at = 0;
    // Kept apart from the declarations, which must precede it but depend on the inputs it reads.
    String body;
    // A set, so an input read several times is declared once.
    std::set<UInt> inputs;
};

} // namespace

Bool translateVertexShader(const ULong* tokens, ULong maxTokens, String& program, String& error)
{
    if (!tokens)
        return false;
    String text;
    if (!cTranslator(tokens, maxTokens, error).run(text))
        return false;
    program = text;
    return true;
}

} // namespace Platform
} // namespace Engine
