// Every text the bundled project's menus draw on a panel, and every cursor drawn in a panel's row, lies
// inside that panel with a margin on each of its four sides. A text keeps a blank cell of its font
// (its blank cells or the cursor's cell) between it and its panel's left and right sides, and stays
// inside the panel's rows above and below: the menus make their panels as high as their rows, and the
// rows as high as the font's cells. A message, whose panel is as large as its text, keeps a blank
// cell on every side. What the menus place themselves where the project's texts have no say (the
// cursors in their cells, a number that ends where its panel ends, a column of the program's layout)
// keeps kMarginX pixels left and right. The panels and the texts' places are worked out from where the
// menus put them (sized by the project's texts); the ink is what the program's own fonts draw for
// each text, glyphs, cells and shadow as on the screen, with the glyph atlases (which clip each glyph
// to its cell) and without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "DefaultProject.h"
#include "MenuHarness.h"
#include "data/BitmapTable.h"
#include "data/event/CmdParams.h"
#include "data/event/EventTables.h"
#include "data/player/cOptionData.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"
#include "game/presentation/cMessage.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/text/FontSetup.h"
#include "scenes/cOptionScene.h"
#include "scenes/cTitleScene.h"
#include "support/FileUtil.h"
#include "support/NumberFormat.h"
#include "support/StrFormat.h"

namespace {

constexpr int kMarginX = 3;
// A blank cell of the normal and of the large font, less the pixel of shadow that a glyph drawn
// without the atlases spills over its own cell.
constexpr int kCell = 16 - 1;
constexpr int kLargeCell = 32 - 1;

// A rectangle of the screen, right and bottom excluded.
struct Box {
    int left, top, right, bottom;
};

Box Area(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// The pixels of its panel's inside that a thing keeps clear on each side.
struct Margin {
    int left, right, top, bottom;
};
// What the menus place themselves: inside, a few pixels clear of the left and right sides.
constexpr Margin kPlaced{kMarginX, kMarginX, 0, 0};
// A text the project lays out: a blank cell left and right, inside the rows above and below.
constexpr Margin kText{kCell, kCell, 0, 0};
constexpr Margin kLargeText{kLargeCell, kLargeCell, 0, 0};
// A text followed by a number that ends where its panel ends.
constexpr Margin kTextAndNumber{kCell, kMarginX, 0, 0};
// A message: a blank cell on every side.
constexpr Margin kMessage{kCell, kCell, kCell, kCell};

// One thing drawn in a panel: what draws it with its top-left corner (its pen) at a point, that
// point, the panel's inside (what the panel's picture covers; its frame lies around it) and the
// margin it keeps there.
struct Drawn {
    std::string what;
    std::function<void(int x, int y)> draw;
    int x, y;
    Box panel;
    Margin need = kPlaced;
};

std::function<void(int, int)> Text(int font, const std::string& text) {
    return [font, text](int x, int y) { fontMain[font].TextOut(&BackBuffer, x, y, text); };
}

// A cell of the accessory bitmap, drawn with its transparent colour as the menus draw their cursors.
std::function<void(int, int)> Accessory(int sx, int sy, int size) {
    return [=](int x, int y) { DDBlt(&BackBuffer, x, y, size, size, &sdBitmap[BMP_ACCESSORY], sx, sy, BLT_KEYED); };
}
const auto kArrow = Accessory(64, 0, 16);
const auto kHighlight = Accessory(80, 0, 16);
const auto kHand = Accessory(0, 0, 32);
const auto kRankCursor = Accessory(16, 48, 16);

class MenuPanelMarginTest : public menu_test::MenuTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        play().WriteSettings(GetParam());
        StartAtTitleMenu();
    }

    // Where `draw` puts pixels, relative to its pen; none when it draws nothing.
    std::optional<Box> Ink(const std::function<void(int, int)>& draw) {
        constexpr int kPen = 48;
        std::optional<Box> ink;
        // On black and on white, so that no drawn colour passes for the background. The screen is
        // cleared opaque: the transparent colour would leave the last picture where it is.
        for (const DWORD background : {0xFF000000u, 0xFFFFFFFFu}) {
            const auto clear = [background] { DDClearSurfaceColor(&BackBuffer, background); };
            const platform::Frame blank = DrawnAlone(clear);
            const platform::Frame drawn = DrawnAlone([&] {
                clear();
                draw(kPen, kPen);
            });
            for (int y = 0; y < drawn.height; ++y)
                for (int x = 0; x < drawn.width; ++x) {
                    if (drawn.At(x, y) == blank.At(x, y)) continue;
                    if (!ink) ink = Box{x, y, x + 1, y + 1};
                    ink = Box{std::min(ink->left, x), std::min(ink->top, y), std::max(ink->right, x + 1),
                              std::max(ink->bottom, y + 1)};
                }
        }
        if (ink) *ink = {ink->left - kPen, ink->top - kPen, ink->right - kPen, ink->bottom - kPen};
        return ink;
    }

