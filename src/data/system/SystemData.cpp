/*
 * Lays out the system record in its file, brings a loaded file to the current shape and answers
 * small questions about the result. The version decides which plain fields are registered; the
 * lists follow the body in one order that Load and Save share. After reading, older data goes
 * through Upgrade, short lists are filled from a default record, and music entries are checked
 * against the project's table. The query methods at the end change nothing.
 */
#include "data/system/SystemData.h"

#include <algorithm>

#include "data/ProjectRefs.h"
#include "support/FileUtil.h"


namespace {

// The compatibility switches in file order, each with the data version that added it.
struct COMPATSWITCH {
    // A member pointer instead of an address, so the one table serves whichever record is
    // registering its fields, recSystem or a temporary one.
    int32_t cSystemData::*pField;
    uint32_t nFrom;
};

// The order here is the order in the file, so entries must not be moved. The switches 214, 261,
// 272, 287 and 855 are registered by name in RegisterFields because their places lie earlier in
// the body.
constexpr COMPATSWITCH tblCompatSwitch[] = {
    {&cSystemData::m_bCompat525, 525},  {&cSystemData::m_bCompat555, 555},  {&cSystemData::m_bCompat637, 637},
    {&cSystemData::m_bCompat669, 669},  {&cSystemData::m_bCompat677, 677},  {&cSystemData::m_bCompat695, 695},
    {&cSystemData::m_bCompat696, 696},  {&cSystemData::m_bCompat697, 697},  {&cSystemData::m_bCompat721, 721},
    {&cSystemData::m_bCompat728, 728},  {&cSystemData::m_bCompat733, 733},  {&cSystemData::m_bCompat744, 744},
    {&cSystemData::m_bCompat749, 749},  {&cSystemData::m_bCompat752, 752},  {&cSystemData::m_bCompat763a, 763},
    {&cSystemData::m_bCompat763b, 763}, {&cSystemData::m_bCompat768, 768},  {&cSystemData::m_bCompat773, 773},
    {&cSystemData::m_bCompat781, 781},  {&cSystemData::m_bCompat782, 782},  {&cSystemData::m_bCompat783, 783},
    {&cSystemData::m_bCompat793, 793},  {&cSystemData::m_bCompat805, 805},  {&cSystemData::m_bCompat808, 808},
    {&cSystemData::m_bCompat818a, 818}, {&cSystemData::m_bCompat818b, 818}, {&cSystemData::m_bCompat819, 819},
    {&cSystemData::m_bCompat822, 822},  {&cSystemData::m_bCompat827, 827},  {&cSystemData::m_bCompat831, 831},
    {&cSystemData::m_bCompat833, 833},  {&cSystemData::m_bCompat837, 837},  {&cSystemData::m_bCompat839, 839},
    {&cSystemData::m_bCompat841, 841},  {&cSystemData::m_bCompat845a, 845}, {&cSystemData::m_bCompat845b, 845},
    {&cSystemData::m_bCompat845c, 845}, {&cSystemData::m_bCompat845d, 845}, {&cSystemData::m_bCompat861, 861},
    {&cSystemData::m_bCompat875, 875},  {&cSystemData::m_bCompat894, 894},  {&cSystemData::m_bCompat895, 895},
    {&cSystemData::m_bCompat896, 896},  {&cSystemData::m_bCompat897, 897},  {&cSystemData::m_bCompat904, 904},
    {&cSystemData::m_bCompat912, 912},  {&cSystemData::m_bCompat913, 913},
};
// An entry dropped or added by mistake stops the build here instead of shifting the fields that
// follow the switches.
static_assert(std::size(tblCompatSwitch) == 47);

// The entries a reader takes at a fixed index exist, taken from `defaults` where the file had fewer.
template <class T>
void PadFrom(cVector<T>& list, const cVector<T>& defaults, size_t minimum) {
    while (list.size() < minimum) list.push_back(defaults.At(static_cast<int>(list.size())));
}

}  // namespace

cSystemData::cSystemData() {
    Register(dwDataVersion);
    SetDefaults();
}

