#pragma once
// What every character has and items and shots lack: its own copy of its character palette entry,
// the relations between characters (four targets, a parent and the links back), the letters of its
// flows, hit points and skill points with their gauges, contacts with block characters, knock-back,
// jump and ground state, status values and its attack and body rectangles. The hero and the stage
// characters derive from it.
#include <cstdint>

#include "data/database/cCharaEffect.h"
#include "data/palette/cCharaPalette.h"
#include "game/events/cFlowRun.h"
#include "game/objects/Overlay.h"
#include "game/objects/cGameObj.h"
#include "support/cList.h"
#include "support/cVector.h"

class cBlockCell;
class cBlockPalette;
class cShot;
struct DDSURFACEDATA;
struct DDCOLORPAIR;
struct CHARACELL;

// A rectangle of a character in stage pixels, placed by offsets from the hit box's top-left corner.
// The edges are inclusive and follow the hit box at every clamp.
struct HITRECT {
    double dLeft = 0;
    double dTop = 0;
    double dRight = 0;
    double dBottom = 0;
    // At the current scale.
    int32_t nOffX = 0;
    int32_t nOffY = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    // At scale 1.
    int32_t nUnitOffX = 0;
    int32_t nUnitOffY = 0;
    int32_t nUnitWidth = 0;
    int32_t nUnitHeight = 0;

    // Unit and current values at once.
    void Set(int offX, int offY, int width, int height);
    // The current values: scale x the unit ones.
    void Scale(int scale);
    // Every movement sub-step of every object moves its rectangles along: kept inline.
    void SyncX(double x) {
        dLeft = static_cast<double>(TruncInt(x)) + nOffX;
        dRight = dLeft + nWidth - 1;
    }
    void SyncY(double y) {
        dTop = static_cast<double>(TruncInt(y)) + nOffY;
        dBottom = dTop + nHeight - 1;
    }
};

// Characters are drawn in cells of 32 x 32 pixels at scale 1; their rectangles are placed in it.
constexpr int CHARA_CELL = 32;

// Who keeps a pointer to a character. In a character's m_vLinkedBy the object is a character and the
// kind says which of its pointers it is; in m_vObjLink the object is another stage object.
struct CHARALINK {
    cGameObj* pObj = nullptr;
    int32_t nKind = 0;
    bool operator==(const CHARALINK&) const = default;
};

// Kinds of m_vLinkedBy: the character is that character's target 1-4, or its parent.
enum { LINK_TARGET1 = 0, LINK_TARGET4 = 3, LINK_PARENT = 4 };
// Kinds of m_vObjLink: the object holds the character as its character, or as its owner.
enum { OBJLINK_CHARA = 0, OBJLINK_OWNER = 4 };
// Takes every entry equal to `link` out of a link list.
void EraseLink(cVector<CHARALINK>& links, const CHARALINK& link);

// The HP and SP gauges are drawn 50 units long; a change animates over 120 frames.
struct GAUGEANIM {
    int32_t nFrames = 0;
    double dChange = 0;  // the change in gauge units
    double dStep = 0;    // dChange / 60
    int32_t nValue = 0;  // the value in gauge units
};

// The hit box of a movement form inside the character's 32 x 32 graphic.
struct HEROBOX {
    int32_t nOffX = 0;
    int32_t nOffY = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
};

// A width x height hit box centred horizontally in the graphic cell, standing on its bottom or centred
// vertically.
HEROBOX CellHitBox(int width, int height, int bottomAligned);

constexpr int TARGET_COUNT = 4;
// Letters 1-26 of flows; 0 is "none".
constexpr int LETTER_COUNT = 27;
constexpr int STATUS_COUNT = 9;
constexpr int GAUGE_UNITS = 50;
constexpr int GAUGE_FRAMES = 120;
// The largest sight, in half blocks.
constexpr int MAX_SIGHT = 40;

// Protection against one attacker after its contact damage.
struct HITINVINCIBLE {
    int32_t nKey = 0;  // the attacker's m_nId
    int32_t nSteps = 0;
};

// How many times a character has taken a block character's palette entry: the contacts of play count
// on it to know when the stage may hold a block character again.
extern uint32_t nBlockPaletteTaken;

// The base states of an animation set: standing, moving on foot, flying, moving while flying.
enum { ANIM_STATE_STAND = 0, ANIM_STATE_WALK = 1, ANIM_STATE_FLY = 2, ANIM_STATE_FLY_MOVE = 3 };

class cCharaBase : public cGameObj {
public:
    cCharaBase();
    // Unlinks the character from every other one.
    ~cCharaBase() override;