    // Each thing's ink lies inside its panel, its margin clear on every side.
    void ExpectInside(const std::vector<Drawn>& all) {
        for (const Drawn& d : all) {
            const std::optional<Box> ink = Ink(d.draw);
            if (!ink) {
                ADD_FAILURE() << d.what << ": draws nothing";
                continue;
            }
            const Box at{d.x + ink->left, d.y + ink->top, d.x + ink->right, d.y + ink->bottom};
            const int left = at.left - d.panel.left, right = d.panel.right - at.right;
            const int top = at.top - d.panel.top, bottom = d.panel.bottom - at.bottom;
            const Margin& need = d.need;
            EXPECT_TRUE(left >= need.left && right >= need.right && top >= need.top && bottom >= need.bottom)
                << d.what << ": " << left << " pixels of the panel left of it, " << right << " right, " << top
                << " above, " << bottom << " below; it keeps " << need.left << ", " << need.right << ", "
                << need.top << " and " << need.bottom;
        }
    }

    // The menus of texts centred on x = centre at y (CenterMenuX, DrawTextMenu): count texts from
    // `first`, each line after a blank cell for the cursor when `indent` is set.
    std::vector<Drawn> TextMenu(const char* what, int centre, int y, int first, int count, int indent) {
        int longest = 0;
        for (int i = 0; i < count; ++i) longest = std::max(longest, CountChars(recSystem.m_vText.At(first + i)));
        const int x = centre - (indent + longest) * 16 / 2;
        const Box panel = Area(x, y, (longest + indent) * 16, count * 16);
        std::vector<Drawn> all;
        for (int i = 0; i < count; ++i) {
            const std::string line = (indent ? " " : "") + recSystem.m_vText.At(first + i);
            all.push_back({what + std::string(" line ") + std::to_string(i), Text(1, line), x, y + 16 * i, panel, kText});
            if (indent) all.push_back({what + std::string(" cursor"), kArrow, x, y + 16 * i, panel});
        }
        return all;
    }

    // The panel's inside and the texts of a text whose panel is as wide as itself, drawn at the panel's
    // left edge: "%s%d" of a label and a number (the world map's score, the story menu's total) for
    // each last digit.
    std::vector<Drawn> LabelAndNumber(const char* what, const std::string& label, int centre, int left, int y) {
        std::vector<Drawn> all;
        for (int last = 0; last <= 9; ++last) {
            const int value = 700 + last;
            const int w = 16 * (CountChars(label) + CountDigits(value));
            const int x = centre ? centre - w / 2 : left;
            all.push_back({what, Text(1, StrFormat("%s%d", label.c_str(), value)), x, y, Area(x, y, w, 16), kTextAndNumber});
        }
        return all;
    }

    // The ranking table drawn at (0, 0): its panel at (1, 1), 270 x 351; the kind's label in its
    // heading, the places' numbers and names, the values from cell 9 (a time in cells 9-16, which end
    // where the panel ends), the hint for switching kinds in its last row, the cursor in front of a
    // place.
    std::vector<Drawn> RankingTable() {
        const Box panel = Area(1, 1, 270, 351);
        // The heading's first part stands in the panel's top-left corner, where the ranking display
        // draws it over the panel's frame; the kind's label after it is the project's.
        const int labelX = 16 * CountChars("ランキング    ");
        std::vector<Drawn> all;
        for (int kind = 0; kind < 5; ++kind)
            all.push_back({"ranking heading " + std::to_string(kind), Text(1, recSystem.m_vText.At(5 + kind)), labelX, 0,
                           panel, kText});
        for (int place = 1; place <= 20; ++place) {
            const int y = 16 * place;
            all.push_back({"ranking place", Text(1, std::to_string(place)), 16, y, panel, kText});
            all.push_back({"ranking name", Text(1, "aaa"), 64, y, panel, kText});
            all.push_back({"ranking score", Text(1, "999999"), 144, y, panel, kText});
            all.push_back({"ranking time", Text(1, "99:59.99"), 144, y, panel});
            all.push_back({"ranking cursor", kRankCursor, 0, y, panel});
        }
        const std::string& hint = recSystem.m_vText.At(28);
        all.push_back({"ranking hint", Text(1, hint), 136 - 8 * CountChars(hint), 16 + 16 * 20, panel, kText});
        return all;
    }

