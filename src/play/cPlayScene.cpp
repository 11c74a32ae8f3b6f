/*
 * Runs the play scene outside its main step: building and releasing the scene, the waiting screens
 * and menus around play, and the hand-over to the next scene. Init prepares bitmaps, play state
 * and stage; after that a step changes by writing m_nStep, while the step functions here return 0
 * whether they stay or move on. m_nSubStep 0 marks the first frame of a menu or of the stage end,
 * so whoever enters one must clear it. The way out is a value in gameMain.m_nNextScene together
 * with PLAY_FADEOUT, and FadeOut makes that scene current once the screen is dark.
 */
#include "play/cPlayScene.h"

#include "data/BitmapTable.h"
#include "data/player/RankingFile.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/player/cReplayInput.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/stage/StartStageFile.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/objects/ChipGraphics.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDPaletteEffect.h"
#include "media/graphics/DDShapes.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "media/text/FontSetup.h"
#include "media/text/TextMenu.h"
#include "platform/input/Keyboard.h"
#include "platform/window/WindowMessages.h"
#include "play/CommandMenu.h"
#include "play/ranking/RankingDraw.h"
#include "play/replay/ReplayFile.h"
#include "play/replay/ReplayFileList.h"
#include "shell/App.h"
#include "shell/ProgramObjects.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/ui/cMenuCursor.h"
#include "shell/ui/cNameEntryDialog.h"
#include "support/Log.h"
#include "support/MesBox.h"

cPlaySceneRef lpPlayScene;
std::atomic<cPlayScene*> lpPlaySceneShared{nullptr};
SCREENPOS posPauseMenu{320, 272, 0, 0};
SCREENPOS posContinueMenu{320, 272, 0, 0};
SCREENPOS posRankingTable{184, 64, 0, 0};

namespace {

// A word of the ready step shows while its counter, counted up first, is below this: 79 frames.
constexpr int WORD_FRAMES = 80;
// The stage end adds 4 to its counter each frame, so the results and the way out come after 50
// frames.
constexpr int WORD_SHOWN = 200;
// The results box of the stage end.
constexpr int SUMMARY_X = 336;
constexpr int SUMMARY_Y = 224;
constexpr int MENU_ROW = 16;
constexpr int BUTTON_DECIDE = 1;
constexpr int BUTTON_CANCEL = 2;
constexpr int MENU_BUTTONS = BUTTON_DECIDE | BUTTON_CANCEL;
// The screen texts of the pause menu and of the continue question.
constexpr int TEXT_PAUSE_FIRST = 19;
constexpr int TEXT_CONTINUE_FIRST = 26;
constexpr int CONTINUE_ENTRIES = 2;
// The system text that offers the manual ranking entry, and the key that makes it.
constexpr int TEXT_RANK_ENTRY_KEY = 31;
constexpr int VK_F3 = platform::VK_F1 + 2;
// Registration options: by F3 with the name entry or the fixed name; 2 and 3 register by themselves.
enum { RANK_ENTRY_MANUAL, RANK_ENTRY_MANUAL_FIXED };

// The values index m_vPauseItem and, added to TEXT_PAUSE_FIRST, the system texts: PAUSE_MAP is 3
// and shows text 22. A new entry needs its text at the matching place and a larger
// PAUSE_ITEM_COUNT.
enum { PAUSE_QUIT, PAUSE_RESUME, PAUSE_RETRY, PAUSE_MAP, PAUSE_NEXT_REPLAY, PAUSE_PREV_REPLAY, PAUSE_REPLAY_LIST };

bool IsTestDirectPlay() { return bTestPlay && bDirectPlay; }

cInputDevice& Player() { return vecInput.At(0); }

// One-shot buttons and repeating directions, as every menu reads them.
void ReadMenuInput() {
    cInputDevice& in = Player();
    in.ApplyRepeat();
    in.LatchButtons(MENU_BUTTONS);
}

// Copies a 32-pixel-high piece of the word bitmap at (sx, sy) to (x, y). Callers centre it on x
// 320 themselves: a word 128 wide goes to 256, one 80 wide to 280, one 144 wide to 248.
void DrawWord(int sx, int sy, int w, int x, int y) { DDBlt(&BackBuffer, x, y, w, 32, &sdBitmap[BMP_WORD], sx, sy, BLT_KEYED); }

}  // namespace

