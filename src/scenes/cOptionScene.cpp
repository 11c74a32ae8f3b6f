/*
 * Lets the player change the option record through a menu whose behaviour comes from a table with
 * one entry per item id. StepItems starts the cursor, then hands each frame to StepChoose or
 * StepEdit; choosing an item points the editor straight at its field in the record, so changes are
 * live and cancelling has to write the old value back. The music player and the name dialog belong
 * to the window thread, which the game thread messages and then waits for. FadeOut applies the
 * music switch and saves the record after the screen is dark.
 */
#include "scenes/cOptionScene.h"

#include <algorithm>

#include "data/BitmapTable.h"
#include "data/DataPath.h"
#include "data/player/cOptionData.h"
#include "data/system/SystemData.h"
#include "game/presentation/cMessage.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDState.h"
#include "media/input/InputDevice.h"
#include "media/music/cBgmPlayer.h"
#include "media/sound/DSound.h"
#include "media/text/FontSetup.h"
#include "platform/window/WindowMessages.h"
#include "play/WindowWait.h"
#include "scenes/cTitleScene.h"
#include "shell/AppInit.h"
#include "shell/ColorOption.h"
#include "shell/PrivateMessages.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/ui/cMenuCursor.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/StrFormat.h"

namespace {

constexpr int OPTION_ROW = 16;
constexpr int OPTION_LABEL_X = 64;
constexpr int CURSOR_X = 48;
constexpr int OPTION_LIST_Y = 80;
constexpr int OPTION_HELP_Y = 264;
constexpr int CENTRE_X = 320;
constexpr int MIN_VALUE_X = 224;
// The value stands six 16-pixel cells past the caption's last character.
constexpr int VALUE_GAP_CELLS = 6;

std::string Number(int32_t value) { return StrFormat("%d", value); }
std::string OffOn(int32_t value) { return value ? "ON" : "OFF"; }

void ApplyColor() { ApplyColorOption(recOption.m_nColor); }

// Every buffer of every effect, so that overlapping plays of an effect sound alike.
void ApplySeVolume() {
    // The clamp keeps a stored volume outside 0 to 10 from indexing past the table.
    const long volume = tblSeVolume[std::clamp(static_cast<int>(recOption.m_nSeVolume), 0, 10)];
    for (DSSOUNDDATA& slot : vecSound)
        for (int i = 0; i < static_cast<int>(slot.lpBuffer.size()); ++i) DSSetVolume(&slot, i, volume, 0);
}

// What the scene needs to know about an item: the field it edits, how its value reads as text, and
// what must run when the value changes.
struct OPTIONITEM {
    int32_t cOptionData::*pField;  // null: the item has no value to step through
    std::string (*pfnValueText)();
    void (*pfnApply)();            // null: the value acts where it is read
};

// Entries are found by item id, so their order must match the ITEM_ values in the header; a new
// item needs its entry at the same position.
const OPTIONITEM tblOptionItem[cOptionScene::ITEM_COUNT] = {
    {&cOptionData::m_nColor, [] { return Number(recOption.m_nColor); }, ApplyColor},
    {&cOptionData::m_bJoyScan, [] { return OffOn(recOption.m_bJoyScan); }, nullptr},
    {&cOptionData::m_bBgm, [] { return OffOn(recOption.m_bBgm); }, nullptr},
    {&cOptionData::m_nSeVolume, [] { return Number(recOption.m_nSeVolume); }, ApplySeVolume},
    {&cOptionData::m_nRankingEntry, [] { return recSystem.m_vRankEntryLabel.At(recOption.m_nRankingEntry); },
     nullptr},
    {nullptr, [] { return recOption.m_strPlayerName; }, nullptr},
    {&cOptionData::m_nReplayAutoSave, [] { return recSystem.m_vReplaySaveLabel.At(recOption.m_nReplayAutoSave); },
     nullptr},
    {&cOptionData::m_nReplayOrder, [] { return recSystem.m_vReplayOrderLabel.At(recOption.m_nReplayOrder); },
     nullptr},
    // A stored value past "OFF" shows as "OFF".
    {&cOptionData::m_nReplayMsgWait,
     [] { return std::string(tblReplayMsgWaitLabel[std::clamp(recOption.m_nReplayMsgWait, 0, REPLAY_MSG_WAIT_OFF)]); },
     nullptr},
    {nullptr, [] { return std::string(); }, nullptr},
};

// Ids come from the system data's menu, so one outside the table gives null and the callers treat
// it as an item without value or effect.
const OPTIONITEM* ItemOf(int id) {
    return id >= 0 && id < cOptionScene::ITEM_COUNT ? &tblOptionItem[id] : nullptr;
}

}  // namespace

