#pragma once
// Character-effect and screen-effect definitions: a kind and five parameters. Parameter 1 (index 0)
// is always the duration in tenths of a second; the meaning of the others depends on the kind, as the
// parameter tables below give them. Parameters labelled 開始/終了 hold the values at the start and at
// the end of the effect. Both classes share one layout and one registration.
#include <cstdint>
#include <span>
#include <string>

#include "support/DataRecord.h"

constexpr int EFFECT_PARAMS = 5;
constexpr int CHARAEFFECT_KINDS = 17;  // kind 0 (none) and 16 kinds
constexpr int SCREFFECT_KINDS = 14;    // kind 0 (none) and 13 kinds

// One parameter as the authoring tool offers it. Kind 0 and the parameters a kind does not use have
// an empty label and the range 0..0.
struct EFFECTPARAMINFO {
    const char* szLabel;
    int16_t nMin;
    int16_t nMax;
    int16_t nDefault;
};

// Rows indexed by kind.
extern const EFFECTPARAMINFO tblCharaEffectParam[CHARAEFFECT_KINDS][EFFECT_PARAMS];
extern const EFFECTPARAMINFO tblScrEffectParam[SCREFFECT_KINDS][EFFECT_PARAMS];
// Row k - 1 names kind k; an empty row ends each table.
extern const char* const tblCharaEffectName[CHARAEFFECT_KINDS];
extern const char* const tblScrEffectName[SCREFFECT_KINDS];

// What a definition class knows about its kinds.
struct EFFECTVOCABULARY {
    std::span<const EFFECTPARAMINFO[EFFECT_PARAMS]> param;
    // {kind, parameter index} of the roughness parameters, which joined the files at 511.
    std::span<const int32_t[2]> roughness;
};

class cCharaEffectData : public cDataRecord {
public:
    cCharaEffectData();
    void RegisterFields(uint32_t version) override;
    // The record body; definitions from files before 511 get the default roughness.
    void Load(cLoadFile& file) override;

    // The parameters of the definition's kind, or null for kind 0 and kinds the program does not know.
    const EFFECTPARAMINFO* GetParamInfo() const;
    // Brings every parameter whose range leaves out 0 (durations, split and wave counts, intervals,
    // roughness, strengths, colours) into its range. The effects divide by these or count with them,
    // and the authoring tool never writes them out of range, so only a damaged file is changed.
    void ClampParams();

    int32_t m_nKind = 1;  // 0 none
    int32_t m_nParam[EFFECT_PARAMS] = {};
    std::string m_strName;

protected:
    virtual const EFFECTVOCABULARY& Vocabulary() const;
};

class cScrEffectData : public cCharaEffectData {
protected:
    const EFFECTVOCABULARY& Vocabulary() const override;
};

// The change per frame (1/60 s) of a value that goes from start to end in time tenths of a second; a
// time of 0 or below counts as 1.
double EffectStep(int32_t start, int32_t end, int32_t time);

// The definition that a template of entry id reads: the entry of the table, or of its working copy
// for a reversed template, with its parameters brought into range.
template <class T>
T& TemplateDef(cVector<T>& table, cVector<T>& workingCopy, int32_t id, int32_t reversed) {
    T& def = (reversed ? workingCopy : table).At(id);
    def.ClampParams();
    return def;
}
