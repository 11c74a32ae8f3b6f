// The upgrade of system data files written by older versions of the authoring tool. Such a file lacks
// the fields and list entries that joined later, and some of its lists have an older order. Each step
// below applies to the file versions of its range and runs independently of the others, in table
// order: it sets the values that give an older project its old behaviour, inserts the entries that
// later versions added at their places, and fills texts the file did not have.
#include <iterator>

#include "data/RecordMigration.h"
#include "data/system/InsertAt.h"
#include "data/system/SystemData.h"
#include "data/system/SystemDefaults.h"

namespace {

// A step applies to the file versions from `from` up to, not including, `below`.
struct UPGRADESTEP {
    // Exclusive upper bound. Apply does not test it, so the code that walks the table has to.
    uint32_t below;
    uint32_t from;
    void (*change)(cSystemData& s, uint32_t version);
    void Apply(cSystemData& s) const {
        // The file version is tested here and also passed on, since some steps decide by it. For
        // {833, 817} a file of version 820 is changed and one of version 816 is not.
        if (dwFileVersion >= from) change(s, dwFileVersion);
    }
};

// index is the place in the list as it stands when the step runs, text the row of today's table.
// They differ where later steps insert more entries in front: row 26 goes in at 22.
void InsertText(cSystemData& s, int index, int text) {
    InsertAt(s.m_vText, index);
    s.m_vText.At(index) = tblDefaultText[text];
}

void InsertMenuItem(cVector<cMenuItem>& menu, int index, int enabled, const char* text) {
    InsertAt(menu, index);
    menu.At(index).m_bEnabled = enabled;
    menu.At(index).m_strText = text;
}

void InsertUpgradeSwitch(cVector<uint8_t>& list, int index, uint8_t value) {
    InsertAt(list, index);
    list.At(index) = value;
}

// Key row `row` of the current table, as an integer key of the given value.
void SetIntKey(cSystemData& s, int index, int row, int value) {
    // SetInt replaces name, kind and value together, so it does not matter which key the slot held
    // before.
    s.m_vIniKey.At(index).SetInt(tblDefaultIniKey[row].szKey, value);
}

void InsertIntKey(cSystemData& s, int index, int row, int value) {
    InsertAt(s.m_vIniKey, index);
    SetIntKey(s, index, row, value);
}

// Older files have shorter lists; the steps that add entries work on the current length.
void FullTexts(cSystemData& s) { s.m_vText.resize(SYSTEM_TEXT_COUNT); }
void FullCarrySwitches(cSystemData& s) { s.m_vCarrySwitch.resize(CARRY_PROPERTY_COUNT); }
void FullIniKeys(cSystemData& s) { s.m_vIniKey.resize(INI_KEY_COUNT); }
void FullOptionMenu(cSystemData& s) { s.m_vOptionMenu.resize(OPTION_MENU_COUNT); }

// Menu screens 4 and 5 (replay list, options) came after the free-play list and play its music.
template <class T>
void SplitFreeBgm(cVector<T>& list) {
    // Unlike the other insert helpers this one writes nothing into the new rows: they keep what
    // InsertAt leaves there.
    list.resize(MENU_SCREEN_COUNT);
    InsertAt(list, 3);
    InsertAt(list, 4);
}

// Rows stand in rising order of their upper bound, so the oldest change comes first. The indices
// in a step assume that the earlier rows that apply to the file have already run. A new row
// therefore belongs at the end, and swapping two rows that insert into the same list would put
// entries in wrong places.
const UPGRADESTEP tblSystemUpgrade[] = {
    {113, 0, [](cSystemData& s, uint32_t) { s.m_bKeepTestPlayFlows = 0; }},
    {157, 0, [](cSystemData& s, uint32_t) { s.m_bTitleMenuBitmap = 0; }},
    {167, 0,
     [](cSystemData& s, uint32_t) {
         s.m_bMapShowScore = s.m_bStoryMenuTotal = s.m_bChallengeHiScore = s.m_bChallengeTotal = 1;
     }},
    {168, 0,
     [](cSystemData& s, uint32_t) {
         FullCarrySwitches(s);
         // This switch ends at 18: the step for 201 inserts at 14 and moves it to 17, the step for
         // 210 inserts at 9 and moves it to 18.
         InsertUpgradeSwitch(s.m_vCarrySwitch, 16, 1);
     }},
    {169, 0,
     [](cSystemData& s, uint32_t) {
         s.m_vStoryMenu.resize(STORY_MENU_COUNT);
         InsertMenuItem(s.m_vStoryMenu, 1, 1, tblDefaultStoryMenu[1]);
         // Inserted back to front, so that 12, 13 and 14 read ON, OFF and the warning.
         FullTexts(s);
         // The three texts reach 14 to 16, their rows in today's table, when the step for 181
         // inserts two texts in front of them.
         InsertText(s, 12, 16);
         InsertText(s, 12, 15);
         InsertText(s, 12, 14);
     }},
    {170, 0, [](cSystemData& s, uint32_t) { s.m_bFontCenter = 0; }},
    {181, 0,
     [](cSystemData& s, uint32_t) {
         // Remaining HP and SP joined score, remaining time and clear time as result kinds.
         for (int kind = 0; kind < GAME_KIND_COUNT; ++kind) {
             // A reference, so that the resize and the two zeros reach the setting itself. Older
             // projects start with both new result kinds off, while SetDefaults turns them on for
             // the ranked kinds.
             cVector<uint8_t>& shown = s.m_vModeSetting.At(kind).m_vResultKind;
             shown.resize(5);
             shown[3] = shown[4] = 0;
         }
         FullTexts(s);
         // Row 8 goes in first so that row 9 lands behind it; the other way round, row 9 would be
         // pushed to 10.
         InsertText(s, 8, 8);
         InsertText(s, 9, 9);
     }},
    {184, 0, [](cSystemData& s, uint32_t) { s.m_bReplayRecord = 1; }},
    {185, 0, [](cSystemData& s, uint32_t) { s.m_bExtendByScore = 1; }},
    {187, 0,
     [](cSystemData& s, uint32_t) {
         // Has to run before the step for 289, which turns m_bColourCycle on just when
         // m_nBitmapColour is 0: a file of version 150 gets 0 here and 1 there.
         s.m_nBitmapColour = 0;
         s.m_byTransR = 0;
         s.m_byTransG = 177;
         s.m_byTransB = 0;
     }},
    {188, 0,
     [](cSystemData& s, uint32_t) {
         s.m_bStoryRetryRestore = s.m_bChallengeRetryRestore = s.m_bFreeRetryRestore = 1;
     }},
    {191, 0,
     [](cSystemData& s, uint32_t) {
         s.m_vUnlimitedLives = {0, 0, 0, 1};
         s.m_bStoryMissMenu = 0;
         s.m_bMapShowLives = 0;
     }},
    {192, 0, [](cSystemData& s, uint32_t) { s.m_bTestRetryRestore = 1; }},
    {193, 0,
     [](cSystemData& s, uint32_t) {
         FullTexts(s);
         // The pause menu still ends at row 21 here, so the two texts of the continue menu follow
         // it directly. Row 27 goes in at 23, then moves to 24 (step for 756), 26 (step for 932)
         // and 27 (step for 943).
         InsertText(s, 22, 26);
         InsertText(s, 23, 27);
     }},
    {201, 0,
     [](cSystemData& s, uint32_t) {
         FullCarrySwitches(s);
         // Ends at 15, since the step for 210 inserts one switch in front of it.
         InsertUpgradeSwitch(s.m_vCarrySwitch, 14, 0);
     }},
    {202, 0, [](cSystemData& s, uint32_t) { s.m_vMenuBgmLoop.assign(MENU_SCREEN_COUNT, 1); }},
    {205, 0, [](cSystemData& s, uint32_t) { s.m_nFontFace = 60; }},
    {210, 0,
     [](cSystemData& s, uint32_t) {
         FullCarrySwitches(s);
         InsertUpgradeSwitch(s.m_vCarrySwitch, 9, 0);
     }},
    {214, 0, [](cSystemData& s, uint32_t) { s.m_bCompat214 = 1; }},
    {224, 0, [](cSystemData& s, uint32_t) { s.m_bStoryRetry = s.m_bChallengeRetry = 0; }},
    {261, 0, [](cSystemData& s, uint32_t) { s.m_bCompat261 = 1; }},
    {272, 0, [](cSystemData& s, uint32_t) { s.m_bCompat272 = 0; }},
    {286, 0,
     [](cSystemData& s, uint32_t) {
         FullIniKeys(s);
         // Older projects get 1 where a new project has 2. The insertion also moves VSync from row
         // 2 to row 3, so the check below has to follow it.
         InsertIntKey(s, 0, 0, 1);
         // VSync 3 and above meant what 2 means now.
         if (s.m_vIniKey.At(3).m_nValue >= 3) s.m_vIniKey.At(3).m_nValue = 2;
     }},
    {287, 0, [](cSystemData& s, uint32_t) { s.m_bCompat287 = 0; }},
    {289, 0, [](cSystemData& s, uint32_t) { s.m_bColourCycle = s.m_nBitmapColour == 0 ? 1 : 0; }},
    {501, 0, [](cSystemData& s, uint32_t) { s.m_vCarryResetSwitch.assign(CARRY_PROPERTY_COUNT, 0); }},
    {515, 0, [](cSystemData& s, uint32_t) { s.m_nColourCycleSpeed = 16; }},
    {525, 0, [](cSystemData& s, uint32_t) { s.m_bCompat525 = 1; }},
    {555, 0, [](cSystemData& s, uint32_t) { s.m_bCompat555 = 1; }},
    {567, 0,
     [](cSystemData& s, uint32_t) {
         FullIniKeys(s);
         // Goes in at 4 although its row in today's table is 6: the step for 568 puts the two font
         // cache keys in front of it.
         InsertIntKey(s, 4, 6, 0);
     }},
    {568, 0,
     [](cSystemData& s, uint32_t) {
         FullIniKeys(s);
         InsertIntKey(s, 4, 4, 0);
         InsertIntKey(s, 5, 5, 1);
     }},
    {587, 0,
     [](cSystemData& s, uint32_t) {
         // The HP and SP gauges turn low at a third.
         s.m_vStatusItem.resize(STATUS_ITEM_COUNT);
         for (int gauge : {2, 3}) {
             s.m_vStatusItem.At(gauge).m_nLowThreshold = 33;
             s.m_vStatusItem.At(gauge).m_bLowPercent = 1;
         }
     }},
    {637, 0, [](cSystemData& s, uint32_t v) { s.m_bCompat637 = v <= 616 ? 1 : 0; }},
    {669, 0, [](cSystemData& s, uint32_t) { s.m_bCompat669 = 1; }},
    {670, 0,
     [](cSystemData& s, uint32_t) {
         s.m_nD3DDepth = 0;
         s.m_nDDDepth = 2;
     }},
    {672, 0,
     [](cSystemData& s, uint32_t) {
         FullIniKeys(s);
         // Written over in place, not inserted, so the keys behind it do not move.
         SetIntKey(s, 9, 9, 0);
     }},
    {677, 0, [](cSystemData& s, uint32_t) { s.m_bCompat677 = 1; }},
    {695, 0, [](cSystemData& s, uint32_t) { s.m_bCompat695 = 1; }},
    {696, 0, [](cSystemData& s, uint32_t) { s.m_bCompat696 = 1; }},
    {697, 0, [](cSystemData& s, uint32_t) { s.m_bCompat697 = 1; }},
    {721, 0, [](cSystemData& s, uint32_t) { s.m_bCompat721 = 1; }},
    {728, 0, [](cSystemData& s, uint32_t) { s.m_bCompat728 = 1; }},
    {733, 0, [](cSystemData& s, uint32_t) { s.m_bCompat733 = 1; }},
    {744, 0, [](cSystemData& s, uint32_t) { s.m_bCompat744 = 1; }},
    {749, 0, [](cSystemData& s, uint32_t) { s.m_bCompat749 = 1; }},
    {752, 0, [](cSystemData& s, uint32_t) { s.m_bCompat752 = 1; }},
    {756, 0,
     [](cSystemData& s, uint32_t) {
         FullTexts(s);
         InsertText(s, 22, 22);
     }},
    {757, 0, [](cSystemData& s, uint32_t) { s.m_bStoryMapReturn = 0; }},
    {763, 0, [](cSystemData& s, uint32_t) { s.m_bCompat763a = s.m_bCompat763b = 1; }},
    {768, 0, [](cSystemData& s, uint32_t) { s.m_bCompat768 = 1; }},
    {773, 0, [](cSystemData& s, uint32_t) { s.m_bCompat773 = 1; }},
    {781, 0, [](cSystemData& s, uint32_t) { s.m_bCompat781 = 1; }},
    {782, 0, [](cSystemData& s, uint32_t) { s.m_bCompat782 = 1; }},
    {783, 0, [](cSystemData& s, uint32_t) { s.m_bCompat783 = 1; }},
    {793, 0, [](cSystemData& s, uint32_t) { s.m_bCompat793 = 1; }},
    {805, 0, [](cSystemData& s, uint32_t) { s.m_bCompat805 = 1; }},
    {808, 0, [](cSystemData& s, uint32_t) { s.m_bCompat808 = 1; }},
    {818, 0, [](cSystemData& s, uint32_t) { s.m_bCompat818a = s.m_bCompat818b = 1; }},
    {819, 0, [](cSystemData& s, uint32_t) { s.m_bCompat819 = 1; }},
    {821, 0, [](cSystemData& s, uint32_t) { s.m_bNewGameSlotSelect = 0; }},
    {822, 0, [](cSystemData& s, uint32_t) { s.m_bCompat822 = 1; }},
    {827, 0, [](cSystemData& s, uint32_t) { s.m_bCompat827 = 1; }},
    {831, 0, [](cSystemData& s, uint32_t) { s.m_bCompat831 = 1; }},
    {833, 817, [](cSystemData& s, uint32_t) { s.m_bCompat833 = 1; }},
    {837, 0, [](cSystemData& s, uint32_t) { s.m_bCompat837 = 1; }},
    {838, 0, [](cSystemData& s, uint32_t) { s.m_bSpacePause = 1; }},
    {839, 0, [](cSystemData& s, uint32_t) { s.m_bCompat839 = 1; }},
    {841, 0, [](cSystemData& s, uint32_t) { s.m_bCompat841 = 1; }},
    {842, 0,
     [](cSystemData& s, uint32_t) {
         FullIniKeys(s);
         SetIntKey(s, 10, 10, 1);
     }},
    {845, 0,
     [](cSystemData& s, uint32_t v) {
         s.m_bCompat845a = s.m_bCompat845b = s.m_bCompat845c = 1;
         // Splits the range of this step: a file of version 700 gets 1, one of version 600 gets 0.
         s.m_bCompat845d = v >= 656 ? 1 : 0;
     }},
    {855, 0, [](cSystemData& s, uint32_t) { s.m_bCompat855 = 1; }},
    {861, 0, [](cSystemData& s, uint32_t) { s.m_bCompat861 = 1; }},
    {875, 0, [](cSystemData& s, uint32_t) { s.m_bCompat875 = 1; }},
    {894, 822, [](cSystemData& s, uint32_t) { s.m_bCompat894 = 1; }},
    {895, 0, [](cSystemData& s, uint32_t) { s.m_bCompat895 = 1; }},
    {896, 890, [](cSystemData& s, uint32_t) { s.m_bCompat896 = 1; }},
    {897, 0, [](cSystemData& s, uint32_t) { s.m_bCompat897 = 1; }},
    {904, 0, [](cSystemData& s, uint32_t) { s.m_bCompat904 = 1; }},
    {912, 0, [](cSystemData& s, uint32_t) { s.m_bCompat912 = 1; }},
    {913, 0, [](cSystemData& s, uint32_t) { s.m_bCompat913 = 1; }},
    {932, 0,
     [](cSystemData& s, uint32_t) {
         // The replay options came disabled: start-up enables them when System.ini sets them.
         FullOptionMenu(s);
         // The menu has no gamepad entry yet, so these entries go in one place before their rows
         // in today's table: row 6 at 5, row 7 at 6. The step for 952 inserts row 1 and moves them
         // to their final places.
         InsertMenuItem(s.m_vOptionMenu, 5, 0, tblDefaultOptionMenu[6]);
         InsertMenuItem(s.m_vOptionMenu, 6, 0, tblDefaultOptionMenu[7]);
         FullTexts(s);
         InsertText(s, 23, 23);
         InsertText(s, 24, 24);
         // The text is filled in but its switch stays off, whereas a new project has the switch
         // on.
         s.m_bOptionHelp = 0;
         s.m_strOptionHelp = szDefaultOptionHelp;
     }},
    {934, 0,
     [](cSystemData& s, uint32_t) {
         FullOptionMenu(s);
         InsertMenuItem(s.m_vOptionMenu, 7, 0, tblDefaultOptionMenu[8]);
     }},
    {942, 0,
     [](cSystemData& s, uint32_t) {
         SplitFreeBgm(s.m_vMenuBgm);
         SplitFreeBgm(s.m_vMenuBgmLoop);
     }},
    {943, 0,
     [](cSystemData& s, uint32_t) {
         // Takes over the value of the older switch. For files below 184 that value is the 1 set
         // by an earlier step, which therefore has to run before this one.
         s.m_bReplayKeySave = s.m_bReplayRecord;
         s.m_bFileDialog = 1;
         FullTexts(s);
         InsertText(s, 25, 25);
         // Written after the insertion at 25, which would otherwise move these texts one place too
         // far.
         for (int text = 32; text <= 38; ++text) s.m_vText.At(text) = tblDefaultText[text];
     }},
    {952, 0,
     [](cSystemData& s, uint32_t) {
         FullOptionMenu(s);
         InsertMenuItem(s.m_vOptionMenu, 1, 1, tblDefaultOptionMenu[1]);
     }},
    {966, 0, [](cSystemData& s, uint32_t) { s.m_bFontShadow = 0; }},
};
// Has to be changed together with the table; a row added or removed without it stops the build.
static_assert(std::size(tblSystemUpgrade) == 86);

}  // namespace

// The file's contents have to be loaded before this call: steps insert into the lists as read and
// look at values such as m_nBitmapColour.
void cSystemData::Upgrade() { RunMigrations(*this, tblSystemUpgrade, dwFileVersion); }
