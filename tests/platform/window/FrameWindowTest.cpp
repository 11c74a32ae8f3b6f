#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "FramePng.h"
#include "TestSupport.h"
#include "WindowPixels.h"
#include "platform/d3d/SoftD3DDevice.h"
#include "platform/ddraw/SoftDDraw.h"
#include "platform/window/FrameWindow.h"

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
        {1000, 700, FrameScaling::Stretch, {0, 0, 1000, 700}},
        {320, 900, FrameScaling::Stretch, {0, 0, 320, 900}},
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

        const testing_support::WindowPicture shown = testing_support::ShownPicture(window);
        ASSERT_EQ(shown.width, 1280) << SDL_GetError();
        ASSERT_EQ(shown.height, 960);
        int wrong = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 1280; ++x) wrong += shown.At(x, y) != drawn.At(x / 2, y / 2);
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
        testing_support::WindowPicture shown;
        auto show = [&] {
            ASSERT_TRUE(view.ShowNewestFrame(GetPresenter()));
            shown = testing_support::ShownPicture(window);
            outW = shown.width;
            outH = shown.height;
        };
        auto shownAt = [&](int x, int y) { return shown.At(x, y); };
        // In the 1000 x 750 window: one whole factor, the picture at (180, 135), black around it.
        show();
        ASSERT_EQ(outW, 1000);
        EXPECT_EQ(view.Scaling(), FrameScaling::Integer);
        EXPECT_EQ(shownAt(5, 5), 0u);
        EXPECT_EQ(shownAt(180, 135), 0x2040C0u);

        ASSERT_EQ(SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP), 0) << SDL_GetError();
        EXPECT_EQ(view.Scaling(), FrameScaling::Free);
        show();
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

TEST(PresentPathTest, TheWindowSurfaceWhereTheRendererDrawsWithoutAGraphicsCard) {
    struct Case {
        const char* name;
        Uint32 flags;
        const char* glRenderer;
        bool glIndirect;
        PresentPath expect;
    };
    constexpr Uint32 kAccelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    const Case cases[] = {
        // Mesa rasterising on the processor, as under Xvfb or on a desktop without a graphics card.
        {"opengl", kAccelerated, "llvmpipe (LLVM 15.0.6, 256 bits)", false, PresentPath::WindowSurface},
        {"opengles2", kAccelerated, "llvmpipe (LLVM 12.0.0, 128 bits)", false, PresentPath::WindowSurface},
        {"opengl", kAccelerated, "softpipe", false, PresentPath::WindowSurface},
        {"opengl", kAccelerated, "Software Rasterizer", false, PresentPath::WindowSurface},
        {"opengles2", kAccelerated, "Google SwiftShader", false, PresentPath::WindowSurface},
        {"opengl", kAccelerated, "GDI Generic", false, PresentPath::WindowSurface},
        // SDL's own software renderer, and a renderer that says it is not accelerated.
        {"software", SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE, nullptr, false, PresentPath::WindowSurface},
        {"opengl", SDL_RENDERER_TARGETTEXTURE, nullptr, false, PresentPath::WindowSurface},
        // Graphics cards, one of whose drivers names the LLVM it compiles its shaders with.
        {"opengl", kAccelerated, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, PresentPath::Renderer},
        {"opengl", kAccelerated, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false,
         PresentPath::Renderer},
        {"opengl", kAccelerated, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false, PresentPath::Renderer},
        {"opengles2", kAccelerated, "Mali-G52", false, PresentPath::Renderer},
        // Renderers that are not OpenGL report only their flags.
        {"direct3d11", kAccelerated, nullptr, false, PresentPath::Renderer},
        {"metal", kAccelerated, nullptr, false, PresentPath::Renderer},
        {"opengl", kAccelerated, nullptr, false, PresentPath::Renderer},
        // An indirect context, whose every call crosses the X connection, whatever draws at the server.
        {"opengl", kAccelerated, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true, PresentPath::WindowSurface},
        {"opengl", kAccelerated, "llvmpipe (LLVM 15.0.6, 256 bits)", true, PresentPath::WindowSurface},
    };
    for (const Case& c : cases) {
        SDL_RendererInfo info{};
        info.name = c.name;
        info.flags = c.flags;
        EXPECT_EQ(ChoosePresentPath(info, c.glRenderer, c.glIndirect), c.expect)
            << c.name << " " << c.flags << " " << (c.glRenderer ? c.glRenderer : "(no GL)")
            << (c.glIndirect ? " (indirect)" : "");
    }
}

