#pragma once
// Particle files assembled field by field in a test, independently of the
// reader's own walk, so that a field read out of order shows.
//
// Every curve made here has one key whose value is marker * 100 + the curve's
// number and whose flag is that number, so a test can tell the curves apart.

#include "engine/particles/PyroStream.h"
#include "engine/util/Types.h"

#include <algorithm>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace PyroTest {

using Engine::Byte;
using Engine::Float;
using Engine::ULong;

constexpr ULong V24 = 0x24000, V25 = 0x25000, V26 = 0x26000, V27 = 0x27000, V28 = 0x28000;

struct Bytes {
    std::string s;

    Bytes& u32(ULong v)
    {
        for (int shift : {0, 8, 16, 24})
            s.push_back(char((v >> shift) & 0xFF));
        return *this;
    }
    Bytes& u16(ULong v)
    {
        s.push_back(char(v & 0xFF));
        s.push_back(char((v >> 8) & 0xFF));
        return *this;
    }
    Bytes& u8(Byte v)
    {
        s.push_back(char(v));
        return *this;
    }
    Bytes& f32(Float f)
    {
        ULong v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    // The short string form.
    Bytes& str(const std::string& text)
    {
        u8(Byte(text.size()));
        s += text;
        return *this;
    }
    Bytes& raw(const std::string& bytes)
    {
        s += bytes;
        return *this;
    }
    Bytes& zeros(int fields)
    {
        for (int i = 0; i < fields; ++i)
            u32(0);
        return *this;
    }
};

inline float curveValue(int marker, int n)
{
    return float(marker * 100 + n);
}

inline Bytes& curve(Bytes& b, int marker, int n)
{
    b.u32(1).f32(float(n)).f32(curveValue(marker, n)).u32(0).f32(0).f32(0).f32(0).f32(0);
    return b.u32(ULong(n));
}

inline Bytes& curves(Bytes& b, int marker, int first, int last)
{
    for (int n = first; n <= last; ++n)
        curve(b, marker, n);
    return b;
}

inline Bytes header(ULong version)
{
    Bytes b;
    b.raw("PYRO").u32(version);
    return b;
}

// The part of an emitter before its layer count.
inline Bytes& emitterHead(Bytes& b, ULong v, int marker)
{
    curves(b, marker, 1, 13);
    if (v >= V25)
        curve(b, marker, 14);
    curves(b, marker, 15, 16);
    b.u32(0x1501).u32(0x1502);
    return curve(b, marker, 17);
}

// The part of an emitter after its layers.
inline Bytes& emitterTail(Bytes& b, ULong v, const std::string& name)
{
    b.str(name).u32(1).u32(2).u32(3).u32(4);
    b.u32(1).u32(0x1001);
    if (v >= V25)
        b.u32(0x1002);
    b.u32(1).u32(0).u32(0x1003).u32(0x2);
    curves(b, 7, 18, 20);
    return b.u32(0x1004).u32(0x1005);
}

// The part of a layer before its sub-emitter count. imageId < 0: no image.
inline Bytes& layerHead(Bytes& b, ULong v, int marker, long long imageId, const std::string& name)
{
    if (imageId < 0)
        b.u32(0);
    else
        b.u32(1).u32(ULong(imageId));
    b.str(name).u32(1).u32(0x2001).u32(0x2002).u32(1).u32(0).u32(0x37);
    b.u32(1).zeros(5).u32(0x2003).u32(1); // point table: one point
    curves(b, marker, 1, 16);
    if (v >= V26)
        curves(b, marker, 17, 19);
    curves(b, marker, 20, 26);
    if (v >= V27)
        curve(b, marker, 27);
    b.u32(0x2004).u32(1);
    return curves(b, marker, 28, 30);
}

struct ShapeEntry {
    ULong instanceId;
    ULong count;
};

// The part of a layer after its sub-emitters.
inline Bytes& layerTail(Bytes& b, int marker, const std::vector<ShapeEntry>& shapes = {})
{
    b.zeros(4);
    curves(b, marker, 31, 39);
    b.u32(ULong(shapes.size()));
    for (const ShapeEntry& e : shapes)
        b.u32(e.instanceId).u32(e.count).f32(0.5f).u32(1);
    b.u32(1).u32(0x2005);
    curves(b, marker, 40, 42);
    return b.u32(0x2006).u32(0x2007);
}

inline Bytes& emptyShapeLibrary(Bytes& b)
{
    return b.zeros(4);
}

// The reserved fields at the end of every file.
inline Bytes& fileTail(Bytes& b)
{
    return b.zeros(1 + 12);
}

// The same, continuing a file made in the same expression.
inline Bytes emptyShapeLibrary(Bytes&& b)
{
    return std::move(emptyShapeLibrary(b));
}

// A file handed to the reader at most `chunk` bytes per read.
class ChunkStream : public PyroParticles::IPyroStream {
public:
    ChunkStream(const std::string& data, Engine::Long chunk = 1 << 30) : bytes(data), most(chunk) {}
    Engine::Long Read(void* pDest, Engine::Long nBytes) override
    {
        const Engine::Long n = std::min({nBytes, most, Engine::Long(bytes.size() - at)});
        std::copy_n(bytes.data() + at, n, static_cast<char*>(pDest));
        at += size_t(n);
        return n;
    }
    Engine::Long Write(const void*, Engine::Long) override { return 0; }
    Engine::Long Seek(Engine::Long, Engine::Long) override { return 0; }
    Engine::Long Tell() override { return 0; }

private:
    std::string bytes;
    Engine::Long most;
    size_t at = 0;
};

} // namespace PyroTest
