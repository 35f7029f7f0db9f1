/*
 * Plays the part of a graphics device in memory: setters log their arguments and then write the
 * values into `state`, which the getters read back, while draw calls are logged and draw nothing.
 * Textures and buffers are reference-counted objects over plain byte vectors, and the buffers add
 * to the device's byte counters as they are locked and unlocked. State blocks are copies of
 * `state` kept in reusable slots. Bindings and blocks hold references to objects, so the code that
 * replaces or drops a state must settle those references first.
 */
#include "unit/support/RecordingDevice.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace TestSupport {

int RecordingDevice::liveObjects = 0;

namespace {

// Copies the bit pattern instead of converting the value, so fractions and signs survive in the
// integer log: 1.0 is logged as 0x3F800000.
ULong floatBits(Float f)
{
    ULong bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// Keeps only what fits in a ULong, so the result is for comparing with another tag, not for
// casting back to a pointer. Null gives 0.
ULong pointerTag(const void* p)
{
    return ULong(reinterpret_cast<uintptr_t>(p));
}

// Reference counting for the objects the device hands out. An object starts with one reference,
// which belongs to the caller of the create method, and counts in liveObjects until its last
// release destroys it.
template <class Base> class Counted : public Base {
public:
    ULong addRef() override { return ++references; }
    ULong release() override
    {
        // The count is copied to a local because `references` no longer exists once `delete this`
        // has run.
        ULong left = --references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    Counted() { ++RecordingDevice::liveObjects; }
    ~Counted() override { --RecordingDevice::liveObjects; }
    ULong references = 1;
};

// A texture with a single level. It stores four bytes per texel whatever the format, so the pitch
// is width * 4 and a 16x8 texture takes 512 bytes, zero at first.
class Texture final : public Counted<iDeviceTexture> {
public:
    Texture(UInt w, UInt h, ULong f, ULong p) : memory(size_t(w) * h * 4, 0)
    {
        desc.width = w;
        desc.height = h;
        desc.format = f;
        desc.pool = p;
    }
    Long lockRect(UInt level, sLockedRect& locked, ULong) override
    {
        if (level != 0)
            return DR_INVALIDCALL;
        locked.pitch = Int(desc.width * 4);
        locked.bits = memory.data();
        return DR_OK;
    }
    Long unlockRect(UInt level) override { return level == 0 ? DR_OK : DR_INVALIDCALL; }
    Long getLevelDesc(UInt level, sSurfaceDesc& out) override
    {
        if (level != 0)
            return DR_INVALIDCALL;
        out = desc;
        return DR_OK;
    }
    UInt getLevelCount() override { return 1; }

private:
    sSurfaceDesc desc;
    std::vector<Byte> memory;
};

// Shared body of the two buffer kinds. `sent` and `discarded` point at counters owned by the
// device, so a buffer must not be unlocked or discarded after its device is gone; a null pointer
// turns that count off.
template <class Base> class Buffer : public Counted<Base> {
public:
    Buffer(UInt length, ULongLong* sent, ULongLong* discarded) : memory(length, 0), sent(sent), discarded(discarded) {}
    Long lock(UInt offset, UInt size, Byte*& data, ULong flags) override
    {
        // The offset is checked first so that the subtraction cannot wrap. In a 64-byte buffer,
        // offset 60 with size 8 is refused because only 4 bytes remain.
        if (offset > memory.size() || size > memory.size() - offset)
            return DR_INVALIDCALL;
        // A discard counts the whole buffer, not just the locked range, and resets `held`. The old
        // bytes stay in memory.
        if (flags & LOCK_DISCARD) {
            if (discarded)
                *discarded += memory.size();
            held = 0;
        }
        data = memory.data() + offset;
        lockedAt = offset;
        // Size 0 locks everything from the offset to the end.
        locked = size ? size : UInt(memory.size()) - offset;
        return DR_OK;
    }
    Long unlock() override { return unlockWritten(locked); }
    // Ends the lock, counting at most the locked size as sent. Clearing `locked` means a second
    // unlock without a new lock adds nothing.
    Long unlockWritten(UInt written) override
    {
        written = std::min(written, locked);
        if (sent)
            *sent += written;
        // `held` is the furthest end written, not a sum: after 12 bytes at offset 0, a lock of 8
        // bytes at offset 16 raises it to 24.
        if (written)
            held = std::max(held, lockedAt + written);
        locked = 0;
        return DR_OK;
    }
    UInt getLength() override { return UInt(memory.size()); }
    const Byte* bytes() const { return memory.data(); }
    UInt sentBytes() const { return held; }

private:
    std::vector<Byte> memory;
    ULongLong* sent;
    ULongLong* discarded;
    UInt lockedAt = 0;
    UInt locked = 0;
    // The bytes from the start the device was sent since a lock last discarded them.
    UInt held = 0;
};

class VertexBuffer final : public Buffer<iVertexBuffer> {
public:
    VertexBuffer(UInt length, ULong f, ULongLong* sent, ULongLong* discarded)
        : Buffer(length, sent, discarded), fvf(f)
    {
    }
    ULong getFvf() override { return fvf; }

private:
    ULong fvf;
};

class IndexBuffer final : public Buffer<iIndexBuffer> {
public:
    IndexBuffer(UInt length, ULongLong* sent, ULongLong* discarded) : Buffer(length, sent, discarded) {}
};

} // namespace

// These four casts are unchecked, so the buffer must be one that a RecordingDevice created.
const Byte* bufferBytes(iVertexBuffer* buffer) { return static_cast<VertexBuffer*>(buffer)->bytes(); }
const Byte* bufferBytes(iIndexBuffer* buffer) { return static_cast<IndexBuffer*>(buffer)->bytes(); }
UInt bufferSentBytes(iVertexBuffer* buffer) { return static_cast<VertexBuffer*>(buffer)->sentBytes(); }
UInt bufferSentBytes(iIndexBuffer* buffer) { return static_cast<IndexBuffer*>(buffer)->sentBytes(); }

RecordingDevice::RecordingDevice(UInt width, UInt height) : state(sDeviceState::defaults(width, height))
{
    parameters.backBufferWidth = width;
    parameters.backBufferHeight = height;
}

// Gives back the references held by live state blocks and by the current bindings. Without this,
// objects the caller has already released would stay counted in liveObjects.
RecordingDevice::~RecordingDevice()
{
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blockAlive[i])
            deleteStateBlock(ULong(i + 1));
    state.releaseObjects();
}

// The arguments arrive as an initializer list, and the string and vector are built only when
// recording is on, so a silent call allocates nothing here.
void RecordingDevice::record(const char* name, std::initializer_list<ULong> args)
{
    if (recordCalls)
        calls.push_back({name, std::vector<ULong>(args)});
}

std::vector<sDeviceCall> RecordingDevice::named(const std::string& name) const
{
    std::vector<sDeviceCall> found;
    for (const sDeviceCall& c : calls)
        if (c.name == name)
            found.push_back(c);
    return found;
}

// Hands out the planned result once and resets it, so a forced failure hits only the next texture,
// vertex buffer or index buffer creation. Shader and state block creation do not consume it.
Long RecordingDevice::takeCreateResult()
{
    Long result = nextCreateResult;
    nextCreateResult = DR_OK;
    return result;
}

void RecordingDevice::getDisplayMode(sDisplayMode& mode)
{
    record("getDisplayMode");
    mode.width = parameters.backBufferWidth;
    mode.height = parameters.backBufferHeight;
    mode.refreshRate = 60;
    mode.format = FMT_X8R8G8B8;
}

Bool RecordingDevice::checkDepthStencilFormat(ULong format)
{
    record("checkDepthStencilFormat", {format});
    return format == FMT_D24S8 || format == FMT_D15S1;
}

Bool RecordingDevice::checkMultiSampleType(ULong type, Bool windowed)
{
    record("checkMultiSampleType", {type, windowed});
    return type == MULTISAMPLE_NONE;
}

// Objects are released before the defaults overwrite their pointers, otherwise those references
// could no longer be given back. State blocks survive a reset, with the objects they hold.
Long RecordingDevice::reset(const sPresentParameters& p)
{
    record("reset", {p.backBufferWidth, p.backBufferHeight, p.windowed, p.swapEffect, p.pictureWidth, p.pictureHeight,
                     p.shown.x, p.shown.y, p.shown.width, p.shown.height});
    parameters = p;
    state.releaseObjects();
    state = sDeviceState::defaults(p.backBufferWidth, p.backBufferHeight);
    return DR_OK;
}

Long RecordingDevice::testCooperativeLevel() { record("testCooperativeLevel"); return DR_OK; }
Long RecordingDevice::present() { record("present"); return DR_OK; }
Long RecordingDevice::beginScene() { record("beginScene"); return DR_OK; }
Long RecordingDevice::endScene() { record("endScene"); return DR_OK; }

Long RecordingDevice::clear(ULong flags, ULong argb, Float z, ULong stencil)
{
    record("clear", {flags, argb, floatBits(z), stencil});
    return DR_OK;
}

Long RecordingDevice::setViewport(const sViewport& v)
{
    record("setViewport", {v.x, v.y, v.width, v.height});
    state.viewport = v;
    return DR_OK;
}

// Reads the kept state and leaves no entry in `calls`, as do the other getters of device state
// below.
Long RecordingDevice::getViewport(sViewport& v)
{
    v = state.viewport;
    return DR_OK;
}

Long RecordingDevice::setRenderState(ULong rs, ULong value)
{
    // Logged before the check, so a refused call still shows up in `calls` although the state is
    // unchanged. The check also guards the array index.
    record("setRenderState", {rs, value});
    if (!isKnownRenderState(rs))
        return DR_INVALIDCALL;
    state.renderStates[rs] = value;
    return DR_OK;
}

Long RecordingDevice::getRenderState(ULong rs, ULong& value)
{
    return state.getRenderState(rs, value);
}

Long RecordingDevice::setTextureStageState(UInt stage, ULong tss, ULong value)
{
    record("setTextureStageState", {stage, tss, value});
    if (stage != 0 || !isKnownStageState(tss))
        return DR_INVALIDCALL;
    state.stageStates[tss] = value;
    return DR_OK;
}

Long RecordingDevice::getTextureStageState(UInt stage, ULong tss, ULong& value)
{
    return state.getStageState(stage, tss, value);
}

Long RecordingDevice::setTexture(UInt stage, iDeviceTexture* texture)
{
    record("setTexture", {stage, pointerTag(texture)});
    bindObject(state.texture, texture);
    return DR_OK;
}

Long RecordingDevice::setTransform(ULong ts, const Matrix4x4& m)
{
    // Builds its own entry instead of using record(), with the test up front to avoid the
    // allocation. args[0] is the transform's number and element (r, c) sits at 1 + 4 * r + c, so
    // row 3, column 0 is args[13].
    if (recordCalls) {
        std::vector<ULong> args{ts};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                args.push_back(floatBits(m.m[r][c]));
        calls.push_back({"setTransform", std::move(args)});
    }
    Matrix4x4* target = state.transform(ts);
    if (!target)
        return DR_INVALIDCALL;
    *target = m;
    return DR_OK;
}

Long RecordingDevice::getTransform(ULong ts, Matrix4x4& m)
{
    return state.getTransform(ts, m);
}

Long RecordingDevice::setMaterial(const sMaterial& m)
{
    // The log has the colours packed by toARGB; a test that needs the unpacked values reads
    // state.material.
    record("setMaterial", {m.diffuse.toARGB(), m.ambient.toARGB(), m.specular.toARGB(),
                           m.emissive.toARGB(), floatBits(m.power)});
    state.material = m;
    return DR_OK;
}

Long RecordingDevice::getMaterial(sMaterial& m)
{
    m = state.material;
    return DR_OK;
}

Long RecordingDevice::setLight(UInt index, const sLight& l)
{
    // Only the type, diffuse colour and direction are logged. The light's other fields can be
    // checked in state.lights.
    record("setLight", {index, l.type, l.diffuse.toARGB(), floatBits(l.direction.x),
                        floatBits(l.direction.y), floatBits(l.direction.z)});
    if (index >= kLightSlots)
        return DR_INVALIDCALL;
    state.lights[index] = l;
    return DR_OK;
}

Long RecordingDevice::getLight(UInt index, sLight& l)
{
    return state.getLight(index, l);
}

Long RecordingDevice::lightEnable(UInt index, Bool enable)
{
    record("lightEnable", {index, enable});
    if (index >= kLightSlots)
        return DR_INVALIDCALL;
    state.lightEnabled[index] = enable;
    return DR_OK;
}

Long RecordingDevice::setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride)
{
    record("setStreamSource", {stream, pointerTag(buffer), stride});
    bindObject(state.stream, buffer);
    state.stride = stride;
    return DR_OK;
}

