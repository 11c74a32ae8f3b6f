#include "platform/window/FrameWindow.h"

#include <SDL2/SDL_opengl.h>

#include "platform/sdl/SdlLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/x11/X11Frame.h"

namespace platform {

namespace {

// OpenGL implementations that rasterise on the processor, as their GL_RENDERER strings name them:
// Mesa's llvmpipe, softpipe and swrast ("Software Rasterizer"), Google's SwiftShader, the OpenGL 1.1
// that Windows has without a display driver ("GDI Generic") and Apple's software renderer. A
// hardware driver may name LLVM too (radeonsi: "AMD Radeon ... (navi23, LLVM 15.0.6, ...)"), so the
// names are matched whole.
constexpr std::string_view kSoftwareGl[] = {"llvmpipe",    "softpipe",    "Software Rasterizer",
                                            "swrast",      "SwiftShader", "GDI Generic",
                                            "Apple Software Renderer"};

bool NamesSoftwareGl(std::string_view glRenderer) {
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    for (std::string_view name : kSoftwareGl)
        if (std::search(glRenderer.begin(), glRenderer.end(), name.begin(), name.end(), same) != glRenderer.end())
            return true;
    return false;
}

// The GL_RENDERER string of an OpenGL renderer just made for the window: SDL's OpenGL renderers make
// their context current on the thread that creates them.
const char* GlRendererOf(SDL_Window* window, const SDL_RendererInfo& info) {
    if (std::strncmp(info.name, "opengl", 6) != 0) return nullptr;
    if (!SDL_GL_GetCurrentContext() || SDL_GL_GetCurrentWindow() != window) return nullptr;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
}

// The rows from the first to the last in which two pictures of the same size differ; none when they
// are the same.
RowSpan ChangedRows(const Frame& before, const Frame& after) {
    const size_t rowBytes = static_cast<size_t>(after.width) * 4;
    auto same = [&](int y) {
        const size_t at = static_cast<size_t>(y) * after.width;
        return std::memcmp(&before.pixels[at], &after.pixels[at], rowBytes) == 0;
    };
    RowSpan changed{0, after.height};
    while (changed.top < changed.bottom && same(changed.top)) ++changed.top;
    while (changed.bottom > changed.top && same(changed.bottom - 1)) --changed.bottom;
    return changed;
}

}  // namespace

SDL_Rect FrameDestination(int outW, int outH, int frameW, int frameH, FrameScaling scaling) {
    if (outW <= 0 || outH <= 0 || frameW <= 0 || frameH <= 0) return SDL_Rect{0, 0, 0, 0};
    if (scaling == FrameScaling::Stretch) return SDL_Rect{0, 0, outW, outH};
    int w, h;
    int factor = std::min(outW / frameW, outH / frameH);
    if (scaling == FrameScaling::Integer && factor >= 1) {
        w = frameW * factor;
        h = frameH * factor;
    } else {
        double scale = std::min(static_cast<double>(outW) / frameW, static_cast<double>(outH) / frameH);
        w = std::min(outW, static_cast<int>(std::lround(frameW * scale)));
        h = std::min(outH, static_cast<int>(std::lround(frameH * scale)));
    }
    return SDL_Rect{(outW - w) / 2, (outH - h) / 2, w, h};
}

PresentPath ChoosePresentPath(const SDL_RendererInfo& info, const char* glRenderer, bool glIndirect) {
    if ((info.flags & SDL_RENDERER_SOFTWARE) || !(info.flags & SDL_RENDERER_ACCELERATED) || glIndirect)
        return PresentPath::WindowSurface;
    return glRenderer && NamesSoftwareGl(glRenderer) ? PresentPath::WindowSurface : PresentPath::Renderer;
}

bool FrameWindow::Attach(SDL_Window* window, int frameWidth, int frameHeight) {
    // Where OpenGL could not draw on the graphics card it is not even asked what it is. Where it could,
    // what the renderer got decides: the graphics card, or Mesa's rasteriser on the processor where
    // this machine's OpenGL has no driver for the card or the environment asks for it
    // (LIBGL_ALWAYS_SOFTWARE, as Mesa reads it), or an indirect context.
    if (X11GlDrawsInSoftware(window)) return Attach(window, PresentPath::WindowSurface, frameWidth, frameHeight);
    if (!Attach(window, PresentPath::Renderer, frameWidth, frameHeight))
        return Attach(window, PresentPath::WindowSurface, frameWidth, frameHeight);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 ||
        ChoosePresentPath(info, GlRendererOf(window, info), X11GlContextIsIndirect(window)) == PresentPath::Renderer)
        return true;
    // A window is drawn by a renderer or through its surface, never by both: the renderer goes first
    // (Attach detaches), and comes back when the window has no surface to give.
    return Attach(window, PresentPath::WindowSurface, frameWidth, frameHeight) ||
           Attach(window, PresentPath::Renderer, frameWidth, frameHeight);
}

