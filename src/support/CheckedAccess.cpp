/*
 * Formats a rejected index with its list's count and element size, then passes it to FatalStop.
 */
#include "support/CheckedAccess.h"

#include "support/Log.h"

void ReportBadIndex(char kind, int index, size_t count, size_t elementSize) {
    std::string line = StrFormat("err %c[%d] ( %d , %d )", kind, index, static_cast<int>(count),
                                 static_cast<int>(elementSize));
    FatalStop(hMainWnd.load(), line);
}
