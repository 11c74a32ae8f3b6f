#pragma once
// Loading ahead the objects a loop over a linked list is about to reach. The nodes of the program's
// lists lie wherever they were allocated, so a loop that does little with each object waits mostly
// for memory; asking for the object a few nodes ahead lets that wait overlap the work on this one.
// Only the cache is affected, never a value.
#include <cstddef>
#include <iterator>

// Asks for every cache line of `obj`.
template <typename T>
void PrefetchObject(const T& obj) {
    const char* p = reinterpret_cast<const char*>(&obj);
    for (size_t offset = 0; offset < sizeof(T); offset += 64) __builtin_prefetch(p + offset);
}

// An iterator that runs `distance` nodes ahead of a loop over [first, last) and asks for each object
// it passes; Step() once for every node the loop takes.
template <typename It>
class cPrefetchAhead {
public:
    cPrefetchAhead(It first, It last, int distance) : ahead_(first), last_(last) {
        for (int i = 0; i < distance && ahead_ != last_; ++i) ++ahead_;
    }
    void Step() {
        if (ahead_ == last_) return;
        PrefetchObject(*ahead_);
        ++ahead_;
    }

private:
    It ahead_;
    It last_;
};