    void AdjustYOnRescale(int scale, int oldScale, int flag) override;
    void SetScreenCenter(int x, int y) override;
    void SetScreenCenterX(int x) override;
    void SetScreenCenterY(int y) override;
    // The same, for a movement that has arrived: the instance's velocity is then 0.
    void SnapScreenCenter(int x, int y, cCmdRun* run) override;
    void SnapScreenCenterX(int x, cCmdRun* run) override;
    void SnapScreenCenterY(int y, cCmdRun* run) override;

    // All state of src, its relations included.
    virtual void CopyFrom(const cCharaBase& src);
    virtual cItem* GetCarriedItem() { return nullptr; }
    virtual int ClampX() { return 0; }
    virtual int ClampY() { return 0; }
    virtual int MoveX() { return 0; }
    virtual int MoveY() { return 0; }
    virtual int RunFlows(int dying) { return 0; }
    virtual void Jump(cCmdRun* run) {}

    // Prepares the character for play from its palette entry (null keeps the current copy).
    void ResetState(const cCharaPalette* entry, double startX, double startY, int groupIndex, cCharaBase* parent);
    // Target 1 becomes the hero and the parent is set; each registers this character once.
    void LinkHeroAndParent(cCharaBase* parent);
    // Clears every pointer to this character and every pointer it holds to another.
    void UnlinkRelations();
    // The character is defeated: its flows of trigger 5 run at once, its score is awarded, its carried
    // item goes to the hero and it starts dying. 1 when the stage ends because of this defeat (a
    // command of the play cleared it, or the carried item did).
    int OnDefeated();

    // Protection after damage, counted in movement sub-steps: against every attack, and against one
    // attacker (its m_nId) after its contact.
    void StartHitInvincibility();
    void AddHitInvincibility(int key);
    void TickHitInvincibility();
    bool IsHitInvincible() const;
    bool IsHitInvincibleTo(int key) const;
    // The attacker's contact attack on this character: `damage` the HP it took (0 while invulnerable),
    // `impacted` the effective knock-back. 1 when the HP is 0 afterwards.
    int TakeCharaAttack(cCharaBase& attacker, int& damage, int& impacted);
    // This character's flows of the damage and impact triggers, and those of the party the attacker
    // hits for, after TakeCharaAttack.
    void FireCharaHitTriggers(cCharaBase& attacker, int damage, int impacted);
    // The same for a shot's or sword's attack; its owner's attack triggers fire when it is told.
    int TakeShotAttack(const cShot& shot, int& damage, int& impacted);
    void FireShotHitTriggers(const cShot& shot, int damage, int impacted);
    // The knock-back of a shot, in the direction it flies (a sword: the way it faces).
    void ApplyImpactFromObject(const cShot& object, int& effective);
    // Column and row are the stage's own cells, without the block map's border.
    void PlaceAtBlock(int column, int row, int flag);
    // Each half of it alone.
    void PlaceAtBlockX(int column);
    void PlaceAtBlockY(int row, int flag);
    // The sight radius in pixels and the friction per step, from the entry's sight and stopping
    // friction.
    void UpdateSightRadius();
    void UpdateFriction();
    // Points gauge g at a change of `amount` that left the value at `value` of `maximum` (above 0).
    static void StartGauge(GAUGEANIM& g, int value, int amount, int maximum);
    // 1 when HP is 0 afterwards. Without force an invulnerable character takes no damage.
    int ChangeHP(int amount, int force, int animate);
    // 1 when the character has no SP at all (maximum 0 or less).
    int ChangeSP(int amount, int animate);
    void ClearContacts();
    void SetContactLeft(const cGameObj& toucher);
    void SetContactRight(const cGameObj& toucher);
    void SetContactAbove(const cGameObj& toucher);
    void SetContactBelow(const cGameObj& toucher);
    // Touched on both sides by block characters that close in.
    bool IsCrushedX() const;
    bool IsCrushedY() const;
    void SavePrevPos();
    // The view pins of a warp last one frame.
    void ClearScreenPins() { m_bPinScreenX = m_bPinScreenY = m_nPinScreenX = m_nPinScreenY = 0; }
    void RestorePrevPos();
    bool IsStandingOnSomething() const;
    // The attack rectangle inside the graphic cell: centred, or standing on the cell's bottom.
    void SetAttackRect(int bottomAligned, int width, int height);
    // A width x height rectangle centred on the graphic cell.
    void SetCentredRect(HITRECT& rect, int width, int height) const;
    // The entry's giant factor; a stored 0 counts as 1.
    int GiantFactor() const { return m_palDef.m_nScale ? m_palDef.m_nScale : 1; }

