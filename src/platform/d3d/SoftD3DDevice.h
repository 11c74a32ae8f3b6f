#pragma once
// The software Direct3D 9 device: textures, surfaces and render targets are pixel buffers in memory,
// drawing is pre-transformed triangles with point sampling, the texture-stage operations and the
// alpha blending of PixelPipeline.h, and Present hands the back buffer to the presenter. Objects are
// shared pointers: Release is letting go of the pointer.
//
// What a real video card would decide (its capabilities, its driver version, running out of video
// memory, losing the device) is set by tests through Driver() and the device's test functions.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SpanKernels.h"
#include "platform/graphics/PixelBuffer.h"
#include "platform/window/VerticalBlank.h"

namespace platform::d3d {

struct DriverConfig {
    // The display driver's DDI version as the system report reads it.
    int ddiVersion = 9;
    // Direct3DCreate9 answers null when false.
    bool direct3DAvailable = true;
    // CreateDevice succeeds with hardware / software vertex processing.
    bool hardwareVertexProcessing = true;
    bool softwareVertexProcessing = true;
    DWORD textureCaps = 0;
    DWORD caps2 = D3DCAPS2_DYNAMICTEXTURES;
    DWORD caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    DWORD maxTextureWidth = 4096;
    DWORD maxTextureHeight = 4096;
    // Bytes of textures the default and managed pools hold before D3DERR_OUTOFVIDEOMEMORY.
    uint64_t videoMemoryBytes = 512ull * 1024 * 1024;
    // The next n calls of CreateVertexBuffer fail with E_OUTOFMEMORY.
    int failVertexBuffers = 0;
    // Quads of one vertex colour take the device's fast paths (the same pixels as the general one,
    // which tests and benchmarks compare them with when this is off).
    bool fastQuads = true;
};

DriverConfig& Driver();
void ResetDriver();

ChannelLayout LayoutOf(D3DFORMAT format);
int BytesPerPixelOf(D3DFORMAT format);

class VideoMemory;

class Surface {
public:
    Surface(const D3DSURFACE_DESC& desc, bool lockable, std::shared_ptr<VideoMemory> memory);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();
    HRESULT GetDesc(D3DSURFACE_DESC* desc) const;

    // The device's and the tests' view of the pixels.
    const D3DSURFACE_DESC& Desc() const { return desc_; }
    PixelBuffer& Pixels() { return pixels_; }
    const PixelBuffer& Pixels() const { return pixels_; }
    ChannelLayout Layout() const { return LayoutOf(desc_.Format); }
    uint32_t ReadArgb(int x, int y) const { return ExpandArgb(pixels_.Get(x, y), Layout()); }
    bool IsLocked() const { return locked_; }

private:
    D3DSURFACE_DESC desc_;
    bool lockable_;
    bool locked_ = false;
    PixelBuffer pixels_;
    std::shared_ptr<VideoMemory> memory_;
};

class Texture {
public:
    explicit Texture(std::shared_ptr<Surface> level0) : level0_(std::move(level0)) {}
    // Only level 0 exists: the program creates every texture with one level.
    HRESULT GetSurfaceLevel(UINT level, std::shared_ptr<Surface>* out);
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    UINT GetLevelCount() const { return 1; }
    Surface& Level0() { return *level0_; }

private:
    std::shared_ptr<Surface> level0_;
};

// A vertex or index buffer: bytes that Lock hands out (zeros until they are written).
class Buffer {
public:
    explicit Buffer(UINT length) : bytes_(length) {}
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    UINT Length() const { return static_cast<UINT>(bytes_.size()); }
    const uint8_t* Data() const { return bytes_.data(); }

private:
    ZeroedBytes bytes_;
    bool locked_ = false;
};
using VertexBuffer = Buffer;
using IndexBuffer = Buffer;

// How often the device was asked for what (tests of batching and scene handling count calls).
struct DeviceCounters {
    int beginScene = 0;
    int endScene = 0;
    int clear = 0;
    int setRenderTarget = 0;
    int drawPrimitive = 0;
    int drawIndexedPrimitive = 0;
    int trianglesDrawn = 0;
    int present = 0;
    int reset = 0;
};

// One draw call as the device saw it (tests of batching and of the quads the library builds): the
// vertex buffer it read, the render target, the texture and the vertices of its triangles in the
// order they were fetched.
struct DrawRecord {
    const VertexBuffer* stream = nullptr;
    const Surface* target = nullptr;
    const Texture* texture = nullptr;
    std::vector<D3DTLVERTEX> vertices;
};

// Writes a row of stage results into a render target of one format (SpanKernels.h).
using SpanWriter = void (*)(uint8_t* row, int x0, const uint32_t* src, int n, const StageMultiply& m);
using SpanWriter16 = void (*)(uint8_t* row, int x0, const uint16_t* src, int n, const StageMultiply& m);
// Writes every row of a 1:1 blit's rectangle (SpanKernels.h).
using RectWriter = void (*)(const RectSpans& r, const StageMultiply& m);

class Device {
public:
    // Texel readers of one texture format (SpanKernels.h).
    struct Fetchers {
        void (*run)(const uint8_t* row, int first, int step, int n, uint32_t* out) = nullptr;
        void (*columns)(const uint8_t* row, const int* columns, int n, uint32_t* out) = nullptr;
        void (*texels)(const PixelBuffer& texture, const int* tx, const int* ty, int n, uint32_t* out) = nullptr;
        bool (*turned)(const PixelBuffer& texture, const TurnedRow& t, int first, int n, uint32_t* out) = nullptr;
    };

