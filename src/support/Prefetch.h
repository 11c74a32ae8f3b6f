#pragma once
// Loads ahead for walks over linked lists. Play walks its shots node by node every sub-step; the nodes
// lie wherever they were allocated, so no hardware prefetcher follows them, and each node's first
// touch would wait for memory. Asking for the next node while this one is worked on hides that wait.
// A hint only: nothing is read, and a wrong address is harmless.
//
// A function that does nothing but prefetch has no effect the compiler must keep: unless it is
// inlined into its caller first, the call is dropped. Every wrapper of these is always inlined.
#include <cstddef>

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
