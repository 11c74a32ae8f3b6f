#pragma once
#include <cstddef>

// The failure path of a checked access: writes "err V[%d] ( %d , %d )" (or "err L[...]") to the debug
// log and the error report, then starts the fatal stop. The caller goes on with a valid element.
void ReportBadIndex(char kind, int index, size_t count, size_t elementSize);