cOptionScene::cOptionScene() : cMenuScene(SCENE_OPTION, MENU_DECIDE | MENU_CANCEL, vecMenuRows, MS_OPTION, true) {
    // The order follows the STEP_ values, and the fade-out stays last because Leave jumps to the
    // final entry.
    m_apfnStep = {MenuStep(&cOptionScene::StepFadeIn), MenuStep(&cOptionScene::StepItems),
                  MenuStep(&cOptionScene::StepFadeOut)};
}

void cOptionScene::Init() {
    if (!StartMenu()) return;
    // The shown ids are gathered before DrawPage, which walks them to lay out the rows.
    m_vShownId = ShownEntries(recSystem.m_vOptionMenu);
    if (!NewPage(640, 480)) return;
    DrawPage();
    m_nSubStep = SUB_START;
}

// A 10-character caption gives (10 + 6) * 16 = 256; a 4-character one gives 160, which is raised
// to 224 so that short captions share one value column.
int cOptionScene::ValueX(int id) {
    const int chars = CountChars(recSystem.m_vOptionMenu.At(id).m_strText);
    return std::max(MIN_VALUE_X, (chars + VALUE_GAP_CELLS) * OPTION_ROW);
}

std::string cOptionScene::ValueText(int id) {
    const OPTIONITEM* item = ItemOf(id);
    return item ? item->pfnValueText() : std::string();
}

void cOptionScene::Apply(int id) {
    const OPTIONITEM* item = ItemOf(id);
    if (item && item->pfnApply) item->pfnApply();
}

void cOptionScene::UpdateTitleBgm() {
    // The window thread drives the music player; the game thread waits until it has followed the option.
    bBgmPlayerChanged = 0;
    // Both flags are cleared before the message goes out; clearing them later could wipe the
    // window thread's answer and leave the wait without an end.
    bBgmUpdateDone = 0;
    platform::SendWindowMessage(hMainWnd, WM_UPDATEBGM, 0, 0);
    WaitForWindowFlag(bBgmUpdateDone);
    // When the player did not change, the remembered music stays, so it is not made to start anew.
    if (!bBgmPlayerChanged) return;
    // The music the next scene asks for may be the one that was playing: it has to start anew.
    gameMain.m_nLastBgm = 0;
    gameMain.m_bLastBgmLoop = 0;
}

void cOptionScene::DrawPage() {
    DDSURFACEDATA* page = Page();
    if (!page) return;
    DDClearSurface(page, MENU_COLOR_BLACK);
    Font& large = fontMain[2];
    large.DrawWindow(page, 1, 1, 638, 478);
    const std::string& caption = recSystem.m_vTitleMenu.At(cTitleScene::ENTRY_OPTIONS).m_strText;
    // Half of c characters 32 pixels wide left of the centre.
    large.TextOut(page, CENTRE_X - OPTION_ROW * CountChars(caption), MENU_CAPTION_Y, caption);
    Font& font = fontMain[1];
    for (int i = 0; i < static_cast<int>(m_vShownId.size()); ++i) {
        // Rows follow the shown list while captions and values go by id, so hidden items leave no
        // gap.
        const int id = m_vShownId[i];
        const int y = OPTION_LIST_Y + OPTION_ROW * i;
        font.TextOut(page, OPTION_LABEL_X, y, recSystem.m_vOptionMenu.At(id).m_strText);
        // A project that takes the lowercase letters from a bitmap strip still shows the name as the
        // player typed it.
        const int skipLower = font.m_bSkipLower;
        if (id == ITEM_PLAYER_NAME && recSystem.m_bFontSkipLower) font.m_bSkipLower = 0;
        font.TextOut(page, ValueX(id), y, ValueText(id));
        // The font is shared with the other text, so the flag is put back after each value.
        font.m_bSkipLower = skipLower;
    }
    if (recSystem.m_bOptionHelp) {
        int w = 0, h = 0;
        MeasureTextSize(recSystem.m_strOptionHelp, w, h);
        // A help text 400 pixels wide starts at 320 - 200 = 120.
        font.TextOut(page, CENTRE_X - w / 2, OPTION_HELP_Y, recSystem.m_strOptionHelp);
    }
}

void cOptionScene::DrawScreen() {
    BlitPage(0, 0, BLT_OPAQUE);
    AnimateUiColors();
}

int cOptionScene::FadeIn() {
    if (nBpp == 8) DrawPage();
    DrawScreen();
    return FadeInFrame();
}

int cOptionScene::FadeOut() {
    // The base returns 0 until the fade is complete, so the music update and the save below wait
    // for the dark screen.
    if (!cMenuScene::FadeOut()) return 0;
    UpdateTitleBgm();
    recOption.SaveToFile(strDataPath[DP_OPTIONFILE]);
    return 1;
}

