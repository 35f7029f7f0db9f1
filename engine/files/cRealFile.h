#pragma once
// A file of the operating system: a loose data file, a file of the user folder
// or a file at a path given directly.

#include "engine/files/iFile.h"

namespace Engine {

class cRealFile : public iFile {
public:
    // A file that cannot be opened fails with its name and the system's reason
    // (not found, no permission, a folder or another thing that is no regular
    // file, larger than 32 bits can tell, ...).
    cRealFile(const WString& file_name, const ULong access, const ULong creating);
    // Narrow names hold one code point per byte, like the rest of the engine's narrow text.
    cRealFile(const String& file_name, const ULong access, const ULong creating);
    ~cRealFile() override;

    // 0 when the file has grown past what 32 bits hold since it was opened:
    // nothing is read of it then.
    ULong getSize() const override;
    ULong seek(const Long _distance, const eSeekFrom _from) override;
    ULong read(void* _buffer, const ULong _length) override;
    ULong write(const void* _data, const ULong _length) override;
    void close() override;

    cRealFile(const cRealFile&) = delete;
    cRealFile& operator=(const cRealFile&) = delete;

private:
    // `error` gets the system's error number when the open fails.
    Bool open(const String& utf8_name, const ULong access, const ULong creating, Int& error);

    // The size, or -1 when it can't be told in 32 bits.
    LongLong length() const;

    static constexpr ULong kMaxSize = 0xFFFFFFFFu;
    Int descriptor = -1;
};

} // namespace Engine
