/*
 * Buffers one device's records between reads, first in, first out. Starting and stopping both
 * empty the queue and clear the overflow mark, so nothing carries over from one acquisition to the
 * next.
 */
#include "engine/platform/input/cInputRecordQueue.h"

namespace Engine {
namespace Platform {

void cInputRecordQueue::start()
{
    m_acquired = true;
    m_overflow = false;
    m_records.clear();
}

void cInputRecordQueue::stop()
{
    m_acquired = false;
    m_overflow = false;
    m_records.clear();
}

void cInputRecordQueue::push(const sInputRecord& record)
{
    if (!m_acquired)
        return;
    // A full queue keeps its oldest records and loses the new one.
    if (m_records.size() >= kInputBufferSize) {
        m_overflow = true;
        return;
    }
    m_records.push_back(record);
}

eInputResult cInputRecordQueue::read(sInputRecord* records, UInt& count)
{
    if (!m_acquired) {
        count = 0;
        return INPUT_NOT_ACQUIRED;
    }
    UInt moved = 0;
    while (moved < count && !m_records.empty()) {
        records[moved++] = m_records.front();
        m_records.pop_front();
    }
    count = moved;
    // Reported once, along with the records that were kept.
    const Bool overflow = m_overflow;
    m_overflow = false;
    return overflow ? INPUT_BUFFER_OVERFLOW : INPUT_OK;
}

} // namespace Platform
} // namespace Engine
