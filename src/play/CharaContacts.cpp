// Block characters behave like moving ground: other characters stand on them and ride along, are
// pushed aside by them, bump their heads on them, and die when squeezed between them.
#include <algorithm>

#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"

namespace {

// A rectangle of stage pixels, inclusive on all four edges.
struct RECTD {
    double x, y, right, bottom;
};

RECTD HitBox(const cGameObj& o) { return {o.m_dX, o.m_dY, o.m_dRight, o.m_dBottom}; }
RECTD PrevBox(const cCharaBase& c) { return {c.m_rcPrev[0], c.m_rcPrev[1], c.m_rcPrev[2], c.m_rcPrev[3]}; }

bool Overlaps(const RECTD& a, const RECTD& r) { return a.x <= r.right && r.x <= a.right && a.y <= r.bottom && r.y <= a.bottom; }

bool Intersects(const cGameObj& o, const RECTD& r) { return o.IntersectsRect(r.x, r.y, r.right, r.bottom); }

bool Contains(const cGameObj& o, double x, double y) {
    return o.m_dX <= x && x <= o.m_dRight && o.m_dY <= y && y <= o.m_dBottom;
}

// How far two rectangles overlap as the contacts measure it: from the edge of r that lies inside a,
// else from a's own edge; not the true intersection when r lies wholly inside a. 0 x 0 apart.
struct MEASURE {
    double w = 0, h = 0;
};

MEASURE Measure(const RECTD& a, const RECTD& r) {
    if (!Overlaps(a, r)) return {};
    MEASURE m;
    m.w = a.x < r.x && r.x <= a.right ? a.right - r.x + 1 : r.right - a.x + 1;
    m.h = a.y < r.y && r.y <= a.bottom ? a.bottom - r.y + 1 : r.bottom - a.y + 1;
    return m;
}

// A block character that takes part in contacts with `k`.
bool IsBlockCharaFor(const cChara& b, const cCharaBase& k) {
    return b.m_palDef.m_bBlockChara && !b.m_bDefeated && b.m_bPresent && b.m_nId != k.m_nId;
}

cChara* FindBlockChara(const cCharaBase& k, int id) {
    for (cChara& b : listChara)
        if (IsBlockCharaFor(b, k) && b.m_nId == id) return &b;
    return nullptr;
}

// The characters to look through for block characters: none while the stage holds none.
cPoolList<cChara>& BlockCharaCandidates() {
    static cPoolList<cChara> none;
    return MayHoldBlockCharas() ? listChara : none;
}

// A flying character that passes through blocks passes through block characters too.
bool CharaPassesBlocks(const cCharaBase& k) { return k.m_bAirborne && k.m_byBlockHit == 0; }

// A correction of the character's position that a block character asks for, with that character.
// Every walking character starts four of these each sub-step, and most stay empty: only `set` is
// cleared at the start; the rest holds a value once `set` is.
struct CORRECTION {
    bool set = false;
    double value;
    double speed;
    cChara* by;

