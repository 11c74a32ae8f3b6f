// The frame window on a real X server without a graphics card (Xvfb, whose OpenGL is Mesa's
// rasteriser on the processor): the renderer is set aside for the window's own surface, and the X
// server's picture of the window is the frame, doubled.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowPixels.h"
#include "platform/window/FrameWindow.h"
#include "platform/window/Presenter.h"
#include "platform/x11/X11Frame.h"

// Last: Xlib's macros (None, Bool, Status) would break the names of the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

using namespace platform;

namespace {

// SDL's video on this test's own X server for the life of the object. An earlier test of the same
// program may have left SDL's video running on a test driver (the main window keeps it for the
// process): it is closed for the while and opened again on its driver after.
class X11Video {
public:
    explicit X11Video(const std::string& display) {
        if (SDL_WasInit(SDL_INIT_VIDEO)) earlierDriver_ = SDL_GetCurrentVideoDriver();
        while (SDL_WasInit(SDL_INIT_VIDEO)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            ++earlierUses_;
        }
        display_.emplace("DISPLAY", display);
        // Without a session bus, D-Bus would start one for the display (dbus-launch --autolaunch) when
        // SDL's input method support asks for it, and leave it running after the test.
        bus_.emplace("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        driver_.emplace("SDL_VIDEODRIVER", "x11");
        started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~X11Video() {
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        driver_.reset();
        bus_.reset();
        display_.reset();
        if (earlierUses_ == 0) return;
        testing_support::ScopedVariable driver("SDL_VIDEODRIVER", earlierDriver_);
        for (int i = 0; i < earlierUses_; ++i) SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    X11Video(const X11Video&) = delete;
    X11Video& operator=(const X11Video&) = delete;
    bool Started() const { return started_; }

private:
    std::string earlierDriver_;
    int earlierUses_ = 0;
    std::optional<testing_support::ScopedVariable> display_, bus_, driver_;
    bool started_ = false;
};

}  // namespace

TEST(FrameWindowX11Test, WithoutAGraphicsCardTheWindowSurfaceShowsTheFrame) {
    if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    testing_support::VirtualDisplay server(1600, 1200);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    // SDL's own choice of renderer, as in the program (other tests ask for the software one).
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    X11Video video(server.Name());
    ASSERT_TRUE(video.Started()) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 1280, 960, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        FrameWindow view;
        ASSERT_TRUE(view.Attach(window)) << SDL_GetError();
        EXPECT_EQ(view.Path(), PresentPath::WindowSurface);
        EXPECT_EQ(SDL_GetRenderer(window), nullptr) << "the renderer is gone before the surface is taken";
        SDL_ShowWindow(window);

        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info)) << SDL_GetError();
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        // Pixels of the X server's picture of the window that are not the frame doubled.
        auto wrongPixels = [&](const std::vector<uint32_t>& picture) {
            XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, 1280, 960, AllPlanes, ZPixmap);
            if (!image) return -1;
            int wrong = 0;
            if (image->red_mask != 0xFF0000 || image->green_mask != 0x00FF00 || image->blue_mask != 0x0000FF)
                wrong = -2;
            for (int y = 0; y < 960 && wrong >= 0; ++y)
                for (int x = 0; x < 1280; ++x)
                    wrong += XGetPixel(image, x, y) != picture[static_cast<size_t>(y / 2) * 640 + x / 2];
            XDestroyImage(image);
            return wrong;
        };

        std::vector<uint32_t> picture = testing_support::DistinctPicture();
        GetPresenter().Reset();
        GetPresenter().PresentFrame(picture.data(), 640, 480, 640);
        ASSERT_TRUE(view.ShowNewestFrame(GetPresenter()));
        EXPECT_EQ(wrongPixels(picture), 0);
        // A frame that changes some rows: the X server gets those, and its picture is the new frame.
        for (size_t i = 200 * 640; i < 220 * 640; ++i) picture[i] ^= 0x400000;
        GetPresenter().PresentFrame(picture.data(), 640, 480, 640);
        ASSERT_TRUE(view.ShowNewestFrame(GetPresenter()));
        EXPECT_EQ(wrongPixels(picture), 0);
    }
    SDL_DestroyWindow(window);
}