cPlayScene::cPlayScene() {
    // The order must follow the PLAY_ constants, since m_nStep is set to those: PLAY_CONTINUE is 5
    // and StepContinue stands at index 5.
    m_apfnStep = {
        static_cast<StepFunction>(&cPlayScene::StepFadeIn),   static_cast<StepFunction>(&cPlayScene::StepReady),
        static_cast<StepFunction>(&cPlayScene::StepMain),     static_cast<StepFunction>(&cPlayScene::StepPauseMenu),
        static_cast<StepFunction>(&cPlayScene::StepStageEnd), static_cast<StepFunction>(&cPlayScene::StepContinue),
        static_cast<StepFunction>(&cPlayScene::StepGameOver), static_cast<StepFunction>(&cPlayScene::StepFadeOut),
    };
    lpPlaySceneShared = this;
    // Points into this object, so the destructor has to clear it before the member goes.
    lpEntryNameShared = &m_strEntryName;
}

cPlayScene::~cPlayScene() {
    DDReleaseSurfaces(vecCharaSD);
    DDReleaseSurfaces(vecSwordSD);
    DDReleaseSurfaces(vecEffectSD);
    ReleasePictures();
    // The text surfaces of the scene's messages go with it: a message shown when the program closes
    // would otherwise outlive the display's release.
    m_listMessage.clear();
    ReleaseMessageSurfaces();
    lpEntryNameShared = nullptr;
    lpPlaySceneShared = nullptr;
    // A scene that has already been replaced must not clear its successor. Assigning null here
    // clears lpPlayWorld as well.
    if (lpPlayScene == this) lpPlayScene = nullptr;
}

int cPlayScene::Step() { return cScene::Step(); }

// Prepares the scene in a fixed order: the stage file of a resumed story, the bitmaps, the play
// state of a fresh start, then the stage itself. A failure returns early and leaves the rest
// undone.
void cPlayScene::Init() {
    ShowLoadingScreen();
    cPlayState& state = recPlayState;
    const bool story = gameMain.m_nPlayMode == PLAY_MODE_NEW || gameMain.m_nPlayMode == PLAY_MODE_CONTINUE;
    // Only the two story modes can resume; the flag is ignored in the others. A resumed game loads
    // its area's stage file here and keeps its lives and score.
    const bool resumed = story && state.m_bResume;
    if (resumed) {
        std::string name;
        BuildAreaFileName(name, state.m_nArea, 0);
        if (!LoadStageForPlay(name.c_str(), 0, &recStageOrg, &recHero)) {
            // A load the window's close stopped is no error: the scene steps no more.
            if (bClosing) return;
            // Nothing of the stage may be set up from what a failed load left in the stage record.
            FatalStop(hMainWnd, StrFormat("ステージファイル %s が読み込めません！", name.c_str()), StopBox::Shown);
            return;
        }
    }
    m_vRankPos.resize(RESULT_KIND_COUNT);
    m_vResult.resize(RESULT_KIND_COUNT);
    SelectStretchSurfaces();
    CheckBackLayerBitmaps(recStage.m_vBack);
    // Coming straight from another stage, only the background rows are loaded, the character,
    // sword and effect images are not loaded again, and lives and score carry over.
    const bool afterStage = gameMain.m_nPrevScene == SCENE_PLAY;
    if (!LoadStageBitmaps(afterStage)) {
        FatalStop(hMainWnd, "ステージの画像を読み込めないため終了します。");
        return;
    }
    if (!afterStage) {
        LoadCharaImages();
        LoadSwordImages();
        LoadEffectImages();
        BuildShotSheets();
    }
    // ResetPlay must come first because it refills the lives that UseLife then takes from: 3
    // starting lives leave 2 in stock during the first try.
    if (!afterStage && !resumed) {
        ResetPlay();
        UseLife();
    }
    SetupStage(afterStage, 1);
    csrMenu.Reset();
    m_nSubStep = 0;
}

int cPlayScene::LoadStageBitmaps(int afterStage) {
    if (afterStage) return DDLoadSurfaces(sdBitmap, vecStageBackRows.data(), static_cast<int>(vecStageBackRows.size()));
    return DDLoadSurfaces(sdBitmap, vecPlaySceneRows.data(), static_cast<int>(vecPlaySceneRows.size()));
}

