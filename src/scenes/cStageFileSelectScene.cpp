/*
 * Lists the stage files of the stage folder and starts the chosen one as a free play. Init fills
 * vecStageFile, takes its size into m_nCount, lets RestoreCursor find the remembered row and draws
 * the page. StepList moves the cursor, redraws the page after a direction and gives the row to
 * StartChosenFile, which stores it in recFree once the stage has started. The order in Init
 * matters, since RestoreCursor relies on both the list and m_nCount.
 */
#include "scenes/cStageFileSelectScene.h"

#include <vector>

#include "data/BitmapTable.h"
#include "data/DataPath.h"
#include "data/player/cFreeData.h"
#include "data/stage/StartStageFile.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/input/InputDevice.h"
#include "media/text/FontSetup.h"
#include "scenes/FileListPage.h"
#include "scenes/cTitleScene.h"
#include "shell/ColorOption.h"
#include "shell/cGame.h"
#include "shell/ui/cMenuCursor.h"
#include "support/FileUtil.h"

cVector<STAGEFILEENTRY> vecStageFile;

namespace {

constexpr int FILES_LIST_Y = FILE_LIST_Y;
constexpr int FILES_ROW = FILE_LIST_ROW;
constexpr int ARROW_X = FILE_LIST_CURSOR_X;
constexpr int FILES_NAME_X = 32;

}  // namespace

cStageFileSelectScene::cStageFileSelectScene()
    : cMenuScene(SCENE_STAGEFILE, MENU_DECIDE | MENU_CANCEL | MENU_THIRD | MENU_FOURTH | MENU_FIFTH, vecMenuRows,
                 MS_FREE, true) {
    // The entries follow the STEP_ values, so both have to be changed together.
    m_apfnStep = {MenuStep(&cStageFileSelectScene::StepFadeIn), MenuStep(&cStageFileSelectScene::StepList),
                  MenuStep(&cStageFileSelectScene::StepFadeOut)};
}

// Refills the shared list only. It is static and cannot touch m_nCount or the cursor, so the
// caller has to bring those in line afterwards, as Init does.
void cStageFileSelectScene::BuildStageFileList() {
    vecStageFile.clear();
    // "stg4*" takes every numbered version (Stage1.stg4_967) as well as a plain file.
    std::vector<std::string> paths;
    FindFiles(paths, strDataPath[DP_STG], strFileExt[FE_STAGE] + "*");
    for (const std::string& path : paths) {
        STAGEFILEENTRY entry;
        entry.strPath = path;
        entry.strName = path;
        // StripFolder works on the string in place, which is why strName starts as a copy and
        // strPath keeps the full path for loading.
        StripFolder(entry.strName);
        vecStageFile.push_back(entry);
    }
}

void cStageFileSelectScene::UpdateRows() {
    m_nVisibleRows = FileListRows(m_nCount, m_nTop);
}

// The range test comes before the name test, so that At is reached only with a valid row. A file
// that has moved from row 3 to row 4 is not searched for: row 3 now holds another name, and the
// list opens at the top.
void cStageFileSelectScene::RestoreCursor() {
    cFreeData& memory = recFree;
    const int row = memory.m_nStageRow;
    // A damaged Free.dat may hold any row: only one inside the list can match.
    if (row >= 0 && row < m_nCount && vecStageFile.At(row).strName == memory.m_strStageFile) {
        csrMenu.m_pCur->nRow = row;
        m_nTop = FileListTopFor(row, m_nCount);
        return;
    }
    memory.m_nStageRow = 0;
    memory.m_strStageFile.clear();
    csrMenu.m_pCur->nRow = 0;
    m_nTop = 0;
}

void cStageFileSelectScene::Init() {
    if (!StartMenu()) return;
    BuildStageFileList();
    m_nCount = static_cast<int>(vecStageFile.size());
    RestoreCursor();
    if (!NewPage(640, 480)) return;
    DrawPage();
    m_nSubStep = 0;
}

void cStageFileSelectScene::DrawPage() {
    DDSURFACEDATA* page = Page();
    if (!page) return;
    Font& large = fontMain[2];
    Font& names = fontMain[1];
    DDClearSurface(page, 0);
    large.DrawWindow(page, 1, 1, 638, 478);
    const std::string& caption = recSystem.m_vTitleMenu.At(cTitleScene::ENTRY_FREE).m_strText;
    large.TextOut(page, 320 - 16 * CountChars(caption), MENU_CAPTION_Y, caption);
    // The scroll bar and the names below use m_nVisibleRows, so it has to be worked out first from
    // the current top.
    UpdateRows();
    DrawFileListScrollBar(page, m_nCount, m_nTop, m_nVisibleRows);
    // With no files there is no entry to index, so a dashed line stands in for the names.
    if (m_nCount == 0) {
        names.TextOut(page, FILES_NAME_X, FILES_LIST_Y, "----------------");
        return;
    }
    DrawFileNames(page, names, FILES_NAME_X, FILES_LIST_Y, m_nVisibleRows,
                  [&](int i) -> const std::string& { return vecStageFile.At(m_nTop + i).strName; });
}

void cStageFileSelectScene::DrawScreen() {
    BlitPage(0, 0, BLT_OPAQUE);
    AnimateUiColors();
}

int cStageFileSelectScene::FadeIn() {
    // At 8 bits per pixel the page is drawn again on each call instead of being reused.
    if (nBpp == 8) DrawPage();
    DrawScreen();
    return FadeInFrame();
}

// The row must lie inside the list; StepList sees to that by refusing decide on an empty one. The
// memory is written only after a successful start, so a refused file does not replace the
// remembered one.
void cStageFileSelectScene::StartChosenFile(int row) {
    const STAGEFILEENTRY& entry = vecStageFile.At(row);
    // A file that went away since the list was built, or that does not load (the loader has said
    // why), is refused and the list stays.
    if (!FileExists(entry.strPath) || !StartStageFile(entry.strPath, 0)) {
        RequestSe(SE_REFUSED);
        return;
    }
    RequestSe(SE_DECIDE);
    recFree.m_nStageRow = row;
    recFree.m_strStageFile = entry.strName;
    Leave(SCENE_PLAY);
}

int cStageFileSelectScene::StepList() {
    const cInputDevice& in = Input();
    // MoveList takes the number of shown rows, so it is refreshed before the move. DrawPage works
    // it out again afterwards, when the top may have changed.
    UpdateRows();
    csrMenu.MoveList(in.m_wDir, 1, m_nTop, FILES_LIST_Y, FILES_ROW, ARROW_X, m_nVisibleRows, m_nCount, 1, 1);
    PlayCursorSound(in.m_wDir, cMenuCursor::AXIS_HORIZONTAL | cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
    // The scroll bar follows the list.
    if (in.m_wDir) DrawPage();
    if (in.m_wButton & MENU_DECIDE) {
        if (m_nCount == 0) {
            RequestSe(SE_REFUSED);
        } else {
            StartChosenFile(csrMenu.m_pCur->nRow);
        }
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
