/*
 * Manages the state and operations that stage characters share: creation and copying, relations,
 * placement, rescaling, HP and SP, contacts and the choice of animation. SetTarget and
 * LinkHeroAndParent record a relation at both ends, as a pointer here and an entry in the other
 * character's m_vLinkedBy, which lets UnlinkRelations clear the pointers from either side.
 * ResetState takes over a palette entry first and then derives sight, friction, effect and
 * animation lists from it. Placing and centring end in a stage clamp. Contacts gathered by the
 * SetContact methods since the last ClearContacts feed the two crush tests.
 */
#include "game/objects/cCharaBase.h"

#include <algorithm>

#include "data/database/AnimFrame.h"
#include "data/database/cDatabase.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/cCmdRun.h"
#include "game/objects/cShot.h"
#include "game/world/BlockMap.h"
#include "game/world/PlayObjects.h"
#include "game/world/cPlayWorld.h"

// Goes up whenever a character takes over the palette entry of a block character, by ResetState or
// by CopyFrom, so copies count as well.
uint32_t nBlockPaletteTaken = 0;

namespace {

void AddLinkOnce(cVector<CHARALINK>& links, const CHARALINK& link) {
    if (std::find(links.begin(), links.end(), link) == links.end()) links.push_back(link);
}

// Both touchers present, at least one of them moving inwards, and they are not moving apart.
bool ClosesIn(int32_t touchLow, int32_t touchHigh, double speedLow, double speedHigh) {
    // Positive speeds point right or down, so the low side (left or above) closes in with a
    // positive speed and the high side with a negative one. Low 2 and high 1 close in; low 1 and
    // high 2 move apart and do not. Equal speeds of 1 count as closing, but two resting touchers
    // fail the 1e-8 threshold.
    return touchLow && touchHigh && (speedLow > 1e-8 || speedHigh < -1e-8) && speedLow >= speedHigh;
}

}  // namespace

// Removes each equal entry and does nothing when there is none, so callers need not check first.
void EraseLink(cVector<CHARALINK>& links, const CHARALINK& link) {
    links.erase(std::remove(links.begin(), links.end(), link), links.end());
}

// Defines the rectangle at scale 1: the unit values are the base from which Scale works.
void HITRECT::Set(int offX, int offY, int width, int height) {
    nOffX = nUnitOffX = offX;
    nOffY = nUnitOffY = offY;
    nWidth = nUnitWidth = width;
    nHeight = nUnitHeight = height;
}

// Works from the unit values, not the current ones, so factors do not accumulate: Scale(3)
// followed by Scale(2) leaves twice the unit size.
void HITRECT::Scale(int scale) {
    nOffX = scale * nUnitOffX;
    nOffY = scale * nUnitOffY;
    nWidth = scale * nUnitWidth;
    nHeight = scale * nUnitHeight;
}

// The offsets place the box inside a character cell, centred sideways and either centred or
// resting on the cell's bottom. A box larger than the cell gets a negative offset.
HEROBOX CellHitBox(int width, int height, int bottomAligned) {
    HEROBOX box;
    box.nWidth = width;
    box.nHeight = height;
    box.nOffX = (CHARA_CELL - width) >> 1;
    box.nOffY = bottomAligned ? CHARA_CELL - height : (CHARA_CELL - height) >> 1;
    return box;
}

cCharaBase::cCharaBase() : m_vTarget(TARGET_COUNT, nullptr) {}

cCharaBase::~cCharaBase() {
    UnlinkRelations();
}

