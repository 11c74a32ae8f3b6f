/*
 * Every DirectDraw call works on pixel buffers in ordinary memory, and the screen sees a result
 * only when a change to the primary surface runs through Surface::Changed to
 * DirectDraw::ShowPrimary, which converts the picture to 32-bit pixels and passes it to the
 * presenter. A surface moves between usable, locked and lost, and blits, locks and flips test
 * those states before touching pixels. Surfaces, palettes and clippers hold the device by shared
 * pointer while the device holds surfaces weakly, so no ownership cycle forms. The settings behind
 * Driver() are shared by all devices and read at the time of each call, so changing one affects
 * objects that already exist.
 */
#include "platform/ddraw/SoftDDraw.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ddraw/KeyedRows.h"
#include "platform/window/DisplayHost.h"
#include "platform/window/Presenter.h"

namespace platform::ddraw {
namespace {

// The top bit is set, so FAILED() treats this as an error like the other DDERR codes.
constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);

// Built on first use and then kept for the whole run; Driver() hands out a reference to this one
// object.
DriverConfig& Config() {
    static DriverConfig config;
    return config;
}

ChannelLayout Layout16() { return Driver().rgb555 ? kLayoutX1R5G5B5 : kLayoutR5G6B5; }

// Any depth but 16 gets the 32-bit layout. That suits 24 bits, whose colour channels sit in the
// same places, and callers with 8-bit surfaces make no use of the result.
ChannelLayout LayoutFor(int bpp) { return bpp == 16 ? Layout16() : kLayoutX8R8G8B8; }

// Shifting a 32-bit value by 32 is undefined in C++, so full depth is answered separately. For 16
// bits the mask is 0x10000 - 1 = 0xFFFF.
uint32_t MaskFor(int bpp) { return bpp >= 32 ? 0xFFFFFFFFu : (1u << bpp) - 1; }

// Right and bottom are exclusive, so a rectangle ending at 640 fits a width of 640. Empty and
// inverted rectangles fail, which lets callers divide by the width and height of one that passed.
bool Inside(const RECT& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right && r.top < r.bottom;
}

// The part of a rectangle that lies on a surface (a clipper's window is the whole surface here).
RECT ClipTo(const RECT& r, int width, int height) {
    // A rectangle wholly outside comes back empty or inverted: left 700, right 750 on a width of
    // 640 gives left 700, right 640. Callers must reject that with Inside or loop in a way that
    // runs zero times.
    return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width),
                std::min<LONG>(r.bottom, height)};
}

}  // namespace

DriverConfig& Driver() { return Config(); }
// Assigns over the same object, so references obtained earlier from Driver() stay valid and see
// the defaults.
void ResetDriver() { Config() = DriverConfig{}; }

// ---- surfaces

Surface::Surface(std::shared_ptr<DirectDraw> owner, int width, int height, int bpp, DWORD caps, uint64_t videoBytes)
    : owner_(std::move(owner)), bpp_(bpp), caps_(caps), videoBytes_(videoBytes) {
    pixels_.Reset(width, height, bpp / 8);
}

// Gives back exactly what CreateSurface charged; surfaces in system memory and the primary chain
// were charged 0. owner_ is still alive here, because members are destroyed after the destructor
// body.
Surface::~Surface() { owner_->videoUsed_ -= videoBytes_; }

// Loss is tested before the lock, so a surface that is both reports DDERR_SURFACELOST. Blt, Lock
// and DrawBitmap all pass through this check, which is also what limits a surface to one lock at a
// time.
HRESULT Surface::CheckBlitTarget() const {
    if (lost_) return DDERR_SURFACELOST;
    if (locked_) return DDERR_SURFACEBUSY;
    return DD_OK;
}

// Must follow each change of pixels or palette. A back buffer lacks the primary flag, so drawing
// on it stays unseen until Flip.
void Surface::Changed() {
    if (IsPrimary()) owner_->ShowPrimary();
}

// Clears whole rows by pitch, padding included. It doesn't present anything: ShowPrimary skips a
// lost surface, so the presenter is sent no blank frame.
void Surface::Lose() {
    lost_ = true;
    std::fill(pixels_.Bits(), pixels_.Bits() + static_cast<size_t>(pixels_.Pitch()) * pixels_.Height(), 0);
}