namespace {

// What a w x h window shows of the picture presented through the given way.
testing_support::WindowPicture ShowThrough(PresentPath path, const std::vector<uint32_t>& picture, int w, int h,
                                           FrameScaling scaling) {
    SDL_Window* window = SDL_CreateWindow("frame", 0, 0, w, h, 0);
    EXPECT_NE(window, nullptr) << SDL_GetError();
    if (!window) return {};
    testing_support::WindowPicture shown;
    {
        FrameWindow view;
        EXPECT_TRUE(view.Attach(window, path));
        EXPECT_EQ(view.Path(), path);
        EXPECT_EQ(SDL_GetRenderer(window) != nullptr, path == PresentPath::Renderer);
        view.SetScaling(scaling);
        GetPresenter().Reset();
        GetPresenter().PresentFrame(picture.data(), 640, 480, 640);
        EXPECT_TRUE(view.ShowNewestFrame(GetPresenter()));
        shown = testing_support::ShownPicture(window);
    }
    SDL_DestroyWindow(window);
    return shown;
}

// Pixels of the shown picture that are not black outside the picture's place, or inside it not the
// picture's pixel under their centre. A whole factor k repeats each pixel k times; at a free scale the
// centre of pixel i of the span lies at (i + 1/2) * source / span in the picture, and the pixel shown
// must be the one it falls in (on an edge between two, either; SDL reckons in 16.16 fixed point, so
// a hair's breadth of 1/32 pixel is allowed).
int WrongPixels(const testing_support::WindowPicture& shown, const std::vector<uint32_t>& picture, int factor,
                FrameScaling scaling) {
    const SDL_Rect d = FrameDestination(shown.width, shown.height, 640, 480, scaling);
    auto near = [](int i, int span, int source, int at) {
        const int64_t centre = int64_t{64} * (2 * i + 1) * source;  // 64 * 2 * span * (centre in the picture)
        return centre >= int64_t{128} * span * at - 2 * span && centre <= int64_t{128} * span * (at + 1) + 2 * span;
    };
    int wrong = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const uint32_t v = shown.At(x, y);
            const int i = x - d.x, j = y - d.y;
            if (i < 0 || j < 0 || i >= d.w || j >= d.h)
                wrong += v != 0;
            else if (factor)
                wrong += v != picture[static_cast<size_t>(j / factor) * 640 + i / factor];
            else
                wrong += !(v & 0x800000) || !near(i, d.w, 640, testing_support::DistinctPictureX(v)) ||
                         !near(j, d.h, 480, testing_support::DistinctPictureY(v));
        }
    return wrong;
}

}  // namespace

// The window's own surface shows what the renderer shows, pixel for pixel, at every size: whole
// factors, odd window sizes around them, free scaling with black bars above and below or at the sides,
// and a window smaller than the picture.
TEST(FrameWindowTest, TheWindowSurfaceShowsWhatTheRendererShows) {
    TestVideo video;
    ASSERT_TRUE(video.Started()) << SDL_GetError();
    struct Case {
        int w, h;
        FrameScaling scaling;
        int factor;  // 0: free
    };
    const Case cases[] = {
        {640, 480, FrameScaling::Integer, 1},    {1280, 960, FrameScaling::Integer, 2},
        {1920, 1440, FrameScaling::Integer, 3},  {1283, 963, FrameScaling::Integer, 2},
        {1000, 750, FrameScaling::Integer, 1},   {1279, 1500, FrameScaling::Integer, 1},
        {1001, 751, FrameScaling::Free, 0},      {1920, 1080, FrameScaling::Free, 0},
        {700, 1000, FrameScaling::Free, 0},      {1366, 768, FrameScaling::Free, 0},
        {1280, 960, FrameScaling::Free, 2},      {333, 250, FrameScaling::Integer, 0},
    };
    const std::vector<uint32_t> picture = testing_support::DistinctPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.scaling == FrameScaling::Free ? " free" : ""));
        const auto surface = ShowThrough(PresentPath::WindowSurface, picture, c.w, c.h, c.scaling);
        ASSERT_EQ(surface.width, c.w);
        ASSERT_EQ(surface.height, c.h);
        EXPECT_EQ(WrongPixels(surface, picture, c.factor, c.scaling), 0);
        const auto renderer = ShowThrough(PresentPath::Renderer, picture, c.w, c.h, c.scaling);
        ASSERT_EQ(renderer.pixels.size(), surface.pixels.size());
        size_t differ = 0;
        for (size_t i = 0; i < surface.pixels.size(); ++i) differ += surface.pixels[i] != renderer.pixels[i];
        EXPECT_EQ(differ, 0u) << "pixels that differ from the renderer's picture";
    }
}

