/*
 * Runs a scrolling stage list whose position is kept in the cursor and whose chosen stage is kept
 * in the play state. Init restores the last position, selects that stage and builds the page. The
 * list step then moves the cursor, and a move selects the stage again before redrawing, because
 * the page shows the ranking loaded for the last selection. Deciding loads the stage, prepares the
 * play state for a run and fades out to play; cancelling fades out to the title.
 */
#include "scenes/cChallengeScene.h"

#include "data/BitmapTable.h"
#include "data/DataPath.h"
#include "data/player/RankingFile.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "media/text/FontSetup.h"
#include "scenes/cTitleScene.h"
#include "shell/ColorOption.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/ui/cMenuCursor.h"
#include "support/FileUtil.h"
#include "support/MesBox.h"
#include "support/NumberFormat.h"
#include "support/StrFormat.h"

namespace {

constexpr int MAX_ROWS = 10;
constexpr int CHALLENGE_LIST_Y = 160;
constexpr int CHALLENGE_ROW = 32;
constexpr int HAND_X = 32;
constexpr int CHALLENGE_LABEL_X = 64;
constexpr int CHALLENGE_TOTAL_Y = 88;
constexpr int CHALLENGE_RANKING_X = 352;
constexpr int CHALLENGE_RANKING_Y = 108;
constexpr int CLEAR_SYMBOL_X = 96;
// Stage file names are made in a buffer of MAX_PATH (260) bytes; a longer name is cut there.
constexpr size_t NAME_BUFFER = 260;

}  // namespace

cChallengeScene::cChallengeScene()
    : cMenuScene(SCENE_CHALLENGE, MENU_DECIDE | MENU_CANCEL | MENU_THIRD | MENU_FOURTH, vecMenuRows, MS_CHALLENGE,
                 true) {
    m_apfnStep = {MenuStep(&cChallengeScene::StepFadeIn), MenuStep(&cChallengeScene::StepList),
                  MenuStep(&cChallengeScene::StepFadeOut)};
}

// Stage 7 becomes the challenge path prefix followed by "07-1." and the stage extension.
std::string cChallengeScene::StageFileName(int n) {
    std::string name = StrFormat("%s%02d-1.%s", strDataPath[DP_CHALLENGESTAGE].c_str(), n,
                                 strFileExt[FE_STAGE].c_str());
    // At most 259 characters remain, which leaves one byte of the buffer for a terminator.
    if (name.size() >= NAME_BUFFER) name.resize(NAME_BUFFER - 1);
    return name;
}

void cChallengeScene::UpdateRows() {
    m_nStageCount = recSystem.m_bChallengeAllOpen ? recSystem.m_nChallengeStages : recPlayState.m_nChallengeOpen;
    const int left = m_nStageCount - m_nTop;
    // With 23 stages and top row 15, only 8 are left, so 8 rows are drawn instead of 10.
    m_nVisibleRows = left < MAX_ROWS ? left : MAX_ROWS;
}

void cChallengeScene::SelectStage(int n) {
    cPlayState& state = recPlayState;
    state.SetStageFile(StageFileName(n), 0, 0, 0);
    if (gameMain.m_bRanking) LoadRankingFile(recRanking, gameMain.m_nGameKind, state.m_strStageName, 0, 0, 0);
}

void cChallengeScene::Init() {
    if (!StartMenu()) return;
    // StartMenu resets the cursor, so the saved row can be put back only after it.
    csrMenu.m_pCur->nRow = gameMain.m_nChallengeCursor;
    m_nTop = gameMain.m_nChallengeTop;
    // Cursor rows count from 0 and stage numbers from 1. The selection comes before DrawPage,
    // which shows its ranking.
    SelectStage(csrMenu.m_pCur->nRow + 1);
    if (!NewPage(640, 480)) return;
    DrawPage();
    m_nSubStep = 0;
}