// Checks run from the target to the source, and nothing is written until all have passed. After
// that a blit takes one of three routes: a fill, whole rows when the sizes match, or a table of
// source columns when stretching.
HRESULT Surface::Blt(const RECT* destRect, Surface* src, const RECT* srcRect, DWORD flags, const DDBLTFX* fx) {
    if (HRESULT hr = CheckBlitTarget(); FAILED(hr)) return hr;
    RECT whole{0, 0, pixels_.Width(), pixels_.Height()};
    RECT dr = destRect ? *destRect : whole;
    // dr keeps the full requested rectangle because scaling is measured from it, while drawn is
    // the part actually written. Using drawn for the scale would squeeze the picture at the
    // surface's edges.
    RECT drawn = clipper_ ? ClipTo(dr, pixels_.Width(), pixels_.Height()) : dr;
    // With a clipper, a target wholly off the surface is a success that draws nothing; without
    // one, any overhang is an error. Past this point drawn isn't empty, so dw and dh below are
    // above 0.
    if (!Inside(drawn, pixels_.Width(), pixels_.Height())) return clipper_ ? DD_OK : DDERR_INVALIDRECT;

    // Fills are settled before src is looked at, so src may be null here. The colour is cut to the
    // surface's depth: 0x12345678 on 16 bits fills with 0x5678.
    if (flags & DDBLT_COLORFILL) {
        if (!fx) return DDERR_INVALIDPARAMS;
        // A fill of the whole surface is written when the surface is next used (a locked surface takes
        // no blit, so no pointer into it is held).
        if (drawn.left == 0 && drawn.top == 0 && drawn.right == pixels_.Width() && drawn.bottom == pixels_.Height())
            pixels_.FillAll(fx->dwFillColor & MaskFor(bpp_));
        else
            pixels_.Fill(drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top,
                         fx->dwFillColor & MaskFor(bpp_));
        Changed();
        return DD_OK;
    }
    if (!src) return DDERR_INVALIDPARAMS;
    if (src->lost_) return DDERR_SURFACELOST;
    if (src->locked_) return DDERR_SURFACEBUSY;
    // Pixels are copied as raw values with no conversion of depth, so both surfaces must agree.
    if (src->bpp_ != bpp_) return DDERR_INVALIDPIXELFORMAT;
    RECT sr = srcRect ? *srcRect : RECT{0, 0, src->pixels_.Width(), src->pixels_.Height()};
    if (!Inside(sr, src->pixels_.Width(), src->pixels_.Height())) return DDERR_INVALIDRECT;

    // A blit within one surface reads from a copy, as overlapping blits must.
    PixelBuffer copy;
    const PixelBuffer* from = &src->pixels_;
    if (src == this) {
        copy = pixels_;
        from = &copy;
    }
    // Asking for a keyed blit from a source without a key gives a plain copy, not an error.
    bool keyed = (flags & DDBLT_KEYSRC) && src->hasColorKey_;
    DDCOLORKEY key = src->colorKey_;
    int dw = dr.right - dr.left, dh = dr.bottom - dr.top, sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    // Three-byte pixels have no row routine for keys, so they take the general path even at 1:1.
    if (sw == dw && sh == dh && Driver().rowBlits && pixels_.BytesPerPixel() != 3) {
        // What clipping cut from the target is skipped in the source too: with dr.left at -5 and
        // drawn.left at 0, reading starts at sr.left + 5.
        CopyRows(*from, sr.left + (drawn.left - dr.left), sr.top + (drawn.top - dr.top), drawn, keyed, key);
        Changed();
        return DD_OK;
    }
    // Each destination column takes the same source column on every row: column x - dr.left of dw
    // takes sw (x - dr.left) / dw, stepped on with its remainder.
    columns_.resize(static_cast<size_t>(drawn.right - drawn.left));
    // Starts the stepping at the first visible column. With dr.left -3, dw 10 and sw 5, column 0
    // has step 15, so column is sr.left + 1 and rest 5; the next column brings rest to 10, which
    // moves column to sr.left + 2 and rest to 0, the same as 4 * 5 / 10 = 2.
    int64_t step = int64_t{drawn.left - dr.left} * sw;
    int column = sr.left + static_cast<int>(step / dw), rest = static_cast<int>(step % dw);
    for (int x = drawn.left; x < drawn.right; ++x) {
        columns_[x - drawn.left] = column;
        rest += sw;
        column += rest / dw;
        rest %= dw;
    }
    for (int y = drawn.top; y < drawn.bottom; ++y) {
        // The product is taken in 64 bits so that large rectangles can't overflow before the
        // division.
        int syy = sr.top + static_cast<int>(int64_t{y - dr.top} * sh / dh);
        switch (pixels_.BytesPerPixel()) {
        case 4: CopyRow<uint32_t>(*from, syy, y, drawn.left, keyed, key); break;
        case 2: CopyRow<uint16_t>(*from, syy, y, drawn.left, keyed, key); break;
        case 1: CopyRow<uint8_t>(*from, syy, y, drawn.left, keyed, key); break;
        default:
            for (size_t i = 0; i < columns_.size(); ++i) {
                uint32_t v = from->Get(columns_[i], syy);
                // Both ends of the key range are included, and a matching source pixel leaves the
                // target as it was.
                if (keyed && v >= key.dwColorSpaceLowValue && v <= key.dwColorSpaceHighValue) continue;
                pixels_.Set(drawn.left + static_cast<int>(i), y, v);
            }
        }
    }
    Changed();
    return DD_OK;
}