    // Taken when empty or when `better` says the new value wins.
    template <class Better>
    void Offer(double v, double s, cChara& b, Better better) {
        if (set && !better(v, value)) return;
        set = true;
        value = v;
        speed = s;
        by = &b;
    }
    void OfferLarger(double v, double s, cChara& b) { Offer(v, s, b, std::greater<double>()); }
    void OfferSmaller(double v, double s, cChara& b) { Offer(v, s, b, std::less<double>()); }
};

struct CORRECTIONS {
    CORRECTION left, right, top, bottom;
    bool Any() const { return left.set || right.set || top.set || bottom.set; }
};

void SetX(cCharaBase& k, double x) {
    k.m_dX = x;
    k.ClampX();
}

void SetY(cCharaBase& k, double y) {
    k.m_dY = y;
    k.ClampY();
}

// Whether the character, moved to y with its bottom edge and block cells, meets what `test` looks for;
// the character stays where it is.
template <class Test>
bool AtHeight(cCharaBase& k, double y, Test test) {
    const double oldY = k.m_dY, oldBottom = k.m_dBottom;
    const int oldTop = k.m_nCellT, oldBottomCell = k.m_nCellB;
    k.m_dY = y;
    k.m_dBottom = y + k.m_nHeight - 1;
    k.m_nCellT = CellOf(k.m_dY);
    k.m_nCellB = CellOf(k.m_dBottom);
    const bool result = test();
    k.m_dY = oldY;
    k.m_dBottom = oldBottom;
    k.m_nCellT = oldTop;
    k.m_nCellB = oldBottomCell;
    return result;
}

bool Rides(const cCharaBase& k, const CORRECTION& c) { return k.m_bRiding && c.by && k.m_nRiddenId == c.by->m_nId; }

// Block character b closes over the character's head: it is put under b, rising with it.
void TakeUnder(cCharaBase& k, const cChara& b) {
    k.m_dMoveY = 0;
    k.m_bJumping = k.m_bHeadBump = k.m_bJumpCmd = 1;
    if (!KeepImpactOnCharaBump()) k.ClearImpactY();
    k.m_dSpeedY = b.m_dSpeedY;
    SetY(k, b.m_dBottom + 1);
}

// The character's riding triggers on the ridden block character.
void FireRiddenTriggers(cCharaBase& k, cChara& b) {
    if (!k.m_bComputer) b.StartTriggeredFlows(TRIGGER_RIDDEN_BY_HERO, &k, 0);
    b.StartTriggeredFlows(TRIGGER_RIDDEN_BY_CHARA, &k, 0);
}

void ClearHeroJumpEnd(cCharaBase& k) {
    if (auto* hero = dynamic_cast<cHero*>(&k)) hero->m_bJumpEnded = 0;
}

// The segments of the character's edges, one pixel short of its corners.
RECTD TopSegment(const cCharaBase& k) { return {k.m_dX + 1, k.m_dY, k.m_dRight - 1, k.m_dY}; }
RECTD BottomSegment(const cCharaBase& k) { return {k.m_dX + 1, k.m_dBottom, k.m_dRight - 1, k.m_dBottom}; }
RECTD LeftSegment(const cCharaBase& k) { return {k.m_dX, k.m_dY + 1, k.m_dX, k.m_dBottom - 1}; }
RECTD RightSegment(const cCharaBase& k) { return {k.m_dRight, k.m_dY + 1, k.m_dRight, k.m_dBottom - 1}; }

void TouchAbove(cCharaBase& k, cChara& b, CORRECTIONS& c) {
    if (!Intersects(b, TopSegment(k))) return;
    k.SetContactAbove(b);
    c.top.OfferLarger(b.m_dBottom + 1, b.m_dSpeedY, b);
}

void TouchBelow(cCharaBase& k, cChara& b, CORRECTIONS& c) {
    if (!Intersects(b, BottomSegment(k))) return;
    k.SetContactBelow(b);
    c.bottom.OfferSmaller(b.m_dY - k.m_nHeight, b.m_dSpeedY, b);
}

void TouchLeft(cCharaBase& k, cChara& b, CORRECTIONS& c) {
    if (!Intersects(b, LeftSegment(k))) return;
    k.SetContactLeft(b);
    c.left.OfferLarger(b.m_dRight + 1, b.m_dSpeedX, b);
}

void TouchRight(cCharaBase& k, cChara& b, CORRECTIONS& c) {
    if (!Intersects(b, RightSegment(k))) return;
    k.SetContactRight(b);
    c.right.OfferSmaller(b.m_dX - k.m_nWidth, b.m_dSpeedX, b);
}

}  // namespace

bool cPlayScene::OverlapsBlockChara(const cCharaBase& chara) const { return OverlapsOtherBlockChara(chara, chara.m_nId); }

bool cPlayScene::OverlapsOtherBlockChara(const cCharaBase& chara, int exceptId) const {
    if (CharaPassesBlocks(chara)) return false;
    const RECTD box = HitBox(chara);
    for (const cChara& b : listChara)
        if (IsBlockCharaFor(b, chara) && b.m_nId != exceptId && Overlaps(box, HitBox(b))) return true;
    return false;
}

bool cPlayScene::IsOnRiddenChara(const cCharaBase& chara) const {
    const cChara* ridden = FindBlockChara(chara, chara.m_nRiddenId);
    return ridden && Intersects(*ridden, {chara.m_dX, chara.m_dBottom, chara.m_dRight, chara.m_dBottom + 5});
}

