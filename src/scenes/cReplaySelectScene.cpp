/*
 * Shows the replays in a list and starts the one the player picks. Init builds vecReplayFile, puts
 * the cursor back on the replay remembered in recReplay if its row and name still agree, and draws
 * the page. StepList then runs the list: it moves the cursor, redraws the page after a direction,
 * and passes decide to PlayReplay and the extra buttons to ListButtons. Rows are plain indices
 * into vecReplayFile, so m_nCount, the cursor row and m_nTop have to be set again whenever that
 * list is rebuilt.
 */
#include "scenes/cReplaySelectScene.h"

#include "data/BitmapTable.h"
#include "data/player/cReplayData.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "media/text/FontSetup.h"
#include "play/replay/ReplayFile.h"
#include "play/replay/ReplayFileList.h"
#include "scenes/FileListPage.h"
#include "shell/ColorOption.h"
#include "shell/SystemIni.h"
#include "shell/cGame.h"
#include "shell/ui/FileDialogs.h"
#include "shell/ui/cMenuCursor.h"
#include "support/FileUtil.h"
#include "support/Log.h"

namespace {

constexpr int PAGE_W = 640;
constexpr int PAGE_H = 480;
constexpr int HELP_X = 50;
constexpr int REPLAY_HELP_Y = 88;
constexpr int HELP_ROW = 16;
constexpr int TEXT_HELP_SORT = 32;
constexpr int TEXT_HELP_EXPLORER = 33;
constexpr int TEXT_HELP_REFRESH = 34;
// The sort order is added to this index, so the order names must follow one another in m_vText:
// order 2 reads text 37.
constexpr int TEXT_FIRST_SORT_ORDER = 35;
// The names stand in the small font, 3 pixels below their rows.
constexpr int REPLAY_NAME_X = 32;
constexpr int NAME_Y = FILE_LIST_Y + 3;
constexpr int WINDOW_MODE_FULL_SCREEN = 0;

bool InWindow() { return iniSystem.nWindowMode != WINDOW_MODE_FULL_SCREEN; }

}  // namespace

cReplaySelectScene::cReplaySelectScene()
    : cMenuScene(SCENE_REPLAY, MENU_DECIDE | MENU_CANCEL | MENU_THIRD | MENU_FOURTH | MENU_FIFTH, vecMenuRows,
                 MS_REPLAY, true) {
    // The functions stand in the order of the STEP_ values, so a new step needs its place in both.
    m_apfnStep = {MenuStep(&cReplaySelectScene::StepFadeIn), MenuStep(&cReplaySelectScene::StepList),
                  MenuStep(&cReplaySelectScene::StepFadeOut)};
}

void cReplaySelectScene::Init() {
    if (!StartMenu()) return;
    BuildReplayFileList();
    m_nCount = static_cast<int>(vecReplayFile.size());
    // Row and name must both match, because a new file or another sort order shifts the rows. If
    // row 5 was remembered and now holds a different name, the memory is cleared and the list
    // opens at the top.
    cReplayData& memory = recReplay;
    const int last = memory.m_nReplayRow;
    // A remembered row that a damaged file puts outside the list counts as another replay.
    if (last >= 0 && last < m_nCount && vecReplayFile.At(last).strName == memory.m_strReplayFile) {
        csrMenu.m_pCur->nRow = last;
        m_nTop = FileListTopFor(last, m_nCount);
    } else {
        memory.m_nReplayRow = 0;
        memory.m_strReplayFile.clear();
        csrMenu.m_pCur->nRow = 0;
        m_nTop = 0;
    }
    if (!NewPage(PAGE_W, PAGE_H)) return;
    DrawPage();
    m_nSubStep = 0;
}

void cReplaySelectScene::UpdateRows() { m_nRows = FileListRows(m_nCount, m_nTop); }

// Draws what stays the same between cursor moves; DrawScreen only copies the result. m_nCount and
// m_nTop must already fit the list, while m_nRows is worked out here.
void cReplaySelectScene::DrawPage() {
    DDSURFACEDATA* page = Page();
    if (!page) return;
    DDClearSurface(page, MENU_COLOR_TRANSPARENT);
    fontMain[2].DrawWindow(page, 1, 1, PAGE_W - 2, PAGE_H - 2);
    const std::string& caption = recSystem.m_vTitleMenu.At(PLAY_MODE_REPLAY).m_strText;
    fontMain[2].TextOut(page, 320 - 16 * CountChars(caption), MENU_CAPTION_Y, caption);
    Font& font = fontMain[1];
    const cVector<std::string>& texts = recSystem.m_vText;
    // An order that a damaged replay record holds sorts nothing and has no name.
    const int order = recReplay.m_nReplaySort;
    const bool named = order >= 0 && order < REPLAY_SORT_COUNT;
    font.TextOut(page, HELP_X, REPLAY_HELP_Y,
                 texts.At(TEXT_HELP_SORT) + "  " + (named ? texts.At(TEXT_FIRST_SORT_ORDER + order) : std::string()));
    // In a window the help rows stand at 88, 104 and 120. In full screen the middle one is left
    // out and the refresh help moves up to 104.
    int y = REPLAY_HELP_Y + HELP_ROW;
    // The file manager is offered only in a window, where it can be seen.
    if (InWindow()) {
        font.TextOut(page, HELP_X, y, texts.At(TEXT_HELP_EXPLORER));
        y += HELP_ROW;
    }
    font.TextOut(page, HELP_X, y, texts.At(TEXT_HELP_REFRESH));
    UpdateRows();
    DrawFileListScrollBar(page, m_nCount, m_nTop, m_nRows);
    Font& small = fontMain[0];
    if (m_nCount == 0) {
        small.TextOut(page, REPLAY_NAME_X, NAME_Y, "----------------");
        return;
    }
    // The index i counts shown rows from 0: with m_nTop at 20, i = 3 names entry 23.
    DrawFileNames(page, small, REPLAY_NAME_X, NAME_Y, m_nRows,
                  [&](int i) -> const std::string& { return vecReplayFile.At(m_nTop + i).strName; });
}