void cPlayScene::ResetPlay() {
    cPlayState& state = recPlayState;
    // With a variation, the chosen value is written into its common variable before the stage is
    // set up. Playback leaves the variable alone.
    if (!IsReplayPlayback() && state.m_bVariation) state.m_vCommonVar.At(state.m_nVarNo) = state.m_nVarValue;
    state.m_nLife = state.m_nStartLife;
    state.m_nScore = state.m_nPlayScore = 0;
    state.m_nRemainTime = state.m_nClearTime = state.m_nRemainHp = state.m_nRemainSp = 0;
    state.m_bHeroStart = 0;
    m_scrX.m_dPos = m_scrY.m_dPos = 0;
    m_nSubStep = 0;
    m_nWordCounter = m_nWordCounter2 = 0;
    m_bKeyLatch = 0;
    m_nTimeLeft = 0;
    m_bRankEntered = 0;
    // Playback keeps the input records; any other play starts with empty ones.
    if (!IsReplayPlayback()) {
        recReplayInput.Reset();
        recPrevReplayInput.Reset();
    }
    if (bDirectPlay) state.m_nArea = 1;
    if (gameMain.m_bRanking) {
        LoadRankingFile(recRanking, gameMain.m_nGameKind, state.m_strStageName, state.m_bVariation, state.m_nVarNo,
                        state.m_nVarValue);
    }
}

int cPlayScene::OpenPauseMenu() {
    // CheckPauseKey stores the current step and sub-step as the resume point, so it has to run
    // before both are overwritten below.
    if (!CheckPauseKey()) return 0;
    m_nSubStep = 0;
    m_nStep = PLAY_PAUSE;
    return 1;
}

int cPlayScene::UseLife() {
    if (bDirectPlay) return 1;
    int32_t& lives = recPlayState.m_nLife;
    // Tested before the count, so that unlimited lives are never reduced or taken for an empty
    // stock. With 1 life left the call succeeds and leaves 0; the next one answers 0.
    if (lives == UNLIMITED_LIVES) return 1;
    if (lives <= 0) return 0;
    --lives;
    return 1;
}

int cPlayScene::FadeIn() {
    DrawFrame(0, 1, 0, 1);
    return DDFadeIn(palBase, 0, 255, 0, 0, 0, gameMain.m_nFadeStep, palCur, 0) & 0xFF;
}

// Playback shows one word; a normal play shows the area number and then the ready word, each only
// if the stage asks for it. With both, the first takes 79 frames, the 80th call falls through to
// the second, and the 159th starts play. A direct test play shows neither.
int cPlayScene::StepReady() {
    DrawFrame(0, 1, 0, 1);
    if (!IsTestDirectPlay()) {
        if (IsReplayPlayback()) {
            if (++m_nWordCounter < WORD_FRAMES) {
                DrawWord(0, 32, 128, 256, 224);
                return 0;
            }
        } else {
            if (recStage.m_bShowArea && ++m_nWordCounter < WORD_FRAMES) {
                DrawWord(0, 0, 128, 256, 224);
                DDDrawNumber(&BackBuffer, 384, 224, 32, 32, &sdBitmap[BMP_WORD], 0, 128, BLT_KEYED,
                             recPlayState.m_nArea, 1, 0);
                return 0;
            }
            if (recStage.m_bShowReady && ++m_nWordCounter2 < WORD_FRAMES) {
                DrawWord(160, 0, 80, 280, 224);
                return 0;
            }
        }
    }
    // The hero's animation is started afresh to match how it enters play, flying if airborne and
    // standing otherwise.
    cHero& hero = vecHero.At(0);
    hero.m_seqAnim.Play(hero.ShownState(hero.m_bAirborne ? ANIM_STATE_FLY : ANIM_STATE_STAND), 1);
    m_nWordCounter = 0;
    m_nStep = PLAY_MAIN;
    return 0;
}

