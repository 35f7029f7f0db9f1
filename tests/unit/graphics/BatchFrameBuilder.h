#pragma once
// A closed batch frame written the way the renderer writes one: chunks of one
// state each, quads of four vertices and six indices, each chunk's indices
// counting from its first vertex. For testing what reads a frame without a
// renderer or a device; its chunks' draw runs are cKeptPicture::listedRun's.

#include "engine/graphics/sBatchFrame.h"

#include <vector>

namespace TestSupport {

class BatchFrameBuilder {
public:
    // Starts a chunk; quads added after it belong to it.
    BatchFrameBuilder& chunk(Engine::ULong _render_type = 0)
    {
        Engine::sBatchChunk c;
        c.renderType = _render_type;
        c.minVertexIndex = Engine::UInt(vertices.size());
        c.startIndex = Engine::UInt(indices.size());
        chunks.push_back(c);
        return *this;
    }

    // A quad lighting the pixels [x, x + w) × [y, y + h), as a sprite places it.
    BatchFrameBuilder& quad(Engine::Float _x, Engine::Float _y, Engine::Float _w, Engine::Float _h,
                            Engine::ULong _color = 0xFFFFFFFF)
    {
        Engine::sBatchChunk& c = chunks.back();
        const Engine::UInt16 first = Engine::UInt16(c.vertexCount);
        for (int i = 0; i < 4; ++i)
            vertices.push_back({_x + ((i & 1) ? _w : 0.0f) - 0.5f, _y + ((i & 2) ? _h : 0.0f) - 0.5f, 0.0f, _color,
                                Engine::Float(i & 1), Engine::Float(i >> 1)});
        for (Engine::UInt16 k : {0, 2, 1, 1, 2, 3})
            indices.push_back(Engine::UInt16(first + k));
        c.vertexCount += 4;
        c.primitiveCount += 2;
        return *this;
    }

    // The frame; it points into the builder, which must outlive its use.
    Engine::sBatchFrame frame() const
    {
        Engine::sBatchFrame f;
        f.chunks = &chunks;
        f.vertices = vertices.data();
        f.vertexCount = Engine::UInt(vertices.size());
        f.indices = indices.data();
        f.indexCount = Engine::UInt(indices.size());
        f.coverChunk = coverChunk;
        return f;
    }

    std::vector<Engine::sBatchChunk> chunks;
    std::vector<Engine::sBatchVertex> vertices;
    std::vector<Engine::UInt16> indices;
    // Chunks before this one lie under an opaque picture covering the screen.
    Engine::UInt coverChunk = 0;
};

} // namespace TestSupport
