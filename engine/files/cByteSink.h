#pragma once
// An iFile that keeps what is written in memory, so that a writer made for
// files can build a document that then goes to disk in one atomic step.

#include "engine/files/iFile.h"

namespace Engine {

class cByteSink : public iFile {
public:
    ULong getSize() const override { return static_cast<ULong>(bytes.size()); }
    ULong seek(const Long, const eSeekFrom) override { return 0xFFFFFFFFu; }
    ULong read(void*, const ULong) override { return 0; }
    ULong write(const void* _data, const ULong _length) override
    {
        bytes.append(static_cast<const char*>(_data), _length);
        return _length;
    }
    void close() override {}

    String bytes;
};

} // namespace Engine
