/*
 * Carries out event commands that end the stage, stop the whole game for a time, move a character
 * at once or set one of its targets. Each body reads its settings by position from the command
 * record and works on shared state: the play state for what follows the stage, the play world for
 * the scroll, messages and side lists. A warp first works out a new position from its mode, then
 * tests it against the stage and the blocks, and puts the old position back if the test fails. A
 * target is found first and stored afterwards, so that finding nothing can either clear the slot
 * or leave it alone.
 */
#include "game/events/StageCmds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/EdMove.h"
#include "data/player/cPlayState.h"
#include "data/system/BehaviourSwitches.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"
#include "game/events/MoveCmds.h"
#include "game/events/StatusValues.h"
#include "game/objects/CharaConds.h"
#include "game/world/PlayObjects.h"
#include "game/world/cPlayWorld.h"
#include "shell/cGame.h"
#include "support/FileUtil.h"
#include "support/MathConst.h"
#include "support/MesBox.h"

namespace {

// Stage clear: p0 chooses the next stage.
enum { NEXT_AREA = 0, NEXT_BY_NUMBER = 1, NEXT_BY_PATH = 2, NEXT_WORLD_CLEAR = 3 };
constexpr int FACING_AS_NOW = 2;
// The play modes of the story (new game and continue).


// Target setting: p1 chooses whom.
enum {
    // The codes from TAKE_TARGET1 to TAKE_TARGET4 must stay consecutive, as the slot to copy from
    // is the code minus TAKE_TARGET1.
    TAKE_HERO = 0,
    TAKE_SELF = 1,
    TAKE_NEAREST = 2,
    TAKE_BY_CID = 3,
    TAKE_PARENT = 4,
    TAKE_CHILD = 5,
    TAKE_CHILD_MATCHING = 6,
    TAKE_TARGET1 = 7,
    TAKE_TARGET4 = 10,
};
// Chosen by p15: whether a search without a result empties the target slot or leaves the old
// target in it.
enum { NOTHING_CLEARS = 0, NOTHING_KEEPS = 1 };


// The stage file a stage clear names: without its extension and with a '.' in its place, as the end
// of the stage completes it with the newest version's extension.
void ChooseNextPath(cCmdData& cmd, cPlayState& state) {
    // A stage named by its file keeps the current area number; this is set before the text is
    // tested, so it also holds when the name is empty.
    state.m_nNextArea = state.m_nArea;
    if (cmd.m_strText.empty()) {
        ErrorBoxF("ステージファイル %s が不正です。\nステージファイルとして認識できません。", "");
        state.m_strNextStage.clear();
        return;
    }
    // The command's own text is rewritten, not a copy: "area2.xyz" becomes "area2." in the record
    // itself.
    RemoveExtension(cmd.m_strText);
    cmd.m_strText += '.';
    state.m_strNextStage = cmd.m_strText;
}

// The direction of a warp from its code, by the facing and airborne state of `by`: live input, no
// "any direction", diagonals while airborne or, unless an older project says so, always.
int WarpDir(const cCharaBase& by, int code) {
    // WarpFromTarget passes the target as `by`, so the direction then follows the target's state
    // and not that of the character being moved.
    return ResolveMoveDir(by, code, 1, 0, !WarpDiagAirOnly() || by.m_bAirborne);
}

// Moves by `distance` pixels in direction d; with clampEach each changed axis is followed by its clamp.
void MoveByDir(cCharaBase& c, int d, double distance, int clampEach) {
    // The share of each axis in a diagonal, so that a diagonal warp covers the same length as a
    // straight one: 32 pixels give about 22.6 on each axis.
    const double diagonal = distance * dSqrt2Half;
    double dx = 0;
    double dy = 0;
    switch (d) {
    case MOVE_DIR_LEFT: dx = -distance; break;
    case MOVE_DIR_RIGHT: dx = distance; break;
    case MOVE_DIR_UP: dy = -distance; break;
    case MOVE_DIR_DOWN: dy = distance; break;
    case MOVE_DIR_UP_LEFT: dx = -diagonal; dy = -diagonal; break;
    case MOVE_DIR_DOWN_LEFT: dx = -diagonal; dy = diagonal; break;
    case MOVE_DIR_UP_RIGHT: dx = diagonal; dy = -diagonal; break;
    case MOVE_DIR_DOWN_RIGHT: dx = diagonal; dy = diagonal; break;
    default: return;
    }
    // An axis without movement is skipped altogether, so a warp to the side never clamps the
    // height. A distance of 0 changes and clamps nothing.
    if (dx != 0) {
        c.m_dX += dx;
        if (clampEach) c.ClampX();
    }
    if (dy != 0) {
        c.m_dY += dy;
        if (clampEach) c.ClampY();
    }
}

// Distances count in steps of 16 pixels, half a block. The additional distance is multiplied by
// the character's index in its group, which spreads a group out: distance 4, addition 2 and index
// 3 give (2 * 3 + 4) * 16 = 160 pixels.
int WarpDistance(const cCharaBase& c, const cEdMove& move) {
    return (move.m_nDistAdd * c.m_nGroupIndex + move.m_nDist) * 16;
}

// The graphic centred on the target's graphic, then moved by the distance in the target's terms.
void WarpFromTarget(cCharaBase& c, const cCharaBase& target, const cEdMove& move) {
    const int d = WarpDir(target, move.m_nDir);
    // A position minus its draw offset is the graphic's left edge. Target at 100, offset 8, width
    // 48: left edge 92, centre 116. A character with offset 4 and width 32 then goes to 116 + 4 -
    // 16 = 104, so its graphic spans 100 to 132, again centred on 116.
    c.m_dX = target.m_dX - target.m_nDrawOffX + target.m_nDrawW / 2 + c.m_nDrawOffX - c.m_nDrawW / 2;
    c.m_dY = target.m_dY - target.m_nDrawOffY + target.m_nDrawH / 2 + c.m_nDrawOffY - c.m_nDrawH / 2;
    // The move runs without its own clamps because both axes have already been replaced; the two
    // calls below clamp them even when the distance is 0.
    MoveByDir(c, d, WarpDistance(c, move), 0);
    c.ClampX();
    c.ClampY();
}

// One axis of a point: its offset and the centring on a block.
struct POINTAXIS {
    // nOffset is in pixels; nCentre is 16, half a block, when the point means a block, and 0 when
    // it means an exact pixel.
    bool bUsed;
    int nOffset;
    int nCentre;
};

// In blocks, 3 blocks and 5 pixels give 5 + 3 * 32 = 101 with a centring of 16. In pixels both
// numbers simply add up, to 8, without centring. With another unit the offset is 0.
POINTAXIS PointAxis(int used, int unit, int blocks, int pixels) {
    if (used && unit == UNIT_BLOCKS) return {true, pixels + blocks * 32, 16};
    if (used && unit == UNIT_PIXELS) return {true, pixels + blocks, 0};
    return {used != 0, 0, 16};
}

// The second anchor counts as the feet only on the ground; in the air the same setting centres the
// body on the point.
bool BottomAnchor(const cCharaBase& c, int anchor) {
    return anchor == YREF_FEET || (anchor == YREF_FEET_WALKING && !c.m_bAirborne);
}

// The point is relative to the character, on the stage or in the view. An axis that is not used
// keeps its value and is not clamped, and another coordinate kind moves nothing.
void WarpToPoint(cCharaBase& c, const cEdMove& move, int statusWrite) {
    POINTAXIS x = PointAxis(move.m_bUseX, move.m_nUnit, move.m_nTargetX, move.m_nTargetDotX);
    POINTAXIS y = PointAxis(move.m_bUseY, move.m_nUnit, move.m_nTargetY, move.m_nTargetDotY);
    const cPlayWorld& scene = *lpPlayWorld;
    const bool bottom = BottomAnchor(c, move.m_nAnchor);
    switch (move.m_nCoord) {
    case COORD_REL:
        // Offsets apply as written unless the facing is 1; then each axis with its mirror setting
        // changes sign, so 64 becomes -64. Centring and anchor play no part in a relative move.
        if (c.m_nFacing == 1) {
            if (move.m_bMirrorX) x.nOffset = -x.nOffset;
            if (move.m_bMirrorY) y.nOffset = -y.nOffset;
        }
        if (x.bUsed) {
            c.m_dX += x.nOffset;
            c.ClampX();
        }
        if (y.bUsed) {
            c.m_dY += y.nOffset;
            c.ClampY();
        }
        break;
    case COORD_ABS:
        // Placement by cell works from the raw block and pixel settings: the block places the
        // character, then the pixels shift it. The anchor is not consulted here.
        if (WarpPlaceByCell() || (statusWrite && StatusWarpByCell())) {
            if (x.bUsed) {
                c.PlaceAtBlockX(move.m_nTargetX);
                c.m_dX += move.m_nTargetDotX;
                c.ClampX();
            }
            if (y.bUsed) {
                c.PlaceAtBlockY(move.m_nTargetY, 1);
                c.m_dY += move.m_nTargetDotY;
                c.ClampY();
            }
            break;
        }
        if (x.bUsed) {
            // The scroll's cell offset turns the point into a stage position. Offset 10, block 3
            // and width 24 give 320 + 96 - 12 + 16 + 0.5 = 420.5, which puts the body's middle at
            // the middle of that block column, 416 to 448.
            c.m_dX = (scene.m_scrX.m_nCellOffset * 32 + x.nOffset - c.m_nWidth / 2) + x.nCentre + 0.5;
            c.ClampX();
        }
        if (y.bUsed) {
            const int base = scene.m_scrY.m_nCellOffset * 32 + y.nOffset;
            // With the feet as anchor the lower edge meets the block's lower edge: base 320 and
            // height 40 give 320 - 40 + 16 + 16 + 0.5 = 312.5, so the body ends at 352.5.
            // Otherwise its middle goes to the block's middle.
            c.m_dY = (bottom ? base - c.m_nHeight + 16 : base - c.m_nHeight / 2) + y.nCentre + 0.5;
            c.ClampY();
        }
        break;
    case COORD_SCR: {
        const double sx = scene.m_scrX.m_dPos;
        const double sy = scene.m_scrY.m_dPos;
        // Here the point is where the graphic's top-left corner goes, hence the draw offset and no
        // centring.
        if (WarpPlaceByCell()) {
            if (x.bUsed) {
                c.m_dX = x.nOffset + c.m_nDrawOffX + sx;
                c.ClampX();
            }
            if (y.bUsed) {
                c.m_dY = y.nOffset + c.m_nDrawOffY + sy;
                c.ClampY();
            }
            break;
        }
        if (x.bUsed) {
            c.m_dX = x.nOffset + sx - c.m_nWidth / 2 + x.nCentre + 0.5;
            c.ClampX();
        }
        if (y.bUsed) {
            // The switch sets the feet 16 pixels lower: for a block starting at 320 the body ends
            // at 368.5 instead of 352.5. It has no effect when the body is centred.
            const int low = WarpScreenLow() ? 32 : 16;
            c.m_dY = bottom ? y.nOffset + sy - c.m_nHeight + low + y.nCentre + 0.5
                            : y.nOffset + sy - c.m_nHeight / 2 + y.nCentre + 0.5;
            c.ClampY();
        }
        break;
    }
    default:
        break;
    }
}

// The nearest of the nearest characters of every side, the earlier side of equals.
cCharaBase* NearestOfAllSides(int x, int y, int mode, const CHARAFILTER& filter) {
    cCharaBase* nearest = nullptr;
    // Read only once a character has been found, so the starting 0 never wins a comparison.
    int best = 0;
    for (const cList<cCharaBase*>& side : lpPlayWorld->m_vSideChara) {
        cCharaBase* found = FindNearestChara(x, y, side, mode, filter);
        if (!found) continue;
        const int distance = ScreenDistance(*found, x, y);
        if (!nearest || distance < best) {
            nearest = found;
            best = distance;
        }
    }
    return nearest;
}

// Sides are searched in their order in the world, so a match on an earlier side wins whatever its
// distance.
cCharaBase* FirstOfAllSides(const CHARAFILTER& filter) {
    for (const cList<cCharaBase*>& side : lpPlayWorld->m_vSideChara) {
        if (cCharaBase* found = FindFirstChara(side, filter)) return found;
    }
    return nullptr;
}

// The side list of p2; none outside the eight sides.
const cList<cCharaBase*>* SideList(int side) {
    const cVector<cList<cCharaBase*>>& sides = lpPlayWorld->m_vSideChara;
    if (side < 0 || side >= static_cast<int>(sides.size())) return nullptr;
    return &sides[side];
}

// Searched from the back, so the last parent link in the list decides; links of other kinds are
// passed over.
cCharaBase* NewestChild(const cCharaBase& c) {
    for (auto it = c.m_vLinkedBy.rbegin(); it != c.m_vLinkedBy.rend(); ++it) {
        if (it->nKind == LINK_PARENT) return static_cast<cCharaBase*>(it->pObj);
    }
    return nullptr;
}

// p5 excludes the commanding character itself, by its ID; p6 to p8 and p9 to p14 fill the
// remaining conditions.
CHARAFILTER TargetFilter(const cCharaBase& c, const cCmdData& cmd) {
    CHARAFILTER f;
    f.bCid = cmd.Param(9);
    f.nCid = cmd.Param(10);
    f.bStatus = cmd.Param(11);
    f.nStatusIndex = cmd.Param(12);
    f.nStatusValue = cmd.Param(13);
    f.nStatusOp = cmd.Param(14);
    f.bExcludeId = cmd.Param(5);
    f.nExcludeId = c.m_nId;
    f.bNoInvincible1 = cmd.Param(6);
    f.bNoInvincible2 = cmd.Param(7);
    f.bNoBlockChara = cmd.Param(8);
    return f;
}

// The filter counts only for the nearest, the CID and the matching child choices. The hero, the
// character itself, its parent, its newest child and a copied target are taken without it. Null
// means nobody was found.
cCharaBase* TargetCandidate(cCharaBase& c, const cCmdData& cmd) {
    const int take = cmd.Param(1);
    const int side = cmd.Param(2);
    const int allSides = cmd.Param(3);
    const CHARAFILTER filter = TargetFilter(c, cmd);
    switch (take) {
    case TAKE_HERO:
        return FirstHero();
    case TAKE_SELF:
        return &c;
    case TAKE_NEAREST: {
        const int x = ScreenCentreX(c);
        const int y = ScreenCentreY(c);
        if (allSides) return NearestOfAllSides(x, y, cmd.Param(4), filter);
        const cList<cCharaBase*>* list = SideList(side);
        return list ? FindNearestChara(x, y, *list, cmd.Param(4), filter) : nullptr;
    }
    case TAKE_BY_CID: {
        if (allSides) return FirstOfAllSides(filter);
        const cList<cCharaBase*>* list = SideList(side);
        return list ? FindFirstChara(*list, filter) : nullptr;
    }
    case TAKE_PARENT:
        return c.m_pParent;
    case TAKE_CHILD:
        return NewestChild(c);
    case TAKE_CHILD_MATCHING:
        return FindInLinkList(c.m_vLinkedBy, LINK_PARENT, allSides, side, filter);
    default:
        // Code 9, for example, reads entry 2, the third target.
        if (take >= TAKE_TARGET1 && take <= TAKE_TARGET4) return c.m_vTarget.At(take - TAKE_TARGET1);
        return nullptr;
    }
}

}  // namespace

