#pragma once
// The program's list: the standard list plus a positional access that never leaves the container.
#include <iterator>
#include <list>

#include "support/CheckedAccess.h"

template <typename T>
class cList : public std::list<T> {
public:
    using std::list<T>::list;

    // Walks index steps from the front. A bad index is reported, stops the program in order and yields
    // the spare element of this type; writes through it are seen by later bad accesses.
    T& At(int index) {
        if (index >= 0 && static_cast<size_t>(index) < this->size()) return *std::next(this->begin(), index);
        ReportBadIndex('L', index, this->size(), sizeof(T));
        static T spare{};
        return spare;
    }
};