    // Movement physics of one sub-step (speeds are pixels per sub-step).
    // Gravity for a walking character that neither rides nor has it suspended, and is not lifted by
    // an impact.
    void ApplyGravity();
    // A knock-back of `strength` half blocks (a signed byte) towards (dirX, dirY), less the entry's
    // resistance, at most 20; `effective` receives what is left of the strength.
    void ApplyImpact(int strength, double dirX, double dirY, int& effective);
    // The knock-back of a character's attack: its entry's impact, in the direction it moves.
    void ApplyImpactFromChara(const cCharaBase& attacker, int& effective);
    void UpdateImpactY();
    void DecayImpactX();
    void DecayImpactY();
    void ClearImpactY();
    // The block collision found ground under the feet, a block above the head, or the ridden block
    // character went away.
    void LandOnBlock();
    void BumpBlockAbove();
    void StopRiding(int noteIt);
    // The upward (negative) speed that rises `pixels` before gravity stops it.
    double JumpSpeedForHeight(double pixels) const;
    // The same for a height in half blocks (a signed byte).
    double JumpSpeedForHbl(int halfBlocks) const;
    // The rise time of a jump of `halfBlocks` in tenths of a second, a command's time base.
    int TenthsToApex(int halfBlocks) const;
    // Flows. SetupFlows turns a flow list into running flows: replace mode (add 0) with m_palDef's
    // own list, or adds copies of another list at `position` (-1 or past the end: at the end). The
    // number of flows given.
    int SetupFlows(const cVector<cFlowData>& flows, int add, int position);
    // Points every run at its flow, key conditions and commands again after the flow list changed.
    void RelinkFlows();
    // The runs of a copied character, pointed at this character's own flow list.
    void CopyFlowRuns(const cFlowRunList& runs);
    // Stops flow i, removes its overlays and erases it from both lists.
    void RemoveFlow(int index);
    // Removes every flow of flow ID `id` (0: all flows); the index of the first one removed, or -1
    // when none was (0 for all).
    int RemoveFlowsByGroup(int id);
    // Once per frame: the flows may fire and start again, and no letter is blocked.
    void ResetFlowFrameFlags();
    void FireTrigger(int trigger);
    // Starts the flows of `trigger` whose conditions and key inputs hold. `other` is the other party
    // of the event (a flow may make it a target); a flow ID filter above 0 starts only flows of that ID.
    void StartTriggeredFlows(int trigger, cCharaBase* other, int flowId);
    bool TestFlowKeys(cFlowRun& run);
    // Target slot 0-3 (target 1-4) becomes `target`; each character's list of who points at it
    // follows.
    void SetTarget(int slot, cCharaBase* target);
    // The flow loop of the character's flow step, once per movement sub-step, with this character as
    // the play scene's current one: every running flow is stepped once in list order; one without
    // commands, and one that finishes, is stopped; paused and halted flows are skipped; while dying
    // only flows of trigger 5 step. 1 when the flow step is to end at once: not dying, after a flow of
    // another trigger than 5, the HP is used up; with stopOnVanish also when the character vanished.
    int StepFlowRuns(int dying, int stopOnVanish);
    // The end of the flow step: flows flagged for deletion are removed, then the letters their flows
    // gave back are released.
    void FinishFlowStep();
    // Overlays started by the flow run of this serial.
    void RemoveFlowOverlays(int serial);

    // Conditions on this character (kinds 5, 6 and 7 of a condition list): one of its small statuses
    // or the stage's automatic scroll, one of its states, and whether another character stands in an
    // area around it.
    bool TestStatusCond2(const cCondData& cond);
    bool TestStatusCond3(const cCondData& cond);
    bool TestDistanceCond(const cCondData& cond);

    // Rebuilds the frame lists from animation set `set` of the database; without force only when the
    // set changes.
    void SetAnimSet(int set, int force);
    // The state of the animation set shown for base state `base`: moved by the set's offset C while the
    // character flies, B for a block character and A while it is invincible, the offsets adding up. A
    // set that holds no state there (the default set keeps the four base states, its offsets pointing
    // past them) shows the base state.
    int ShownState(int base) const;
    // Overlays of animation `anime`, and pausing and resuming those of a flow serial.
    void RemoveAnimeOverlays(int anime);
    void PauseFlowOverlays(int serial);
    void ResumeFlowOverlays(int serial);