int BodyStageClear(cCharaBase*, cCmdData* cmd) {
    cPlayState& state = recPlayState;
    switch (cmd->Param(0)) {
    case NEXT_AREA:
        state.m_nNextArea = state.m_nArea + 1;
        state.m_strNextStage.clear();
        break;
    case NEXT_BY_NUMBER:
        state.m_nNextArea = cmd->Param(1);
        state.m_strNextStage.clear();
        break;
    case NEXT_BY_PATH:
        ChooseNextPath(*cmd, state);
        break;
    case NEXT_WORLD_CLEAR:
        state.m_nNextArea = 0;
        state.m_strNextStage.clear();
        break;
    default:
        break;
    }
    // The clear kind and the walker's place on the map are written only in the play modes from 0
    // to PLAY_MODE_CONTINUE; the choice of the next stage above and the hero's start below apply
    // in every mode.
    if (gameMain.m_nPlayMode <= PLAY_MODE_CONTINUE && gameMain.m_nPlayMode >= 0) {
        lpPlayWorld->m_nClearKind = recSystem.m_bForceClearParam9 ? 1 : cmd->Param(9);
        if (cmd->Param(2)) {
            // The walker stands on the map: the authoring tool offers no negative cell, and a damaged
            // command's one is held at the map's first cell.
            state.m_nMapX = std::max(0, std::min(cmd->Param(3), recWorldMap.m_nWidth - 1));
            // The lower bound is applied last, so a map of height 0 gives row 0 and not -1.
            state.m_nMapY = std::max(0, std::min(cmd->Param(4), recWorldMap.m_nHeight - 1));
            state.m_nMapState = 0;
        }
    }
    if (cmd->Param(5)) {
        state.m_bHeroStart = 1;
        state.m_nHeroStartX = cmd->Param(6);
        state.m_nHeroStartY = cmd->Param(7);
        const cCharaBase* hero = FirstHero();
        // The hero's present facing is used only for code 2 and with a hero in play; otherwise p8
        // is stored as it is.
        state.m_nHeroStartDir = cmd->Param(8) == FACING_AS_NOW && hero ? hero->m_nFacing : cmd->Param(8);
    } else {
        state.m_bHeroStart = 0;
    }
    state.m_bCountAsClear = cmd->Param(10) ? 1 : 0;
    return 1;
}

