#pragma once
// The base of every runtime object of a stage (the hero and the other characters, items, shots): its
// position in stage pixels, its size and scale, where its graphic lies around its hit box, its screen
// rectangle, the block cells its edges occupy, its per-step speeds, its side and facing, and its
// frame sequencer; the clamps against the stage and the scroll bounds that every movement step ends
// with, and the tests against the view, the stage and the block map.
//
// Positions are stage pixels, y downwards; every speed is in pixels per movement sub-step.
#include <cstdint>

#include "data/stage/cScreenArea.h"
#include "game/objects/cAnimSeq.h"
#include "support/MathConst.h"

class cCharaBase;
class cItem;
class cCmdRun;
class cScreenArea;

// Bound codes of ClampToStageX/Y.
enum {
    CLAMP_INSIDE = 0,
    CLAMP_OUT_LIMIT = 1,     // outside the scroll limits (the top one vertically)
    CLAMP_OUT_AREA = 2,      // outside the scroll area (the top one vertically)
    CLAMP_STAGE_EDGE = 3,    // held at the stage's edge (the top vertically)
    CLAMP_OUT_LIMIT_BOTTOM = 4,
    CLAMP_OUT_AREA_BOTTOM = 5,
    CLAMP_STAGE_BOTTOM = 6,
};
// What the characters' MoveX and MoveY answer beyond the clamp codes.
enum {
    MOVE_REMOVE_X = 4,  // left the stage sideways: removed without defeat
    MOVE_FELL_OUT = 7,  // a walking character fell out of the stage: defeated
    MOVE_REMOVE_Y = 8,  // an airborne one left it at the top or bottom: removed without defeat
};

class cGameObj {
public:
    cGameObj() = default;
    virtual ~cGameObj() = default;
    cGameObj(const cGameObj&) = delete;
    cGameObj& operator=(const cGameObj&) = delete;

    // Every member of this class, the frame sequencer by value.
    virtual void CopyObjState(const cGameObj& src);
    // The scale is a character's giant factor (1 = normal). Sizes follow it, the object stays centred
    // horizontally and keeps its feet vertically.
    virtual void SetScale(int scale, int oldScale, int flag);
    virtual void ScaleHitRects(int scale) {}
    virtual void AdjustYOnRescale(int scale, int oldScale, int flag) {}
    virtual void SyncHitRectsX() {}
    virtual void SyncHitRectsY() {}
    virtual void SetScreenCenter(int x, int y) {}
    virtual void SnapScreenCenter(int x, int y, cCmdRun* run) {}
    virtual void SetScreenCenterX(int x) {}
    virtual void SnapScreenCenterX(int x, cCmdRun* run) {}
    virtual void SetScreenCenterY(int y) {}
    virtual void SnapScreenCenterY(int y, cCmdRun* run) {}

    void Init(int id, int computer, int player, int side, int graphic, const ANIMSRC* const* frameTable, int firstList,
              int drawOffX, int drawOffY, int width, int height, int drawW, int drawH, int facing, int moveMode,
              int groupIndex);
    // 0 walks, 1 flies through blocks, 2 flies and collides, 3 flies and vanishes at blocks.
    void SetMoveMode(int mode);
    // Mode 0 keeps the object inside the scroll limits, 1 inside the scroll area, 2 inside the stage;
    // the code tells which bound it is outside of or held at.
    int ClampToStageX(int mode);
    int ClampToStageY(int mode);
    // Mode 2's hold at the stage's top and bottom (`pixels` tall): only an object shorter than the
    // border is held. CLAMP_STAGE_EDGE or CLAMP_STAGE_BOTTOM when it was held there, CLAMP_INSIDE when
    // it reaches beyond the stage but is too tall to be held, -1 when it lies within the stage.
    int HoldAtStageY(int pixels, int border) {
        const int h = m_nHeight;
        if (m_dY < 0) {
            if (h >= border) return CLAMP_INSIDE;
            m_dY = 0;
            return CLAMP_STAGE_EDGE;
        }
        if (m_dY + h - 1 >= pixels) {
            if (h >= border) return CLAMP_INSIDE;
            m_dY = pixels - h;
            return CLAMP_STAGE_BOTTOM;
        }
        return -1;
    }
    int MoveStepX(int mode);
    int MoveStepY(int mode);
    // The position moved by the speed, the speed held to the stage's limit per sub-step first.
    void AdvanceX();
    void AdvanceY();
    // After a move or a hold, the far edge, the hit rectangles and the cells follow the position.
    void SettleX();
    void SettleY();
    void ApplyGravity();
    void ApplyFriction(double& speed, int on) const;
    int FacingSign() const { return m_nFacing ? 1 : -1; }
    void AdjustXOnRescale(int scale, int oldScale);