    Device(const D3DPRESENT_PARAMETERS& pp, const D3DCAPS9& caps, std::shared_ptr<VideoMemory> memory);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    HRESULT GetDeviceCaps(D3DCAPS9* caps) const;
    HRESULT TestCooperativeLevel() const;
    // Fails while default-pool resources or references to the back buffer are still held.
    HRESULT Reset(D3DPRESENT_PARAMETERS* pp);
    HRESULT Present(const RECT* src, const RECT* dst, HWND window, const void* dirty);
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, std::shared_ptr<Surface>* out);
    HRESULT SetDialogBoxMode(BOOL on);

    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT SetRenderTarget(DWORD index, const std::shared_ptr<Surface>& target);
    HRESULT GetRenderTarget(DWORD index, std::shared_ptr<Surface>* out) const;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const;
    HRESULT SetTexture(DWORD stage, const std::shared_ptr<Texture>& texture);
    HRESULT SetStreamSource(UINT stream, const std::shared_ptr<VertexBuffer>& vb, UINT offset, UINT stride);
    HRESULT SetIndices(const std::shared_ptr<IndexBuffer>& ib);
    HRESULT SetFVF(DWORD fvf);
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount);

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          std::shared_ptr<Texture>* out);
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        std::shared_ptr<Surface>* out);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, std::shared_ptr<VertexBuffer>* out);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              std::shared_ptr<IndexBuffer>* out);
    HRESULT GetRenderTargetData(const std::shared_ptr<Surface>& target, const std::shared_ptr<Surface>& dest);
    HRESULT UpdateSurface(const std::shared_ptr<Surface>& src, const RECT* srcRect, const std::shared_ptr<Surface>& dest,
                          const POINT* destPoint);

    // Test functions: the device is lost (another program took the display) and later may be reset.
    void LoseDevice();
    void AllowReset();
    const DeviceCounters& Counters() const { return counters_; }
    // Draw calls are remembered from RecordDraws(true) until RecordDraws(false), which forgets them.
    void RecordDraws(bool on);
    const std::vector<DrawRecord>& Draws() const { return draws_; }
    bool InScene() const { return inScene_; }
    // The system's windows show over the full-screen picture.
    bool InDialogBoxMode() const { return dialogBoxMode_; }
    Surface& BackBufferSurface() { return *backBuffer_; }

