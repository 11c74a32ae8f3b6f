/*
 * Joins count consecutive texts into one string, one per line, and prints it in a single window
 * sized by the longest: 3 lines of at most 10 characters with indent ask for 176 x 48 pixels.
 */
#include "media/text/TextMenu.h"

#include <algorithm>

#include "media/text/FontSetup.h"
#include "support/FileUtil.h"

void DrawTextMenu(const cSystemData& system, DDSURFACEDATA*, int x, int y, int first, int count, int indent) {
    if (count <= 0) return;
    std::string text;
    int longest = 0;
    for (int i = 0; i < count; ++i) {
        const std::string& line = system.m_vText.At(first + i);
        longest = std::max(longest, CountChars(line));
        if (indent) text += ' ';
        text += line;
        text += '\n';
    }
    fontMain[1].PrintfWindow(&BackBuffer, x, y, (longest + (indent ? 1 : 0)) * 16, count * 16, "%s", text.c_str());
}
