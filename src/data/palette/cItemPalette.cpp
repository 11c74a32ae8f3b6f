/*
 * Loads, completes and stores one item entry, and looks entries up for item references. Load reads
 * fields, head and commands, then migrates, inherits and checks, in that order, so that the checks
 * also see inherited values. Save checks first and writes the same sequence.
 */
#include "data/palette/cItemPalette.h"

#include "data/RecordMigration.h"
#include "data/palette/PaletteFile.h"
#include "data/palette/PaletteInherit.h"

namespace {

using Item = cItemPalette;

// Row k answers to switch k of m_vInherit, 0 for the name up to 12 for the commands, so changing
// the order would make stored switches select other properties. The commands are replaced as a
// whole, not appended.
const InheritGroup<Item> kItemGroups[ITEM_GROUP_COUNT] = {
    InheritName<Item>,
    InheritConditions<Item>,
    [](Item& to, const Item& from) { to.m_nOpt5 = from.m_nOpt5; },
    [](Item& to, const Item& from) { to.m_nOpt6 = from.m_nOpt6; },
    InheritGraphic<Item>,
    [](Item& to, const Item& from) { to.m_nOpt10 = from.m_nOpt10; },
    [](Item& to, const Item& from) { to.m_bHidden = from.m_bHidden; },
    [](Item& to, const Item& from) {
        to.m_nMarkShow = from.m_nMarkShow;
        to.m_nMark = from.m_nMark;
    },
    [](Item& to, const Item& from) { to.m_nScale = from.m_nScale; },
    [](Item& to, const Item& from) { to.m_nPickup = from.m_nPickup; },
    [](Item& to, const Item& from) { to.m_bPickIcon = from.m_bPickIcon; },
    [](Item& to, const Item& from) { to.m_nSound = from.m_nSound; },
    [](Item& to, const Item& from) { to.m_vCmd = from.m_vCmd; },
};

const MigrationStep<Item> kItemMigrations[] = {
    {SHOT_SHEET_RENUMBER_VERSION, [](Item& i) { MigrateShotGraphic(i.m_nGraphicKind, i.m_nGraphic); }},
};

}  // namespace

cItemPalette::cItemPalette() {
    Register(dwDataVersion);
    SetDefaults();
}

void cItemPalette::SetDefaults() {
    Clear();
    m_vInherit.assign(ITEM_GROUP_COUNT, 0);
    m_nGraphicKind = 2;
    m_nGraphic = 0;
    m_bPickIcon = 1;
    m_nScale = 1;
    m_nOpt10 = 6;
}

// The order of the calls is the file layout and is the same for every version, so a new field
// would need a version condition to keep older files readable.
void cItemPalette::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField1(&m_nInheritFrom, 1);
    AddField2(&m_nInheritIndex, 1);
    AddField1(&m_nCondMode, 1);
    AddField1(&m_bCondOnce, 1);
    AddField2(&m_nOpt5, 1);
    AddField2(&m_nOpt6, 1);
    AddField2(&m_nGraphic, 1);
    AddField1(&m_nGraphicKind, 1);
    AddField2(&m_nGraphicSub, 1);
    AddField1(&m_nOpt10, 1);
    AddField1(&m_bHidden, 1);
    AddField1(&m_nMarkShow, 1);
    AddField2(&m_nMark, 1);
    // The pick-up icon is stored before the pick-up rule.
    AddField1(&m_bPickIcon, 1);
    AddField1(&m_nPickup, 1);
    AddField1(&m_nScale, 1);
    AddField2(&m_nSound, 1);
    AddString(&m_strName);
}

void cItemPalette::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    // The null stands for the carried item: an item body has no such int32 between its position
    // and its switches, and Save must pass null as well.
    LoadEntryHead(file, *this, nullptr);
    LoadRecordList(file, m_vCmd, DefaultElement<cCmdData>(), CMD_MIN_BODY);
    RunMigrations(*this, kItemMigrations, dwFileVersion);
    Inherit();
    CheckRefs();
}

void cItemPalette::Save(cSaveFile& file) {
    CheckRefs();
    cDataRecord::Save(file);
    SaveEntryHead(file, *this, nullptr);
    SaveRecordList(file, m_vCmd);
}

void cItemPalette::Inherit() { InheritGroups(*this, kItemGroups); }

void cItemPalette::CheckRefs() {
    CheckInheritRef(*this);
    if (m_nScale <= 0) m_nScale = 1;
    if (!DbRefExists(DbTable::Sound, m_nSound)) m_nSound = 0;
    for (cCmdData& cmd : m_vCmd) NormalizeCmdParams(cmd);
}

// Uses the palette sizes at the moment of the call and is not part of Load, so it has to be called
// once both palettes are filled.
void cItemPalette::CheckCmdRefs() {
    const cPaletteSizes common = CommonPaletteSizes(), stage = StagePaletteSizes();
    for (cCmdData& cmd : m_vCmd) ClampCmdPaletteRefs(cmd, common, stage);
}

const cItemPalette* GetItemPaletteEntry(int8_t source, int16_t index) {
    const cVector<cItemPalette>* list = PaletteSourceList<cItemPalette>(source);
    // An unknown source gives no list and is turned away first; the index test then makes the cast
    // below valid. The pointer returned leads into the palette's own list, so it must not be kept
    // once that list is resized or loaded again.
    if (!list || IsMissingPaletteRef<cItemPalette>(source, index)) return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}
