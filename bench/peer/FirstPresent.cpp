// The least an SDL program does before its first picture shows, as the windowed start's benchmark
// compares the game with: video, audio and joystick started, a 1280 x 960 window (the game's 2x
// window), a renderer, a 640 x 480 streaming texture filled once, and one present. Each present
// writes a byte to the descriptor named by RT_FRAME_NOTICE_FD, as the game does; the program then
// waits for SIGTERM, serving its window.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("first present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480) : nullptr;
    if (!texture) return 1;
    std::vector<Uint32> pixels(640 * 480, 0xFF103050u);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 640 * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    const char* fd = std::getenv("RT_FRAME_NOTICE_FD");
    if (fd && *fd) {
        const char notice = 1;
        [[maybe_unused]] const ssize_t written = write(std::atoi(fd), &notice, 1);
    }
    for (SDL_Event event;;) {
        if (SDL_WaitEventTimeout(&event, 100) && event.type == SDL_QUIT) break;
    }
    SDL_Quit();
    return 0;
}
