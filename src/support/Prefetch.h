#pragma once
// Loads ahead for walks over linked lists. Play walks its characters and shots node by node every
// sub-step; the nodes lie wherever they were allocated, so no hardware prefetcher follows them, and
// each node's first touch would wait for memory. Asking for the next node while this one is worked
// on hides that wait. A hint only: nothing is read, and a wrong address is harmless.
#include <cstddef>

// Every cache line of the object at p.
template <typename T>
inline void PrefetchObject(const T* p) {
    constexpr std::size_t kLine = 64;
    const char* bytes = reinterpret_cast<const char*>(p);
    for (std::size_t offset = 0; offset < sizeof(T); offset += kLine) __builtin_prefetch(bytes + offset);
    __builtin_prefetch(bytes + sizeof(T) - 1);
}

// The element after `it` in its list, when there is one.
template <typename List, typename It>
inline void PrefetchNext(const List& list, It it) {
    if (++it != list.end()) PrefetchObject(&*it);
}
