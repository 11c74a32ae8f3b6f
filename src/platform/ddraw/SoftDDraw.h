#pragma once
// The software DirectDraw 7 device: surfaces of 8, 16, 24 or 32 bits are pixel buffers in memory;
// blits copy (stretching by whole pixels) with an optional source colour key or fill a colour; locks
// hand out the pixels; the primary surface is the picture on the screen, handed to the presenter
// whenever it changes (through its palette at 8 bits). Exclusive mode and display-mode switches do
// not exist: the "display mode" only fixes the depth of the surfaces. Objects are shared pointers:
// Release is letting go of the pointer, and each object keeps the DirectDraw object alive, so that
// a forgotten surface shows as a leak when the DirectDraw object is let go.
//
// What a real display would decide (failing steps, lost surfaces, running out of video memory) is set
// by tests through Driver() and the test functions.
#include <array>
#include <memory>
#include <vector>

#include "platform/ddraw/DDrawTypes.h"
#include "platform/graphics/BmpReader.h"
#include "platform/graphics/PixelBuffer.h"
#include "platform/window/VerticalBlank.h"

namespace platform::ddraw {

// The step of opening the display that fails next (each fails with DDERR_GENERIC once set).
struct DriverConfig {
    bool failCreate = false;
    bool failCooperativeLevel = false;
    bool failDisplayMode = false;
    // SetDisplayMode with a refresh rate fails; without one it works.
    bool failRefreshRate = false;
    bool failPrimary = false;
    bool failAttachedSurface = false;
    bool failPalette = false;
    bool failSetPalette = false;
    bool failClipper = false;
    bool failClipperWindow = false;
    bool failSetClipper = false;
    bool failColorKey = false;
    // 16-bit display modes are 5:6:5 unless this asks for 5:5:5.
    bool rgb555 = false;
    // Bytes of off-screen surfaces video memory holds (DDERR_OUTOFVIDEOMEMORY beyond).
    uint64_t videoMemoryBytes = 256ull * 1024 * 1024;
    // The next n off-screen surfaces fail in system memory too.
    int failSystemSurfaces = 0;
    // 1:1 blits copy whole rows (the same pixels as the per-column path, which tests compare them
    // with when this is off).
    bool rowBlits = true;
    // Keyed rows take 32 bytes at a time (AVX2), and leave keyed pixels by masked stores (AVX-512),
    // where the processor can; tests turn these off to check the narrower ways too.
    bool wideRows = true;
    bool maskedStores = true;
    // The primary surface is handed over row by row in its depth's own loop (the same pixels as the
    // general per-pixel path, which tests compare them with when this is off, and which 24 bits take).
    bool primaryRows = true;
};

DriverConfig& Driver();
void ResetDriver();

class DirectDraw;
class Palette;
class Clipper;

class Surface {
public:
    Surface(std::shared_ptr<DirectDraw> owner, int width, int height, int bpp, DWORD caps, uint64_t videoBytes);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HRESULT Blt(const RECT* destRect, Surface* src, const RECT* srcRect, DWORD flags, const DDBLTFX* fx);
    HRESULT BltFast(DWORD x, DWORD y, Surface* src, const RECT* srcRect, DWORD flags);
    HRESULT Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event);
    HRESULT Unlock(const RECT* rect);
    HRESULT SetColorKey(DWORD flags, const DDCOLORKEY* key);
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) const;
    HRESULT Flip(Surface* target, DWORD flags);
    HRESULT GetAttachedSurface(const DDSCAPS2* caps, std::shared_ptr<Surface>* out);
    HRESULT IsLost() const;
    HRESULT Restore();
    HRESULT SetPalette(const std::shared_ptr<Palette>& palette);
    HRESULT SetClipper(const std::shared_ptr<Clipper>& clipper);
    HRESULT GetPixelFormat(DDPIXELFORMAT* format) const;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) const;

    // What the screen-font and bitmap code do through a device context of the surface (GetDC with
    // BitBlt or StretchBlt): copies a bitmap rectangle onto the surface, mirrored where the source
    // width or height is negative (then the source runs back from sx - 1 or sy - 1), stretched by whole
    // pixels, and converted to the surface's depth (an 8-bit surface takes the colour-table indices).
    HRESULT DrawBitmap(const RECT& dest, const Bitmap& bitmap, int sx, int sy, int sw, int sh);

    // Test functions and the presenter's view.
    const PixelBuffer& Pixels() const { return pixels_; }
    PixelBuffer& Pixels() { return pixels_; }
    int BitsPerPixel() const { return bpp_; }
    DWORD Caps() const { return caps_; }
    bool IsPrimary() const { return caps_ & DDSCAPS_PRIMARYSURFACE; }
    // The surface loses its pixels (they become 0) until Restore.
    void Lose();

