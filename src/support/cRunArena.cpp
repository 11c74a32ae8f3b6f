#include "support/cRunArena.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RUNARENA_POISON(addr, size) ASAN_POISON_MEMORY_REGION((addr), (size))
#define RUNARENA_UNPOISON(addr, size) ASAN_UNPOISON_MEMORY_REGION((addr), (size))
#else
#define RUNARENA_POISON(addr, size) ((void)(addr), (void)(size))
#define RUNARENA_UNPOISON(addr, size) ((void)(addr), (void)(size))
#endif

namespace runarena {

// A chunk lies on a multiple of its size, so that a block finds its chunk by its address alone.
constexpr std::size_t kChunkBytes = 64 * 1024;
// The chunk's count of live blocks takes the first line; blocks follow.
constexpr std::size_t kFirstBlock = 64;
// Bigger blocks, or blocks aligned more strictly than a line, come from the heap.
constexpr std::size_t kLargestBlock = kChunkBytes / 4;
constexpr std::size_t kMaxAlign = 64;

struct ChunkHead {
    std::size_t live;
};

// Shared by the game thread and the loading thread; a character's set-up asks a few times at most.
constinit std::mutex guard;
constinit char* current = nullptr;  // the chunk blocks are handed out from
constinit std::size_t next = 0;     // its first free byte
constinit int chunks = 0;

bool FromHeap(std::size_t bytes, std::size_t align) { return bytes > kLargestBlock || align > kMaxAlign; }

ChunkHead* HeadOf(char* chunk) { return reinterpret_cast<ChunkHead*>(chunk); }

void FreeChunk(char* chunk) {
    RUNARENA_UNPOISON(chunk, kChunkBytes);
    std::free(chunk);
    --chunks;
}

}  // namespace runarena

void* cRunArena::Allocate(std::size_t bytes, std::size_t align) {
    using namespace runarena;
    if (FromHeap(bytes, align)) return ::operator new(bytes, std::align_val_t{align});
    std::lock_guard<std::mutex> lock(guard);
    std::size_t at = (next + align - 1) & ~(align - 1);
    if (current == nullptr || at + bytes > kChunkBytes) {
        // The chunk in use is left to its blocks; it goes when the last of them is released.
        if (current != nullptr && HeadOf(current)->live == 0) FreeChunk(current);
        char* chunk = static_cast<char*>(std::aligned_alloc(kChunkBytes, kChunkBytes));
        if (chunk == nullptr) throw std::bad_alloc();
        ++chunks;
        HeadOf(chunk)->live = 0;
        RUNARENA_POISON(chunk + kFirstBlock, kChunkBytes - kFirstBlock);
        current = chunk;
        at = kFirstBlock;
    }
    char* block = current + at;
    next = at + bytes;
    ++HeadOf(current)->live;
    RUNARENA_UNPOISON(block, bytes);
    return block;
}

void cRunArena::Release(void* block, std::size_t bytes, std::size_t align) {
    using namespace runarena;
    if (FromHeap(bytes, align)) {
        ::operator delete(block, std::align_val_t{align});
        return;
    }
    std::lock_guard<std::mutex> lock(guard);
    char* chunk = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkBytes - 1));
    RUNARENA_POISON(block, bytes);
    if (--HeadOf(chunk)->live != 0) return;
    if (chunk == current) {
        // Empty: handed out again from its start, in the same order as before.
        next = kFirstBlock;
    } else {
        FreeChunk(chunk);
    }
}

int cRunArena::Chunks() {
    std::lock_guard<std::mutex> lock(runarena::guard);
    return runarena::chunks;
}
