/*
 * Measures, draws and indexes menus in which disabled entries take up no row. Drawing, counting
 * and row lookup all skip disabled entries in the same way, so a row on screen maps back to the
 * right index in the full list.
 */
#include "play/CommandMenu.h"

#include <algorithm>

#include "media/text/FontSetup.h"
#include "support/FileUtil.h"
#include "support/MesBox.h"

namespace {

constexpr int ROW_HEIGHT = 16;

// 16 pixels per character of the longest enabled text, plus the cursor's cell; 0 when no enabled
// entry has text.
int MenuWidth(const cVector<cMenuItem>& menu) {
    int longest = 0;
    bool anyText = false;
    for (const cMenuItem& item : menu) {
        if (!item.m_bEnabled) continue;
        anyText = anyText || !item.m_strText.empty();
        longest = std::max(longest, CountChars(item.m_strText));
    }
    // A longest text of 5 characters gives 16 * (5 + 1) = 96 pixels.
    return anyText ? ROW_HEIGHT * (longest + 1) : 0;
}

}  // namespace

int cCmd::CountEnabled(const cVector<cMenuItem>& menu) {
    return static_cast<int>(std::count_if(menu.begin(), menu.end(), [](const cMenuItem& m) { return m.m_bEnabled; }));
}

int cCmd::GetCmdNum(int row, const cVector<cMenuItem>& menu) {
    int shown = 0;
    for (int i = 0; i < static_cast<int>(menu.size()); ++i) {
        if (!menu[i].m_bEnabled) continue;
        // With entry 1 disabled, row 1 passes entry 0, which raises shown to 1, and returns index
        // 2.
        if (shown++ == row) return i;
    }
    DebugBoxF("cCmd::GetCmdNum 番号が不正です！");
    return 0;
}

int cCmd::CenterX(int x, const cVector<cMenuItem>& menu) { return x - MenuWidth(menu) / 2; }

void cCmd::Draw(DDSURFACEDATA* target, int x, int y, const cVector<cMenuItem>& menu) {
    const int width = MenuWidth(menu);
    // With no enabled text, not even the panel is drawn.
    if (!width) return;
    Font& font = fontMain[1];
    font.DrawWindow(target, x, y, width, ROW_HEIGHT * CountEnabled(menu));
    int row = 0;
    for (const cMenuItem& item : menu) {
        if (!item.m_bEnabled) continue;
        font.TextOut(target, x + ROW_HEIGHT, y + ROW_HEIGHT * row++, item.m_strText);
    }
}
