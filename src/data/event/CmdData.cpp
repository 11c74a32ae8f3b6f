#include "data/event/CmdData.h"

#include <algorithm>

#include "data/event/CmdMigration.h"
#include "data/event/CmdParams.h"
#include "data/event/EventLoadGuard.h"
#include "data/event/EventTables.h"

namespace {

// A new sub-record of its own holding a copy of the source's, or none when the source has none.
template <class T>
void CopySubRecord(boost::shared_ptr<T>& to, const boost::shared_ptr<T>& from, void (*make)(boost::shared_ptr<T>&)) {
    if (!from) {
        to.reset();
        return;
    }
    make(to);
    *to = *from;
}

// A presence flag and, when it is set, the sub-record.
template <class T>
void LoadSubRecord(cLoadFile& file, cEventLoadGuard& guard, boost::shared_ptr<T>& sub,
                   void (*make)(boost::shared_ptr<T>&)) {
    int32_t present = 0;
    if (!file.Read(present)) return;
    if (!present) {
        sub.reset();
        return;
    }
    make(sub);
    guard.Count(1);
    if (guard.Ok()) sub->Load(file);
}

template <class T>
void SaveSubRecord(cSaveFile& file, const boost::shared_ptr<T>& sub) {
    file.Write<int32_t>(sub ? 1 : 0);
    if (sub) sub->Save(file);
}

// A database reference outside its table is reset to `fallback`, which a table of entry 0 alone does
// not hold either: entry 0 is the table's "none".
int32_t FitRef(int32_t value, int32_t count, int32_t fallback) {
    if (value >= 0 && value < count) return value;
    return count > fallback ? fallback : 0;
}

// The kinds whose first parameter is an entry of one database table, reset to entry 1.
struct TableRefKind {
    int kind;
    DbTable table;
};
constexpr TableRefKind kTableRefKinds[] = {
    {CMD_ANIME, DbTable::Anime},   {CMD_EFFECT, DbTable::Effect}, {CMD_CHARA_EFFECT, DbTable::CharaEffect},
    {CMD_SCR_EFFECT, DbTable::ScrEffect}, {CMD_PICTURE, DbTable::Picture}, {CMD_SE, DbTable::Sound},
    {CMD_BGM, DbTable::Bgm},
};

// A swing lasts as long as the frames of its sword type.
void FitSword(cCmdData& cmd, const cProjectRefs& refs) {
    // The sword type is kept in the shot settings; a sword command saved without them has none.
    if (!cmd.m_spShot) return;
    const int32_t types = refs.TableSize(DbTable::SwordType);
    cEdShot& shot = *cmd.m_spShot;
    shot.m_nMoveType = static_cast<int8_t>(FitRef(shot.m_nMoveType, types, 0));
    if (shot.m_nMoveType < types) cmd.m_nTime = static_cast<int16_t>(std::min(refs.SwordTime(shot.m_nMoveType), 9999));
}

void FitKindRefs(cCmdData& cmd, const cProjectRefs& refs) {
    const int kind = cmd.FlowKind();
    if (kind == CMD_SWORD) FitSword(cmd, refs);
    if (kind == CMD_GRAPHIC && cmd.Param(GRAPHIC_SOURCE) == 4) {
        cmd.SetParam(GRAPHIC_NUMBER, FitRef(cmd.Param(GRAPHIC_NUMBER), refs.TableSize(DbTable::BmpCharaExc), 1));
    }
    if (kind == CMD_ANIME_SET) cmd.SetParam(TABLE_ENTRY, FitRef(cmd.Param(TABLE_ENTRY), refs.TableSize(DbTable::AnimeSet), 0));
    for (const TableRefKind& ref : kTableRefKinds)
        if (kind == ref.kind) cmd.SetParam(TABLE_ENTRY, FitRef(cmd.Param(TABLE_ENTRY), refs.TableSize(ref.table), 1));
}

// A summoned or taken palette entry outside the chosen palette becomes entry 1 whatever the palette's
// size: at start-up the common palette's commands are checked against the stage palette of one entry
// that no stage has filled yet, and the number must still find the stage's entry 1 when one is loaded.
int32_t FitPaletteRef(int32_t value, int32_t count) { return value >= 0 && value < count ? value : 1; }

const cPaletteSizes& ChosenPalette(int choice, const cPaletteSizes& common, const cPaletteSizes& stage) {
    return choice == 0 ? common : stage;
}

}  // namespace