    // Drawing. frozen: the game is paused; the picture is drawn but nothing advances.
    // The frame to show: the base sequencer's or the chosen overlay's, after stepping them all.
    int StepAnimFrame(int frozen);
    // The offset added to the frame value; `color` receives the colour the character is drawn with,
    // or null.
    int GetDrawFrameOffset(const DDCOLORPAIR** color) const;
    // The character through its running character effect, then its emblem.
    void Draw(DDSURFACEDATA* target, int frozen);
    // The death display of a defeated character; 1 when it is over.
    int DrawDeath(DDSURFACEDATA* target, int frozen);
    // The character effect advances without drawing (a hidden character).
    void TickEffect(int frozen);
    void DrawHpGauge(DDSURFACEDATA* target);
    void DrawSpGauge(DDSURFACEDATA* target);

    // Target slot 0-3; another slot names no one.
    cCharaBase* TargetAt(int slot) const {
        return slot >= 0 && slot < static_cast<int>(m_vTarget.size()) ? m_vTarget[slot] : nullptr;
    }
    cVector<cCharaBase*> m_vTarget;
    cCharaBase* m_pParent = nullptr;
    cVector<CHARALINK> m_vLinkedBy;
    cVector<CHARALINK> m_vObjLink;
    int32_t m_bHitsForParent = 0;
    uint8_t m_byParentFlowId = 0;
    cCharaPalette m_palDef;
    int32_t m_nFlowSerial = 0;
    // One per flow of m_palDef's flow list, in the same order.
    cFlowRunList m_vFlowRun;
    cVector<uint8_t> m_vLetterOn;
    cVector<uint8_t> m_vLetterSet;
    cVector<uint8_t> m_vLetterBlock;
    int32_t m_bReleaseLetters = 0;
    int32_t m_bDeleteFlows = 0;
    double m_dStartX = 0;
    double m_dStartY = 0;
    int32_t m_bAnimReq = 0;
    int32_t m_nAnimReq = 0;
    int32_t m_nAnimReqLevel = 0;
    double m_dImpactX = 0;
    double m_dImpactY = 0;
    int32_t m_bImpact = 0;
    double m_dPrevImpactY = 0;
    int32_t m_bNoGravity = 0;
    int32_t m_nLastBlockSide = -1;  // 0 left, 1 right, -1 none
    int32_t m_bFalling = 1;
    int32_t m_bHeadBump = 0;
    int32_t m_bJumping = 0;
    int32_t m_bJumpCmd = 0;
    // Sub-steps without ground under the character.
    int32_t m_bJumpCmd2 = 0;
    // The cell stood on, to read: what play changes in a cell goes through the block map.
    const cBlockCell* m_pGround = nullptr;
    int32_t m_nGround = 0;
    int32_t m_nPrevGround = 0;
    int32_t m_nChangeWindow = 0;
    int32_t m_bPinScreenX = 0;
    int32_t m_bPinScreenY = 0;
    int32_t m_nPinScreenX = 0;
    int32_t m_nPinScreenY = 0;
    // What the start of every sub-step clears, counts down and keeps lies together.
    int32_t m_bDefeated = 0;
    int32_t m_nHitInvincible = 0;
    int32_t m_bTouchLeft = 0;
    int32_t m_bTouchRight = 0;
    int32_t m_bTouchAbove = 0;
    int32_t m_bTouchBelow = 0;
    double m_dTouchSpeedLeft = 0;
    double m_dTouchSpeedRight = 0;
    double m_dTouchSpeedAbove = 0;
    double m_dTouchSpeedBelow = 0;
    double m_rcPrev[4] = {};
    cList<HITINVINCIBLE> m_listHitInvincible;
    int32_t m_nDeathFrames = 0;
    int32_t m_bSideBumped = 0;
    int32_t m_bRiding = 0;
    int32_t m_nRiddenId = 0;
    double m_rcRidden[4] = {};  // x, y, right, bottom
    int32_t m_nHP = 0;
    GAUGEANIM m_gaugeHP;
    int32_t m_nSP = 0;
    GAUGEANIM m_gaugeSP;
    cVector<int32_t> m_vStatus;
    cList<OVERLAYANIM> m_listOverlay;
    // The running character effect; m_nId 0 when none runs.
    cCharaEffect m_CharaEffect;
    int32_t m_bVanish = 0;
    int32_t m_nSightShift = 0;
    HITRECT m_rcAttack;
    HITRECT m_rcBody;

private:
    // The screen rectangle with the view pins of a warp applied, and the graphic cell of frame f.
    void PlaceOnScreen();
    void LookupCell(CHARACELL& cell, int frame) const;
    // Runs the handler of the running effect's kind; an effect that ends is cleared. 1 when it ended.
    int RunEffect(DDSURFACEDATA* target, const CHARACELL& cell, int frozen, int draw);
    void DrawGauge(DDSURFACEDATA* target, GAUGEANIM& gauge, int sp);
};

// The character of an id: the heroes first, then the other characters; null when none has it.
cCharaBase* FindObjectById(int id);
