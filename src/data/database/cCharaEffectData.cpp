/*
 * Holds the parameters that each effect kind takes and applies them to loaded definitions. The two
 * classes differ only in what the virtual Vocabulary returns: Load fetches default roughness from
 * it, GetParamInfo the row of the kind, and ClampParams the ranges in that row. EffectStep turns
 * start, end and time into a step per frame.
 */
#include "data/database/cCharaEffectData.h"

#include <algorithm>

namespace {

// The minimum of 0 makes ClampParams pass over an unused parameter and keep whatever the file
// stored there.
constexpr EFFECTPARAMINFO NONE = {"", 0, 0, 0};

// 実行時間(1/10s) with its default.
constexpr EFFECTPARAMINFO Time(int16_t def) { return {"実行時間(1/10s)", 1, 9999, def}; }

}  // namespace

// The row number is the stored kind and the column is the index into m_nParam. The case labels in
// cCharaEffect::InitFromDef and the pairs in charaRoughness count on this order, so a row put in
// between would break both.
const EFFECTPARAMINFO tblCharaEffectParam[CHARAEFFECT_KINDS][EFFECT_PARAMS] = {
    {NONE, NONE, NONE, NONE, NONE},
    {Time(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, NONE, NONE},
    {Time(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4}, NONE},
    {Time(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4}, NONE},
    {Time(5), {"開始幅(dot)", 0, 999, 0}, {"終了幅(dot)", 0, 999, 32}, {"波の数", 2, 16, 2},
     {"波の粗さ(dot)", 1, 4, 2}},
    {Time(5), {"開始幅(dot)", 0, 999, 0}, {"終了幅(dot)", 0, 999, 32}, {"波の数", 2, 16, 2},
     {"波の粗さ(dot)", 1, 4, 2}},
    {Time(10), {"点滅間隔(1/60s)", 1, 9999, 2}, NONE, NONE, NONE},
    {Time(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, NONE, NONE},
    {Time(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, NONE, NONE},
    {Time(10), {"開始位置(dot)", 0, 9999, 0}, {"終了位置(dot)", 0, 9999, 256}, NONE, NONE},
    {Time(5), {"開始半径(dot)", 0, 32, 32}, {"終了半径(dot)", 0, 32, 0}, {"円の粗さ(dot)", 1, 4, 2}, NONE},
    {Time(10), {"開始幅(dot)", 0, 320, 32}, {"終了幅(dot)", 0, 320, 64}, NONE, NONE},
    {Time(10), {"開始距離", 0, 100, 100}, {"終了距離", 0, 100, 5}, {"ズレX(dot)", -16, 16, 0},
     {"ズレY(dot)", -16, 16, 0}},
    {Time(10), {"開始合成度", 1, 4, 1}, {"終了合成度", 1, 4, 1}, {"色", 16, 207, 16}, NONE},
    {Time(10), {"点滅間隔(1/60s)", 1, 9999, 9999}, NONE, NONE, NONE},
    {Time(10), {"開始強度", 1, 16, 1}, {"終了強度", 1, 16, 8}, NONE, NONE},
    {Time(10), {"開始強度", 1, 4, 1}, {"終了強度", 1, 4, 4}, NONE, NONE},
};

// Screen kinds have a numbering of their own: kind 4 is a split here but a wave in the character
// table.
const EFFECTPARAMINFO tblScrEffectParam[SCREFFECT_KINDS][EFFECT_PARAMS] = {
    {NONE, NONE, NONE, NONE, NONE},
    {Time(10), {"開始座標X(dot)", -640, 640, 0}, {"開始座標Y(dot)", -480, 480, 0}, {"終了座標X(dot)", -640, 640, 640},
     {"終了座標Y(dot)", -480, 480, 0}},
    {Time(10), {"振動幅(dot)", 1, 640, 4}, {"振動回数", 1, 9999, 4}, NONE, NONE},
    {Time(10), {"振動幅(dot)", 1, 480, 4}, {"振動回数", 1, 9999, 4}, NONE, NONE},
    {Time(10), {"開始位置(dot)", 0, 640, 0}, {"終了位置(dot)", 0, 640, 640}, {"分割数", 2, 240, 15}, NONE},
    {Time(10), {"開始位置(dot)", 0, 480, 0}, {"終了位置(dot)", 0, 480, 480}, {"分割数", 2, 320, 20}, NONE},
    {Time(10), {"開始幅(dot)", 0, 640, 0}, {"終了幅(dot)", 0, 640, 640}, {"波の数", 2, 240, 4},
     {"波の粗さ(dot)", 1, 48, 8}},
    {Time(10), {"開始幅(dot)", 0, 480, 0}, {"終了幅(dot)", 0, 480, 480}, {"波の数", 2, 320, 4},
     {"波の粗さ(dot)", 1, 64, 10}},
    {Time(10), {"点滅間隔(1/60s)", 1, 9999, 10}, NONE, NONE, NONE},
    {Time(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, NONE, NONE},
    {Time(10), {"開始半径(dot)", 0, 640, 640}, {"終了半径(dot)", 0, 640, 0}, {"円の粗さ(dot)", 1, 48, 8}, NONE},
    {Time(10), {"開始幅(dot)", 0, 6400, 640}, {"終了幅(dot)", 0, 6400, 1280}, NONE, NONE},
    {Time(10), {"開始距離", 0, 1500, 1500}, {"終了距離", 0, 1500, 5}, {"ズレX(dot)", -320, 320, 0},
     {"ズレY(dot)", -240, 240, 0}},
    {Time(10), {"開始強度", 1, 240, 1}, {"終了強度", 1, 240, 60}, NONE, NONE},
};

// There is no row for kind 0, so the index is one less than in the parameter table: 波（横） at index
// 3 is kind 4.
const char* const tblCharaEffectName[CHARAEFFECT_KINDS] = {
    "破裂", "分割（横）", "分割（縦）", "波（横）", "波（縦）", "点滅", "回転A", "回転B", "回転（奥）",
    "円",   "拡大",       "レンズ",     "色変化",   "半透明",   "モザイク", "ぼかし", "",
};

const char* const tblScrEffectName[SCREFFECT_KINDS] = {
    "移動", "振動（横）", "振動（縦）", "分割（横）", "分割（縦）", "波（横）", "波（縦）",
    "点滅", "回転",       "円",         "拡大",       "レンズ",     "モザイク", "",
};

namespace {

// Each pair must point at a 粗さ column: {10, 3} is the fourth parameter of kind 10.
constexpr int32_t charaRoughness[][2] = {{4, 4}, {5, 4}, {10, 3}};
constexpr int32_t scrRoughness[][2] = {{6, 4}, {7, 4}, {10, 3}};

const EFFECTVOCABULARY charaVocabulary = {tblCharaEffectParam, charaRoughness};
const EFFECTVOCABULARY scrVocabulary = {tblScrEffectParam, scrRoughness};

}  // namespace

cCharaEffectData::cCharaEffectData() {
    Clear();
    m_nKind = 1;
}

void cCharaEffectData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddString(&m_strName);
    AddField4(&m_nKind, 1);
    AddField4(m_nParam, EFFECT_PARAMS);
}

void cCharaEffectData::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    if (dwFileVersion >= 511) return;
    const EFFECTVOCABULARY& vocabulary = Vocabulary();
    // At most one pair matches the kind. A screen effect of kind 7, for instance, gets m_nParam[4]
    // = 10.
    for (const auto& [kind, param] : vocabulary.roughness)
        if (m_nKind == kind) m_nParam[param] = vocabulary.param[kind][param].nDefault;
}

const EFFECTPARAMINFO* cCharaEffectData::GetParamInfo() const {
    std::span<const EFFECTPARAMINFO[EFFECT_PARAMS]> rows = Vocabulary().param;
    // The limit follows the class: kind 14 has a row for characters but gives null for screen
    // effects.
    if (m_nKind <= 0 || static_cast<size_t>(m_nKind) >= rows.size()) return nullptr;
    return rows[m_nKind];
}

void cCharaEffectData::ClampParams() {
    const EFFECTPARAMINFO* info = GetParamInfo();
    if (!info) return;
    // A character effect's split count of 40 becomes 16 and a duration of 0 becomes 1, while a
    // range such as -16..16 is not enforced.
    for (int p = 0; p < EFFECT_PARAMS; ++p)
        if (info[p].nMin > 0) m_nParam[p] = std::clamp<int32_t>(m_nParam[p], info[p].nMin, info[p].nMax);
}

const EFFECTVOCABULARY& cCharaEffectData::Vocabulary() const { return charaVocabulary; }

const EFFECTVOCABULARY& cScrEffectData::Vocabulary() const { return scrVocabulary; }

double EffectStep(int32_t start, int32_t end, int32_t time) {
    // Widened first, because start and end may lie so far apart that a 32-bit difference
    // overflows.
    int64_t distance = static_cast<int64_t>(end) - start;
    // Definitions reach the templates with their times in range; a time of 0 or below would divide by
    // zero, and lasts a tenth of a second instead.
    if (time <= 0) time = 1;
    // Six frames make a tenth of a second: 0 to 32 in 5 tenths gives 32 / 30, about 1.07. The step
    // has no sign; the direction is chosen in Advance.
    return static_cast<double>(distance < 0 ? -distance : distance) / (static_cast<double>(time) * 6);
}
