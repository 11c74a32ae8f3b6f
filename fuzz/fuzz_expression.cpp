// Evaluates arbitrary bytes as the text of a code command, for a character of a small stage with two
// targets (another character and the hero), a solid block to warp into and the variables of play.
// Every text must give its result or its message (a box, or the report of a bad index and the request
// to close), never a crash, a hang or undefined behaviour.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "data/player/cPlayState.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/events/Expression.h"
#include "game/world/BlockMap.h"
#include "game/world/PlayObjects.h"
#include "platform/sdl/Headless.h"
#include "platform/window/WindowMessages.h"
#include "play/cPlayScene.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/Random.h"

namespace {

constexpr int STAGE_W = 20;
constexpr int STAGE_H = 15;

int QuietBox(const std::string&, const std::string&, UINT) { return IDOK; }

void SetUpAxis(cScrollAxis& axis, int id, int view, int cells, int shift, int stride) {
    axis.m_nAxis = id;
    axis.m_nView = view;
    axis.m_nCellOffset = 10;
    axis.m_nCells = cells + 20;
    axis.m_nShift = shift;
    axis.m_nStride = stride;
    axis.m_nPixelSize = cells * 32 + 640;
    axis.m_nAreaMin = 320;
    axis.m_nAreaMax = (cells + 10) * 32;
    axis.SetAutoScroll(0, 0);
    axis.SetRange(0, 0, 0, 0);
    axis.m_dPos = 320;
    axis.Clamp();
}

void Place(cCharaBase& chara, double x, double y) {
    chara.m_dX = x;
    chara.m_dY = y;
    chara.ClampX();
    chara.ClampY();
    CalcScreenRectOf(chara);
}

cCharaPalette Entry(int fly, int operate) {
    cCharaPalette entry;
    entry.m_bBlockChara = 1;
    entry.m_nFly = static_cast<int8_t>(fly);
    entry.m_nOperate = static_cast<int8_t>(operate);
    entry.m_nMaxHp = 50;
    entry.m_nMaxSp = 20;
    return entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int shift = std::bit_width(static_cast<unsigned>(STAGE_W + 19));
    // The block map is made once: no expression changes it.
    static const bool ready = [] {
        platform::SetHeadless(true);
        SetMesBoxRoute(QuietBox);
        recStage.SetDefaults();
        recStage.SetHitTestLevel(2);
        recStage.m_nScrollModeX = 1;
        vecBlock = cVector<cBlockCell>(static_cast<size_t>(STAGE_H + 20) << shift);
        // Every cell starts empty; one solid cell gives the hit conditions something to find.
        vecBlock[16 + (14 << shift)].Edit().m_nHit = 1;
        return true;
    }();
    (void)ready;
    bForceQuit.store(0);
    platform::ResetWindowMessages();
    CrtSrand(1);

    cPlayScene scene;
    lpPlayScene = &scene;
    SetUpAxis(scene.m_scrX, 0, VIEW_WIDTH, STAGE_W, shift, 1 << shift);
    SetUpAxis(scene.m_scrY, 1, VIEW_HEIGHT, STAGE_H, 0, STAGE_H + 20);
    scene.m_vStageVar.assign(STAGE_VAR_COUNT, 0);
    scene.m_nTimeLeft = 100;
    recPlayState.m_vCommonVar.assign(COMMON_VAR_COUNT, 0);
    recPlayState.m_nLife = size & 1 ? UNLIMITED_LIVES : 3;
    recPlayState.m_nScore = 0;
    recStage.m_nAutoScrollX = recStage.m_nAutoScrollY = 0;

    vecHero = cVector<cHero>(1);
    cHero& hero = vecHero[0];
    hero.InitFromDef(1, Entry(0, 0), 400, 400, nullptr);
    Place(hero, 400, 400);
    {
        std::list<cChara> charas(2);
        cChara& self = charas.front();
        cChara& other = charas.back();
        self.InitFromDef(2, Entry(0, 1), nullptr, 450, 420, 0, nullptr);
        other.InitFromDef(3, Entry(1, 0), nullptr, 520, 380, 0, nullptr);
        Place(self, 450, 420);
        Place(other, 520, 380);
        self.SetTarget(0, &other);
        self.SetTarget(1, &hero);

        EvalExpression(std::string(reinterpret_cast<const char*>(data), size), &self);
    }
    vecHero = cVector<cHero>();
    lpPlayScene = nullptr;
    return 0;
}
