/*
 * Draws ranking tables and the box of results of the play just ended onto the caller's surface.
 * cRankingSet::Draw picks a kind's table and hands it to DrawRankingTable, while
 * DrawPlayResultSummary reads its values from the live play state, which must still hold that
 * play. Both lay their rows out in cells of 16 pixels, so widths are counted in characters first
 * and then multiplied.
 */
#include "play/ranking/RankingDraw.h"

#include <algorithm>

#include "data/BitmapTable.h"
#include "data/player/cPlayState.h"
#include "data/stage/cStageData.h"
#include "data/player/cRankingSet.h"
#include "data/system/SystemData.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/SurfaceTable.h"
#include "media/text/FontSetup.h"
#include "play/SwitchList.h"
#include "data/stage/StartStageFile.h"
#include "shell/SystemIni.h"
#include "shell/cGame.h"
#include "support/FileUtil.h"
#include "support/NumberFormat.h"
#include "support/StrFormat.h"

namespace {

constexpr int RANKING_PANEL_W = 270;
constexpr int RANKING_PANEL_H = 351;
// The labels of the kinds are consecutive system texts: kind 2, the clear time, has text 5 + 2 =
// 7.
constexpr int TEXT_FIRST_KIND_LABEL = 5;
constexpr int TEXT_KIND_HINT = 28;
constexpr int KIND_CLEAR_TIME = 2;
// The place numbers, names and values start in these cells of the row.
constexpr int NAME_X = 64;
constexpr int VALUE_CELL = 9;
constexpr int TEXT_CELL = 16;
constexpr int CLEAR_TIME_WIDTH = 8;

int DrawRankCursor(DDSURFACEDATA* surface, int x, int y) {
    return DDBlt(surface, x, y, TEXT_CELL, TEXT_CELL, &sdBitmap[BMP_ACCESSORY], 16, 48, BLT_KEYED);
}

// The five results of the play just ended, by kind.
int ResultValue(int kind) {
    // The order of this list is the numbering of the kinds, so the clear time has to stay at index
    // KIND_CLEAR_TIME. The index is not checked: kind must lie between 0 and RANKING_KIND_COUNT -
    // 1.
    const cPlayState& state = recPlayState;
    const int32_t values[RANKING_KIND_COUNT] = {state.m_nPlayScore, state.m_nRemainTime, state.m_nClearTime,
                                                state.m_nRemainHp, state.m_nRemainSp};
    return values[kind];
}

std::string ResultText(int kind) {
    if (kind != KIND_CLEAR_TIME) return StrFormat("%d", ResultValue(kind));
    std::string time;
    FormatClearTime(time, ResultValue(kind));
    return time;
}

}  // namespace

int DrawRankingTable(const cRankingTable& table, DDSURFACEDATA* surface, int x, int y, int kind, int highlight) {
    Font& font = fontMain[1];
    font.DrawWindow(surface, x + 1, y + 1, RANKING_PANEL_W, RANKING_PANEL_H);
    const std::string& label = recSystem.m_vText.At(TEXT_FIRST_KIND_LABEL + kind);
    // Projects that take the lowercase letters from a bitmap strip still show them in English
    // headings, and in every player's name.
    const int plainLower = recSystem.m_bFontSkipLower ? 1 : 0;
    if (iniSystem.nEnglish) {
        font.TextOut(surface, x, y, StrFormat("Ranking  %s", label.c_str()), plainLower);
    } else {
        font.TextOut(surface, x, y, StrFormat("ランキング    %s", label.c_str()));
    }
    const int width = kind == KIND_CLEAR_TIME ? 8 : CountDigits(table.m_vEntry.At(0).m_nScore);
    const int places = static_cast<int>(table.m_vEntry.size());
    for (int i = 0; i < places; ++i) {
        const cRankingEntry& entry = table.m_vEntry[i];
        // Row and place number both come from i, so an unused place leaves its row blank and later
        // places do not move up.
        if (!entry.m_bUsed) continue;
        const int row = y + TEXT_CELL * (i + 1);
        font.Printf(surface, x + TEXT_CELL, row, "%d", i + 1);
        font.TextOut(surface, x + NAME_X, row, entry.m_strName, plainLower);
        if (kind == KIND_CLEAR_TIME) {
            std::string time;
            FormatClearTime(time, entry.m_nScore);
            font.TextOut(surface, x + TEXT_CELL * VALUE_CELL, row, time);
        } else {
            // The last digit ends where a number as long as the best one starting in cell 9 ends.
            const int cell = width - CountDigits(entry.m_nScore) + VALUE_CELL;
            // With a best value of 12345 the width is 5, so 678 starts in cell 5 - 3 + 9 = 11 and
            // both end in cell 13.
            font.Printf(surface, x + TEXT_CELL * cell, row, "%d", entry.m_nScore);
        }
    }
    if (recSystem.CountRankingKinds(gameMain.m_nGameKind) > 1) {
        const std::string& hint = recSystem.m_vText.At(TEXT_KIND_HINT);
        // 136 is half the panel's 272 pixels and 8 is half a character, which centres the hint:
        // ten characters start at 136 - 80 = 56.
        font.TextOut(surface, x + 136 - 8 * CountChars(hint), y + TEXT_CELL + TEXT_CELL * places, hint);
    }
    if (highlight == -1) return -1;
    return DrawRankCursor(surface, x, y + TEXT_CELL + TEXT_CELL * highlight);
}

void DrawPlayResultSummary(DDSURFACEDATA* surface, int x, int y, const cVector<int>& rankPos) {
    // The setting is looked up before bDirectPlay is tested, so the game kind must be a valid
    // index in a direct play too.
    const cVector<uint8_t>& ranked = recSystem.m_vModeSetting.At(gameMain.m_nGameKind).m_vResultKind;
    cVector<int> shown;
    for (int k = 0; k < RANKING_KIND_COUNT; ++k)
        if (SwitchOn(recStage.m_vShowResult, k) && (bDirectPlay || SwitchOn(ranked, k))) shown.push_back(k);
    if (shown.empty()) return;
    int labelWidth = 1;
    int valueWidth = 1;
    for (int k : shown) {
        labelWidth = std::max(labelWidth, CountChars(recSystem.m_vText.At(TEXT_FIRST_KIND_LABEL + k)));
        valueWidth = std::max(valueWidth, k == KIND_CLEAR_TIME ? CLEAR_TIME_WIDTH : CountDigits(ResultValue(k)));
    }
    Font& font = fontMain[1];
    const int rows = static_cast<int>(shown.size());
    // The two extra cells are the cursor's at the left edge and the gap between label and value.
    // Labels of 4 and values of 8 characters give 14 cells: label from cell 1, value from cell 6.
    font.DrawWindow(surface, x, y, (valueWidth + labelWidth + 2) * TEXT_CELL, TEXT_CELL * rows);
    for (int i = 0; i < rows; ++i) {
        const int k = shown[i];
        const int row = y + TEXT_CELL * i;
        font.TextOut(surface, x + TEXT_CELL, row, recSystem.m_vText.At(TEXT_FIRST_KIND_LABEL + k));
        font.TextOut(surface, x + TEXT_CELL * labelWidth + 2 * TEXT_CELL, row, ResultText(k));
        // The symbol stands on the row of the kind whose result entered the ranking.
        if (k < static_cast<int>(rankPos.size()) && rankPos[k] != -1) DrawRankCursor(surface, x, row);
    }
}

int cRankingSet::Draw(DDSURFACEDATA* surface, int x, int y, int kind, int highlight) {
    return DrawRankingTable(m_vTable.At(kind), surface, x, y, kind, highlight);
}
