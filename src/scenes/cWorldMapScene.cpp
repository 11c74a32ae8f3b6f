/*
 * Runs the story map: each frame moves a walker one cell at most, finds the open stage under it,
 * and draws the view around it. The current event and stage are looked up again from the cursor's
 * cell, and the play state keeps the position, facing and chosen stage across scene changes.
 * StepMap moves and decides, StepConfirm loads the stage and asks whether to enter, and
 * PrepareStageStart fills the play state just before play takes over. Map, background and event
 * icons are drawn into a work surface only when needed and copied to the back buffer every frame,
 * with walker, lives and captions on top.
 */
#include "scenes/cWorldMapScene.h"

#include <algorithm>

#include "data/BitmapTable.h"
#include "data/player/RankingFile.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "media/text/FontSetup.h"
#include "media/text/TextMenu.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/ui/cMenuCursor.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/NumberFormat.h"

namespace {

// The view is 20 by 15 cells of 32 pixels, which fills the 640 by 480 screen exactly.
constexpr int MAP_CELL = 32;
constexpr int MAP_VIEW_COLUMNS = 20;
constexpr int MAP_VIEW_ROWS = 15;
// The walker stands in this cell of the view, drawn at (288, 224).
constexpr int WALKER_COLUMN = 9;
// The pixel position follows from the cell: 9 * 32 = 288 and 7 * 32 = 224. Changing the cell means
// changing both pairs, since UpdateView uses the cell and DrawWalker the pixels.
constexpr int WALKER_ROW = 7;
constexpr int WALKER_X = 288;
constexpr int WALKER_Y = 224;
constexpr int WALKER_FRAME_DRAWS = 40;
constexpr int RANKING_PAGE_W = 272;
constexpr int RANKING_PAGE_H = 353;
constexpr int MAP_RANKING_X = 367;
constexpr int MAP_RANKING_Y = 64;
constexpr int CONFIRM_Y = 260;
constexpr int TEXT_BEST_SCORE = 2;

// The walker's cells in bmp\Accessory.bmp by facing; the second frame is the cell to the right.
constexpr CURSORPOS tblWalkerCell[] = {{0, 0, 0, 64}, {0, 0, 64, 64}, {0, 0, 64, 96}, {0, 0, 0, 96}};

// The top-left cell of the view MoveWalker last dealt with. Init and DrawScreen call RenderMap
// without asking this record, so it only spares redraws while walking.
struct MAPVIEW {
    int x = -1;
    int y = -1;
};
MAPVIEW viewRendered;
int nWalkerCount = 0;

DDSURFACEDATA& WorkSurface() { return sdBitmap[BMP_SCREENWORK]; }

}  // namespace

// These two values are file-level state and outlive the scene object, so a new cWorldMapScene does
// not reset them.
void ResetWorldMapView() {
    viewRendered = MAPVIEW();
    nWalkerCount = 0;
}

cWorldMapScene::cWorldMapScene()
    : cMenuScene(SCENE_WORLDMAP, MENU_DECIDE | MENU_CANCEL | MENU_THIRD | MENU_FOURTH, vecWorldMapRows, MS_STORY,
                 true) {
    // The order must match the STEP_ values in the header, because m_nStep is set to those values
    // to choose the step.
    m_apfnStep = {MenuStep(&cWorldMapScene::StepFadeIn), MenuStep(&cWorldMapScene::StepMap),
                  MenuStep(&cWorldMapScene::StepConfirm), MenuStep(&cWorldMapScene::StepFadeOut)};
}

// Rows are a power of two apart, not m_nWidth apart: with a pitch shift of 5, column 3 of row 2 is
// 3 + (2 << 5) = 67. A negative row counts as row 0, and cells beyond the other edges give the
// nearest edge cell.
int cWorldMapScene::CellIndex(int column, int row) {
    const cWorldMapData& map = recWorldMap;
    column = std::clamp(column, 0, std::max(map.m_nWidth - 1, 0));
    if (row < 0) return column;
    row = std::min(row, map.m_nHeight - 1);
    return column + (row << map.m_nPitch_Shift);
}

