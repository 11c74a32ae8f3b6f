// The software Direct3D device draws every quad the same, pixel for pixel, with its fast paths (on by
// default) as with its general per-pixel path: random quads of every kind (upright 1:1 at the
// program's half-pixel places, stretched, mirrored, turned, at arbitrary places, off the edges,
// wrapping and clamped), every stage operation the program uses, with and without blending and
// texture, from every texture format onto every render-target format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "platform/d3d/SoftD3DDevice.h"
#include "platform/window/Presenter.h"

// The file keeps its names to itself: the unity build compiles it with its neighbours.
namespace fast_quads_test {

using namespace platform::d3d;

namespace {

struct Depth {
    D3DFORMAT texture, target;
    bool backBuffer;  // the target is the device's back buffer, else a render-target texture
};

// Test names must be unique within the suite. A1R5G5B5 onto itself occurs with both kinds of
// target, so the suffix is what tells the two apart.
std::string DepthName(const ::testing::TestParamInfo<Depth>& info) {
    auto format = [](D3DFORMAT f) {
        switch (f) {
        case D3DFMT_A8R8G8B8: return "A8R8G8B8";
        case D3DFMT_X8R8G8B8: return "X8R8G8B8";
        case D3DFMT_A1R5G5B5: return "A1R5G5B5";
        default: return "R5G6B5";
        }
    };
    return std::string(format(info.param.texture)) + "_onto_" + format(info.param.target) +
           (info.param.backBuffer ? "_back" : "_rt");
}

class FastQuadsTest : public ::testing::TestWithParam<Depth> {
protected:
    void SetUp() override {
        // The driver and the presenter are reached through global functions, not owned by the
        // fixture, so they are reset here and the driver again in TearDown.
        ResetDriver();
        platform::GetPresenter().Reset();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        pp.Windowed = TRUE;
        pp.BackBufferWidth = 160;
        pp.BackBufferHeight = 120;
        // With a render-target texture nothing is compared on the back buffer, so its format is
        // then fixed.
        pp.BackBufferFormat = GetParam().backBuffer ? GetParam().target : D3DFMT_X8R8G8B8;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
        // Mirrored places and turned corners must not decide whether a quad is drawn, and both
        // triangles of the strip have to appear whatever their winding.
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        if (GetParam().backBuffer) {
            dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
        } else {
            ASSERT_EQ(dev->CreateTexture(150, 110, 1, D3DUSAGE_RENDERTARGET, GetParam().target, D3DPOOL_DEFAULT, &rt),
                      D3D_OK);
            rt->GetSurfaceLevel(0, &target);
        }
        // A vertex is 28 bytes: four floats of position, a 4-byte colour and two floats of texture
        // coordinates. 0x144 is the same vertex format that SetFVF was given in SetUp.
        ASSERT_EQ(dev->CreateVertexBuffer(28 * 4, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb), D3D_OK);
    }
    void TearDown() override { ResetDriver(); }

    std::shared_ptr<Texture> RandomTexture(std::mt19937& rng, UINT w, UINT h) {
        std::shared_ptr<Texture> t;
        EXPECT_EQ(dev->CreateTexture(w, h, 1, 0, GetParam().texture, D3DPOOL_MANAGED, &t), D3D_OK);
        platform::PixelBuffer& px = t->Level0().Pixels();
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                // Runs of transparent and opaque texels, and some in between.
                const uint32_t kind = (x / 5 + y / 3 + rng() % 2) % 4;
                // Kind 0 is transparent, 1 and 2 are opaque, 3 has a random alpha. Where x / 5 + y
                // / 3 is 3, the random bit gives kind 3 or 0, so such a block mixes partial and
                // transparent texels.
                const uint32_t alpha = kind == 0 ? 0 : kind == 3 ? rng() & 0xFF : 255;
                px.Set(static_cast<int>(x), static_cast<int>(y),
                       platform::PackArgb(alpha << 24 | (rng() & 0xFFFFFF), t->Level0().Layout()));
            }
        return t;
    }

    // The corners come in strip order: top left, bottom left, top right, bottom right before any
    // turning. The two triangles share the edge between the second and third, where a pixel must
    // be drawn neither twice nor not at all.
    void Draw(const D3DTLVERTEX (&v)[4]) {
        void* p;
        ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
        std::memcpy(p, v, sizeof v);
        vb->Unlock();
        dev->SetStreamSource(0, vb, 0, 28);
        ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    }

