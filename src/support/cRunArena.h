#pragma once
// The store of the characters' running state (their flow runs and the command runs of each flow).
// Every movement sub-step walks all characters, and for each one follows the character to its flow
// runs and on to the running command: three loads, each of which waits for the one before. From the
// standard heap these lie wherever the heap had room, each character's apart from the next one's, and
// a crowd bigger than the cache waits for memory at every step. Here they are handed out one after
// another from large chunks, in the order they are asked for: the characters of a stage are set up
// in list order, so that their runs lie in list order too, each character's next to its own flows',
// and a walk over the characters reads the runs forwards, as the processor expects.
//
// A chunk counts its live blocks and goes back to the heap when the last one is released: nothing
// needs to be told that a stage ended, and a character that outlives its stage (or a copy of it)
// keeps its runs. Released space in a chunk is not handed out again until the whole chunk is empty;
// a block too big for a chunk comes from the heap as usual.
#include <cstddef>
#include <new>

class cRunArena {
public:
    static void* Allocate(std::size_t bytes, std::size_t align);
    static void Release(void* block, std::size_t bytes, std::size_t align);

    // Chunks now held (for tests).
    static int Chunks();
};

// The allocator of the containers that live in the run arena.
template <typename T>
class cRunAllocator {
public:
    using value_type = T;

    cRunAllocator() noexcept = default;
    template <typename U>
    cRunAllocator(const cRunAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(cRunArena::Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { cRunArena::Release(p, n * sizeof(T), alignof(T)); }

    template <typename U>
    friend bool operator==(const cRunAllocator&, const cRunAllocator<U>&) noexcept {
        return true;
    }
};