cChara* cPlayScene::FindBlockCharaBelow(const cCharaBase& chara) const {
    const RECTD strip{chara.m_dX, chara.m_dBottom, chara.m_dRight, chara.m_dBottom + 5};
    for (cChara& b : listChara)
        if (IsBlockCharaFor(b, chara) && Intersects(b, strip)) return &b;
    return nullptr;
}

bool cPlayScene::IsEnclosedByBlockCharas(const cCharaBase& chara, const double rcBefore[4]) const {
    if (CharaPassesBlocks(chara)) return false;
    const double inset = NoTouchSpeed() ? 0 : 1;
    const double now[4][2] = {{chara.m_dX, chara.m_dY},
                              {chara.m_dRight - inset, chara.m_dY},
                              {chara.m_dX, chara.m_dBottom - 1},
                              {chara.m_dRight - inset, chara.m_dBottom - 1}};
    const double before[4][2] = {{rcBefore[0], rcBefore[1]},
                                 {rcBefore[2] - inset, rcBefore[1]},
                                 {rcBefore[0], rcBefore[3] - 1},
                                 {rcBefore[2] - inset, rcBefore[3] - 1}};
    for (int corner = 0; corner < 4; ++corner) {
        const bool covered = std::any_of(listChara.begin(), listChara.end(), [&](const cChara& b) {
            return IsBlockCharaFor(b, chara) && (Contains(b, now[corner][0], now[corner][1]) ||
                                                 Contains(b, before[corner][0], before[corner][1]));
        });
        if (!covered) return false;
    }
    return true;
}

int cPlayScene::CarryRider(cCharaBase& chara) {
    if (chara.m_bAirborne || !chara.m_bRiding) return 0;
    cChara* ridden = FindBlockChara(chara, chara.m_nRiddenId);
    if (!ridden) return 0;
    chara.m_dSpeedX += ridden->m_dX - chara.m_rcRidden[0];
    if (ridden->m_bAirborne || !RideVerticalOnlyInAir() || ridden->m_bFalling)
        chara.m_dSpeedY = ridden->m_dY - chara.m_rcRidden[1];
    FireRiddenTriggers(chara, *ridden);
    return 0;
}

void cPlayScene::ResolveBlockCharaAxis(cCharaBase& chara, int vertical) {
    CORRECTIONS c;
    for (cChara& b : listChara) {
        if (!IsBlockCharaFor(b, chara) || Measure(HitBox(chara), HitBox(b)).w == 0) continue;
        if (vertical) {
            TouchAbove(chara, b, c);
            TouchBelow(chara, b, c);
        } else {
            TouchLeft(chara, b, c);
            TouchRight(chara, b, c);
        }
    }
    if (vertical) {
        if (c.top.set) SetY(chara, c.top.value);
        if (c.bottom.set) SetY(chara, c.bottom.value);
        return;
    }
    for (const CORRECTION* side : {&c.left, &c.right}) {
        if (!side->set) continue;
        if (!Rides(chara, *side)) chara.m_bSideBumped = 1;
        SetX(chara, side->value);
    }
}

