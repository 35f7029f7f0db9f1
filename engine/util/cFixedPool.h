#pragma once
// Memory for many small objects of one size, such as the nodes of a large
// document's maps: taking and giving back a chunk is a list operation, and
// freeing a whole document costs no coalescing in the general heap. The blocks
// go back to the heap when the last chunk comes back. Pools are shared by
// everything of one size and guarded by a spin lock: the guarded work is a few
// instructions, and a mutex cost more than the list operation itself.

#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

namespace Engine {

class cFixedPool {
public:
    // Chunk sizes are multiples of this, and chunks are aligned to it.
    static constexpr std::size_t kAlignment = 16;
    // The largest chunk size a pool serves.
    static constexpr std::size_t kLargestPooled = 512;

    // One pool per chunk size (rounded up to kAlignment), all made together on
    // first use and kept to the end of the program; finding one takes no lock.
    // Inline: every pooled allocation asks for its pool.
    static cFixedPool& forSize(std::size_t _size)
    {
        const std::size_t slot = (_size + kAlignment - 1) / kAlignment - 1;
        if (_size == 0 || slot >= kPools)
            throw std::bad_alloc();
        static cFixedPool* const* const pools = makePools();
        return *pools[slot];
    }

    void* take();
    void giveBack(void* _chunk);

    cFixedPool(const cFixedPool&) = delete;
    cFixedPool& operator=(const cFixedPool&) = delete;

private:
    static constexpr std::size_t kPools = kLargestPooled / kAlignment;
    static cFixedPool* const* makePools();

    explicit cFixedPool(std::size_t _chunk_size);
    ~cFixedPool() = default;

    struct sFreeChunk {
        sFreeChunk* next;
    };

    // Held while the lists change.
    struct sHold {
        explicit sHold(std::atomic_flag& _busy);
        ~sHold();
        std::atomic_flag& busy;
    };

    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    const std::size_t chunkSize;
    const std::size_t chunksPerBlock;
    std::vector<char*> blocks;
    sFreeChunk* freeChunks = nullptr;
    // Chunks of the newest block never handed out yet.
    char* unused = nullptr;
    std::size_t unusedLeft = 0;
    std::size_t live = 0;
};

} // namespace Engine