// Enables every entry, then switches off what the game kind does not offer. Quit and resume are
// never switched off, so they are always rows 0 and 1.
void cPlayScene::BuildPauseMenu() {
    m_vPauseItem.resize(PAUSE_ITEM_COUNT);
    for (int i = 0; i < PAUSE_ITEM_COUNT; ++i) {
        m_vPauseItem[i].m_strText = recSystem.m_vText.At(TEXT_PAUSE_FIRST + i);
        m_vPauseItem[i].m_bEnabled = 1;
    }
    const cPlayState& state = recPlayState;
    auto set = [this](int entry, bool on) { m_vPauseItem[entry].m_bEnabled = on ? 1 : 0; };
    auto replayEntries = [&](bool on) {
        set(PAUSE_NEXT_REPLAY, on);
        set(PAUSE_PREV_REPLAY, on);
        set(PAUSE_REPLAY_LIST, on);
    };
    switch (gameMain.m_nGameKind) {
    case GK_STORY: {
        // A story stage can be retried or left for the map only if its switch says it was cleared
        // before, and then only where the system settings allow it.
        const bool cleared = state.m_vStageSwitch.At(state.m_nStageNo) != 0;
        set(PAUSE_RETRY, recSystem.m_bStoryRetry && cleared);
        set(PAUSE_MAP, recSystem.m_bStoryMapReturn && cleared);
        replayEntries(false);
        break;
    }
    // Stage results are stored from index 0 while stage numbers here start at 1, so stage 1 reads
    // result 0.
    case GK_CHALLENGE:
        set(PAUSE_RETRY,
            recSystem.m_bChallengeRetry && state.m_vStageResult.At(state.m_nStageNo - 1).m_bCleared != 0);
        set(PAUSE_MAP, false);
        replayEntries(false);
        break;
    case GK_FREE:
        set(PAUSE_MAP, false);
        replayEntries(false);
        break;
    // The remaining kinds keep retry, and offer the replay entries only when the play list has
    // something in it.
    default:
        set(PAUSE_MAP, false);
        replayEntries(!vecReplayFile.empty());
        break;
    }
}

void cPlayScene::MoveMenuCursor(int count, int x, int y) {
    const int dirs = Player().m_wDir;
    csrMenu.MoveGrid(dirs, x, y, 0, MENU_ROW, 1, count);
    PlayCursorSound(dirs, cMenuCursor::AXIS_VERTICAL, SE_CURSOR);
}

void cPlayScene::DrawMenuCursor() {
    DDBlt(&BackBuffer, csrMenu.m_pCur->nX, csrMenu.m_pCur->nY, 16, 16, &sdBitmap[BMP_ACCESSORY], 64, 0, BLT_KEYED);
}

int cPlayScene::StepPauseMenu() {
    if (PollReplaySaveKeys()) return 0;
    // Rebuilt each frame, before the centring, the row count and the choice below, which all
    // depend on the enabled entries.
    BuildPauseMenu();
    if (m_nSubStep == 0) {
        csrMenu.Reset();
        // The cursor starts on resume, so that a hasty press of the decide button does not quit.
        csrMenu.m_pCur->nRow = 1;
        m_nSubStep = 1;
    }
    ReadMenuInput();
    posPauseMenu.x = cCmd::CenterX(320, m_vPauseItem);
    MoveMenuCursor(cCmd::CountEnabled(m_vPauseItem), posPauseMenu.x, posPauseMenu.y);
    const int buttons = Player().m_wButton;
    if (buttons & BUTTON_DECIDE) {
        RequestSe(SE_DECIDE);
        // The cursor counts only enabled rows, so the row is turned back into an entry number. In
        // a story with retry off and map on, row 2 means PAUSE_MAP, which is 3.
        switch (cCmd::GetCmdNum(csrMenu.m_pCur->nRow, m_vPauseItem)) {
        case PAUSE_QUIT:
            m_nStep = PLAY_FADEOUT;
            AutoSaveReplay();
            if (bDirectPlay) {
                platform::PostWindowMessage(hMainWnd, WM_CLOSE, 0, 0);
            } else {
                // Leaves the shared menu cursor on the row of the current play mode for the title
                // scene.
                csrMenu.m_pCur->nRow = gameMain.m_nPlayMode;
                gameMain.m_nNextScene = SCENE_TITLE;
                m_nSubStep = 0;
            }
            break;
        case PAUSE_RESUME:
            m_bKeyLatch = 1;
            // Restoring the sub-step matters for the stage end: coming back with 1 continues its
            // counter, while 0 would restart the word and save the replay again.
            m_nStep = m_nResumeStep;
            m_nSubStep = m_nResumeSubStep;
            break;
        case PAUSE_RETRY:
            m_bKeyLatch = 1;
            // The replay is saved before the play state is restored and the stage set up again,
            // because set-up starts the records of a recorded play afresh.
            AutoSaveReplay();
            recPlayState.RestoreStageStart(1, gameMain.m_nGameKind, bDirectPlay);
            SetupStage(1, 0);
            m_nStep = PLAY_READY;
            break;
        case PAUSE_MAP:
            m_bKeyLatch = 1;
            AutoSaveReplay();
            recPlayState.RestoreStageStart(0, gameMain.m_nGameKind, bDirectPlay);
            recPlayState.m_bMapReturn = 1;
            gameMain.m_nNextScene = SCENE_WORLDMAP;
            m_nStep = PLAY_FADEOUT;
            break;
        case PAUSE_NEXT_REPLAY:
            m_bKeyLatch = 1;
            NextReplay(1, 1);
            break;
        case PAUSE_PREV_REPLAY:
            m_bKeyLatch = 1;
            NextReplay(1, -1);
            break;
        case PAUSE_REPLAY_LIST:
            m_bKeyLatch = 1;
            gameMain.m_nNextScene = SCENE_REPLAY;
            m_nStep = PLAY_FADEOUT;
            break;
        default:
            break;
        }
        return 0;
    }
    if (buttons & BUTTON_CANCEL) {
        RequestSe(SE_CANCEL);
        m_bKeyLatch = 1;
        m_nStep = m_nResumeStep;
        m_nSubStep = m_nResumeSubStep;
        return 0;
    }
    // The stage is drawn without advancing, then the menu and the cursor over it.
    DrawFrame(0, 1, 0, 1);
    cCmd::Draw(&BackBuffer, posPauseMenu.x, posPauseMenu.y, m_vPauseItem);
    DrawMenuCursor();
    return 0;
}