// Needs columns_ filled for the current blit, one entry per target pixel. Pixels go through memcpy
// because the rows are byte pointers, which makes no demand on alignment or aliasing.
template <typename Pixel>
void Surface::CopyRow(const PixelBuffer& from, int sy, int y, int left, bool keyed, const DDCOLORKEY& key) {
    const uint8_t* in = from.Row(sy);
    uint8_t* out = pixels_.Row(y) + static_cast<size_t>(left) * sizeof(Pixel);
    for (size_t i = 0; i < columns_.size(); ++i) {
        Pixel v;
        std::memcpy(&v, in + static_cast<size_t>(columns_[i]) * sizeof v, sizeof v);
        // The pixel is widened to 32 bits for the comparison, so a key range lying above the
        // pixel's depth matches nothing.
        if (keyed && v >= key.dwColorSpaceLowValue && v <= key.dwColorSpaceHighValue) continue;
        std::memcpy(out + i * sizeof v, &v, sizeof v);
    }
}

namespace {

// The widest way of keyed rows that the processor and the driver's settings allow.
KeyedRowWay KeyedRowWayNow() {
    // The processor is asked once, while the driver's settings are read on every call, so tests
    // can switch ways between blits.
    static const KeyedRowWay widest = WidestKeyedRowWay();
    if (!Driver().wideRows) return KeyedRowWay::Sse2;
    // Turning masked stores off lowers only the Masked way; a narrower one is returned unchanged.
    if (widest == KeyedRowWay::Masked && !Driver().maskedStores) return KeyedRowWay::Avx2;
    return widest;
}

}  // namespace

// Relies on Blt having clipped drawn and checked the source, since it does no bounds checks of its
// own. Keys are prepared once per blit, in all three pixel widths, and the depth picks which one
// is used.
void Surface::CopyRows(const PixelBuffer& from, int sx, int sy, const RECT& drawn, bool keyed, const DDCOLORKEY& key) {
    const int bpp = pixels_.BytesPerPixel(), n = drawn.right - drawn.left;
    const uint32_t low = key.dwColorSpaceLowValue, high = key.dwColorSpaceHighValue;
    const KeySpan<uint8_t> key8(low, high);
    const KeySpan<uint16_t> key16(low, high);
    const KeySpan<uint32_t> key32(low, high);
    const KeyedRowWay way = KeyedRowWayNow();
    for (int y = drawn.top; y < drawn.bottom; ++y) {
        const uint8_t* in = from.Row(sy + (y - drawn.top)) + static_cast<size_t>(sx) * bpp;
        uint8_t* out = pixels_.Row(y) + static_cast<size_t>(drawn.left) * bpp;
        if (!keyed)
            std::memcpy(out, in, static_cast<size_t>(n) * bpp);
        else if (bpp == 4)
            KeyedRow(in, out, n, key32, way);
        else if (bpp == 2)
            KeyedRow(in, out, n, key16, way);
        else
            KeyedRow(in, out, n, key8, way);
    }
}