private:
    enum class State { Ok, Lost, NotReset };
    struct Vertex;

    void CreateBackBuffer();
    bool FetchVertex(UINT index, Vertex& out) const;
    void Record(const std::vector<UINT>& indices);
    HRESULT CheckDraw(D3DPRIMITIVETYPE type) const;

    // Drawing: a triangle is set up once (false when it has no area or is culled), then drawn by the
    // general per-pixel path or by a fast path that gives the same pixels; the quad of a strip may be
    // drawn as one rectangle.
    struct Triangle;
    struct StageTable;
    struct FastDraw {
        SpanWriter write = nullptr;
        Fetchers fetch;
        const PixelBuffer* texture = nullptr;
        DWORD addressU = 0, addressV = 0;
        // The stage: a multiplication of each channel, or (when not null) a table per channel.
        StageMultiply multiply;
        const StageTable* table = nullptr;
        // Alpha set to `alpha` whatever the texel's (when the alpha operation reads no texel).
        bool setAlpha = false;
        uint32_t alpha = 0;
        // A8R8G8B8 texels need no widening: a forward run is read in place.
        bool direct = false;
        // Rows of upright quads from a 16-bit texture into a 16-bit target, when not null.
        SpanWriter16 write16 = nullptr;
        // The whole rectangle of a 1:1 blit, as `write` (or `write16` when set) would write its rows.
        RectWriter writeRect = nullptr;
        // Without a texture: the stage's one colour, kSpanChunk times.
        const uint32_t* constant = nullptr;
    };
    // The last choice of PrepareFast, for the states of stateSerial_ and one vertex colour.
    struct FastCache {
        bool valid = false, fast = false;
        uint64_t serial = 0;
        uint32_t diffuse = 0;
        FastDraw draw;
    };
    static const double Vertex::*const kAttributes[6];
    // edges: also the triangle's pixel bounds and edges, which drawing triangles needs.
    bool SetUpTriangle(const Vertex& a, const Vertex& b, const Vertex& c, Triangle& t, bool edges = true) const;
    void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void DrawGeneral(const Triangle& t);
    bool PrepareFast(const Triangle& t, FastDraw& f);
    bool ChooseFast(uint32_t diffuse, FastDraw& f);
    void DrawFast(const Triangle& t, const FastDraw& f);
    bool DrawRectangle(const Vertex (&v)[4]);
    void ApplyStage(const FastDraw& f, const uint32_t* in, uint32_t* texels, int n);
    void DrawRowSpan(const FastDraw& f, uint8_t* row, int x, int n, const uint8_t* texRow, const int* columns,
                     bool forward);

    // Texture stage 0 with one vertex colour: each output channel depends on the same channel of the
    // texel alone, so the stage is a table per channel, kept while the set-up stays the same.
    struct StageTable {
        bool valid = false;
        // Every texel gives the same result: the stage reads no texel.
        bool constant = false;
        DWORD colorOp = 0, alphaOp = 0, colorArg[2] = {}, alphaArg[2] = {};
        uint32_t diffuse = 0, factor = 0;
        uint8_t a[256], r[256], g[256], b[256];
        uint32_t Apply(uint32_t argb) const {
            return uint32_t{a[argb >> 24]} << 24 | uint32_t{r[(argb >> 16) & 0xFF]} << 16 |
                   uint32_t{g[(argb >> 8) & 0xFF]} << 8 | b[argb & 0xFF];
        }
    };
    const StageTable& StageTableFor(uint32_t diffuse, uint32_t factor);

    D3DPRESENT_PARAMETERS pp_;
    D3DCAPS9 caps_;
    std::shared_ptr<VideoMemory> memory_;
    State state_ = State::Ok;
    bool inScene_ = false;
    bool dialogBoxMode_ = false;
    std::shared_ptr<Surface> backBuffer_;
    std::shared_ptr<Surface> renderTarget_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<VertexBuffer> stream_;
    UINT streamOffset_ = 0;
    UINT streamStride_ = 0;
    std::shared_ptr<IndexBuffer> indices_;
    DWORD fvf_ = 0;
    std::array<DWORD, 256> renderStates_{};
    std::array<std::array<DWORD, 16>, 2> samplerStates_{};
    std::array<DWORD, 8> stageStates_{};
    std::vector<std::weak_ptr<Surface>> defaultPool_;
    DeviceCounters counters_;
    StageTable stageTable_;
    // The fast paths' rows: texels, their columns and rows, and a rectangle's tables.
    // Counts every change of a state the fast paths depend on.
    uint64_t stateSerial_ = 0;
    FastCache fastCache_;
    std::vector<uint32_t> spanTexels_, constantTexels_;
    std::vector<uint16_t> spanTexels16_;
    std::vector<int> spanColumns_, spanRows_, rectColumns_, rectRows_;
    bool recordDraws_ = false;
    std::vector<DrawRecord> draws_;
    VerticalBlank vblank_;
    std::vector<uint32_t> presentBuffer_;
};

class Direct3D9 {
public:
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags, D3DPRESENT_PARAMETERS* pp,
                         std::shared_ptr<Device>* out);
};

std::shared_ptr<Direct3D9> Direct3DCreate9(UINT sdkVersion);

}  // namespace platform::d3d
