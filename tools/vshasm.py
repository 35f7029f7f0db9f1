#!/usr/bin/env python3
"""Assembles vertex shader text (vs.1.0 / vs.1.1) into the compiled token stream
that shader files (".vsh") hold.

    vshasm.py in.vs out.vsh

The text is one instruction per line, ";" or "//" starting a comment:

    vs.1.1
    m4x4 oPos, v0, c0      ; position by the transposed view-projection
    mov oD0, v5.zyxw       ; red and blue swapped
    mov oT0, v7

Registers: r0-r11, v0-v15, c0-c95 and c[a0.x + n], a0, oPos, oFog, oPts,
oD0, oD1, oT0-oT7. Destinations take a write mask (.xz), sources a swizzle
(.zyxw, or one letter replicated) and a leading minus.
"""
import re
import struct
import sys

OPCODES = {
    "nop": (0, 0), "mov": (1, 1), "add": (2, 2), "sub": (3, 2), "mad": (4, 3), "mul": (5, 2),
    "rcp": (6, 1), "rsq": (7, 1), "dp3": (8, 2), "dp4": (9, 2), "min": (10, 2), "max": (11, 2),
    "slt": (12, 2), "sge": (13, 2), "exp": (14, 1), "log": (15, 1), "lit": (16, 1), "dst": (17, 2),
    "frc": (19, 1), "m4x4": (20, 2), "m4x3": (21, 2), "m3x4": (22, 2), "m3x3": (23, 2),
    "m3x2": (24, 2), "expp": (78, 1), "logp": (79, 1),
}
VERSIONS = {"vs.1.0": 0xFFFE0100, "vs.1.1": 0xFFFE0101}
TEMP, INPUT, CONST, ADDRESS, RASTOUT, ATTROUT, TEXCRDOUT = range(7)
COMPONENTS = "xyzw"


class AsmError(Exception):
    pass


def register(text):
    """(type, number, relative) of a register name."""
    text = text.strip()
    m = re.fullmatch(r"c\[\s*a0\.x\s*\+\s*(\d+)\s*\]", text)
    if m:
        return CONST, int(m.group(1)), True
    named = {"a0": (ADDRESS, 0), "opos": (RASTOUT, 0), "ofog": (RASTOUT, 1), "opts": (RASTOUT, 2)}
    if text.lower() in named:
        return named[text.lower()] + (False,)
    m = re.fullmatch(r"(r|v|c|oD|oT)(\d+)", text, re.IGNORECASE)
    if not m:
        raise AsmError("unknown register " + text)
    kind = {"r": TEMP, "v": INPUT, "c": CONST, "od": ATTROUT, "ot": TEXCRDOUT}[m.group(1).lower()]
    return kind, int(m.group(2)), False


def split_suffix(text):
    text = text.strip()
    # The dot of c[a0.x + n] belongs to the register.
    close = text.rfind("]")
    dot = text.rfind(".")
    if dot > close and not re.fullmatch(r"vs\.\d\.\d", text):
        return text[:dot], text[dot + 1:]
    return text, ""


def destination(text):
    name, mask = split_suffix(text)
    kind, number, relative = register(name)
    if relative:
        raise AsmError("a destination cannot be relative: " + text)
    bits = 0xF
    if mask:
        bits = 0
        for letter in mask:
            if letter not in COMPONENTS:
                raise AsmError("bad write mask " + text)
            bits |= 1 << COMPONENTS.index(letter)
    return 0x80000000 | (kind << 28) | (bits << 16) | number


def source(text):
    text = text.strip()
    negate = text.startswith("-")
    if negate:
        text = text[1:]
    name, swizzle = split_suffix(text)
    kind, number, relative = register(name)
    if not swizzle:
        swizzle = "xyzw"
    if len(swizzle) == 1:
        swizzle *= 4
    if len(swizzle) != 4 or any(letter not in COMPONENTS for letter in swizzle):
        raise AsmError("bad swizzle " + text)
    bits = sum(COMPONENTS.index(letter) << (2 * i) for i, letter in enumerate(swizzle))
    token = 0x80000000 | (kind << 28) | (bits << 16) | number | ((1 if negate else 0) << 24)
    if relative:
        token |= 1 << 13
    return token


def assemble(text):
    tokens = []
    for number, line in enumerate(text.splitlines(), 1):
        line = re.split(r";|//", line, maxsplit=1)[0].strip()
        if not line:
            continue
        try:
            if not tokens:
                if line.lower() not in VERSIONS:
                    raise AsmError("the first line must be vs.1.0 or vs.1.1")
                tokens.append(VERSIONS[line.lower()])
                continue
            parts = line.split(None, 1)
            op = parts[0].lower()
            if op not in OPCODES:
                raise AsmError("unknown instruction " + parts[0])
            code, sources = OPCODES[op]
            tokens.append(code)
            if code == 0:
                continue
            operands = [o for o in re.split(r",(?![^\[]*\])", parts[1] if len(parts) > 1 else "")]
            if len(operands) != sources + 1:
                raise AsmError("%s takes %d operands" % (op, sources + 1))
            tokens.append(destination(operands[0]))
            tokens.extend(source(o) for o in operands[1:])
        except AsmError as error:
            raise AsmError("line %d: %s" % (number, error))
    if not tokens:
        raise AsmError("no version line")
    tokens.append(0x0000FFFF)
    return struct.pack("<%dI" % len(tokens), *tokens)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="ascii") as f:
        text = f.read()
    try:
        data = assemble(text)
    except AsmError as error:
        sys.stderr.write("%s: %s\n" % (argv[1], error))
        return 1
    with open(argv[2], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