    // The stages of the project as the program loads them.
    std::vector<cStageData> Stages() {
        std::vector<cStageData> stages;
        for (const char* file : default_project::kStageFiles) {
            cStageData stage;
            EXPECT_TRUE(stage.LoadFromFile(std::string("data\\stg4\\") + file)) << file;
            stages.push_back(stage);
        }
        return stages;
    }
};

// The title's menu in text mode: a panel from its page's (1, 1) as wide as the longest caption's
// 32-pixel cells and 34 pixels more, a 32-pixel row per entry; each caption in the large font 32
// pixels in, the hand in front of it.
TEST_P(MenuPanelMarginTest, TheTitleMenu) {
    ASSERT_EQ(recSystem.m_bTitleMenuBitmap, 0);
    const cVector<cMenuItem>& menu = recSystem.m_vTitleMenu;
    int longest = 0;
    for (const cMenuItem& item : menu) longest = std::max(longest, CountChars(item.m_strText));
    const int n = static_cast<int>(menu.size());
    const Box panel = Area(192 + 1, 240 + 1, 32 * longest + 34 - 2, 32 * n + 2 - 2);
    std::vector<Drawn> all;
    for (int i = 0; i < n; ++i) {
        all.push_back({"title " + std::to_string(i), Text(2, menu.At(i).m_strText), 192 + 32, 240 + 32 * i, panel,
                       kLargeText});
        all.push_back({"title hand", kHand, 192, 240 + 32 * i, panel});
    }
    ExpectInside(all);
}

// The story menu's panel at (264, 192), one cell wider than its longest caption, the captions a cell
// in with the arrow in front; the total score's panel at (264, 260); the save slots' panel at
// (152, 160), 320 wide, the slot's number a cell in and its date four (its sixteen cells end where the
// panel ends), the arrow and the highlight in front; the questions centred on x = 320.
TEST_P(MenuPanelMarginTest, TheStoryMenuItsSlotsAndItsQuestions) {
    const cVector<cMenuItem>& menu = recSystem.m_vStoryMenu;
    int longest = 0;
    for (const cMenuItem& item : menu) longest = std::max(longest, CountChars(item.m_strText));
    const int n = static_cast<int>(menu.size());
    const Box panel = Area(264, 192, 16 * (longest + 1), 16 * n);
    std::vector<Drawn> all;
    for (int i = 0; i < n; ++i) {
        all.push_back({"story menu " + std::to_string(i), Text(1, menu.At(i).m_strText), 280, 192 + 16 * i, panel, kText});
        all.push_back({"story menu arrow", kArrow, 264, 192 + 16 * i, panel});
    }
    for (const Drawn& d : LabelAndNumber("story total", recSystem.m_vText.At(TEXT_TOTAL), 0, 264, 260)) all.push_back(d);
    const Box slots = Area(152, 160, 320, 16 * 10);
    for (int row = 0; row < 10; ++row) {
        const int y = 160 + 16 * row;
        all.push_back({"slot number", Text(1, std::to_string(90 + row)), 152 + 16, y, slots, kText});
        all.push_back({"slot date", Text(1, "2026/12/31 23:59\n"), 152 + 64, y, slots});
        all.push_back({"slot arrow", kArrow, 152, y, slots});
        all.push_back({"slot highlight", kHighlight, 152, y, slots});
    }
    for (const auto& q : TextMenu("save question", 320, 400, TEXT_SAVE, 2, 1)) all.push_back(q);
    for (const auto& q : TextMenu("autosave question", 320, 224, TEXT_AUTOSAVE, 2, 1)) all.push_back(q);
    for (const auto& q : TextMenu("no-slot notice", 320, 232, 16, 1, 0)) all.push_back(q);
    for (const auto& q : TextMenu("to-title question", 320, 224, 17, 2, 1)) all.push_back(q);
    ExpectInside(all);
}