// The target size comes from the source rectangle, so this blit can't stretch. The state, depth
// and source checks are left to Blt.
HRESULT Surface::BltFast(DWORD x, DWORD y, Surface* src, const RECT* srcRect, DWORD flags) {
    if (!src) return DDERR_INVALIDPARAMS;
    RECT sr = srcRect ? *srcRect : RECT{0, 0, src->pixels_.Width(), src->pixels_.Height()};
    RECT dr{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (sr.right - sr.left),
            static_cast<LONG>(y) + (sr.bottom - sr.top)};
    if (!Inside(dr, pixels_.Width(), pixels_.Height())) return DDERR_INVALIDRECT;
    // BltFast never clips, even with a clipper attached.
    auto clipper = std::move(clipper_);
    HRESULT hr = Blt(&dr, src, &sr, (flags & DDBLTFAST_SRCCOLORKEY) ? DDBLT_KEYSRC : 0, nullptr);
    clipper_ = std::move(clipper);
    return hr;
}

// The pitch returned is that of the whole surface even when a rectangle is locked, so callers step
// by it from the rectangle's first pixel.
HRESULT Surface::Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD, void*) {
    if (!desc) return DDERR_INVALIDPARAMS;
    if (HRESULT hr = CheckBlitTarget(); FAILED(hr)) return hr;
    int x = 0, y = 0;
    if (rect) {
        if (!Inside(*rect, pixels_.Width(), pixels_.Height())) return DDERR_INVALIDRECT;
        x = rect->left;
        y = rect->top;
    }
    // Must come before lpSurface is set, because GetSurfaceDesc writes null there.
    GetSurfaceDesc(desc);
    desc->lpSurface = pixels_.Row(y) + x * pixels_.BytesPerPixel();
    // Set only after every check, so a failed Lock needs no Unlock.
    locked_ = true;
    return DD_OK;
}

HRESULT Surface::Unlock(const RECT*) {
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    // Writes made through the locked pointer aren't tracked, so the picture is presented on unlock
    // even if nothing was changed.
    Changed();
    return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, const DDCOLORKEY* key) {
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    if (Driver().failColorKey) return DDERR_GENERIC;
    // A null key removes the key. colorKey_ then keeps its old value, which is why readers must
    // look at hasColorKey_ first.
    hasColorKey_ = key != nullptr;
    if (key) colorKey_ = *key;
    return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, DDCOLORKEY* key) const {
    if (!(flags & DDCKEY_SRCBLT) || !key) return DDERR_INVALIDPARAMS;
    if (!hasColorKey_) return DDERR_NOTFOUND;
    *key = colorKey_;
    return DD_OK;
}

// The two surfaces trade pixel buffers, not identities: a caller's pointers still mean front and
// back, and palette, key and clipper stay where they were. The old front picture becomes the back
// buffer's content.
HRESULT Surface::Flip(Surface*, DWORD) {
    if (!backBuffer_) return DDERR_NOTFLIPPABLE;
    if (lost_ || backBuffer_->lost_) return DDERR_SURFACELOST;
    if (locked_ || backBuffer_->locked_) return DDERR_SURFACEBUSY;
    pixels_.Swap(backBuffer_->pixels_);
    Changed();
    return DD_OK;
}

HRESULT Surface::GetAttachedSurface(const DDSCAPS2* caps, std::shared_ptr<Surface>* out) {
    if (!caps || !out) return DDERR_INVALIDPARAMS;
    if (Driver().failAttachedSurface) return DDERR_GENERIC;
    // Only the surface that leads a flip chain has backBuffer_, so asking the back buffer itself
    // finds nothing.
    if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !backBuffer_) return DDERR_NOTFOUND;
    *out = backBuffer_;
    return DD_OK;
}

HRESULT Surface::IsLost() const { return lost_ ? DDERR_SURFACELOST : DD_OK; }

// Only the flag is cleared. The pixels remain 0 from Lose, so the caller has to draw the picture
// again.
HRESULT Surface::Restore() {
    lost_ = false;
    return DD_OK;
}

HRESULT Surface::SetPalette(const std::shared_ptr<Palette>& palette) {
    if (bpp_ != 8) return DDERR_INVALIDPIXELFORMAT;
    if (Driver().failSetPalette) return DDERR_GENERIC;
    palette_ = palette;
    // The stored indices are unchanged but now stand for other colours, so a primary surface is
    // shown again.
    Changed();
    return DD_OK;
}

