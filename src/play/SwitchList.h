#pragma once
// Switch lists of the project (a stage's result kinds, a game kind's ranked kinds) read by index.
#include "support/cVector.h"

// A switch of a list that a damaged project may have left short; the missing ones are off.
template <typename T>
bool SwitchOn(const cVector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) && list[index] != 0;
}