    void CalcScreenRect();
    bool IsOnScreen() const;
    bool IsInView(int ignoreX, int ignoreY) const;
    // The same for the view's top-left corner at stage pixel (sx, sy): for a caller that tests many
    // objects against one scroll position.
    bool IsInViewAt(double sx, double sy, int ignoreX, int ignoreY) const {
        if (!ignoreX && !(m_dRight >= sx && sx + VIEW_WIDTH > m_dX)) return false;
        if (ignoreY) return true;
        return m_dBottom >= sy && sy + VIEW_HEIGHT > m_dY;
    }
    bool IsInStage(int wholeStage) const;
    bool IsOutsideArea(const cScreenArea& area) const;
    bool IntersectsRect(double left, double top, double right, double bottom) const;
    // A corner cell of the object holds a block that is solid for its side.
    bool InSolidBlock() const;
    bool HitsSolidBlock() const;

    int32_t m_nId = 0;
    int32_t m_nLifetime = 0;
    int16_t m_nGroupIndex = 0;
    int32_t m_nGraphicNo = 0;
    int32_t m_nGraphicKind = 0;
    cAnimSeq m_seqAnim;
    int32_t m_rcScreen[4] = {};  // left, top, right, bottom on the view, inclusive
    int32_t m_nDrawOffX = 0;
    int32_t m_nDrawOffY = 0;
    int32_t m_nDrawW = 0;
    int32_t m_nDrawH = 0;
    int32_t m_nUnitDrawOffX = 0;
    int32_t m_nUnitDrawOffY = 0;
    int32_t m_nUnitDrawW = 0;
    int32_t m_nUnitDrawH = 0;
    int32_t m_bComputer = 0;
    int32_t m_nPlayer = 0;
    int32_t m_nSide = 0;
    // Beside the place and speed that every step works with (a moving shot sets it every step).
    int32_t m_nFacing = 0;  // 1 right, 0 left
    double m_dX = 0;
    double m_dY = 0;
    double m_dRight = 0;
    double m_dBottom = 0;
    int32_t m_nCellL = 0;
    int32_t m_nCellT = 0;
    int32_t m_nCellR = 0;
    int32_t m_nCellB = 0;
    double m_dSpeedX = 0;
    double m_dSpeedY = 0;
    double m_dMoveX = 0;
    double m_dMoveY = 0;
    double m_dFriction = 0;
    int32_t m_bFrictionX = 0;
    int32_t m_bFrictionY = 0;
    int32_t m_bFollowScroll = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nUnitWidth = 0;
    int32_t m_nUnitHeight = 0;
    int32_t m_bAirborne = 0;
    uint8_t m_byBlockHit = 0;  // 0 passes through blocks, 1 stopped by them, 2 dies at them
    int32_t m_bPresent = 0;
    int32_t m_bOnScreen = 0;
    uint8_t m_bCondLatched = 0;
};

// The block column or row of a stage coordinate: truncated, then shifted arithmetically, so that
// -1 ... -32 give -1.
inline int32_t CellOf(double v) { return TruncInt(v) >> 5; }

inline void cGameObj::SettleX() {
    m_dRight = m_dX + m_nWidth - 1;
    SyncHitRectsX();
    m_nCellL = CellOf(m_dX);
    m_nCellR = CellOf(m_dRight);
}

inline void cGameObj::SettleY() {
    m_dBottom = m_dY + m_nHeight - 1;
    SyncHitRectsY();
    m_nCellT = CellOf(m_dY);
    m_nCellB = CellOf(m_dBottom);
}