Long RecordingDevice::setIndices(iIndexBuffer* buffer, UInt base)
{
    record("setIndices", {pointerTag(buffer), base});
    bindObject(state.indices, buffer);
    state.baseVertexIndex = base;
    return DR_OK;
}

Long RecordingDevice::setVertexShader(ULong handleOrFvf)
{
    record("setVertexShader", {handleOrFvf});
    state.vertexShader = handleOrFvf;
    return DR_OK;
}

Long RecordingDevice::drawPrimitive(ULong type, UInt start, UInt count)
{
    record("drawPrimitive", {type, start, count});
    return DR_OK;
}

Long RecordingDevice::drawIndexedPrimitive(ULong type, UInt minIndex, UInt vertexCount, UInt startIndex,
                                           UInt primitiveCount)
{
    record("drawIndexedPrimitive", {type, minIndex, vertexCount, startIndex, primitiveCount});
    return DR_OK;
}

Long RecordingDevice::createVertexShader(const ULong* function, ULong tokenCount, ULong& handle)
{
    record("createVertexShader", {tokenCount});
    // Like a real device, only a function that begins with a vertex shader version.
    if (!function || tokenCount == 0 || (function[0] & 0xFFFF0000u) != 0xFFFE0000u)
        return DR_INVALIDCALL;
    // Handles are odd and start at 3: nextShader 1 gives 3, 2 gives 5. setVertexShader takes a
    // handle or an FVF through the same argument.
    handle = (nextShader++ << 1) | 1;
    return DR_OK;
}