// A window resized between two frames gets a new surface; the picture is laid out for its new size,
// also when only the last frame is shown again, and the bars around it are black again when it
// shrinks within the same surface.
TEST(FrameWindowTest, AResizedWindowShowsThePictureAtItsNewSize) {
    TestVideo video;
    ASSERT_TRUE(video.Started()) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 1280, 960, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    const std::vector<uint32_t> picture = testing_support::DistinctPicture();
    {
        FrameWindow view;
        ASSERT_TRUE(view.Attach(window, PresentPath::WindowSurface));
        GetPresenter().Reset();
        GetPresenter().PresentFrame(picture.data(), 640, 480, 640);
        ASSERT_TRUE(view.ShowNewestFrame(GetPresenter()));
        EXPECT_EQ(WrongPixels(testing_support::ShownPicture(window), picture, 2, FrameScaling::Integer), 0);
        struct Step {
            int w, h;
            FrameScaling scaling;
            int factor;
        };
        const Step steps[] = {{1920, 1440, FrameScaling::Integer, 3},
                              {1000, 750, FrameScaling::Free, 0},
                              {1000, 750, FrameScaling::Integer, 1},
                              {1000, 700, FrameScaling::Stretch, 0},
                              {1281, 961, FrameScaling::Integer, 2}};
        for (const Step& step : steps) {
            SCOPED_TRACE(std::to_string(step.w) + "x" + std::to_string(step.h));
            SDL_SetWindowSize(window, step.w, step.h);
            SDL_PumpEvents();
            view.SetScaling(step.scaling);
            ASSERT_TRUE(view.ShowNewestFrame(GetPresenter())) << "the last frame again";
            const auto shown = testing_support::ShownPicture(window);
            ASSERT_EQ(shown.width, step.w);
            ASSERT_EQ(shown.height, step.h);
            EXPECT_EQ(WrongPixels(shown, picture, step.factor, step.scaling), 0);
        }
    }
    SDL_DestroyWindow(window);
}

