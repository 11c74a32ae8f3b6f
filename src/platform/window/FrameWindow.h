#pragma once
// The window thread's side of the presenter: shows the newest finished frame in an SDL window, scaled
// by a whole factor or freely (keeping the picture's proportions) and centred on black. On the
// desktop's full screen the picture always fills the desktop's height or width, as the 640 x 480
// display mode filled the whole monitor: a whole factor would leave a 1024 x 768 desktop mostly black
// around an unscaled picture.
//
// Where the renderer draws with a graphics card, the frame goes through one streaming texture. Where
// it would draw in software (SDL's software renderer, or OpenGL rasterised by the processor, as on a
// desktop without a graphics card), scaling a texture by the renderer costs far more than the frame
// itself: there the frame is scaled nearest-neighbour straight into the window's own surface (the
// pixels SDL's software renderer gives at every size, and every renderer at a whole factor), and only
// that surface is handed to the window system: only the rows that changed since the frame before,
// and all of it when the window system asks for it again (the window was uncovered, resized, shown)
// or gives a new surface.
#include <SDL2/SDL.h>

#include <atomic>

#include "platform/window/FrameScaler.h"
#include "platform/window/Presenter.h"

namespace platform {

// Integer: the largest whole factor that fits, centred. Free: as large as fits with the picture's
// proportions, centred. Stretch: the whole output, as a window with a sizing frame shows its picture
// at whatever size the player drags it to.
enum class FrameScaling { Integer, Free, Stretch };

// Where a picture of frameW x frameH lies in an output of outW x outH. Integer scaling uses the largest
// whole factor that fits (free scaling when not even 1 fits).
SDL_Rect FrameDestination(int outW, int outH, int frameW, int frameH, FrameScaling scaling);

enum class PresentPath { Renderer, WindowSurface };

// The way of presenting for a renderer as SDL reports it and, for an OpenGL renderer, the GL_RENDERER
// string of its context (null when there is none) and whether that context is an indirect one, whose
// every call crosses the connection to the X server: the window surface unless it draws with a
// graphics card of this machine.
PresentPath ChoosePresentPath(const SDL_RendererInfo& info, const char* glRenderer, bool glIndirect);

class FrameWindow {
public:
    FrameWindow() = default;
    ~FrameWindow() { Detach(); }
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;

    // Creates the renderer (accelerated when there is one, else software) and chooses by it: keeps it
    // with its texture, or destroys it again and presents through the window's surface.
    bool Attach(SDL_Window* window, int frameWidth = 640, int frameHeight = 480);
    // The same with the way of presenting given (tests compare the two).
    bool Attach(SDL_Window* window, PresentPath path, int frameWidth = 640, int frameHeight = 480);
    void Detach();
    // Forgets the renderer and the texture (or the window's surface) without destroying them: for a
    // display whose connection is gone, which can be told nothing; the end of the process takes them
    // along.
    void Abandon();
    void SetScaling(FrameScaling scaling) { scaling_ = scaling; }
    // The scaling in use now: free on the full screen, the chosen one in a window.
    FrameScaling Scaling() const;

    // Takes the newest frame and shows it; with no new frame the last one is shown again (after the
    // window was uncovered or resized). False before any frame came.
    bool ShowNewestFrame(Presenter& presenter);
    PresentPath Path() const { return renderer_ ? PresentPath::Renderer : PresentPath::WindowSurface; }

private:
    bool AttachRenderer(SDL_Window* window);
    bool AttachSurface(SDL_Window* window);
    void ShowOnRenderer();
    // Shows the frame's rows `changed` (all of them when the whole window is to be drawn).
    void ShowOnSurface(RowSpan changed);
    // SDL's event watch: notes the window system's requests to draw the whole window again. It may be
    // called on any thread that pushes an event.
    static int WatchWindowEvents(void* view, SDL_Event* event);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool hasFrame_ = false;
    FrameScaling scaling_ = FrameScaling::Integer;
    // The frame shown, and the one taken from the presenter before it is known to fit.
    Frame frame_;
    Frame taken_;
    FrameScaler scaler_;
    // The scaled picture in the window surface's own format, when that is not the frame's.
    std::vector<uint32_t> staging_;
    // The window surface's way: the window whose events are watched, whether the whole window is to
    // be drawn next, and where the picture was drawn last.
    Uint32 windowId_ = 0;
    std::atomic<bool> repaint_{true};
    SDL_Rect shownAt_{};
};

}  // namespace platform