// Fields are copied one by one, so a member added to the class must be added here too or the copy
// keeps its old value. The self test also keeps the block character count from rising when nothing
// is copied.
void cCharaBase::CopyFrom(const cCharaBase& src) {
    if (this == &src) return;
    CopyObjState(src);
    m_vTarget = src.m_vTarget;
    m_pParent = src.m_pParent;
    m_vLinkedBy = src.m_vLinkedBy;
    m_vObjLink = src.m_vObjLink;
    m_bHitsForParent = src.m_bHitsForParent;
    m_byParentFlowId = src.m_byParentFlowId;
    m_palDef = src.m_palDef;
    if (m_palDef.m_bBlockChara) ++nBlockPaletteTaken;
    m_nFlowSerial = src.m_nFlowSerial;
    CopyFlowRuns(src.m_vFlowRun);
    m_vLetterOn = src.m_vLetterOn;
    m_vLetterSet = src.m_vLetterSet;
    m_vLetterBlock = src.m_vLetterBlock;
    m_bReleaseLetters = src.m_bReleaseLetters;
    m_bDeleteFlows = src.m_bDeleteFlows;
    m_dStartX = src.m_dStartX;
    m_dStartY = src.m_dStartY;
    m_bAnimReq = src.m_bAnimReq;
    m_nAnimReq = src.m_nAnimReq;
    m_nAnimReqLevel = src.m_nAnimReqLevel;
    m_dImpactX = src.m_dImpactX;
    m_dImpactY = src.m_dImpactY;
    m_bImpact = src.m_bImpact;
    m_dPrevImpactY = src.m_dPrevImpactY;
    m_bNoGravity = src.m_bNoGravity;
    m_nLastBlockSide = src.m_nLastBlockSide;
    m_bFalling = src.m_bFalling;
    m_bHeadBump = src.m_bHeadBump;
    m_bJumping = src.m_bJumping;
    m_bJumpCmd = src.m_bJumpCmd;
    m_bJumpCmd2 = src.m_bJumpCmd2;
    m_pGround = src.m_pGround;
    m_nGround = src.m_nGround;
    m_nPrevGround = src.m_nPrevGround;
    m_nChangeWindow = src.m_nChangeWindow;
    m_bPinScreenX = src.m_bPinScreenX;
    m_bPinScreenY = src.m_bPinScreenY;
    m_nPinScreenX = src.m_nPinScreenX;
    m_nPinScreenY = src.m_nPinScreenY;
    m_bDefeated = src.m_bDefeated;
    m_nDeathFrames = src.m_nDeathFrames;
    m_bTouchLeft = src.m_bTouchLeft;
    m_bTouchRight = src.m_bTouchRight;
    m_bTouchAbove = src.m_bTouchAbove;
    m_bTouchBelow = src.m_bTouchBelow;
    m_dTouchSpeedLeft = src.m_dTouchSpeedLeft;
    m_dTouchSpeedRight = src.m_dTouchSpeedRight;
    m_dTouchSpeedAbove = src.m_dTouchSpeedAbove;
    m_dTouchSpeedBelow = src.m_dTouchSpeedBelow;
    m_bSideBumped = src.m_bSideBumped;
    m_bRiding = src.m_bRiding;
    m_nRiddenId = src.m_nRiddenId;
    std::copy(std::begin(src.m_rcRidden), std::end(src.m_rcRidden), m_rcRidden);
    std::copy(std::begin(src.m_rcPrev), std::end(src.m_rcPrev), m_rcPrev);
    m_nHP = src.m_nHP;
    m_gaugeHP = src.m_gaugeHP;
    m_nSP = src.m_nSP;
    m_gaugeSP = src.m_gaugeSP;
    m_vStatus = src.m_vStatus;
    m_nHitInvincible = src.m_nHitInvincible;
    m_listHitInvincible = src.m_listHitInvincible;
    m_listOverlay = src.m_listOverlay;
    m_CharaEffect = src.m_CharaEffect;
    m_bVanish = src.m_bVanish;
    m_nSightShift = src.m_nSightShift;
    m_rcAttack = src.m_rcAttack;
    m_rcBody = src.m_rcBody;
}