    std::shared_ptr<Direct3D9> d3d;
    D3DPRESENT_PARAMETERS pp;
    std::shared_ptr<Device> dev;
    std::shared_ptr<Texture> rt;
    std::shared_ptr<Surface> target;
    std::shared_ptr<VertexBuffer> vb;
};

// One random quad and the states it is drawn with.
struct RandomQuad {
    D3DTLVERTEX v[4];
    DWORD colorOp, alphaOp, arg2, addressU, addressV;
    bool blend, textured;
    D3DCOLOR factor;
};

// The round picks the shape by its remainder modulo 6: 0 is one to one, 1 stretched, 2 mirrored, 3
// turned, 4 stretched and half the time mirrored, 5 has its corners nudged. The generator decides
// the rest, so adding or moving a call to it changes the quads that follow.
RandomQuad MakeQuad(std::mt19937& rng, int round, float tw, float th) {
    std::uniform_real_distribution<float> unit(0, 1);
    RandomQuad q{};
    const DWORD colorOps[] = {D3DTOP_MODULATE,  D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2,
                              D3DTOP_ADD,       D3DTOP_MODULATE2X, D3DTOP_BLENDFACTORALPHA, D3DTOP_DISABLE};
    const DWORD alphaOps[] = {D3DTOP_SELECTARG1, D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTOP_SELECTARG2, D3DTOP_DISABLE};
    // Rounds divisible by 3 are the shapes 0 and 3, so upright one-to-one and turned quads always
    // modulate both colour and alpha. The other shapes draw from the lists, where a repeated entry
    // is picked more often.
    q.colorOp = round % 3 == 0 ? D3DTOP_MODULATE : colorOps[rng() % std::size(colorOps)];
    q.alphaOp = round % 3 == 0 ? D3DTOP_MODULATE : alphaOps[rng() % std::size(alphaOps)];
    // In stage 0 there is no earlier stage result, so D3DTA_CURRENT stands for the diffuse colour.
    q.arg2 = rng() % 4 == 0 ? D3DTA_TFACTOR : rng() % 2 ? D3DTA_DIFFUSE : D3DTA_CURRENT;
    q.addressU = rng() % 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    q.addressV = rng() % 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    q.blend = rng() % 5 != 0;
    q.textured = rng() % 8 != 0;
    q.factor = rng();
    const uint32_t colors[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0x7FFFFFFFu, 0xFF808080u, static_cast<uint32_t>(rng())};
    const D3DCOLOR diffuse = colors[rng() % std::size(colors)];
    // Destination and source rectangles as the blits make them, sometimes one to one.
    const int dx = static_cast<int>(rng() % 200) - 30, dy = static_cast<int>(rng() % 160) - 30;
    const int dw = 1 + static_cast<int>(rng() % 70), dh = 1 + static_cast<int>(rng() % 60);
    // The source may run past the texture, which is where wrapping and clamping differ: sx = 95
    // with sw = 90 ends at u = 185 / 96, and sx = 0 with sw = -90 at -90 / 96.
    const int sx = static_cast<int>(rng() % static_cast<uint32_t>(tw)), sy = static_cast<int>(rng() % static_cast<uint32_t>(th));
    int sw = dw, sh = dh;
    const int kind = round % 6;
    if (kind == 1 || kind == 4) {
        sw = 1 + static_cast<int>(rng() % 90);
        sh = 1 + static_cast<int>(rng() % 90);
    }
    if (kind == 2 || (kind == 4 && rng() % 2)) sw = -sw;
    if (kind == 2 && rng() % 2) sh = -sh;
    const float u0 = sx / tw, v0 = sy / th, u1 = (sx + sw) / tw, v1 = (sy + sh) / th;
    // Direct3D 9 has pixel centres at whole coordinates, so half a pixel is taken off: dx = 10 and
    // dw = 4 span 9.5 to 13.5 and cover the pixels 10 to 13.
    float corner[4][2] = {{dx - 0.5f, dy - 0.5f}, {dx - 0.5f, dy + dh - 0.5f}, {dx + dw - 0.5f, dy - 0.5f},
                          {dx + dw - 0.5f, dy + dh - 0.5f}};
    if (kind == 3) {
        // Turned about the centre by any angle, as the rotation blit places the corners.
        const double theta = unit(rng) * 6.283185307179586, cs = std::cos(theta), sn = std::sin(theta);
        const double cx = dx + dw / 2.0, cy = dy + dh / 2.0;
        for (auto& c : corner) {
            // The half pixel is added back before turning and taken off afterwards. With dx = 10
            // and dw = 4 the centre is 12, so a left corner at 9.5 becomes -2, and half a turn
            // brings it to 13.5.
            const double u = c[0] + 0.5 - cx, w = c[1] + 0.5 - cy;
            c[0] = static_cast<float>(cx + u * cs - w * sn - 0.5);
            c[1] = static_cast<float>(cy + u * sn + w * cs - 0.5);
        }
    } else if (kind == 5) {
        // Anywhere, pixel centres on the edges included.
        for (auto& c : corner) {
            // Each corner moves by 0 to 1 in quarters, on its own, so the shape need not stay a
            // rectangle. A nudge of 0.5 takes an edge from 9.5 to 10, right on a pixel centre.
            c[0] += static_cast<float>(rng() % 5) * 0.25f;
            c[1] += static_cast<float>(rng() % 5) * 0.25f;
        }
    }
    const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};
    for (int n = 0; n < 4; ++n) q.v[n] = {corner[n][0], corner[n][1], 0, 1, diffuse, uv[n][0], uv[n][1]};
    // Now and then a vertex colour that changes across the quad.
    if (rng() % 10 == 0) q.v[3].diffuse = static_cast<D3DCOLOR>(rng());
    return q;
}