void cChallengeScene::DrawPage() {
    DDSURFACEDATA* page = Page();
    if (!page) return;
    const cSystemData& sys = recSystem;
    const cPlayState& state = recPlayState;
    Font& large = fontMain[2];
    DDClearSurface(page, 0);
    large.DrawWindow(page, 1, 1, 638, 478);
    const std::string& caption = sys.m_vTitleMenu.At(cTitleScene::ENTRY_CHALLENGE).m_strText;
    large.TextOut(page, 320 - 16 * CountChars(caption), MENU_CAPTION_Y, caption);
    const int32_t total = state.m_nTotalScore;
    if (sys.m_bChallengeTotal && total > 0) {
        const std::string& label = sys.m_vText.At(TEXT_TOTAL);
        // Centred in 16-pixel characters: a 6-character label and a 5-digit total make 11, so the
        // text starts at 320 - 88 = 232.
        fontMain[1].Printf(page, 320 - 8 * (CountChars(label) + CountDigits(total)), CHALLENGE_TOTAL_Y, "%s%d", label.c_str(),
                           total);
    }
    // The loop below relies on m_nVisibleRows, so the counts are refreshed before it.
    UpdateRows();
    const std::string& stageLabel = sys.m_vText.At(TEXT_STAGE);
    const int c0 = CountChars(stageLabel);
    for (int i = 0; i < m_nVisibleRows; ++i) {
        const int y = CHALLENGE_LIST_Y + CHALLENGE_ROW * i;
        const int s = m_nTop + i;
        large.Printf(page, CHALLENGE_LABEL_X, y, "%s%d", stageLabel.c_str(), s + 1);
        const cStageClear& result = state.m_vStageResult.At(s);
        // The symbol stands past the label and two digits: a 5-character label ends at 64 + 160 =
        // 224, the digits at 288, which is 32 * 9.
        if (result.m_bCleared)
            DDBlt(page, 32 * (c0 + 4), y, 32, 32, &sdBitmap[BMP_ACCESSORY], CLEAR_SYMBOL_X, 0, BLT_KEYED);
        if (!sys.m_bChallengeHiScore) continue;
        // One empty 32-pixel cell separates the symbol from the best value; a 5-character label
        // gives x 352.
        const int x = 32 * c0 + 192;
        if (i == 0 && !state.m_bShowRanking) {
            // A heading that would run past the right edge ends at it.
            const std::string& heading = sys.m_vText.At(TEXT_BEST);
            const int c3 = CountChars(heading);
            // With x at 352, an 8-character heading ends at 608 and stays; a 10-character one
            // would reach 672, so it starts at 320 instead.
            large.TextOut(page, x + 32 * c3 > 640 ? 32 * (20 - c3) : x, y - CHALLENGE_ROW, heading);
        }
        large.Printf(page, x, y, "%d", result.m_nBest);
    }
    if (KindRanks(GK_CHALLENGE) && state.m_bShowRanking)
        recRanking.Draw(page, CHALLENGE_RANKING_X, CHALLENGE_RANKING_Y, state.m_nRankingKind, -1);
}

void cChallengeScene::DrawScreen() {
    BlitPage(0, 0, BLT_OPAQUE);
    AnimateUiColors();
}

int cChallengeScene::FadeIn() {
    if (nBpp == 8) DrawPage();
    DrawScreen();
    return FadeInFrame();
}

void cChallengeScene::StartStage(int row) {
    cPlayState& state = recPlayState;
    const std::string name = StageFileName(row + 1);
    // Loading comes first so that a failure returns before the lives, area, series and saved
    // cursor below are touched.
    if (!LoadStageForPlay(name.c_str(), 1, &recStageOrg, &recHero)) {
        // A load the window's close stopped is no error.
        if (bClosing) return;
        // A stage missing from the series is refused; the list stays.
        RequestSe(SE_REFUSED);
        ErrorBoxF("ステージファイル %s が読み込めません！", name.c_str());
        return;
    }
    RequestSe(SE_DECIDE);
    // The name is taken from the loaded stage, not from the one built above.
    state.SetStageFile(recStage.m_strFileName, 0, 0, 0);
    state.m_nArea = 1;
    state.m_nStageNo = row + 1;
    if (recSystem.m_vUnlimitedLives.At(GK_CHALLENGE)) {
        state.m_nStartLife = state.m_nLife = UNLIMITED_LIVES;
    } else {
        state.m_nStartLife = recSystem.m_vStartLives.At(GK_CHALLENGE);
        // Limited lives are stored one below the starting count: a start of 3 gives m_nLife 2.
        state.m_nLife = state.m_nStartLife - 1;
    }
    // The end of each stage builds the next file of the series.
    state.m_bSeries = 1;
    // Init reads both values back, so the list reopens on this row with the same scroll position.
    gameMain.m_nChallengeCursor = row;
    gameMain.m_nChallengeTop = m_nTop;
    Leave(SCENE_PLAY);
}

int cChallengeScene::StepList() {
    const cInputDevice& in = Input();
    CURSORPOS& cursor = *csrMenu.m_pCur;
    // MoveList is given both counts, so they have to be current before the cursor moves.
    UpdateRows();
    csrMenu.MoveList(in.m_wDir, 1, m_nTop, CHALLENGE_LIST_Y, CHALLENGE_ROW, HAND_X, m_nVisibleRows, m_nStageCount, 1, 1);
    PlayCursorSound(in.m_wDir, cMenuCursor::AXIS_HORIZONTAL | cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
    if (in.m_wDir) {
        // The best value and the ranking follow the cursor.
        SelectStage(cursor.nRow + 1);
        DrawPage();
    }
    if (in.m_wButton & MENU_DECIDE) {
        StartStage(cursor.nRow);
        return 0;
    }
    if (in.m_wButton & MENU_CANCEL) {
        RequestSe(SE_CANCEL);
        Leave(SCENE_TITLE);
        return 0;
    }
    // This may redraw the page, so it runs before DrawScreen copies the page to the back buffer.
    RankingButtons(GK_CHALLENGE);
    DrawScreen();
    // The hand is drawn over the copied page, never into it, so a moved hand needs no erasing.
    DrawHand(cursor);
    return 0;
}