// A frame that changes some rows of the one before redraws those rows of the window, and the picture
// is the new frame's whole (at a whole factor and at a free scale, whose rows repeat unevenly); where
// the window system asks for the whole window again (it was uncovered), all of it is drawn.
TEST(FrameWindowTest, AFrameRedrawsTheRowsItChangesAndAnUncoveredWindowAll) {
    TestVideo video;
    ASSERT_TRUE(video.Started()) << SDL_GetError();
    struct Case {
        int w, h;
        FrameScaling scaling;
        int factor;
    };
    for (const Case& c : {Case{1280, 960, FrameScaling::Integer, 2}, Case{1001, 751, FrameScaling::Free, 0}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Window* window = SDL_CreateWindow("frame", 0, 0, c.w, c.h, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        {
            FrameWindow view;
            ASSERT_TRUE(view.Attach(window, PresentPath::WindowSurface));
            view.SetScaling(c.scaling);
            std::vector<uint32_t> picture = testing_support::DistinctPicture();
            GetPresenter().Reset();
            GetPresenter().PresentFrame(picture.data(), 640, 480, 640);
            ASSERT_TRUE(view.ShowNewestFrame(GetPresenter()));

            // Dark grey over the window's surface (no pixel of the picture) stands for what the window
            // system no longer holds.
            SDL_Surface* surface = SDL_GetWindowSurface(window);
            ASSERT_NE(surface, nullptr);
            ASSERT_EQ(SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x20, 0x20, 0x20)), 0);
            // Rows 100 to 139 of the picture change.
            for (size_t i = 100 * 640; i < 140 * 640; ++i) picture[i] ^= 0x400000;
            GetPresenter().PresentFrame(picture.data(), 640, 480, 640);
            ASSERT_TRUE(view.ShowNewestFrame(GetPresenter()));
            auto shown = testing_support::ShownPicture(window);
            const SDL_Rect d = FrameDestination(c.w, c.h, 640, 480, c.scaling);
            std::vector<int> drawnRows(480);
            int wrongRows = 0;
            for (int y = d.y; y < d.y + d.h; ++y) {
                const uint32_t v = shown.At(d.x, y);
                if (v == 0x202020) continue;
                const int source = testing_support::DistinctPictureY(v);
                ++drawnRows[static_cast<size_t>(source)];
                for (int x = d.x; x < d.x + d.w; ++x) wrongRows += shown.At(x, y) == 0x202020;
            }
            for (int row = 0; row < 480; ++row)
                EXPECT_EQ(drawnRows[static_cast<size_t>(row)] > 0, row >= 100 && row < 140) << "row " << row;
            if (c.factor) {
                EXPECT_EQ(drawnRows[120], c.factor);
            }
            EXPECT_EQ(wrongRows, 0) << "rows drawn whole";

            // The window system asks for all of it, as when the window is uncovered.
            SDL_Event exposed{};
            exposed.type = SDL_WINDOWEVENT;
            exposed.window.windowID = SDL_GetWindowID(window);
            exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
            ASSERT_EQ(SDL_PushEvent(&exposed), 1);
            picture[479 * 640] ^= 0x400000;
            GetPresenter().PresentFrame(picture.data(), 640, 480, 640);
            ASSERT_TRUE(view.ShowNewestFrame(GetPresenter()));
            shown = testing_support::ShownPicture(window);
            EXPECT_EQ(WrongPixels(shown, picture, c.factor, c.scaling), 0);
            EXPECT_EQ(shown.pixels, ShowThrough(PresentPath::Renderer, picture, c.w, c.h, c.scaling).pixels)
                << "the same picture as the renderer's";
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        SDL_DestroyWindow(window);
    }
}

// A DirectDraw display at 8 bits reaches the window through its palette, in the window's surface too.
TEST(FrameWindowTest, AnEightBitFrameShowsThroughItsPalette) {
    TestVideo video;
    ASSERT_TRUE(video.Started()) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 1280, 960, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        FrameWindow view;
        ASSERT_TRUE(view.Attach(window));
        ASSERT_EQ(view.Path(), PresentPath::WindowSurface) << "the software renderer gives way to the surface";
        ddraw::ResetDriver();
        GetPresenter().Reset();
        std::shared_ptr<ddraw::DirectDraw> dd;
        ASSERT_EQ(ddraw::DirectDrawCreateEx(nullptr, &dd), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(640, 480, 8, 60, 0), DD_OK);
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        std::shared_ptr<ddraw::Surface> primary, back;
        ASSERT_EQ(dd->CreateSurface(&desc, &primary), DD_OK);
        DDSCAPS2 caps;
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
        PALETTEENTRY entries[256] = {};
        for (int i = 0; i < 256; ++i)
            entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
        std::shared_ptr<ddraw::Palette> palette;
        ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette), DD_OK);
        ASSERT_EQ(primary->SetPalette(palette), DD_OK);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) back->Pixels().Set(x, y, static_cast<uint32_t>((x + 3 * y) & 0xFF));
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        ASSERT_TRUE(view.ShowNewestFrame(GetPresenter()));
        const auto shown = testing_support::ShownPicture(window);
        ASSERT_EQ(shown.width, 1280);
        int wrong = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 1280; ++x) {
                const PALETTEENTRY& e = entries[(x / 2 + 3 * (y / 2)) & 0xFF];
                wrong += shown.At(x, y) != (uint32_t{e.peRed} << 16 | uint32_t{e.peGreen} << 8 | e.peBlue);
            }
        EXPECT_EQ(wrong, 0);
        ddraw::ResetDriver();
    }
    SDL_DestroyWindow(window);
}
