#pragma once
// Loads ahead for walks over linked lists. Play walks its shots node by node every sub-step; the nodes
// lie wherever they were allocated, so no hardware prefetcher follows them, and each node's first
// touch would wait for memory. Asking for the next node while this one is worked on hides that wait.
// A hint only: nothing is read, and a wrong address is harmless.
//
// A function that does nothing but prefetch has no effect the compiler must keep: unless it is
// inlined into its caller first, the call is dropped. Every wrapper of these is always inlined.
#include <cstddef>
#include <initializer_list>

// The cache lines of the bytes [from, to).
[[gnu::always_inline]] inline void PrefetchBytes(const void* from, const void* to) {
    constexpr std::size_t kLine = 64;
    const char* first = static_cast<const char*>(from);
    const char* last = static_cast<const char*>(to) - 1;
    for (const char* p = first; p < last; p += kLine) __builtin_prefetch(p);
    __builtin_prefetch(last);
}

// The node of a list that holds the element `it` names: the line of its links, which a walk must read
// before it can go on. A pooled list tells where its slot lies; for a standard list other than GCC's,
// the element's own line.
template <typename ListIterator>
[[gnu::always_inline]] inline void PrefetchListNode(ListIterator it) {
    if constexpr (requires { it.Address(); }) {
        __builtin_prefetch(it.Address());
    } else {
#if defined(__GLIBCXX__)
        __builtin_prefetch(it._M_node);
#else
        __builtin_prefetch(&*it);
#endif
    }
}

// A prefetch of the bytes from one member to another stands for the members between them that a walk
// reads, and only the classes' order of members keeps those there. Next to each such prefetch a
// static_assert tests that order: the offsets of the members read lie within [first, last]. The
// objects are not of standard layout (offsetof on them is a GCC and Clang extension, hence the
// silenced warning around each test), but their layout is fixed at compile time all the same.
constexpr bool OffsetsWithin(std::size_t first, std::size_t last, std::initializer_list<std::size_t> members) {
    for (const std::size_t m : members) {
        if (m < first || m > last) return false;
    }
    return true;
}