// With a null entry the palette data already held stays in use for the scroll, sight, friction,
// effect and animation settings below, while HP and SP remain 0.
void cCharaBase::ResetState(const cCharaPalette* entry, double startX, double startY, int groupIndex,
                            cCharaBase* parent) {
    m_nGroupIndex = static_cast<int16_t>(groupIndex);
    m_vLinkedBy.clear();
    m_vObjLink.clear();
    m_vTarget.assign(TARGET_COUNT, nullptr);
    m_pParent = nullptr;
    m_nFlowSerial = 0;
    m_vLetterOn.assign(LETTER_COUNT, 0);
    m_vLetterSet.assign(LETTER_COUNT, 0);
    m_vLetterBlock.assign(LETTER_COUNT, 0);

    m_dStartX = startX;
    m_dStartY = startY;
    m_bReleaseLetters = m_bDeleteFlows = 0;
    m_bAnimReq = m_nAnimReq = m_nAnimReqLevel = 0;
    m_dImpactX = m_dImpactY = m_dPrevImpactY = 0;
    m_bImpact = 0;
    m_bHeadBump = m_bJumping = m_bJumpCmd = m_bJumpCmd2 = 0;
    m_pGround = nullptr;
    m_nGround = m_nPrevGround = 0;
    m_bNoGravity = 0;
    m_nChangeWindow = 0;
    m_bPinScreenX = m_bPinScreenY = 0;
    m_nPinScreenX = m_nPinScreenY = 0;
    m_bDefeated = 0;
    m_nDeathFrames = 0;
    m_nHitInvincible = 0;
    ClearContacts();
    m_bSideBumped = m_bRiding = 0;
    m_nRiddenId = 0;
    std::fill(std::begin(m_rcRidden), std::end(m_rcRidden), 0.0);
    m_nLastBlockSide = -1;
    m_bFalling = 1;

    m_nHP = m_nSP = 0;
    m_gaugeHP = GAUGEANIM();
    m_gaugeSP = GAUGEANIM();
    m_vStatus.assign(STATUS_COUNT, 0);
    if (entry) {
        m_palDef = *entry;
        if (m_palDef.m_bBlockChara) ++nBlockPaletteTaken;
        m_nHP = m_palDef.m_nMaxHp;
        m_nSP = m_palDef.m_nMaxSp;
    }
    m_bFollowScroll = m_palDef.m_bScrollSync;
    m_bVanish = 0;
    UpdateSightRadius();
    UpdateFriction();
    m_CharaEffect = cCharaEffect();
    if (m_palDef.m_nEffect) m_CharaEffect.Start(m_palDef.m_nEffect, m_palDef.m_nEffectMode, m_palDef.m_bEffectLoop);
    m_listOverlay.clear();
    // Forced, because the set number passed is the one m_palDef already holds; without force
    // SetAnimSet would return before building the frame lists.
    SetAnimSet(m_palDef.m_nAnimeSet, 1);
}

// Slot 0 and the parent are overwritten without erasing an earlier back link, so both should be
// empty beforehand, as ResetState leaves them. Without a hero the slot stays null.
void cCharaBase::LinkHeroAndParent(cCharaBase* parent) {
    cCharaBase* hero = vecHero.empty() ? nullptr : &vecHero[0];
    m_vTarget.At(0) = hero;
    if (hero) AddLinkOnce(hero->m_vLinkedBy, {this, LINK_TARGET1});
    m_pParent = parent;
    if (parent) AddLinkOnce(parent->m_vLinkedBy, {this, LINK_PARENT});
}

// The slot number doubles as the link kind, and UnlinkRelations uses that kind as an index into
// m_vTarget, so the two numberings must stay the same. The old target's entry goes before the new
// one is added; a null target just empties the slot.
void cCharaBase::SetTarget(int slot, cCharaBase* target) {
    cCharaBase*& current = m_vTarget.At(slot);
    if (current) EraseLink(current->m_vLinkedBy, {this, slot});
    current = target;
    if (target) AddLinkOnce(target->m_vLinkedBy, {this, slot});
}

void cCharaBase::UnlinkRelations() {
    // Clears the pointers others hold to this character. A character that targets itself has its
    // own slot nulled here, so the loop over m_vTarget below skips it.
    for (const CHARALINK& link : m_vLinkedBy) {
        auto* chara = static_cast<cCharaBase*>(link.pObj);
        if (link.nKind >= LINK_TARGET1 && link.nKind <= LINK_TARGET4) {
            chara->m_vTarget.At(link.nKind) = nullptr;
        } else if (link.nKind == LINK_PARENT) {
            chara->m_pParent = nullptr;
        }
    }
    m_vLinkedBy.clear();
    for (int j = 0; j < static_cast<int>(m_vTarget.size()); ++j) {
        if (cCharaBase* target = m_vTarget[j]) {
            EraseLink(target->m_vLinkedBy, {this, j});
            m_vTarget[j] = nullptr;
        }
    }
    if (m_pParent) {
        EraseLink(m_pParent->m_vLinkedBy, {this, LINK_PARENT});
        m_pParent = nullptr;
    }
    // The shots that aim at the character or were fired by it forget it.
    for (const CHARALINK& link : m_vObjLink) {
        // The cast is unchecked, so only shots may be entered in m_vObjLink.
        auto* shot = static_cast<cShot*>(link.pObj);
        if (link.nKind == OBJLINK_CHARA) {
            shot->m_pTarget = nullptr;
        } else if (link.nKind == OBJLINK_OWNER) {
            shot->m_pOwner = nullptr;
        }
    }
    m_vObjLink.clear();
}

