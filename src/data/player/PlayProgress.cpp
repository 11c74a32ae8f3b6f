// The operations that move the progress on during play: naming the stage and keeping its best score,
// the values of the stage start for a retry, the hero properties carried into the next stage, the
// next round and the result kind whose ranking is shown.
#include <algorithm>
#include <cstdlib>

#include "data/StageName.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"
#include "support/MathConst.h"

namespace {

// What a stage end hands over for storing, and where the stored values go at the next stage start.
struct CARRYSOURCE {
    const cCharaPalette& entry;
    int32_t hp, sp, effect, effectMode, effectLoop, remainTime, lives, stageBgm;
};
struct CARRYTARGET {
    cCharaPalette& entry;
    int32_t& timeLimit;
    int32_t& lives;
    int32_t& stageBgm;
};

// One carried property: how it is stored and how it is applied (null: applied elsewhere).
struct CARRYPROPERTY {
    void (*store)(cCarryOver& to, const CARRYSOURCE& from);
    void (*apply)(const cCarryOver& from, CARRYTARGET& to);
};

template <auto... Members>
void CopyMembers(cCharaPalette& to, const cCharaPalette& from) {
    ((to.*Members = from.*Members), ...);
}

// A property that is a group of members of the hero's character entry.
template <auto... Members>
constexpr CARRYPROPERTY CharaProperty() {
    return {[](cCarryOver& to, const CARRYSOURCE& from) { CopyMembers<Members...>(to.m_Chara, from.entry); },
            [](const cCarryOver& from, CARRYTARGET& to) { CopyMembers<Members...>(to.entry, from.m_Chara); }};
}

using P = cCharaPalette;

const CARRYPROPERTY tblCarryProperty[CARRY_PROPERTY_COUNT] = {
    {[](cCarryOver& to, const CARRYSOURCE& from) {
         CopyMembers<&P::m_nGraphic, &P::m_nGraphicKind, &P::m_nGraphicSub>(to.m_Chara, from.entry);
     },
     [](const cCarryOver& from, CARRYTARGET& to) {
         CopyMembers<&P::m_nGraphic, &P::m_nGraphicKind, &P::m_nGraphicSub>(to.entry, from.m_Chara);
         // Graphic 0 draws nothing; a carried 0 arrives as the first graphic.
         if (to.entry.m_nGraphic == 0) to.entry.m_nGraphic = 1;
     }},
    CharaProperty<&P::m_nAnimeSet>(),
    CharaProperty<&P::m_nZ>(),
    CharaProperty<&P::m_bTransparent>(),
    // The effect the hero shows at the end of the stage, not the one of its entry.
    {[](cCarryOver& to, const CARRYSOURCE& from) {
         to.m_Chara.m_nEffect = static_cast<int16_t>(from.effect);
         to.m_Chara.m_nEffectMode = static_cast<int8_t>(from.effectMode);
         to.m_Chara.m_bEffectLoop = static_cast<int8_t>(from.effectLoop);
     },
     [](const cCarryOver& from, CARRYTARGET& to) {
         CopyMembers<&P::m_nEffect, &P::m_nEffectMode, &P::m_bEffectLoop>(to.entry, from.m_Chara);
     }},
    CharaProperty<&P::m_bFixDir>(),
    CharaProperty<&P::m_nFly>(),
    CharaProperty<&P::m_nInvincible>(),
    CharaProperty<&P::m_nScale>(),
    CharaProperty<&P::m_bScrollSync>(),
    CharaProperty<&P::m_nSightShape, &P::m_nSight>(),
    {[](cCarryOver& to, const CARRYSOURCE& from) { to.m_nHp = from.hp; }, nullptr},
    {[](cCarryOver& to, const CARRYSOURCE& from) { to.m_nSp = from.sp; }, nullptr},
    CharaProperty<&P::m_nMaxHp>(),
    CharaProperty<&P::m_nMaxSp>(),
    CharaProperty<&P::m_nHitRange>(),
    CharaProperty<&P::m_nPower>(),
    CharaProperty<&P::m_nImpact>(),
    CharaProperty<&P::m_nDefence>(),
    CharaProperty<&P::m_nImpactResist>(),
    CharaProperty<&P::m_nStopEase>(),
    CharaProperty<&P::m_vFlow>(),
    {[](cCarryOver& to, const CARRYSOURCE& from) { to.m_nRemainTime = from.remainTime; },
     [](const cCarryOver& from, CARRYTARGET& to) { to.timeLimit = from.m_nRemainTime; }},
    {[](cCarryOver& to, const CARRYSOURCE& from) { to.m_nLife = from.lives; },
     [](const cCarryOver& from, CARRYTARGET& to) { to.lives = from.m_nLife; }},
    {[](cCarryOver& to, const CARRYSOURCE& from) { to.m_nStageBgm = from.stageBgm; },
     [](const cCarryOver& from, CARRYTARGET& to) { to.stageBgm = from.m_nStageBgm; }},
};

constexpr int CARRY_HP = 11;
constexpr int CARRY_SP = 12;

// The retry switch of each game kind that has one.
constexpr int32_t cSystemData::*tblRetryRestore[] = {
    &cSystemData::m_bStoryRetryRestore,
    &cSystemData::m_bChallengeRetryRestore,
    &cSystemData::m_bFreeRetryRestore,
};

}  // namespace