// The world map: each stage's caption in a panel as wide as itself centred on x = 304 (at y 184 over
// the score, 204 without it), the score's panel below it, the question under (x, 260); the lives are
// not shown (the story's lives are unlimited). The caption's panel, a score's of up to three digits
// and the question's stay left of the ranking the third button shows at (367, 64), frames included.
TEST_P(MenuPanelMarginTest, TheWorldMap) {
    EXPECT_EQ(recSystem.m_bMapShowLives, 0);
    constexpr int kRankingX = 367;
    std::vector<Drawn> all;
    for (const cWorldEvent& event : recWorldMap.m_vEvent) {
        const std::string& caption = event.m_vStage.At(0).m_strTitle;
        const int c = CountChars(caption);
        EXPECT_LE(304 + 8 * c + 1, kRankingX - kMarginX) << event.m_strName;
        for (int y : {184, 204})
            all.push_back({"caption " + event.m_strName, Text(1, caption), 304 - 8 * c, y, Area(304 - 8 * c, y, 16 * c, 16),
                           kText});
    }
    for (const Drawn& d : LabelAndNumber("map score", recSystem.m_vText.At(2), 304, 0, 204)) {
        EXPECT_LE(d.panel.right + 1, kRankingX - kMarginX);
        all.push_back(d);
    }
    for (const auto& q : TextMenu("stage question", 304, 260, TEXT_CONFIRM, 2, 1)) {
        EXPECT_LE(q.panel.right + 1, kRankingX - kMarginX);
        all.push_back(q);
    }
    for (const auto& d : RankingTable()) all.push_back(d);
    ExpectInside(all);
}

// In play: the pause menu centred on x = 320, a cell wider than its longest enabled entry (each
// entry checked as the longest, whichever are enabled), the entries a cell in with the arrow in
// front; the question after a miss; the result summary with a row per result kind a stage shows
// (the label a cell in, the value two cells after the longest label, the panel as wide as both and
// two cells more: the longest value ends where the panel ends); messages in a window panel as large
// as their text.
TEST_P(MenuPanelMarginTest, ThePauseMenuTheQuestionAfterAMissTheResultsAndTheMessages) {
    std::vector<Drawn> all;
    for (int t = 19; t <= 25; ++t) {
        const std::string& entry = recSystem.m_vText.At(t);
        const int w = 16 * (CountChars(entry) + 1);
        const Box panel = Area(320 - w / 2, 272, w, 16);
        all.push_back({"pause " + std::to_string(t), Text(1, entry), 320 - w / 2 + 16, 272, panel, kText});
        all.push_back({"pause arrow", kArrow, 320 - w / 2, 272, panel});
    }
    for (const auto& q : TextMenu("question after a miss", 320, 272, 26, 2, 1)) all.push_back(q);

    const std::vector<cStageData> stages = Stages();
    int longestLabel = 1;
    for (int kind = 0; kind < 5; ++kind)
        for (const cStageData& stage : stages)
            if (stage.m_vShowResult.At(kind)) longestLabel = std::max(longestLabel, CountChars(recSystem.m_vText.At(5 + kind)));
    const std::string values[5] = {"999999", "999", "99:59.99", "99", "99"};
    for (int kind = 0; kind < 5; ++kind) {
        const int valueCells = kind == 2 ? 8 : static_cast<int>(values[kind].size());
        const Box panel = Area(0, 0, 16 * (valueCells + longestLabel + 2), 16);
        all.push_back({"result label " + std::to_string(kind), Text(1, recSystem.m_vText.At(5 + kind)), 16, 0, panel, kText});
        all.push_back({"result value " + std::to_string(kind), Text(1, values[kind]), 16 * longestLabel + 32, 0, panel});
        all.push_back({"result cursor", kRankCursor, 0, 0, panel});
    }

    int messages = 0;
    for (const cStageData& stage : stages)
        for (const cCharaPalette& chara : stage.m_vCharaPlace)
            for (const cFlowData& flow : chara.m_vFlow)
                for (const cCmdData& cmd : flow.m_vCmd) {
                    if (cmd.m_nKind != CMD_MESSAGE || !cmd.Param(MSG_WINDOW)) continue;
                    int w = 0, h = 0;
                    fontMain[1].MeasureText(cmd.m_strText, w, h);
                    all.push_back({"message " + stage.m_strName, Text(1, cmd.m_strText), 1, 1, Area(1, 1, w, h), kMessage});
                    ++messages;
                }
    EXPECT_GT(messages, 0);
    ExpectInside(all);
}

