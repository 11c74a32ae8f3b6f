/*
 * Loads, completes and stores one character entry. Load reads the registered fields, the head and
 * the flows in the order Save writes them, brings the values of older files up to date, copies in
 * the inherited groups and last clears references that lead nowhere. The switches in m_vInherit
 * tie these steps together: each belongs to the row of kCharaGroups at the same position, and the
 * migrations shift them to keep that match.
 */
#include "data/palette/cCharaPalette.h"

#include "data/RecordMigration.h"
#include "data/event/CmdData.h"
#include "data/palette/PaletteFile.h"
#include "data/palette/PaletteInherit.h"

namespace {

using Chara = cCharaPalette;

// Row k answers to switch k of m_vInherit, so moving, adding or removing a row also needs a step
// in kCharaMigrations and a matching CHARA_GROUP_COUNT. Members that only make sense together,
// such as an effect with its mode and loop switch, share a row so that an entry never takes half
// of a setting. Lists are replaced, not merged: the last row, 36, discards the entry's own flows.
const InheritGroup<Chara> kCharaGroups[CHARA_GROUP_COUNT] = {
    InheritName<Chara>,
    [](Chara& to, const Chara& from) {
        to.m_nOperate = from.m_nOperate;
        to.m_nInputDevice = from.m_nInputDevice;
    },
    [](Chara& to, const Chara& from) { to.m_nSide = from.m_nSide; },
    [](Chara& to, const Chara& from) { to.m_nCharaId = from.m_nCharaId; },
    InheritConditions<Chara>,
    [](Chara& to, const Chara& from) { to.m_nDir = from.m_nDir; },
    [](Chara& to, const Chara& from) { to.m_nCopies = from.m_nCopies; },
    [](Chara& to, const Chara& from) {
        to.m_nCopyX = from.m_nCopyX;
        to.m_nCopyStepX = from.m_nCopyStepX;
        to.m_bCopyMirrorX = from.m_bCopyMirrorX;
    },
    [](Chara& to, const Chara& from) {
        to.m_nCopyY = from.m_nCopyY;
        to.m_nCopyStepY = from.m_nCopyStepY;
        to.m_bCopyMirrorY = from.m_bCopyMirrorY;
    },
    InheritGraphic<Chara>,
    [](Chara& to, const Chara& from) { to.m_nAnimeSet = from.m_nAnimeSet; },
    [](Chara& to, const Chara& from) { to.m_nZ = from.m_nZ; },
    [](Chara& to, const Chara& from) { to.m_bTransparent = from.m_bTransparent; },
    [](Chara& to, const Chara& from) {
        to.m_nEffect = from.m_nEffect;
        to.m_nEffectMode = from.m_nEffectMode;
        to.m_bEffectLoop = from.m_bEffectLoop;
    },
    [](Chara& to, const Chara& from) {
        to.m_nDeathEffect = from.m_nDeathEffect;
        to.m_nDeathEffectMode = from.m_nDeathEffectMode;
    },
    [](Chara& to, const Chara& from) {
        to.m_bMarkShow = from.m_bMarkShow;
        to.m_nMark = from.m_nMark;
    },
    [](Chara& to, const Chara& from) { to.m_bFixDir = from.m_bFixDir; },
    [](Chara& to, const Chara& from) { to.m_nFly = from.m_nFly; },
    [](Chara& to, const Chara& from) {
        to.m_nInvincible = from.m_nInvincible;
        to.m_nInvincibleShow = from.m_nInvincibleShow;
    },
    [](Chara& to, const Chara& from) { to.m_bBlockChara = from.m_bBlockChara; },
    [](Chara& to, const Chara& from) { to.m_nScale = from.m_nScale; },
    [](Chara& to, const Chara& from) { to.m_bScrollSync = from.m_bScrollSync; },
    [](Chara& to, const Chara& from) {
        to.m_nSightShape = from.m_nSightShape;
        to.m_nSight = from.m_nSight;
    },
    [](Chara& to, const Chara& from) { to.m_nMaxHp = from.m_nMaxHp; },
    [](Chara& to, const Chara& from) { to.m_nMaxSp = from.m_nMaxSp; },
    [](Chara& to, const Chara& from) { to.m_nHitRange = from.m_nHitRange; },
    [](Chara& to, const Chara& from) { to.m_nPower = from.m_nPower; },
    [](Chara& to, const Chara& from) { to.m_nImpact = from.m_nImpact; },
    [](Chara& to, const Chara& from) { to.m_nHitEffect = from.m_nHitEffect; },
    [](Chara& to, const Chara& from) { to.m_nDefence = from.m_nDefence; },
    [](Chara& to, const Chara& from) { to.m_nImpactResist = from.m_nImpactResist; },
    [](Chara& to, const Chara& from) { to.m_nStopEase = from.m_nStopEase; },
    [](Chara& to, const Chara& from) {
        to.m_nActiveArea = from.m_nActiveArea;
        to.m_nActivation = from.m_nActivation;
    },
    [](Chara& to, const Chara& from) {
        to.m_nGroupSwitch = from.m_nGroupSwitch;
        to.m_bGroupSwitch = from.m_bGroupSwitch;
    },
    [](Chara& to, const Chara& from) { to.m_nScore = from.m_nScore; },
    [](Chara& to, const Chara& from) { to.m_nOpt49 = from.m_nOpt49; },
    [](Chara& to, const Chara& from) { to.m_vFlow = from.m_vFlow; },
};

// A group that joined later is inserted at `at` with its switch on, so that entries of older files
// keep inheriting what they inherited; the switches after it move up and the last one drops out.
void InsertSwitch(cVector<uint8_t>& switches, size_t at) {
    // A list of any stored length is brought to 37 switches first, so the writes below stay inside
    // it.
    switches.resize(CHARA_GROUP_COUNT);
    // Runs from the top down so that each switch is read before it is overwritten. With at = 27,
    // [36] takes [35] and so on until [28] takes [27]; running upwards would spread the old [27]
    // over all that follow.
    for (size_t k = CHARA_GROUP_COUNT - 1; k > at; --k) switches[k] = switches[k - 1];
    switches[at] = 1;
}

// Each number is the first version that stores the new form, so its step is meant for files below
// it. The order must stay ascending, because an insertion counts positions as they stood at its
// version: defence enters at 27, moves to 28 when the hit range enters at 24 and to 29 when scroll
// sync enters at 21, which is its row in kCharaGroups. A hit range of 2 in a version 203 file
// becomes 3.
const MigrationStep<Chara> kCharaMigrations[] = {
    {168,
     [](Chara& c) {
         c.m_nDefence = 0;
         InsertSwitch(c.m_vInherit, 27);
     }},
    {196,
     [](Chara& c) {
         c.m_nEffectMode = 0;
         c.m_nDeathEffectMode = 0;
     }},
    {201,
     [](Chara& c) {
         c.m_nHitRange = 0;
         InsertSwitch(c.m_vInherit, 24);
     }},
    // Hit range 2 (shots against characters) was inserted.
    {206, [](Chara& c) { if (c.m_nHitRange >= 2) c.m_nHitRange = static_cast<int8_t>(c.m_nHitRange + 1); }},
    {210,
     [](Chara& c) {
         c.m_bScrollSync = 0;
         InsertSwitch(c.m_vInherit, 21);
     }},
    {SHOT_SHEET_RENUMBER_VERSION, [](Chara& c) { MigrateShotGraphic(c.m_nGraphicKind, c.m_nGraphic); }},
    {285, [](Chara& c) { c.m_nInvincibleShow = 1; }},
};

// A flow that has only an id, a group or a trigger still counts as holding something and is kept.
bool IsEmptyFlow(const cFlowData& flow) {
    return flow.m_nId == 0 && flow.m_nGroup == 0 && flow.m_nTrigger == 0 && flow.m_vCond.empty() &&
           flow.m_vKeyCond.empty() && flow.m_vCmd.empty();
}

// Mirroring negates the whole sum, base offset included. With step 32 and offset 16, copy 2 lies
// at 80, or at -80 when dir is 1 and the mirror switch is on; copy 0 lies at the bare offset.
int CopyOffset(int n, int16_t step, int16_t offset, int8_t mirror, int dir) {
    const int value = n * step + offset;
    return dir == 1 && mirror ? -value : value;
}

}  // namespace

