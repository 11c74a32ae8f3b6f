/*
 * Fills the caller's 65536-byte table from a file when palette drawing needs it; Direct3D skips
 * the read.
 */
#include "media/graphics/DDBlendTable.h"

#include <cstdio>

#include "platform/files/HostPath.h"

BYTE byBlendTable[kBlendTableSize];

BOOL DDLoadBlendTable(BYTE* table, const std::string& file) {
    if (lpDTCon) return TRUE;
    FILE* fp = platform::OpenFile(file, "rb");
    if (!fp) return FALSE;
    std::fread(table, 1, kBlendTableSize, fp);
    std::fclose(fp);
    return TRUE;
}
