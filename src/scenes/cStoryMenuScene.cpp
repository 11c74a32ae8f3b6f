/*
 * Runs the story menu and its questions, drawing straight to the back buffer. StepMenu turns the
 * chosen entry into a step number and pushes a cursor level; the save, autosave and title steps
 * work on that level and return through BackToMenu, which pops it. Each of those steps sets itself
 * up when m_nSubStep is SUB_START, so whoever changes m_nStep must also reset m_nSubStep.
 * Progress, save slot and autosave flag live in recPlayState, and the slot list is the shared
 * vecStorySlot.
 */
#include "scenes/cStoryMenuScene.h"

#include <algorithm>

#include "data/BitmapTable.h"
#include "data/player/cPlayState.h"
#include "data/player/cStorySlot.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDFrame.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "media/text/FontSetup.h"
#include "media/text/StorySlotDraw.h"
#include "media/text/TextMenu.h"
#include "shell/ColorOption.h"
#include "shell/cGame.h"
#include "shell/ui/cMenuCursor.h"
#include "support/FileUtil.h"
#include "support/NumberFormat.h"

namespace {

constexpr int MENU_X = 264;
constexpr int STORY_MENU_Y = 192;
constexpr int STORY_ROW = 16;
// Four menu rows end at 192 + 4 * 16 = 256, which leaves a gap of 4 pixels above the total.
constexpr int STORY_TOTAL_Y = 260;
constexpr int STORY_SLOT_LIST_X = 152;
constexpr int STORY_SLOT_LIST_Y = 160;
constexpr int QUESTION_CENTRE = 320;
constexpr int SAVE_QUESTION_Y = 400;
constexpr int QUESTION_Y = 224;
// A single 16-pixel row at 232 has its middle at 240, the same as the two-row question at 224.
constexpr int NOTICE_Y = 232;
constexpr int TEXT_NO_SLOT = 16;
constexpr int TEXT_TO_TITLE = 17;
// The sub-states of the steps that ask.
enum { SUB_START, SUB_ASK, SUB_CONFIRM };
// Shares the value 2 with SUB_CONFIRM. The two do not clash, because StepAutoSave uses this one
// and StepSave the other.
constexpr int SUB_NO_SLOT = 2;
// The answers of a two-row question.
enum { ANSWER_YES, ANSWER_NO, ANSWER_CANCEL, ANSWER_OPEN };

}  // namespace

cStoryMenuScene::cStoryMenuScene()
    : cMenuScene(SCENE_STORYMENU, MENU_DECIDE | MENU_CANCEL, vecStoryMenuRows, MS_STORY, false) {
    // StepMenu computes a step number from an entry id, so the save, autosave, back and title
    // steps must keep the order of the ENTRY_ values.
    m_apfnStep = {MenuStep(&cStoryMenuScene::StepFadeIn),  MenuStep(&cStoryMenuScene::StepMenu),
                  MenuStep(&cStoryMenuScene::StepSave),    MenuStep(&cStoryMenuScene::StepAutoSave),
                  MenuStep(&cStoryMenuScene::StepBack),    MenuStep(&cStoryMenuScene::StepToTitle),
                  MenuStep(&cStoryMenuScene::StepFadeOut)};
    // The cursor's levels stay as they are to the next scene, which starts its own.
    m_bResetCursorOnLeave = false;
}

void cStoryMenuScene::Init() {
    if (!StartMenu()) return;
    // Holds the ids of the entries on show. A cursor row is an index into this list and not an id,
    // since hidden entries close up.
    m_vShownId = ShownEntries(recSystem.m_vStoryMenu);
    m_nSubStep = 0;
}

void cStoryMenuScene::DrawScreen() {
    DDClearSurface(&BackBuffer, MENU_COLOR_BLACK);
    int longest = 0;
    for (int id : m_vShownId) longest = std::max(longest, CountChars(recSystem.m_vStoryMenu.At(id).m_strText));
    const int count = static_cast<int>(m_vShownId.size());
    // The panel is one 16-pixel cell wider than the longest entry, and the text starts one cell
    // in. Eight characters give a width of 144, with the text from 280 to 408, the panel's right
    // edge.
    DDBltFramed(&BackBuffer, MENU_X, STORY_MENU_Y, STORY_ROW * (longest + 1), STORY_ROW * count, &sdBitmap[BMP_WINDOW], MENU_PANEL_FRAME,
                MENU_PANEL_FRAME_COLOR);
    Font& font = fontMain[1];
    for (int i = 0; i < count; ++i)
        font.TextOut(&BackBuffer, MENU_X + STORY_ROW, STORY_MENU_Y + STORY_ROW * i, recSystem.m_vStoryMenu.At(m_vShownId[i]).m_strText);
    const int32_t total = recPlayState.m_nTotalScore;
    if (recSystem.m_bStoryMenuTotal && total > 0) {
        const std::string& label = recSystem.m_vText.At(TEXT_TOTAL);
        // The box is sized from the characters of the label plus the digits of the total: a label
        // of 6 and a total of 12345 give 16 * 11 = 176 pixels.
        font.DrawWindow(&BackBuffer, MENU_X, STORY_TOTAL_Y, STORY_ROW * (CountChars(label) + CountDigits(total)), STORY_ROW);
        font.Printf(&BackBuffer, MENU_X, STORY_TOTAL_Y, "%s%d", label.c_str(), total);
    }
    AnimateUiColors();
}