void cCharaBase::PlaceAtBlock(int column, int row, int flag) {
    PlaceAtBlockX(column);
    PlaceAtBlockY(row, flag);
}

void cCharaBase::PlaceAtBlockX(int column) {
    // The column is turned into pixels at scale 1: column 5 with a cell offset of 1 and a draw
    // offset of 4 gives 6 * 32 + 4 + 0.5 = 196.5. The rescale from 1 to the giant factor then
    // shifts this position, so it has to follow the assignment.
    m_dX = (column + lpPlayWorld->m_scrX.m_nCellOffset) * 32 + m_nUnitDrawOffX + 0.5;
    AdjustXOnRescale(GiantFactor(), 1);
    ClampX();
}

// `flag` goes on to AdjustYOnRescale, where it can decide whether the bottom of the hit box or
// that of the graphic stays in place.
void cCharaBase::PlaceAtBlockY(int row, int flag) {
    m_dY = (row + lpPlayWorld->m_scrY.m_nCellOffset) * 32 + m_nUnitDrawOffY;
    AdjustYOnRescale(GiantFactor(), 1, flag);
    ClampY();
}

// Sixteen pixels per stored unit: 5 gives 80, and a negative value gives 0.
void cCharaBase::UpdateSightRadius() {
    // Half blocks. The authoring tool stores 0-40; a damaged file's value outside would give a sight
    // mask smaller than the view, or none.
    m_nSightShift = std::clamp<int>(m_palDef.m_nSight, 0, MAX_SIGHT) * 16;
}

// The stop ease is a percentage: 50 with a squared hit level of 4 gives 0.5 / 4 = 0.125. The
// result is stored, so it must be computed again when either input changes.
void cCharaBase::UpdateFriction() { m_dFriction = m_palDef.m_nStopEase * 0.01 / recStage.m_dHitLevelSq; }

// The rectangle is laid out in the character cell and then made relative to the object's position,
// which lies at the draw offset within that cell. Width 20 and draw offset 4 give a left offset of
// half a cell less 14. Set stores this as the unit size, so InitFromDef calls it before SetScale
// applies the giant factor.
void cCharaBase::SetAttackRect(int bottomAligned, int width, int height) {
    const int half = CHARA_CELL / 2;
    const int offX = half - m_nDrawOffX - (width >> 1);
    const int offY = bottomAligned ? CHARA_CELL - m_nDrawOffY - height : half - m_nDrawOffY - (height >> 1);
    m_rcAttack.Set(offX, offY, width, height);
}

void cCharaBase::SetCentredRect(HITRECT& rect, int width, int height) const {
    const int half = CHARA_CELL / 2;
    rect.Set(half - (width >> 1) - m_nDrawOffX, half - (height >> 1) - m_nDrawOffY, width, height);
}

void cCharaBase::AdjustYOnRescale(int scale, int oldScale, int flag) {
    const int d = scale - oldScale;
    if (d == 0) return;
    // Creation and placement keep the graphic standing where it stood, the giant-factor command keeps
    // the hit box's feet; projects from before that distinction keep one bottom for both.
    const bool keepHitBottom = NoGiantWindow() ? GiantKeepsHitBottom() : flag == 0;
    if (keepHitBottom) {
        // Growing from 1 to 2 with a unit height of 24 moves the top up by 24, which leaves the
        // bottom of the hit box where it was.
        m_dY -= d * m_nUnitHeight;
    } else {
        // Only the part of the graphic below the hit box's top counts here: a unit draw height of
        // 32 with an offset of 4 moves the position up by 28 per scale step.
        m_dY -= d * (m_nUnitDrawH - m_nUnitDrawOffY);
    }
    ClampY();
}

