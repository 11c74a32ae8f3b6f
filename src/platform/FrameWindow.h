#pragma once
// The window thread's side of the presenter: shows the newest finished frame in an SDL window through
// one streaming texture, scaled by a whole factor or freely (keeping the picture's proportions) and
// centred on black. On the desktop's full screen the picture always fills the desktop's height or
// width, as the 640 x 480 display mode filled the whole monitor: a whole factor would leave a 1024 x 768
// desktop mostly black around an unscaled picture.
#include <SDL2/SDL.h>

#include "platform/Presenter.h"

namespace platform {

enum class FrameScaling { Integer, Free };

// Where a picture of frameW x frameH lies in an output of outW x outH. Integer scaling uses the largest
// whole factor that fits (free scaling when not even 1 fits).
SDL_Rect FrameDestination(int outW, int outH, int frameW, int frameH, FrameScaling scaling);

class FrameWindow {
public:
    FrameWindow() = default;
    ~FrameWindow() { Detach(); }
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;

    // Creates the renderer (accelerated when there is one, else software) and the texture.
    bool Attach(SDL_Window* window, int frameWidth = 640, int frameHeight = 480);
    void Detach();
    // Forgets the renderer and the texture without destroying them: for a display whose connection is
    // gone, which can be told nothing; the end of the process takes them along.
    void Abandon();
    void SetScaling(FrameScaling scaling) { scaling_ = scaling; }
    // The scaling in use now: free on the full screen, the chosen one in a window.
    FrameScaling Scaling() const;

    // Takes the newest frame and shows it; with no new frame the last one is shown again (after the
    // window was uncovered or resized). False before any frame came.
    bool ShowNewestFrame(Presenter& presenter);
    SDL_Renderer* Renderer() const { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool hasFrame_ = false;
    FrameScaling scaling_ = FrameScaling::Integer;
    Frame frame_;
};

}  // namespace platform
