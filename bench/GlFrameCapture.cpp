/*
 * Mirrors part of the OpenGL state by standing in for the library's functions, and copies draws
 * into a scene from that mirror. The functions at the end note what matters to the mirror, then
 * forward the call to the real one. State is followed whenever tracking is on, capture or not,
 * because buffers and arrays set up before beginGlCapture are still used by the draws after it.
 * During a capture, a draw call works out its vertex numbers, and capture reads those vertices
 * from the buffer copies, projects them and appends them to the scene, which endGlCapture hands
 * out.
 */
#include "GlFrameCapture.h"

#include <dlfcn.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

struct sArray {
    GLuint buffer = 0;
    size_t offset = 0;
    const void* client = nullptr;
    GLsizei stride = 0;
};

// What the drawing context has bound, set and uploaded.
struct sTracked {
    GLuint arrayBuffer = 0;
    GLuint elementBuffer = 0;
    std::unordered_map<GLuint, std::vector<unsigned char>> buffers;
    sArray position;
    sArray colour;
    sArray texCoord;
    GLuint texture = 0;
    // Blend factors, matrix mode and matrices start as in a fresh GL context, so they hold even if
    // the program never sets them.
    GLenum source = GL_ONE;
    GLenum destination = GL_ZERO;
    bool blend = false;
    GLenum matrixMode = GL_MODELVIEW;
    GLfloat modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLfloat projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

sTracked tracked;
bool tracking = true;
bool capturing = false;
Bench::sRawScene scene;
Bench::sCaptureCounts counts;

template <typename F> F real(const char* _name)
{
    // RTLD_NEXT skips the definitions below, which would otherwise call themselves without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, _name));
}

GLuint& boundTo(GLenum _target)
{
    static GLuint other = 0;
    if (_target == GL_ARRAY_BUFFER)
        return tracked.arrayBuffer;
    if (_target == GL_ELEMENT_ARRAY_BUFFER)
        return tracked.elementBuffer;
    return other;
}

// GL ties an array to the buffer bound at the time of the pointer call, so the name is stored now
// and later binds do not alter it. With a buffer bound the pointer is a byte offset: buffer 5 and
// pointer 12 mean byte 12 of buffer 5.
void setArray(sArray& _array, GLsizei _stride, const void* _pointer)
{
    _array.buffer = tracked.arrayBuffer;
    _array.stride = _stride;
    _array.offset = tracked.arrayBuffer ? reinterpret_cast<size_t>(_pointer) : 0;
    _array.client = tracked.arrayBuffer ? nullptr : _pointer;
}

// The bytes of an array element, or null when the array is not in a known buffer.
const unsigned char* element(const sArray& _array, size_t _index, size_t _size)
{
    if (!_array.buffer)
        return nullptr;
    auto found = tracked.buffers.find(_array.buffer);
    if (found == tracked.buffers.end())
        return nullptr;
    // With offset 12, stride 24 and index 2, a 4-byte element starts at 12 + 48 = 60 and needs a
    // copy of at least 64 bytes.
    const size_t at = _array.offset + _index * size_t(_array.stride);
    return at + _size <= found->second.size() ? found->second.data() + at : nullptr;
}

// Matrices are stored by column: row 0 uses _m[0], _m[4], _m[8] and _m[12]. _in and _out must be
// different arrays, as _in is read until the last row.
void transform(const GLfloat (&_m)[16], const GLfloat (&_in)[4], GLfloat (&_out)[4])
{
    for (int r = 0; r < 4; ++r)
        _out[r] = _m[r] * _in[0] + _m[4 + r] * _in[1] + _m[8 + r] * _in[2] + _m[12 + r] * _in[3];
}

// Copies one triangle draw into the scene, by the vertex numbers it uses.
void capture(GLenum _mode, const std::vector<size_t>& _vertices)
{
    ++counts.draws;
    if (_mode != GL_TRIANGLES || _vertices.empty()) {
        ++counts.skipped;
        return;
    }
    // Maps the program's vertex numbers to scene indices, so a vertex shared within the draw is
    // copied once. With 100 vertices in the scene, 7 8 9 9 8 10 becomes 100 101 102 102 101 103.
    std::unordered_map<size_t, GLuint> numbers;
    std::vector<GLuint> indices;
    // Collected apart from the scene, so a draw given up halfway leaves nothing behind in it.
    std::vector<Bench::sRawVertex> added;
    for (size_t n : _vertices) {
        auto known = numbers.find(n);
        if (known != numbers.end()) {
            indices.push_back(known->second);
            continue;
        }
        // The layout read here is fixed: three floats of position, four bytes of colour, two
        // floats of texture coordinate.
        const unsigned char* p = element(tracked.position, n, 12);
        const unsigned char* c = element(tracked.colour, n, 4);
        const unsigned char* t = element(tracked.texCoord, n, 8);
        if (!p || !c || !t) {
            ++counts.skipped;
            return;
        }
        GLfloat in[4] = {0, 0, 0, 1};
        std::memcpy(in, p, 12);
        GLfloat eye[4];
        GLfloat clip[4];
        transform(tracked.modelview, in, eye);
        transform(tracked.projection, eye, clip);
        Bench::sRawVertex v;
        // Divides by w as GL would, since the scene keeps no w: clip (2, 4) with w 2 becomes (1,
        // 2).
        const GLfloat w = clip[3] != 0.0f ? clip[3] : 1.0f;
        v.x = clip[0] / w;
        v.y = clip[1] / w;
        // Depth is flattened to 0, inside the clip range; the raw loop enables no depth test, so
        // its draws cover each other purely in order.
        v.z = 0.0f;
        std::memcpy(&v.color, c, 4);
        std::memcpy(&v.u, t, 8);
        const GLuint number = GLuint(scene.vertices.size() + added.size());
        numbers.emplace(n, number);
        indices.push_back(number);
        added.push_back(v);
    }
    // The raw loop keeps blending on, so a draw without it is written as ONE, ZERO, which replaces
    // the target just the same.
    const GLenum source = tracked.blend ? tracked.source : GL_ONE;
    const GLenum destination = tracked.blend ? tracked.destination : GL_ZERO;
    scene.vertices.insert(scene.vertices.end(), added.begin(), added.end());
    const unsigned int first = unsigned(scene.indices.size());
    scene.indices.insert(scene.indices.end(), indices.begin(), indices.end());
    if (!scene.draws.empty()) {
        Bench::sRawDraw& last = scene.draws.back();
        // Captured indices are appended without gaps, so a draw with the same state as the last
        // just extends it: 6 and then 12 indices become one draw of 18.
        if (last.texture == tracked.texture && last.sourceBlend == source && last.destinationBlend == destination) {
            last.indexCount += unsigned(indices.size());
            return;
        }
    }
    scene.draws.push_back({tracked.texture, source, destination, first, unsigned(indices.size())});
}

void captureIndexed(GLenum _mode, GLsizei _count, GLenum _type, const void* _indices, GLint _base)
{
    const unsigned char* bytes = nullptr;
    const size_t size = _type == GL_UNSIGNED_INT ? 4 : _type == GL_UNSIGNED_SHORT ? 2 : 1;
    // With an element buffer bound the pointer is an offset into it, otherwise it is the index
    // data itself. An unknown buffer or a range past its end leaves bytes null, and the draw is
    // counted as skipped.
    if (tracked.elementBuffer) {
        auto found = tracked.buffers.find(tracked.elementBuffer);
        const size_t at = reinterpret_cast<size_t>(_indices);
        if (found != tracked.buffers.end() && at + size * size_t(_count) <= found->second.size())
            bytes = found->second.data() + at;
    } else {
        bytes = static_cast<const unsigned char*>(_indices);
    }
    if (!bytes) {
        ++counts.draws;
        ++counts.skipped;
        return;
    }
    std::vector<size_t> vertices(static_cast<size_t>(_count));
    for (size_t i = 0; i < size_t(_count); ++i) {
        size_t n = 0;
        if (size == 4) {
            GLuint v;
            std::memcpy(&v, bytes + i * 4, 4);
            n = v;
        } else if (size == 2) {
            GLushort v;
            std::memcpy(&v, bytes + i * 2, 2);
            n = v;
        } else {
            n = bytes[i];
        }
        // Adds as signed, so a negative base works: index 10 with base -4 gives vertex 6.
        vertices[i] = size_t(GLint(n) + _base);
    }
    capture(_mode, vertices);
}

} // namespace