void cPlayState::SetStageFile(const std::string& name, int variationOn, int varNo, int varValue) {
    m_strStageName = name;
    m_bVariation = variationOn;
    m_nVarNo = varNo;
    m_nVarValue = varValue;
    m_bSeries = 0;
    const size_t series = FindSeriesSuffix(m_strStageName);
    if (series != std::string::npos) {
        m_bSeries = 1;
        m_strStageName.resize(series);
        m_strStageName += ".";
    } else {
        // Keeps everything up to and with the last "."; '.' is never a Shift-JIS trail byte.
        const size_t dot = m_strStageName.rfind('.');
        m_strStageName.resize(dot == std::string::npos ? 0 : dot + 1);
    }
    m_strStageKey = m_strStageName;
    if (m_bVariation) AddVariationSuffix(m_strStageKey, 1, m_nVarNo, m_nVarValue);
}

void cPlayState::RecordClearScore(const std::string& stageName, const std::string& stageKey, int variationOn,
                                  int varNo, int varValue, int32_t score) {
    auto found = std::find_if(m_vClearRecord.begin(), m_vClearRecord.end(),
                              [&](const cClearRecord& r) { return r.m_strStageKey == stageKey; });
    if (found == m_vClearRecord.end()) {
        cClearRecord record;
        record.m_strStageName = stageName;
        record.m_strStageKey = stageKey;
        record.m_bVariation = variationOn;
        record.m_nVarNo = varNo;
        record.m_nVarValue = varValue;
        record.m_nBestScore = score;
        m_vClearRecord.push_back(record);
        m_nTotalScore = WrapAdd(m_nTotalScore, score);
        return;
    }
    if (found->m_nBestScore >= score) return;
    m_nTotalScore = WrapAdd(m_nTotalScore, WrapSub(score, found->m_nBestScore));
    found->m_nBestScore = score;
}

int32_t cPlayState::GetClearScore(const std::string& stageKey) const {
    for (const cClearRecord& r : m_vClearRecord)
        if (r.m_strStageKey == stageKey) return r.m_nBestScore;
    return 0;
}

void cPlayState::RecalcTotalScore() {
    m_nTotalScore = 0;
    for (const cClearRecord& r : m_vClearRecord)
        if (recWorldMap.IsStageLinked(r.m_strStageName, r.m_bVariation, r.m_nVarNo, r.m_nVarValue))
            m_nTotalScore = WrapAdd(m_nTotalScore, r.m_nBestScore);
}

void cPlayState::SaveStageStart() {
    m_vSavedVar = m_vCommonVar;
    m_nSavedLife = m_nLife;
    m_nSavedPlayScore = m_nPlayScore;
}

int32_t cPlayState::RestoreStageStart(int all, int gameKind, int directStart) {
    bool variables = all;
    if (!all) {
        if (directStart) variables = recSystem.m_bTestRetryRestore;
        else if (gameKind >= 0 && gameKind < static_cast<int>(std::size(tblRetryRestore)))
            variables = recSystem.*tblRetryRestore[gameKind];
        else variables = true;
    }
    if (variables) m_vCommonVar = m_vSavedVar;
    if (all) m_nLife = m_nSavedLife;
    m_nPlayScore = m_nSavedPlayScore;
    return m_nPlayScore;
}