void cSystemData::RegisterFields(uint32_t version) {
    ClearRefs();
    // Registers a four-byte field only for versions that have it; 0 means every version. With
    // version 190, the fields from 188 are taken and those from 191 are not.
    auto from = [&](uint32_t first, int32_t* field) {
        if (version >= first) AddField4(field, 1);
    };
    AddString(&m_strTitle);
    from(185, &m_bExtendByScore);
    from(0, &m_nExtendScore);
    from(838, &m_bSpacePause);
    from(0, &m_nPauseDraw);
    from(0, &m_bFontSkipLower);
    from(205, &m_nFontFace);
    from(966, &m_bFontShadow);
    from(170, &m_bFontCenter);
    from(113, &m_bKeepTestPlayFlows);
    from(855, &m_bCompat855);
    from(184, &m_bReplayRecord);
    from(943, &m_bReplayKeySave);
    from(933, &m_nReplayNameStyle);
    from(943, &m_bFileDialog);
    from(157, &m_bTitleMenuBitmap);
    from(821, &m_bNewGameSlotSelect);
    from(932, &m_bOptionHelp);
    if (version >= 932) AddString(&m_strOptionHelp);
    from(0, &m_bMapKeepLives);
    from(191, &m_bStoryMissMenu);
    from(191, &m_bMapShowLives);
    from(915, &m_bForceClearParam9);
    from(0, &m_nChallengeStages);
    from(0, &m_bChallengeAllOpen);
    from(167, &m_bMapShowScore);
    from(167, &m_bStoryMenuTotal);
    from(188, &m_bStoryRetryRestore);
    from(224, &m_bStoryRetry);
    from(167, &m_bChallengeHiScore);
    from(167, &m_bChallengeTotal);
    from(188, &m_bChallengeRetryRestore);
    from(224, &m_bChallengeRetry);
    from(188, &m_bFreeRetryRestore);
    from(192, &m_bTestRetryRestore);
    from(187, &m_nBitmapColour);
    if (version >= 187) {
        // The three colour parts take one byte each, unlike the four-byte fields around them.
        AddField1(&m_byTransR, 1);
        AddField1(&m_byTransG, 1);
        AddField1(&m_byTransB, 1);
    }
    from(214, &m_bCompat214);
    // A file of version 240 has four bytes here; with no field to take them, the fields after it
    // would be read from the wrong place.
    if (version >= 221 && version <= 259) AddField4(&m_nDiscarded, 1);
    from(261, &m_bCompat261);
    from(272, &m_bCompat272);
    from(287, &m_bCompat287);
    // Calls follow the file order, not the order of versions: this field of 515 stands before one
    // of 289.
    from(515, &m_nColourCycleSpeed);
    from(289, &m_bColourCycle);
    from(757, &m_bStoryMapReturn);
    for (const COMPATSWITCH& s : tblCompatSwitch) from(s.nFrom, &(this->*s.pField));
    from(670, &m_nD3DDepth);
    from(670, &m_nDDDepth);
    from(880, &m_bDirectStartMode);
}

void cSystemData::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    const uint32_t version = dwFileVersion;
    // The lists carry no names, only counts and contents, so a list that the file's version lacks
    // must be skipped, or the next one would be misread. A file of version 190 goes from the start
    // lives straight to the mode settings.
    file.ReadValuesOrKeep(m_vCarrySwitch);
    if (version >= 501) file.ReadValuesOrKeep(m_vCarryResetSwitch);
    LoadRecordList(file, m_vStatusItem);
    file.ReadValuesOrKeep(m_vStartLives);
    if (version >= 191) file.ReadValuesOrKeep(m_vUnlimitedLives);
    if (version >= 186) LoadRecordList(file, m_vModeSetting);
    file.ReadStrings(m_vText);
    file.ReadStrings(m_vSystemSound);
    file.ReadValuesOrKeep(m_vMenuBgm);
    if (version >= 202) file.ReadValuesOrKeep(m_vMenuBgmLoop);
    LoadRecordList(file, m_vTitleMenu);
    LoadRecordList(file, m_vStoryMenu);
    LoadRecordList(file, m_vOptionMenu);
    if (version >= 674) file.ReadStrings(m_vRankEntryLabel);
    if (version >= 961) {
        file.ReadStrings(m_vReplaySaveLabel);
        file.ReadStrings(m_vReplayOrderLabel);
    }
    LoadRecordList(file, m_vIniKey);
    // Upgrade sees the lists at the lengths they have after reading. Padding comes after it, so
    // added entries are plain defaults that no upgrade step has touched, and the music check comes
    // last to cover padded entries too.
    if (version < dwDataVersion) Upgrade();
    PadLists();
    ClampMenuBgm();
}