namespace Bench {

void setGlTracking(bool _on)
{
    // Calls still reach the library while tracking is off; only the mirror stands still, keeping
    // the last state it followed.
    tracking = _on;
}

void beginGlCapture()
{
    scene = sRawScene();
    counts = sCaptureCounts();
    capturing = true;
}

sRawScene endGlCapture(sCaptureCounts& _counts)
{
    capturing = false;
    _counts = counts;
    // A global is not moved on return by itself; the explicit move avoids copying the vertices,
    // and beginGlCapture assigns a new scene before reuse.
    return std::move(scene);
}

} // namespace Bench

extern "C" {

void glBindBuffer(GLenum target, GLuint buffer)
{
    static auto call = real<void (*)(GLenum, GLuint)>("glBindBuffer");
    if (tracking)
        boundTo(target) = buffer;
    call(target, buffer);
}

void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    static auto call = real<void (*)(GLenum, GLsizeiptr, const void*, GLenum)>("glBufferData");
    if (tracking && boundTo(target)) {
        std::vector<unsigned char>& shadow = tracked.buffers[boundTo(target)];
        // Sized even without data, so that a later glBufferSubData into the storage passes its
        // range check.
        shadow.resize(size_t(size));
        if (data)
            std::memcpy(shadow.data(), data, size_t(size));
    }
    call(target, size, data, usage);
}

