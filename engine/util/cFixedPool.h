#pragma once
// Memory for many small objects of one size, such as the nodes of a large
// document's maps: taking and giving back a chunk is a list operation, and
// freeing a whole document costs no coalescing in the general heap. The blocks
// go back to the heap when the last chunk comes back. Pools are shared by
// everything of one size and guarded by a lock.

#include <cstddef>
#include <mutex>
#include <vector>

namespace Engine {

class cFixedPool {
public:
    // One pool per chunk size (rounded up to 16 bytes), made on first use and
    // kept to the end of the program.
    static cFixedPool& forSize(std::size_t _size);

    void* take();
    void giveBack(void* _chunk);

    cFixedPool(const cFixedPool&) = delete;
    cFixedPool& operator=(const cFixedPool&) = delete;

private:
    explicit cFixedPool(std::size_t _chunk_size);
    ~cFixedPool() = default;

    struct sFreeChunk {
        sFreeChunk* next;
    };

    std::mutex lock;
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