// OpenGL draws on the graphics card only over a socket of this machine to a server that offers DRI3 or
// DRI2: over TCP (a remote display, ssh -X's forwarding) the server's DRI3 is of no use to the
// client, which could only draw on the processor or through the connection.
TEST(FrameWindowX11Test, OpenGlMayDrawOnTheCardOnlyThroughALocalSocketToAServerWithDirectRendering) {
    struct Case {
        X11DirectRendering offer;
        bool card;
    };
    const Case cases[] = {
        {{true, true, false}, true},   {{true, false, true}, true},   {{true, true, true}, true},
        {{true, false, false}, false}, {{false, true, false}, false}, {{false, false, true}, false},
        {{false, true, true}, false},  {{false, false, false}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlMayDrawOnTheCard(c.offer), c.card)
            << "local " << c.offer.localConnection << ", DRI3 " << c.offer.dri3 << ", DRI2 " << c.offer.dri2;
}

// Xvfb offers no direct rendering, at its socket or over TCP, which the window's connection tells as
// it is; whatever the environment asks of Mesa, the window is drawn through its surface, and no
// OpenGL context is made for it (SDL would have made the window again for OpenGL).
TEST(FrameWindowX11Test, OnAServerWithoutDirectRenderingNoOpenGlContextIsMadeWhateverTheEnvironmentAsks) {
    if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    // A server left without clients resets itself, and drops a connection that comes meanwhile: the
    // next case's.
    testing_support::VirtualDisplay server(800, 600, {"-listen", "tcp", "-noreset"});
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    struct Case {
        std::string display;
        bool local;
        std::optional<std::string> software;  // LIBGL_ALWAYS_SOFTWARE
    };
    const std::string tcp = "localhost" + server.Name();
    const Case cases[] = {
        {server.Name(), true, std::nullopt}, {server.Name(), true, "0"}, {server.Name(), true, "1"},
        {tcp, false, std::nullopt},          {tcp, false, "0"},          {tcp, false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display + " LIBGL_ALWAYS_SOFTWARE=" + c.software.value_or("(not set)"));
        std::optional<testing_support::ScopedVariable> software;
        if (c.software) software.emplace("LIBGL_ALWAYS_SOFTWARE", *c.software);
        X11Video video(c.display);
        ASSERT_TRUE(video.Started()) << SDL_GetError();
        SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        const std::optional<X11DirectRendering> offer = X11DirectRenderingOf(window);
        ASSERT_TRUE(offer.has_value());
        EXPECT_EQ(offer->localConnection, c.local);
        EXPECT_FALSE(offer->dri3);
        EXPECT_FALSE(offer->dri2);
        {
            FrameWindow view;
            ASSERT_TRUE(view.Attach(window)) << SDL_GetError();
            EXPECT_EQ(view.Path(), PresentPath::WindowSurface);
            EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL, 0u) << "an OpenGL renderer was made";
        }
        SDL_DestroyWindow(window);
    }
}

// Where an OpenGL renderer is made, its context tells whether it is an indirect one, whose every call
// crosses the connection (Xvfb gives one with +iglx, where Mesa is asked for it), or a direct one.
TEST(FrameWindowX11Test, AnIndirectOpenGlContextIsToldFromADirectOne) {
    if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    testing_support::VirtualDisplay server(800, 600, {"+iglx", "-noreset"});
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    // Mesa's rasteriser draws on the calling thread, so that the test process keeps no thread of its.
    testing_support::ScopedVariable threads("LP_NUM_THREADS", "0");
    for (const bool indirect : {false, true}) {
        SCOPED_TRACE(indirect ? "LIBGL_ALWAYS_INDIRECT=1" : "LIBGL_ALWAYS_INDIRECT=0");
#if defined(__SANITIZE_ADDRESS__)
        // Mesa's indirect GLX reads a byte past a string of the server's as it makes the context (strtol
        // on a string without its end), where the address sanitizer stops the process.
        if (indirect) GTEST_SKIP() << "Mesa's indirect context is not made under the address sanitizer";
#endif
        testing_support::ScopedVariable asked("LIBGL_ALWAYS_INDIRECT", indirect ? "1" : "0");
        X11Video video(server.Name());
        ASSERT_TRUE(video.Started()) << SDL_GetError();
        SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        {
            FrameWindow view;
            ASSERT_TRUE(view.Attach(window, PresentPath::Renderer)) << SDL_GetError();
            SDL_RendererInfo info{};
            ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(window), &info), 0) << SDL_GetError();
            ASSERT_STREQ(info.name, "opengl");
            EXPECT_EQ(X11GlContextIsIndirect(window), indirect);
        }
        SDL_DestroyWindow(window);
    }
}
