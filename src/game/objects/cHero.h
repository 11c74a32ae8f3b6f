#pragma once
// The player's character. It takes its hit boxes from the stage's hero settings, moves the view with
// its clamps, can change its movement form during play, touches items through a third rectangle and
// can show its rectangles on the screen. The play scene keeps it as element 0 of vecHero.
#include <cstdint>

#include "data/event/CmdData.h"
#include "game/objects/cCharaBase.h"

class cInputDevice;

// One rectangle of the hero's on-screen display of its rectangles.
struct DEBUGRECT {
    int32_t nKind = 0;  // 0 hit box, 1 attack rectangle, 2 item rectangle, 3 body rectangle
    int32_t nMode = 0;  // the stage's display setting of the rectangle; 0 not shown
    int32_t nColor = 0;  // palette index
    // Where it was last drawn on the screen.
    int32_t nX = 0;
    int32_t nY = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nBlink = 0;  // 0-31
};
enum { DEBUGRECT_HIT_BOX = 0, DEBUGRECT_ATTACK = 1, DEBUGRECT_ITEM = 2, DEBUGRECT_BODY = 3 };
// The stage's display settings of the rectangles, as the authoring tool labels them: 0 "表示しない",
// 1 "表示する" (a filled box), 2 "枠のみ表示" (its frame only).
enum { DEBUGRECT_HIDDEN = 0, DEBUGRECT_FILLED = 1, DEBUGRECT_OUTLINE = 2 };

// The sight shapes of the hero's entry: the whole view, a circle or a square around the hero, or one
// ahead of it.
enum {
    SIGHT_NONE = 0,
    SIGHT_CIRCLE = 1,
    SIGHT_CIRCLE_AHEAD = 2,
    SIGHT_SQUARE = 3,
    SIGHT_SQUARE_AHEAD = 4,
};

// The ground effects of blocks (a block's effect byte) and the kinds of the hero's ground effect.
enum {
    GROUND_NONE = 0,
    GROUND_SPRING = 1,
    GROUND_JUMP_CUT = 2,
    GROUND_ICE = 3,
    GROUND_CONVEYOR_LEFT = 4,
    GROUND_CONVEYOR_RIGHT = 5,
};

class cHero : public cCharaBase {
public:
    void ScaleHitRects(int scale) override;
    void SyncHitRectsX() override;
    void SyncHitRectsY() override;
    // Also move the view with the hero, unless the axis scrolls by itself.
    int ClampX() override;
    int ClampY() override;
    // Movement of one sub-step. MoveX answers 0; MoveY the stage clamp's code, or 7 when a walking
    // hero fell out of the stage.
    int MoveX() override;
    int MoveY() override;
    // The hero's part of a movement sub-step before its movement: base speeds, per-step flags and
    // counters, the animation of its speed and the re-arming of the jump. 1 when its HP is gone.
    int RunFlows(int dying) override;
    // The two halves of RunFlows around the stepping of the flows: what comes before (base speeds,
    // per-step flags) and what comes after (letters, counters, animation, jump re-arming; the result).
    void StartFlowStep();
    int EndFlowStep();
    // The jump control of the hero's running jump command, at most once per sub-step: the jump key
    // starts the jump, holding it keeps the rise going up to the command's time, releasing it early
    // cuts the rise.
    void Jump(cCmdRun* run) override;

    // Creation at stage set-up from the hero's palette entry.
    void InitFromDef(int id, const cCharaPalette& entry, double x, double y, cCharaBase* parent);
    // Changes the movement form (0 walking, 1-3 airborne) and rebuilds the hit box and the rectangles
    // for it. scaleNow applies the giant factor at once; savePos keeps the position for a restore
    // while the form change settles, revertOnOverlap asks for that restore.
    void SetMoveForm(int mode, int scaleNow, int savePos, int revertOnOverlap);
    HEROBOX DefaultHitBox(int airborne) const;
    // The hero's own screen rectangle: a view that scrolls by itself moves it by whole pixels.
    void CalcScreenRect();
    // 1 while the window after a form change is open; restores the saved position once when asked to.
    int RevertChangePos();
    // The small picture of a taken item that rises above the hero.
    void ShowPickupIcon(int graphicKind, int number, int frame);
    // The start of a movement sub-step: the hit invincibility runs down, the contacts clear, and the
    // position, facing and ground are kept as they were.
    void StartMoveStep();
    void SavePrevGround() { m_nPrevGround = m_nGround; }
    void SavePrevFacing() { m_nPrevFacing = m_nFacing; }
    bool IsNewItemContact(int id) const;
    void EndItemContact(int id);
    // Runs the command list of an item on the hero, each command with the pending item bindings (but
    // the arrange command). 2 as soon as the hero's HP is gone, else the first non-zero result of a
    // command, which ends the list (1: the stage is cleared), else 0.
    int RunItemCmds(cVector<cCmdData>& cmds);
    // The display list of the four rectangles, largest first.
    void BuildDebugRects();
    // The character's drawing, then the rectangles of the display list that are shown.
    void Draw(struct DDSURFACEDATA* target, int frozen);
    // Standing on ice while its effect lasts.
    bool OnIce() const;
    // The view window of the sight mask around the hero, onto `target`.
    void DrawSightMask(struct DDSURFACEDATA* target);
    // The part of a maskW x maskH sight mask that covers the view: its left and top in the mask and
    // its size (at most the view's; 0 when the mask covers nothing).
    void SightMaskWindow(int maskW, int maskH, int out[4]) const;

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
    // Item commands that change the hero's flows, taken while its flows were stepped: run at the end
    // of that flow step.
    cVector<cCmdData> m_vItemCmd;
    // Bindings that arrange commands of items leave for the next item command.
    cList<CMDBINDING> m_listItemBinding;
};

// The screen rectangle of a stage object; the hero's by its own rule.
void CalcScreenRectOf(cGameObj& obj);
