#pragma once
// The blend table of 8-bit DirectDraw drawing: entry [a x 256 + b] is the palette index that shows an
// even mix of palette colours a and b. Each colour option ships its own table, read whole; the
// program never computes one.
#include <string>

#include "media/graphics/DDState.h"

constexpr size_t kBlendTableSize = 65536;

extern BYTE byBlendTable[kBlendTableSize];

// Under Direct3D TRUE without reading; FALSE when the file cannot be opened. A shorter file leaves
// the rest of the table as it was.
BOOL DDLoadBlendTable(BYTE* table, const std::string& file);