// The answer depends on switches, common variables and the total score, so it can change whenever
// the play state does; null means no event or none of its stages open.
const cWorldStage* cWorldMapScene::FindOpenStage(const cWorldEvent* event) {
    if (!event) return nullptr;
    const cPlayState& state = recPlayState;
    return event->FindActiveStage(state.m_vStageSwitch, state.m_vCommonVar, state.m_nTotalScore);
}

int cWorldMapScene::IsStageCleared(const cWorldStage* stage) {
    return stage && recPlayState.m_vStageSwitch.At(stage->m_nSwitch) != 0 ? 1 : 0;
}

// A stage with m_bAsk set never bars the way, as it waits for the decide button; one without it
// does so until its switch is set. Null counts as not passable, so callers test for a stage first.
int cWorldMapScene::IsStagePassable(const cWorldStage* stage) {
    if (!stage) return 0;
    if (stage->m_bAsk) return 1;
    return IsStageCleared(stage);
}

// Must be called again after the cursor moves or is put back, or the stage pointer still belongs
// to the other cell.
void cWorldMapScene::FindCurrentStage() {
    m_pCurEvent = recWorldMap.FindEventAt(*csrMenu.m_pCur);
    m_pCurStage = FindOpenStage(m_pCurEvent);
}

// Stages of another kind, such as WS_WALL, can be open too but are not offered for play.
bool cWorldMapScene::OnStage() const { return m_pCurStage && m_pCurStage->m_nKind == WS_WORLD; }

// The view is not held inside the map: a walker at (3, 2) gives the view (-6, -5), and RenderMap
// deals with the cells outside.
void cWorldMapScene::UpdateView() {
    m_nViewX = csrMenu.m_pCur->nCol - WALKER_COLUMN;
    m_nViewY = csrMenu.m_pCur->nRow - WALKER_ROW;
}

void cWorldMapScene::Init() {
    cPlayState& state = recPlayState;
    // The picture is named by the map data, so its table entry is filled in before StartMenu.
    bmpDesc[BMP_WORLDBACK].szPath = recWorldMap.m_strBackPicture;
    if (!StartMenu()) return;
    // The total score decides which stages are open, so it is brought up to date before
    // FindCurrentStage.
    state.RecalcTotalScore();
    CURSORPOS& cursor = *csrMenu.m_pCur;
    cursor.nCol = state.m_nMapX;
    cursor.nRow = state.m_nMapY;
    UpdateView();
    m_nFacing = state.m_nMapState;
    FindCurrentStage();
    m_posSaved = cursor;
    if (!NewPage(RANKING_PAGE_W, RANKING_PAGE_H)) return;
    DrawPage();
    if (OnStage()) SelectStage();
    // Back from a stage: the progress goes into the story slot when autosave is on.
    if (state.m_bAutoSave && gameMain.m_nPrevScene == SCENE_PLAY) state.SaveStorySlot(state.m_nSaveSlot);
    RenderMap();
    m_nSubStep = 0;
}

void cWorldMapScene::DrawPage() {
    DDSURFACEDATA* page = Page();
    if (!page) return;
    DDClearSurface(page, 0);
    recRanking.Draw(page, 0, 0, recPlayState.m_nRankingKind, -1);
}

// Needs m_pCurStage, so callers check OnStage first. The stage file is set before anything else
// because the score and ranking lookups read the stage's key and name from the play state.
void cWorldMapScene::SelectStage() {
    cPlayState& state = recPlayState;
    const cWorldStage& stage = *m_pCurStage;
    state.SetStageFile(stage.m_strStageFile, stage.m_bVariation, stage.m_nVarNo, stage.m_nVarValue);
    m_nBestScore = state.GetClearScore(state.m_strStageKey);
    // With rankings off no file is read and the page stays as it was.
    if (!gameMain.m_bRanking) return;
    LoadRankingFile(recRanking, gameMain.m_nGameKind, state.m_strStageName, state.m_bVariation, state.m_nVarNo,
                    state.m_nVarValue);
    state.StepRankingKind(gameMain.m_nGameKind, 0);
    DrawPage();
}