void cCharaBase::SetScreenCenter(int x, int y) {
    SetScreenCenterX(x);
    SetScreenCenterY(y);
}

// Shifts the position by the distance from the centre in m_rcScreen: left 100 and draw width 32
// put it at 116, so a wanted 120 adds 4. The screen rectangle must be current and is not updated
// here; a second call before it is recalculated would add the shift again.
void cCharaBase::SetScreenCenterX(int x) {
    const int centre = m_rcScreen[0] + (m_nDrawW >> 1);
    m_dX += x - centre;
    ClampX();
}

void cCharaBase::SetScreenCenterY(int y) {
    const int centre = m_rcScreen[1] + (m_nDrawH >> 1);
    m_dY += y - centre;
    ClampY();
}

namespace {

// Both axes are stopped, even after a snap along one. Otherwise the velocity that steering has
// just stored in the run would remain and could carry the character off the point.
void StopRun(cCmdRun* run) {
    if (!run) return;
    run->m_dVX = 0;
    run->m_dVY = 0;
}

}  // namespace

void cCharaBase::SnapScreenCenter(int x, int y, cCmdRun* run) {
    SetScreenCenter(x, y);
    StopRun(run);
}

void cCharaBase::SnapScreenCenterX(int x, cCmdRun* run) {
    SetScreenCenterX(x);
    StopRun(run);
}

void cCharaBase::SnapScreenCenterY(int y, cCmdRun* run) {
    SetScreenCenterY(y);
    StopRun(run);
}

// `value` is the amount after the change. With 30 left of 40 after a loss of 10, nValue is three
// quarters of GAUGE_UNITS and dChange minus one quarter. The 64-bit product avoids overflow, and
// `maximum` must not be 0.
void cCharaBase::StartGauge(GAUGEANIM& g, int value, int amount, int maximum) {
    g.nFrames = GAUGE_FRAMES;
    g.nValue = static_cast<int32_t>(static_cast<int64_t>(value) * GAUGE_UNITS / maximum);
    g.dChange = static_cast<double>(amount) * GAUGE_UNITS / maximum;
    g.dStep = g.dChange / 60;
}

// Answers 1 when HP is used up, which leaves HP at exactly 0 and starts no gauge animation. An
// invincible character ignores losses unless `force` is set.
int cCharaBase::ChangeHP(int amount, int force, int animate) {
    const int maximum = m_palDef.m_nMaxHp;
    if (amount <= 0 && m_palDef.m_nInvincible && !force) return 0;
    // A gain is cut to what fits, so that the gauge shows the real change: 90 of 100 plus 30
    // becomes a gain of 10. The 64-bit comparison keeps the subtraction from overflowing.
    if (amount > 0 && amount > static_cast<int64_t>(maximum) - m_nHP) amount = maximum - m_nHP;
    const int64_t hp = std::min<int64_t>(static_cast<int64_t>(m_nHP) + amount, maximum);
    if (hp <= 0) {
        m_nHP = 0;
        return 1;
    }
    m_nHP = static_cast<int32_t>(hp);
    // Reached only with HP above 0 and no higher than the maximum, so the maximum is positive and
    // StartGauge can divide by it.
    if (animate && amount != 0) StartGauge(m_gaugeHP, m_nHP, amount, maximum);
    return 0;
}

// Limits the amount as ChangeHP does, but invincibility plays no part. SP that runs out stops at 0
// without a gauge animation.
int cCharaBase::ChangeSP(int amount, int animate) {
    const int maximum = m_palDef.m_nMaxSp;
    if (amount > 0 && amount > static_cast<int64_t>(maximum) - m_nSP) amount = maximum - m_nSP;
    const int64_t sp = std::min<int64_t>(static_cast<int64_t>(m_nSP) + amount, maximum);
    if (sp <= 0) {
        m_nSP = 0;
    } else {
        m_nSP = static_cast<int32_t>(sp);
        if (animate && amount != 0) StartGauge(m_gaugeSP, m_nSP, amount, maximum);
    }
    return maximum <= 0 ? 1 : 0;
}

