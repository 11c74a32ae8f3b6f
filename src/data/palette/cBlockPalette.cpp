/*
 * Defines a palette's block entry: its defaults, its stored fields and the groups of them it can
 * take from another entry. Loading reads the entry, renumbers old graphics, copies the switched-on
 * groups from the source entry and then checks the result. The source lists must therefore be in
 * place before an entry is loaded. The item reference is checked separately, outside loading and
 * saving.
 */
#include "data/palette/cBlockPalette.h"

#include "data/RecordMigration.h"
#include "data/palette/PaletteFile.h"
#include "data/palette/PaletteInherit.h"
#include "data/palette/cItemPalette.h"

namespace {

using Block = cBlockPalette;

// A row's position is its switch number in m_vInherit, so moving or inserting a row would give
// stored switches another meaning.
const InheritGroup<Block> kBlockGroups[BLOCK_GROUP_COUNT] = {
    InheritName<Block>,
    InheritConditions<Block>,
    InheritGraphic<Block>,
    [](Block& to, const Block& from) { to.m_nLayer = from.m_nLayer; },
    [](Block& to, const Block& from) { to.m_bHidden = from.m_bHidden; },
    [](Block& to, const Block& from) {
        to.m_nMarkShow = from.m_nMarkShow;
        to.m_nMark = from.m_nMark;
    },
    [](Block& to, const Block& from) { to.m_nHit = from.m_nHit; },
    [](Block& to, const Block& from) { to.m_nPassGroup = from.m_nPassGroup; },
    [](Block& to, const Block& from) {
        to.m_nEffect = from.m_nEffect;
        to.m_nEffectValue = from.m_nEffectValue;
    },
    [](Block& to, const Block& from) {
        to.m_nItemFrom = from.m_nItemFrom;
        to.m_nItemIndex = from.m_nItemIndex;
    },
    [](Block& to, const Block& from) { to.m_bFixed = from.m_bFixed; },
};

const MigrationStep<Block> kBlockMigrations[] = {
    {SHOT_SHEET_RENUMBER_VERSION, [](Block& b) { MigrateShotGraphic(b.m_nGraphicKind, b.m_nGraphicSub); }},
};

}  // namespace

cBlockPalette::cBlockPalette() {
    Register(dwDataVersion);
    SetDefaults();
}

void cBlockPalette::SetDefaults() {
    Clear();
    m_nHit = 1;
    m_vInherit.assign(BLOCK_GROUP_COUNT, 0);
    m_nPassGroup = 255;
    m_nGraphic = 0;
}

void cBlockPalette::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField1(&m_nInheritFrom, 1);
    AddField2(&m_nInheritIndex, 1);
    AddField1(&m_nCondMode, 1);
    AddField1(&m_bCondOnce, 1);
    AddField2(&m_nGraphic, 1);
    AddField1(&m_nGraphicKind, 1);
    AddField2(&m_nGraphicSub, 1);
    AddField1(&m_nLayer, 1);
    AddField1(&m_bHidden, 1);
    AddField1(&m_nMarkShow, 1);
    AddField2(&m_nMark, 1);
    AddField1(&m_nHit, 1);
    AddField1(&m_nPassGroup, 1);
    AddField1(&m_nEffect, 1);
    AddField4(&m_nEffectValue, 1);
    AddField1(&m_nItemFrom, 1);
    AddField2(&m_nItemIndex, 1);
    AddField1(&m_bFixed, 1);
    AddString(&m_strName);
}

void cBlockPalette::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    LoadEntryHead(file, *this, nullptr);
    // Must come before Inherit: a source entry loaded earlier is already renumbered, so a graphic
    // it moved from 10 to 11 would become 12 if it were copied first.
    RunMigrations(*this, kBlockMigrations, dwFileVersion);
    Inherit();
    CheckRefs();
}

void cBlockPalette::Save(cSaveFile& file) {
    CheckRefs();
    cDataRecord::Save(file);
    SaveEntryHead(file, *this, nullptr);
}

void cBlockPalette::Inherit() { InheritGroups(*this, kBlockGroups); }

void cBlockPalette::CheckRefs() {
    CheckInheritRef(*this);
    // A block without a graphic can neither be hit nor fixed. Load checks this after Inherit, so a
    // graphic of 0 taken from the source counts too.
    if (m_nGraphic == 0) {
        m_nHit = 0;
        m_bFixed = 0;
    }
}

void cBlockPalette::CheckItemRef() {
    // With 10 items in the source list, index 9 stays, while 10 or -1 clears both fields.
    if (!IsMissingPaletteRef<cItemPalette>(m_nItemFrom, m_nItemIndex)) return;
    m_nItemFrom = PAL_NONE;
    m_nItemIndex = 0;
}
