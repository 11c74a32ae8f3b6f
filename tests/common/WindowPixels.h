#pragma once
// What an SDL window shows, read back whichever way its frames reach it: from its renderer, or from
// its own surface where the window is presented through that.
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace testing_support {

struct WindowPicture {
    int width = 0;
    int height = 0;
    // 0x00RRGGBB, rows top-down without padding.
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Empty (0 x 0) when the window can give nothing back.
WindowPicture ShownPicture(SDL_Window* window);

// A 640 x 480 frame whose pixels all differ from one another and from black: x in bits 12-21, y in
// bits 0-9 and bit 23 set. Where a shown pixel came from can be read off it.
std::vector<uint32_t> DistinctPicture();
inline int DistinctPictureX(uint32_t v) { return static_cast<int>(v >> 12 & 0x3FF); }
inline int DistinctPictureY(uint32_t v) { return static_cast<int>(v & 0x3FF); }

}  // namespace testing_support
