/*
 * Turns palette numbers, palette entries and transparent colours into the pixel values that the
 * active back end and depth use, and reads them back out of bitmaps. A non-null lpDTCon selects
 * the Direct3D branch throughout, and nBpp selects the pixel form. The 16-bit conversions share
 * the shifts and maxima in cmSurface, so that record must be filled before they run. Loading a
 * palette takes the bitmap's colour table, the painted block of a temporary surface, or both in
 * turn. The file form of DDSetTransmit reads one pixel and, under Direct3D, hands its channels to
 * the byte form.
 */
#include "media/graphics/DDPalette.h"

#include "media/graphics/DDSurface.h"
#include "media/graphics/DDSurfaceLock.h"
#include "platform/graphics/BmpReader.h"
#include "support/Log.h"
#include "support/MesBox.h"

namespace {

// Joins the bytes lowest first, so 34 12 in memory gives 0x1234. The pitch counts pixels, not
// bytes, which is why m_nByte multiplies the whole offset. The caller checks that x and y lie on
// the surface.
uint32_t ReadPixel(const DDSurfaceLock& lock, int x, int y) {
    const BYTE* p = lock.m_lpBits + (static_cast<size_t>(y) * lock.m_nPitch + x) * lock.m_nByte;
    uint32_t v = 0;
    for (int i = 0; i < lock.m_nByte; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

// max serves as the mask too, so it must be a run of ones: shift 11 and max 31 take 31 out of
// 0xF800.
int Channel(uint32_t pixel, int shift, int max) { return static_cast<int>((pixel >> shift) & static_cast<uint32_t>(max)); }

// The bitmap's colour table: under Direct3D every entry opaque, on an 8-bit DirectDraw display with
// the system's twenty colours fixed and the rest free for palette effects.
void ReadColorTable(PALETTEENTRY* palette, const platform::Bitmap& bmp) {
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& c = bmp.colorTable[i];
        BYTE flag = lpDTCon ? 255 : (i < 10 || i >= 246 ? PC_EXPLICIT : PC_RESERVED);
        palette[i] = PALETTEENTRY{c.peRed, c.peGreen, c.peBlue, flag};
    }
}

}  // namespace

DWORD PalNumToRGB(DWORD dwPalNum) {
    // Palette numbers come from the project's data; one beyond the palette draws with colour 0.
    if (dwPalNum > 255) {
        WriteDebugLogF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
        return 0;
    }
    const PALETTEENTRY& e = palCur[dwPalNum];
    if (lpDTCon) {
        if (nBpp != 16 && nBpp != 32) return 0;
        // Number 0 stands for transparency under Direct3D: DDSetTransmit keeps this value at 0,
        // while the other numbers get full alpha below.
        if (dwPalNum == 0) return lpDTCon->dwTransmit_32;
        return 0xFF000000u | DWORD{e.peRed} << 16 | DWORD{e.peGreen} << 8 | e.peBlue;
    }
    switch (nBpp) {
    case 8: return dwPalNum;
    case 16:
        // The channels are masked, not scaled, so the entry must already be in the surface's
        // precision, as DDSetPalette_UnPal leaves it for DirectDraw. With a maximum of 31, a
        // stored 31 stays 31 but 128 would become 0.
        return static_cast<WORD>((e.peBlue & cmSurface.nMaxB) << cmSurface.nShiftB |
                                 (e.peGreen & cmSurface.nMaxG) << cmSurface.nShiftG |
                                 (e.peRed & cmSurface.nMaxR) << cmSurface.nShiftR);
    default: return DWORD{e.peRed} << 16 | DWORD{e.peGreen} << 8 | e.peBlue;
    }
}

BOOL DDLoadPaletteFromFile(PALETTEENTRY* palette, const std::string& file) {
    platform::Bitmap bmp;
    if (!platform::LoadBmpFile(file, bmp)) return FALSE;
    bool tableRead = false;
    if (bmp.bitCount == 8 && (lpDTCon || nBpp == 8)) {
        ReadColorTable(palette, bmp);
        // Under Direct3D the table is only a base: the painted block is still read afterwards, and
        // entries it does not cover or that are keyed out keep their table colours.
        tableRead = !lpDTCon;
    }
    if (!lpDTCon && nBpp == 8) {
        // All 256 entries go to the display, even when the bitmap had no table and the caller's
        // palette is unchanged.
        if (lpDDPal) lpDDPal->SetEntries(0, 0, 256, palette);
    } else if ((nBpp == 16 || nBpp == 24 || nBpp == 32) && !tableRead) {
        // Without a colour table the palette is painted into the bitmap; under Direct3D the painted
        // colours win over the table.
        DDSURFACEDATA temp;
        // A failure here leaves the palette as it stands, and the function still answers TRUE
        // because the file itself was loaded.
        if (DDCreateSurfaceFromFile(&temp, file, 0, nBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0) == 0)
            DDSetPalette_UnPal(palette, &temp);
        DDReleaseSurface(&temp);
    }
    return TRUE;
}

// Returns 0 only when the surface cannot be locked. Skipped entries keep what the caller had in
// them, so the palette should hold sensible values beforehand.
int DDSetPalette_UnPal(PALETTEENTRY* palette, DDSURFACEDATA* sd) {
    DDSurfaceLock lock;
    if (!lock.Lock(sd, nBpp) || !lock.m_lpBits) {
        if (lpDTCon) WriteDebugLog("DDSetPalette_UnPal Lock Err");
        return 0;
    }
    const DDCOLORMASK& m = cmSurface;
    for (int n = 0; n < 256; ++n) {
        // Sixteen entries to a row, starting at row 8: entry 37 is read at x = 5, y = 10.
        const int x = n % 16, y = 8 + n / 16;
        // A palette bitmap smaller than the block leaves the entries it does not cover.
        if (x >= lock.Width() || y >= lock.Height()) continue;
        const uint32_t v = ReadPixel(lock, x, y);
        PALETTEENTRY& e = palette[n];
        if (nBpp == 16) {
            // Direct3D keeps keyed (transparent) pixels out and widens the channels to 0-255;
            // DirectDraw keeps the channels in the surface's own precision.
            if (lpDTCon && !Channel(v, m.nShiftA, m.nMaxA)) continue;
            int r = Channel(v, m.nShiftR, m.nMaxR), g = Channel(v, m.nShiftG, m.nMaxG), b = Channel(v, m.nShiftB, m.nMaxB);
            if (lpDTCon) {
                // With a maximum of 31, a channel of 16 becomes 16 * 255 / 31 = 131.
                r = r * 255 / m.nMaxR;
                g = g * 255 / m.nMaxG;
                b = b * 255 / m.nMaxB;
            }
            // peFlags is not written at this depth and keeps its earlier value.
            e.peRed = static_cast<BYTE>(r);
            e.peGreen = static_cast<BYTE>(g);
            e.peBlue = static_cast<BYTE>(b);
        } else if (nBpp == 32) {
            if (lpDTCon && (v >> 24) == 0) continue;
            // The top byte of the pixel, its alpha, ends up in peFlags.
            e = PALETTEENTRY{static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v),
                             static_cast<BYTE>(v >> 24)};
        }
    }
    return 1;
}

