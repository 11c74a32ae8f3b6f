#pragma once
// The player's character. It takes its hit boxes from the stage's hero settings, moves the view with
// its clamps, can change its movement form during play, touches items through a third rectangle and
// can show its rectangles on the screen. The play scene keeps it as element 0 of vecHero.
#include <cstdint>

#include "game/objects/cCharaBase.h"

class cInputDevice;

// One rectangle of the hero's on-screen display of its rectangles.
struct DEBUGRECT {
    int32_t nKind = 0;  // 0 hit box, 1 attack rectangle, 2 item rectangle, 3 body rectangle
    int32_t nMode = 0;  // the stage's display setting of the rectangle; 0 not shown
    int32_t nColor = 0;  // palette index
    int32_t nX = 0;
    int32_t nY = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nBlink = 0;
};

// The hit box of a movement form inside the 32 x 32 graphic.
struct HEROBOX {
    int32_t nOffX = 0;
    int32_t nOffY = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
};

class cHero : public cCharaBase {
public:
    void ScaleHitRects(int scale) override;
    void SyncHitRectsX() override;
    void SyncHitRectsY() override;
    // Also move the view with the hero, unless the axis scrolls by itself.
    int ClampX() override;
    int ClampY() override;

    // Creation at stage set-up from the hero's palette entry.
    void InitFromDef(int id, const cCharaPalette& entry, double x, double y, cCharaBase* parent);
    // Changes the movement form (0 walking, 1-3 airborne) and rebuilds the hit box and the rectangles
    // for it. scaleNow applies the giant factor at once; savePos keeps the position for a restore
    // while the form change settles, revertOnOverlap asks for that restore.
    void SetMoveForm(int mode, int scaleNow, int savePos, int revertOnOverlap);
    HEROBOX DefaultHitBox(int airborne) const;
    void SetAttackRect(int bottomAligned, int width, int height);
    // The hero's own screen rectangle: a view that scrolls by itself moves it by whole pixels.
    void CalcScreenRect();
    // 1 while the window after a form change is open; restores the saved position once when asked to.
    int RevertChangePos();
    void SavePrevGround() { m_nPrevGround = m_nGround; }
    void SavePrevFacing() { m_nPrevFacing = m_nFacing; }
    bool IsNewItemContact(int id) const;
    void EndItemContact(int id);
    // The display list of the four rectangles, largest first.
    void BuildDebugRects();

    cInputDevice* m_pInput = nullptr;
    int32_t m_nJumpHold = 0;
    int32_t m_bJumpAllowed = 1;
    int32_t m_bJumpEnded = 0;
    double m_dWalkAccel = 0;
    int32_t m_bJumpSeen = 0;
    int32_t m_bInputDirOff = 0;
    int32_t m_bInputButtonOff = 0;
    int32_t m_nPrevFacing = 0;
    int32_t m_bChangeSaved = 0;
    double m_rcChange[4] = {};  // x, y, right, bottom
    int32_t m_bRevertPending = 0;
    // Ids of the repeatable items the hero touches now.
    cList<int32_t> m_listItemContact;
    int32_t m_nGroundEffect = 0;  // 3 icy, 4 and 5 conveyor, 0 none
    double m_dGroundEffect = 0;
    int32_t m_nGroundEffectSteps = 0;
    int32_t m_nItemCooldown = 0;
    int32_t m_nHeroFrames = 0;
    HITRECT m_rcItem;
    cVector<DEBUGRECT> m_vDebugRect;
    // Bindings that arrange commands of items leave for the next item command.
    cList<CMDBINDING> m_listItemBinding;
};
