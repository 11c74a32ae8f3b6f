#include "data/event/CmdMigration.h"

#include <algorithm>
#include <initializer_list>

#include "data/RecordMigration.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/system/InsertAt.h"

namespace {

// A row for commands of every kind.
constexpr int ANY_KIND = -2;

// One row: below version `below`, commands of flow kind `kind` (the kind valid in such a file:
// before 734 the kinds from 24 on were one lower) change. Item commands take the rows of their flow
// kind, so the rows on kinds below 17 are for flow commands only.
struct CmdMigrationStep {
    uint32_t below;
    int kind;
    void (*change)(cCmdData&);
    void Apply(cCmdData& cmd) const {
        if (kind == ANY_KIND || cmd.FlowKind() == kind) change(cmd);
    }
};

void Resize(cCmdData& c, int n) { c.m_vParam.resize(static_cast<size_t>(n)); }

// Resizes to n, then moves the entries from i up one place and puts x at i.
void Insert(cCmdData& c, int n, int i, int32_t x) {
    Resize(c, n);
    InsertAt(c.m_vParam, i);
    c.m_vParam[i] = x;
}

void Raise(cCmdData& c, int i, int from, int by) {
    if (c.Param(i) >= from) c.SetParam(i, c.Param(i) + by);
}

// A status command's character status rows at or above `from` move up where rows were inserted, on
// the changed side and in a status operand; system statuses have a table of their own.
void ShiftStatusRows(cCmdData& c, int systemSubject, int from, int by) {
    if (c.Param(STATUS_LEFT_KIND) == 0 && c.Param(STATUS_SUBJECT) != systemSubject) Raise(c, STATUS_STATUS, from, by);
    if (c.Param(STATUS_SOURCE) == 2 && c.Param(STATUS_VALUE_SUBJECT) != systemSubject)
        Raise(c, STATUS_VALUE_STATUS, from, by);
}

// Before 767 the system was subject 2 (there was one target), afterwards 5.
constexpr int OLD_SYSTEM = 2, SYSTEM = 5;

const CmdMigrationStep kCmdMigrations[] = {
    {145, CMD_STAGE_CLEAR, [](cCmdData& c) { Resize(c, 11); }},
    {166, CMD_BGM - 1, [](cCmdData& c) {
         Resize(c, 2);
         c.SetParam(1, 1);
     }},
    {168, CMD_STATUS, [](cCmdData& c) { ShiftStatusRows(c, OLD_SYSTEM, 10, 1); }},
    {189, CMD_TARGET, [](cCmdData& c) { Insert(c, 16, 2, 0); }},
    {194, CMD_PICTURE - 1, [](cCmdData& c) { Insert(c, 16, 6, 1); }},
    {195, CMD_CHARA_EFFECT - 1, [](cCmdData& c) { Insert(c, 3, 1, 0); }},
    {195, CMD_SCR_EFFECT - 1, [](cCmdData& c) { Insert(c, 3, 1, 0); }},
    {203, CMD_SUMMON_CHARA, [](cCmdData& c) { c.m_vParam.clear(); }},
    {203, CMD_SUMMON_ITEM, [](cCmdData& c) { c.m_vParam.clear(); }},
    {203, CMD_FLOW_OP, [](cCmdData& c) { Resize(c, 4); }},
    {203, CMD_STATUS, [](cCmdData& c) { ShiftStatusRows(c, OLD_SYSTEM, 5, 1); }},
    {210, CMD_STATUS2, [](cCmdData& c) {
         if (c.Param(STATE_SUBJECT) != OLD_SYSTEM) Raise(c, STATE_FLAG, 6, 1);
     }},
    {219, CMD_GRAPHIC - 1, [](cCmdData& c) {
         if (c.Param(GRAPHIC_SOURCE) == 3) c.SetParam(GRAPHIC_NUMBER, std::min(c.Param(GRAPHIC_NUMBER) + 1, 119));
     }},
    {220, CMD_SHOT, [](cCmdData& c) {
         if (c.m_spShot) c.m_spShot->m_nGraphic = static_cast<int16_t>(std::min(c.m_spShot->m_nGraphic + 1, 119));
     }},
    {514, CMD_MOVE_RUSH, [](cCmdData& c) {
         if (!c.m_spMove) return;
         c.m_spMove->m_nAngle = c.m_spMove->m_nAngleAdd = 0;
         c.m_spMove->m_bMirrorAngle = 1;
     }},
    {545, CMD_MESSAGE, [](cCmdData& c) {
         Resize(c, 19);
         c.SetParam(10, 1);
     }},
    {545, CMD_PICTURE - 1, [](cCmdData& c) {
         Resize(c, 16);
         c.SetParam(11, 0);
     }},
    {546, CMD_MESSAGE, [](cCmdData& c) { c.SetParam(10, c.Param(MSG_POS) == 0 || c.Param(MSG_POS) == 7 ? 1 : 0); }},
    {547, CMD_MESSAGE, [](cCmdData& c) {
         Resize(c, 19);
         for (int i : {11, 12, 13, 15}) c.SetParam(i, 0);
         c.SetParam(14, 1);
     }},
    {547, CMD_PICTURE - 1, [](cCmdData& c) {
         Resize(c, 16);
         c.SetParam(12, 0);
         c.SetParam(13, 0);
     }},
    {556, CMD_MESSAGE, [](cCmdData& c) {
         Resize(c, 19);
         c.SetParam(16, 1);
     }},
    // Destination 2 was inserted.
    {722, CMD_STAGE_CLEAR, [](cCmdData& c) { Raise(c, CLEAR_MODE, 2, 1); }},
    {723, CMD_MESSAGE, [](cCmdData& c) {
         Resize(c, 19);
         c.SetParam(17, 0);
     }},
    {723, CMD_PICTURE - 1, [](cCmdData& c) {
         Resize(c, 16);
         c.SetParam(14, 0);
     }},
    // The arrange command addressed only shots, whose addressable parameters then grew.
    {726, CMD_ARRANGE - 1, [](cCmdData& c) {
         Resize(c, 5);
         c.SetParam(ARRANGE_KIND, CMD_SHOT);
     }},
    {727, CMD_ARRANGE - 1, [](cCmdData& c) {
         if (c.Param(ARRANGE_KIND) != CMD_SHOT) return;
         for (int inserted : {1, 2, 3, 13, 14, 15, 16})
             if (c.Param(ARRANGE_PARAM) > inserted) c.SetParam(ARRANGE_PARAM, c.Param(ARRANGE_PARAM) + 1);
     }},
    // "消滅" was inserted as kind 24.
    {734, ANY_KIND, [](cCmdData& c) {
         if (c.FlowKind() < CMD_VANISH) return;
         c.m_nKind += 1;
         if (c.FlowKind() == CMD_ARRANGE) Raise(c, ARRANGE_KIND, CMD_VANISH, 1);
     }},
    {747, CMD_TARGET, [](cCmdData& c) {
         Resize(c, 16);
         c.SetParam(10, 0);
         c.SetParam(11, 1);
         c.SetParam(14, 0);
     }},
    {760, CMD_FLOW_OP, [](cCmdData& c) {
         Resize(c, 4);
         c.SetParam(FLOWOP_SUBJECT, 0);
     }},
    {764, CMD_FLOW_OP, [](cCmdData& c) {
         NewCondList(c.m_spCondList);
         c.m_spCondList->m_bUse = 0;
     }},
    // One target became four: target numbers from 2 (and the system) move up by 3.
    {767, CMD_FACE, [](cCmdData& c) { Raise(c, FACE_DIR, 4, 6); }},
    {767, CMD_WARP, [](cCmdData& c) {
         if (c.m_spMove && c.m_spMove->m_nSpec >= 2) c.m_spMove->m_nSpec += 3;
     }},
    {767, CMD_TARGET, [](cCmdData& c) { Insert(c, 16, 0, 0); }},
    {767, CMD_STATUS, [](cCmdData& c) {
         if (c.Param(STATUS_LEFT_KIND) == 0) Raise(c, STATUS_SUBJECT, 2, 3);
         if (c.Param(STATUS_SOURCE) == 2) Raise(c, STATUS_VALUE_SUBJECT, 2, 3);
     }},
    {767, CMD_STATUS2, [](cCmdData& c) { Raise(c, STATE_SUBJECT, 2, 3); }},
    {820, CMD_STATUS2, [](cCmdData& c) { Resize(c, 5); }},
    {879, CMD_ANIME, [](cCmdData& c) {
         Resize(c, 2);
         c.SetParam(ANIME_MODE, 0);
     }},
    {882, CMD_WARP, [](cCmdData& c) {
         if (c.m_spMove) c.m_spMove->m_bUseX = c.m_spMove->m_bUseY = 1;
     }},
    {882, CMD_STATUS, [](cCmdData& c) {
         Resize(c, 22);
         c.SetParam(STATUS_LEFT_COORD, 0);
         c.SetParam(STATUS_VALUE_COORD, 0);
         ShiftStatusRows(c, SYSTEM, 6, 2);
     }},
    {891, CMD_MESSAGE, [](cCmdData& c) {
         Resize(c, 19);
         if (c.Param(MSG_POS) == 8) c.SetParam(MSG_POS, 9);
     }},
    {891, CMD_EFFECT, [](cCmdData& c) {
         Resize(c, 10);
         if (c.Param(EFFECT_POS) == 4) c.SetParam(EFFECT_POS, 5);
     }},
    {891, CMD_PICTURE, [](cCmdData& c) {
         Resize(c, 16);
         if (c.Param(PICTURE_POS) == 4) c.SetParam(PICTURE_POS, 5);
     }},
    {892, CMD_WARP, [](cCmdData& c) {
         if (c.m_spMove) c.m_spMove->m_nAnchor = 2;
     }},
    {892, CMD_STATUS, [](cCmdData& c) {
         Resize(c, 22);
         c.SetParam(STATUS_LEFT_ANCHOR, 2);
         c.SetParam(STATUS_VALUE_ANCHOR, 0);
     }},
    {898, CMD_ARRANGE, [](cCmdData& c) {
         if (c.Param(ARRANGE_KIND) == CMD_PICTURE) Raise(c, ARRANGE_PARAM, 0, 1);
     }},
    {899, CMD_ARRANGE, [](cCmdData& c) {
         switch (c.Param(ARRANGE_KIND)) {
         case CMD_SHOT: Raise(c, ARRANGE_PARAM, 14, 1); break;
         case CMD_SUMMON_BLOCK:
         case CMD_SUMMON_CHARA:
         case CMD_SUMMON_ITEM:
         case CMD_EFFECT: Raise(c, ARRANGE_PARAM, 0, 1); break;
         case CMD_STATUS:
             Raise(c, ARRANGE_PARAM, 0, 1);
             Raise(c, ARRANGE_PARAM, 1, 1);
             break;
         default: break;
         }
     }},
    {915, CMD_STAGE_CLEAR, [](cCmdData& c) { Resize(c, 11); }},
    {944, CMD_STAGE_CLEAR, [](cCmdData& c) {
         Resize(c, 11);
         c.SetParam(CLEAR_COUNT, 1);
     }},
    {965, CMD_EFFECT, [](cCmdData& c) { Insert(c, 10, 6, 1); }},
};

}  // namespace

void MigrateCmd(cCmdData& cmd, uint32_t version) { RunMigrations(cmd, kCmdMigrations, version); }