int DDSetTransmit(const std::string& file) {
    DDSURFACEDATA temp;
    if (!DDCheckSurfaceResult(DDCreateSurfaceFromFile(&temp, file, 0, nBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0))) {
        WriteDebugLogF("%s 作成失敗！", file.c_str());
        DDReleaseSurface(&temp);
        return 0;
    }
    int result = 1;
    {
        // The inner block ends the lock's life before the surface under it is released.
        DDSurfaceLock lock;
        if (!lock.Lock(&temp, nBpp) || !lock.m_lpBits) {
            WriteDebugLog("Lock 失敗！");
            result = 0;
        } else {
            const uint32_t pixel = ReadPixel(lock, 0, 0);
            if (lpDTCon && nBpp == 16) {
                // Set here because the byte form leaves dwTransmit alone for 16-bit Direct3D.
                dwTransmit = pixel;
                platform::Bitmap bmp;
                if (!file.empty() && !platform::LoadBmpFile(file, bmp)) {
                    result = 0;
                } else {
                    // The loader keys the exact colour of the bitmaps: that of an 8-bit palette
                    // bitmap is its first table entry, whatever the top-left pixel shows.
                    if (bmp.bitCount == 8) {
                        const PALETTEENTRY& c = bmp.colorTable[0];
                        lpDTCon->rgbTransmitFile = RGBTRIPLE{c.peBlue, c.peGreen, c.peRed};
                    }
                    const DDCOLORMASK& m = cmSurface;
                    // The channels go over in the surface's own precision, 31 rather than 255 for
                    // a full five-bit channel, because the byte form only masks them in this case.
                    DDSetTransmit(static_cast<BYTE>(Channel(pixel, m.nShiftR, m.nMaxR)),
                                  static_cast<BYTE>(Channel(pixel, m.nShiftG, m.nMaxG)),
                                  static_cast<BYTE>(Channel(pixel, m.nShiftB, m.nMaxB)));
                    WriteDebugLogF("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
                }
            } else if (lpDTCon) {
                DDSetTransmit(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
            } else {
                // DirectDraw keeps the raw pixel. The byte form would scale the channels down from
                // 0-255 at 16 bits, which is wrong for values already in surface precision.
                dwTransmit = pixel;
                if (nBpp == 32 && lpDDCon)
                    lpDDCon->rgbTransmit = RGBTRIPLE{static_cast<BYTE>(pixel), static_cast<BYTE>(pixel >> 8),
                                                     static_cast<BYTE>(pixel >> 16)};
            }
        }
    }
    DDReleaseSurface(&temp);
    return result;
}

// What the arguments mean depends on the mode: 16-bit Direct3D takes them in surface precision,
// the other handled cases as 0-255.
void DDSetTransmit(BYTE red, BYTE green, BYTE blue) {
    const DDCOLORMASK& m = cmSurface;
    if (lpDTCon) {
        lpDTCon->rgbTransmit = RGBTRIPLE{blue, green, red};
        WriteDebugLogF("SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,"
                       "lpDTCon->rgbTransmit.rgbtBlue = %d",
                       red, green, blue);
        if (nBpp != 16 && nBpp != 32) return;
        // Ordinary surfaces mark transparency with zero in every channel, alpha included. The Back
        // values hold the visible colour for the back buffer, and DDTransparentValue chooses
        // between the two.
        lpDTCon->dwTransmit_32 = 0;
        lpDTCon->dwTransmitBack_32 = 0xFF000000u | DWORD{red} << 16 | DWORD{green} << 8 | blue;
        lpDTCon->wTransmit_16 = 0;
        if (nBpp == 16) {
            // Callers pass channel values of the surface's precision: masked, not scaled.
            lpDTCon->wTransmitBack_16 =
                static_cast<WORD>((blue & m.nMaxB) << m.nShiftB | (green & m.nMaxG) << m.nShiftG |
                                  (red & m.nMaxR) << m.nShiftR | (m.nMaxA & 1) << m.nShiftA);
        } else {
            lpDTCon->wTransmitBack_16 = 0;
            dwTransmit = lpDTCon->dwTransmit_32;
        }
        return;
    }
    if (nBpp == 16) {
        // Scales 0-255 down to each channel's maximum: 128 with a maximum of 31 gives 15.
        dwTransmit = static_cast<WORD>((blue * m.nMaxB / 255) << m.nShiftB | (green * m.nMaxG / 255) << m.nShiftG |
                                       (red * m.nMaxR / 255) << m.nShiftR);
        WriteDebugLog("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
        DebugBoxF("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", static_cast<int>(dwTransmit), red, green, blue,
                  Channel(dwTransmit, m.nShiftR, m.nMaxR) * 255 / m.nMaxR,
                  Channel(dwTransmit, m.nShiftG, m.nMaxG) * 255 / m.nMaxG,
                  Channel(dwTransmit, m.nShiftB, m.nMaxB) * 255 / m.nMaxB);
    } else if (nBpp == 32) {
        dwTransmit = DWORD{red} << 16 | DWORD{green} << 8 | blue;
        if (lpDDCon) lpDDCon->rgbTransmit = RGBTRIPLE{blue, green, red};
    }
}

void DDReadColorMasks(DDCOLORMASK& mask) {
    if (lpDTCon || !PrimarySD.lpDDS || !PrimarySD.lpDDS->lpDDSurface) return;
    DDPIXELFORMAT pf;
    if (FAILED(PrimarySD.lpDDS->lpDDSurface->GetPixelFormat(&pf))) return;
    // Cleared only once the format is known, so a failed query leaves the caller's record intact.
    // The reset also matters because read counts each shift up from the field's initial value.
    mask = DDCOLORMASK{};
    // Counts the zero bits below the mask as the shift and takes the rest as the maximum: 0x07E0
    // gives shift 5 and maximum 63. This relies on the mask's bits being contiguous.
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
    // Packs like the 16-bit case of PalNumToRGB: with shifts 11, 5 and 0, the entry (31, 63, 31)
    // becomes 0xFFFF.
    return static_cast<WORD>((e.peRed & cmSurface.nMaxR) << cmSurface.nShiftR |
                             (e.peGreen & cmSurface.nMaxG) << cmSurface.nShiftG |
                             (e.peBlue & cmSurface.nMaxB) << cmSurface.nShiftB);
}