int BodyGameWait(cCharaBase*, cCmdData* cmd) {
    cPlayWorld& scene = *lpPlayWorld;
    // A tenth of a second is 6 frames, so p0 = 15 waits 90 frames. The product is formed in 64
    // bits and then held to the int range, as a large p0 would overflow an int.
    const int64_t frames = int64_t{cmd->Param(0)} * 6;
    const int t = static_cast<int>(std::clamp<int64_t>(frames, INT32_MIN, INT32_MAX));
    // A message that draws nothing stands for the wait in the message list: it stops the game as a
    // shown message does.
    MESSAGEPARAM placeholder;
    placeholder.nKind = MSG_KIND_NONE;
    placeholder.nDuration = MSG_FOR_TIME;
    placeholder.nTimeLeft = t;
    placeholder.bStopsGame = 1;
    placeholder.bScreenFixed = 1;
    // The placeholder has to be in the list while Interlude runs. pop_back removes whatever stands
    // last, so the list must end with the placeholder again by then.
    scene.m_listMessage.emplace_back(placeholder);
    scene.m_Wait.Set(0, 0, t, 0);
    scene.Interlude(0);
    scene.m_listMessage.pop_back();
    return 0;
}

int BodyWarp(cCharaBase* chara, cCmdData* cmd) {
    Warp(chara, cmd, 0);
    return 0;
}

