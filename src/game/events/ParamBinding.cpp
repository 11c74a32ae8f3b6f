#include "game/events/ParamBinding.h"

#include <cstdint>

#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/palette/cCommonPalette.h"
#include "data/player/cPlayState.h"
#include "data/stage/cStageData.h"
#include "game/events/Expression.h"
#include "game/events/ShotParamTables.h"
#include "game/events/StatusValues.h"
#include "game/objects/cHero.h"
#include "game/world/cPlayWorld.h"

namespace {

// The formation and movement values of the shot settings take their range from their formation's or
// movement kind's row.
struct SHOTVALUES {
    int kind;
    int first;
    bool movement;
};
constexpr SHOTVALUES kShotValues[] = {{11, 2, false}, {13, 1, false}, {14, 3, false}, {15, 2, false}, {11, 16, true}};

void RangeOf(int kind, int index, const cCmdData& cmd, int& min, int& max) {
    const cParamDesc& desc = vecCmdParam.At(kind).At(index);
    min = desc.m_nMin;
    max = desc.m_nMax;
    const cEdShot* shot = cmd.m_spShot.get();
    if (!shot) return;
    for (const SHOTVALUES& values : kShotValues) {
        if (values.kind != kind || index < values.first || index >= values.first + SHOT_VALUES) continue;
        const int row = index - values.first + SHOT_VALUES * (values.movement ? shot->m_nMoveType : shot->m_nFormation);
        const cShotParamInfo& info = (values.movement ? tblShotMoveParam : tblFormationParam).At(row);
        min = info.m_nMin;
        max = info.m_nMax;
    }
}

// The operand of a binding; false when the variable is outside its table. Common and stage variable 0
// do not exist; a character's own variables count from 0.
bool ReadVariable(int scope, int n, const cCharaBase* chara, int& value) {
    const cVector<int32_t>* vars = nullptr;
    int firstNo = 1;
    switch (scope) {
    case SCOPE_COMMON:
        vars = &recPlayState.m_vCommonVar;
        break;
    case SCOPE_STAGE:
        vars = &lpPlayWorld->m_vStageVar;
        break;
    case SCOPE_CHARA:
        if (!chara) return false;
        vars = &chara->m_vStatus;
        firstNo = 0;
        break;
    default:
        return false;
    }
    if (n < firstNo || n >= static_cast<int>(vars->size())) return false;
    value = (*vars)[n];
    return true;
}

// Whether a bound value names an existing entry where the setting refers to one. Compared as
// unsigned, so that a negative value names none; an empty table takes none.
using VALIDFN = bool (*)(uint32_t v, const cCmdData& cmd, const cCharaBase* chara);

template <class Table>
bool Below(uint32_t v, const Table& table) {
    return v < table.size();
}

bool SoundOk(uint32_t v, const cCmdData&, const cCharaBase*) { return Below(v, recDatabase.m_vSound); }
bool EffectOk(uint32_t v, const cCmdData&, const cCharaBase*) { return Below(v, recDatabase.m_vEffect); }
bool CharaEffectOk(uint32_t v, const cCmdData&, const cCharaBase*) { return Below(v, recDatabase.m_vCharaEffect); }
bool ScrEffectOk(uint32_t v, const cCmdData&, const cCharaBase*) { return Below(v, recDatabase.m_vScrEffect); }
bool PictureOk(uint32_t v, const cCmdData&, const cCharaBase*) { return Below(v, recDatabase.m_vPicture); }
bool BgmOk(uint32_t v, const cCmdData&, const cCharaBase*) { return Below(v, recDatabase.m_vBgm); }

// A shot's item from the palette its item source names: 1 the common palette, 2 the stage's; 0 gives
// no item to bind.
bool ShotItemOk(uint32_t v, const cCmdData& cmd, const cCharaBase*) {
    const cEdShot* shot = cmd.m_spShot.get();
    if (!shot) return false;
    if (shot->m_nItemPalette == 1) return Below(v, recCommonPalette.m_vItem);
    if (shot->m_nItemPalette == 2) return Below(v, recStage.m_vItemPal);
    return false;
}

// A summoned entry of the palette the summon names: 0 the common palette, 1 the stage's.
template <auto CommonList, auto StageList>
bool SummonOk(uint32_t v, const cCmdData& cmd, const cCharaBase*) {
    const cEdShot* shot = cmd.m_spShot.get();
    if (!shot) return false;
    if (shot->m_nSummonPalette == 0) return Below(v, recCommonPalette.*CommonList);
    if (shot->m_nSummonPalette == 1) return Below(v, recStage.*StageList);
    return false;
}

bool GetItemOk(uint32_t v, const cCmdData& cmd, const cCharaBase*) {
    if (cmd.Param(GETITEM_PALETTE) == 0) return Below(v, recCommonPalette.m_vItem);
    if (cmd.Param(GETITEM_PALETTE) == 1) return Below(v, recStage.m_vItemPal);
    return false;
}

bool GraphicOk(uint32_t v, const cCmdData& cmd, const cCharaBase*) {
    enum { GRAPHIC_CHARA_EXC = 4, LAST_GRAPHIC = 119 };
    if (cmd.Param(GRAPHIC_SOURCE) == GRAPHIC_CHARA_EXC) return Below(v, recDatabase.m_vBmpCharaExc);
    return v <= LAST_GRAPHIC;
}

// A variable of the status operation: a common or stage variable of the scope given, or, where a
// character's own variable is meant (the running character's, its status "キャラ変数"), one of those.
bool StatusVarOk(uint32_t v, int scope, bool charaVar, const cCharaBase* chara) {
    if (charaVar) return chara && Below(v, chara->m_vStatus);
    if (scope == SCOPE_COMMON) return Below(v, recPlayState.m_vCommonVar);
    if (scope == SCOPE_STAGE) return Below(v, lpPlayWorld->m_vStageVar);
    return false;
}

bool StatusLeftOk(uint32_t v, const cCmdData& cmd, const cCharaBase* chara) {
    enum { OF_SYSTEM = 5 };
    switch (cmd.Param(STATUS_LEFT_KIND)) {
    case 0:
        if (cmd.Param(STATUS_SUBJECT) == OF_SYSTEM || cmd.Param(STATUS_STATUS) != 0) return true;
        return StatusVarOk(v, 0, true, chara);
    case 1:
        return StatusVarOk(v, cmd.Param(STATUS_LEFT_SCOPE), false, chara);
    default:
        return true;
    }
}

bool StatusRightOk(uint32_t v, const cCmdData& cmd, const cCharaBase* chara) {
    enum { OF_SYSTEM = 5, FROM_VARIABLE = 3 };
    switch (cmd.Param(STATUS_SOURCE)) {
    case 0:
        if (cmd.Param(STATUS_VALUE_SUBJECT) == OF_SYSTEM || cmd.Param(STATUS_VALUE_STATUS) != 0) return true;
        return StatusVarOk(v, 0, true, chara);
    case FROM_VARIABLE:
        return StatusVarOk(v, cmd.Param(STATUS_VALUE_SCOPE), false, chara);
    default:
        return true;
    }
}

struct VALIDROW {
    int kind;
    int index;
    VALIDFN valid;
};

constexpr VALIDROW kValid[] = {
    {9, 0, SoundOk},
    {10, 0, SoundOk},
    {11, 14, SoundOk},
    {12, 6, SoundOk},
    {13, 7, SoundOk},
    {14, 9, SoundOk},
    {15, 8, SoundOk},
    {35, 0, SoundOk},
    {11, 30, EffectOk},
    {12, 4, EffectOk},
    {29, 0, EffectOk},
    {30, 0, CharaEffectOk},
    {31, 0, ScrEffectOk},
    {32, 0, PictureOk},
    {36, 0, BgmOk},
    {11, 31, ShotItemOk},
    {12, 5, ShotItemOk},
    {13, 0, SummonOk<&cCommonPalette::m_vBlock, &cStageData::m_vBlockPal>},
    {14, 0, SummonOk<&cCommonPalette::m_vChara, &cStageData::m_vCharaPal>},
    {15, 0, SummonOk<&cCommonPalette::m_vItem, &cStageData::m_vItemPal>},
    {25, 0, GetItemOk},
    {26, 0, GraphicOk},
    {22, 0, StatusLeftOk},
    {22, 4, StatusRightOk},
};

bool IsValid(int kind, int index, int value, const cCmdData& cmd, const cCharaBase* chara) {
    for (const VALIDROW& row : kValid) {
        if (row.kind == kind && row.index == index) return row.valid(static_cast<uint32_t>(value), cmd, chara);
    }
    return true;
}

}  // namespace

