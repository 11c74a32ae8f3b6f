// Loads arbitrary bytes as user_data\Window.dat on a 1920 x 1080 desktop, then asks for the window's
// placement in both window modes on displays of several sizes. No input may crash or hang; the
// position stays on the desktop and a free-size window within 100 x 100 and the display.
#include <algorithm>
#include <cstdint>

#include "FuzzInput.h"
#include "shell/cWindowData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cWindowData window;
    window.SetFullScreenArea(1920, 1080);
    window.Load(*file);
    CloseDataFile(std::move(file));
    if (window.m_nX < 0 || window.m_nX > 1920 || window.m_nY < 0 || window.m_nY > 1080) __builtin_trap();

    const int displays[][2] = {{1920, 1080}, {640, 480}, {50, 50}, {0, 0}};
    for (const auto& display : displays) {
        const WINDOWRESTORE whole = window.GetRestore(1, display[0], display[1]);
        if (whole.bUseSize && (whole.width <= 0 || whole.width % 640 || whole.height <= 0 || whole.height % 480))
            __builtin_trap();
        const WINDOWRESTORE free = window.GetRestore(2, display[0], display[1]);
        if (free.width < WINDOW_MIN_CLIENT || free.width > std::max(display[0], WINDOW_MIN_CLIENT) ||
            free.height < WINDOW_MIN_CLIENT || free.height > std::max(display[1], WINDOW_MIN_CLIENT))
            __builtin_trap();
    }
    return 0;
}
