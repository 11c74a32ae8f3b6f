/*
 * Runs the title menu and the story slot lists that open from it. Init and StepMenu work with rows
 * of m_vShownId, which holds the ids of the visible entries; decide turns the row into an id,
 * remembers it in gameMain.m_nPlayMode and calls the matching function of tblChoose. Those
 * functions set the game kind and then leave for another scene, switch to a slot step or ask the
 * window for a file. Both slot steps share StepSlotList, which prepares recPlayState for a new
 * story or loads a saved one.
 */
#include "scenes/cTitleScene.h"

#include <algorithm>

#include "data/BitmapTable.h"
#include "data/player/cPlayState.h"
#include "data/player/cStorySlot.h"
#include "data/stage/StartStageFile.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDFrame.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "media/text/FontSetup.h"
#include "media/text/StorySlotDraw.h"
#include "platform/window/WindowMessages.h"
#include "play/WindowWait.h"
#include "play/replay/ReplayFile.h"
#include "shell/ColorOption.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/ui/cMenuCursor.h"
#include "support/FileUtil.h"
#include "support/Log.h"

namespace {

constexpr int TITLE_MENU_Y = 240;
constexpr int MENU_ROW = 32;
constexpr int TEXT_MENU_X = 192;
constexpr int TITLE_SLOT_LIST_X = 160;
constexpr int TITLE_SLOT_LIST_Y = 160;
constexpr int SLOT_ROW = 16;

}  // namespace

// Indexed by entry id and not by menu row, so the order here must stay that of the title entries
// even when some are hidden.
void (cTitleScene::*const cTitleScene::tblChoose[])() = {
    &cTitleScene::ChooseNewGame, &cTitleScene::ChooseContinue, &cTitleScene::ChooseChallenge,
    &cTitleScene::ChooseFree,    &cTitleScene::ChooseReplay,   &cTitleScene::ChooseOptions,
    &cTitleScene::ChooseQuit,
};

cTitleScene::cTitleScene() : cMenuScene(SCENE_TITLE, MENU_DECIDE | MENU_CANCEL, vecTitleRows, MS_TITLE, true) {
    m_apfnStep = {MenuStep(&cTitleScene::StepFadeIn), MenuStep(&cTitleScene::StepMenu),
                  MenuStep(&cTitleScene::StepNewGameSlot), MenuStep(&cTitleScene::StepContinueSlot),
                  MenuStep(&cTitleScene::StepFadeOut)};
}

void cTitleScene::Init() {
    if (!StartMenu()) return;
    m_vShownId = ShownEntries(recSystem.m_vTitleMenu);
    int row;
    if (bFreeStageBoot) {
        // The play the program was started on has ended: the title starts afresh.
        row = 0;
        // Both flags are cleared so that the next visit to the title takes the other branch and
        // finds the last play mode again.
        bFreeStageBoot = 0;
        bDirectPlay = 0;
    } else {
        // The play mode is an entry id and has to be turned back into a row: with ids 0, 1, 3 and
        // 4 shown, mode 3 gives row 2.
        auto shown = std::find(m_vShownId.begin(), m_vShownId.end(), gameMain.m_nPlayMode);
        // A play mode whose entry is hidden stands past the last row, which the first move turns
        // into the first.
        row = shown != m_vShownId.end() ? static_cast<int>(shown - m_vShownId.begin()) : gameMain.m_nPlayMode;
    }
    csrMenu.m_pCur->nRow = row;
    // The strips start 32 pixels inside the page, so 288 rather than 320 centres them. A bitmap
    // 256 wide puts the page at 160 and the strips from 192 to 448, around 320.
    m_nMenuX = recSystem.m_bTitleMenuBitmap ? 288 - sdBitmap[BMP_GAMEMODE].nWidth / 2 : TEXT_MENU_X;
    BuildMenuPage();
    m_nSubStep = 0;
}

// The page must be large enough for what DrawPage puts on it: both layouts start their entries at
// x = 32. For text, 32 * longest + 34 leaves two pixels beyond the longest entry for the frame's
// edge; 8 characters make 290.
void cTitleScene::BuildMenuPage() {
    const int count = static_cast<int>(m_vShownId.size());
    int width;
    if (recSystem.m_bTitleMenuBitmap) {
        width = sdBitmap[BMP_GAMEMODE].nWidth + 32;
    } else {
        int longest = 0;
        for (int id : m_vShownId) longest = std::max(longest, CountChars(recSystem.m_vTitleMenu.At(id).m_strText));
        width = 32 * longest + 34;
    }
    if (!NewPage(width, MENU_ROW * count + 2)) return;
    DrawPage();
}

