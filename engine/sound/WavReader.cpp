/*
 * Turns a WAV byte stream into a sound record. One parser works on a byte source, which is either
 * a block of memory or an open file, and takes the stream strictly forwards: the RIFF head, the
 * format, then the samples. Each entry point clears the record first, and the parser fills it only
 * after its checks have passed. Loading by path finds and opens the file, then goes the same way.
 */
#include "engine/sound/WavReader.h"

#include "engine/files/cFileManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

#include <cstring>

namespace Engine {

namespace {

const UInt kMinFormatSize = 16;
// Also the size of the parser's stack buffer for the format, so a larger chunk must be refused
// before it is read.
const UInt kMaxFormatSize = 1024;
const UInt kFormatPcm = 1;
const UInt kFormatExtensible = 0xFFFE;
const UInt kExtensibleSize = 40;
// The extensible header's sub-format for PCM: the tag 1 in the common GUID.
const Byte kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

class iByteSource {
public:
    virtual ~iByteSource() = default;
    // False when fewer than `length` bytes were left.
    virtual Bool read(void* buffer, std::size_t length) = 0;
    virtual std::size_t remaining() = 0;
};

class cMemorySource : public iByteSource {
public:
    cMemorySource(const Byte* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    Bool read(void* buffer, std::size_t length) override
    {
        // Compared with what is left, not added to the position, so a huge length cannot wrap past
        // the check.
        if (length > remaining())
            return false;
        // memcpy needs valid pointers even for no bytes, and an empty input may have none.
        if (length > 0)
            std::memcpy(buffer, m_bytes + m_position, length);
        m_position += length;
        return true;
    }
    std::size_t remaining() override { return m_size - m_position; }

private:
    const Byte* m_bytes;
    std::size_t m_size;
    std::size_t m_position = 0;
};

class cFileSource : public iByteSource {
public:
    explicit cFileSource(iFile& file) : m_file(file) {}
    Bool read(void* buffer, std::size_t length) override
    {
        return length == 0 || m_file.read(buffer, ULong(length)) == length;
    }
    std::size_t remaining() override
    {
        // A seek by nothing tells the position; all ones, or a position past the end, counts as
        // nothing left, so the subtraction cannot wrap.
        const ULong position = m_file.seek(0, SEEK_FROM_CURRENT);
        const ULong size = m_file.getSize();
        return position == 0xFFFFFFFFu || position > size ? 0 : size - position;
    }

private:
    iFile& m_file;
};

UInt readU16(const Byte* bytes)
{
    return UInt(bytes[0]) | (UInt(bytes[1]) << 8);
}

UInt readU32(const Byte* bytes)
{
    // Least significant byte first, whatever the machine: 44 AC 00 00 gives 0xAC44, or 44100.
    return readU16(bytes) | (readU16(bytes + 2) << 16);
}

// The eight bytes are used up even when the name differs, so a mismatch has to end the parse.
Bool readChunkHead(iByteSource& source, const char* id, UInt& size)
{
    Byte head[8];
    if (!source.read(head, sizeof(head)) || std::memcmp(head, id, 4) != 0)
        return false;
    size = readU32(head + 4);
    return true;
}

Bool readWavFrom(iByteSource& source, sSoundData& sound)
{
    Byte riff[12];
    if (!source.read(riff, sizeof(riff)) || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;

    UInt formatSize = 0;
    if (!readChunkHead(source, "fmt ", formatSize) || formatSize < kMinFormatSize
        || formatSize > kMaxFormatSize)
        return false;
    Byte format[kMaxFormatSize];
    if (!source.read(format, formatSize))
        return false;
    UInt tag = readU16(format);
    // The sub-format fills bytes 24 to 39, so only a chunk of at least 40 bytes has it whole.
    if (tag == kFormatExtensible && formatSize >= kExtensibleSize
        && std::memcmp(format + 24, kPcmSubFormat, sizeof(kPcmSubFormat)) == 0)
        tag = kFormatPcm;
    const UInt channels = readU16(format + 2);
    const UInt rate = readU32(format + 4);
    const UInt bits = readU16(format + 14);
    // Only what a sound buffer plays as it is: anything else would be noise.
    if (tag != kFormatPcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16))
        return false;

    // The samples follow the format at once; no other chunk may stand between.
    UInt dataSize = 0;
    // Checked before the allocation: a damaged size field could ask for up to 4 GB.
    if (!readChunkHead(source, "data", dataSize) || dataSize > source.remaining())
        return false;
    std::unique_ptr<Byte[]> data;
    // An empty data chunk is accepted, with null samples and size 0.
    if (dataSize > 0) {
        data.reset(new Byte[dataSize]);
        if (!source.read(data.get(), dataSize))
            return false;
    }

    sound.data = std::move(data);
    sound.size = dataSize;
    sound.bits = bits;
    sound.rate = rate;
    sound.channels = channels;
    return true;
}

} // namespace

Bool readWav(sSoundData& sound, iFile& file)
{
    sound.clear();
    cFileSource source(file);
    return readWavFrom(source, sound);
}

Bool readWav(sSoundData& sound, const Byte* bytes, std::size_t size)
{
    sound.clear();
    cMemorySource source(bytes, size);
    return readWavFrom(source, sound);
}

Bool loadWav(const String& path, sSoundData& sound)
{
    ENGINE_TRY
        sound.clear();
        cFileManager* files = cFileManager::getInstance();
        if (!files || !files->isExist(path)) {
            sysLog("Sound file \"" + path + "\" not found.");
            return false;
        }
        std::unique_ptr<iFile> file(files->open(path));
        if (!file)
            return false;
        const Bool accepted = readWav(sound, *file);
        file->close();
        return accepted;
    ENGINE_CATCH("Bool loadWav(const String& path, sSoundData& sound)")
}

} // namespace Engine