namespace {

// A flying character meets the block characters: it is stopped at their edges (1) or dies at them (2).
int FlyingContacts(cPlayScene& scene, cCharaBase& k) {
    CORRECTIONS c;
    bool touched = false;
    for (cChara& b : BlockCharaCandidates()) {
        if (!IsBlockCharaFor(b, k) || !Overlaps(HitBox(k), HitBox(b))) continue;
        const MEASURE m = Measure(HitBox(k), HitBox(b));
        if (m.w == 0) continue;
        touched = true;
        if (m.w > m.h) {
            TouchAbove(k, b, c);
            TouchBelow(k, b, c);
        } else {
            TouchLeft(k, b, c);
            TouchRight(k, b, c);
        }
    }
    if (touched) k.FireTrigger(TRIGGER_HIT_BLOCK_CHARA);
    if (k.m_byBlockHit == 2) return c.Any() ? PLAY_HERO_DIES : PLAY_GO_ON;
    // A block character moving away from the character does not drag it along: the other axis is
    // resolved again instead.
    if (c.left.set) {
        k.m_dMoveX = 0;
        if (c.left.speed >= 0 || k.m_dSpeedX < 0) {
            SetX(k, c.left.value);
            k.m_bSideBumped = 1;
        } else {
            k.m_bTouchLeft = 0;
            scene.ResolveBlockCharaAxis(k, 1);
        }
    }
    if (c.right.set) {
        k.m_dMoveX = 0;
        if (c.right.speed > 0 && k.m_dSpeedX <= 0) {
            k.m_bTouchRight = 0;
            scene.ResolveBlockCharaAxis(k, 1);
        } else {
            SetX(k, c.right.value);
            k.m_bSideBumped = 1;
        }
    }
    if (c.top.set) {
        k.m_dMoveY = 0;
        if (c.top.speed >= 0 || k.m_dSpeedY < 0) {
            SetY(k, c.top.value);
        } else {
            k.m_bTouchAbove = 0;
            scene.ResolveBlockCharaAxis(k, 0);
        }
    }
    if (c.bottom.set) {
        k.m_dMoveY = 0;
        if (c.bottom.speed > 0 && k.m_dSpeedY <= 0) {
            k.m_bTouchBelow = 0;
            scene.ResolveBlockCharaAxis(k, 0);
            return PLAY_GO_ON;
        }
        SetY(k, c.bottom.value);
    }
    return PLAY_GO_ON;
}

// The regions of a walking character that decide how a block character meets it: the upper half U,
// the feet F and the columns it took before the sub-step P.
struct REGIONS {
    RECTD upper, feet, prevColumns;
};

REGIONS RegionsOf(const cCharaBase& k) {
    const int h = k.m_nHeight;
    return {{k.m_dX, k.m_dY, k.m_dRight, k.m_dY + h / 2},
            {k.m_dX + 1, k.m_dBottom - h / 3, k.m_dRight - 1, k.m_dBottom},
            {k.m_rcPrev[0], k.m_dY, k.m_rcPrev[2], k.m_dBottom}};
}

enum CONTACT { CONTACT_NONE, CONTACT_SIDE_UPPER, CONTACT_SIDE_FULL, CONTACT_HEAD, CONTACT_LAND };

// How block character b meets walking character k.
CONTACT ClassifyContact(const cCharaBase& k, const cChara& b, const REGIONS& r) {
    const MEASURE upper = Measure(r.upper, HitBox(b));
    if (upper.w != 0) {
        const double g = recStage.m_dHitLevel;
        const bool topOnly = CharaTopTestOnly();
        const double w2 = Measure(PrevBox(k), HitBox(b)).w;
        const double w3 = Measure(r.prevColumns, PrevBox(b)).w;
        // Falling faster than 2/g per step from above b's previous top.
        if (k.m_dSpeedY > 2 / g && w3 != 0 && k.m_rcPrev[1] < b.m_rcPrev[1] &&
            (topOnly || k.m_rcPrev[3] < b.m_rcPrev[3]))
            return CONTACT_LAND;
        if (upper.w - upper.h > 0.4 / g && k.m_dBottom > b.m_dBottom && (topOnly || k.m_dY > b.m_dY))
            return CONTACT_HEAD;
        if (w3 == 0 || k.m_rcPrev[1] <= b.m_rcPrev[1] || w2 != 0) return CONTACT_SIDE_UPPER;
        return CONTACT_HEAD;
    }
    const MEASURE whole = Measure(HitBox(k), HitBox(b));
    if (whole.w + 1 < whole.h + 1) return CONTACT_SIDE_FULL;
    if (Intersects(b, r.feet)) return CONTACT_LAND;
    return CONTACT_NONE;
}

void PushRight(cCharaBase& k, cChara& b, CORRECTIONS& c) {
    k.SetContactRight(b);
    c.right.OfferSmaller(b.m_dX - k.m_nWidth - 0.5, b.m_dSpeedX, b);
}

void PushLeft(cCharaBase& k, cChara& b, CORRECTIONS& c) {
    k.SetContactLeft(b);
    c.left.OfferLarger(b.m_dRight + 1.5, b.m_dSpeedX, b);
}

void ApplyContact(cCharaBase& k, cChara& b, CONTACT contact, CORRECTIONS& c) {
    const int halfDown = k.m_nHeight / 2;
    switch (contact) {
    case CONTACT_SIDE_UPPER: {
        const bool right = Intersects(b, {k.m_dRight, k.m_dY, k.m_dRight, k.m_dY + halfDown});
        const bool left = Intersects(b, {k.m_dX, k.m_dY, k.m_dX, k.m_dY + halfDown});
        // The side the character moves towards is tested first.
        const bool rightFirst = k.m_dSpeedX >= 0;
        if (rightFirst ? right : !left && right) {
            PushRight(k, b, c);
        } else if (left) {
            PushLeft(k, b, c);
        }
        break;
    }
    case CONTACT_SIDE_FULL:
        if (Intersects(b, {k.m_dRight, k.m_dY, k.m_dRight, k.m_dBottom})) PushRight(k, b, c);
        if (Intersects(b, {k.m_dX, k.m_dY, k.m_dX, k.m_dBottom})) PushLeft(k, b, c);
        break;
    case CONTACT_HEAD:
        if (b.m_dSpeedY > 0) k.SetContactAbove(b);
        c.top.OfferLarger(b.m_dBottom + 1, b.m_dSpeedY, b);
        if (k.m_bRiding && k.m_dSpeedY < 0) k.SetContactBelow(b);
        break;
    case CONTACT_LAND:
        if (b.m_dSpeedY < 0) k.SetContactBelow(b);
        // The higher landing wins.
        if (c.bottom.set && b.m_dY - k.m_nHeight >= c.bottom.value) break;
        c.bottom = CORRECTION{true, b.m_dY - k.m_nHeight, b.m_dSpeedY, &b};
        k.m_nRiddenId = b.m_nId;
        k.m_rcRidden[0] = b.m_dX;
        k.m_rcRidden[1] = b.m_dY;
        k.m_rcRidden[2] = b.m_dRight;
        k.m_rcRidden[3] = b.m_dBottom;
        break;
    default:
        break;
    }
}

cChara* FirstOverUpperHalf(const cCharaBase& k, const RECTD& upper) {
    for (cChara& b : listChara)
        if (IsBlockCharaFor(b, k) && Overlaps(upper, HitBox(b))) return &b;
    return nullptr;
}

// The character comes down on the block character of the bottom correction. false when the block
// character moves down into solid blocks there: the landing is dropped and the ride ends.
bool Land(cCharaBase& k, const CORRECTION& bottom) {
    if (bottom.speed > 0 && AtHeight(k, bottom.value, [&] { return k.HitsSolidBlock(); })) {
        k.m_bRiding = 0;
        return false;
    }
    k.m_dMoveY = 0;
    if (!k.m_bRiding) {
        k.m_bRiding = 1;
        FireRiddenTriggers(k, *bottom.by);
    }
    SetY(k, bottom.value);
    k.m_dSpeedY = 0;
    k.m_bJumpCmd2 = k.m_bJumping = k.m_bHeadBump = k.m_bFalling = k.m_bImpact = 0;
    if (k.m_bComputer) {
        k.m_bJumpCmd = 0;
    } else {
        ClearHeroJumpEnd(k);
    }
    return true;
}

// The unsticking from solid blocks: up to 15 steps of 0.1 pixel in each direction asked for, while
// the character is in a solid block.
void Unstick(cCharaBase& k, const bool dirs[4]) {
    constexpr int TRIES = 15;
    constexpr double STEP = 0.1;
    for (int d = 0; d < 4; ++d) {
        if (!dirs[d]) continue;
        for (int i = 0; i < TRIES && k.HitsSolidBlock(); ++i) {
            switch (d) {
            case 0: SetX(k, k.m_dX - STEP); break;
            case 1: SetX(k, k.m_dX + STEP); break;
            case 2: SetY(k, k.m_dY - STEP); break;
            default: SetY(k, k.m_dY + STEP); break;
            }
        }
    }
}

}  // namespace