void cTitleScene::DrawPage() {
    DDSURFACEDATA* page = Page();
    if (!page) return;
    // Whatever the entries leave uncovered shows the title picture through the transparent colour.
    DDClearSurface(page, MENU_COLOR_TRANSPARENT);
    if (recSystem.m_bTitleMenuBitmap) {
        // bmp\GameMode.bmp holds one 32-pixel strip per entry id.
        DDSURFACEDATA& modes = sdBitmap[BMP_GAMEMODE];
        // The target row follows the menu, the source strip the id: if id 2 is hidden, id 3 is
        // drawn at y = 64 from the strip at 96.
        for (int i = 0; i < static_cast<int>(m_vShownId.size()); ++i)
            DDBlt(page, 32, MENU_ROW * i, modes.nWidth, MENU_ROW, &modes, 0, MENU_ROW * m_vShownId[i], BLT_OPAQUE);
        return;
    }
    DDBltFramed(page, 1, 1, page->nWidth - 2, page->nHeight - 2, &sdBitmap[BMP_WINDOW], MENU_PANEL_FRAME, MENU_PANEL_FRAME_COLOR);
    for (int i = 0; i < static_cast<int>(m_vShownId.size()); ++i)
        fontMain[2].TextOut(page, 32, MENU_ROW * i, recSystem.m_vTitleMenu.At(m_vShownId[i]).m_strText);
}

void cTitleScene::DrawScreen() {
    DDBlt(&BackBuffer, 0, 0, 640, 480, &sdBitmap[BMP_TITLE], 0, 0, BLT_OPAQUE);
    // Copied with the colour key, because the page was cleared to the transparent colour and the
    // picture just drawn has to show around the entries.
    BlitPage(m_nMenuX, TITLE_MENU_Y, BLT_KEYED);
    AnimateUiColors();
}

int cTitleScene::FadeIn() {
    if (nBpp == 8) DrawPage();
    DrawScreen();
    return FadeInFrame();
}