void cWorldMapScene::PrepareStageStart() {
    cPlayState& state = recPlayState;
    const cWorldStage& stage = *m_pCurStage;
    state.m_nAfterLastWorld = stage.m_nAfterLastWorld;
    state.SetStageFile(recStage.m_strFileName, stage.m_bVariation, stage.m_nVarNo, stage.m_nVarValue);
    state.m_nArea = 1;
    // The stage's switch serves as its number; the same switch tells IsStageCleared that the stage
    // is done.
    state.m_nStageNo = stage.m_nSwitch;
    if (recSystem.m_vUnlimitedLives.At(GK_STORY)) {
        state.m_nStartLife = UNLIMITED_LIVES;
    } else if (recSystem.m_bMapKeepLives) {
        // The play takes a life as it starts, so the lives the walker has are kept.
        state.m_nStartLife = state.m_nLife + 1;
    } else {
        state.m_nStartLife = recSystem.m_vStartLives.At(GK_STORY);
    }
}

void cWorldMapScene::RenderMap() {
    const cWorldMapData& map = recWorldMap;
    DDSURFACEDATA& work = WorkSurface();
    const int ox = m_nViewX, oy = m_nViewY;
    DDClearSurface(&work, static_cast<DWORD>(map.m_nBackColor));
    // For the view (-6, -5) the picture starts at pixel (192, 160) of the screen; for (5, 0) it
    // starts at the screen's left edge, from pixel 160 of the picture.
    if (map.m_bBackPicture) {
        // The background scrolls with the map, one pixel per map pixel.
        DDBlt(&work, MAP_CELL * std::max(0, -ox), MAP_CELL * std::max(0, -oy), 640, 480, &sdBitmap[BMP_WORLDBACK],
              MAP_CELL * std::max(0, ox), MAP_CELL * std::max(0, oy), BLT_OPAQUE);
    }
    DDBeginBatch(0);
    for (int i = 0; i < MAP_VIEW_ROWS; ++i) {
        for (int j = 0; j < MAP_VIEW_COLUMNS; ++j) {
            const int x = ox + j, y = oy + i;
            // CellIndex clamps, so without this test the edge cells would be repeated outside the
            // map. Skipped cells keep the background.
            if (x < 0 || y < 0 || x >= map.m_nWidth || y >= map.m_nHeight) continue;
            // The chip sheet has five chips to a row: graphic 13 is taken from x = 32 * 3 = 96 and
            // y = 32 * 2 = 64.
            const int g = map.m_vChip.At(map.m_vCell.At(CellIndex(x, y))).m_nGraphic;
            DDBlt(&work, MAP_CELL * j, MAP_CELL * i, MAP_CELL, MAP_CELL, &sdBitmap[BMP_MAPCHIP], MAP_CELL * (g % 5), MAP_CELL * (g / 5),
                  BLT_KEYED);
        }
    }
    DDEndBatch();
    DDBeginBatch(0);
    // Events come after the chips so that their icons lie on top. The icon sheet has one row per
    // icon, with the uncleared picture on the left and the cleared one beside it.
    for (const cWorldEvent& event : map.m_vEvent) {
        const cWorldStage* stage = FindOpenStage(&event);
        if (!stage) continue;
        DDBlt(&work, MAP_CELL * (event.m_nX - ox), MAP_CELL * (event.m_nY - oy), MAP_CELL, MAP_CELL, &sdBitmap[BMP_EVENT],
              IsStageCleared(stage) ? MAP_CELL : 0, MAP_CELL * stage->m_nIcon, BLT_KEYED);
    }
    DDEndBatch();
}