// Shows the clear word, then the results, and leaves on the decide button. A stage that ends by
// itself takes no pause, replay-save or ranking key, shows no results and leaves as soon as the
// counter is full.
int cPlayScene::StepStageEnd() {
    const bool autoEnd = recStage.m_bAutoEnd != 0;
    const bool manualEntry = recOption.m_nRankingEntry == RANK_ENTRY_MANUAL || recOption.m_nRankingEntry == RANK_ENTRY_MANUAL_FIXED;
    if (!autoEnd) {
        if (OpenPauseMenu()) return 0;
        PollReplaySaveKeys();
        if (manualEntry && platform::IsKeyHeld(VK_F3)) MakeRankingEntry();
    }
    if (m_nSubStep == 0) {
        m_nWordCounter = 0;
        AutoSaveReplay();
        m_nSubStep = 1;
    }
    ReadMenuInput();
    const bool decide = (Player().m_wButton & BUTTON_DECIDE) != 0;
    if (m_nWordCounter >= WORD_SHOWN && (autoEnd || decide)) {
        if (!autoEnd) {
            // With a registration option other than the two manual ones, a new record is entered
            // here, as the player leaves, unless that has been done already.
            if (m_bNewRecord && !manualEntry && !m_bRankEntered) {
                MakeRankingEntry();
            } else {
                RequestSe(SE_DECIDE);
            }
        }
        gameMain.m_nNextScene = DecideNextScene();
        m_nWordCounter = 0;
        m_nSubStep = 0;
        m_nStep = PLAY_FADEOUT;
        return 0;
    }
    // While the manual entry is on offer, its key text is shown and the frame's own hint is turned
    // off.
    const bool offerEntry = !autoEnd && !m_bRankEntered && manualEntry && m_bNewRecord;
    DrawFrame(0, 1, 0, offerEntry ? 0 : 1);
    if (offerEntry) {
        const std::string& text = recSystem.m_vText.At(TEXT_RANK_ENTRY_KEY);
        // Centred by counting 16 pixels for each byte of text: 20 bytes start at x 160.
        fontMain[1].TextOut(&BackBuffer, 320 - 8 * static_cast<int>(text.size()), 456, text);
    }
    if (recStage.m_bShowClear) {
        // The two halves of the word close in by 4 pixels a frame, from an offset of 92 in the
        // first frame to 4 in the 23rd; from the 24th the word is drawn whole.
        m_nWordCounter += 4;
        if (m_nWordCounter >= 96) {
            DrawWord(0, 64, 128, 256, 192);
        } else {
            DDBltSplit(&BackBuffer, 256, 192, 128, 32, 4, 96 - m_nWordCounter, &sdBitmap[BMP_WORD], 0, 64, BLT_KEYED, 0);
        }
    } else {
        // Without the word the counter is full at once, so the stage can be left from the next
        // frame.
        m_nWordCounter = WORD_SHOWN;
    }
    if (m_nWordCounter >= WORD_SHOWN && gameMain.m_bRanking && !autoEnd)
        DrawPlayResultSummary(&BackBuffer, SUMMARY_X, SUMMARY_Y, m_vRankPos);
    return 0;
}

