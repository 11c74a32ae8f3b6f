#pragma once
// The program's vector: the standard vector plus an element access that never leaves the container.
#include <algorithm>
#include <vector>

#include "support/CheckedAccess.h"

template <typename T, typename Alloc = std::allocator<T>>
class cVector : public std::vector<T, Alloc> {
public:
    using std::vector<T, Alloc>::vector;

    // A bad index is reported, stops the program in order and yields element 0, so that the current
    // frame can finish. An empty vector has no element 0: it yields a spare element of its type
    // instead of throwing an error that nothing would catch.
    T& At(int index) {
        if (index >= 0 && static_cast<size_t>(index) < this->size()) return (*this)[index];
        ReportBadIndex('V', index, this->size(), sizeof(T));
        if (this->empty()) return Spare();
        return this->front();
    }
    const T& At(int index) const { return const_cast<cVector*>(this)->At(index); }

    void Fill(const T& value) {
        for (int i = 0; i < static_cast<int>(this->size()); ++i) At(i) = value;
    }

    int Count(const T& value) const { return static_cast<int>(std::count(this->begin(), this->end(), value)); }

private:
    static T& Spare() {
        static T spare{};
        return spare;
    }
};