Long RecordingDevice::deleteVertexShader(ULong handle)
{
    record("deleteVertexShader", {handle});
    return DR_OK;
}

Long RecordingDevice::setVertexShaderConstant(UInt first, const void* data, UInt count)
{
    // The log holds a tag of the data's address, not the constants themselves; those go to the
    // state.
    record("setVertexShaderConstant", {first, pointerTag(data), count});
    return state.setShaderConstants(first, data, count);
}

// On success the caller owns the one reference; on a forced failure `texture` is left as it was.
// `levels` and `usage` are only logged. The two buffer creators follow the same pattern.
Long RecordingDevice::createTexture(UInt width, UInt height, UInt levels, ULong usage, ULong format,
                                    ULong pool, iDeviceTexture*& texture)
{
    record("createTexture", {width, height, levels, usage, format, pool});
    Long result = takeCreateResult();
    if (result == DR_OK)
        texture = new Texture(width, height, format, pool);
    return result;
}

Long RecordingDevice::createVertexBuffer(UInt length, ULong usage, ULong fvf, ULong pool, iVertexBuffer*& buffer)
{
    record("createVertexBuffer", {length, usage, fvf, pool});
    Long result = takeCreateResult();
    if (result == DR_OK)
        buffer = new VertexBuffer(length, fvf, &bytesSent, &bytesDiscarded);
    return result;
}