TEST_P(FastQuadsTest, RandomQuadsDrawTheSamePixelsWithAndWithoutTheFastPaths) {
    // The seed depends on the formats alone, so a failing pair fails with the same quads on the
    // next run.
    std::mt19937 rng(static_cast<uint32_t>(GetParam().texture * 100 + GetParam().target));
    const UINT tw = 96, th = 64;
    auto texture = RandomTexture(rng, tw, th);
    // A reference to the target's own pixels: assigning to it below rewrites the target, while
    // start and pictures are copies.
    platform::PixelBuffer& px = target->Pixels();
    // The target starts as random bytes: the fourth byte of an X8R8G8B8 pixel too.
    platform::PixelBuffer start = px;
    for (int y = 0; y < start.Height(); ++y)
        for (int i = 0; i < start.Pitch(); ++i) start.Row(y)[i] = static_cast<uint8_t>(rng());
    std::vector<RandomQuad> quads;
    // The quads are made once, before either pass, so both passes draw the same list. 600 rounds
    // give 100 of each shape.
    for (int round = 0; round < 600; ++round) quads.push_back(MakeQuad(rng, round, tw, th));
    platform::PixelBuffer pictures[2];
    for (bool fast : {false, true}) {
        Driver().fastQuads = fast;
        // Both passes must begin from the same bytes, since blending reads what is already there
        // and the second would otherwise draw over the first.
        px = start;
        ASSERT_EQ(dev->SetRenderTarget(0, target), D3D_OK);
        ASSERT_EQ(dev->BeginScene(), D3D_OK);
        for (const RandomQuad& q : quads) {
            // Every state that varies is set for each quad, as the one before may have left
            // another value.
            dev->SetTextureStageState(0, D3DTSS_COLOROP, q.colorOp);
            dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            dev->SetTextureStageState(0, D3DTSS_COLORARG2, q.arg2);
            dev->SetTextureStageState(0, D3DTSS_ALPHAOP, q.alphaOp);
            dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, q.arg2);
            dev->SetSamplerState(0, D3DSAMP_ADDRESSU, q.addressU);
            dev->SetSamplerState(0, D3DSAMP_ADDRESSV, q.addressV);
            dev->SetRenderState(D3DRS_ALPHABLENDENABLE, q.blend);
            dev->SetRenderState(D3DRS_TEXTUREFACTOR, q.factor);
            dev->SetTexture(0, q.textured ? texture : nullptr);
            Draw(q.v);
        }
        ASSERT_EQ(dev->EndScene(), D3D_OK);
        // The flag is the index: 0 holds the general path's picture, 1 that of the fast paths.
        pictures[fast] = px;
    }
    int changed = 0;
    for (int y = 0; y < px.Height(); ++y) {
        // The whole pitch is compared, so a difference in the unused byte of an X8R8G8B8 pixel
        // fails too.
        ASSERT_EQ(std::memcmp(pictures[0].Row(y), pictures[1].Row(y), px.Pitch()), 0) << "row " << y;
        changed += std::memcmp(pictures[0].Row(y), start.Row(y), px.Pitch()) != 0;
    }
    // Two untouched pictures would also be equal, so more than half the rows must differ from the
    // start: at least 61 of the back buffer's 120.
    EXPECT_GT(changed, px.Height() / 2) << "the quads drew over most rows";
}

// A selection of pairs, not every combination; each of the four formats occurs at least once as a
// texture and once as a target.
const Depth kDepths[] = {
    {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, true},  {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, false},
    {D3DFMT_A1R5G5B5, D3DFMT_R5G6B5, true},    {D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, true},
    {D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, false}, {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, false},
    {D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, false}, {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, true},
    {D3DFMT_A1R5G5B5, D3DFMT_A8R8G8B8, false}, {D3DFMT_R5G6B5, D3DFMT_R5G6B5, false},
};

INSTANTIATE_TEST_SUITE_P(Depths, FastQuadsTest, ::testing::ValuesIn(kDepths), DepthName);

}  // namespace

}  // namespace fast_quads_test
