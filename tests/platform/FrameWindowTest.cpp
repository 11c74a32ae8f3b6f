#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "FramePng.h"
#include "TestSupport.h"
#include "platform/FrameWindow.h"
#include "platform/d3d/SoftD3DDevice.h"

using namespace platform;

TEST(FrameDestinationTest, WholeFactorsOrFreeFitCentredOnBlack) {
    struct Case {
        int outW, outH;
        FrameScaling scaling;
        SDL_Rect expect;
    };
    const Case cases[] = {
        {640, 480, FrameScaling::Integer, {0, 0, 640, 480}},
        {1920, 1080, FrameScaling::Integer, {320, 60, 1280, 960}},
        {1920, 1080, FrameScaling::Free, {240, 0, 1440, 1080}},
        {2000, 1500, FrameScaling::Integer, {40, 30, 1920, 1440}},
        {320, 240, FrameScaling::Integer, {0, 0, 320, 240}},
        {700, 1000, FrameScaling::Free, {0, 237, 700, 525}},
        {0, 480, FrameScaling::Free, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SDL_Rect r = FrameDestination(c.outW, c.outH, 640, 480, c.scaling);
        EXPECT_EQ(std::string(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                              std::to_string(r.h)),
                  std::to_string(c.expect.x) + "," + std::to_string(c.expect.y) + " " + std::to_string(c.expect.w) +
                      "x" + std::to_string(c.expect.h))
            << c.outW << "x" << c.outH;
    }
}

namespace {

// Draws a picture with the software Direct3D device and presents it: a blue background, a texture of
// recognisable texels and a half-transparent red square over both.
void DrawAndPresentFrame() {
    d3d::ResetDriver();
    auto direct3D = d3d::Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp;
    pp.Windowed = TRUE;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    std::shared_ptr<d3d::Device> dev;
    ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2040C0, 1, 0);
    std::shared_ptr<d3d::Texture> tex;
    ASSERT_EQ(dev->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) tex->Level0().Pixels().Set(x, y, 0xFF000000u | x * 4 << 16 | y * 4 << 8 | 0x80);
    auto quad = [&](float x, float y, float w, float h, D3DCOLOR c, const std::shared_ptr<d3d::Texture>& t) {
        D3DTLVERTEX v[4] = {{x - 0.5f, y - 0.5f, 0, 1, c, 0, 0},
                            {x - 0.5f, y + h - 0.5f, 0, 1, c, 0, 1},
                            {x + w - 0.5f, y - 0.5f, 0, 1, c, 1, 0},
                            {x + w - 0.5f, y + h - 0.5f, 0, 1, c, 1, 1}};
        std::shared_ptr<d3d::VertexBuffer> vb;
        dev->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb);
        void* p;
        vb->Lock(0, 0, &p, 0);
        std::memcpy(p, v, sizeof v);
        vb->Unlock();
        dev->SetTexture(0, t);
        dev->SetStreamSource(0, vb, 0, 28);
        dev->SetFVF(0x144);
        dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    };
    dev->BeginScene();
    quad(100, 50, 64, 64, 0xFFFFFFFF, tex);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    quad(140, 90, 200, 100, 0x80FF0000, nullptr);
    dev->EndScene();
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

}  // namespace

// The offscreen driver loads the system's EGL library, which leaks inside itself when it is unloaded;
// the leak checker of the sanitizer build would fail the test for it, so that build uses the dummy
// driver, which shows the same software-rendered window without EGL.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kVideoDriver = "dummy";
#else
constexpr const char* kVideoDriver = "offscreen";
#endif