int Warp(cCharaBase* chara, const cCmdData* cmd, int statusWrite) {
    cCharaBase& c = *chara;
    const cEdMove* move = cmd->m_spMove.get();
    if (!move) return 0;
    // An earlier pin is released before the mode is looked at, so it is gone even if this warp
    // finds no target.
    c.m_bPinScreenX = c.m_bPinScreenY = 0;
    // The right and bottom edges are saved with the position, so that an undone warp restores all
    // four values together.
    const double x = c.m_dX, y = c.m_dY, right = c.m_dRight, bottom = c.m_dBottom;
    const int mode = move->m_nSpec;
    if (mode == WARP_BY_DIR) {
        MoveByDir(c, WarpDir(c, move->m_nDir), WarpDistance(c, *move), 1);
    } else if (mode >= WARP_FROM_TARGET1 && mode <= WARP_FROM_TARGET4) {
        const cCharaBase* target = c.m_vTarget.At(mode - WARP_FROM_TARGET1);
        if (!target) return 0;
        WarpFromTarget(c, *target, *move);
    } else if (mode == WARP_TO_POINT) {
        WarpToPoint(c, *move, statusWrite);
    } else {
        return 0;
    }
    // The screen rectangle must follow the new position before the tests and before the pin below
    // reads it.
    CalcScreenRectOf(c);
    if (!c.IsInStage(0) || lpPlayWorld->IsCharaBlocked(c)) {
        c.m_dX = x;
        c.m_dY = y;
        c.m_dRight = right;
        c.m_dBottom = bottom;
        c.ClampY();
        c.ClampX();
        CalcScreenRectOf(c);
    } else if (!c.m_bAirborne) {
        // A character that warps while on the ground starts from its new place without vertical
        // speed; an airborne one keeps its speed.
        c.m_dSpeedY = 0;
    }
    if (mode != WARP_TO_POINT || move->m_nCoord != COORD_SCR) return 0;
    c.m_bPinScreenX = c.m_bPinScreenY = 1;
    // The pin takes the corner of the rectangle last calculated, so after an undone warp it holds
    // the restored place.
    c.m_nPinScreenX = c.m_rcScreen[0];
    c.m_nPinScreenY = c.m_rcScreen[1];
    return 1;
}

int BodyTarget(cCharaBase* chara, cCmdData* cmd) {
    const int slot = cmd->Param(0);
    // A slot outside the target list ends the command before any search.
    if (slot < 0 || slot >= TARGET_COUNT) return 0;
    cCharaBase* candidate = TargetCandidate(*chara, *cmd);
    switch (cmd->Param(15)) {
    case NOTHING_CLEARS:
        // The candidate is passed on even when it is null, which is how this setting empties the
        // slot.
        chara->SetTarget(slot, candidate);
        break;
    case NOTHING_KEEPS:
        if (candidate) chara->SetTarget(slot, candidate);
        break;
    default:
        break;
    }
    return 0;
}