int cPlayScene::CheckCharaContacts(cCharaBase& chara) {
    cCharaBase& k = chara;
    if (CharaPassesBlocks(k)) return PLAY_GO_ON;
    if (k.m_bAirborne) return FlyingContacts(*this, k);

    const double before[4] = {k.m_dX, k.m_dY, k.m_dRight, k.m_dBottom};
    const REGIONS regions = RegionsOf(k);
    CORRECTIONS c;
    bool touched = false;
    bool anyBlockChara = false;
    for (cChara& b : BlockCharaCandidates()) {
        if (!IsBlockCharaFor(b, k)) continue;
        anyBlockChara = true;
        if (!Overlaps(HitBox(k), HitBox(b))) continue;
        touched = true;
        ApplyContact(k, b, ClassifyContact(k, b, regions), c);
    }

    bool landed = false;
    bool sides = true;
    if (!c.top.set || c.bottom.set) {
        const bool bothSides = c.left.set && c.right.set;
        if (bothSides && !c.bottom.set) {
            // Closed in from both sides with nothing below: a block character over the head takes the
            // character under it.
            if (cChara* b = FirstOverUpperHalf(k, regions.upper)) TakeUnder(k, *b);
            k.m_bTouchLeft = k.m_bTouchRight = 0;
            c.left.set = c.right.set = false;
            sides = false;
        } else if (c.bottom.set && !bothSides) {
            landed = Land(k, c.bottom);
        }
    } else {
        // A head bump only. A block character moving up must find room for the character above...
        const CORRECTION& top = c.top;
        const bool room = top.speed >= 0 || !AtHeight(k, top.value, [&] {
            return k.InSolidBlock() || OverlapsOtherBlockChara(k, top.by->m_nId);
        });
        if (room) {
            k.m_bJumping = k.m_bHeadBump = k.m_bJumpCmd = 1;
            k.m_dMoveY = 0;
            if (!KeepImpactOnCharaBump()) k.ClearImpactY();
            k.m_dSpeedY = top.speed;
            SetY(k, top.value);
            CollideYBoth(k);
        }
    }

    if (sides) {
        for (const CORRECTION* side : {&c.left, &c.right}) {
            if (!side->set) continue;
            k.m_dMoveX = 0;
            if (!Rides(k, *side)) k.m_bSideBumped = 1;
            SetX(k, side->value);
        }
        if (c.left.set && c.right.set && !c.bottom.set) {
            SetX(k, before[0]);
            if (cChara* b = FirstOverUpperHalf(k, regions.upper)) {
                if (b->m_dSpeedY > 0) k.SetContactAbove(*b);
                TakeUnder(k, *b);
                k.m_bTouchLeft = k.m_bTouchRight = 0;
            }
        }
    }

    if (touched) k.FireTrigger(TRIGGER_HIT_BLOCK_CHARA);
    if (k.m_bRiding) {
        ClearHeroJumpEnd(k);
        if (!touched) k.FireTrigger(TRIGGER_HIT_BLOCK_CHARA);
        k.FireTrigger(TRIGGER_ON_BLOCK_CHARA);
    }

    // With no block character about nothing encloses the character: the triggers fired since then
    // only mark their flows to start, and make none.
    if ((k.m_bTouchLeft && k.m_bTouchRight) || (k.m_bTouchAbove && k.m_bTouchBelow) ||
        (anyBlockChara && IsEnclosedByBlockCharas(k, before)))
        return PLAY_HERO_DIES;

    // Pushed into a wall: back out of it, against the push.
    const bool byTouch = NudgeByTouchFlags();
    const bool dirs[4] = {byTouch ? k.m_bTouchLeft != 0 : c.left.set, byTouch ? k.m_bTouchRight != 0 : c.right.set,
                          byTouch ? k.m_bTouchAbove != 0 : c.top.set, byTouch ? k.m_bTouchBelow != 0 : c.bottom.set};
    Unstick(k, dirs);

    if (k.m_bRiding && !landed) {
        if (k.m_dImpactY < 0) {
            k.StopRiding(1);
            return PLAY_GO_ON;
        }
        cChara* ridden = IsOnRiddenChara(k) ? FindBlockChara(k, k.m_nRiddenId) : FindBlockCharaBelow(k);
        if (!ridden) {
            k.StopRiding(1);
            return PLAY_GO_ON;
        }
        k.m_bJumpCmd2 = k.m_bImpact = 0;
        k.m_nRiddenId = ridden->m_nId;
        k.m_rcRidden[0] = ridden->m_dX;
        k.m_rcRidden[1] = ridden->m_dY;
        k.m_rcRidden[2] = ridden->m_dRight;
        k.m_rcRidden[3] = ridden->m_dBottom;
    }
    return PLAY_GO_ON;
}