bool FrameWindow::Attach(SDL_Window* window, PresentPath path, int frameWidth, int frameHeight) {
    Detach();
    // The window's surface is to be the window system's own picture: without this SDL would make it a
    // texture of an accelerated renderer, the very cost the surface is taken to avoid. SDL reads the
    // setting when it makes the first window surface, which may be the software renderer's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    return path == PresentPath::Renderer ? AttachRenderer(window) : AttachSurface(window);
}

bool FrameWindow::AttachRenderer(SDL_Window* window) {
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frameWidth_, frameHeight_);
    if (!texture_) {
        Detach();
        return false;
    }
    // Pixels stay sharp at every scale, as on the original 640 x 480 display.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    window_ = window;
    return true;
}

bool FrameWindow::AttachSurface(SDL_Window* window) {
    if (!SDL_GetWindowSurface(window)) return false;
    window_ = window;
    windowId_ = SDL_GetWindowID(window);
    repaint_ = true;
    SDL_AddEventWatch(WatchWindowEvents, this);
    return true;
}

int FrameWindow::WatchWindowEvents(void* view, SDL_Event* event) {
    auto* self = static_cast<FrameWindow*>(view);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != self->windowId_) return 1;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: self->repaint_ = true; break;
        default: break;
    }
    return 1;
}

FrameScaling FrameWindow::Scaling() const {
    const bool fullScreen = window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    return fullScreen ? FrameScaling::Free : scaling_;
}

void FrameWindow::Detach() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    Abandon();
}

void FrameWindow::Abandon() {
    // SDL's list of watches is SDL's own, which outlives any display.
    if (windowId_) SDL_DelEventWatch(WatchWindowEvents, this);
    windowId_ = 0;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    hasFrame_ = false;
}

bool FrameWindow::ShowNewestFrame(Presenter& presenter) {
    if (!window_) return false;
    RowSpan changed{0, frameHeight_};
    if (presenter.TakeNewestFrame(taken_) && taken_.width == frameWidth_ && taken_.height == frameHeight_) {
        if (renderer_)
            SDL_UpdateTexture(texture_, nullptr, taken_.pixels.data(), taken_.width * 4);
        else if (hasFrame_)
            changed = ChangedRows(frame_, taken_);
        std::swap(frame_, taken_);
        hasFrame_ = true;
    } else {
        // The last frame again: the window asks for all of it.
        repaint_ = true;
    }
    if (!hasFrame_) return false;
    if (renderer_)
        ShowOnRenderer();
    else
        ShowOnSurface(changed);
    return true;
}

void FrameWindow::ShowOnRenderer() {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    SDL_Rect dest = FrameDestination(outW, outH, frameWidth_, frameHeight_, Scaling());
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
}

void FrameWindow::ShowOnSurface(RowSpan changed) {
    // SDL makes the window a new surface when its size has changed; one it keeps is marked as ours once
    // drawn.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const SDL_Rect d = FrameDestination(surface->w, surface->h, frameWidth_, frameHeight_, Scaling());
    const bool whole = repaint_.exchange(false) || surface->userdata != this || !SDL_RectEquals(&d, &shownAt_);
    if (whole) {
        changed = RowSpan{0, frameHeight_};
        const SDL_Rect around[] = {{0, 0, surface->w, d.y},
                                   {0, d.y + d.h, surface->w, surface->h - (d.y + d.h)},
                                   {0, d.y, d.x, d.h},
                                   {d.x + d.w, d.y, surface->w - (d.x + d.w), d.h}};
        SDL_FillRects(surface, around, 4, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    RowSpan drawn;
    if (changed.top < changed.bottom && d.w > 0 && d.h > 0 && SDL_LockSurface(surface) == 0) {
        auto* pixels = static_cast<uint8_t*>(surface->pixels);
        const uint32_t format = surface->format->format;
        if (format == SDL_PIXELFORMAT_RGB888) {
            drawn = scaler_.Scale(frame_.pixels.data(), frameWidth_, frameHeight_, frameWidth_, pixels,
                                  surface->pitch, d.x, d.y, d.w, d.h, changed);
        } else {
            // Another depth or channel order: scaled as it is, then converted.
            staging_.resize(static_cast<size_t>(d.w) * d.h);
            drawn = scaler_.Scale(frame_.pixels.data(), frameWidth_, frameHeight_, frameWidth_,
                                  reinterpret_cast<uint8_t*>(staging_.data()), d.w * 4, 0, 0, d.w, d.h, changed);
            SDL_ConvertPixels(d.w, drawn.bottom - drawn.top, SDL_PIXELFORMAT_RGB888,
                              &staging_[static_cast<size_t>(drawn.top) * d.w], d.w * 4, format,
                              pixels + static_cast<size_t>(d.y + drawn.top) * surface->pitch +
                                  static_cast<size_t>(d.x) * surface->format->BytesPerPixel,
                              surface->pitch);
        }
        SDL_UnlockSurface(surface);
    }
    surface->userdata = this;
    shownAt_ = d;
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (drawn.top < drawn.bottom) {
        const SDL_Rect band{d.x, d.y + drawn.top, d.w, drawn.bottom - drawn.top};
        SDL_UpdateWindowSurfaceRects(window_, &band, 1);
    }
}

}  // namespace platform