cCmdData::cCmdData() {
    Register(dwDataVersion);
    SetDefaults();
}

cCmdData::cCmdData(const cCmdData& other)
    : cDataRecord(other),
      m_bItemCmd(other.m_bItemCmd),
      m_nKind(other.m_nKind),
      m_vParam(other.m_vParam),
      m_strText(other.m_strText),
      m_nTime(other.m_nTime),
      m_nTimeAdd(other.m_nTimeAdd),
      m_bSameFrame(other.m_bSameFrame),
      m_nSe(other.m_nSe),
      m_bSeOnScreen(other.m_bSeOnScreen),
      m_nAnime(other.m_nAnime),
      m_vFlow(other.m_vFlow) {
    CopySubRecord(m_spMove, other.m_spMove, NewEdMove);
    CopySubRecord(m_spShot, other.m_spShot, NewEdShot);
    CopySubRecord(m_spCondList, other.m_spCondList, NewCondList);
}

cCmdData& cCmdData::operator=(const cCmdData& other) {
    if (this == &other) return *this;
    cDataRecord::operator=(other);
    m_bItemCmd = other.m_bItemCmd;
    m_nKind = other.m_nKind;
    m_vParam = other.m_vParam;
    m_strText = other.m_strText;
    CopySubRecord(m_spMove, other.m_spMove, NewEdMove);
    CopySubRecord(m_spShot, other.m_spShot, NewEdShot);
    m_nTime = other.m_nTime;
    m_nTimeAdd = other.m_nTimeAdd;
    m_bSameFrame = other.m_bSameFrame;
    m_nSe = other.m_nSe;
    m_bSeOnScreen = other.m_bSeOnScreen;
    m_nAnime = other.m_nAnime;
    CopySubRecord(m_spCondList, other.m_spCondList, NewCondList);
    m_vFlow = other.m_vFlow;
    return *this;
}

cCmdData::~cCmdData() = default;

void cCmdData::SetDefaults() {
    Clear();
    m_spMove.reset();
    m_spShot.reset();
    m_spCondList.reset();
    m_bSeOnScreen = 1;
}

void cCmdData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField1(&m_bItemCmd, 1);
    AddField1(&m_nKind, 1);
    AddField2(&m_nTime, 1);
    AddField2(&m_nTimeAdd, 1);
    AddField1(&m_bSameFrame, 1);
    AddField2(&m_nSe, 1);
    AddField1(&m_bSeOnScreen, 1);
    AddField2(&m_nAnime, 1);
    AddString(&m_strText);
}

int cCmdData::FlowKind() const {
    if (!m_bItemCmd) return m_nKind;
    // Item kinds 0 and 1 have no flow kind.
    return m_nKind >= 2 ? m_nKind + ITEM_CMD_KIND_OFFSET : -1;
}

int32_t cCmdData::Param(int i) const {
    return i >= 0 && static_cast<size_t>(i) < m_vParam.size() ? m_vParam[i] : 0;
}

void cCmdData::SetParam(int i, int32_t value) {
    if (i < 0) return;
    if (static_cast<size_t>(i) >= m_vParam.size()) m_vParam.resize(static_cast<size_t>(i) + 1);
    m_vParam[i] = value;
}