void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    static auto call = real<void (*)(GLenum, GLintptr, GLsizeiptr, const void*)>("glBufferSubData");
    if (tracking && boundTo(target)) {
        std::vector<unsigned char>& shadow = tracked.buffers[boundTo(target)];
        // GL rejects an update past the end and leaves the buffer as it was, and so does the copy.
        if (size_t(offset) + size_t(size) <= shadow.size())
            std::memcpy(shadow.data() + offset, data, size_t(size));
    }
    call(target, offset, size, data);
}

void glDeleteBuffers(GLsizei n, const GLuint* buffers)
{
    static auto call = real<void (*)(GLsizei, const GLuint*)>("glDeleteBuffers");
    if (tracking)
        for (GLsizei i = 0; i < n; ++i)
            tracked.buffers.erase(buffers[i]);
    call(n, buffers);
}

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    static auto call = real<void (*)(GLint, GLenum, GLsizei, const GLvoid*)>("glVertexPointer");
    if (tracking)
        setArray(tracked.position, stride, pointer);
    call(size, type, stride, pointer);
}

void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    static auto call = real<void (*)(GLint, GLenum, GLsizei, const GLvoid*)>("glColorPointer");
    if (tracking)
        setArray(tracked.colour, stride, pointer);
    call(size, type, stride, pointer);
}

void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    static auto call = real<void (*)(GLint, GLenum, GLsizei, const GLvoid*)>("glTexCoordPointer");
    if (tracking)
        setArray(tracked.texCoord, stride, pointer);
    call(size, type, stride, pointer);
}

void glBindTexture(GLenum target, GLuint texture)
{
    static auto call = real<void (*)(GLenum, GLuint)>("glBindTexture");
    if (tracking && target == GL_TEXTURE_2D)
        tracked.texture = texture;
    call(target, texture);
}

void glBlendFunc(GLenum source, GLenum destination)
{
    static auto call = real<void (*)(GLenum, GLenum)>("glBlendFunc");
    if (tracking) {
        // Recorded even with blending off, because GL keeps the factors until it is enabled again.
        tracked.source = source;
        tracked.destination = destination;
    }
    call(source, destination);
}

void glEnable(GLenum cap)
{
    static auto call = real<void (*)(GLenum)>("glEnable");
    if (tracking && cap == GL_BLEND)
        tracked.blend = true;
    call(cap);
}

void glDisable(GLenum cap)
{
    static auto call = real<void (*)(GLenum)>("glDisable");
    if (tracking && cap == GL_BLEND)
        tracked.blend = false;
    call(cap);
}

void glMatrixMode(GLenum mode)
{
    static auto call = real<void (*)(GLenum)>("glMatrixMode");
    if (tracking)
        tracked.matrixMode = mode;
    call(mode);
}

void glLoadMatrixf(const GLfloat* m)
{
    static auto call = real<void (*)(const GLfloat*)>("glLoadMatrixf");
    if (tracking) {
        if (tracked.matrixMode == GL_MODELVIEW)
            std::memcpy(tracked.modelview, m, sizeof tracked.modelview);
        else if (tracked.matrixMode == GL_PROJECTION)
            std::memcpy(tracked.projection, m, sizeof tracked.projection);
    }
    call(m);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static auto call = real<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    if (tracking && capturing) {
        std::vector<size_t> vertices(static_cast<size_t>(count));
        for (size_t i = 0; i < size_t(count); ++i)
            vertices[i] = size_t(first) + i;
        capture(mode, vertices);
    }
    call(mode, first, count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static auto call = real<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    if (tracking && capturing)
        captureIndexed(mode, count, type, indices, 0);
    call(mode, count, type, indices);
}

void glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices)
{
    static auto call = real<void (*)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*)>("glDrawRangeElements");
    // start and end only bound the index values for the driver, so the capture needs neither.
    if (tracking && capturing)
        captureIndexed(mode, count, type, indices, 0);
    call(mode, start, end, count, type, indices);
}

void glDrawRangeElementsBaseVertex(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                                   const void* indices, GLint base)
{
    static auto call = real<void (*)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*, GLint)>(
        "glDrawRangeElementsBaseVertex");
    if (tracking && capturing)
        captureIndexed(mode, count, type, indices, base);
    call(mode, start, end, count, type, indices, base);
}

} // extern "C"