cCharaPalette::cCharaPalette() {
    Register(dwDataVersion);
    SetDefaults();
}

// The values that differ from a cleared record are set after Clear, which would otherwise wipe
// them. All switches start off, so a new entry inherits nothing.
void cCharaPalette::SetDefaults() {
    m_nCarryItem = 0;
    Clear();
    m_vInherit.assign(CHARA_GROUP_COUNT, 0);
    m_nGraphicKind = 1;
    m_nZ = 3;
    m_bEffectLoop = 1;
    m_nOperate = 1;
    m_nSide = 1;
    m_bFixDir = 1;
    m_nScale = 1;
    m_nMaxHp = 10;
    m_nStopEase = 10;
    m_nOpt49 = 1;
    m_nGraphic = 0;
    m_nDefence = 0;
}

// The order of these calls is the layout of the file, and each width must equal the size of its
// member. A field that joins later needs a version condition here and a migration step that gives
// it a value for older files. ClearRefs comes first so that registering again for another version
// does not append to the old list.
void cCharaPalette::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField1(&m_nInheritFrom, 1);
    AddField2(&m_nInheritIndex, 1);
    AddField1(&m_nCondMode, 1);
    AddField1(&m_bCondOnce, 1);
    AddField1(&m_nDir, 1);
    AddField1(&m_nCopies, 1);
    AddField2(&m_nCopyX, 1);
    AddField2(&m_nCopyStepX, 1);
    AddField2(&m_nCopyY, 1);
    AddField2(&m_nCopyStepY, 1);
    AddField1(&m_bCopyMirrorX, 1);
    AddField1(&m_bCopyMirrorY, 1);
    AddField2(&m_nGraphic, 1);
    AddField1(&m_nGraphicKind, 1);
    AddField2(&m_nGraphicSub, 1);
    AddField2(&m_nAnimeSet, 1);
    AddField1(&m_nZ, 1);
    AddField1(&m_bTransparent, 1);
    AddField2(&m_nEffect, 1);
    // A version 195 file goes straight from m_nEffect to m_bEffectLoop; reading a mode there would
    // shift every later field by one byte.
    if (version >= 196) AddField1(&m_nEffectMode, 1);
    AddField1(&m_bEffectLoop, 1);
    AddField2(&m_nDeathEffect, 1);
    if (version >= 196) AddField1(&m_nDeathEffectMode, 1);
    AddField1(&m_bMarkShow, 1);
    AddField2(&m_nMark, 1);
    AddField1(&m_nOperate, 1);
    AddField1(&m_nInputDevice, 1);
    AddField1(&m_nSide, 1);
    AddField1(&m_nCharaId, 1);
    AddField1(&m_nFly, 1);
    AddField1(&m_bFixDir, 1);
    AddField1(&m_nInvincible, 1);
    if (version >= 285) AddField1(&m_nInvincibleShow, 1);
    AddField1(&m_bBlockChara, 1);
    AddField1(&m_nScale, 1);
    if (version >= 210) AddField1(&m_bScrollSync, 1);
    AddField1(&m_nSightShape, 1);
    AddField1(&m_nSight, 1);
    AddField4(&m_nMaxHp, 1);
    AddField4(&m_nMaxSp, 1);
    AddField2(&m_nStopEase, 1);
    if (version >= 201) AddField1(&m_nHitRange, 1);
    AddField4(&m_nPower, 1);
    AddField1(&m_nImpact, 1);
    AddField2(&m_nHitEffect, 1);
    if (version >= 168) AddField4(&m_nDefence, 1);
    AddField1(&m_nImpactResist, 1);
    AddField4(&m_nScore, 1);
    AddField1(&m_nOpt49, 1);
    AddField1(&m_bGroupSwitch, 1);
    AddField2(&m_nGroupSwitch, 1);
    AddField1(&m_nActiveArea, 1);
    AddField1(&m_nActivation, 1);
    AddString(&m_strName);
}

