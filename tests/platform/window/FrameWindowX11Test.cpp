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
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)
            std::printf("the window was made for an OpenGL renderer, which drew in software\n");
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
