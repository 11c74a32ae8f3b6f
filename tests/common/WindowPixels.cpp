#include "WindowPixels.h"

namespace testing_support {

WindowPicture ShownPicture(SDL_Window* window) {
    WindowPicture picture;
    // A window has a renderer or a surface, never both: the renderer is asked first, so that reading
    // back makes no surface for a window drawn by one.
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
        if (SDL_GetRendererOutputSize(renderer, &picture.width, &picture.height) != 0) return {};
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, picture.pixels.data(), picture.width * 4) != 0)
            return {};
    } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return {};
        picture.width = surface->w;
        picture.height = surface->h;
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
        if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                              SDL_PIXELFORMAT_RGB888, picture.pixels.data(), surface->w * 4) != 0)
            return {};
    }
    for (uint32_t& p : picture.pixels) p &= 0xFFFFFF;
    return picture;
}

std::vector<uint32_t> DistinctPicture() {
    std::vector<uint32_t> picture(640 * 480);
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 640; ++x) picture[y * 640 + x] = 0x800000u | x << 12 | y;
    return picture;
}

}  // namespace testing_support
