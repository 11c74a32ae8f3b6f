#include "game/events/ParamBinding.h"

#include <cstdint>
#include <utility>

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
#include "play/cPlayScene.h"

namespace {

// Where a bindable setting lives in a command record, and its width in bytes.
struct PARAMSLOT {
    void* p = nullptr;
    int width = 0;
};

PARAMSLOT Slot(int8_t* p) { return {p, 1}; }
PARAMSLOT Slot(int16_t* p) { return {p, 2}; }
PARAMSLOT Slot(int32_t* p) { return {p, 4}; }

using SLOTFN = PARAMSLOT (*)(cCmdData& cmd);

template <auto Field>
PARAMSLOT Move(cCmdData& cmd) {
    return cmd.m_spMove ? Slot(&((*cmd.m_spMove).*Field)) : PARAMSLOT{};
}
template <auto Field>
PARAMSLOT Shot(cCmdData& cmd) {
    return cmd.m_spShot ? Slot(&((*cmd.m_spShot).*Field)) : PARAMSLOT{};
}
// Value I of the three formation or movement values.
template <auto Field, int I>
PARAMSLOT ShotValue(cCmdData& cmd) {
    return cmd.m_spShot ? Slot(&((*cmd.m_spShot).*Field)[I]) : PARAMSLOT{};
}
// The command's own sound.
PARAMSLOT Sound(cCmdData& cmd) { return Slot(&cmd.m_nSe); }
// Generic parameter N.
template <int N>
PARAMSLOT P(cCmdData& cmd) {
    return static_cast<size_t>(N) < cmd.m_vParam.size() ? Slot(&cmd.m_vParam[N]) : PARAMSLOT{};
}

struct PARAMROW {
    int kind;
    const char* label;
    int min;
    int max;
    SLOTFN slot;
};

constexpr int BIG = 2147483647;

// The bindable settings; a kind's rows in the order of the indices that bindings name.
constexpr PARAMROW kParams[] = {
    {2, "目標X", -16383, 16383, Move<&cEdMove::m_nTargetX>},
    {2, "目標X(dot)", -640, 640, Move<&cEdMove::m_nTargetDotX>},
    {2, "目標Y", -16383, 16383, Move<&cEdMove::m_nTargetY>},
    {2, "目標Y(dot)", -640, 640, Move<&cEdMove::m_nTargetDotY>},
    {2, "角度", -7200, 7200, Move<&cEdMove::m_nAngle>},
    {2, "分身値による増加角度", -7200, 7200, Move<&cEdMove::m_nAngleAdd>},
    {5, "目標のズレX(bl)", -640, 640, Move<&cEdMove::m_nTargetX>},
    {5, "目標Xのズレ(dot)", -640, 640, Move<&cEdMove::m_nTargetDotX>},
    {5, "目標Yのズレ(bl)", -640, 640, Move<&cEdMove::m_nTargetY>},
    {5, "目標Yのズレ(dot)", -640, 640, Move<&cEdMove::m_nTargetDotY>},
    {5, "角度", -7200, 7200, Move<&cEdMove::m_nAngle>},
    {5, "分身値による増加角度", -7200, 7200, Move<&cEdMove::m_nAngleAdd>},
    {6, "誘導性能の悪さ", 0, 10, Move<&cEdMove::m_nHoming>},
    {6, "分身値による増加誘導性能の悪さ", 0, 10, Move<&cEdMove::m_nHomingAdd>},
    {6, "目標Xのズレ(bl)", -640, 640, Move<&cEdMove::m_nTargetX>},
    {6, "目標Xのズレ(dot)", -640, 640, Move<&cEdMove::m_nTargetDotX>},
    {6, "目標Yのズレ(bl)", -640, 640, Move<&cEdMove::m_nTargetY>},
    {6, "目標Yのズレ(dot)", -640, 640, Move<&cEdMove::m_nTargetDotY>},
    {9, "効果音", 1, 9999, Sound},
    {10, "効果音", 1, 9999, Sound},
    {11, "グラフィック", 1, 120, Shot<&cEdShot::m_nGraphic>},
    {11, "Z座標", 0, 7, Shot<&cEdShot::m_nZ>},
    {11, "フォーメーション固有1", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 0>},
    {11, "フォーメーション固有2", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 1>},
    {11, "フォーメーション固有3", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 2>},
    {11, "発射数", 1, 127, Shot<&cEdShot::m_nCount>},
    {11, "発射数に対する分身数", 0, 20, Shot<&cEdShot::m_nCountClone>},
    {11, "角度のズレ", -7200, 7200, Shot<&cEdShot::m_nAngleOfs>},
    {11, "分身値による角度のズレ", -7200, 7200, Shot<&cEdShot::m_nAngleOfsAdd>},
    {11, "分散角度", 0, 180, Shot<&cEdShot::m_nSpread>},
    {11, "発射位置のズレX(dot)", -640, 640, Shot<&cEdShot::m_nOfsX>},
    {11, "分身値による発射位置のズレX(dot)", -640, 640, Shot<&cEdShot::m_nOfsXAdd>},
    {11, "発射位置のズレY(dot)", -640, 640, Shot<&cEdShot::m_nOfsY>},
    {11, "分身値による発射位置のズレY(dot)", -640, 640, Shot<&cEdShot::m_nOfsYAdd>},
    {11, "効果音", 1, 9999, Sound},
    {11, "勢力", 0, 7, Shot<&cEdShot::m_nSide>},
    {11, "移動タイプ固有1", 0, BIG, ShotValue<&cEdShot::m_nMoveArg, 0>},
    {11, "移動タイプ固有2", 0, BIG, ShotValue<&cEdShot::m_nMoveArg, 1>},
    {11, "移動タイプ固有3", 0, BIG, ShotValue<&cEdShot::m_nMoveArg, 2>},
    {11, "速度", -200, 200, Shot<&cEdShot::m_nSpeed>},
    {11, "分身値による増加速度", -200, 200, Shot<&cEdShot::m_nSpeedAdd>},
    {11, "加速度", -200, 200, Shot<&cEdShot::m_nAccel>},
    {11, "分身値による増加加速度", -200, 200, Shot<&cEdShot::m_nAccelAdd>},
    {11, "飛距離(hbl)", 0, 64, Shot<&cEdShot::m_nRange>},
    {11, "分身値による増加飛距離", -40, 40, Shot<&cEdShot::m_nRangeAdd>},
    {11, "存在時間(1/10s)", 1, 999, Shot<&cEdShot::m_nLife>},
    {11, "分身値よる増加存在時間", -99, 99, Shot<&cEdShot::m_nLifeAdd>},
    {11, "消滅値", 1, 9, Shot<&cEdShot::m_nVanish>},
    {11, "威力", -999999, 999999, Shot<&cEdShot::m_nPower>},
    {11, "衝撃", -20, 20, Shot<&cEdShot::m_nImpact>},
    {11, "エフェクト", 1, 999, Shot<&cEdShot::m_nEffect>},
    {11, "取得アイテム", 1, 9999, Shot<&cEdShot::m_nItem>},
    {12, "勢力", 0, 7, Shot<&cEdShot::m_nSide>},
    {12, "Z座標", 0, 7, Shot<&cEdShot::m_nZ>},
    {12, "威力", -999999, 999999, Shot<&cEdShot::m_nPower>},
    {12, "衝撃", -20, 20, Shot<&cEdShot::m_nImpact>},
    {12, "エフェクト", 1, 999, Shot<&cEdShot::m_nEffect>},
    {12, "取得アイテム", 1, 9999, Shot<&cEdShot::m_nItem>},
    {12, "効果音", 1, 9999, Sound},
    {13, "ブロック", 1, 9999, Shot<&cEdShot::m_nSummon>},
    {13, "フォーメーション固有1", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 0>},
    {13, "フォーメーション固有2", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 1>},
    {13, "フォーメーション固有3", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 2>},
    {13, "数", 1, 127, Shot<&cEdShot::m_nCount>},
    {13, "召喚位置のズレX(dot)", -640, 640, Shot<&cEdShot::m_nOfsX>},
    {13, "召喚位置のズレY(dot)", -640, 640, Shot<&cEdShot::m_nOfsY>},
    {13, "効果音", 1, 9999, Sound},
    // A summon keeps its lifetime where a shot keeps its range.
    {14, "キャラ", 1, 9999, Shot<&cEdShot::m_nSummon>},
    {14, "存在時間(1/10s)", 1, 9999, Shot<&cEdShot::m_nRange>},
    {14, "勢力", 0, 7, Shot<&cEdShot::m_nSide>},
    {14, "フォーメーション固有1", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 0>},
    {14, "フォーメーション固有2", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 1>},
    {14, "フォーメーション固有3", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 2>},
    {14, "数", 1, 127, Shot<&cEdShot::m_nCount>},
    {14, "召喚位置のズレX(dot)", -640, 640, Shot<&cEdShot::m_nOfsX>},
    {14, "召喚位置のズレY(dot)", -640, 640, Shot<&cEdShot::m_nOfsY>},
    {14, "効果音", 1, 9999, Sound},
    {15, "アイテム", 1, 9999, Shot<&cEdShot::m_nSummon>},
    {15, "存在時間(1/10s)", 1, 9999, Shot<&cEdShot::m_nRange>},
    {15, "フォーメーション固有1", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 0>},
    {15, "フォーメーション固有2", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 1>},
    {15, "フォーメーション固有3", 0, BIG, ShotValue<&cEdShot::m_nFormationArg, 2>},
    {15, "数", 1, 127, Shot<&cEdShot::m_nCount>},
    {15, "召喚位置のズレX(dot)", -640, 640, Shot<&cEdShot::m_nOfsX>},
    {15, "召喚位置のズレY(dot)", -640, 640, Shot<&cEdShot::m_nOfsY>},
    {15, "効果音", 1, 9999, Sound},
    {17, "次のステージの番号", 1, 99, P<1>},
    {17, "次のステージの初期位置X(bl)", 0, 999, P<6>},
    {17, "次のステージの初期位置Y(bl)", 0, 999, P<7>},
    {17, "クリア後のワールドマップの位置X", 0, 999, P<3>},
    {17, "クリア後のワールドマップの位置Y", 0, 999, P<4>},
    {19, "メッセージID", 0, 999, P<13>},
    {19, "座標X", 0, 16383, P<1>},
    {19, "座標Y", 0, 16383, P<2>},
    {19, "表示位置のズレX(dot)", -999, 999, P<3>},
    {19, "表示位置のズレY(dot)", -999, 999, P<4>},
    {20, "距離(hbl)", 0, 64, Move<&cEdMove::m_nDist>},
    {20, "分身値による増加距離(hbl)", -40, 40, Move<&cEdMove::m_nDistAdd>},
    {20, "目標X", -16383, 16383, Move<&cEdMove::m_nTargetX>},
    {20, "目標Y", -16383, 16383, Move<&cEdMove::m_nTargetY>},
    {20, "目標Xのズレ(dot)", -640, 640, Move<&cEdMove::m_nTargetDotX>},
    {20, "目標Yのズレ(dot)", -640, 640, Move<&cEdMove::m_nTargetDotY>},
    {21, "対象勢力", 0, 7, P<2>},
    {21, "対象キャラID", 0, 99, P<10>},
    {21, "キャラ変数と比較する数値", -999999, 999999, P<13>},
    {22, "変数（左辺）", 1, 999, P<2>},
    {22, "定数", -999999, 999999, P<7>},
    {22, "乱数の最小値", -999999, 999999, P<8>},
    {22, "乱数の最大値", -999999, 999999, P<9>},
    {22, "変数（右辺）", 1, 999, P<11>},
    {24, "対象勢力", 0, 7, P<1>},
    {25, "アイテム", 1, 9999, P<1>},
    {26, "グラフィック", 1, 999, P<1>},
    {26, "ズレ", -999, 999, P<2>},
    {29, "エフェクト", 1, 999, P<0>},
    {29, "座標X", 0, 16383, P<2>},
    {29, "座標Y", 0, 16383, P<3>},
    {29, "表示位置のズレX(dot)", -999, 999, P<4>},
    {29, "表示位置のズレY(dot)", -999, 999, P<5>},
    {29, "拡大率(%)", 1, 1000, P<7>},
    {30, "キャラエフェクト", 1, 999, P<0>},
    {31, "画面エフェクト", 1, 999, P<0>},
    {32, "ピクチャー", 1, 9999, P<0>},
    {32, "ピクチャーID", 0, 999, P<13>},
    {32, "座標X", 0, 16383, P<2>},
    {32, "座標Y", 0, 16383, P<3>},
    {32, "表示位置のズレX(dot)", -999, 999, P<4>},
    {32, "表示位置のズレY(dot)", -999, 999, P<5>},
    {32, "拡大率(%)", 1, 1000, P<7>},
    {33, "R", 0, 255, P<0>},
    {33, "G", 0, 255, P<1>},
    {33, "B", 0, 255, P<2>},
    {33, "%", 0, 100, P<3>},
    {34, "背景番号", 1, 8, P<0>},
    {35, "効果音", 1, 9999, P<0>},
    {36, "BGM", 1, 999, P<0>},
};

constexpr bool HasParams(int kind) {
    for (const PARAMROW& row : kParams) {
        if (row.kind == kind) return true;
    }
    return false;
}

PARAMSLOT SlotOf(int kind, int index, cCmdData& cmd) {
    int seen = 0;
    for (const PARAMROW& row : kParams) {
        if (row.kind == kind && seen++ == index) return row.slot(cmd);
    }
    return {};
}

template <int Kind>
void GetParam(int& value, int index, const cCmdData& cmd) {
    const PARAMSLOT s = SlotOf(Kind, index, const_cast<cCmdData&>(cmd));
    if (s.width == 1) value = *static_cast<int8_t*>(s.p);
    if (s.width == 2) value = *static_cast<int16_t*>(s.p);
    if (s.width == 4) value = *static_cast<int32_t*>(s.p);
}

template <int Kind>
void SetParam(int value, int index, cCmdData& cmd) {
    const PARAMSLOT s = SlotOf(Kind, index, cmd);
    if (s.width == 1) *static_cast<int8_t*>(s.p) = static_cast<int8_t>(value);
    if (s.width == 2) *static_cast<int16_t*>(s.p) = static_cast<int16_t>(value);
    if (s.width == 4) *static_cast<int32_t*>(s.p) = value;
}

template <size_t... K>
constexpr std::array<CMDPARAMGET, CMD_KIND_NUM> MakeGetters(std::index_sequence<K...>) {
    return {(HasParams(K) ? &GetParam<K> : nullptr)...};
}
template <size_t... K>
constexpr std::array<CMDPARAMSET, CMD_KIND_NUM> MakeSetters(std::index_sequence<K...>) {
    return {(HasParams(K) ? &SetParam<K> : nullptr)...};
}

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
        vars = &lpPlayScene->m_vStageVar;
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
    if (scope == SCOPE_STAGE) return Below(v, lpPlayScene->m_vStageVar);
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

cVector<cVector<cParamDesc>> vecCmdParam;

const std::array<CMDPARAMGET, CMD_KIND_NUM> pfnGetCmdParam = MakeGetters(std::make_index_sequence<CMD_KIND_NUM>());
const std::array<CMDPARAMSET, CMD_KIND_NUM> pfnSetCmdParam = MakeSetters(std::make_index_sequence<CMD_KIND_NUM>());

void cParamDesc::Set(const std::string& label, int min, int max) {
    m_strLabel = label;
    m_nMin = min;
    m_nMax = max;
}

void BuildCmdParamTable() {
    vecCmdParam.assign(CMD_KIND_NUM, cVector<cParamDesc>());
    for (const PARAMROW& row : kParams) vecCmdParam[row.kind].emplace_back().Set(row.label, row.min, row.max);
}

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