void cWorldMapScene::DrawWalker() {
    const CURSORPOS& cell = tblWalkerCell[std::clamp(m_nFacing, 0, 3)];
    // Counts 1 to 40 show the first frame and 41 to 80 the second, then the count starts over. It
    // counts draws, not time.
    ++nWalkerCount;
    const int second = nWalkerCount > WALKER_FRAME_DRAWS ? MAP_CELL : 0;
    if (nWalkerCount >= 2 * WALKER_FRAME_DRAWS) nWalkerCount = 0;
    DDBlt(&BackBuffer, WALKER_X, WALKER_Y, MAP_CELL, MAP_CELL, &sdBitmap[BMP_ACCESSORY], cell.nX + second, cell.nY,
          BLT_KEYED);
}

void cWorldMapScene::DrawLives() {
    const int32_t lives = recPlayState.m_nLife;
    const bool unlimited = lives == UNLIMITED_LIVES;
    const int n = unlimited ? 1 : CountDigits(lives);
    // The right edge stays at 621 whatever the digits: two digits give x = 573 and a window 48
    // wide, one digit x = 589 and 32 wide. The extra 16 pixels hold the icon.
    const int x = 605 - 16 * n;
    Font& font = fontMain[1];
    font.DrawWindow(&BackBuffer, x, 17, 16 * (n + 1), 20);
    DDBlt(&BackBuffer, x, 19, 16, 16, &sdBitmap[BMP_ACCESSORY], 0, 48, BLT_KEYED);
    if (unlimited) {
        font.TextOut(&BackBuffer, x + 16, 19, "∞");
    } else {
        font.Printf(&BackBuffer, x + 16, 19, "%d", lives);
    }
}

void cWorldMapScene::DrawStageInfo() {
    if (KindRanks(GK_STORY) && recPlayState.m_bShowRanking) BlitPage(MAP_RANKING_X, MAP_RANKING_Y, BLT_OPAQUE);
    const bool showScore = recSystem.m_bMapShowScore && m_nBestScore > 0;
    // The text ends just above the walker at 224: a caption alone takes 204 to 220, and with a
    // score the caption moves up to 184 and the score takes 204.
    const int y = showScore ? 184 : 204;
    Font& font = fontMain[1];
    const std::string& caption = m_pCurStage->m_strTitle;
    const int c = CountChars(caption);
    // 304 is the middle of the walker's cell. Five characters of 16 pixels start at 304 - 40 = 264
    // and are 80 wide.
    if (c >= 1) font.TextWindow(&BackBuffer, 304 - 8 * c, y, 16 * c, 16, caption, 0);
    if (showScore) {
        const std::string& label = recSystem.m_vText.At(TEXT_BEST_SCORE);
        const int w = 16 * (CountChars(label) + CountDigits(m_nBestScore));
        font.PrintfWindow(&BackBuffer, 304 - w / 2, y + 20, w, 16, "%s%d", label.c_str(), m_nBestScore);
    }
}

void cWorldMapScene::DrawScreen(int withInfo) {
    DDSURFACEDATA& work = WorkSurface();
    // The work surface asks for its contents again through this flag; it is cleared first and the
    // view is drawn anew even though the walker has not moved.
    if (work.bReload) {
        work.bReload = 0;
        RenderMap();
    }
    DDBlt(&BackBuffer, 0, 0, 640, 480, &work, 0, 0, BLT_OPAQUE);
    DrawWalker();
    if (recSystem.m_bMapShowLives) DrawLives();
    if (withInfo && OnStage()) DrawStageInfo();
}