namespace {

// SDL's video on the test driver, with the software renderer (the same pixels on every machine, and no
// graphics driver is loaded), for the life of the object; the driver named before comes back after.
class TestVideo {
public:
    TestVideo() {
        const char* previous = std::getenv("SDL_VIDEODRIVER");
        hadDriver_ = previous != nullptr;
        if (previous) savedDriver_ = previous;
        setenv("SDL_VIDEODRIVER", kVideoDriver, 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~TestVideo() {
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (hadDriver_)
            setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    TestVideo(const TestVideo&) = delete;
    TestVideo& operator=(const TestVideo&) = delete;
    bool Started() const { return started_; }

private:
    bool hadDriver_ = false;
    std::string savedDriver_;
    bool started_ = false;
};

}  // namespace

// What `make run` shows: a frame drawn by the software device, handed to the window thread and shown
// in a real SDL window (the offscreen or the dummy video driver), reads back exactly as drawn, scaled by two.
TEST(FrameWindowTest, TheWindowShowsExactlyThePresentedFrame) {
    testing_support::TempFolder folder;
    TestVideo video;
    ASSERT_TRUE(video.Started()) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 1280, 960, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        FrameWindow view;
        ASSERT_TRUE(view.Attach(window));
        EXPECT_FALSE(view.ShowNewestFrame(GetPresenter())) << "nothing to show before the first frame";
        GetPresenter().Reset();
        DrawAndPresentFrame();
        ASSERT_TRUE(view.ShowNewestFrame(GetPresenter()));
        Frame drawn = GetPresenter().LastFrame();
        ASSERT_EQ(drawn.width, 640);
        EXPECT_EQ(drawn.At(0, 0), 0x2040C0u);
        EXPECT_EQ(drawn.At(101, 51), 0x040480u);
        EXPECT_EQ(drawn.At(150, 100), 0xE46440u) << "half-transparent red over the texture";

        std::vector<uint32_t> shown(1280 * 960);
        ASSERT_EQ(SDL_RenderReadPixels(view.Renderer(), nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), 1280 * 4), 0)
            << SDL_GetError();
        int wrong = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 1280; ++x)
                wrong += (shown[static_cast<size_t>(y) * 1280 + x] & 0xFFFFFF) != drawn.At(x / 2, y / 2);
        EXPECT_EQ(wrong, 0);

        // The frame as a picture, and back.
        ASSERT_TRUE(testing_support::WriteFramePng("frame.png", drawn));
        Frame read;
        ASSERT_TRUE(testing_support::ReadFramePng("frame.png", read));
        EXPECT_EQ(read.pixels, drawn.pixels);
    }
    SDL_DestroyWindow(window);
}

// On the desktop's full screen the picture fills the desktop (freely scaled, as the 640 x 480 display
// mode filled the monitor); back in the window the chosen whole factor holds again.
TEST(FrameWindowTest, TheFullScreenPictureFillsTheDesktop) {
    TestVideo video;
    ASSERT_TRUE(video.Started()) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 1000, 750, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        FrameWindow view;
        ASSERT_TRUE(view.Attach(window));
        GetPresenter().Reset();
        DrawAndPresentFrame();
        int outW = 0, outH = 0;
        auto shownAt = [&](int x, int y) {
            std::vector<uint32_t> shown(static_cast<size_t>(outW) * outH);
            EXPECT_EQ(SDL_RenderReadPixels(view.Renderer(), nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), outW * 4), 0);
            return shown[static_cast<size_t>(y) * outW + x] & 0xFFFFFF;
        };
        // In the 1000 x 750 window: one whole factor, the picture at (180, 135), black around it.
        ASSERT_TRUE(view.ShowNewestFrame(GetPresenter()));
        SDL_GetRendererOutputSize(view.Renderer(), &outW, &outH);
        ASSERT_EQ(outW, 1000);
        EXPECT_EQ(view.Scaling(), FrameScaling::Integer);
        EXPECT_EQ(shownAt(5, 5), 0u);
        EXPECT_EQ(shownAt(180, 135), 0x2040C0u);

        ASSERT_EQ(SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP), 0) << SDL_GetError();
        EXPECT_EQ(view.Scaling(), FrameScaling::Free);
        ASSERT_TRUE(view.ShowNewestFrame(GetPresenter()));
        SDL_GetRendererOutputSize(view.Renderer(), &outW, &outH);
        // The picture's proportions kept: it spans the whole width or the whole height.
        const SDL_Rect dest = FrameDestination(outW, outH, 640, 480, FrameScaling::Free);
        EXPECT_TRUE(dest.w == outW || dest.h == outH) << outW << "x" << outH;
        EXPECT_EQ(shownAt(dest.x, dest.y), 0x2040C0u);
        EXPECT_EQ(shownAt(dest.x + dest.w - 1, dest.y + dest.h - 1), 0x2040C0u);

        ASSERT_EQ(SDL_SetWindowFullscreen(window, 0), 0) << SDL_GetError();
        EXPECT_EQ(view.Scaling(), FrameScaling::Integer);
    }
    SDL_DestroyWindow(window);
}