// The pages of the options, the challenge list and the two file lists: a panel from (1, 1), 638 x 478.
// The options' captions at x 64, their values (each value an item may take) past them, the help
// centred under them from y 264; the challenge list's stages from y 160 in 32-pixel rows, their best
// scores in a column left of the ranking the third button shows at (352, 108), the total above it.
TEST_P(MenuPanelMarginTest, TheOptionsTheChallengeListAndTheFileLists) {
    const Box page = Area(1, 1, 638, 478);
    std::vector<Drawn> all;
    for (int entry : {cTitleScene::ENTRY_CHALLENGE, cTitleScene::ENTRY_FREE, cTitleScene::ENTRY_REPLAY,
                      cTitleScene::ENTRY_OPTIONS}) {
        const std::string& caption = recSystem.m_vTitleMenu.At(entry).m_strText;
        all.push_back({"caption", Text(2, caption), 320 - 16 * CountChars(caption), 32, page, kLargeText});
    }
    const int maximum[cOptionScene::ITEM_COUNT] = {23, 1, 1, 10, 3, 0, 2, 2, REPLAY_MSG_WAIT_OFF, 0};
    int32_t* const field[cOptionScene::ITEM_COUNT] = {
        &recOption.m_nColor,         &recOption.m_bJoyScan,     &recOption.m_bBgm,
        &recOption.m_nSeVolume,      &recOption.m_nRankingEntry, nullptr,
        &recOption.m_nReplayAutoSave, &recOption.m_nReplayOrder, &recOption.m_nReplayMsgWait, nullptr};
    for (int id = 0; id < cOptionScene::ITEM_COUNT; ++id) {
        const int y = 80 + 16 * id;
        all.push_back({"option " + std::to_string(id), Text(1, recSystem.m_vOptionMenu.At(id).m_strText), 64, y, page,
                       kText});
        all.push_back({"option arrow", kArrow, 48, y, page});
        for (int v = 0; field[id] && v <= maximum[id]; ++v) {
            *field[id] = v;
            all.push_back({"option value " + std::to_string(id), Text(1, cOptionScene::ValueText(id)),
                           cOptionScene::ValueX(id), y, page, kText});
        }
    }
    int w = 0, h = 0;
    MeasureTextSize(recSystem.m_strOptionHelp, w, h);
    all.push_back({"option help", Text(1, recSystem.m_strOptionHelp), 320 - w / 2, 264, page, kText});

    const std::string& stageLabel = recSystem.m_vText.At(TEXT_STAGE);
    const int c0 = CountChars(stageLabel);
    const Box beside = Area(1, 1, 352 - 1, 478);
    for (int row = 0; row < 10; ++row) {
        const int y = 160 + 32 * row;
        all.push_back({"challenge stage", Text(2, StrFormat("%s%d", stageLabel.c_str(), row + 1)), 64, y, beside,
                       kLargeText});
        all.push_back({"challenge hand", kHand, 32, y, beside});
        // Best scores of up to four digits stay clear of the ranking.
        all.push_back({"challenge best", Text(2, "9999"), 32 * c0 + 192, y, beside});
    }
    const std::string& heading = recSystem.m_vText.At(TEXT_BEST);
    all.push_back({"challenge heading", Text(2, heading), 32 * c0 + 192, 128, page, kLargeText});
    const std::string total = StrFormat("%s%d", recSystem.m_vText.At(TEXT_TOTAL).c_str(), 999999);
    all.push_back({"challenge total", Text(1, total), 320 - 8 * CountChars(total), 88, Area(1, 1, 638, 108 - 1), kText});

    for (int t = 32; t <= 38; ++t)
        all.push_back({"replay help " + std::to_string(t), Text(1, recSystem.m_vText.At(t) + "  " + recSystem.m_vText.At(35)),
                       50, 88, page, kText});
    all.push_back({"empty list", Text(1, "----------------"), 32, 160, page, kText});
    ExpectInside(all);
}

INSTANTIATE_TEST_SUITE_P(Fonts, MenuPanelMarginTest,
                         ::testing::Values("Direct3D=1\nWindowMode=1\nShowFps=0\nD3D_FontCache=1\nExit\n",
                                           "Direct3D=1\nWindowMode=1\nShowFps=0\nD3D_FontCache=0\nExit\n"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("GlyphAtlases") : std::string("GlyphsDrawnAlone");
                         });

}  // namespace
