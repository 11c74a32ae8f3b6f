/*
 * Tests a software implementation of Direct3D 9 by drawing small known pictures and reading the
 * pixels back, and by checking the result codes of resource, lock, scene and reset calls. A
 * fixture makes a new device for each test; its helpers build textures, set the first texture
 * stage and push four-vertex strips through a vertex buffer of their own. Expected pixels come
 * from textures whose colours encode their own position, from a table of worked blend values, or
 * from drawing one scene by two paths and comparing bytes. The driver settings and the presenter
 * are shared by the whole process, so they are reset around the tests that change or read them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

#include "platform/d3d/D3DX.h"
#include "platform/d3d/SoftD3DDevice.h"
#include "platform/window/Presenter.h"

// The file keeps its names to itself: the unity build compiles it with its neighbours.
namespace soft_d3d_device_test {

using namespace platform::d3d;

namespace {

// Tests change the settings behind Driver() freely, since SetUp and TearDown both reset them. The
// device is made with those defaults, so a test that needs other settings at creation has to
// change them and call CreateDevice again.
class SoftD3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset must come before Direct3DCreate9 and CreateDevice: settings left over from
        // elsewhere, such as direct3DAvailable = false, would make them fail.
        ResetDriver();
        platform::GetPresenter().Reset();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        pp.Windowed = TRUE;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        // Several tests call LockRect on the back buffer, which Direct3D 9 permits only if the
        // device was created with this flag.
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
        // The states the graphics library sets on every device.
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // With these three states a source alpha of 255 replaces the target's colour and an alpha
        // of 0 leaves it alone. Tests that want plain copying therefore use texels or diffuse
        // colours with alpha 0xFF.
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    // A low memory limit or a pending failure count would otherwise carry over into whatever test
    // runs next in the process.
    void TearDown() override { ResetDriver(); }

    // EXPECT is used because a function that returns a value cannot contain ASSERT. A failed
    // creation is recorded, but the caller carries on with whatever pointer is left in t, which
    // starts out null.
    std::shared_ptr<Texture> MakeTexture(UINT w, UINT h, D3DFORMAT f, DWORD usage, D3DPOOL pool) {
        std::shared_ptr<Texture> t;
        EXPECT_EQ(dev->CreateTexture(w, h, 1, usage, f, pool, &t), D3D_OK);
        return t;
    }

    // One quad of the program's layout: destination pixels minus 0.5, source pixels over the texture size.
    void DrawQuad(const std::shared_ptr<Texture>& tex, float dx, float dy, float dw, float dh, float sx, float sy,
                  float sw, float sh, D3DCOLOR color = 0xFFFFFFFF) {
        // Source coordinates are divided by the size of level 0 to get texture coordinates.
        // Without a texture the divisor is 1, which avoids dereferencing the null pointer.
        float tw = tex ? static_cast<float>(tex->Level0().Desc().Width) : 1;
        float th = tex ? static_cast<float>(tex->Level0().Desc().Height) : 1;
        // The order is top left, bottom left, top right, bottom right, as a strip needs. Direct3D
        // 9 puts pixel centres on whole coordinates, so the 0.5 shift is what lines the quad up:
        // dx = 10 and dw = 8 give edges at 9.5 and 17.5, which enclose the centres 10 to 17.
        const D3DTLVERTEX v[4] = {
            {dx - 0.5f, dy - 0.5f, 0, 1, color, sx / tw, sy / th},
            {dx - 0.5f, dy + dh - 0.5f, 0, 1, color, sx / tw, (sy + sh) / th},
            {dx + dw - 0.5f, dy - 0.5f, 0, 1, color, (sx + sw) / tw, sy / th},
            {dx + dw - 0.5f, dy + dh - 0.5f, 0, 1, color, (sx + sw) / tw, (sy + sh) / th},
        };
        DrawStrip(tex, v);
    }

    // Two triangles of a strip through a vertex buffer of their own.
    void DrawStrip(const std::shared_ptr<Texture>& tex, const D3DTLVERTEX (&v)[4]) {
        std::shared_ptr<VertexBuffer> vb;
        // 112 bytes are four vertices of 28: four position floats (16), the colour (4) and two
        // texture coordinates (8). 0x144 is the same vertex format as the three flags passed to
        // SetFVF below.
        ASSERT_EQ(dev->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb), D3D_OK);
        void* p;
        ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
        // v is a reference to an array of four, so sizeof gives all 112 bytes. With a plain
        // pointer parameter it would give only the size of the pointer.
        std::memcpy(p, v, sizeof v);
        vb->Unlock();
        dev->SetTexture(0, tex);
        dev->SetStreamSource(0, vb, 0, 28);
        dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        // DrawPrimitive is refused outside a scene, so each strip opens and closes its own.
        // Callers must not already be inside one, because a nested BeginScene fails. An ASSERT
        // here leaves only this helper; the calling test goes on.
        ASSERT_EQ(dev->BeginScene(), D3D_OK);
        ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        ASSERT_EQ(dev->EndScene(), D3D_OK);
    }

    // The first argument is the texture for both colour and alpha, and arg2 serves both as the
    // second. SELECTARG2 therefore paints the plain diffuse colour or texture factor, which is how
    // tests draw with no texture bound.
    void SetStage(DWORD colorOp, DWORD alphaOp, DWORD arg2 = D3DTA_DIFFUSE) {
        dev->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, arg2);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, arg2);
    }

    // Draws the same quads with and without the device's look-up path onto a 32-bit render target and
    // onto the X8R8G8B8 back buffer, each cleared first, and expects the same pixels both ways; `drew`
    // then checks the picture of each target.
    void ExpectTheSamePixelsBothWays(const std::function<void()>& draw,
                                     const std::function<void(const platform::PixelBuffer&, bool back)>& drew) {
        auto rt = MakeTexture(128, 96, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
        std::shared_ptr<Surface> level, back;
        rt->GetSurfaceLevel(0, &level);
        dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        for (const std::shared_ptr<Surface>& target : {level, back}) {
            platform::PixelBuffer pictures[2];
            // The flag also serves as the index: pictures[1] is drawn with the look-up path and
            // pictures[0] without it. The setting stays false afterwards until TearDown resets the
            // driver.
            for (bool fast : {true, false}) {
                Driver().fastQuads = fast;
                ASSERT_EQ(dev->SetRenderTarget(0, target), D3D_OK);
                // The starting colour has an alpha of 0x80, so on the A8R8G8B8 target the blending
                // of the alpha channel is compared too, not just the colour.
                ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80336699, 1.0f, 0), D3D_OK);
                draw();
                // The picture has to be taken here, because the second pass clears and redraws the
                // same target.
                pictures[fast] = target->Pixels();
            }
            // The row comparison below uses the pitch of pictures[0] for both buffers, so it is
            // valid only if the pitches agree.
            ASSERT_EQ(pictures[0].Pitch(), pictures[1].Pitch());
            for (int y = 0; y < pictures[0].Height(); ++y)
                ASSERT_EQ(std::memcmp(pictures[0].Row(y), pictures[1].Row(y), pictures[0].Pitch()), 0) << "row " << y;
            // Either picture would do, as they have just been found equal. The flag matters
            // because the back buffer keeps no alpha, so the same colour reads differently on the
            // two targets.
            drew(pictures[1], target == back);
        }
    }

    // A managed texture whose pixel (x, y) is 0xFF000000 | x << 8 | y: every texel is recognisable.
    std::shared_ptr<Texture> Numbered(UINT w, UINT h) {
        auto t = MakeTexture(w, h, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
        // Pixel (3, 5) holds 0xFF000305. The row has the low byte to itself and the column starts
        // at bit 8, so sizes up to 256 keep the two apart and leave alpha at 255.
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) t->Level0().Pixels().Set(x, y, 0xFF000000u | x << 8 | y);
        return t;
    }

    // The top byte is dropped, so expected values are written as plain 24-bit colours.
    uint32_t Back(int x, int y) { return dev->BackBufferSurface().Pixels().Get(x, y) & 0xFFFFFF; }

    std::shared_ptr<Direct3D9> d3d;
    // SetUp fills this in and passes its address to CreateDevice; later CreateDevice and Reset
    // calls reuse it, so a field changed by a test affects the next device it makes.
    D3DPRESENT_PARAMETERS pp;
    // Some tests create a second device straight into this pointer; from then on the helpers,
    // which go through dev, work on the new one.
    std::shared_ptr<Device> dev;
};

// SetUp assigns neither the size nor the count. Other tests depend on 640 x 480, for instance when
// they index the last pixel as 640 * 479 + 639.
TEST_F(SoftD3DTest, WindowedBackBufferTakesTheClientSize) {
    EXPECT_EQ(pp.BackBufferWidth, 640u);
    EXPECT_EQ(pp.BackBufferHeight, 480u);
    EXPECT_EQ(pp.BackBufferCount, 1u);
}

TEST_F(SoftD3DTest, OneToOneQuadCoversExactlyItsPixelsWithTheRightTexels) {
    SetStage(D3DTOP_MODULATE, D3DTOP_SELECTARG1);
    auto tex = Numbered(64, 32);
    // Pixel (10, 20) must show texel (3, 5), which reads 0x000305, and the last one, (17, 23),
    // must show texel (10, 8), which reads 0x000A08.
    DrawQuad(tex, 10, 20, 8, 4, 3, 5, 8, 4);
    // The scan takes in two extra pixels on each side of the quad, so a row or column too many is
    // caught as well as one too few.
    for (int y = 18; y < 26; ++y)
        for (int x = 8; x < 20; ++x) {
            bool inside = x >= 10 && x < 18 && y >= 20 && y < 24;
            uint32_t expect = inside ? static_cast<uint32_t>((x - 10 + 3) << 8 | (y - 20 + 5)) : 0u;
            EXPECT_EQ(Back(x, y), expect) << x << "," << y;
        }
    // One quad is a strip of two triangles, and nothing else has been drawn on this device.
    EXPECT_EQ(dev->Counters().trianglesDrawn, 2);
}

TEST_F(SoftD3DTest, StretchedAndMirroredSourcesSamplePixelCentres) {
    SetStage(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
    auto tex = Numbered(64, 64);
    // Doubled: destination column i shows source column i / 2.
    DrawQuad(tex, 0, 0, 8, 1, 0, 0, 4, 1);
    // Shifting right by 8 removes the row and leaves the source column. Column 3 has its centre at
    // 3.5 * 4 / 8 = 1.75, which falls in texel 1. The three quads use separate rows, so none
    // overwrites another's result.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Back(i, 0) >> 8, static_cast<uint32_t>(i / 2)) << i;
    // Halved: column i shows source 2i + 1 (the centre of the pair lies on the texel edge).
    DrawQuad(tex, 0, 1, 4, 1, 0, 0, 8, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Back(i, 1) >> 8, static_cast<uint32_t>(2 * i + 1)) << i;
    // A negative source width reflects the cell: 32..47 drawn from (48, -16) shows 47 .. 32.
    DrawQuad(tex, 0, 2, 16, 1, 48, 0, -16, 1);
    // Column i samples at 48 - (i + 0.5), so column 0 reads 47.5, texel 47, and column 15 reads
    // 32.5, texel 32.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Back(i, 2) >> 8, static_cast<uint32_t>(47 - i)) << i;
}

TEST_F(SoftD3DTest, NonPowerOfTwoTextureSizesSampleExactly) {
    SetStage(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
    // Steps of 1/100 and 1/60 have no exact binary form, unlike the steps of a power-of-two
    // texture, so this shows whether rounding pushes a sample into a neighbouring texel.
    auto tex = Numbered(100, 60);
    DrawQuad(tex, 0, 0, 100, 60, 0, 0, 100, 60);
    for (int y = 0; y < 60; y += 7)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(Back(x, y), static_cast<uint32_t>(x << 8 | y)) << x << "," << y;
}

struct StageCase {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique and made of
    // letters, digits and underscores.
    const char* name;
    DWORD colorOp, alphaOp, arg2;
    // The texel, diffuse colour and factor are ARGB. The last value is what the back buffer pixel
    // holds before the quad is drawn over it.
    uint32_t texel, diffuse, factor, dest;
    uint32_t expect;  // the back buffer's colour afterwards
};

class StageOpTest : public SoftD3DTest, public ::testing::WithParamInterface<StageCase> {};

// Worked values of the pipeline's arithmetic (PixelPipeline.h), blended SRCALPHA / INVSRCALPHA onto `dest`.
const StageCase kStageCases[] = {
    {"modulate_white_keeps_texel", D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTA_DIFFUSE, 0xFF806040, 0xFFFFFFFF, 0, 0,
     0x806040},
    {"modulate_rounds", D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0xFF808080, 0xFF808080, 0, 0, 0x404040},
    {"half_alpha_blend", D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTA_DIFFUSE, 0xFFFF0000, 0x80FFFFFF, 0, 0x0000FF,
     0x80007F},
    {"transparent_texel_leaves_dest", D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTA_DIFFUSE, 0x00FFFFFF, 0xFFFFFFFF, 0,
     0x123456, 0x123456},
    {"add_saturates", D3DTOP_ADD, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0xFFF01008, 0xFF20F010, 0, 0, 0xFFFF18},
    // Texel less diffuse, each channel held at 0: F0 - 20, 10 - F0, 08 - 08.
    {"subtract_stops_at_zero", D3DTOP_SUBTRACT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0xFFF01008, 0xFF20F008, 0, 0,
     0xD00000},
    {"selectarg2_tfactor", D3DTOP_SELECTARG2, D3DTOP_SELECTARG2, D3DTA_TFACTOR, 0xFF000000, 0xFFFFFFFF, 0xFF336699, 0,
     0x336699},
    {"blendfactoralpha", D3DTOP_BLENDFACTORALPHA, D3DTOP_SELECTARG1, D3DTA_TFACTOR, 0xFFFFFFFF, 0xFFFFFFFF,
     0x80000000, 0, 0x808080},
    {"alpha_disable_takes_diffuse", D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTA_DIFFUSE, 0x00ABCDEF, 0xFFFFFFFF, 0,
     0x111111, 0xABCDEF},
};

TEST_P(StageOpTest, MatchesTheWorkedValue) {
    // Two rows traced: modulate_rounds gives 128 * 128 / 255 = 64.25, so 0x40. half_alpha_blend
    // draws red with alpha 128 over blue, leaving 255 * 128 / 255 = 0x80 of red and 255 * 127 /
    // 255 = 0x7F of blue.
    const StageCase& c = GetParam();
    SetStage(c.colorOp, c.alphaOp, c.arg2);
    // Set for each case, though it affects only those that take the factor as an argument or blend
    // by its alpha. In blendfactoralpha the factor's alpha of 0x80 mixes white with the factor's
    // black to give 0x808080.
    dev->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
    // With a single texel, whatever coordinate is sampled yields c.texel, so the result depends on
    // the arithmetic alone.
    auto tex = MakeTexture(1, 1, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
    tex->Level0().Pixels().Set(0, 0, c.texel);
    // The destination is written straight into the surface, so no clear or earlier draw can alter
    // the value that is blended onto.
    dev->BackBufferSurface().Pixels().Set(5, 5, c.dest);
    DrawQuad(tex, 5, 5, 1, 1, 0, 0, 1, 1, c.diffuse);
    EXPECT_EQ(Back(5, 5), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Ops, StageOpTest, ::testing::ValuesIn(kStageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftD3DTest, SixteenBitTargetsRoundTripAndKeepTheAlphaBit) {
    auto rt = MakeTexture(4, 4, D3DFMT_A1R5G5B5, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    std::shared_ptr<Surface> level;
    rt->GetSurfaceLevel(0, &level);
    ASSERT_EQ(dev->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF8000, 1.0f, 0), D3D_OK);
    // The clear colour is narrowed to five bits a channel: red 255 becomes 31, green 128 becomes
    // 16 and blue stays 0. The opaque alpha becomes bit 15.
    EXPECT_EQ(level->Pixels().Get(0, 0), 0x8000u | 31u << 10 | 16u << 5);
    // Widening repeats the top bits below the value: 16 << 3 | 16 >> 2 is 132, or 0x84, so green
    // does not come back as the original 0x80.
    EXPECT_EQ(level->ReadArgb(3, 3), 0xFFFF8400u) << "5-bit 16 widens to 132";
    // Half-transparent white over opaque orange stays opaque (alpha 191 rounds to the set bit).
    SetStage(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
    // The source alpha is 128, so the blended alpha is 128 * 128 / 255 + 255 * 127 / 255, about
    // 191. No texture is bound; SELECTARG2 takes the diffuse colour.
    DrawQuad(nullptr, 0, 0, 1, 1, 0, 0, 1, 1, 0x80FFFFFF);
    EXPECT_EQ(level->Pixels().Get(0, 0) >> 15, 1u);
}

TEST_F(SoftD3DTest, TheTwoTrianglesOfARotatedQuadNeverDrawAPixelTwice) {
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetStage(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Additive blending makes a pixel drawn twice show 2; the quad is turned by 30 degrees.
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    const float c = 0.8660254f, s = 0.5f;
    // Turns an offset from the centre (100, 100) using the cosine and sine of 30 degrees, then
    // applies the same half-pixel shift as DrawQuad.
    auto at = [&](float u, float v) { return std::pair{100 + u * c - v * s - 0.5f, 100 + u * s + v * c - 0.5f}; };
    auto [x0, y0] = at(-20, -10);
    auto [x1, y1] = at(-20, 10);
    auto [x2, y2] = at(20, -10);
    auto [x3, y3] = at(20, 10);
    // Each channel is 1, so the blue byte of a pixel counts how often it was drawn, starting from
    // the black clear.
    D3DTLVERTEX v[4] = {{x0, y0, 0, 1, 0xFF010101, 0, 0}, {x1, y1, 0, 1, 0xFF010101, 0, 0},
                        {x2, y2, 0, 1, 0xFF010101, 0, 0}, {x3, y3, 0, 1, 0xFF010101, 0, 0}};
    std::shared_ptr<VertexBuffer> vb;
    dev->CreateVertexBuffer(112, 0, 0x144, D3DPOOL_MANAGED, &vb);
    void* p;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, v, sizeof v);
    vb->Unlock();
    dev->SetTexture(0, nullptr);
    dev->SetStreamSource(0, vb, 0, 28);
    dev->SetFVF(0x144);
    dev->BeginScene();
    dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    dev->EndScene();
    int covered = 0;
    // The turned quad reaches about 22.3 pixels sideways and 18.7 up and down from (100, 100), so
    // this window holds it with room to spare.
    for (int y = 60; y < 140; ++y)
        for (int x = 60; x < 140; ++x) {
            uint32_t b = Back(x, y) & 0xFF;
            // Pixels along the shared diagonal are the risk: the fill rule must give each centre
            // on that edge to just one of the two triangles.
            ASSERT_LE(b, 1u) << x << "," << y;
            covered += static_cast<int>(b);
        }
    // A turned edge cuts through pixels, so the count is only close to the area; the tolerance is
    // 5 per cent of 800.
    EXPECT_NEAR(covered, 800, 40) << "the quad's area is 40 x 20";
}

TEST_F(SoftD3DTest, CullingFollowsTheRenderState) {
    // 3 is D3DCULL_CCW, the default of Direct3D 9. Top left, bottom left, top right runs
    // counter-clockwise on the screen, so the fixture must switch culling off for its quads to
    // appear.
    dev->SetRenderState(D3DRS_CULLMODE, 3);
    SetStage(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
    DrawQuad(nullptr, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(Back(1, 1), 0u) << "the program's quads are wound the way the default culling removes";
}

TEST_F(SoftD3DTest, DrawingOutsideASceneAndUnknownOperationsAreRefused) {
    std::shared_ptr<VertexBuffer> vb;
    dev->CreateVertexBuffer(112, 0, 0x144, D3DPOOL_MANAGED, &vb);
    dev->SetStreamSource(0, vb, 0, 28);
    dev->SetFVF(0x144);
    // Stream and vertex format are already set here, so what the call lacks is the scene.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    dev->BeginScene();
    EXPECT_EQ(dev->BeginScene(), D3DERR_INVALIDCALL);
    // Two strip triangles starting at vertex 2 need vertices 2 to 5, but 112 bytes hold only 0 to
    // 3. This check comes before the unknown operation is set, which would be a second reason to
    // refuse the draw.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 2), D3DERR_INVALIDCALL) << "past the buffer's end";
    // The refusal is expected at the draw; the result of setting the state is not looked at.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, 24);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL) << "inside a scene";
}

TEST_F(SoftD3DTest, CapsDecideWhichTexturesExist) {
    // The fixture's device was made before these limits were set, so another is created under them
    // below.
    Driver().textureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY;
    Driver().maxTextureWidth = Driver().maxTextureHeight = 1024;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
    std::shared_ptr<Texture> t;
    // Each of the three requests breaks one limit: 100 x 100 is square but not a power of two, 128
    // x 64 is not square, and 2048 x 2048 exceeds the maximum of 1024.
    EXPECT_EQ(dev->CreateTexture(100, 100, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->CreateTexture(128, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->CreateTexture(2048, 2048, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    // The extension library fits sizes itself.
    EXPECT_EQ(D3DXCreateTexture(dev.get(), 300, 200, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    // 300 x 200 rounds up to 512 x 256 for the power-of-two rule, and the square rule then raises
    // the height to 512.
    EXPECT_EQ(t->Level0().Desc().Width, 512u);
    EXPECT_EQ(t->Level0().Desc().Height, 512u);
}

TEST_F(SoftD3DTest, VideoMemoryRunsOutForDefaultAndManagedPoolsOnly) {
    // The limit is exactly one 64 x 64 texture of four bytes a pixel, 16384 bytes. Once that
    // exists, even a single managed texel is refused.
    Driver().videoMemoryBytes = 64 * 64 * 4;
    std::shared_ptr<Texture> a, b;
    EXPECT_EQ(dev->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &a), D3D_OK);
    EXPECT_EQ(dev->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &b), D3DERR_OUTOFVIDEOMEMORY);
    // This is as large as the whole limit while no video memory is left, so it can succeed only if
    // the system memory pool is not counted.
    EXPECT_EQ(dev->CreateTexture(64, 64, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &b), D3D_OK);
    // Dropping the last pointer to the render target has to give its bytes back for the next
    // creation to succeed.
    a.reset();
    EXPECT_EQ(dev->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &b), D3D_OK) << "released memory returns";
}

TEST_F(SoftD3DTest, LocksFollowThePoolRules) {
    auto rt = MakeTexture(8, 8, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    auto managed = MakeTexture(8, 8, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(rt->Level0().LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL) << "render targets are read back instead";
    ASSERT_EQ(managed->Level0().LockRect(&lr, nullptr, 0), D3D_OK);
    // Eight pixels of four bytes, with no padding at the end of the row.
    EXPECT_EQ(lr.Pitch, 32);
    EXPECT_EQ(managed->Level0().LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL) << "already locked";
    EXPECT_EQ(managed->Level0().UnlockRect(), D3D_OK);
    // Locks and unlocks must pair up: a second unlock is an error just as a second lock is.
    EXPECT_EQ(managed->Level0().UnlockRect(), D3DERR_INVALIDCALL);
    std::shared_ptr<Surface> back;
    dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    EXPECT_EQ(back->LockRect(&lr, nullptr, 0), D3D_OK) << "the back buffer is lockable";
    back->UnlockRect();
}

TEST_F(SoftD3DTest, RenderTargetsAreReadBackAndWrittenBack) {
    auto rt = MakeTexture(4, 4, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    std::shared_ptr<Surface> level, copy;
    rt->GetSurfaceLevel(0, &level);
    dev->SetRenderTarget(0, level);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1, 0);
    // The copy has the target's size and format and lies in system memory, as GetRenderTargetData
    // requires in Direct3D 9.
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy), D3D_OK);
    ASSERT_EQ(dev->GetRenderTargetData(level, copy), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(copy->LockRect(&lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[0], 0xFF102030u);
    // Index 1 is pixel (1, 0). The change sits only in the copy until UpdateSurface carries it to
    // the target, and that is refused while the copy is locked.
    static_cast<uint32_t*>(lr.pBits)[1] = 0xFFABCDEF;
    EXPECT_EQ(dev->UpdateSurface(copy, nullptr, level, nullptr), D3DERR_INVALIDCALL) << "still locked";
    copy->UnlockRect();
    ASSERT_EQ(dev->UpdateSurface(copy, nullptr, level, nullptr), D3D_OK);
    EXPECT_EQ(level->Pixels().Get(1, 0), 0xFFABCDEFu);
}

// New surfaces of every kind read as zeros through their locks, and render targets through the copy
// they are read back into.
TEST_F(SoftD3DTest, NewSurfacesReadAsZerosThroughTheirLocks) {
    std::vector<std::shared_ptr<Surface>> surfaces;
    for (const auto& [format, usage, pool] : {std::tuple{D3DFMT_A8R8G8B8, DWORD{0}, D3DPOOL_MANAGED},
                                              std::tuple{D3DFMT_A1R5G5B5, DWORD{D3DUSAGE_DYNAMIC}, D3DPOOL_SYSTEMMEM}}) {
        std::shared_ptr<Surface> level;
        // The texture's pointer is a temporary that is gone after this statement, so the surface
        // must stay usable when held by itself.
        MakeTexture(640, 480, format, usage, pool)->GetSurfaceLevel(0, &level);
        surfaces.push_back(level);
    }
    std::shared_ptr<Surface> plain, back, copy;
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(640, 480, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &plain), D3D_OK);
    surfaces.push_back(plain);
    dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    surfaces.push_back(back);
    std::shared_ptr<Surface> target;
    MakeTexture(640, 480, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT)->GetSurfaceLevel(0, &target);
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(640, 480, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy), D3D_OK);
    // The target is neither cleared nor drawn first, so the copy shows its initial contents. It
    // goes through a copy because a render target cannot be locked.
    ASSERT_EQ(dev->GetRenderTargetData(target, copy), D3D_OK);
    surfaces.push_back(copy);
    for (size_t i = 0; i < surfaces.size(); ++i) {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(surfaces[i]->LockRect(&lr, nullptr, 0), D3D_OK) << i;
        const auto* bits = static_cast<const uint8_t*>(lr.pBits);
        // The count covers the full pitch of each row, so padding bytes, if there are some, must
        // be zero as well.
        const size_t bytes = static_cast<size_t>(lr.Pitch) * surfaces[i]->Desc().Height;
        EXPECT_EQ(std::count(bits, bits + bytes, 0), static_cast<std::ptrdiff_t>(bytes)) << "surface " << i;
        surfaces[i]->UnlockRect();
    }
}

// A clear of a whole target is what every reader sees: a read-back copy, a lock, the presented frame;
// a target whose memory a lock has handed out takes the clear in that memory at once.
TEST_F(SoftD3DTest, AClearOfAWholeTargetReachesEveryReader) {
    std::shared_ptr<Surface> target, copy, back;
    MakeTexture(16, 8, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT)->GetSurfaceLevel(0, &target);
    ASSERT_EQ(dev->SetRenderTarget(0, target), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF00FF, 1, 0), D3D_OK);
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(16, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy), D3D_OK);
    ASSERT_EQ(dev->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(copy->LockRect(&lr, nullptr, 0), D3D_OK);
    // The rows are read as one run of 128 pixels, which holds when the pitch is exactly 16 * 4
    // bytes. The alpha of 0x80 must survive, unlike on the back buffer below.
    for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(static_cast<const uint32_t*>(lr.pBits)[i], 0x80FF00FFu) << i;
    copy->UnlockRect();

    dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    // Clear works on the current render target, so the back buffer has to be selected again first.
    ASSERT_EQ(dev->SetRenderTarget(0, back), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1, 0), D3D_OK);
    ASSERT_EQ(back->LockRect(&lr, nullptr, 0), D3D_OK);
    auto* pixels = static_cast<uint32_t*>(lr.pBits);
    // An X8R8G8B8 pixel keeps no alpha: its top byte is 0.
    EXPECT_EQ(pixels[640 * 479 + 639], 0x00123456u);
    // A mark the next clear must overwrite through the pointer already handed out, without a new
    // lock.
    pixels[0] = 0x00000001;
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF654321, 1, 0), D3D_OK);
    EXPECT_EQ(pixels[0], 0x00654321u) << "the locked memory holds the clear";
    EXPECT_EQ(pixels[640 * 240 + 320], 0x00654321u);
    pixels[1] = 0x00000002;
    back->UnlockRect();
    EXPECT_EQ(back->Pixels().Get(1, 0), 0x00000002u) << "what the locker wrote after the clear stays";
    // The frame must show both later writes: the clear made during the lock, and pixel (1, 0)
    // written after it.
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const platform::Frame f = platform::GetPresenter().LastFrame();
    EXPECT_EQ(f.At(0, 0), 0x654321u);
    EXPECT_EQ(f.At(1, 0), 0x000002u);
    EXPECT_EQ(f.At(639, 479), 0x654321u);
}

TEST_F(SoftD3DTest, LostDeviceResetsOnlyWhenAllowedAndEveryDefaultResourceIsGone) {
    // This target and the back buffer pointer below are held on purpose: each must block the reset
    // until it is released. The managed texture is held to the end and must not.
    auto rt = MakeTexture(4, 4, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    auto managed = MakeTexture(4, 4, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
    std::shared_ptr<Surface> back;
    dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    dev->LoseDevice();
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // While the device is still lost a reset is refused with the same code as the other calls.
    // After AllowReset the code changes to D3DERR_DEVICENOTRESET, which tells the program that it
    // may try.
    EXPECT_EQ(dev->Reset(&pp), D3DERR_DEVICELOST);
    dev->AllowReset();
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL) << "a render target is still held";
    // The pointers are dropped one at a time, with a reset tried after each, so each held resource
    // is shown to block by itself.
    rt.reset();
    EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL) << "the old back buffer is still held";
    back.reset();
    EXPECT_EQ(dev->Reset(&pp), D3D_OK) << "managed textures survive a reset";
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
    DWORD cull;
    dev->GetRenderState(D3DRS_CULLMODE, &cull);
    // SetUp had chosen D3DCULL_NONE, so reading 3 shows that a program must set its states again
    // after a reset.
    EXPECT_EQ(cull, 3u) << "a reset puts the states back to their defaults";
}

TEST_F(SoftD3DTest, PresentHandsTheBackBufferToThePresenter) {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1, 0);
    // The right and bottom edges are exclusive: pixels 10 to 19 are cleared, so (15, 15) is inside
    // and (20, 20) is not.
    RECT r{10, 10, 20, 20};
    // A clear stores its colour without blending, so the alpha of 0x80 does not mix the red with
    // the blue beneath it.
    dev->Clear(1, &r, D3DCLEAR_TARGET, 0x80FF0000, 1, 0);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    platform::Frame f = platform::GetPresenter().LastFrame();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 480);
    EXPECT_EQ(f.At(0, 0), 0x0000FFu);
    EXPECT_EQ(f.At(15, 15), 0xFF0000u) << "the presented frame carries no alpha";
    EXPECT_EQ(f.At(20, 20), 0x0000FFu);
}

TEST_F(SoftD3DTest, FailingDevicePiecesAreSettable) {
    Driver().hardwareVertexProcessing = false;
    // A separate pointer leaves the fixture's device in place for the vertex buffer checks that
    // follow.
    std::shared_ptr<Device> other;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &other),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &other), D3D_OK);
    // The setting counts the creations that are to fail: the first request uses it up and the
    // second succeeds.
    Driver().failVertexBuffers = 1;
    std::shared_ptr<VertexBuffer> vb;
    EXPECT_EQ(dev->CreateVertexBuffer(112, 0, 0x144, D3DPOOL_MANAGED, &vb), E_OUTOFMEMORY);
    EXPECT_EQ(dev->CreateVertexBuffer(112, 0, 0x144, D3DPOOL_MANAGED, &vb), D3D_OK);
    Driver().direct3DAvailable = false;
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
}

// The look-up path for upright 32-bit quads must give exactly the pixels of the general path: the
// same quads (stretched, halved, mirrored, off the edges, wrapping, translucent, every stage
// operation) are drawn both ways over the same picture onto a 32-bit render target and the
// X8R8G8B8 back buffer.
TEST_F(SoftD3DTest, UprightQuadsDrawTheSamePixelsWithAndWithoutTheLookUpPath) {
    // The first eight fields are DrawQuad's rectangles and the last three are SetStage's
    // arguments. A negative sw or sh mirrors the source.
    struct Quad {
        float dx, dy, dw, dh, sx, sy, sw, sh;
        D3DCOLOR diffuse;
        DWORD colorOp, alphaOp, arg2;
    };
    const Quad quads[] = {
        {3, 4, 32, 32, 0, 0, 32, 32, 0xFFFFFFFF, D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE},
        {-7, -5, 40, 24, 10, 3, 20, 12, 0x80FFFFFF, D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTA_DIFFUSE},
        {50, 10, 13, 9, 40, 30, -26, 18, 0xC0408020, D3DTOP_ADD, D3DTOP_MODULATE, D3DTA_DIFFUSE},
        {20, 40, 30, 30, 90, 70, 70, -50, 0xFF102030, D3DTOP_SELECTARG2, D3DTOP_SELECTARG1, D3DTA_TFACTOR},
        {60, 50, 17, 23, 5, 5, 60, 60, 0x7FFFFFFF, D3DTOP_BLENDFACTORALPHA, D3DTOP_DISABLE, D3DTA_TFACTOR},
        {0, 0, 100, 80, 0, 0, 100, 80, 0xFFFFFFFF, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTA_DIFFUSE},
        {90, 70, 40, 40, 3, 7, 41, 37, 0x40FF00FF, D3DTOP_MODULATE2X, D3DTOP_SELECTARG2, D3DTA_DIFFUSE},
    };
    // Every alpha occurs in the texture: transparent, opaque and in between.
    auto tex = MakeTexture(100, 80, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
    // A fixed seed gives the same texels on each run, so a mismatch can be reproduced. The
    // unsigned arithmetic wraps at 32 bits, as the generator intends.
    uint32_t seed = 7;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            seed = seed * 214013u + 2531011u;
            // Multiplication binds tighter than the exclusive or, so the scaled high bits are
            // folded into the seed. The low bits of such a generator repeat with short periods by
            // themselves.
            uint32_t v = seed ^ (seed >> 13) * 0x9E3779B9u;
            // Diagonals cycle through transparent, opaque and varying alpha, so neighbouring
            // texels often call for different blending within one row.
            uint32_t alpha = (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 255 : v >> 24;
            tex->Level0().Pixels().Set(x, y, alpha << 24 | (v & 0xFFFFFF));
        }
    dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x9060A0C0);
    ExpectTheSamePixelsBothWays(
        [&] {
            // The quads overlap and are drawn in turn, so later ones blend onto what earlier ones
            // left and not just onto the clear colour.
            for (const Quad& q : quads) {
                SetStage(q.colorOp, q.alphaOp, q.arg2);
                DrawQuad(tex, q.dx, q.dy, q.dw, q.dh, q.sx, q.sy, q.sw, q.sh, q.diffuse);
            }
        },
        [](const platform::PixelBuffer& picture, bool) {
            EXPECT_NE(picture.Get(10, 10), picture.Get(120, 90)) << "the quads drew something";
        });
}

// Turned and sheared quads take the look-up path too, addressing texels along each row's span: the
// same pixels as the general path for a table of angles, sizes and places (inside, across the edges,
// wrapping past the texture), with plain, translucent and added colours, onto both 32-bit targets.
TEST_F(SoftD3DTest, TurnedQuadsDrawTheSamePixelsWithAndWithoutTheLookUpPath) {
    struct Turn {
        int angle;
        // Centre and size are in pixels. texScale is how many times the texture spans the quad:
        // 2.5 runs past its end and -1.5 reads it backwards from below zero.
        float cx, cy, w, h, texScale;
        D3DCOLOR diffuse;
        DWORD colorOp;
    };
    // 90 and 180 degrees put the sides back on the axes, while 1 and 271 leave them just off. The
    // quad at 333 is centred on the corner (0, 0), and the one of 181 x 181 is larger than the 128
    // x 96 target.
    const Turn turns[] = {
        {30, 40, 30, 24, 24, 1, 0xFFFFFFFF, D3DTOP_MODULATE},  {135, 90, 50, 24, 24, 1, 0xFFFFFFFF, D3DTOP_MODULATE},
        {7, 64, 48, 100, 80, 1, 0x80FFFFFF, D3DTOP_MODULATE},  {90, 10, 90, 37, 19, 1, 0xFFFFFFFF, D3DTOP_SELECTARG1},
        {180, 120, 5, 40, 30, 1, 0xC0408020, D3DTOP_ADD},      {200, 64, 48, 90, 70, 2.5f, 0xFFFFFFFF, D3DTOP_MODULATE},
        {333, 0, 0, 60, 45, 1, 0x7FFFFFFF, D3DTOP_MODULATE},   {45, 64, 48, 181, 181, 1, 0xFFFFFFFF, D3DTOP_MODULATE},
        {271, 100, 70, 33, 12, -1.5f, 0xFF102030, D3DTOP_ADD}, {1, 64, 48, 128, 96, 1, 0xFFFFFFFF, D3DTOP_MODULATE},
    };
    auto tex = MakeTexture(100, 80, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
    uint32_t seed = 11;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            seed = seed * 214013u + 2531011u;
            const uint32_t v = seed ^ (seed >> 13) * 0x9E3779B9u;
            // A quarter of the texels are transparent, a quarter have a varying alpha and half are
            // opaque: when (x + y) % 4 is 1, x * 3 + y is odd, so the first two conditions never
            // meet.
            const uint32_t alpha = (x * 3 + y) % 4 == 0 ? 0 : (x + y) % 4 == 1 ? v >> 24 : 255;
            tex->Level0().Pixels().Set(x, y, alpha << 24 | (v & 0xFFFFFF));
        }
    // The two axes use different modes so that both are compared: with a texScale of 2.5 columns
    // start again from the left, while rows stay on the last one.
    dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    ExpectTheSamePixelsBothWays(
        [&] {
            for (const Turn& t : turns) {
                SetStage(t.colorOp, D3DTOP_MODULATE);
                // The corners turned about the centre, as the rotation blit places them.
                const double theta = t.angle * 3.14159265358979323846 / 180, cs = std::cos(theta), sn = std::sin(theta);
                // Corners are listed in strip order, as in DrawQuad, and measured from the quad's
                // own top left corner.
                const float corner[4][2] = {{0, 0}, {0, t.h}, {t.w, 0}, {t.w, t.h}};
                D3DTLVERTEX v[4];
                for (int n = 0; n < 4; ++n) {
                    // The offset is taken from the quad's centre. For the 37 x 19 quad at 90
                    // degrees about (10, 90), the first corner has offset (-18.5, -9.5) and lands
                    // at x = 10 + 9.5 - 0.5 = 19 and y = 90 - 18.5 - 0.5 = 71.
                    const double u = corner[n][0] - t.w / 2, w = corner[n][1] - t.h / 2;
                    v[n] = {static_cast<float>(t.cx + u * cs - w * sn - 0.5),
                            static_cast<float>(t.cy + u * sn + w * cs - 0.5),
                            0,
                            1,
                            t.diffuse,
                            corner[n][0] / t.w * t.texScale,
                            corner[n][1] / t.h * t.texScale};
                }
                DrawStrip(tex, v);
            }
            // A sheared quad: one texture row per screen row, the column moving along it.
            const D3DTLVERTEX shear[4] = {{20.5f, 10.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                          {4.5f, 60.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                          {70.5f, 10.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                          {54.5f, 60.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
            // It is drawn with the stage left by the last turn, MODULATE for both colour and
            // alpha.
            DrawStrip(tex, shear);
        },
        [](const platform::PixelBuffer& picture, bool back) {
            // Pixel (40, 30) must no longer hold the clear colour, which lacks its 0x80 alpha on
            // the back buffer. Without this check two empty pictures would also compare equal.
            EXPECT_NE(picture.Get(40, 30), back ? 0x336699u : 0x80336699u) << "the quads drew something";
        });
}

// A 16-bit back buffer is presented widened exactly as ExpandArgb widens it: every 16-bit value
// appears in the frame (640 x 480 pixels count through all 65536 of them).
TEST_F(SoftD3DTest, SixteenBitBackBuffersArePresentedWidenedByTheirLayout) {
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5}) {
        pp.BackBufferFormat = format;
        // The back buffer's format is fixed when the device is created, so each format needs a
        // device of its own.
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
        platform::PixelBuffer& px = dev->BackBufferSurface().Pixels();
        // The value is the pixel's index modulo 65536: it starts again from 0 at row 102, column
        // 256, and the 307200 pixels pass through the whole range more than four times.
        for (int y = 0; y < px.Height(); ++y)
            for (int x = 0; x < px.Width(); ++x) px.Set(x, y, static_cast<uint32_t>(y * px.Width() + x) & 0xFFFF);
        ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        const platform::Frame f = platform::GetPresenter().LastFrame();
        const platform::ChannelLayout layout = LayoutOf(format);
        // The expected colour is worked out from the pixel still in the back buffer, so this
        // relies on Present leaving its contents unchanged.
        for (int y = 0; y < px.Height(); ++y)
            for (int x = 0; x < px.Width(); ++x)
                ASSERT_EQ(f.At(x, y), platform::ExpandArgb(px.Get(x, y), layout) & 0xFFFFFF) << format << " " << x << "," << y;
    }
}

}  // namespace
}  // namespace soft_d3d_device_test
