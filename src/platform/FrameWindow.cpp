/*
 * Uploads the presenter's newest frame into a streaming texture and draws it centred on a cleared
 * black output. Attach must succeed before anything can be shown; renderer, texture and window are
 * then held together until Detach destroys the first two or Abandon merely drops the pointers.
 * Uploading happens only for a new frame, while drawing repeats on each call once one has arrived.
 */
#include "platform/FrameWindow.h"

#include <algorithm>
#include <cmath>

namespace platform {

SDL_Rect FrameDestination(int outW, int outH, int frameW, int frameH, FrameScaling scaling) {
    if (outW <= 0 || outH <= 0 || frameW <= 0 || frameH <= 0) return SDL_Rect{0, 0, 0, 0};
    int w, h;
    // Whole-number division: a 640 x 480 frame in 1920 x 1080 gives min(3, 2) = 2, so 1280 x 960
    // at (320, 60).
    int factor = std::min(outW / frameW, outH / frameH);
    if (scaling == FrameScaling::Integer && factor >= 1) {
        w = frameW * factor;
        h = frameH * factor;
    } else {
        double scale = std::min(static_cast<double>(outW) / frameW, static_cast<double>(outH) / frameH);
        // The tighter side sets the scale, and the clamp keeps rounding from passing the output's
        // edge.
        w = std::min(outW, static_cast<int>(std::lround(frameW * scale)));
        h = std::min(outH, static_cast<int>(std::lround(frameH * scale)));
    }
    return SDL_Rect{(outW - w) / 2, (outH - h) / 2, w, h};
}

bool FrameWindow::Attach(SDL_Window* window, int frameWidth, int frameHeight) {
    Detach();
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frameWidth, frameHeight);
    if (!texture_) {
        Detach();
        return false;
    }
    // Pixels stay sharp at every scale, as on the original 640 x 480 display.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    window_ = window;
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    return true;
}

FrameScaling FrameWindow::Scaling() const {
    const bool fullScreen = window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    return fullScreen ? FrameScaling::Free : scaling_;
}

void FrameWindow::Detach() {
    // The texture goes first, because SDL_DestroyRenderer also frees the renderer's textures and
    // would leave this pointer dangling.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    hasFrame_ = false;
}

void FrameWindow::Abandon() {
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    hasFrame_ = false;
}

bool FrameWindow::ShowNewestFrame(Presenter& presenter) {
    if (!renderer_) return false;
    // A frame of another size counts as taken but is not uploaded, since SDL_UpdateTexture without
    // a rectangle reads pixels for the whole texture.
    if (presenter.TakeNewestFrame(frame_) && frame_.width == frameWidth_ && frame_.height == frameHeight_) {
        SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), frame_.width * 4);
        hasFrame_ = true;
    }
    if (!hasFrame_) return false;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    SDL_Rect dest = FrameDestination(outW, outH, frameWidth_, frameHeight_, Scaling());
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace platform