void cWorldMapScene::MoveWalker() {
    const int dirs = Input().m_wDir;
    const cWorldMapData& map = recWorldMap;
    cPlayState& state = recPlayState;
    CURSORPOS& cursor = *csrMenu.m_pCur;
    // Saved before the step, in the scene for a refused step and in the play state for a return
    // from a stage. Without a direction the old values stay, so they still name the cell before
    // the last step.
    if (dirs & 0xF) {
        state.m_nMapPrevX = cursor.nCol;
        state.m_nMapPrevY = cursor.nRow;
        m_posSaved = cursor;
    }
    // One direction acts per call, left first, then right, up and down, so a diagonal never moves
    // two cells. At the map's edge the walker only turns.
    if (dirs & cMenuCursor::DIR_LEFT) {
        m_nFacing = FACE_LEFT;
        cursor.nCol = std::max(cursor.nCol - 1, 0);
    } else if (dirs & cMenuCursor::DIR_RIGHT) {
        m_nFacing = FACE_RIGHT;
        cursor.nCol = std::min(cursor.nCol + 1, map.m_nWidth - 1);
    } else if (dirs & cMenuCursor::DIR_UP) {
        m_nFacing = FACE_UP;
        cursor.nRow = std::max(cursor.nRow - 1, 0);
    } else if (dirs & cMenuCursor::DIR_DOWN) {
        m_nFacing = FACE_DOWN;
        cursor.nRow = std::min(cursor.nRow + 1, map.m_nHeight - 1);
    }
    FindCurrentStage();
    // An open stage outranks the chip beneath it: a blocked chip can be entered while its event
    // has an open stage, unless that stage is a wall.
    const bool blockedCell =
        !m_pCurStage && map.m_vChip.At(map.m_vCell.At(CellIndex(cursor.nCol, cursor.nRow))).m_bBlocked;
    if (blockedCell || (m_pCurStage && m_pCurStage->m_nKind == WS_WALL)) {
        // The walker stays where it was, turned the way it tried to go.
        cursor = m_posSaved;
    } else {
        UpdateView();
        state.m_nMapState = m_nFacing;
        // Each frame puts the view on the walker; only a view the work surface was not last drawn for
        // is drawn anew.
        if (m_nViewX != viewRendered.x || m_nViewY != viewRendered.y) RenderMap();
        viewRendered = {m_nViewX, m_nViewY};
    }
    cursor.nX = WALKER_X;
    cursor.nY = WALKER_Y;
}

void cWorldMapScene::OpenConfirm() {
    cPlayState& state = recPlayState;
    // The position is stored before Push, because afterwards the current cursor is the question's
    // and no longer the walker's.
    state.m_nMapX = csrMenu.m_pCur->nCol;
    state.m_nMapY = csrMenu.m_pCur->nRow;
    csrMenu.Push(0);
    m_nSubStep = 0;
    m_nStep = STEP_CONFIRM;
}