HRESULT Surface::SetClipper(const std::shared_ptr<Clipper>& clipper) {
    if (Driver().failSetClipper) return DDERR_GENERIC;
    clipper_ = clipper;
    return DD_OK;
}

HRESULT Surface::GetPixelFormat(DDPIXELFORMAT* format) const {
    if (!format) return DDERR_INVALIDPARAMS;
    *format = DDPIXELFORMAT{};
    format->dwRGBBitCount = static_cast<DWORD>(bpp_);
    if (bpp_ == 8) {
        format->dwFlags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
        return DD_OK;
    }
    ChannelLayout l = LayoutFor(bpp_);
    format->dwFlags = DDPF_RGB;
    // A channel's mask is its largest value moved into place: for 5:6:5 green, 63 << 5 is 0x07E0.
    format->dwRBitMask = static_cast<DWORD>(l.maxR) << l.shiftR;
    format->dwGBitMask = static_cast<DWORD>(l.maxG) << l.shiftG;
    format->dwBBitMask = static_cast<DWORD>(l.maxB) << l.shiftB;
    return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC2* desc) const {
    if (!desc) return DDERR_INVALIDPARAMS;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(pixels_.Width());
    desc->dwHeight = static_cast<DWORD>(pixels_.Height());
    desc->lPitch = pixels_.Pitch();
    desc->ddsCaps.dwCaps = caps_;
    // The pixel address is given out by Lock alone.
    desc->lpSurface = nullptr;
    GetPixelFormat(&desc->ddpfPixelFormat);
    return DD_OK;
}

HRESULT Surface::DrawBitmap(const RECT& dest, const Bitmap& bitmap, int sx, int sy, int sw, int sh) {
    if (HRESULT hr = CheckBlitTarget(); FAILED(hr)) return hr;
    int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    if (dw <= 0 || dh <= 0 || sw == 0 || sh == 0) return DDERR_INVALIDRECT;
    RECT drawn = ClipTo(dest, pixels_.Width(), pixels_.Height());
    ChannelLayout layout = LayoutFor(bpp_);
    // Maps target pixel i of d to a source pixel. Forward, start 0 and span 4 over 8 pixels takes
    // i = 5 to 20 / 8 = 2. Mirrored, start 10 and span -10 over 10 pixels takes i = 0 to 9 and i =
    // 9 to 0.
    auto sourceAt = [](int start, int span, int i, int d) {
        int64_t step = int64_t{i} * (span < 0 ? -span : span) / d;
        return span > 0 ? start + static_cast<int>(step) : start - 1 - static_cast<int>(step);
    };
    for (int y = drawn.top; y < drawn.bottom; ++y) {
        int by = sourceAt(sy, sh, y - dest.top, dh);
        // Source rows and columns outside the bitmap are skipped, leaving the surface's own pixels
        // there.
        if (by < 0 || by >= bitmap.height) continue;
        for (int x = drawn.left; x < drawn.right; ++x) {
            int bx = sourceAt(sx, sw, x - dest.left, dw);
            if (bx < 0 || bx >= bitmap.width) continue;
            uint32_t v;
            if (bpp_ == 8)
                v = bitmap.indices.empty() ? 0 : bitmap.Index(bx, by);
            else if (bpp_ == 16)
                v = PackArgb(bitmap.Pixel(bx, by), layout);
            else
                v = bitmap.Pixel(bx, by);
            pixels_.Set(x, y, v);
        }
    }
    Changed();
    return DD_OK;
}

// ---- palettes and clippers

Palette::Palette(std::shared_ptr<DirectDraw> owner, const PALETTEENTRY* entries) : owner_(std::move(owner)) {
    // Reads exactly 256 entries when given any; with null the palette stays all zero.
    if (entries) std::copy(entries, entries + 256, entries_.begin());
}

HRESULT Palette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
    // start is checked first so that 256 - start can't wrap. Start 250 accepts a count of 6 but
    // not 7, and start 256 accepts only 0.
    if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
    std::copy(entries, entries + count, entries_.begin() + start);
    // A palette doesn't record which surfaces use it, so the primary is presented again in any
    // case.
    owner_->ShowPrimary();
    return DD_OK;
}

HRESULT Palette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) const {
    if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
    std::copy(entries_.begin() + start, entries_.begin() + start + count, entries);
    return DD_OK;
}