// Without decide the frame is drawn and nothing else happens. With decide nothing is drawn here,
// as the chosen function may already have changed the step or left the scene.
int cTitleScene::StepMenu() {
    cInputDevice& in = Input();
    const int count = static_cast<int>(m_vShownId.size());
    csrMenu.MoveGrid(in.m_wDir, m_nMenuX, TITLE_MENU_Y, 0, MENU_ROW, 1, count);
    PlayCursorSound(in.m_wDir, cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
    if (!(in.m_wButton & MENU_DECIDE)) {
        DrawScreen();
        DrawHand(*csrMenu.m_pCur);
        return 0;
    }
    RequestSe(SE_DECIDE);
    const int id = m_vShownId.At(csrMenu.m_pCur->nRow);
    gameMain.m_nPlayMode = id;
    // The table has seven functions, so an id above 6 only plays the sound and leaves the menu
    // open.
    if (id >= 0 && id < static_cast<int>(std::size(tblChoose))) (this->*tblChoose[id])();
    return 0;
}

// Sets the ranking flag along with the kind, so that the two cannot disagree. The kind is also the
// index into m_vModeSetting.
void cTitleScene::SetGameKind(int kind) {
    gameMain.m_nGameKind = kind;
    gameMain.m_bRanking = recSystem.m_vModeSetting.At(kind).m_bRanking;
}

// The pushed level keeps the menu row for the way back, and m_nSubStep 0 makes StepSlotList scan
// the slots before it shows them.
void cTitleScene::ChooseNewGame() {
    SetGameKind(GK_STORY);
    csrMenu.Push(0);
    m_nSubStep = 0;
    m_nStep = STEP_NEWGAME_SLOT;
}

void cTitleScene::ChooseContinue() {
    SetGameKind(GK_STORY);
    csrMenu.Push(0);
    m_nSubStep = 0;
    m_nStep = STEP_CONTINUE_SLOT;
}

void cTitleScene::ChooseChallenge() {
    SetGameKind(GK_CHALLENGE);
    cPlayState& state = recPlayState;
    // If no challenge state can be loaded, a fresh one is set up with the challenge stages.
    if (!state.LoadChallenge()) state.Reset(recSystem.m_nChallengeStages);
    Leave(SCENE_CHALLENGE);
}

// With file dialogs on, the scene is left only when a stage was opened; otherwise the step is
// unchanged and the menu carries on.
void cTitleScene::ChooseFree() {
    SetGameKind(GK_FREE);
    if (!recSystem.m_bFileDialog) {
        Leave(SCENE_STAGEFILE);
    } else if (RequestOpenStage()) {
        Leave(SCENE_PLAY);
    }
}

void cTitleScene::ChooseReplay() {
    SetGameKind(GK_REPLAY);
    if (!recSystem.m_bFileDialog) {
        Leave(SCENE_REPLAY);
    } else if (RequestOpenReplay()) {
        Leave(SCENE_PLAY);
    }
}

void cTitleScene::ChooseOptions() { Leave(SCENE_OPTION); }

void cTitleScene::ChooseQuit() {
    // The window closes the program; the menu stays until it does.
    platform::PostWindowMessage(hMainWnd, WM_CLOSE, 0, 0);
}

int cTitleScene::StepNewGameSlot() { return StepSlotList(true); }
int cTitleScene::StepContinueSlot() { return StepSlotList(false); }

// Serves both lists; newGame decides which slots may be chosen. The first call sets up the list
// and goes straight on to handle input, and later calls skip the setup until m_nSubStep is 0
// again.
int cTitleScene::StepSlotList(bool newGame) {
    cPlayState& state = recPlayState;
    if (m_nSubStep == 0) {
        if (newGame && !recSystem.m_bNewGameSlotSelect) {
            // No slot is chosen: the story is saved nowhere until the story menu saves it.
            StartNewGame();
            Leave(SCENE_WORLDMAP);
            return 0;
        }
        ScanStorySlots(vecStorySlot);
        *csrMenu.m_pCur = CURSORPOS{};
        m_nSlotTop = 0;
        m_nSubStep = 1;
    }
    cInputDevice& in = Input();
    const int slots = static_cast<int>(vecStorySlot.size());
    m_nSlotRows = std::min(SLOT_ROWS_SHOWN, slots);
    csrMenu.MoveList(in.m_wDir, 1, m_nSlotTop, TITLE_SLOT_LIST_Y, SLOT_ROW, TITLE_SLOT_LIST_X, m_nSlotRows, slots, 1, 0);
    PlayCursorSound(in.m_wDir, cMenuCursor::AXIS_HORIZONTAL | cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
    if (in.m_wButton & MENU_DECIDE) {
        const int slot = csrMenu.m_pCur->nRow;
        const bool used = vecStorySlot.At(slot).m_bPresent != 0;
        // A new game needs an empty slot and continue a used one, so equal values mean refusal:
        // used with a new game, or empty with continue.
        if (used == newGame) {
            // A new game does not overwrite a saved story, and an empty slot has nothing to continue.
            RequestSe(SE_REFUSED);
            return 0;
        }
        RequestSe(SE_DECIDE);
        if (newGame) {
            // Flag and slot are set after StartNewGame, so whatever it does to the play state
            // cannot undo them.
            StartNewGame();
            state.m_bAutoSave = 1;
            state.m_nSaveSlot = slot;
            // If LoadStorySlot fails, no scene is entered and the slot list stays open.
            Leave(SCENE_WORLDMAP);
        } else if (state.LoadStorySlot(slot)) {
            // A slot saved during a stage goes on in the stage.
            Leave(state.m_bResume ? SCENE_PLAY : SCENE_WORLDMAP);
        }
        return 0;
    }
    if (in.m_wButton & MENU_CANCEL) {
        RequestSe(SE_CANCEL);
        // Removes the level pushed when the entry was chosen, which puts the cursor back on that
        // menu row.
        csrMenu.Pop(cMenuCursor::POP_KEEP);
        m_nStep = STEP_MENU;
        m_nSubStep = 0;
        return 0;
    }
    DDBlt(&BackBuffer, 0, 0, 640, 480, &sdBitmap[BMP_TITLE], 0, 0, BLT_OPAQUE);
    AnimateUiColors();
    DrawStorySlotList(&BackBuffer, TITLE_SLOT_LIST_X, TITLE_SLOT_LIST_Y, vecStorySlot, m_nSlotTop, m_nSlotRows);
    DrawArrow(*csrMenu.m_pCur);
    return 0;
}

// Raises the request for the window side and waits for its answer. The result counts only if the
// done flag is set, so a wait that ends without an answer is reported as no stage.
int RequestOpenStage() {
    // The answer is cleared before the request is raised, so that a window thread serving at once
    // cannot have its answer wiped out.
    bRequestDone = 0;
    bReqOpenStage = 1;
    WaitForWindowFlag(bRequestDone);
    return bRequestDone && bRequestResult;
}
