#pragma once
// Where messages and pictures stay while the view scrolls. A thing placed by the view (its centre or a
// view position) keeps the stage position it first appeared at, unless it is fixed to the screen; a
// thing placed on a character or at a stage position follows, unless it is fixed to the screen, when
// it keeps the view position it first appeared at.
#include <cstdint>

// (x, y) is this frame's view position; byView: the placement is one of the view's. The stored
// position and its flag belong to the thing.
void AnchorOnView(int& x, int& y, bool byView, int32_t screenFixed, int32_t& posStored, int32_t& storedX,
                  int32_t& storedY);