int cOptionScene::StepItems() {
    if (m_nSubStep == SUB_START) {
        *csrMenu.m_pCur = CURSORPOS{};
        // The new sub-state is handled in this same frame, so no frame passes without a menu.
        m_nSubStep = SUB_CHOOSE;
    }
    return m_nSubStep == SUB_CHOOSE ? StepChoose() : StepEdit();
}

int cOptionScene::StepChoose() {
    const cInputDevice& in = Input();
    csrMenu.MoveGrid(in.m_wDir, CURSOR_X, OPTION_LIST_Y, 0, OPTION_ROW, 1, static_cast<int>(m_vShownId.size()));
    PlayCursorSound(in.m_wDir, cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
    if (in.m_wButton & MENU_DECIDE) {
        RequestSe(SE_DECIDE);
        // The cursor row is a position in the shown list, not an id: with ids 0, 2 and 9 shown,
        // row 1 means item 2.
        const int id = m_vShownId.At(csrMenu.m_pCur->nRow);
        m_nEditItem = id;
        if (id == ITEM_BACK) {
            Leave(SCENE_TITLE);
            return 0;
        }
        if (id == ITEM_PLAYER_NAME) {
            // The name-entry dialog runs on the window thread and edits the name in place.
            bNameEntryDone = 0;
            platform::SendWindowMessage(hMainWnd, WM_NAMEENTRY, 0, 0);
            WaitForWindowFlag(bNameEntryDone);
            // The name may have changed in the dialog, so the page is rebuilt before it is shown
            // again.
            DrawPage();
            DrawScreen();
            DrawArrow(*csrMenu.m_pCur);
            return 0;
        }
        const OPTIONITEM* item = ItemOf(id);
        // An item without a field, or an id outside the table, does nothing beyond the decide
        // sound.
        if (!item || !item->pField) return 0;
        // The pointer aims into the option record itself, so StepValue changes the live setting
        // rather than a copy.
        m_pEditValue = &(recOption.*item->pField);
        m_nMin = 0;
        m_nMax = OptionFieldMax(item->pField);
        // Kept so that cancel can restore it.
        m_nStartValue = *m_pEditValue;
        // A second cursor level is opened for the edit; the list's own position remains reachable
        // as m_pPrev, which StepEdit uses for drawing.
        csrMenu.Push(0);
        m_nSubStep = SUB_EDIT;
        return 0;
    }
    if (in.m_wButton & MENU_CANCEL) {
        RequestSe(SE_CANCEL);
        Leave(SCENE_TITLE);
        return 0;
    }
    DrawScreen();
    DrawArrow(*csrMenu.m_pCur);
    return 0;
}

// With a range of 0 to 10, stepping up from 10 gives 11 and wraps to 0, and stepping down from 0
// gives -1 and wraps to 10. A stored value beyond the range is also brought back inside by the
// first step.
void cOptionScene::StepValue(int delta) {
    int value = *m_pEditValue + delta;
    if (value < m_nMin) value = m_nMax;
    if (value > m_nMax) value = m_nMin;
    *m_pEditValue = value;
    // The effect is applied before the redraw, so the page is drawn with the new setting in force.
    Apply(m_nEditItem);
    DrawPage();
}

int cOptionScene::StepEdit() {
    const cInputDevice& in = Input();
    if (in.m_wDir & cMenuCursor::DIR_UP) StepValue(1);
    if (in.m_wDir & cMenuCursor::DIR_DOWN) StepValue(-1);
    PlayCursorSound(in.m_wDir, cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
    // Nothing needs storing on decide, as the record already holds the chosen value; only the
    // cursor level is closed.
    if (in.m_wButton & MENU_DECIDE) {
        RequestSe(SE_DECIDE);
        csrMenu.Pop(cMenuCursor::POP_KEEP);
        m_nSubStep = SUB_CHOOSE;
        return 0;
    }
    if (in.m_wButton & MENU_CANCEL) {
        RequestSe(SE_CANCEL);
        *m_pEditValue = m_nStartValue;
        // Writing the field back is not enough for colour and volume, whose effect has already
        // been applied, so the old value is applied again.
        Apply(m_nEditItem);
        csrMenu.Pop(cMenuCursor::POP_KEEP);
        m_nSubStep = SUB_CHOOSE;
        DrawPage();
        return 0;
    }
    DrawScreen();
    // The highlight marks the item's row in the list while the arrow moves beside its value: for a
    // value at x 256 it stands at 240.
    DrawHighlight(*csrMenu.m_pPrev);
    DrawArrow(CURSORPOS{0, 0, ValueX(m_nEditItem) - OPTION_ROW, csrMenu.m_pPrev->nY});
    return 0;
}
