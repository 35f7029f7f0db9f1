#pragma once
// The buffered records of one input device: at most 1024 between two reads, kept
// only while the device is acquired. Records past the limit are dropped and the next
// read reports the overflow.

#include "engine/input/iInputSystem.h"

#include <deque>

namespace Engine {
namespace Platform {

class cInputRecordQueue {
public:
    Bool isAcquired() const { return m_acquired; }
    // Both start from an empty queue.
    void start();
    void stop();
    void push(const sInputRecord& record);
    eInputResult read(sInputRecord* records, UInt& count);

private:
    Bool m_acquired = false;
    Bool m_overflow = false;
    std::deque<sInputRecord> m_records;
};

} // namespace Platform
} // namespace Engine
