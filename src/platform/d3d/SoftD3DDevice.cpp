/*
 * Implements the Direct3D 9 device in software. State setters store values, draw calls fetch
 * vertices from the bound stream and turn them into pixels of the render target, and Present hands
 * the back buffer to the presenter. A strip of two triangles is first tried as one rectangle;
 * otherwise each triangle takes a fast path chosen from the current states, or the general path
 * that computes pixel by pixel. Draws must lie between BeginScene and EndScene, and Present
 * outside them. The serial number of the states ties the remembered fast-path choice to the states
 * it was made for.
 */
#include "platform/d3d/SoftD3DDevice.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>

#include "platform/d3d/PixelPipeline.h"
#include "platform/d3d/TexelAddress.h"
#include "platform/window/DisplayHost.h"
#include "platform/window/Presenter.h"

namespace platform::d3d {

// Bytes of textures held in the default and managed pools of one device.
class VideoMemory {
public:
    // Reserves bytes or changes nothing. A failed exchange reloads `used`, so the limit is tested
    // again against the fresh total; two threads asking for the last free bytes cannot both
    // succeed.
    bool Take(uint64_t bytes) {
        uint64_t used = used_.load();
        do {
            if (used + bytes > Driver().videoMemoryBytes) return false;
        } while (!used_.compare_exchange_weak(used, used + bytes));
        return true;
    }
    // The amount must equal what Take was given, which holds because ~Surface computes it from the
    // same size and format as CreateTexture.
    void Give(uint64_t bytes) { used_ -= bytes; }

private:
    std::atomic<uint64_t> used_{0};
};

namespace {

// One configuration serves all devices. Its memory limit and fast-path switch are read at the time
// of use, so changing them affects devices that already exist, whereas capabilities are read when
// a device is created.
DriverConfig& Config() {
    static DriverConfig config;
    return config;
}

bool KnownFormat(D3DFORMAT f) {
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_A1R5G5B5;
}

// v & (v - 1) clears the lowest set bit, so nothing remains of a power of two: 64 & 63 is 0, but
// 96 & 95 is 64. Zero would pass that test and is excluded first.
bool IsPow2(UINT v) { return v != 0 && (v & (v - 1)) == 0; }

// The product is formed in 64 bits: 65536 x 65536 pixels of 4 bytes would not fit in 32.
uint64_t SurfaceBytes(UINT w, UINT h, D3DFORMAT f) { return uint64_t{w} * h * BytesPerPixelOf(f); }

// A row of 16-bit pixels as the presenter takes them: 0x00RRGGBB, widened as ExpandArgb does.
template <D3DFORMAT kFormat>
void WidenRow(const uint8_t* row, int n, uint32_t* out) {
    for (int x = 0; x < n; ++x) out[x] = PixelFormat<kFormat>::ToArgb(PixelFormat<kFormat>::Read(row, x)) & 0x00FFFFFF;
}

// Rounds halves up, 127.5 to 128. The clamp comes before the cast because an interpolated colour
// can stray slightly outside 0..255, and converting a negative double to an unsigned integer is
// undefined.
uint32_t RoundChannel(double v) { return static_cast<uint32_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); }

}  // namespace

DriverConfig& Driver() { return Config(); }
// Assigns in place, so references obtained earlier from Driver() remain valid and see the
// defaults.
void ResetDriver() { Config() = DriverConfig{}; }

// The default case treats a format not listed as X8R8G8B8, in step with the four bytes that
// BytesPerPixelOf gives it. A new 16-bit format has to be added to both functions, to KnownFormat
// and to the writer and fetcher choices below.
ChannelLayout LayoutOf(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8: return kLayoutA8R8G8B8;
    case D3DFMT_R5G6B5: return kLayoutR5G6B5;
    case D3DFMT_A1R5G5B5: return kLayoutA1R5G5B5;
    default: return kLayoutX8R8G8B8;
    }
}

int BytesPerPixelOf(D3DFORMAT format) { return format == D3DFMT_R5G6B5 || format == D3DFMT_A1R5G5B5 ? 2 : 4; }

// ---- surfaces, textures, buffers

Surface::Surface(const D3DSURFACE_DESC& desc, bool lockable, std::shared_ptr<VideoMemory> memory)
    : desc_(desc), lockable_(lockable), memory_(std::move(memory)) {
    pixels_.Reset(static_cast<int>(desc.Width), static_cast<int>(desc.Height), BytesPerPixelOf(desc.Format));
}

// Gives back the bytes that CreateTexture took. The account is null for back buffers, offscreen
// surfaces and system-memory textures, which are not counted. Sharing its ownership lets a texture
// be destroyed after its device.
Surface::~Surface() {
    if (memory_) memory_->Give(SurfaceBytes(desc_.Width, desc_.Height, desc_.Format));
}

// Gives direct access to the pixels, one lock at a time; a second one is refused until UnlockRect.
// A null rectangle means the whole surface.
HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    if (!locked || !lockable_ || locked_) return D3DERR_INVALIDCALL;
    int x = 0, y = 0;
    if (rect) {
        // The right and bottom edges are exclusive. A rectangle that is empty or reaches outside
        // the surface is refused, not clipped, so the pointer handed out lies inside the pixels.
        if (rect->left < 0 || rect->top < 0 || rect->right > pixels_.Width() || rect->bottom > pixels_.Height() ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        x = rect->left;
        y = rect->top;
    }
    locked_ = true;
    locked->Pitch = pixels_.Pitch();
    // The pointer is to the rectangle's first pixel, but the pitch remains that of the whole
    // surface. With left 10 and top 2 in a 16-bit format it is 20 bytes into row 2.
    locked->pBits = pixels_.Row(y) + x * pixels_.BytesPerPixel();
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) const {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

// Level 0 is the one level a texture has. The caller shares its ownership, so a level of the
// default pool that is still held makes Reset fail.
HRESULT Texture::GetSurfaceLevel(UINT level, std::shared_ptr<Surface>* out) {
    if (level != 0 || !out) return D3DERR_INVALIDCALL;
    *out = level0_;
    return D3D_OK;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level != 0) return D3DERR_INVALIDCALL;
    HRESULT hr = level0_->GetDesc(desc);
    // GetDesc refuses a null pointer, so desc is touched only once that call has succeeded.
    if (SUCCEEDED(hr)) desc->Type = D3DRTYPE_SURFACE;
    return hr;
}