void ApplyFlowBindings(cCmdData& cmd, cCharaBase* chara, cFlowRun* run) {
    if (!run) return;
    for (const CMDBINDING& binding : run->m_listBinding) ApplyParamBinding(cmd, binding, chara);
}

void ApplyItemBindings(cCmdData& cmd, cHero& hero) {
    for (const CMDBINDING& binding : hero.m_listItemBinding) ApplyParamBinding(cmd, binding, &hero);
}

void ApplyParamBinding(cCmdData& cmd, const CMDBINDING& binding, cCharaBase* chara) {
    const int kind = cmd.m_bItemCmd == 1 ? cmd.m_nKind + ITEM_CMD_KIND_OFFSET : cmd.m_nKind;
    if (binding.At(BIND_KIND) != kind || kind < 0 || kind >= CMD_KIND_NUM || !pfnSetCmdParam[kind]) return;
    const int index = binding.At(BIND_PARAM);
    int value = 0;
    pfnGetCmdParam[kind](value, index, cmd);
    int operand = 0;
    if (!ReadVariable(binding.At(BIND_SCOPE), binding.At(BIND_VAR), chara, operand)) return;
    int min = 0, max = 0;
    RangeOf(kind, index, cmd, min, max);
    ApplyValueOp(&value, operand, binding.At(BIND_OP), min, max);
    if (!IsValid(kind, index, value, cmd, chara)) return;
    pfnSetCmdParam[kind](value, index, cmd);
}