private:
    friend class DirectDraw;
    HRESULT CheckBlitTarget() const;
    void Changed();
    // One row of a blit, through the source columns of columns_.
    template <typename Pixel>
    void CopyRow(const PixelBuffer& from, int sy, int y, int left, bool keyed, const DDCOLORKEY& key);
    // The rows of a 1:1 blit of 1, 2 or 4 bytes a pixel, from (sx, sy) of the source.
    void CopyRows(const PixelBuffer& from, int sx, int sy, const RECT& drawn, bool keyed, const DDCOLORKEY& key);

    std::shared_ptr<DirectDraw> owner_;
    int bpp_;
    DWORD caps_;
    uint64_t videoBytes_;
    PixelBuffer pixels_;
    bool locked_ = false;
    bool lost_ = false;
    bool hasColorKey_ = false;
    DDCOLORKEY colorKey_;
    std::shared_ptr<Palette> palette_;
    std::shared_ptr<Clipper> clipper_;
    std::shared_ptr<Surface> backBuffer_;
    std::vector<int> columns_;
};

class Palette {
public:
    Palette(std::shared_ptr<DirectDraw> owner, const PALETTEENTRY* entries);
    HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);
    HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries) const;
    const std::array<PALETTEENTRY, 256>& Entries() const { return entries_; }

private:
    std::shared_ptr<DirectDraw> owner_;
    std::array<PALETTEENTRY, 256> entries_{};
};

class Clipper {
public:
    explicit Clipper(std::shared_ptr<DirectDraw> owner) : owner_(std::move(owner)) {}
    HRESULT SetHWnd(DWORD flags, HWND window);
    HWND Window() const { return window_; }

private:
    std::shared_ptr<DirectDraw> owner_;
    HWND window_ = nullptr;
};

class DirectDraw : public std::enable_shared_from_this<DirectDraw> {
public:
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD flags);
    HRESULT RestoreDisplayMode();
    HRESULT CreateSurface(DDSURFACEDESC2* desc, std::shared_ptr<Surface>* out);
    HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, std::shared_ptr<Palette>* out);
    HRESULT CreateClipper(DWORD flags, std::shared_ptr<Clipper>* out);
    HRESULT WaitForVerticalBlank(DWORD flags, void* event);
    HRESULT FlipToGDISurface();
    HRESULT GetMonitorFrequency(DWORD* hz) const;
    HRESULT GetAvailableVidMem(const DDSCAPS2* caps, DWORD* total, DWORD* free) const;

    // The depth of the display: the mode set, else the desktop's.
    int DisplayBitsPerPixel() const;
    // Test function: every video-memory surface and the primary surface lose their pixels.
    void LoseSurfaces();
    // Hands the primary surface's picture to the presenter (after every change of it).
    void ShowPrimary();

private:
    friend class Surface;
    int modeBpp_ = 0;
    DWORD cooperativeFlags_ = 0;
    uint64_t videoUsed_ = 0;
    std::weak_ptr<Surface> primary_;
    std::vector<std::weak_ptr<Surface>> surfaces_;
    int modeWidth_ = 0;
    int modeHeight_ = 0;
    VerticalBlank vblank_;
    std::vector<uint32_t> frame_;
};

HRESULT DirectDrawCreateEx(const void* guid, std::shared_ptr<DirectDraw>* out);

}  // namespace platform::ddraw
