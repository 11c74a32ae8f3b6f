#pragma once
// The attack objects of play: a shot flies with its own velocity, an optional acceleration, a range
// and a lifetime and one of ten movement kinds (aiming, homing, wave, fall); a sword stays beside its
// owner and plays the frames of its sword type. Both live in the play scene's shot list, whose nodes
// never move: the attack lists of the sides and the characters' object links point at the nodes.
#include <cstdint>

#include "data/event/EdShot.h"
#include "game/objects/cCharaBase.h"
#include "game/objects/cGameObj.h"
#include "game/objects/cHitList.h"
#include "support/cList.h"
#include "support/cPoolList.h"
#include "support/cVector.h"

struct DDSURFACEDATA;

// What a firing operation hands through the formation to the object it creates. Speeds are pixels
// per frame; positions are stage pixels of the object's top-left corner.
struct SHOTLAUNCH {
    int32_t nClone = 0;  // a shot takes it as its group index
    double dSpeed = 0;
    int32_t nAngleOfs = 0;  // degrees
    int32_t nRange = 0;     // half blocks
    int32_t nLife = 0;      // tenths of a second
    double dVX = 0;
    double dVY = 0;
    int32_t nX = 0;
    int32_t nY = 0;
    int32_t nBaseX = 0;
    int32_t nBaseY = 0;
    int32_t nStepX = 0;
    int32_t nStepY = 0;
    int32_t nRowStepX = 0;
    int32_t nRowStepY = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nOfsX = 0;
    int32_t nOfsY = 0;
    int32_t nDir = 0;  // direction code
};

constexpr int SHOT_MOVE_KIND_NUM = 10;
// The shot bitmap: 30 rows of 16 x 16 cells. A shot is one cell at scale 1; the bitmap's second row
// of the surface table holds the same cells mirrored for shots facing right.
constexpr int SHOT_CELL = 16;
constexpr int SHOT_ROWS = 30;

class alignas(64) cShot final : public cGameObj {
public:
    cShot();
    // Unlinks the shot from its target and its owner.
    ~cShot() override;

    // The hit rectangle follows the scale; the vertical centre stays where it was.
    void ScaleHitRects(int scale) override;
    void AdjustYOnRescale(int scale, int oldScale, int flag) override;
    // A shot has one rectangle; its clamps sync it at every sub-step.
    void SyncHitRectsX() override { m_rcHit.SyncX(m_dX); }
    void SyncHitRectsY() override { m_rcHit.SyncY(m_dY); }

    // Every member of `other`, its hit list and settings included, but its places in the lists.
    void CopyFrom(const cShot& other);
    // A new shot (command kind CMD_SHOT) or sword (CMD_SWORD) of `owner` at the launch point.
    void Init(int id, cCharaBase* owner, int kind, const cEdShot& settings, const SHOTLAUNCH& launch);
    // One sub-step of steering, lifetime and range (a sword's step for a sword); 1 when it ends now.
    int UpdateMotion();
    void MoveX();
    void MoveY();
    // Inside the stage horizontally; 3 when it was held at an edge.
    int ClampX();
    // Held at the stage's top or bottom as ClampToStageY's mode 2 holds it, without its bound code.
    void ClampY();
    // 1 when a block solid for the shot's side lies under it.
    int HitsBlock() const;
    void Draw(DDSURFACEDATA* target, int frozen);
    // The sword's sub-step: placed beside its owner by the current frame of its sword type; 1 when the
    // owner is gone or the last frame is over.
    int SwordStep();
    // m_dAccel split along (vx, vy) into the per-step acceleration m_dMoveX, m_dMoveY.
    void SplitAccel(double vx, double vy);

    // What every movement sub-step and the hits that follow it read comes first, right after the
    // position and speeds at the end of the base, and the settings follow: a step then touches few
    // cache lines of a list node.
    int32_t m_bIsShot = 1;
    int32_t m_bAccel = 0;
    int32_t m_nRangeLeft = 0;
    int32_t m_nLifeLeft = 0;
    double m_dVX = 0;
    double m_dVY = 0;
    HITRECT m_rcHit;
    int32_t m_bFinished = 0;
    int32_t m_bTellOwner = 0;
    cCharaBase* m_pOwner = nullptr;
    // Characters this attack has hit already, in the order hit.
    cHitList m_listHit;
    uint8_t m_byOwnerFlowId = 0;
    cEdShot m_setShot;
    int32_t m_nOwnerId = 0;
    int32_t m_nSteerCount = 0;
    int32_t m_nSwordFrame = 0;
    double m_dAccel = 0;
    double m_dSteerSpeed = 0;
    int32_t m_nSteerStart = 0;
    int32_t m_nSteerEnd = 0;
    int32_t m_bSteerDone = 0;
    double m_dWavePhase = 0;
    double m_dWaveSin = 0;
    double m_dWaveCos = 0;
    cCharaBase* m_pTarget = nullptr;
    // Its own node in the shot list and its node in the attack list of its side while it stands
    // there (no list otherwise): taking a shot out needs no search of lists that may hold a thousand.
    cPoolList<cShot>* m_pList = nullptr;
    cPoolList<cShot>::iterator m_itSelf;
    cList<cShot*>* m_pAttackList = nullptr;
    cList<cShot*>::iterator m_itAttack;
};

// The steering of a movement kind, called by UpdateMotion before the velocity is applied.
using SHOTMOVE = void (*)(cShot& shot);
extern const SHOTMOVE pfnShotMove[SHOT_MOVE_KIND_NUM];

// A copy of the prepared shot goes to the end of the list, and a pointer to that node into the attack
// list of the shot's side; the node.
cShot& AppendShot(cPoolList<cShot>& list, const cShot& shot);
// Takes the shot out of the attack list of its side, erases it from the list (unlinking it) and
// answers the node after it.
cPoolList<cShot>::iterator EraseShotNode(cPoolList<cShot>& list, cPoolList<cShot>::iterator node);
// The same for a shot known by its address; nothing when it is not in the list.
void EraseShot(cPoolList<cShot>& list, const cShot* shot);
// The character's list of the objects that point at it gets the link unless it has it already.
void AddObjLinkOnce(cCharaBase& chara, const CHARALINK& link);
