#pragma once
// The list operation by which older system data files get the entries that later versions added.
#include "support/cVector.h"

// Makes room at `index` without changing the list's length: each element from the last one down to
// index + 1 takes the value of the element before it. The old last element is lost, and the element at
// `index` keeps its old value until the caller sets it (some upgrades rely on that: they repeat an
// entry by inserting without setting).
template <class T>
void InsertAt(cVector<T>& list, int index) {
    for (int i = static_cast<int>(list.size()) - 1; i > index; --i) list.At(i) = list.At(i - 1);
}
