#include "media/graphics/DDPalette.h"

#include "support/Log.h"

DWORD PalNumToRGB(DWORD dwPalNum) {
    if (lpDTCon) {
        if (dwPalNum > 255) {
            WriteDebugLogF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
            return 0;
        }
        if (nBpp != 16 && nBpp != 32) return 0;
        if (dwPalNum == 0) return lpDTCon->dwTransmit_32;
        const PALETTEENTRY& e = palCur[dwPalNum];
        return 0xFF000000u | DWORD{e.peRed} << 16 | DWORD{e.peGreen} << 8 | e.peBlue;
    }
    // Palette numbers are 0-255 by the program's own data; the mask only keeps a bad one in the table.
    const PALETTEENTRY& e = palCur[dwPalNum & 0xFF];
    switch (nBpp) {
    case 8: return dwPalNum;
    case 16:
        return static_cast<WORD>((e.peBlue & cmSurface.nMaxB) << cmSurface.nShiftB |
                                 (e.peGreen & cmSurface.nMaxG) << cmSurface.nShiftG |
                                 (e.peRed & cmSurface.nMaxR) << cmSurface.nShiftR);
    default: return DWORD{e.peRed} << 16 | DWORD{e.peGreen} << 8 | e.peBlue;
    }
}

void DDReadColorMasks(DDCOLORMASK& mask) {
    if (lpDTCon || !PrimarySD.lpDDS || !PrimarySD.lpDDS->lpDDSurface) return;
    DDPIXELFORMAT pf;
    if (FAILED(PrimarySD.lpDDS->lpDDSurface->GetPixelFormat(&pf))) return;
    mask = DDCOLORMASK{};
    auto read = [&](DWORD bits, int& shift, int& max) {
        for (DWORD b = 0; b < pf.dwRGBBitCount && b < 32; ++b) {
            if (bits >> b & 1) {
                max = static_cast<int>(bits >> b);
                return;
            }
            ++shift;
        }
    };
    read(pf.dwRBitMask, mask.nShiftR, mask.nMaxR);
    read(pf.dwGBitMask, mask.nShiftG, mask.nMaxG);
    read(pf.dwBBitMask, mask.nShiftB, mask.nMaxB);
}

WORD DDPalToRGB16(const PALETTEENTRY& e) {
    if (lpDTCon) {
        WriteDebugLog("DDPalToRGB16はDirect3Dでは未対応");
        return 0;
    }
    return static_cast<WORD>((e.peRed & cmSurface.nMaxR) << cmSurface.nShiftR |
                             (e.peGreen & cmSurface.nMaxG) << cmSurface.nShiftG |
                             (e.peBlue & cmSurface.nMaxB) << cmSurface.nShiftB);
}
