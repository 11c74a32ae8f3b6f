#pragma once
// The world of the stage being played: what the rules of the objects and the commands read and change
// (the scroll axes, the live attacks and their side lists, the presentation lists, the stage variables,
// the character, flow and command that run now, the counters of ids) and the few operations they call.
// The play scene is the world and drives it each frame; the rules reach it through lpPlayWorld and
// never need the scene's own header. The block map and the object lists are the program-wide objects
// of game/world/BlockMap.h and game/world/PlayObjects.h.
#include <array>
#include <atomic>
#include <cstdint>

#include "data/database/cScrEffect.h"
#include "game/objects/cShot.h"
#include "game/presentation/cEffect.h"
#include "game/presentation/cMessage.h"
#include "game/presentation/cPicture.h"
#include "game/world/cPauseWait.h"
#include "game/world/cScreenColor.h"
#include "game/world/cScrollAxis.h"
#include "support/cList.h"
#include "support/cPoolList.h"
#include "support/cVector.h"

class cBlockCell;
class cBlockPalette;
class cChara;
class cCharaBase;
class cCharaPalette;
class cCondData;
class cEdShot;
class cItem;
class cItemPalette;
class cFlowRun;
class cCmdRun;

// Characters and attacks are sorted into eight sides; hits are computed between different sides.
constexpr int SIDE_COUNT = 8;
constexpr int STAGE_VAR_COUNT = 1000;

class cPlayWorld {
public:
    virtual ~cPlayWorld() = default;

    // What the scene does for the rules: placing, the block map's collision and the interludes, whose
    // code is the scene's.
    // Every copy of a summoned character whose graphic's top-left corner is (x, y). One that ends up
    // inside a wall is nudged up, left or up-left by a pixel, or is not made.
    virtual void SpawnChara(cPoolList<cChara>& list, int x, int y, int side, int facing, const cEdShot& settings,
                            const cCharaPalette& entry, int& idCounter, cCharaBase* summoner) = 0;
    virtual void SpawnItem(cList<cItem>& list, int x, int y, const cEdShot& settings, const cItemPalette& entry,
                           int& idCounter) = 0;
    // Puts, erases or toggles the block of the cell under a 32 x 32 block whose corner is (x, y).
    virtual void PutBlock(int x, int y, const cEdShot& settings, const cBlockPalette& block) = 0;
    // The character lies in a solid cell of the block map or in a block character.
    virtual bool IsCharaBlocked(const cCharaBase& obj) const = 0;
    // The hero's sight mask made again after a change of its sight.
    virtual void RebuildSightMask() = 0;
    // The game stops without leaving the frame until m_Wait is over (postWake: the interlude thread
    // is woken as a message wait does).
    virtual void Interlude(int postWake) = 0;
    // The wait of a message that stops the game, then the interlude.
    virtual void MessageWait(int duration, int frames, int chained) = 0;

    // Every picture goes, with its surface and definition.
    void ReleasePictures();

    // Condition lists: mode 0 all hold (an empty list holds), 1 one holds, others never. The owners'
    // tests latch a list that held; with the owner's once flag a latched list is not tested again.
    static bool TestCond(const cCondData& cond, cCharaBase* chara);
    static bool TestCondList(const cVector<cCondData>& list, int mode, cCharaBase* chara);
    bool TestBlockCond(cBlockCell& cell);
    bool TestCharaCond(cCharaBase& chara);
    bool TestItemCond(cItem& item);
    // A flow's start conditions, tested for `chara`.
    bool TestFlowCond(cFlowRun& run, cCharaBase* chara);
    // No character, flow or command runs now: a flow step or a trigger is over, however it ended.
    void EndCurrentRun() {
        m_pCurChara = nullptr;
        m_pCurFlow = nullptr;
        m_pCurCmd = nullptr;
    }

    int m_nCmdResult = 0;
    cScrollAxis m_scrX;
    cScrollAxis m_scrY;
    // The live shots and swords; the attack lists of the sides point at its nodes.
    cPoolList<cShot> m_listShot;
    cVector<cList<cCharaBase*>> m_vSideChara;
    cVector<cList<cShot*>> m_vSideAttack;
    cList<cMessage> m_listMessage;
    cList<cEffect> m_listEffect;
    // The n-th picture owns the n-th surface of listPictureSD and the n-th definition of
    // listPictureName.
    cList<cPicture> m_listPicture;
    cScrEffect m_ScrEffect;
    cScreenColor m_ScreenColor;
    // What the next interlude waits for.
    cPauseWait m_Wait;
    // Set by the window thread when the window closes while the scene runs.
    std::atomic<int> m_bQuit{0};
    cCharaBase* m_pCurChara = nullptr;
    cFlowRun* m_pCurFlow = nullptr;
    cCmdRun* m_pCurCmd = nullptr;
    int m_bItemMsgChain = 0;
    int m_nMoveStep = 0;
    int m_nTimeLeft = 0;
    int m_bNoTimeLimit = 0;
    int m_bDeathWatch = 0;
    cVector<int> m_vStageVar;
    int m_nObjectId = 0;
    int m_nItemId = 0;
    int m_nShotId = 0;
    cVector<int> m_vPutCell;
    int m_nFrame = 0;
    int m_nClearKind = 0;
    int m_bHitBusy = 0;
    // Set when a shot was flagged for removal while the hits were processed.
    int m_bShotFinished = 0;
    // The attacks that erase others or can be erased, of each side: added and removed with the shots
    // (an attack's settings stay as they were made), so never fewer than there are.
    void CountErasable(const cShot& shot, int change) {
        const int side = shot.m_setShot.m_nSide;
        if (shot.m_setShot.m_bShotVsShot != 0 && side >= 0 && side < SIDE_COUNT) m_aErasable[static_cast<size_t>(side)] += change;
    }
    std::array<int, SIDE_COUNT> m_aErasable{};
};

// The world of the live play scene, or null when none plays; setting the scene's pointer lpPlayScene sets it.
extern cPlayWorld* lpPlayWorld;