void cPlayState::StoreCarryOver(int slot, const cCharaPalette& entry, int32_t hp, int32_t sp, int32_t effect,
                                int32_t effectMode, int32_t effectLoop, int32_t remainTime, int32_t lives,
                                int32_t stageBgm) {
    m_bCarryStored = 1;
    cCarryOver& stored = m_vCarryOver.At(slot);
    const CARRYSOURCE source{entry, hp, sp, effect, effectMode, effectLoop, remainTime, lives, stageBgm};
    for (int p = 0; p < CARRY_PROPERTY_COUNT; ++p) {
        if (!recSystem.m_vCarrySwitch.At(p)) continue;
        tblCarryProperty[p].store(stored, source);
        m_vCarryFlag.At(p) = 1;
    }
}

void cPlayState::ApplyCarryOver(int slot, cCharaPalette& entry, int32_t& stageTimeLimit, int32_t& stageBgm) {
    if (!m_bCarryStored) return;
    const cCarryOver& stored = m_vCarryOver.At(slot);
    CARRYTARGET target{entry, stageTimeLimit, m_nLife, stageBgm};
    for (int p = 0; p < CARRY_PROPERTY_COUNT; ++p) {
        const CARRYPROPERTY& property = tblCarryProperty[p];
        if (property.apply && recSystem.m_vCarrySwitch.At(p) && m_vCarryFlag.At(p)) property.apply(stored, target);
    }
}

void cPlayState::ApplyCarryOverHpSp(int slot, int32_t& hp, int32_t& sp) {
    if (!m_bCarryStored) return;
    const cCarryOver& stored = m_vCarryOver.At(slot);
    if (recSystem.m_vCarrySwitch.At(CARRY_HP) && m_vCarryFlag.At(CARRY_HP)) hp = stored.m_nHp;
    if (recSystem.m_vCarrySwitch.At(CARRY_SP) && m_vCarryFlag.At(CARRY_SP)) sp = stored.m_nSp;
}

void cPlayState::ResetCarryOver() {
    // A project's list may run past the carried properties; only those have flags.
    const int count = std::min<int>(recSystem.m_vCarryResetSwitch.size(), CARRY_PROPERTY_COUNT);
    for (int i = 0; i < count; ++i)
        if (recSystem.m_vCarryResetSwitch[i]) m_vCarryFlag.At(i) = 0;
}

void cPlayState::StartNextRound() {
    // A loaded file may hold any count; it wraps as the 32-bit counter always did.
    m_nRound = WrapAdd(m_nRound, 1);
    m_vStageSwitch.Fill(0);
    m_vStageSwitch.At(0) = 1;
    m_nMapX = recWorldMap.m_nStartX;
    m_nMapY = recWorldMap.m_nStartY;
}

void cPlayState::StepRankingKind(int gameKind, int steps) {
    // A project may store fewer than five switches (the missing ones are off), and a file any kind.
    bool on[RANKING_KIND_COUNT] = {};
    const cVector<uint8_t>& switches = recSystem.m_vModeSetting.At(gameKind).m_vResultKind;
    int enabled = 0;
    for (int k = 0; k < RANKING_KIND_COUNT && k < static_cast<int>(switches.size()); ++k) {
        on[k] = switches[k] != 0;
        enabled += on[k];
    }
    ClampRankingKind();
    if (!enabled) return;
    const int direction = steps < 0 ? -1 : 1;
    auto step = [&] {
        do m_nRankingKind = (m_nRankingKind + direction + RANKING_KIND_COUNT) % RANKING_KIND_COUNT;
        while (!on[m_nRankingKind]);
    };
    if (steps == 0) {
        if (!on[m_nRankingKind]) step();
        return;
    }
    // After the first step the kind is an enabled one, and every `enabled` further steps come back
    // to it.
    step();
    long long rest = (std::llabs(static_cast<long long>(steps)) - 1) % enabled;
    while (rest-- > 0) step();
}