void cSystemData::Save(cSaveFile& file) {
    // This changes the record itself, not just what is written. It also catches entries that were
    // loaded before a project was installed.
    ClampMenuBgm();
    cDataRecord::Save(file);
    // Every list is written without a version test, as the current layout holds them all.
    file.WriteValues(m_vCarrySwitch);
    file.WriteValues(m_vCarryResetSwitch);
    SaveRecordList(file, m_vStatusItem);
    file.WriteValues(m_vStartLives);
    file.WriteValues(m_vUnlimitedLives);
    SaveRecordList(file, m_vModeSetting);
    file.WriteStrings(m_vText);
    file.WriteStrings(m_vSystemSound);
    file.WriteValues(m_vMenuBgm);
    file.WriteValues(m_vMenuBgmLoop);
    SaveRecordList(file, m_vTitleMenu);
    SaveRecordList(file, m_vStoryMenu);
    SaveRecordList(file, m_vOptionMenu);
    file.WriteStrings(m_vRankEntryLabel);
    file.WriteStrings(m_vReplaySaveLabel);
    file.WriteStrings(m_vReplayOrderLabel);
    SaveRecordList(file, m_vIniKey);
}

void cSystemData::PadLists() {
    // The scenes, the play scene and start-up take these entries by game kind, menu screen, text
    // number, sound slot, key row or menu entry through the checked access, which would stop the
    // program on a project whose file holds fewer: such a file gets the missing entries' defaults.
    const cSystemData defaults;
    // Existing entries stay as they are and longer lists are not cut; a list of 3 that needs 5
    // gets entries 3 and 4 of the defaults. The default list must itself reach the minimum.
    PadFrom(m_vCarrySwitch, defaults.m_vCarrySwitch, CARRY_PROPERTY_COUNT);
    PadFrom(m_vStartLives, defaults.m_vStartLives, GAME_KIND_COUNT);
    PadFrom(m_vUnlimitedLives, defaults.m_vUnlimitedLives, GAME_KIND_COUNT);
    PadFrom(m_vModeSetting, defaults.m_vModeSetting, GAME_KIND_COUNT);
    PadFrom(m_vText, defaults.m_vText, SYSTEM_TEXT_COUNT);
    PadFrom(m_vSystemSound, defaults.m_vSystemSound, SYSTEM_SOUND_COUNT);
    PadFrom(m_vMenuBgm, defaults.m_vMenuBgm, MENU_SCREEN_COUNT);
    PadFrom(m_vMenuBgmLoop, defaults.m_vMenuBgmLoop, MENU_SCREEN_COUNT);
    // Start-up sets the replay entry of the title menu and the three replay entries of the options.
    PadFrom(m_vTitleMenu, defaults.m_vTitleMenu, 5);
    // The minimum is one below OPTION_MENU_COUNT, so a menu of nine entries stays at nine.
    PadFrom(m_vOptionMenu, defaults.m_vOptionMenu, 9);
    PadFrom(m_vIniKey, defaults.m_vIniKey, INI_KEY_COUNT);
}

void cSystemData::ClampMenuBgm() {
    const cProjectRefs* refs = GetProjectRefs();
    if (!refs) return;
    // A negative size must become 0 before the cast, or it would turn into a huge count that lets
    // wrong entries through. With 10 pieces of music, entry 9 stays while 10 and -1 become 0.
    const uint32_t count = static_cast<uint32_t>(std::max(refs->TableSize(DbTable::Bgm), 0));
    for (int32_t& bgm : m_vMenuBgm) {
        // A negative entry counts as a huge index and goes as well.
        if (static_cast<uint32_t>(bgm) >= count) bgm = 0;
    }
}

int cSystemData::CountRankingKinds(int kind) const {
    const cRankingConfig& setting = m_vModeSetting.At(kind);
    if (!setting.m_bRanking) return 0;
    // Counts the bytes that are not 0: 1, 0, 1, 1, 0 gives 5 - 2 = 3.
    return static_cast<int>(setting.m_vResultKind.size()) - setting.m_vResultKind.Count(0);
}

int cSystemData::CenterMenuX(int centre, int first, int count, int indent) const {
    int longest = 0;
    for (int i = 0; i < count; ++i) longest = std::max(longest, CountChars(m_vText.At(first + i)));
    // The longest text sets the x for all rows, so they line up on the left. With centre 320, 8
    // characters and an indent, the width is 9 * 16 = 144 and the result 320 - 72 = 248.
    return centre - ((indent ? 1 : 0) + longest) * 16 / 2;
}

bool cSystemData::IsStatusLow(int item, int value, int maximum) const {
    const cStatusItem& status = m_vStatusItem.At(item);
    // A plain threshold includes its own value and ignores the maximum.
    if (!status.m_bLowPercent) return value <= status.m_nLowThreshold;
    // Without a maximum there is no percentage to compare, and the division below must not run.
    if (maximum == 0) return false;
    // Computed in floating point so that fractions count: with a threshold of 25, 30 of 120 is
    // exactly 25 and low, while 31 of 120 is about 25.8 and not low; whole-number division would
    // give 25 for both.
    return status.m_nLowThreshold >= static_cast<double>(value) * 100.0 / static_cast<double>(maximum);
}