// A size of 0 is accepted for every valid offset and stands for no particular length. The buffer
// stays locked until Unlock, and a second Lock is refused meanwhile.
HRESULT Buffer::Lock(UINT offset, UINT size, void** data, DWORD) {
    if (!data || locked_ || offset > bytes_.size()) return D3DERR_INVALIDCALL;
    // Written as a subtraction because offset + size could wrap around in 32 bits; the test before
    // it keeps the subtraction from going below zero. In 100 bytes, offset 60 with size 40 passes
    // and with 41 fails.
    if (size != 0 && size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
    locked_ = true;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT Buffer::Unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

// ---- the device

struct Device::Vertex {
    // Screen position, colour channels in 0..255 and texture coordinates, all in doubles for the
    // edge and plane arithmetic. Depth and rhw are not kept, since attributes are interpolated
    // linearly over the screen. u and v stay 0 when the vertex format has no texture coordinates.
    double x = 0, y = 0;
    double a = 255, r = 255, g = 255, b = 255;
    double u = 0, v = 0;
};

// The sizes in pp must already be filled in, as CreateDevice does: the back buffer is created from
// them at once.
Device::Device(const D3DPRESENT_PARAMETERS& pp, const D3DCAPS9& caps, std::shared_ptr<VideoMemory> memory)
    : pp_(pp), caps_(caps), memory_(std::move(memory)) {
    CreateBackBuffer();
}

Device::~Device() = default;

// Creates the back buffer from pp_ and sets every state to its starting value. Reset uses it too,
// so after a successful Reset the program has to set its states again.
void Device::CreateBackBuffer() {
    D3DSURFACE_DESC desc;
    desc.Format = pp_.BackBufferFormat;
    desc.Usage = D3DUSAGE_RENDERTARGET;
    desc.Pool = D3DPOOL_DEFAULT;
    desc.Width = pp_.BackBufferWidth;
    desc.Height = pp_.BackBufferHeight;
    // The back buffer carries no memory account, so its size never reduces what textures may use.
    backBuffer_ = std::make_shared<Surface>(desc, (pp_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0, nullptr);
    // Every frame is drawn into the back buffer and presented whole.
    backBuffer_->Pixels().PrepareToWrite();
    renderTarget_ = backBuffer_;
    // The states below are written directly, past the setters. Without this step a fast-path
    // choice made for the old states and target format would still look current.
    ++stateSerial_;
    // The states a new or reset device starts with.
    renderStates_.fill(0);
    renderStates_[D3DRS_ZENABLE] = 0;
    renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    // With 3, SetUpTriangle drops triangles of negative area, those that run counter-clockwise on
    // a screen whose y grows downwards. Geometry of either winding needs D3DCULL_NONE.
    renderStates_[D3DRS_CULLMODE] = 3;
    renderStates_[D3DRS_ALPHABLENDENABLE] = FALSE;
    renderStates_[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    renderStates_[D3DRS_COLORVERTEX] = TRUE;
    renderStates_[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    for (auto& s : samplerStates_) {
        s.fill(0);
        s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    }
    stageStates_.fill(0);
    // By default colour is texture times vertex colour, while alpha is the texture's alone: the
    // vertex alpha has no effect until the alpha operation is changed.
    stageStates_[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    stageStates_[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    stageStates_[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    stageStates_[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    stageStates_[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    stageStates_[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) const {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

// Tells the two unusable conditions apart, which Present does not. The way back is fixed:
// LoseDevice leads to Lost, AllowReset from there to NotReset, and a successful Reset to Ok.
HRESULT Device::TestCooperativeLevel() const {
    switch (state_) {
    case State::Lost: return D3DERR_DEVICELOST;
    case State::NotReset: return D3DERR_DEVICENOTRESET;
    default: return D3D_OK;
    }
}

void Device::LoseDevice() { state_ = State::Lost; }
void Device::AllowReset() {
    // Applies to a lost device only; a working one must not be pushed into NotReset, where Present
    // would fail.
    if (state_ == State::Lost) state_ = State::NotReset;
}

// Replaces the back buffer and restores the starting states. The caller must first release the
// back buffer and whatever it created in the default pool, otherwise the call is refused.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pp) {
    ++counters_.reset;
    if (!pp) return D3DERR_INVALIDCALL;
    if (state_ == State::Lost) return D3DERR_DEVICELOST;
    // The device's own references go first, because they would be counted as uses in the tests
    // below: a bound back buffer alone brings its count to 2. If a test then fails, these bindings
    // remain dropped and draws are refused until a render target is set again or a Reset succeeds.
    renderTarget_.reset();
    texture_.reset();
    stream_.reset();
    indices_.reset();
    if (backBuffer_.use_count() > 1) return D3DERR_INVALIDCALL;
    // The list observes surfaces without owning them. One entry still alive means that the program
    // holds a default-pool surface, or a texture containing it.
    for (auto& w : defaultPool_)
        if (!w.expired()) return D3DERR_INVALIDCALL;
    // Every entry has expired by now, so clearing the list forgets nothing that is still in use.
    defaultPool_.clear();
    D3DPRESENT_PARAMETERS next = *pp;
    // Only a windowed device takes missing sizes from its window. If either dimension is 0, both
    // are replaced by the client area's.
    if (next.Windowed && (next.BackBufferWidth == 0 || next.BackBufferHeight == 0)) {
        RECT rc = CurrentDisplayHost().ClientRectOnScreen(next.hDeviceWindow);
        next.BackBufferWidth = static_cast<UINT>(rc.right - rc.left);
        next.BackBufferHeight = static_cast<UINT>(rc.bottom - rc.top);
    }
    if (next.BackBufferCount == 0) next.BackBufferCount = 1;
    // pp_ must hold the completed values before CreateBackBuffer reads them.
    pp_ = next;
    *pp = next;
    inScene_ = false;
    CreateBackBuffer();
    state_ = State::Ok;
    return D3D_OK;
}

// Shows the whole back buffer; the rectangles, window and region are ignored. It is refused inside
// a scene, and both a lost and a not yet reset device answer D3DERR_DEVICELOST.
HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*) {
    ++counters_.present;
    if (inScene_) return D3DERR_INVALIDCALL;
    if (state_ != State::Ok) return D3DERR_DEVICELOST;
    // Any interval but IMMEDIATE waits, and it does so before the conversion, so a failed Present
    // above costs no wait.
    if (pp_.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) vblank_.Wait();
    const PixelBuffer& px = backBuffer_->Pixels();
    const int width = px.Width(), height = px.Height();
    ResizeToWrite(presentBuffer_, static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        uint32_t* const out = presentBuffer_.data() + static_cast<size_t>(y) * width;
        const uint8_t* const in = px.Row(y);
        // Four-byte formats need just their top byte cleared. The two-byte ones are R5G6B5 and
        // A1R5G5B5 alone, so the last branch needs no test of its own.
        if (px.BytesPerPixel() == 4) {
            for (int x = 0; x < width; ++x) {
                uint32_t v;
                std::memcpy(&v, in + 4 * x, 4);
                out[x] = v & 0x00FFFFFF;
            }
        } else if (backBuffer_->Desc().Format == D3DFMT_R5G6B5) {
            WidenRow<D3DFMT_R5G6B5>(in, width, out);
        } else {
            WidenRow<D3DFMT_A1R5G5B5>(in, width, out);
        }
    }
    GetPresenter().PresentFrame(presentBuffer_, px.Width(), px.Height());
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, std::shared_ptr<Surface>* out) {
    if (swapChain != 0 || index != 0 || !out) return D3DERR_INVALIDCALL;
    *out = backBuffer_;
    return D3D_OK;
}

HRESULT Device::SetDialogBoxMode(BOOL on) {
    if (!(pp_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)) return D3DERR_INVALIDCALL;
    dialogBoxMode_ = on != FALSE;
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    ++counters_.beginScene;
    // Scenes do not nest: a second BeginScene fails and leaves the first open, and EndScene fails
    // without one.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    ++counters_.endScene;
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

// Fills rectangles of the current render target, inside or outside a scene. Blending, textures and
// other states play no part.
HRESULT Device::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float, DWORD) {
    ++counters_.clear;
    if (!renderTarget_ || (count != 0 && !rects)) return D3DERR_INVALIDCALL;
    // There is no depth or stencil buffer, so a clear that does not name the target succeeds
    // without doing anything.
    if (!(flags & D3DCLEAR_TARGET)) return D3D_OK;
    PixelBuffer& px = renderTarget_->Pixels();
    // The colour is converted to the target's own pixel value once, here, so that the fills merely
    // repeat it.
    uint32_t value = PackArgb(color, renderTarget_->Layout());
    RECT whole{0, 0, px.Width(), px.Height()};
    // With a count of 0 the loop runs once, for the whole target.
    for (DWORD i = 0; i < (count ? count : 1); ++i) {
        RECT r = count ? rects[i] : whole;
        // Unlike a lock, a clear is clipped: (-5, -5)-(10, 10) fills (0, 0)-(10, 10), and a
        // rectangle with nothing left on the target is skipped.
        int l = std::max<int>(r.left, 0), t = std::max<int>(r.top, 0);
        int rr = std::min<int>(r.right, px.Width()), b = std::min<int>(r.bottom, px.Height());
        if (l >= rr || t >= b) continue;
        // A clear of the whole target is written when the target is next drawn or read; a locked
        // target's memory is in its locker's hands and takes the clear at once.
        if (l == 0 && t == 0 && rr == px.Width() && b == px.Height() && !renderTarget_->IsLocked())
            px.FillAll(value);
        else
            px.Fill(l, t, rr - l, b - t, value);
    }
    return D3D_OK;
}

HRESULT Device::SetRenderTarget(DWORD index, const std::shared_ptr<Surface>& target) {
    // The row writers are chosen by the target's format, so a new target makes the remembered
    // choice stale. Counting a refused call as well costs no more than one extra choice.
    ++stateSerial_;
    ++counters_.setRenderTarget;
    // A null target is refused, so this call cannot leave the device without one.
    if (index != 0 || !target || !(target->Desc().Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    renderTarget_ = target;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, std::shared_ptr<Surface>* out) const {
    if (index != 0 || !out || !renderTarget_) return D3DERR_INVALIDCALL;
    *out = renderTarget_;
    return D3D_OK;
}

// Stores the value without judging it. Blend modes and the like are interpreted at the next draw,
// and a value the fast paths do not handle sends the draw down the general path.
HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    ++stateSerial_;
    if (state >= renderStates_.size()) return D3DERR_INVALIDCALL;
    renderStates_[state] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const {
    if (state >= renderStates_.size() || !value) return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return D3D_OK;
}

// Several samplers can be stored, but drawing reads sampler 0 alone, and from it just the two
// address modes.
HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    ++stateSerial_;
    if (sampler >= samplerStates_.size() || type >= samplerStates_[0].size()) return D3DERR_INVALIDCALL;
    samplerStates_[sampler][type] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const {
    if (sampler >= samplerStates_.size() || type >= samplerStates_[0].size() || !value) return D3DERR_INVALIDCALL;
    *value = samplerStates_[sampler][type];
    return D3D_OK;
}

// Only stage 0 exists: the program never enables a second stage.
HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    ++stateSerial_;
    if (stage != 0 || type >= stageStates_.size()) return D3DERR_INVALIDCALL;
    // Operations are not checked here; CheckDraw refuses a draw whose stored operation the
    // pipeline does not know.
    stageStates_[type] = value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const {
    if (stage != 0 || type >= stageStates_.size() || !value) return D3DERR_INVALIDCALL;
    *value = stageStates_[type];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, const std::shared_ptr<Texture>& texture) {
    // The remembered fast-path choice holds a plain pointer to the bound texture's pixels.
    // Counting the change keeps a draw from using that pointer after the texture has been replaced
    // and perhaps freed.
    ++stateSerial_;
    if (stage != 0) return D3DERR_INVALIDCALL;
    // Null unbinds, and the stage then reads opaque black. A bound texture is kept alive by the
    // device until it is replaced or Reset drops it.
    texture_ = texture;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, const std::shared_ptr<VertexBuffer>& vb, UINT offset, UINT stride) {
    if (stream != 0) return D3DERR_INVALIDCALL;
    // The stream, like the indices and vertex format, does not advance stateSerial_: the fast-path
    // choice depends on the fetched colour, which is compared separately, and not on where the
    // vertices come from.
    stream_ = vb;
    streamOffset_ = offset;
    streamStride_ = stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(const std::shared_ptr<IndexBuffer>& ib) {
    indices_ = ib;
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
    fvf_ = fvf;
    return D3D_OK;
}

// Reads one vertex of the current format from the stream, or returns false when there is no stream
// or the vertex does not fit in it entirely.
bool Device::FetchVertex(UINT index, Vertex& out) const {
    // Worked out in 64 bits so that a large index cannot wrap back into the buffer. With stride 28
    // and offset 0, vertex 3 starts at byte 84 and a full vertex needs a stream of at least 112
    // bytes.
    uint64_t at = streamOffset_ + uint64_t{index} * streamStride_;
    UINT size = 16 + (fvf_ & D3DFVF_DIFFUSE ? 4 : 0) + (fvf_ & D3DFVF_TEX1 ? 8 : 0);
    if (!stream_ || at + size > stream_->Length()) return false;
    const uint8_t* p = stream_->Data() + at;
    float f[2];
    // Copied because an arbitrary offset and stride may leave the floats unaligned. Of the four
    // position values x and y are used; the step of 16 skips z and rhw too.
    std::memcpy(f, p, 8);
    out.x = f[0];
    out.y = f[1];
    p += 16;
    // A vertex without a colour counts as opaque white, which leaves a modulated texture
    // unchanged.
    D3DCOLOR diffuse = 0xFFFFFFFF;
    if (fvf_ & D3DFVF_DIFFUSE) {
        std::memcpy(&diffuse, p, 4);
        p += 4;
    }
    Color8 c = FromArgb(diffuse);
    out.a = c.a;
    out.r = c.r;
    out.g = c.g;
    out.b = c.b;
    if (fvf_ & D3DFVF_TEX1) {
        std::memcpy(f, p, 8);
        out.u = f[0];
        out.v = f[1];
    }
    return true;
}

// The gate of both draw calls. Later code relies on it: positions are known to be the 16-byte
// pre-transformed kind, and a target exists.
HRESULT Device::CheckDraw(D3DPRIMITIVETYPE type) const {
    if (!inScene_ || !renderTarget_ || !(fvf_ & D3DFVF_XYZRHW) || streamStride_ == 0) return D3DERR_INVALIDCALL;
    if (type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLELIST) return D3DERR_INVALIDCALL;
    // The pixel code ignores StageChannel's result. Refusing unknown operations here is what
    // guarantees that those calls fill their outputs.
    if (!KnownStageOp(stageStates_[D3DTSS_COLOROP]) || !KnownStageOp(stageStates_[D3DTSS_ALPHAOP]))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Turning recording on or off empties the list, so the records have to be read before it is
// switched off.
void Device::RecordDraws(bool on) {
    recordDraws_ = on;
    draws_.clear();
}

void Device::Record(const std::vector<UINT>& indices) {
    DrawRecord r;
    // The pointers identify the objects of the draw and do not keep them alive.
    r.stream = stream_.get();
    r.target = renderTarget_.get();
    r.texture = texture_.get();
    for (UINT index : indices) {
        uint64_t at = streamOffset_ + uint64_t{index} * streamStride_;
        D3DTLVERTEX v{};
        // A vertex that does not fit in the stream is recorded as zeros, which keeps the list in
        // step with the indices. The full 28-byte layout is assumed whatever the vertex format is.
        if (stream_ && at + sizeof v <= stream_->Length()) std::memcpy(&v, stream_->Data() + at, sizeof v);
        r.vertices.push_back(v);
    }
    draws_.push_back(std::move(r));
}

// Draws from consecutive vertices. A vertex that cannot be read ends the call with an error, and
// triangles drawn before it stay in the target.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    ++counters_.drawPrimitive;
    if (HRESULT hr = CheckDraw(type); FAILED(hr)) return hr;
    if (recordDraws_) {
        std::vector<UINT> used;
        // Two triangles take 4 vertices as a strip, since each one after the first adds a single
        // vertex, and 6 as a list.
        UINT count = type == D3DPT_TRIANGLESTRIP ? primitiveCount + 2 : 3 * primitiveCount;
        for (UINT k = 0; k < count; ++k) used.push_back(startVertex + k);
        Record(used);
    }
    // Two strip triangles are the usual form of a quad. DrawRectangle returns false before it has
    // drawn or counted anything, so the triangle loop can then start from the beginning; a failed
    // fetch goes there too and is reported by it.
    if (type == D3DPT_TRIANGLESTRIP && primitiveCount == 2) {
        Vertex v[4];
        bool fetched = true;
        for (UINT k = 0; k < 4 && fetched; ++k) fetched = FetchVertex(startVertex + k, v[k]);
        if (fetched && DrawRectangle(v)) return D3D_OK;
    }
    for (UINT i = 0; i < primitiveCount; ++i) {
        // Strip triangles overlap by two vertices: triangle 1 uses startVertex + 1 to + 3, while
        // in a list it uses + 3 to + 5.
        UINT first = type == D3DPT_TRIANGLESTRIP ? startVertex + i : startVertex + 3 * i;
        Vertex v[3];
        for (int k = 0; k < 3; ++k)
            if (!FetchVertex(first + k, v[k])) return D3DERR_INVALIDCALL;
        // Every second triangle of a strip is wound the other way round.
        if (type == D3DPT_TRIANGLESTRIP && (i & 1)) std::swap(v[0], v[1]);
        DrawTriangle(v[0], v[1], v[2]);
    }
    return D3D_OK;
}

// Works like DrawPrimitive with the vertex numbers taken from the index buffer. The vertex range
// the caller announces is ignored, since each index and vertex is checked when it is read.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                     UINT primitiveCount) {
    ++counters_.drawIndexedPrimitive;
    if (HRESULT hr = CheckDraw(type); FAILED(hr)) return hr;
    if (!indices_) return D3DERR_INVALIDCALL;
    // Finds the vertex number at position k of the 16-bit indices, false past the end of the
    // buffer. The base may be negative, so the sum is formed in signed 64 bits and refused below
    // zero: base -4 with index 6 gives vertex 2, with index 3 nothing.
    auto indexAt = [&](UINT k, UINT& out) {
        uint64_t at = uint64_t{k} * 2;
        if (at + 2 > indices_->Length()) return false;
        uint16_t i;
        std::memcpy(&i, indices_->Data() + at, 2);
        int64_t vertex = int64_t{baseVertex} + i;
        if (vertex < 0) return false;
        out = static_cast<UINT>(vertex);
        return true;
    };
    if (recordDraws_) {
        std::vector<UINT> used;
        UINT count = type == D3DPT_TRIANGLESTRIP ? primitiveCount + 2 : 3 * primitiveCount;
        for (UINT k = 0; k < count; ++k) {
            UINT index;
            // An index that cannot be read is left out of the record; the draw itself fails when
            // it reaches it.
            if (indexAt(startIndex + k, index)) used.push_back(index);
        }
        Record(used);
    }
    if (type == D3DPT_TRIANGLESTRIP && primitiveCount == 2) {
        Vertex v[4];
        bool fetched = true;
        for (UINT k = 0; k < 4 && fetched; ++k) {
            UINT index;
            fetched = indexAt(startIndex + k, index) && FetchVertex(index, v[k]);
        }
        if (fetched && DrawRectangle(v)) return D3D_OK;
    }
    for (UINT i = 0; i < primitiveCount; ++i) {
        UINT first = type == D3DPT_TRIANGLESTRIP ? startIndex + i : startIndex + 3 * i;
        Vertex v[3];
        for (int k = 0; k < 3; ++k) {
            UINT index;
            if (!indexAt(first + k, index) || !FetchVertex(index, v[k])) return D3DERR_INVALIDCALL;
        }
        if (type == D3DPT_TRIANGLESTRIP && (i & 1)) std::swap(v[0], v[1]);
        DrawTriangle(v[0], v[1], v[2]);
    }
    return D3D_OK;
}

// Tabulates the stage for all 256 values of a texel channel. That is possible because a channel's
// result depends on the same channel of the texel and on constants. With ADD and a vertex channel
// of 100, entry 50 holds 150 and entry 200 holds 255.
const Device::StageTable& Device::StageTableFor(uint32_t diffuse, uint32_t factor) {
    StageTable& t = stageTable_;
    const DWORD colorOp = stageStates_[D3DTSS_COLOROP], alphaOp = stageStates_[D3DTSS_ALPHAOP];
    // The low four bits select the source; modifier bits above them are dropped, here and in both
    // drawing paths.
    const DWORD colorArg[2] = {stageStates_[D3DTSS_COLORARG1] & 0xF, stageStates_[D3DTSS_COLORARG2] & 0xF};
    const DWORD alphaArg[2] = {stageStates_[D3DTSS_ALPHAARG1] & 0xF, stageStates_[D3DTSS_ALPHAARG2] & 0xF};
    // Everything the table depends on is compared, so a matching one is reused. There is a single
    // table: the returned reference shows other contents once a call with different inputs
    // rebuilds it.
    if (t.valid && t.colorOp == colorOp && t.alphaOp == alphaOp && t.colorArg[0] == colorArg[0] &&
        t.colorArg[1] == colorArg[1] && t.alphaArg[0] == alphaArg[0] && t.alphaArg[1] == alphaArg[1] &&
        t.diffuse == diffuse && t.factor == factor)
        return t;
    t.valid = true;
    t.colorOp = colorOp;
    t.alphaOp = alphaOp;
    std::copy(colorArg, colorArg + 2, t.colorArg);
    std::copy(alphaArg, alphaArg + 2, t.alphaArg);
    t.diffuse = diffuse;
    t.factor = factor;
    const Color8 d = FromArgb(diffuse), f = FromArgb(factor);
    for (uint32_t v = 0; v < 256; ++v) {
        auto arg = [&](DWORD which, uint32_t Color8::*ch) {
            // v stands for the texel's channel, whichever channel that is. Arguments other than
            // the texture and the factor read the vertex colour.
            return which == D3DTA_TEXTURE ? v : which == D3DTA_TFACTOR ? f.*ch : d.*ch;
        };
        uint32_t r = 0, g = 0, b = 0, a = 0;
        StageChannel(colorOp, arg(colorArg[0], &Color8::r), arg(colorArg[1], &Color8::r), f.a, d.r, r);
        StageChannel(colorOp, arg(colorArg[0], &Color8::g), arg(colorArg[1], &Color8::g), f.a, d.g, g);
        StageChannel(colorOp, arg(colorArg[0], &Color8::b), arg(colorArg[1], &Color8::b), f.a, d.b, b);
        // A disabled colour operation switches off the whole stage, so alpha comes from the vertex
        // whatever the alpha operation says.
        if (colorOp == D3DTOP_DISABLE)
            a = d.a;
        else
            StageChannel(alphaOp, arg(alphaArg[0], &Color8::a), arg(alphaArg[1], &Color8::a), f.a, d.a, a);
        t.r[v] = static_cast<uint8_t>(r);
        t.g[v] = static_cast<uint8_t>(g);
        t.b[v] = static_cast<uint8_t>(b);
        t.a[v] = static_cast<uint8_t>(a);
    }
    // Set when all entries equal the first, as when both operations select the vertex colour. The
    // texture then has no influence and need not be read.
    t.constant = true;
    for (uint32_t v = 1; v < 256 && t.constant; ++v)
        t.constant = t.a[v] == t.a[0] && t.r[v] == t.r[0] && t.g[v] == t.g[0] && t.b[v] == t.b[0];
    return t;
}

// Pixel centres lie on whole coordinates; a pixel on an edge belongs to the triangle when the edge is
// a top or a left edge, so that the two triangles of a quad cover each pixel once. (Outside the
// unnamed namespace: the device's Triangle, a member type, holds three.)
struct TriangleEdge {
    double x0, y0, dx, dy;
    bool inclusive;
    bool Inside(double px, double py) const {
        // Positive on the inner side, because SetUpTriangle orders the corners for a positive
        // area. For the edge from (0, 0) to (10, 0), the point (3, 2) gives 10 * 2 - 0 * 3 = 20
        // and is inside.
        double e = dx * (py - y0) - dy * (px - x0);
        return e > 0 || (e == 0 && inclusive);
    }
};

namespace {

// The pixels of row py inside all three edges, within [minX, maxX]; false when there are none. Each
// edge bounds the span on one side; the estimate is moved onto the exact edge test.
bool RowSpan(const TriangleEdge (&edges)[3], int py, int minX, int maxX, int& left, int& right) {
    left = minX;
    right = maxX;
    for (const TriangleEdge& e : edges) {
        // A horizontal edge gives the same answer for the entire row, so one pixel decides between
        // dropping the row and ignoring the edge.
        if (e.dy == 0) {
            if (!e.Inside(minX, py)) return false;
            continue;
        }
        double cross = e.x0 + e.dx * (py - e.y0) / e.dy;
        // A nearly level edge can cross the row far outside the range of int, so the crossing is
        // clamped before the cast. The limits lie one pixel beyond the span, which leaves room to
        // say that no pixel is inside.
        int guess = static_cast<int>(std::clamp(std::floor(cross), minX - 1.0, maxX + 1.0));
        if (e.dy > 0) {  // inside to the left of the edge
            while (guess >= minX && !e.Inside(guess, py)) --guess;
            while (guess + 1 <= maxX && e.Inside(guess + 1, py)) ++guess;
            // guess is now the last pixel inside this edge, found by the exact test and not by the
            // division. For an edge at x = 10.5 it is 10; minX - 1 means none and makes the span
            // empty.
            right = std::min(right, guess);
        } else {  // inside to the right
            // The floor lies at or before the crossing, so the search for the first inside pixel
            // starts one further on. A left edge at exactly x = 10 starts at 11 and is brought
            // back to 10, because the edge is inclusive.
            ++guess;
            while (guess <= maxX && !e.Inside(guess, py)) ++guess;
            while (guess - 1 >= minX && e.Inside(guess - 1, py)) --guess;
            left = std::max(left, guess);
        }
    }
    return left <= right;
}

// A coordinate halfway between two pixel centres, small enough that every edge test of a quad
// with such corners is exact in doubles.
bool HalfwayBetweenPixels(double x) {
    // Negated so that NaN is refused as well. The limit also keeps the conversion to an integer
    // below well within range.
    if (!(std::abs(x) < 1048576)) return false;
    const double twice = x * 2;
    const int64_t whole = static_cast<int64_t>(twice);
    // Doubling turns halves into odd integers: 12.5 gives 25 and passes, 12 gives 24 and 12.25
    // gives 24.5, and both fail. Negative halves pass too, since -1 & 1 is 1.
    return static_cast<double>(whole) == twice && (whole & 1) != 0;
}

// Pixels a fast row loop takes at once.
constexpr int kSpanChunk = 512;

// Format, blending and multiplication are template arguments, so the choice is made once per state
// change and not for each pixel. The row and rectangle writers must come from the same arguments,
// as either may draw the same quad.
template <D3DFORMAT kTarget, bool kBlend, bool kMultiply>
SpanWriter PickWriter(RectWriter& rect) {
    rect = &WriteRect<kTarget, kBlend, kMultiply>;
    return &WriteSpan<kTarget, kBlend, kMultiply>;
}

template <D3DFORMAT kTarget>
SpanWriter PickWriter(bool blend, bool multiply, RectWriter& rect) {
    if (blend) return multiply ? PickWriter<kTarget, true, true>(rect) : PickWriter<kTarget, true, false>(rect);
    return multiply ? PickWriter<kTarget, false, true>(rect) : PickWriter<kTarget, false, false>(rect);
}

// The row writer, and in `rect` the writer of a whole rectangle that goes with it.
SpanWriter WriterFor(D3DFORMAT target, bool blend, bool multiply, RectWriter& rect) {
    switch (target) {
    case D3DFMT_A8R8G8B8: return PickWriter<D3DFMT_A8R8G8B8>(blend, multiply, rect);
    case D3DFMT_R5G6B5: return PickWriter<D3DFMT_R5G6B5>(blend, multiply, rect);
    case D3DFMT_A1R5G5B5: return PickWriter<D3DFMT_A1R5G5B5>(blend, multiply, rect);
    default: return PickWriter<D3DFMT_X8R8G8B8>(blend, multiply, rect);
    }
}

// The four ways to read texels of one format: consecutive columns of a row, listed columns of a
// row, listed columns and rows, and a span that crosses texture rows. Except for the last, which
// may decline, they deliver what was asked as 32-bit texels.
template <D3DFORMAT kTexture>
void PickFetchers(Device::Fetchers& f) {
    f.run = &FetchRun<kTexture>;
    f.columns = &FetchColumns<kTexture>;
    f.texels = &FetchTexels<kTexture>;
    f.turned = &FetchTurned<kTexture>;
}

Device::Fetchers FetchersFor(D3DFORMAT texture) {
    Device::Fetchers f;
    switch (texture) {
    case D3DFMT_A8R8G8B8: PickFetchers<D3DFMT_A8R8G8B8>(f); break;
    case D3DFMT_R5G6B5: PickFetchers<D3DFMT_R5G6B5>(f); break;
    case D3DFMT_A1R5G5B5: PickFetchers<D3DFMT_A1R5G5B5>(f); break;
    default: PickFetchers<D3DFMT_X8R8G8B8>(f); break;
    }
    return f;
}

template <D3DFORMAT kTexture, D3DFORMAT kTarget, bool kBlend, bool kMultiply>
SpanWriter16 PickWriter16(RectWriter& rect) {
    rect = &WriteRect16<kTexture, kTarget, kBlend, kMultiply>;
    return &WriteSpan16<kTexture, kTarget, kBlend, kMultiply>;
}

template <D3DFORMAT kTexture, D3DFORMAT kTarget>
SpanWriter16 PickWriter16(bool blend, bool multiply, RectWriter& rect) {
    if (blend)
        return multiply ? PickWriter16<kTexture, kTarget, true, true>(rect)
                        : PickWriter16<kTexture, kTarget, true, false>(rect);
    return multiply ? PickWriter16<kTexture, kTarget, false, true>(rect)
                    : PickWriter16<kTexture, kTarget, false, false>(rect);
}

template <D3DFORMAT kTexture>
SpanWriter16 PickWriter16(D3DFORMAT target, bool blend, bool multiply, RectWriter& rect) {
    switch (target) {
    case D3DFMT_R5G6B5: return PickWriter16<kTexture, D3DFMT_R5G6B5>(blend, multiply, rect);
    case D3DFMT_A1R5G5B5: return PickWriter16<kTexture, D3DFMT_A1R5G5B5>(blend, multiply, rect);
    // A 32-bit target has no 16-bit writer. `rect` is left alone, so the rectangle writer chosen
    // earlier still matches the row writer in use.
    default: return nullptr;
    }
}

// The 16-bit row writer for a 16-bit texture and target, when the stage leaves the colour channels
// as they are; null otherwise. When not null, `rect` becomes the rectangle writer that goes with it.
SpanWriter16 Writer16For(D3DFORMAT texture, D3DFORMAT target, bool blend, const StageMultiply& m, RectWriter& rect) {
    // Such a writer works on the texel's colour bits directly, so a tinting vertex colour rules it
    // out. Alpha may still be scaled, and that is what the multiply flag below stands for.
    if (m.r != 255 || m.g != 255 || m.b != 255) return nullptr;
    switch (texture) {
    case D3DFMT_R5G6B5: return PickWriter16<D3DFMT_R5G6B5>(target, blend, m.a != 255, rect);
    case D3DFMT_A1R5G5B5: return PickWriter16<D3DFMT_A1R5G5B5>(target, blend, m.a != 255, rect);
    default: return nullptr;
    }
}

// An alpha operation whose result reads no texel.
bool AlphaLeavesTexel(DWORD op, const DWORD* args) {
    // A selecting operation is judged by the argument it selects: SELECTARG2 of the vertex colour
    // passes even if argument 1 names the texture. For the others neither argument may be the
    // texture.
    switch (op) {
    case D3DTOP_DISABLE: return true;
    case D3DTOP_SELECTARG1: return args[0] != D3DTA_TEXTURE;
    case D3DTOP_SELECTARG2: return args[1] != D3DTA_TEXTURE;
    default: return args[0] != D3DTA_TEXTURE && args[1] != D3DTA_TEXTURE;
    }
}

// A stage argument that stands for the vertex colour.
bool DiffuseArg(DWORD arg) { return arg != D3DTA_TEXTURE && arg != D3DTA_TFACTOR; }

// The factor by which one channel's stage operation multiplies the texel, when it is such an
// operation: the texel itself (255), or MODULATE of the texel with the vertex colour.
bool TexelFactor(DWORD op, const DWORD* args, uint32_t diffuse, uint32_t& factor) {
    if ((op == D3DTOP_SELECTARG1 && args[0] == D3DTA_TEXTURE) || (op == D3DTOP_SELECTARG2 && args[1] == D3DTA_TEXTURE)) {
        factor = 255;
        return true;
    }
    // The operands may stand in either order. MODULATE with the texture factor is not accepted
    // here and goes through the table, and `factor` is left unwritten on false.
    if (op == D3DTOP_MODULATE && ((args[0] == D3DTA_TEXTURE && DiffuseArg(args[1])) ||
                                  (args[1] == D3DTA_TEXTURE && DiffuseArg(args[0])))) {
        factor = diffuse;
        return true;
    }
    return false;
}

}  // namespace

// Fixes the numbering of the attribute planes: 0 to 3 are alpha, red, green and blue, 4 is u and 5
// is v. The drawing code uses these numbers directly, so the order cannot change by itself.
const double Device::Vertex::*const Device::kAttributes[6] = {&Vertex::a, &Vertex::r, &Vertex::g,
                                                              &Vertex::b, &Vertex::u, &Vertex::v};

struct Device::Triangle {
    // Points at the caller's vertices, so a Triangle must not outlive them. b and c may be
    // exchanged during setup, but a is the first vertex given.
    const Vertex *a, *b, *c;
    // The pixels whose centres can lie inside, limited to the target. These and the edges are
    // filled in only when SetUpTriangle is asked for edges.
    int minX, maxX, minY, maxY;
    TriangleEdge edges[3];
    // Each attribute is a plane over the screen: value = f(a) + dfdx * (x - a.x) + dfdy * (y - a.y).
    double g[6][2];
    bool flatDiffuse;
    // The attribute at the left end (x = 0) of row py, as every path computes it.
    double RowBase(int k, int py) const { return a->*kAttributes[k] + g[k][1] * (py - a->y) - g[k][0] * a->x; }
};

// Prepares culling, winding, attribute slopes and, if asked, the bounds and edges. False means
// that there is nothing to draw.
bool Device::SetUpTriangle(const Vertex& a0, const Vertex& b0, const Vertex& c0, Triangle& t, bool edges) const {
    t.a = &a0;
    t.b = &b0;
    t.c = &c0;
    // Twice the signed area; its sign is the winding. Zero means the corners lie on one line,
    // which would also make the slopes below divide by zero.
    double area = (t.b->x - t.a->x) * (t.c->y - t.a->y) - (t.b->y - t.a->y) * (t.c->x - t.a->x);
    if (area == 0) return false;
    DWORD cull = renderStates_[D3DRS_CULLMODE];
    // Culling has to come before the exchange that follows, which makes every area positive and so
    // loses the winding.
    if ((cull == 2 && area > 0) || (cull == 3 && area < 0)) return false;
    if (area < 0) {
        std::swap(t.b, t.c);
        area = -area;
    }
    const Vertex *a = t.a, *b = t.b, *c = t.c;
    t.flatDiffuse = a->a == b->a && a->a == c->a && a->r == b->r && a->r == c->r && a->g == b->g && a->g == c->g &&
                    a->b == b->b && a->b == c->b;
    // The colour planes are read only when the colour changes across the triangle.
    for (int k = t.flatDiffuse ? 4 : 0; k < 6; ++k) {
        double fa = a->*kAttributes[k], fb = b->*kAttributes[k], fc = c->*kAttributes[k];
        // Solves the plane through the three corner values. For corners (0, 0), (10, 0) and (0,
        // 10) with u of 0, 1 and 0 the area is 100, the slope along x is (1 * 10 - 0 * 0) / 100 =
        // 0.1 and the slope along y is 0.
        t.g[k][0] = ((fb - fa) * (c->y - a->y) - (fc - fa) * (b->y - a->y)) / area;
        t.g[k][1] = ((fc - fa) * (b->x - a->x) - (fb - fa) * (c->x - a->x)) / area;
    }
    // The general path evaluates all six planes on every row, so unused colour slopes must be zero
    // and not left unset.
    for (int k = 0; t.flatDiffuse && k < 4; ++k) t.g[k][0] = t.g[k][1] = 0;
    if (!edges) return true;
    const PixelBuffer& target = renderTarget_->Pixels();
    // Rounds inwards to whole pixel centres: corners from 2.5 to 7.5 give pixels 3 to 7. Limits
    // that cross mean no pixel of the target is covered.
    t.minX = std::max(0, static_cast<int>(std::ceil(std::min({a->x, b->x, c->x}))));
    t.maxX = std::min(target.Width() - 1, static_cast<int>(std::floor(std::max({a->x, b->x, c->x}))));
    t.minY = std::max(0, static_cast<int>(std::ceil(std::min({a->y, b->y, c->y}))));
    t.maxY = std::min(target.Height() - 1, static_cast<int>(std::floor(std::max({a->y, b->y, c->y}))));
    auto edge = [](const Vertex* p, const Vertex* q) {
        double dx = q->x - p->x, dy = q->y - p->y;
        // In the corner order made above, a top edge runs to the right and a left edge runs
        // upwards, which is what these two tests recognise.
        return TriangleEdge{p->x, p->y, dx, dy, (dy == 0 && dx > 0) || dy < 0};
    };
    t.edges[0] = edge(a, b);
    t.edges[1] = edge(b, c);
    t.edges[2] = edge(c, a);
    return true;
}

void Device::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    Triangle t;
    if (!SetUpTriangle(a, b, c, t)) return;
    // Counted before the bounds are looked at, so a triangle entirely off the target counts while
    // a culled one does not. DrawRectangle counts its two in the same way.
    ++counters_.trianglesDrawn;
    if (t.minX > t.maxX || t.minY > t.maxY) return;
    FastDraw f;
    if (PrepareFast(t, f))
        DrawFast(t, f);
    else
        DrawGeneral(t);
}

// The fast paths take a triangle of one vertex colour with no blending or the usual one (SRCALPHA /
// INVSRCALPHA); the stage becomes a multiplication of each channel or a table per channel.
bool Device::PrepareFast(const Triangle& t, FastDraw& f) {
    // Turning fastQuads off sends every triangle down the general path, which also draws those
    // whose colour varies.
    if (!Driver().fastQuads || !t.flatDiffuse) return false;
    const Vertex* a = t.a;
    const uint32_t diffuse = ToArgb(Color8{RoundChannel(a->a), RoundChannel(a->r), RoundChannel(a->g), RoundChannel(a->b)});
    // The quads of a batch share every state: the choice made for the last one holds until a state
    // or the vertex colour changes.
    if (fastCache_.valid && fastCache_.serial == stateSerial_ && fastCache_.diffuse == diffuse) {
        f = fastCache_.draw;
        // The remembered answer may be a refusal, so states the fast paths cannot handle are not
        // examined again for each triangle.
        return fastCache_.fast;
    }
    // The remembered draw points into the texture, the stage table and the constant texels.
    // ChooseFast is what changes the latter two, and it replaces the remembered draw with them.
    fastCache_.valid = true;
    fastCache_.serial = stateSerial_;
    fastCache_.diffuse = diffuse;
    fastCache_.fast = ChooseFast(diffuse, fastCache_.draw);
    f = fastCache_.draw;
    return fastCache_.fast;
}

// Sorts the stage into one of three kinds: a multiplication of each channel, a multiplied colour
// with a fixed alpha, or a table. Then it picks the fetchers and writers. Only blending other than
// SRCALPHA / INVSRCALPHA is refused.
bool Device::ChooseFast(uint32_t diffuse, FastDraw& f) {
    f = FastDraw{};
    const bool blend = renderStates_[D3DRS_ALPHABLENDENABLE] != 0;
    if (blend && (renderStates_[D3DRS_SRCBLEND] != D3DBLEND_SRCALPHA ||
                  renderStates_[D3DRS_DESTBLEND] != D3DBLEND_INVSRCALPHA))
        return false;
    const Color8 d = FromArgb(diffuse);
    const DWORD colorOp = stageStates_[D3DTSS_COLOROP], alphaOp = stageStates_[D3DTSS_ALPHAOP];
    const DWORD colorArg[2] = {stageStates_[D3DTSS_COLORARG1] & 0xF, stageStates_[D3DTSS_COLORARG2] & 0xF};
    const DWORD alphaArg[2] = {stageStates_[D3DTSS_ALPHAARG1] & 0xF, stageStates_[D3DTSS_ALPHAARG2] & 0xF};
    Surface* tex = texture_ ? &texture_->Level0() : nullptr;
    // Three channels share the operation and differ in the vertex colour. For MODULATE with the
    // vertex colour (255, 128, 0) the factors are 255, 128 and 0.
    const bool colorMultiplies = tex && TexelFactor(colorOp, colorArg, d.r, f.multiply.r) &&
                                 TexelFactor(colorOp, colorArg, d.g, f.multiply.g) &&
                                 TexelFactor(colorOp, colorArg, d.b, f.multiply.b);
    const Color8 factor = FromArgb(renderStates_[D3DRS_TEXTUREFACTOR]);
    const bool multiplies = colorMultiplies && TexelFactor(alphaOp, alphaArg, d.a, f.multiply.a);
    if (colorMultiplies && !multiplies && AlphaLeavesTexel(alphaOp, alphaArg)) {
        // Alpha of its own (switched off, as opaque copies do): the colour is multiplied and alpha set.
        f.multiply.a = 255;
        f.setAlpha = true;
        auto arg = [&](DWORD which) { return which == D3DTA_TFACTOR ? factor.a : d.a; };
        // The texture is not handled by `arg`: AlphaLeavesTexel has made sure that an argument
        // naming it does not affect the result.
        StageChannel(alphaOp, arg(alphaArg[0]), arg(alphaArg[1]), factor.a, d.a, f.alpha);
    } else if (!multiplies) {
        // Drops factors that the tests above may have filled in before one failed. The table
        // already holds the finished stage result, so multiplying again would apply the vertex
        // colour twice.
        f.multiply = StageMultiply{};
        f.table = &StageTableFor(diffuse, renderStates_[D3DRS_TEXTUREFACTOR]);
    }
    f.write = WriterFor(renderTarget_->Desc().Format, blend, !f.multiply.Identity(), f.writeRect);
    // A missing texture makes colorMultiplies false, so the table branch has run and f.table is
    // set whenever this test succeeds.
    if (!tex || (f.table && f.table->constant)) {
        // Without a texture the stage reads opaque black, and a stage that reads no texel gives every
        // texel the same result: one colour for the whole triangle.
        constantTexels_.assign(kSpanChunk, f.table->Apply(0xFF000000u));
        f.constant = constantTexels_.data();
        return true;
    }
    f.texture = &tex->Pixels();
    f.fetch = FetchersFor(tex->Desc().Format);
    // A8R8G8B8 words already have the form the writer takes and need no copy when the stage merely
    // multiplies. X8R8G8B8 is excluded because its alpha must first be made opaque.
    f.direct = tex->Desc().Format == D3DFMT_A8R8G8B8 && !f.table && !f.setAlpha;
    // A 16-bit writer reads the texture itself, which leaves no step in which a table or a fixed
    // alpha could be applied. If there is none for these formats, the 32-bit writer chosen above
    // stays in use.
    if (!f.table && !f.setAlpha)
        f.write16 = Writer16For(tex->Desc().Format, renderTarget_->Desc().Format, blend, f.multiply, f.writeRect);
    spanTexels16_.resize(kSpanChunk);
    f.addressU = samplerStates_[0][D3DSAMP_ADDRESSU];
    f.addressV = samplerStates_[0][D3DSAMP_ADDRESSV];
    // Sized here for a full chunk, so the row loops write to these buffers without checking their
    // size.
    spanTexels_.resize(kSpanChunk);
    spanColumns_.resize(kSpanChunk);
    spanRows_.resize(kSpanChunk);
    return true;
}

// Pixels x ... x + n - 1 (n <= kSpanChunk) of a target row from texels of one texture row at the
// given columns; `forward`: the columns run on one by one from columns[0].
void Device::DrawRowSpan(const FastDraw& f, uint8_t* row, int x, int n, const uint8_t* texRow, const int* columns,
                         bool forward) {
    // With a 16-bit texture and target the texels stay in their own format. Consecutive columns
    // are read from the texture in place, others are first gathered into a buffer.
    if (f.write16) {
        const uint16_t* texels = reinterpret_cast<const uint16_t*>(texRow) + columns[0];
        if (!forward) {
            for (int k = 0; k < n; ++k) std::memcpy(&spanTexels16_[k], texRow + 2 * columns[k], 2);
            texels = spanTexels16_.data();
        }
        f.write16(row, x, texels, n, f.multiply);
        return;
    }
    const uint32_t* texels = spanTexels_.data();
    if (forward && f.direct) {
        texels = reinterpret_cast<const uint32_t*>(texRow) + columns[0];
    } else if (forward && f.setAlpha && f.texture->BytesPerPixel() == 4) {
        // 32-bit texels differ only in alpha once widened, which the stage replaces: read in place.
        ApplyStage(f, reinterpret_cast<const uint32_t*>(texRow) + columns[0], spanTexels_.data(), n);
    } else {
        if (forward)
            f.fetch.run(texRow, columns[0], 1, n, spanTexels_.data());
        else
            f.fetch.columns(texRow, columns, n, spanTexels_.data());
        ApplyStage(f, spanTexels_.data(), spanTexels_.data(), n);
    }
    f.write(row, x, texels, n, f.multiply);
}

// What the stage does to texels before the row writer multiplies them: the table, or alpha set.
void Device::ApplyStage(const FastDraw& f, const uint32_t* in, uint32_t* texels, int n) {
    // `in` and `texels` may be the same buffer, since each value is read before it is overwritten.
    // When there is neither a table nor a set alpha nothing is written, so they must then be the
    // same.
    if (f.table) {
        for (int k = 0; k < n; ++k) texels[k] = f.table->Apply(in[k]);
    } else if (f.setAlpha) {
        const uint32_t alpha = f.alpha << 24;
        int k = 0;
#if defined(__SSE2__)
        // Whole words at a time: a store of the alpha byte alone would stall the writer's wide reads.
        const __m128i colorMask = _mm_set1_epi32(0x00FFFFFF), alphaBits = _mm_set1_epi32(static_cast<int>(alpha));
        for (; k + 4 <= n; k += 4) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(texels + k), _mm_or_si128(_mm_and_si128(t, colorMask), alphaBits));
        }
#endif
        // Takes what the groups of four leave over, 2 of 10 pixels for example, or all of them
        // where SSE2 is not available.
        for (; k < n; ++k) texels[k] = (in[k] & 0x00FFFFFFu) | alpha;
    }
}

// True for 7, 8, 9 and for a single column. A stretched run such as 7, 7, 8 or one that wraps, 62,
// 63, 0, has to be read column by column.
static bool ColumnsRunForward(const int* columns, int n) {
    for (int k = 1; k < n; ++k)
        if (columns[k] != columns[0] + k) return false;
    return true;
}

// Each row's span as the general path finds it; texels addressed along the span in integers (see
// TexelRun), one texture row per screen row when the quad is upright.
void Device::DrawFast(const Triangle& t, const FastDraw& f) {
    PixelBuffer& target = renderTarget_->Pixels();
    for (int py = t.minY; py <= t.maxY; ++py) {
        int left, right;
        // Near a corner a row can lie within the bounds and still contain no pixel centre of the
        // triangle.
        if (!RowSpan(t.edges, py, t.minX, t.maxX, left, right)) continue;
        uint8_t* row = target.Row(py);
        if (!f.texture) {
            // The constant texels and work buffers hold one chunk, so a span of 1200 pixels is
            // drawn as 512, 512 and 176.
            for (int x = left; x <= right; x += kSpanChunk)
                f.write(row, x, f.constant, std::min(kSpanChunk, right - x + 1), f.multiply);
            continue;
        }
        const int texW = f.texture->Width(), texH = f.texture->Height();
        const double uBase = t.RowBase(4, py), vBase = t.RowBase(5, py);
        // When v does not change along a row, its texture row is looked up once. The -1 for turned
        // quads is not used.
        const bool oneRow = t.g[5][0] == 0;
        const int rowTexel = oneRow ? TexelIndex(vBase, texH, f.addressV) : -1;
        for (int x = left; x <= right; x += kSpanChunk) {
            const int n = std::min(kSpanChunk, right - x + 1);
            if (oneRow) {
                TexelRun(uBase, t.g[4][0], texW, f.addressU, x, n, spanColumns_.data());
                DrawRowSpan(f, row, x, n, f.texture->Row(rowTexel), spanColumns_.data(),
                            ColumnsRunForward(spanColumns_.data(), n));
                continue;
            }
            // The turned fetcher handles the chunk by itself or returns false; then the columns
            // and rows are listed separately and the whole chunk is fetched from the lists.
            if (!f.fetch.turned(*f.texture, TurnedRow{uBase, t.g[4][0], vBase, t.g[5][0], f.addressU, f.addressV}, x, n,
                                spanTexels_.data())) {
                TexelRun(uBase, t.g[4][0], texW, f.addressU, x, n, spanColumns_.data());
                TexelRun(vBase, t.g[5][0], texH, f.addressV, x, n, spanRows_.data());
                f.fetch.texels(*f.texture, spanColumns_.data(), spanRows_.data(), n, spanTexels_.data());
            }
            ApplyStage(f, spanTexels_.data(), spanTexels_.data(), n);
            f.write(row, x, spanTexels_.data(), n, f.multiply);
        }
    }
}

// The quad of a strip as one rectangle: corners top-left, bottom-left, top-right, bottom-right
// halfway between pixel centres (every blit's quad), one vertex colour, the texture upright. Exact
// edge tests give the two triangles together exactly the pixels inside, each once; when both
// triangles address the same texel column for every pixel column and the same texel row for every
// pixel row, the rectangle's rows are drawn with one column table. Anything else is left to the
// triangles (false).
bool Device::DrawRectangle(const Vertex (&v)[4]) {
    if (!Driver().fastQuads) return false;
    // The comparisons are exact on purpose: a corner that is off by the smallest amount makes a
    // slanted edge, which only the triangle code covers correctly.
    if (v[0].x != v[1].x || v[2].x != v[3].x || v[0].y != v[2].y || v[1].y != v[3].y) return false;
    if (v[0].u != v[1].u || v[2].u != v[3].u || v[0].v != v[2].v || v[1].v != v[3].v) return false;
    for (const Vertex& p : v)
        if (!HalfwayBetweenPixels(p.x) || !HalfwayBetweenPixels(p.y)) return false;
    // The same two triangles, in the same winding, as the strip loop would draw, so culling and
    // slopes come out alike. If either is dropped, the loop decides what remains.
    Triangle t[2];
    // The rectangle needs no edges: its pixels are those inside it.
    if (!SetUpTriangle(v[0], v[1], v[2], t[0], false) || !SetUpTriangle(v[2], v[1], v[3], t[1], false)) return false;
    FastDraw f;
    // PrepareFast tests the first triangle's colour. As the two share v[1] and v[2], flat colours
    // in both mean that all four corners have one colour.
    if (!t[1].flatDiffuse || !PrepareFast(t[0], f)) return false;
    PixelBuffer& target = renderTarget_->Pixels();
    // Corners at 2.5 and 7.5 give the columns 3 to 7. The sums are whole numbers because every
    // corner is a half, so the casts do not round; taking the minimum and maximum allows for
    // mirrored quads.
    const int left = std::max(0, static_cast<int>(std::min(v[0].x, v[2].x) + 0.5));
    const int right = std::min(target.Width() - 1, static_cast<int>(std::max(v[0].x, v[2].x) - 0.5));
    const int top = std::max(0, static_cast<int>(std::min(v[0].y, v[1].y) + 0.5));
    const int bottom = std::min(target.Height() - 1, static_cast<int>(std::max(v[0].y, v[1].y) - 0.5));
    // Nothing is visible, but the quad is dealt with: returning false would only make the triangle
    // loop repeat the work.
    if (left > right || top > bottom) {
        counters_.trianglesDrawn += 2;
        return true;
    }
    const int n = right - left + 1, rows = bottom - top + 1;
    // The texel column of the first pixel; when `forward`, the columns run on one by one from it.
    int firstColumn = 0;
    bool forward = false, columnsListed = false;
    // When `rowsForward`, the texel rows run on one by one from firstRow; otherwise rectRows_ lists them.
    int firstRow = 0;
    bool rowsForward = false;
    if (f.texture) {
        // u must not change down the quad nor v along a row, otherwise one list of columns and one
        // of rows could not describe it.
        for (const Triangle& each : t)
            if (each.g[4][1] != 0 || each.g[5][0] != 0) return false;
        const int texW = f.texture->Width(), texH = f.texture->Height();
        const double uBase[2] = {t[0].RowBase(4, top), t[1].RowBase(4, top)};
        // Equal start and slope give equal columns, so the second triangle need not be examined.
        // Rounding in the slopes can make them differ slightly even for a proper quad.
        const bool sameColumns = uBase[1] == uBase[0] && t[1].g[4][0] == t[0].g[4][0];
        // An unscaled blit's columns are known without listing them.
        int other = -1;
        // Both triangles have to run through consecutive texels from the same first column. If
        // not, the columns are listed and compared below.
        forward = TexelRunForward(uBase[0], t[0].g[4][0], texW, left, n, firstColumn) &&
                  (sameColumns || (TexelRunForward(uBase[1], t[1].g[4][0], texW, left, n, other) && other == firstColumn));
        if (!forward) {
            rectColumns_.resize(n);
            columnsListed = true;
            TexelRun(uBase[0], t[0].g[4][0], texW, f.addressU, left, n, rectColumns_.data());
            if (!sameColumns) {
                // Not made smaller than a chunk, because DrawFast and DrawRowSpan's callers write
                // up to a chunk into this buffer without resizing it.
                spanColumns_.resize(std::max(n, kSpanChunk));
                TexelRun(uBase[1], t[1].g[4][0], texW, f.addressU, left, n, spanColumns_.data());
                // A single differing column means the triangles would not draw the same pixels as
                // one rectangle, so they are left to do it themselves.
                if (!std::equal(rectColumns_.begin(), rectColumns_.end(), spanColumns_.begin())) return false;
            }
            // A list can still turn out consecutive, which lets the faster copy below be used.
            forward = ColumnsRunForward(rectColumns_.data(), n);
            firstColumn = rectColumns_[0];
        }
        rectRows_.resize(static_cast<size_t>(rows));
        // Both triangles start from a corner of the top edge (v[0] and v[2], of one v and one y): with
        // one slope down the quad their rows are the same coordinates.
        if (t[0].g[5][1] == t[1].g[5][1] && TexelRunForward(v[0].v, t[0].g[5][1], texH, top - v[0].y, rows, firstRow))
            rowsForward = true;
        else if (t[0].g[5][1] == t[1].g[5][1])
            TexelRun(v[0].v, t[0].g[5][1], texH, f.addressV, top - v[0].y, rows, rectRows_.data());
        else
            for (int py = top; py <= bottom; ++py) {
                // With different slopes the rows are compared one at a time, each evaluated as the
                // triangle code would do it.
                const int texel = TexelIndex(t[0].RowBase(5, py), texH, f.addressV);
                if (texel != TexelIndex(t[1].RowBase(5, py), texH, f.addressV)) return false;
                rectRows_[py - top] = texel;
            }
    }
    // The last refusal is behind us. Pixels are written and triangles counted only from here on,
    // which is what lets a false result be retried as triangles.
    counters_.trianglesDrawn += 2;
    // Needs texels that the writer can take unchanged, consecutive columns and a width within one
    // chunk.
    if (f.texture && n <= kSpanChunk && (f.direct || f.write16) && forward) {
        // A 1:1 blit: each row's texels are read in place.
        RectSpans r;
        r.out = target.Row(top) + static_cast<size_t>(left) * target.BytesPerPixel();
        r.pitch = static_cast<size_t>(target.Pitch());
        r.rows = rows;
        r.n = n;
        // With consecutive rows the pointer starts at the first one. Otherwise it starts at row 0,
        // because rectRows_ lists rows counted from the top of the texture.
        r.texels = f.texture->Row(rowsForward ? firstRow : 0) + static_cast<size_t>(firstColumn) * f.texture->BytesPerPixel();
        r.texPitch = static_cast<size_t>(f.texture->Pitch());
        r.texRows = rowsForward ? nullptr : rectRows_.data();
        f.writeRect(r, f.multiply);
        return true;
    }
    // The chunk loop below reads columns from the list, which was skipped when they were known to
    // be consecutive.
    if (f.texture && !columnsListed) {
        rectColumns_.resize(n);
        std::iota(rectColumns_.begin(), rectColumns_.end(), firstColumn);
    }
    if (rowsForward) std::iota(rectRows_.begin(), rectRows_.end(), firstRow);
    // Whether each chunk's columns run forward is the same on every row.
    bool chunkForward[(4096 + kSpanChunk - 1) / kSpanChunk] = {};
    // The flags cover 4096 pixels, 8 chunks of 512. A wider rectangle is still drawn, but its
    // chunks are tested again on every row.
    const bool chunked = n <= 4096;
    for (int x = left; f.texture && chunked && x <= right; x += kSpanChunk)
        chunkForward[(x - left) / kSpanChunk] =
            ColumnsRunForward(rectColumns_.data() + (x - left), std::min(kSpanChunk, right - x + 1));
    for (int py = top; py <= bottom; ++py) {
        uint8_t* row = target.Row(py);
        for (int x = left; x <= right; x += kSpanChunk) {
            const int count = std::min(kSpanChunk, right - x + 1);
            if (!f.texture) {
                f.write(row, x, f.constant, count, f.multiply);
                continue;
            }
            const int* columns = rectColumns_.data() + (x - left);
            DrawRowSpan(f, row, x, count, f.texture->Row(rectRows_[py - top]), columns,
                        chunked ? chunkForward[(x - left) / kSpanChunk] : ColumnsRunForward(columns, count));
        }
    }
    return true;
}

// The general path: every pixel through the pipeline's arithmetic (PixelPipeline.h).
void Device::DrawGeneral(const Triangle& t) {
    // The reference for the other paths: it handles varying colours and every blend mode, at the
    // cost of evaluating the stage for each pixel.
    const Vertex* a = t.a;
    const auto& g = t.g;
    const bool flatDiffuse = t.flatDiffuse;
    PixelBuffer& target = renderTarget_->Pixels();
    const DWORD colorOp = stageStates_[D3DTSS_COLOROP], alphaOp = stageStates_[D3DTSS_ALPHAOP];
    const DWORD colorArg[2] = {stageStates_[D3DTSS_COLORARG1] & 0xF, stageStates_[D3DTSS_COLORARG2] & 0xF};
    const DWORD alphaArg[2] = {stageStates_[D3DTSS_ALPHAARG1] & 0xF, stageStates_[D3DTSS_ALPHAARG2] & 0xF};
    const Color8 factor = FromArgb(renderStates_[D3DRS_TEXTUREFACTOR]);
    const bool blend = renderStates_[D3DRS_ALPHABLENDENABLE] != 0;
    const DWORD srcBlend = renderStates_[D3DRS_SRCBLEND], dstBlend = renderStates_[D3DRS_DESTBLEND];
    const bool standardBlend = blend && srcBlend == D3DBLEND_SRCALPHA && dstBlend == D3DBLEND_INVSRCALPHA;
    Surface* tex = texture_ ? &texture_->Level0() : nullptr;
    const ChannelLayout texLayout = tex ? tex->Layout() : ChannelLayout{};
    const PixelBuffer* texPixels = tex ? &tex->Pixels() : nullptr;
    const ChannelLayout targetLayout = renderTarget_->Layout();
    const DWORD addressU = samplerStates_[0][D3DSAMP_ADDRESSU], addressV = samplerStates_[0][D3DSAMP_ADDRESSV];
    uint32_t Color8::*const rgb[3] = {&Color8::r, &Color8::g, &Color8::b};

    // Taken from the first corner, which is right for one colour. When the colour varies it is
    // replaced at each pixel below.
    Color8 diffuse{RoundChannel(a->a), RoundChannel(a->r), RoundChannel(a->g), RoundChannel(a->b)};
    // The plain blit (texture times opaque white) gives the texel itself: MODULATE with 255 is exact.
    const bool whiteDiffuse = flatDiffuse && ToArgb(diffuse) == 0xFFFFFFFF;
    auto texelOp = [&](DWORD op, const DWORD* args) {
        return (op == D3DTOP_SELECTARG1 && args[0] == D3DTA_TEXTURE) ||
               (op == D3DTOP_MODULATE && whiteDiffuse &&
                ((args[0] == D3DTA_TEXTURE && (args[1] == D3DTA_DIFFUSE || args[1] == D3DTA_CURRENT)) ||
                 (args[1] == D3DTA_TEXTURE && (args[0] == D3DTA_DIFFUSE || args[0] == D3DTA_CURRENT))));
    };
    const bool passTexel = tex && texelOp(colorOp, colorArg) && texelOp(alphaOp, alphaArg);

    for (int py = t.minY; py <= t.maxY; ++py) {
        int left, right;
        if (!RowSpan(t.edges, py, t.minX, t.maxX, left, right)) continue;
        double rowBase[6];
        for (int k = 0; k < 6; ++k) rowBase[k] = t.RowBase(k, py);
        // Upright quads read one texture row per screen row.
        int rowTexelY = tex && g[5][0] == 0 ? TexelIndex(rowBase[5], texPixels->Height(), addressV) : -1;
        for (int px = left; px <= right; ++px) {
            if (!flatDiffuse)
                diffuse = Color8{RoundChannel(rowBase[0] + g[0][0] * px), RoundChannel(rowBase[1] + g[1][0] * px),
                                 RoundChannel(rowBase[2] + g[2][0] * px), RoundChannel(rowBase[3] + g[3][0] * px)};
            // What the stage reads when no texture is bound: opaque black.
            Color8 texel{255, 0, 0, 0};
            if (tex) {
                int tx = TexelIndex(rowBase[4] + g[4][0] * px, texPixels->Width(), addressU);
                // A texel index is not negative, so -1 can mark a row that has to be worked out
                // for each pixel.
                int ty = rowTexelY >= 0 ? rowTexelY
                                        : TexelIndex(rowBase[5] + g[5][0] * px, texPixels->Height(), addressV);
                // Widened to 8 bits a channel before the stage, so textures of every format go
                // through the same arithmetic.
                texel = FromArgb(ExpandArgb(texPixels->Get(tx, ty), texLayout));
            }
            auto arg = [&](DWORD which, uint32_t Color8::*ch) {
                switch (which) {
                case D3DTA_TEXTURE: return texel.*ch;
                case D3DTA_TFACTOR: return factor.*ch;
                default: return diffuse.*ch;
                }
            };
            Color8 out;
            if (passTexel) {
                out = texel;
            } else {
                for (auto ch : rgb)
                StageChannel(colorOp, arg(colorArg[0], ch), arg(colorArg[1], ch), factor.a, diffuse.*ch, out.*ch);
                // A disabled colour operation ends the stage, so the alpha operation is not
                // consulted; StageTableFor follows the same rule.
                if (colorOp == D3DTOP_DISABLE)
                    out.a = diffuse.a;
                else
                    StageChannel(alphaOp, arg(alphaArg[0], &Color8::a), arg(alphaArg[1], &Color8::a), factor.a,
                                 diffuse.a, out.a);
            }
            if (blend) {
                // The usual blend of the program: fully transparent pixels leave the target as it is and
                // opaque ones replace it, exactly as the arithmetic gives.
                if (standardBlend && out.a == 0) continue;
                // Reading the target back is needed only when it contributes to the result.
                if (!standardBlend || out.a != 255) {
                    Color8 dst = FromArgb(ExpandArgb(target.Get(px, py), targetLayout));
                    // The same two factors serve alpha and colour. For source 200, target 100 and
                    // alpha 128 the standard blend gives (200 * 128 + 100 * 127 + 127) / 255 =
                    // 150.
                    uint32_t sf = BlendFactor(srcBlend, out.a), df = BlendFactor(dstBlend, out.a);
                    out = Color8{BlendChannel(out.a, dst.a, sf, df), BlendChannel(out.r, dst.r, sf, df),
                                 BlendChannel(out.g, dst.g, sf, df), BlendChannel(out.b, dst.b, sf, df)};
                }
            }
            target.Set(px, py, PackArgb(ToArgb(out), targetLayout));
        }
    }
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              std::shared_ptr<Texture>* out) {
    // Sizes that break the device's rules are refused and not fitted; D3DXCreateTexture does the
    // fitting beforehand. A level count of 0 is accepted and gives one level.
    if (!out || width == 0 || height == 0 || levels > 1 || !KnownFormat(format)) return D3DERR_INVALIDCALL;
    if (width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight) return D3DERR_INVALIDCALL;
    if ((caps_.TextureCaps & D3DPTEXTURECAPS_POW2) && (!IsPow2(width) || !IsPow2(height))) return D3DERR_INVALIDCALL;
    if ((caps_.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) && width != height) return D3DERR_INVALIDCALL;
    bool renderTarget = usage & D3DUSAGE_RENDERTARGET;
    bool dynamic = usage & D3DUSAGE_DYNAMIC;
    if (renderTarget && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (dynamic && (pool == D3DPOOL_MANAGED || !(caps_.Caps2 & D3DCAPS2_DYNAMICTEXTURES))) return D3DERR_INVALIDCALL;
    std::shared_ptr<VideoMemory> memory;
    if (pool != D3DPOOL_SYSTEMMEM) {
        // Reserved only after all the checks, so a refused call leaves the account unchanged. From
        // here the surface owns the reservation and returns it in its destructor.
        if (!memory_->Take(SurfaceBytes(width, height, format))) return D3DERR_OUTOFVIDEOMEMORY;
        memory = memory_;
    }
    D3DSURFACE_DESC desc;
    desc.Format = format;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.Width = width;
    desc.Height = height;
    // Managed and system-memory textures can be locked, default-pool ones only when dynamic, and
    // render targets not at all.
    bool lockable = !renderTarget && (pool != D3DPOOL_DEFAULT || dynamic);
    auto level = std::make_shared<Surface>(desc, lockable, std::move(memory));
    // Remembered so that Reset can tell whether the texture's surface is still alive.
    if (pool == D3DPOOL_DEFAULT) defaultPool_.push_back(level);
    *out = std::make_shared<Texture>(std::move(level));
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            std::shared_ptr<Surface>* out) {
    if (!out || width == 0 || height == 0 || !KnownFormat(format) || pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    desc.Format = format;
    desc.Pool = pool;
    desc.Width = width;
    desc.Height = height;
    // Lockable in either pool and not charged to the video memory account. A default-pool surface
    // must be released before Reset, as a texture must.
    auto surface = std::make_shared<Surface>(desc, true, nullptr);
    if (pool == D3DPOOL_DEFAULT) defaultPool_.push_back(surface);
    *out = std::move(surface);
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, std::shared_ptr<VertexBuffer>* out) {
    if (!out || length == 0) return D3DERR_INVALIDCALL;
    // Makes the next creations fail on demand: a value of 2 fails two calls with E_OUTOFMEMORY and
    // lets the third succeed.
    if (Driver().failVertexBuffers > 0) {
        --Driver().failVertexBuffers;
        return E_OUTOFMEMORY;
    }
    *out = std::make_shared<VertexBuffer>(length);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL, std::shared_ptr<IndexBuffer>* out) {
    // Indexed drawing reads two bytes per index, so no other index format can be accepted.
    if (!out || length == 0 || format != D3DFMT_INDEX16) return D3DERR_INVALIDCALL;
    *out = std::make_shared<IndexBuffer>(length);
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(const std::shared_ptr<Surface>& target, const std::shared_ptr<Surface>& dest) {
    if (!target || !dest || !(target->Desc().Usage & D3DUSAGE_RENDERTARGET) || dest->Desc().Pool != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    // The whole pixel buffer is assigned below, so size and format must agree or the destination's
    // description would no longer fit its pixels. A locked destination is refused because its
    // caller holds a pointer into those pixels.
    if (target->Desc().Format != dest->Desc().Format || target->Desc().Width != dest->Desc().Width ||
        target->Desc().Height != dest->Desc().Height || dest->IsLocked())
        return D3DERR_INVALIDCALL;
    dest->Pixels() = target->Pixels();
    return D3D_OK;
}

HRESULT Device::UpdateSurface(const std::shared_ptr<Surface>& src, const RECT* srcRect,
                              const std::shared_ptr<Surface>& dest, const POINT* destPoint) {
    // Copies from system memory to the default pool, and the formats must match because bytes are
    // copied without conversion. The differing pools also mean that source and destination are
    // distinct surfaces, so the row copies cannot overlap.
    if (!src || !dest || src->Desc().Pool != D3DPOOL_SYSTEMMEM || dest->Desc().Pool != D3DPOOL_DEFAULT ||
        src->Desc().Format != dest->Desc().Format || src->IsLocked())
        return D3DERR_INVALIDCALL;
    const PixelBuffer& s = src->Pixels();
    PixelBuffer& d = dest->Pixels();
    RECT r = srcRect ? *srcRect : RECT{0, 0, s.Width(), s.Height()};
    POINT p = destPoint ? *destPoint : POINT{0, 0};
    int w = r.right - r.left, h = r.bottom - r.top;
    // Nothing is clipped: a rectangle that leaves either surface fails the whole call before a
    // byte is written.
    if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > s.Width() || r.bottom > s.Height() || p.x < 0 ||
        p.y < 0 || p.x + w > d.Width() || p.y + h > d.Height())
        return D3DERR_INVALIDCALL;
    int bpp = s.BytesPerPixel();
    // Goes row by row because the two surfaces may have different pitches.
    for (int y = 0; y < h; ++y)
        std::memcpy(d.Row(p.y + y) + p.x * bpp, s.Row(r.top + y) + r.left * bpp, static_cast<size_t>(w) * bpp);
    return D3D_OK;
}

// ---- the Direct3D object

HRESULT Direct3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const {
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !caps) return D3DERR_INVALIDCALL;
    const DriverConfig& d = Driver();
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = 0;
    caps->Caps2 = d.caps2;
    caps->Caps3 = d.caps3;
    caps->TextureCaps = d.textureCaps;
    caps->MaxTextureWidth = d.maxTextureWidth;
    caps->MaxTextureHeight = d.maxTextureHeight;
    return D3D_OK;
}

HRESULT Direct3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const {
    if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
    DisplayHost& host = CurrentDisplayHost();
    RECT rc = host.ClientRectOnScreen(nullptr);
    mode->Width = static_cast<UINT>(rc.right - rc.left);
    mode->Height = static_cast<UINT>(rc.bottom - rc.top);
    mode->RefreshRate = static_cast<UINT>(host.DesktopRefreshRate());
    // A 16-bit desktop is reported as R5G6B5, any other depth as X8R8G8B8.
    mode->Format = host.DesktopBitsPerPixel() == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags, D3DPRESENT_PARAMETERS* pp,
                                std::shared_ptr<Device>* out) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !pp || !out) return D3DERR_INVALIDCALL;
    const DriverConfig& d = Driver();
    // Each vertex processing mode is tested only if its flag is set, so a caller can try hardware
    // first and fall back to software on D3DERR_NOTAVAILABLE.
    if ((flags & D3DCREATE_HARDWARE_VERTEXPROCESSING) && !d.hardwareVertexProcessing) return D3DERR_NOTAVAILABLE;
    if ((flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) && !d.softwareVertexProcessing) return D3DERR_NOTAVAILABLE;
    if (!KnownFormat(pp->BackBufferFormat)) return D3DERR_INVALIDCALL;
    if (pp->Windowed && (pp->BackBufferWidth == 0 || pp->BackBufferHeight == 0)) {
        RECT rc = CurrentDisplayHost().ClientRectOnScreen(window);
        // Written to the caller's structure, which is how the program learns the size it got.
        pp->BackBufferWidth = static_cast<UINT>(rc.right - rc.left);
        pp->BackBufferHeight = static_cast<UINT>(rc.bottom - rc.top);
    }
    // Catches a full-screen request without a size and a window whose client area is empty.
    if (pp->BackBufferWidth == 0 || pp->BackBufferHeight == 0) return D3DERR_INVALIDCALL;
    if (pp->BackBufferCount == 0) pp->BackBufferCount = 1;
    D3DCAPS9 caps;
    // The result needs no test, since the same arguments have been checked above. The device works
    // with these values from then on, even if the configuration changes.
    GetDeviceCaps(adapter, type, &caps);
    *out = std::make_shared<Device>(*pp, caps, std::make_shared<VideoMemory>());
    return D3D_OK;
}

std::shared_ptr<Direct3D9> Direct3DCreate9(UINT sdkVersion) {
    // Null, not an error code, tells the caller that the version is wrong or Direct3D is switched
    // off in the configuration.
    if (sdkVersion != D3D_SDK_VERSION || !Driver().direct3DAvailable) return nullptr;
    return std::make_shared<Direct3D9>();
}

}  // namespace platform::d3d