namespace {

// The operation in the value's own width: sums, differences, quotients and percentages wrap as that
// width's arithmetic does; a product is taken whole, so that one past the limits is held at them
// rather than wrapping back inside.
template <class T>
void ApplyValueOpT(T* value, T operand, int op, int min, int max) {
    const int64_t v = *value;
    const int64_t a = operand;
    int64_t result = v;
    switch (op) {
    case VALUE_OP_ASSIGN: result = a; break;
    case VALUE_OP_ADD: result = static_cast<T>(v + a); break;
    case VALUE_OP_SUB: result = static_cast<T>(v - a); break;
    case VALUE_OP_MUL: result = v * a; break;
    // The smallest value divided by -1 wraps back to itself.
    case VALUE_OP_DIV: if (a != 0) result = static_cast<T>(v / a); break;
    case VALUE_OP_MOD: if (a != 0) result = v % a; break;
    case VALUE_OP_PERCENT: result = static_cast<T>(PercentOf(*value, operand)); break;
    default: break;
    }
    if (result < min) result = min;
    if (result > max) result = max;
    *value = static_cast<T>(result);
}

}  // namespace

void ApplyValueOp(int* value, int operand, int op, int min, int max) {
    ApplyValueOpT<int32_t>(value, operand, op, min, max);
}

void ApplyValueOp8(int8_t* value, int8_t operand, int op, int min, int max) {
    ApplyValueOpT<int8_t>(value, operand, op, min, max);
}

void ApplyValueOp16(int16_t* value, int16_t operand, int op, int min, int max) {
    ApplyValueOpT<int16_t>(value, operand, op, min, max);
}
