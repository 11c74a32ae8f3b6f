#include "data/BitmapTable.h"
#include "data/player/cPlayState.h"
#include "data/stage/StartStageFile.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "data/system/SystemData.h"
#include "game/objects/CharaConds.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDBatch.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDState.h"
#include "media/graphics/SurfaceTable.h"
#include "media/text/FontSetup.h"
#include "play/cPlayScene.h"
#include "play/replay/ReplayFile.h"
#include "shell/App.h"
#include "shell/ColorOption.h"
#include "shell/cGame.h"

namespace {

constexpr int LAYER_COUNT = 8;
constexpr int TEXT_HINT_TEST_PLAY = 29;
constexpr int TEXT_HINT_DIRECT_PLAY = 30;

// Under Direct3D the characters of a layer are drawn in one sprite batch, in the order they are
// drawn in, as DirectDraw draws them; the behaviour switch draws them one by one.
bool CharaBatch() { return lpDTCon && !NoCharaBatch(); }

}  // namespace

void cPlayScene::DrawFrame(int noPauseHide, int frozen, int liveClock, int showHint) {
    DDSURFACEDATA* target = &BackBuffer;
    // The graphics layer recreated a shot sheet after a loss of the display's memory.
    if (sdBitmap[BMP_SHOT_SHEET].bReload || sdBitmap[BMP_SHOT_SHEET + 1].bReload) {
        BuildShotSheets();
        sdBitmap[BMP_SHOT_SHEET].bReload = sdBitmap[BMP_SHOT_SHEET + 1].bReload = 0;
    }
    // A screen effect transforms the finished picture: under Direct3D it is drawn into the virtual
    // back buffer, which the effect can read.
    if (m_ScrEffect.m_nId) DDSetVirBackBuffer(1);
    ScrollBackLayers();
    DrawBackLayers(target, 0);
    if (m_nStep == PLAY_PAUSE && !noPauseHide && recSystem.m_nPauseDraw) {
        DrawBackLayers(target, 1);
        DrawScreenColor(frozen);
        return;
    }
    DrawPictures(target, 0, frozen);
    DrawEffects(target, 0, frozen);
    DrawBlockLayer(target, 0);
    const int layers = recStage.m_bUseZ ? LAYER_COUNT : 1;
    for (int layer = 0; layer < layers; ++layer) {
        // The hero is looked up each time: the end of its death display starts the stage again,
        // which makes a new hero.
        if (layers == 1 || vecHero.At(0).m_palDef.m_nZ == layer) DrawHero(frozen);
        if (lpDTCon) DDBeginBatch(0);
        for (cItem& item : listItem) {
            if ((layers != 1 && item.m_palDef.m_nOpt10 != layer) || !item.m_bOnScreen || item.m_bCarried) continue;
            item.CalcScreenRect();
            item.Draw(target, frozen);
        }
        if (lpDTCon) DDEndBatch();
        if (CharaBatch()) DDBeginBatch(0);
        for (auto it = listChara.begin(); it != listChara.end();) {
            cChara& chara = *it++;
            if (layers != 1 && chara.m_palDef.m_nZ != layer) continue;
            // A frozen picture is drawn while the game stands, mostly from an interlude that a
            // command began inside a walk of the characters: the lists stay as the walk left them,
            // and a death display that is over ends at the next live frame.
            if (DrawChara(chara, frozen) && !frozen) RemoveChara(chara);
        }
        if (CharaBatch()) DDEndBatch();
        if (lpDTCon) DDBeginBatch(0);
        for (cShot& shot : m_listShot) {
            if ((layers != 1 && shot.m_setShot.m_nZ != layer) || !shot.m_bOnScreen) continue;
            shot.Draw(target, frozen);
        }
        if (lpDTCon) DDEndBatch();
    }
    DrawBlockLayer(target, 1);
    DrawBackLayers(target, 1);
    DrawDistanceCondAreas(target);
    vecHero.At(0).DrawSightMask(target);
    DrawPictures(target, 1, frozen);
    DrawEffects(target, 1, frozen);
    DrawMessages(target, frozen);
    RunScrEffect(frozen);
    DrawStatusBar(target);
    DrawTimeLeft(target, liveClock);
    if (showHint && (bDirectPlay || bTestPlay)) {
        const std::string& hint = recSystem.m_vText.At(bDirectPlay ? TEXT_HINT_DIRECT_PLAY : TEXT_HINT_TEST_PLAY);
        fontMain[1].TextOut(target, 320 - 8 * static_cast<int>(hint.size()), 456, hint);
    }
    // The blinking colours of invincible characters (and, in 8-bit mode, of the palette) move on with
    // every picture of the stage.
    AnimateUiColors();
    DrawScreenColor(frozen);
}

void cPlayScene::DrawHero(int frozen) {
    cHero& hero = vecHero.At(0);
    hero.CalcScreenRect();
    if (!hero.m_bDefeated) {
        hero.Draw(&BackBuffer, frozen);
        hero.DrawHpGauge(&BackBuffer);
        hero.DrawSpGauge(&BackBuffer);
        return;
    }
    if (!hero.DrawDeath(&BackBuffer, frozen)) return;
    // The death display is over: the next try, the continue question or the end of the game.
    if (gameMain.m_nPlayMode == PLAY_MODE_REPLAY) {
        NextReplay(0, 0);
        return;
    }
    AutoSaveReplay();
    if (!UseLife()) {
        m_nStep = PLAY_GAMEOVER;
        return;
    }
    cPlayState& state = recPlayState;
    if (recStage.m_bCarryOver) state.ResetCarryOver();
    state.RestoreStageStart(0, gameMain.m_nGameKind, bDirectPlay);
    if (gameMain.m_nGameKind == GK_STORY && recSystem.m_bStoryMissMenu) {
        m_nSubStep = 0;
        m_nStep = PLAY_CONTINUE;
        return;
    }
    SetupStage(1, 0);
    m_nStep = PLAY_READY;
}

int cPlayScene::DrawChara(cChara& chara, int frozen) {
    DDSURFACEDATA* target = &BackBuffer;
    if (chara.m_bDefeated) return chara.DrawDeath(target, frozen);
    if (chara.m_bOnScreen) {
        chara.Draw(target, frozen);
        chara.DrawHpGauge(target);
        chara.DrawSpGauge(target);
        chara.DrawItemIcon(target);
    } else if (chara.m_bActing) {
        chara.StepAnimFrame(frozen);
        chara.TickEffect(frozen);
    }
    return 0;
}
