#include "engine/util/cFixedPool.h"

#include <new>
#include <thread>

namespace Engine {

namespace {
constexpr std::size_t kBlockBytes = 64 * 1024;
} // namespace

cFixedPool::sHold::sHold(std::atomic_flag& _busy) : busy(_busy)
{
    while (busy.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

cFixedPool::sHold::~sHold()
{
    busy.clear(std::memory_order_release);
}

cFixedPool* const* cFixedPool::makePools()
{
    // The pools are never destroyed: a document freed during the program's
    // exit still gives its chunks back to a living pool. A pool without chunks
    // taken holds no block, so making them all at once costs next to nothing.
    static cFixedPool* all[kPools];
    for (std::size_t i = 0; i < kPools; ++i)
        all[i] = new cFixedPool((i + 1) * kAlignment);
    return all;
}

cFixedPool::cFixedPool(std::size_t _chunk_size)
    : chunkSize(_chunk_size), chunksPerBlock(kBlockBytes / _chunk_size)
{
}

void* cFixedPool::take()
{
    const sHold hold(busy);
    void* chunk = nullptr;
    if (freeChunks) {
        chunk = freeChunks;
        freeChunks = freeChunks->next;
    } else {
        if (unusedLeft == 0) {
            blocks.reserve(blocks.size() + 1);
            unused = static_cast<char*>(::operator new(chunkSize * chunksPerBlock));
            blocks.push_back(unused);
            unusedLeft = chunksPerBlock;
        }
        chunk = unused;
        unused += chunkSize;
        --unusedLeft;
    }
    ++live;
    return chunk;
}

void cFixedPool::giveBack(void* _chunk)
{
    const sHold hold(busy);
    auto* chunk = static_cast<sFreeChunk*>(_chunk);
    chunk->next = freeChunks;
    freeChunks = chunk;
    if (--live > 0)
        return;
    // Everything came back: keep the first block for the next objects and
    // return the rest to the heap.
    for (std::size_t i = 1; i < blocks.size(); ++i)
        ::operator delete(blocks[i]);
    blocks.resize(1);
    freeChunks = nullptr;
    unused = blocks[0];
    unusedLeft = chunksPerBlock;
}

} // namespace Engine