Long RecordingDevice::createIndexBuffer(UInt length, ULong usage, ULong format, ULong pool, iIndexBuffer*& buffer)
{
    record("createIndexBuffer", {length, usage, format, pool});
    Long result = takeCreateResult();
    if (result == DR_OK)
        buffer = new IndexBuffer(length, &bytesSent, &bytesDiscarded);
    return result;
}

// Copies the whole state whatever the type, which is only logged. Tokens are slot + 1, so 0 is
// never valid. With slots 0 and 1 in use, deleting token 2 frees slot 1 and the next block gets
// token 2 again, so an old token must not be used after its deletion.
Long RecordingDevice::createStateBlock(ULong type, ULong& token)
{
    record("createStateBlock", {type});
    // A deleted block's slot is taken again, so a long run that makes and drops
    // blocks every frame keeps a bounded table, as the real device does.
    size_t slot = 0;
    while (slot < blocks.size() && blockAlive[slot])
        ++slot;
    if (slot == blocks.size()) {
        blocks.push_back(state);
        blockAlive.push_back(true);
    } else {
        blocks[slot] = state;
        blockAlive[slot] = true;
    }
    // The block keeps its objects alive, as the device's own bindings do.
    blocks[slot].holdObjects();
    token = ULong(slot + 1);
    return DR_OK;
}

Long RecordingDevice::applyStateBlock(ULong token)
{
    record("applyStateBlock", {token});
    if (token == 0 || token > blocks.size() || !blockAlive[token - 1])
        return DR_INVALIDCALL;
    // The bindings are exchanged while `state` still has the old pointers; assigning first would
    // lose them before their references were given back. The final assignment then rewrites the
    // same three pointers along with the plain values.
    sDeviceState saved = blocks[token - 1];
    bindObject(state.texture, saved.texture);
    bindObject(state.stream, saved.stream);
    bindObject(state.indices, saved.indices);
    state = saved;
    return DR_OK;
}

Long RecordingDevice::deleteStateBlock(ULong token)
{
    record("deleteStateBlock", {token});
    if (token == 0 || token > blocks.size() || !blockAlive[token - 1])
        return DR_INVALIDCALL;
    // The slot stays in the table, marked free, so the tokens of other blocks keep their meaning.
    blockAlive[token - 1] = false;
    blocks[token - 1].releaseObjects();
    return DR_OK;
}

Long RecordingDevice::readBackBuffer(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels)
{
    record("readBackBuffer", {ULong(x), ULong(y), ULong(width), ULong(height)});
    if (width <= 0 || height <= 0)
        return DR_INVALIDCALL;
    // Nothing is ever drawn, so the picture is all zero bytes, four per pixel: 2x3 gives 24. A
    // refused size leaves `pixels` untouched.
    pixels.assign(size_t(width) * height * 4, 0);
    return DR_OK;
}

} // namespace TestSupport