// Migration must come before Inherit, which needs the switches at their present positions, and
// CheckRefs comes last so that it also covers the values just inherited.
void cCharaPalette::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    LoadEntryHead(file, *this, &m_nCarryItem);
    LoadFlowList(file, m_vFlow);
    // Filters the entry's own flows only; flows that Inherit copies in afterwards arrive as the
    // source entry holds them.
    if (!KeepTestPlayFlows()) RemoveTestPlayFlows(m_vFlow);
    RunMigrations(*this, kCharaMigrations, dwFileVersion);
    Inherit();
    CheckRefs();
}

// CheckRefs works on the entry itself, so saving can change it in memory, for instance by dropping
// empty flows.
void cCharaPalette::Save(cSaveFile& file) {
    CheckRefs();
    cDataRecord::Save(file);
    SaveEntryHead(file, *this, &m_nCarryItem);
    SaveFlowList(file, m_vFlow);
}

void cCharaPalette::Inherit() { InheritGroups(*this, kCharaGroups); }

void cCharaPalette::CheckRefs() {
    CheckInheritRef(*this);
    // A bad bitmap number falls back to 1, not 0, because these numbers start at 1. Even 1 may be
    // absent from the table, which is why HasDrawableGraphic tests again.
    if (m_nGraphicKind == 4 && !DbRefExists(DbTable::BmpCharaExc, m_nGraphic)) m_nGraphic = 1;
    if (m_nScale <= 0) m_nScale = 1;
    if (!DbRefExists(DbTable::AnimeSet, m_nAnimeSet)) m_nAnimeSet = 0;
    if (!DbRefExists(DbTable::CharaEffect, m_nEffect)) m_nEffect = 0;
    if (!DbRefExists(DbTable::CharaEffect, m_nDeathEffect)) m_nDeathEffect = 0;
    if (!DbRefExists(DbTable::Effect, m_nHitEffect)) m_nHitEffect = 0;
    // A character operated by the player neither blocks others nor has copies, even when its
    // source entry passed such values on.
    if (m_nOperate == 0) {
        m_bBlockChara = 0;
        m_nCopies = 0;
    }
    for (cFlowData& flow : m_vFlow)
        for (cCmdData& cmd : flow.m_vCmd) NormalizeCmdParams(cmd);
    // Later flows move down when one is dropped, so an index or pointer into m_vFlow must not be
    // kept across this call.
    std::erase_if(m_vFlow, IsEmptyFlow);
}

// Separate from CheckRefs, and not part of Load, because the result depends on how many entries
// both palettes hold at the moment of the call.
void cCharaPalette::CheckCmdRefs() {
    const cPaletteSizes common = CommonPaletteSizes(), stage = StagePaletteSizes();
    for (cFlowData& flow : m_vFlow)
        for (cCmdData& cmd : flow.m_vCmd) ClampCmdPaletteRefs(cmd, common, stage);
}

int cCharaPalette::GetOffsetX(int n, int dir) const { return CopyOffset(n, m_nCopyStepX, m_nCopyX, m_bCopyMirrorX, dir); }

// The vertical offset also flips on the left/right direction: dir 1 turns a copy 16 below into one
// 16 above when its mirror switch is on.
int cCharaPalette::GetOffsetY(int n, int dir) const { return CopyOffset(n, m_nCopyStepY, m_nCopyY, m_bCopyMirrorY, dir); }

bool cCharaPalette::HasDrawableGraphic() const {
    // Kinds other than 4 pass without a look at their number. For kind 4 the lower bound matters
    // because entry 0 can exist in the table without being a bitmap number.
    return m_nGraphicKind != 4 || (m_nGraphic >= 1 && DbRefExists(DbTable::BmpCharaExc, m_nGraphic));
}