int cStoryMenuScene::FadeIn() {
    DrawScreen();
    // Nothing has moved the cursor yet during the fade, so the arrow is given the position of the
    // first row directly.
    DrawArrow(CURSORPOS{0, 0, MENU_X, STORY_MENU_Y});
    return FadeInFrame();
}

int cStoryMenuScene::StepMenu() {
    const cInputDevice& in = Input();
    csrMenu.MoveGrid(in.m_wDir, MENU_X, STORY_MENU_Y, 0, STORY_ROW, 1, static_cast<int>(m_vShownId.size()));
    PlayCursorSound(in.m_wDir, cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
    if (in.m_wButton & MENU_DECIDE) {
        RequestSe(SE_DECIDE);
        // The row is turned into an id first and then into a step. If autosave is hidden, row 1
        // holds id 2 (ENTRY_BACK), and 2 + STEP_SAVE is 4, STEP_BACK.
        m_nStep = m_vShownId.At(csrMenu.m_pCur->nRow) + STEP_SAVE;
        m_nSubStep = 0;
        // Gives the step its own cursor level, so the menu's row is still there when BackToMenu
        // pops it.
        csrMenu.Push(0);
        return 0;
    }
    if (in.m_wButton & MENU_CANCEL) {
        RequestSe(SE_CANCEL);
        // No level is pushed on this way, which is fine because StepBack leaves the scene and
        // never pops.
        m_nStep = STEP_BACK;
        m_nSubStep = 0;
        return 0;
    }
    DrawScreen();
    DrawArrow(*csrMenu.m_pCur);
    return 0;
}

// Pops exactly one level, so a step must have popped what it pushed itself before it calls this.
void cStoryMenuScene::BackToMenu() {
    csrMenu.Pop(cMenuCursor::POP_KEEP);
    m_nSubStep = 0;
    m_nStep = STEP_MENU;
}

int cStoryMenuScene::MoveQuestion(int first, int y) {
    const int x = recSystem.CenterMenuX(QUESTION_CENTRE, first, 2, 1);
    const int dirs = Input().m_wDir;
    csrMenu.MoveGrid(dirs, x, y, 0, STORY_ROW, 1, 2);
    PlayCursorSound(dirs, cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
    return x;
}

// Handles one frame of a yes/no question. Only ANSWER_OPEN means that something was drawn and the
// question goes on; after any other answer the caller has to change the step or leave, or the
// question would be asked again.
int cStoryMenuScene::AskOnBlack(int first) {
    const cInputDevice& in = Input();
    // The cursor moves before decide is read, so a direction and decide in the same frame answer
    // with the row moved to.
    const int x = MoveQuestion(first, QUESTION_Y);
    if (in.m_wButton & MENU_DECIDE) {
        RequestSe(SE_DECIDE);
        return csrMenu.m_pCur->nRow == ANSWER_YES ? ANSWER_YES : ANSWER_NO;
    }
    if (in.m_wButton & MENU_CANCEL) {
        RequestSe(SE_CANCEL);
        return ANSWER_CANCEL;
    }
    DDClearSurface(&BackBuffer, MENU_COLOR_BLACK);
    DrawTextMenu(recSystem, &BackBuffer, x, QUESTION_Y, first, 2, 1);
    DrawArrow(*csrMenu.m_pCur);
    return ANSWER_OPEN;
}

void cStoryMenuScene::DrawSlots() {
    DDClearSurface(&BackBuffer, MENU_COLOR_BLACK);
    DrawStorySlotList(&BackBuffer, STORY_SLOT_LIST_X, STORY_SLOT_LIST_Y, vecStorySlot, m_nSlotTop, m_nSlotRows);
}

// Works in two stages with a cursor level each: the slot list on the level StepMenu pushed, and
// the confirmation on one more. Cancel in the confirmation goes back to the list, and cancel in
// the list goes back to the menu.
int cStoryMenuScene::StepSave() {
    cPlayState& state = recPlayState;
    const cInputDevice& in = Input();
    if (m_nSubStep == SUB_START) {
        *csrMenu.m_pCur = CURSORPOS{};
        // No slot yet (-1) starts on the first one: the first move of the list clamps it.
        csrMenu.m_pCur->nRow = state.m_nSaveSlot;
        ScanStorySlots(vecStorySlot);
        m_nSlotRows = std::min(SLOT_ROWS_SHOWN, static_cast<int>(vecStorySlot.size()));
        m_nSlotTop = csrMenu.m_pCur->nRow;
        m_nSubStep = SUB_ASK;
    }
    if (m_nSubStep == SUB_ASK) {
        const int slots = static_cast<int>(vecStorySlot.size());
        csrMenu.MoveList(in.m_wDir, 1, m_nSlotTop, STORY_SLOT_LIST_Y, STORY_ROW, STORY_SLOT_LIST_X, m_nSlotRows, slots, 1, 0);
        PlayCursorSound(in.m_wDir, cMenuCursor::AXIS_HORIZONTAL | cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
        if (in.m_wButton & MENU_DECIDE) {
            // A used slot asks the same as an empty one, starting on the answer that saves nothing.
            RequestSe(SE_DECIDE);
            csrMenu.Push(0);
            csrMenu.m_pCur->nRow = ANSWER_NO;
            m_nSubStep = SUB_CONFIRM;
        } else if (in.m_wButton & MENU_CANCEL) {
            RequestSe(SE_CANCEL);
            BackToMenu();
        } else {
            DrawSlots();
            DrawArrow(*csrMenu.m_pCur);
        }
        return 0;
    }
    const int x = MoveQuestion(TEXT_SAVE, SAVE_QUESTION_Y);
    const bool decided = (in.m_wButton & MENU_DECIDE) != 0;
    if (decided && csrMenu.m_pCur->nRow == ANSWER_YES) {
        RequestSe(SE_SAVED);
        // While the question is open m_pCur is the answer, so the chosen slot is the row one level
        // down. The slot number is stored before saving, which makes it the target for autosave
        // too.
        state.m_nSaveSlot = csrMenu.m_pPrev->nRow;
        state.SaveStorySlot(state.m_nSaveSlot);
    } else if (decided) {
        RequestSe(SE_DECIDE);
    } else if (in.m_wButton & MENU_CANCEL) {
        RequestSe(SE_CANCEL);
    } else {
        DrawSlots();
        DrawTextMenu(recSystem, &BackBuffer, x, SAVE_QUESTION_Y, TEXT_SAVE, 2, 1);
        DrawHighlight(*csrMenu.m_pPrev);
        DrawArrow(*csrMenu.m_pCur);
        return 0;
    }
    // The list again, showing the slot as it is now.
    csrMenu.Pop(cMenuCursor::POP_KEEP);
    m_nSubStep = SUB_ASK;
    return 0;
}

// The question starts on the present setting, yes when autosave is on. Cancel leaves the flag
// untouched.
int cStoryMenuScene::StepAutoSave() {
    cPlayState& state = recPlayState;
    const cInputDevice& in = Input();
    if (m_nSubStep == SUB_START) {
        *csrMenu.m_pCur = CURSORPOS{};
        csrMenu.m_pCur->nRow = state.m_bAutoSave ? ANSWER_YES : ANSWER_NO;
        // Autosave needs a slot: until one is chosen the menu only says so.
        m_nSubStep = state.m_nSaveSlot == -1 ? SUB_NO_SLOT : SUB_ASK;
    }
    if (m_nSubStep == SUB_NO_SLOT) {
        if (in.m_wButton & (MENU_DECIDE | MENU_CANCEL)) {
            RequestSe((in.m_wButton & MENU_DECIDE) ? SE_DECIDE : SE_CANCEL);
            BackToMenu();
            return 0;
        }
        DDClearSurface(&BackBuffer, MENU_COLOR_BLACK);
        DrawTextMenu(recSystem, &BackBuffer, recSystem.CenterMenuX(QUESTION_CENTRE, TEXT_NO_SLOT, 1, 0), NOTICE_Y,
                     TEXT_NO_SLOT, 1, 0);
        return 0;
    }
    const int answer = AskOnBlack(TEXT_AUTOSAVE);
    if (answer == ANSWER_OPEN) return 0;
    if (answer == ANSWER_YES) {
        // The flag goes into the slot with the progress.
        state.m_bAutoSave = 1;
        state.SaveStorySlot(state.m_nSaveSlot);
    } else if (answer == ANSWER_NO) {
        state.m_bAutoSave = 0;
    }
    BackToMenu();
    return 0;
}

int cStoryMenuScene::StepBack() {
    Leave(SCENE_WORLDMAP);
    return 0;
}

// Starts on no, so pressing decide twice does not give up the story. Nothing is saved on the way
// to the title.
int cStoryMenuScene::StepToTitle() {
    if (m_nSubStep == SUB_START) {
        *csrMenu.m_pCur = CURSORPOS{};
        csrMenu.m_pCur->nRow = ANSWER_NO;
        m_nSubStep = SUB_ASK;
    }
    const int answer = AskOnBlack(TEXT_TO_TITLE);
    if (answer == ANSWER_YES) {
        Leave(SCENE_TITLE);
    } else if (answer != ANSWER_OPEN) {
        BackToMenu();
    }
    return 0;
}