void cCharaBase::ClearContacts() {
    m_bTouchLeft = m_bTouchRight = m_bTouchAbove = m_bTouchBelow = 0;
    m_dTouchSpeedLeft = m_dTouchSpeedRight = m_dTouchSpeedAbove = m_dTouchSpeedBelow = 0;
}

// The touch is noted even when NoTouchSpeed holds; the speed then stays at the 0 from
// ClearContacts, which keeps the crush tests false. With several touchers on one side the last
// one's speed counts.
void cCharaBase::SetContactLeft(const cGameObj& toucher) {
    m_bTouchLeft = 1;
    if (!NoTouchSpeed()) m_dTouchSpeedLeft = toucher.m_dSpeedX;
}

void cCharaBase::SetContactRight(const cGameObj& toucher) {
    m_bTouchRight = 1;
    if (!NoTouchSpeed()) m_dTouchSpeedRight = toucher.m_dSpeedX;
}

void cCharaBase::SetContactAbove(const cGameObj& toucher) {
    m_bTouchAbove = 1;
    if (!NoTouchSpeed()) m_dTouchSpeedAbove = toucher.m_dSpeedY;
}

void cCharaBase::SetContactBelow(const cGameObj& toucher) {
    m_bTouchBelow = 1;
    if (!NoTouchSpeed()) m_dTouchSpeedBelow = toucher.m_dSpeedY;
}

bool cCharaBase::IsCrushedX() const {
    return ClosesIn(m_bTouchLeft, m_bTouchRight, m_dTouchSpeedLeft, m_dTouchSpeedRight);
}

bool cCharaBase::IsCrushedY() const {
    return ClosesIn(m_bTouchAbove, m_bTouchBelow, m_dTouchSpeedAbove, m_dTouchSpeedBelow);
}

void cCharaBase::SavePrevPos() {
    m_rcPrev[0] = m_dX;
    m_rcPrev[1] = m_dY;
    m_rcPrev[2] = m_dRight;
    m_rcPrev[3] = m_dBottom;
}

// Right and bottom edges come back as saved rather than recomputed, so the size must not have
// changed since SavePrevPos. The hit rectangles are not touched.
void cCharaBase::RestorePrevPos() {
    m_dX = m_rcPrev[0];
    m_dY = m_rcPrev[1];
    m_dRight = m_rcPrev[2];
    m_dBottom = m_rcPrev[3];
}

// Ground that is not solid for this character's side does not count, but riding is enough by
// itself.
bool cCharaBase::IsStandingOnSomething() const {
    return (m_pGround && m_pGround->IsSolidFor(m_nSide)) || m_bRiding;
}

// The offsets add up: base 2 with a flying offset of 10 and an invincible offset of 20 asks for
// state 32. If the loaded set has no such state the plain base is shown, not a partial sum.
int cCharaBase::ShownState(int base) const {
    const cCharaPalette& entry = m_palDef;
    if (!entry.m_nFly && !entry.m_bBlockChara && !entry.m_nInvincible) return base;
    const cAnimeSetData& set = recDatabase.m_vAnimeSet.At(entry.m_nAnimeSet);
    int64_t state = base;
    if (entry.m_nFly) state += set.m_nStateOfsC;
    if (entry.m_bBlockChara) state += set.m_nStateOfsB;
    if (entry.m_nInvincible) state += set.m_nStateOfsA;
    if (state < 0 || state >= static_cast<int64_t>(m_seqAnim.m_vList.size())) return base;
    return static_cast<int>(state);
}

void cCharaBase::SetAnimSet(int set, int force) {
    // Without force the set already in use goes on undisturbed, at its current frame.
    if (!force && set == m_palDef.m_nAnimeSet) return;
    m_palDef.m_nAnimeSet = static_cast<int16_t>(set);
    const cAnimeSetData& animeSet = recDatabase.m_vAnimeSet.At(set);
    m_seqAnim.m_vList.clear();
    for (const cAnimeData& anime : animeSet.m_vState)
        m_seqAnim.m_vList.push_back(MakeFrameList(anime.m_vFrame, FRAMES_PER_TENTH, 0, FRAME_LOOP_END));
    // m_nList is kept, so the character continues in the same state number of the new set, from
    // its first frame.
    m_seqAnim.m_nFrame = 0;
    m_seqAnim.m_nTick = 0;
}