int cWorldMapScene::StepMap() {
    MoveWalker();
    const cInputDevice& in = Input();
    PlayCursorSound(in.m_wDir, cMenuCursor::AXIS_HORIZONTAL | cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
    // MoveWalker may have put the cursor back after a refused step, which leaves the stage of the
    // refused cell in m_pCurStage.
    FindCurrentStage();
    const CURSORPOS& cursor = *csrMenu.m_pCur;
    if (OnStage()) {
        // Selecting may read a ranking file, so it is done once on reaching a cell and not every
        // frame.
        if (cursor.nCol != m_posSelected.nCol || cursor.nRow != m_posSelected.nRow) {
            SelectStage();
            m_posSelected = cursor;
        }
        if (!IsStagePassable(m_pCurStage)) {
            // A stage that bars the way asks to be entered as soon as the walker is on it.
            OpenConfirm();
            return 0;
        }
        if (in.m_wButton & MENU_DECIDE) {
            // A cleared stage is asked about again only if it allows replay.
            if (!IsStageCleared(m_pCurStage) || m_pCurStage->m_bReplay) OpenConfirm();
            return 0;
        }
        RankingButtons(GK_STORY);
    }
    if (in.m_wButton & MENU_CANCEL) {
        RequestSe(SE_LEAVE_MAP);
        recPlayState.m_nMapX = cursor.nCol;
        recPlayState.m_nMapY = cursor.nRow;
        Leave(SCENE_STORYMENU);
        return 0;
    }
    DrawScreen(1);
    return 0;
}

// Pop comes first in both cases, since only then is m_pCur the walker's cursor again. The view and
// current stage are not touched here; the next StepMap brings them in line with the cursor.
void cWorldMapScene::LeaveConfirm() {
    if (IsStagePassable(m_pCurStage)) {
        // The walker stays on the stage.
        csrMenu.Pop(cMenuCursor::POP_KEEP);
    } else {
        // The walker goes back to the cell it came from.
        csrMenu.Pop(cMenuCursor::POP_KEEP);
        *csrMenu.m_pCur = m_posSaved;
    }
    m_nSubStep = 0;
    m_nStep = STEP_MAP;
}

int cWorldMapScene::StepConfirm() {
    const cWorldStage& stage = *m_pCurStage;
    // Done once per question. The stage is loaded before the player answers, and the cursor starts
    // on row 1, the answer that does not enter.
    if (m_nSubStep == 0) {
        RequestSe(SE_DECIDE);
        m_bStageLoaded = LoadStageForPlay(stage.m_strStageFile.c_str(), 1, &recStageOrg, &recHero);
        if (!m_bStageLoaded && !bClosing) ErrorBoxF("ステージファイル %s が読み込めません！", stage.m_strStageFile.c_str());
        csrMenu.m_pCur->nRow = 1;
        m_nSubStep = 1;
    }
    const cInputDevice& in = Input();
    const int x = recSystem.CenterMenuX(304, TEXT_CONFIRM, 2, 1);
    csrMenu.MoveGrid(in.m_wDir, x, CONFIRM_Y, 0, 16, 1, 2);
    PlayCursorSound(in.m_wDir, cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
    if (in.m_wButton & MENU_DECIDE) {
        RequestSe(SE_DECIDE);
        // After a failed load row 0 only closes the question, just like row 1.
        if (csrMenu.m_pCur->nRow == 0 && m_bStageLoaded) {
            recPlayState.m_nMapState = m_nFacing;
            PrepareStageStart();
            Leave(SCENE_PLAY);
        } else {
            LeaveConfirm();
        }
        return 0;
    }
    if (in.m_wButton & MENU_CANCEL) {
        RequestSe(SE_CANCEL);
        LeaveConfirm();
        return 0;
    }
    RankingButtons(GK_STORY);
    DrawScreen(1);
    DrawTextMenu(recSystem, &BackBuffer, x, CONFIRM_Y, TEXT_CONFIRM, 2, 1);
    DrawArrow(*csrMenu.m_pCur);
    return 0;
}

int cWorldMapScene::FadeIn() {
    cPlayState& state = recPlayState;
    if (nBpp == 8) DrawPage();
    // After a return without a clear the stage's caption is held back during the fade, as the
    // walker may be about to leave that cell.
    DrawScreen(!state.m_bMapReturn);
    if (!FadeInFrame()) return 0;
    if (!OnStage()) return 1;
    // Tested before the automatic start below, so a stage the player has just left is not started
    // again at once.
    if (state.m_bMapReturn) {
        // Left without a clear: the walker goes back to the cell it came from.
        state.m_bMapReturn = 0;
        if (!IsStageCleared(m_pCurStage)) {
            csrMenu.m_pCur->nCol = state.m_nMapPrevX;
            csrMenu.m_pCur->nRow = state.m_nMapPrevY;
            RenderMap();
        }
    } else if (gameMain.m_nPrevScene != SCENE_STORYMENU && !IsStageCleared(m_pCurStage) &&
               !IsStagePassable(m_pCurStage)) {
        // Standing on a stage that bars the way: play starts at once.
        const char* file = m_pCurStage->m_strStageFile.c_str();
        if (LoadStageForPlay(file, 1, &recStageOrg, &recHero)) {
            PrepareStageStart();
            // The previous cell is set to the stage's own cell, since no step led here; a later
            // return then puts the walker on this same cell.
            state.m_nMapPrevX = csrMenu.m_pCur->nCol;
            state.m_nMapPrevY = csrMenu.m_pCur->nRow;
            Leave(SCENE_PLAY);
            return 0;
        }
        // A load the window's close stopped is no error.
        if (bClosing) return 0;
        FatalStop(hMainWnd, StrFormat("ステージファイル %s が読み込めません！", file), StopBox::Shown);
    }
    return 1;
}

// The map is drawn again under each frame of the fade. It uses the stored view, not the cursor, so
// it also holds when the question's cursor is still the current one.
int cWorldMapScene::FadeOut() {
    DrawScreen(1);
    return cMenuScene::FadeOut();
}