void cReplaySelectScene::DrawScreen() {
    BlitPage(0, 0, BLT_OPAQUE);
    AnimateUiColors();
}

int cReplaySelectScene::FadeIn() {
    // In 8-bit colour the page is drawn anew on each call; at other depths the page drawn earlier
    // is reused.
    if (nBpp == 8) DrawPage();
    DrawScreen();
    return FadeInFrame();
}

// After a rebuild the old row may stand for another replay, so cursor and scroll position go back
// to 0 before the page is drawn.
void cReplaySelectScene::Refresh() {
    BuildReplayFileList();
    m_nCount = static_cast<int>(vecReplayFile.size());
    csrMenu.m_pCur->nRow = 0;
    m_nTop = 0;
    DrawPage();
}

// The remembered row and name are written only after the load has succeeded, so a refused replay
// leaves them as they were. The decide sound is requested here, the refusal sound by StepList.
bool cReplaySelectScene::PlayReplay() {
    const int row = csrMenu.m_pCur->nRow;
    // A replay that went away since the list was made is refused without a word. One that cannot be
    // read (damaged, written by a newer version, no file at all: a folder, a FIFO, a link that leads
    // nowhere) has been reported by the loader and changed nothing: the player chooses another.
    if (m_nCount == 0 || !NameTaken(vecReplayFile.At(row).strPath)) return false;
    // This refers into vecReplayFile, so the list must not be rebuilt while entry is in use.
    const REPLAYLISTENTRY& entry = vecReplayFile.At(row);
    if (!LoadReplayForPlayback(entry.strPath)) return false;
    RequestSe(SE_DECIDE);
    recStage.m_strFileName = entry.strPath;
    recReplay.m_nReplayRow = row;
    recReplay.m_strReplayFile = entry.strName;
    Leave(SCENE_PLAY);
    return true;
}

// At most one button acts per call, the third before the fourth before the fifth. With none of
// them pressed the answer is true and the frame is drawn as usual.
bool cReplaySelectScene::ListButtons(int buttons) {
    if (buttons & MENU_THIRD) {
        if (m_nCount == 0) {
            RequestSe(SE_REFUSED);
            return false;
        }
        RequestSe(SE_DECIDE);
        // Steps through the orders and wraps: 0 goes to 1, the last goes to 0. The >= also brings
        // a stored value that is too large back to 0.
        recReplay.m_nReplaySort = recReplay.m_nReplaySort >= REPLAY_SORT_COUNT - 1 ? 0 : recReplay.m_nReplaySort + 1;
        Refresh();
    } else if (buttons & MENU_FOURTH) {
        if (!InWindow()) return false;
        if (m_nCount == 0 || !FileExists(vecReplayFile.At(csrMenu.m_pCur->nRow).strPath)) {
            RequestSe(SE_REFUSED);
            return false;
        }
        RequestSe(SE_DECIDE);
        ShowInExplorer(vecReplayFile.At(csrMenu.m_pCur->nRow).strPath.c_str(), hMainWnd);
    } else if (buttons & MENU_FIFTH) {
        // Unlike the sort button this also works on an empty list, so replays added to the folder
        // meanwhile can appear.
        RequestSe(SE_DECIDE);
        Refresh();
    }
    return true;
}

int cReplaySelectScene::StepList() {
    const cInputDevice& in = Input();
    UpdateRows();
    csrMenu.MoveList(in.m_wDir, 1, m_nTop, FILE_LIST_Y, FILE_LIST_ROW, FILE_LIST_CURSOR_X, m_nRows, m_nCount, 1, 1);
    PlayCursorSound(in.m_wDir, cMenuCursor::AXIS_HORIZONTAL | cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
    // The scroll bar follows the cursor.
    if (in.m_wDir) DrawPage();
    // Decide is tested first and returns, so it wins when cancel is pressed in the same frame.
    if (in.m_wButton & MENU_DECIDE) {
        if (!PlayReplay()) RequestSe(SE_REFUSED);
        return 0;
    }
    if (in.m_wButton & MENU_CANCEL) {
        RequestSe(SE_CANCEL);
        Leave(SCENE_TITLE);
        return 0;
    }
    if (!ListButtons(in.m_wButton)) return 0;
    DrawScreen();
    DrawArrow(*csrMenu.m_pCur);
    return 0;
}