HRESULT Clipper::SetHWnd(DWORD, HWND window) {
    if (Driver().failClipperWindow) return DDERR_GENERIC;
    // The window is only remembered. Blt looks at whether a clipper is attached, not at its
    // window.
    window_ = window;
    return DD_OK;
}

// ---- the DirectDraw object

HRESULT DirectDraw::SetCooperativeLevel(HWND, DWORD flags) {
    if (Driver().failCooperativeLevel) return DDERR_GENERIC;
    // Replaces the earlier flags. The exclusive bit kept here is what SetDisplayMode and flip
    // chains require later.
    cooperativeFlags_ = flags;
    return DD_OK;
}

// The mode is stored only after every check, so a refused call leaves the previous one in force. A
// refresh rate is used only to decide failure and isn't kept.
HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD) {
    if (!(cooperativeFlags_ & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return DDERR_UNSUPPORTEDMODE;
    if (Driver().failDisplayMode || (refreshRate != 0 && Driver().failRefreshRate)) return DDERR_GENERIC;
    modeBpp_ = static_cast<int>(bpp);
    modeWidth_ = static_cast<int>(width);
    modeHeight_ = static_cast<int>(height);
    return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode() {
    // A depth of 0 means no mode is set; the old width and height can stay, since they are read
    // only when the depth isn't 0. Existing surfaces keep their size and depth.
    modeBpp_ = 0;
    return DD_OK;
}

int DirectDraw::DisplayBitsPerPixel() const {
    return modeBpp_ ? modeBpp_ : CurrentDisplayHost().DesktopBitsPerPixel();
}

// Needs the device to be held by a shared pointer, as DirectDrawCreateEx makes it, because each
// surface takes one through shared_from_this.
HRESULT DirectDraw::CreateSurface(DDSURFACEDESC2* desc, std::shared_ptr<Surface>* out) {
    if (!desc || !out || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
    DWORD caps = desc->ddsCaps.dwCaps;
    int bpp = DisplayBitsPerPixel();
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (Driver().failPrimary) return DDERR_GENERIC;
        bool chain = caps & DDSCAPS_FLIP;
        if (chain && !(cooperativeFlags_ & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
        // The primary takes the size of the mode, or of the host's client area when no mode is
        // set; a size in desc is ignored.
        int w = modeBpp_ ? modeWidth_ : 0, h = modeBpp_ ? modeHeight_ : 0;
        if (!modeBpp_) {
            RECT rc = CurrentDisplayHost().ClientRectOnScreen(nullptr);
            w = rc.right - rc.left;
            h = rc.bottom - rc.top;
        }
        // Charged 0 bytes, so the primary chain doesn't count against the video memory limit. The
        // video-memory flag is still set, which is how LoseSurfaces finds it.
        auto primary = std::make_shared<Surface>(shared_from_this(), w, h, bpp, caps | DDSCAPS_VIDEOMEMORY, 0);
        if (chain)
            primary->backBuffer_ = std::make_shared<Surface>(
                shared_from_this(), w, h, bpp, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_VIDEOMEMORY, 0);
        primary_ = primary;
        surfaces_.push_back(primary);
        if (chain) surfaces_.push_back(primary->backBuffer_);
        *out = std::move(primary);
        return DD_OK;
    }
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || desc->dwWidth == 0 ||
        desc->dwHeight == 0 || desc->dwWidth > 16384 || desc->dwHeight > 16384)
        return DDERR_INVALIDPARAMS;
    // Without a pixel format of its own, an off-screen surface takes the display's depth.
    if (desc->dwFlags & DDSD_PIXELFORMAT) bpp = static_cast<int>(desc->ddpfPixelFormat.dwRGBBitCount);
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return DDERR_INVALIDPIXELFORMAT;
    // Counts pixels without row padding: 640 x 480 at 16 bits is 614400 bytes.
    uint64_t bytes = uint64_t{desc->dwWidth} * desc->dwHeight * (bpp / 8);
    uint64_t video = 0;
    if (caps & DDSCAPS_SYSTEMMEMORY) {
        if (Driver().failSystemSurfaces > 0) {
            // Counts down one failure per attempt, so creation succeeds again once it reaches 0.
            --Driver().failSystemSurfaces;
            return DDERR_OUTOFMEMORY;
        }
    } else {
        // Filling video memory exactly is allowed. Callers that get this error can ask again with
        // the system-memory flag, which skips the limit.
        if (videoUsed_ + bytes > Driver().videoMemoryBytes) return DDERR_OUTOFVIDEOMEMORY;
        // The surface remembers this charge and its destructor subtracts it, which keeps
        // videoUsed_ equal to the sum over living surfaces.
        video = bytes;
        videoUsed_ += bytes;
        caps |= DDSCAPS_VIDEOMEMORY;
    }
    auto surface = std::make_shared<Surface>(shared_from_this(), static_cast<int>(desc->dwWidth),
                                             static_cast<int>(desc->dwHeight), bpp, caps, video);
    surfaces_.push_back(surface);
    // Drops entries of surfaces already released, so the list doesn't grow with each one created.
    // The new surface is still held here and stays.
    std::erase_if(surfaces_, [](const std::weak_ptr<Surface>& w) { return w.expired(); });
    *out = std::move(surface);
    return DD_OK;
}

HRESULT DirectDraw::CreatePalette(DWORD flags, const PALETTEENTRY* entries, std::shared_ptr<Palette>* out) {
    if (!out || !entries || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
    if (Driver().failPalette) return DDERR_GENERIC;
    *out = std::make_shared<Palette>(shared_from_this(), entries);
    return DD_OK;
}

HRESULT DirectDraw::CreateClipper(DWORD, std::shared_ptr<Clipper>* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    if (Driver().failClipper) return DDERR_GENERIC;
    *out = std::make_shared<Clipper>(shared_from_this());
    return DD_OK;
}

HRESULT DirectDraw::WaitForVerticalBlank(DWORD, void*) {
    // Flags and event are ignored: each call goes to the same wait.
    vblank_.Wait();
    return DD_OK;
}

HRESULT DirectDraw::FlipToGDISurface() { return DD_OK; }

HRESULT DirectDraw::GetMonitorFrequency(DWORD* hz) const {
    if (!hz) return DDERR_INVALIDPARAMS;
    *hz = static_cast<DWORD>(CurrentDisplayHost().DesktopRefreshRate());
    return DD_OK;
}

HRESULT DirectDraw::GetAvailableVidMem(const DDSCAPS2*, DWORD* total, DWORD* free) const {
    // The result has only 32 bits, so a limit of 4 GiB or more is reported as 0xFFFFFFFF.
    uint64_t all = std::min<uint64_t>(Driver().videoMemoryBytes, 0xFFFFFFFFu);
    if (total) *total = static_cast<DWORD>(all);
    // Subtracts no more than the total, so free becomes 0 instead of wrapping when the limit was
    // lowered below what is in use.
    if (free) *free = static_cast<DWORD>(all - std::min(all, videoUsed_));
    return DD_OK;
}

void DirectDraw::LoseSurfaces() {
    // Surfaces in system memory are passed over and keep their pixels.
    for (auto& w : surfaces_)
        if (auto s = w.lock(); s && (s->caps_ & DDSCAPS_VIDEOMEMORY)) s->Lose();
}

namespace {

// A 32-bit row as the screen takes it: the colour bytes copied, the top byte 0.
void PrimaryRow32(const uint8_t* in, uint32_t* out, size_t n) {
    size_t x = 0;
#if defined(__SSE2__)
    const __m128i color = _mm_set1_epi32(0x00FFFFFF);
    // Takes eight pixels a turn as two 16-byte loads, with unaligned access since rows may start
    // anywhere. For n = 19 this covers 16 pixels and the loop below does the last 3; without SSE2
    // that loop does them all.
    for (; x + 8 <= n; x += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_and_si128(a, color));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_and_si128(b, color));
    }
#endif
    for (; x < n; ++x) {
        uint32_t v;
        std::memcpy(&v, in + 4 * x, 4);
        out[x] = v & 0x00FFFFFF;
    }
}

// Each channel of a 16-bit layout widened to 8 bits in its place of 0x00RRGGBB, as ExpandArgb does.
struct PrimaryColours16 {
    ChannelLayout layout;
    std::array<uint32_t, 256> r{}, g{}, b{};
    // Built once per frame so that each pixel costs three lookups instead of three channel
    // expansions. Entries above a channel's maximum stay 0 and aren't reached, as PrimaryRow16
    // masks by that maximum.
    explicit PrimaryColours16(const ChannelLayout& l) : layout(l) {
        for (int v = 0; v <= l.maxR; ++v) r[v] = ExpandChannel(v, l.maxR) << 16;
        for (int v = 0; v <= l.maxG; ++v) g[v] = ExpandChannel(v, l.maxG) << 8;
        for (int v = 0; v <= l.maxB; ++v) b[v] = ExpandChannel(v, l.maxB);
    }
};

void PrimaryRow16(const uint8_t* in, uint32_t* out, size_t n, const PrimaryColours16& c) {
    const ChannelLayout& l = c.layout;
    for (size_t x = 0; x < n; ++x) {
        uint16_t v;
        std::memcpy(&v, in + 2 * x, 2);
        // For 0xF800 in 5:6:5 the indices are 31, 0 and 0, which gives pure red. The channels
        // occupy separate bytes, so OR joins them without carries.
        out[x] = c.r[(v >> l.shiftR) & l.maxR] | c.g[(v >> l.shiftG) & l.maxG] | c.b[(v >> l.shiftB) & l.maxB];
    }
}

void PrimaryRow8(const uint8_t* in, uint32_t* out, size_t n, const std::array<uint32_t, 256>& colours) {
    for (size_t x = 0; x < n; ++x) out[x] = colours[in[x]];
}

}  // namespace

// Does nothing when the primary is gone or lost. Otherwise the whole picture is converted and
// sent, however small the change was.
void DirectDraw::ShowPrimary() {
    auto primary = primary_.lock();
    if (!primary || primary->lost_) return;
    const PixelBuffer& px = primary->pixels_;
    const size_t width = static_cast<size_t>(px.Width());
    // Rows are packed in frame_ with no padding, so row y starts at y * width whatever the
    // surface's pitch. The vector is kept between frames to reuse its memory.
    frame_.resize(width * px.Height());
    ChannelLayout layout = LayoutFor(primary->bpp_);
    if (Driver().primaryRows && primary->bpp_ != 24) {
        // Runs one depth's row routine over the picture, so the depth is chosen once per frame and
        // not at each pixel.
        auto eachRow = [&](auto row) {
            for (int y = 0; y < px.Height(); ++y) row(px.Row(y), &frame_[static_cast<size_t>(y) * width]);
        };
        if (primary->bpp_ == 32) {
            eachRow([&](const uint8_t* in, uint32_t* out) { PrimaryRow32(in, out, width); });
        } else if (primary->bpp_ == 16) {
            const PrimaryColours16 colours(layout);
            eachRow([&](const uint8_t* in, uint32_t* out) { PrimaryRow16(in, out, width, colours); });
        } else {
            // The table starts at zero, so an 8-bit primary without a palette shows black.
            std::array<uint32_t, 256> colours{};
            if (primary->palette_)
                for (size_t i = 0; i < colours.size(); ++i) {
                    const PALETTEENTRY& e = primary->palette_->Entries()[i];
                    colours[i] = uint32_t{e.peRed} << 16 | e.peGreen << 8 | e.peBlue;
                }
            eachRow([&](const uint8_t* in, uint32_t* out) { PrimaryRow8(in, out, width, colours); });
        }
        GetPresenter().PresentFrame(frame_, px.Width(), px.Height());
        return;
    }
    // Decides the depth at each pixel. A change to a colour rule here must also be made in the row
    // routines above, or the two paths will give different pictures.
    for (int y = 0; y < px.Height(); ++y) {
        uint32_t* out = &frame_[static_cast<size_t>(y) * width];
        for (int x = 0; x < px.Width(); ++x) {
            uint32_t v = px.Get(x, y);
            if (primary->bpp_ == 8) {
                PALETTEENTRY e = primary->palette_ ? primary->palette_->Entries()[v] : PALETTEENTRY{};
                out[x] = uint32_t{e.peRed} << 16 | e.peGreen << 8 | e.peBlue;
            } else if (primary->bpp_ == 16) {
                out[x] = ExpandArgb(v, layout) & 0x00FFFFFF;
            } else {
                out[x] = v & 0x00FFFFFF;
            }
        }
    }
    GetPresenter().PresentFrame(frame_, px.Width(), px.Height());
}

HRESULT DirectDrawCreateEx(const void*, std::shared_ptr<DirectDraw>* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    if (Driver().failCreate) return DDERR_GENERIC;
    *out = std::make_shared<DirectDraw>();
    return DD_OK;
}

}  // namespace platform::ddraw