void cCmdData::Load(cLoadFile& file) {
    cEventLoadGuard guard(file);
    if (!guard.Ok()) return;
    cDataRecord::Load(file);
    LoadSubRecord(file, guard, m_spMove, NewEdMove);
    LoadSubRecord(file, guard, m_spShot, NewEdShot);
    if (dwFileVersion >= 764) {
        LoadSubRecord(file, guard, m_spCondList, NewCondList);
        if (m_spCondList) guard.Count(m_spCondList->m_vCond.size());
    }
    LoadFlowList(file, m_vFlow);
    // A count of 0 keeps the parameters the command had.
    file.ReadValuesOrKeep<int32_t>(m_vParam);
    if (file.Failed()) return;
    MigrateCmd(*this, dwFileVersion);
    if (!KeepTestPlayFlows()) RemoveTestPlayFlows(m_vFlow);
    NormalizeCmdParams(*this);
}

void cCmdData::Save(cSaveFile& file) {
    NormalizeCmdParams(*this);
    cDataRecord::Save(file);
    SaveSubRecord(file, m_spMove);
    SaveSubRecord(file, m_spShot);
    SaveSubRecord(file, m_spCondList);
    SaveFlowList(file, m_vFlow);
    file.WriteValues<int32_t>(m_vParam);
}

void NormalizeCmdParams(cCmdData& cmd) {
    const cProjectRefs* refs = GetProjectRefs();
    if (refs) {
        cmd.m_nAnime = static_cast<int16_t>(FitRef(cmd.m_nAnime, refs->TableSize(DbTable::Anime), 0));
        cmd.m_nSe = static_cast<int16_t>(FitRef(cmd.m_nSe, refs->TableSize(DbTable::Sound), 0));
    }
    cmd.m_vParam.resize(static_cast<size_t>(CmdParamCount(cmd.m_bItemCmd != 0, cmd.m_nKind)));
    if (refs) FitKindRefs(cmd, *refs);
    for (cFlowData& flow : cmd.m_vFlow)
        for (cCmdData& sub : flow.m_vCmd) NormalizeCmdParams(sub);
}

void ClampCmdPaletteRefs(cCmdData& cmd, const cPaletteSizes& common, const cPaletteSizes& stage) {
    const int kind = cmd.FlowKind();
    if ((kind == CMD_SHOT || kind == CMD_SWORD) && cmd.m_spShot) {
        cEdShot& shot = *cmd.m_spShot;
        // Item palette 1 is the common palette, 2 the stage's; 0 gives no item.
        if (shot.m_nItemPalette == 1 || shot.m_nItemPalette == 2) {
            const cPaletteSizes& palette = shot.m_nItemPalette == 1 ? common : stage;
            if (shot.m_nItem < 0 || shot.m_nItem >= palette.nItem) shot.m_nItemPalette = shot.m_nItem = 0;
        }
    }
    if (kind >= CMD_SUMMON_BLOCK && kind <= CMD_SUMMON_ITEM && cmd.m_spShot) {
        cEdShot& shot = *cmd.m_spShot;
        const cPaletteSizes& palette = ChosenPalette(shot.m_nSummonPalette, common, stage);
        const int32_t count = kind == CMD_SUMMON_BLOCK ? palette.nBlock
                              : kind == CMD_SUMMON_CHARA ? palette.nChara
                                                          : palette.nItem;
        shot.m_nSummon = static_cast<int16_t>(FitPaletteRef(shot.m_nSummon, count));
    }
    if (kind == CMD_GET_ITEM) {
        const cPaletteSizes& palette = ChosenPalette(cmd.Param(GETITEM_PALETTE), common, stage);
        cmd.SetParam(GETITEM_ITEM, FitPaletteRef(cmd.Param(GETITEM_ITEM), palette.nItem));
    }
    for (cFlowData& flow : cmd.m_vFlow)
        for (cCmdData& sub : flow.m_vCmd) ClampCmdPaletteRefs(sub, common, stage);
}