int cPlayScene::StepContinue() {
    if (PollReplaySaveKeys()) return 0;
    if (m_nSubStep == 0) {
        csrMenu.Reset();
        m_nSubStep = 1;
    }
    ReadMenuInput();
    posContinueMenu.x = recSystem.CenterMenuX(320, TEXT_CONTINUE_FIRST, CONTINUE_ENTRIES, 1);
    MoveMenuCursor(CONTINUE_ENTRIES, posContinueMenu.x, posContinueMenu.y);
    if (Player().m_wButton & BUTTON_DECIDE) {
        RequestSe(SE_DECIDE);
        // Row 0 starts the stage again from its pristine copy with its music, by way of the ready
        // step; row 1 gives up and returns to the world map.
        if (csrMenu.m_pCur->nRow == 0) {
            SetupStage(1, 1);
            m_nSubStep = 0;
            m_nStep = PLAY_READY;
        } else {
            recPlayState.m_bMapReturn = 1;
            gameMain.m_nNextScene = SCENE_WORLDMAP;
            m_nStep = PLAY_FADEOUT;
        }
        return 0;
    }
    DrawFrame(0, 1, 0, 1);
    DrawTextMenu(recSystem, &BackBuffer, posContinueMenu.x, posContinueMenu.y, TEXT_CONTINUE_FIRST, CONTINUE_ENTRIES,
                 1);
    DrawMenuCursor();
    return 0;
}

int cPlayScene::StepGameOver() {
    if (OpenPauseMenu()) return 0;
    if (PollReplaySaveKeys()) return 0;
    ReadMenuInput();
    // There is no time limit here: the display stays until the decide button leads to the title or
    // the pause menu is opened.
    if (Player().m_wButton & BUTTON_DECIDE) {
        RequestSe(SE_DECIDE);
        gameMain.m_nNextScene = SCENE_TITLE;
        m_nStep = PLAY_FADEOUT;
        return 0;
    }
    DrawFrame(0, 1, 0, 1);
    if (recStage.m_bShowGameOver) DrawWord(0, 96, 144, 248, 224);
    return 0;
}

int cPlayScene::FadeOut() {
    // Only the low byte of the result counts: zero means the fade is still running, and nothing
    // below may happen until it is over.
    if (!(DDFadeOut(palBase, 0, 255, 0, 0, 0, gameMain.m_nFadeStep, palCur, 0) & 0xFF)) return 0;
    DDClearSurface(&BackBuffer, 16);
    // Overrides whatever next scene the earlier steps chose.
    if (bFreeStageBoot) gameMain.m_nNextScene = SCENE_TITLE;
    cPlayState& state = recPlayState;
    if ((gameMain.m_nGameKind == GK_FREE && !state.m_bSeries) || bDirectPlay) {
        // The next play of a single stage starts from a fresh play state.
        state.m_bSeries = 0;
        // Reloads the same stage file. If that fails, the function returns before the scene is
        // switched; a load cut short by closing the window stops without a message.
        if (!StartStageFile(recStage.m_strFileName, 0)) {
            if (!bClosing)
                FatalStop(hMainWnd, StrFormat("ステージファイル %s が読み込めません！", recStage.m_strFileName.c_str()));
            return 1;
        }
    } else if (gameMain.m_nGameKind == GK_STORY) {
        // The resume has been used up; left set, the next Init would load the area's file again.
        state.m_bResume = 0;
    }
    gameMain.m_nFps = 60;
    gameMain.m_nScene = gameMain.m_nNextScene;
    // Init reads this to tell a following stage from a fresh start.
    gameMain.m_nPrevScene = SCENE_PLAY;
    // Outside the step table, so InPlayMainStep no longer answers true for this scene.
    m_nStep = -1;
    return 1;
}
