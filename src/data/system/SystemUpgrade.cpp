// The upgrade of system data files written by older versions of the authoring tool. Such a file lacks
// the fields and list entries that joined later, and some of its lists have an older order. Each step
// below applies to the file versions of its range and runs independently of the others, in table
// order: it sets the values that give an older project its old behaviour, inserts the entries that
// later versions added at their places, and fills texts the file did not have.
#include <iterator>

#include "data/system/InsertAt.h"
#include "data/system/SystemData.h"
#include "data/system/SystemDefaults.h"

namespace {

struct UPGRADESTEP {
    uint32_t nFirst;  // the step applies to file versions nFirst to nLast inclusive
    uint32_t nLast;
    void (*pfnApply)(cSystemData& s, uint32_t version);
};

// "Below n": every version before n.
constexpr uint32_t B(uint32_t n) { return n - 1; }

void InsertText(cSystemData& s, int index, int text) {
    InsertAt(s.m_vText, index);
    s.m_vText.At(index) = tblDefaultText[text];
}

void InsertMenuItem(cVector<cMenuItem>& menu, int index, int enabled, const char* text) {
    InsertAt(menu, index);
    menu.At(index).m_bEnabled = enabled;
    menu.At(index).m_strText = text;
}

void InsertSwitch(cVector<uint8_t>& list, int index, uint8_t value) {
    InsertAt(list, index);
    list.At(index) = value;
}

// Key row `row` of the current table, as an integer key of the given value.
void SetIntKey(cSystemData& s, int index, int row, int value) {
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
    list.resize(MENU_SCREEN_COUNT);
    InsertAt(list, 3);
    InsertAt(list, 4);
}

const UPGRADESTEP tblSystemUpgrade[] = {
    {0, B(113), [](cSystemData& s, uint32_t) { s.m_bKeepTestPlayFlows = 0; }},
    {0, B(157), [](cSystemData& s, uint32_t) { s.m_bTitleMenuBitmap = 0; }},
    {0, B(167),
     [](cSystemData& s, uint32_t) {
         s.m_bMapShowScore = s.m_bStoryMenuTotal = s.m_bChallengeHiScore = s.m_bChallengeTotal = 1;
     }},
    {0, B(168),
     [](cSystemData& s, uint32_t) {
         FullCarrySwitches(s);
         InsertSwitch(s.m_vCarrySwitch, 16, 1);
     }},
    {0, B(169),
     [](cSystemData& s, uint32_t) {
         s.m_vStoryMenu.resize(STORY_MENU_COUNT);
         InsertMenuItem(s.m_vStoryMenu, 1, 1, tblDefaultStoryMenu[1]);
         // Inserted back to front, so that 12, 13 and 14 read ON, OFF and the warning.
         FullTexts(s);
         InsertText(s, 12, 16);
         InsertText(s, 12, 15);
         InsertText(s, 12, 14);
     }},
    {0, B(170), [](cSystemData& s, uint32_t) { s.m_bFontCenter = 0; }},
    {0, B(181),
     [](cSystemData& s, uint32_t) {
         // Remaining HP and SP joined score, remaining time and clear time as result kinds.
         for (int kind = 0; kind < GAME_KIND_COUNT; ++kind) {
             cVector<uint8_t>& shown = s.m_vModeSetting.At(kind).m_vResultKind;
             shown.resize(5);
             shown[3] = shown[4] = 0;
         }
         FullTexts(s);
         InsertText(s, 8, 8);
         InsertText(s, 9, 9);
     }},
    {0, B(184), [](cSystemData& s, uint32_t) { s.m_bReplayRecord = 1; }},
    {0, B(185), [](cSystemData& s, uint32_t) { s.m_bExtendByScore = 1; }},
    {0, B(187),
     [](cSystemData& s, uint32_t) {
         s.m_nBitmapColour = 0;
         s.m_byTransR = 0;
         s.m_byTransG = 177;
         s.m_byTransB = 0;
     }},
    {0, B(188),
     [](cSystemData& s, uint32_t) {
         s.m_bStoryRetryRestore = s.m_bChallengeRetryRestore = s.m_bFreeRetryRestore = 1;
     }},
    {0, B(191),
     [](cSystemData& s, uint32_t) {
         s.m_vUnlimitedLives = {0, 0, 0, 1};
         s.m_bStoryMissMenu = 0;
         s.m_bMapShowLives = 0;
     }},
    {0, B(192), [](cSystemData& s, uint32_t) { s.m_bTestRetryRestore = 1; }},
    {0, B(193),
     [](cSystemData& s, uint32_t) {
         FullTexts(s);
         InsertText(s, 22, 26);
         InsertText(s, 23, 27);
     }},
    {0, B(201),
     [](cSystemData& s, uint32_t) {
         FullCarrySwitches(s);
         InsertSwitch(s.m_vCarrySwitch, 14, 0);
     }},
    {0, B(202), [](cSystemData& s, uint32_t) { s.m_vMenuBgmLoop.assign(MENU_SCREEN_COUNT, 1); }},
    {0, B(205), [](cSystemData& s, uint32_t) { s.m_nFontFace = 60; }},
    {0, B(210),
     [](cSystemData& s, uint32_t) {
         FullCarrySwitches(s);
         InsertSwitch(s.m_vCarrySwitch, 9, 0);
     }},
    {0, B(214), [](cSystemData& s, uint32_t) { s.m_bCompat214 = 1; }},
    {0, B(224), [](cSystemData& s, uint32_t) { s.m_bStoryRetry = s.m_bChallengeRetry = 0; }},
    {0, B(261), [](cSystemData& s, uint32_t) { s.m_bCompat261 = 1; }},
    {0, B(272), [](cSystemData& s, uint32_t) { s.m_bCompat272 = 0; }},
    {0, B(286),
     [](cSystemData& s, uint32_t) {
         FullIniKeys(s);
         InsertIntKey(s, 0, 0, 1);
         // VSync 3 and above meant what 2 means now.
         if (s.m_vIniKey.At(3).m_nValue >= 3) s.m_vIniKey.At(3).m_nValue = 2;
     }},
    {0, B(287), [](cSystemData& s, uint32_t) { s.m_bCompat287 = 0; }},
    {0, B(289), [](cSystemData& s, uint32_t) { s.m_bColourCycle = s.m_nBitmapColour == 0 ? 1 : 0; }},
    {0, B(501), [](cSystemData& s, uint32_t) { s.m_vCarryResetSwitch.assign(CARRY_PROPERTY_COUNT, 0); }},
    {0, B(515), [](cSystemData& s, uint32_t) { s.m_nColourCycleSpeed = 16; }},
    {0, B(525), [](cSystemData& s, uint32_t) { s.m_bCompat525 = 1; }},
    {0, B(555), [](cSystemData& s, uint32_t) { s.m_bCompat555 = 1; }},
    {0, B(567),
     [](cSystemData& s, uint32_t) {
         FullIniKeys(s);
         InsertIntKey(s, 4, 6, 0);
     }},
    {0, B(568),
     [](cSystemData& s, uint32_t) {
         FullIniKeys(s);
         InsertIntKey(s, 4, 4, 0);
         InsertIntKey(s, 5, 5, 1);
     }},
    {0, B(587),
     [](cSystemData& s, uint32_t) {
         // The HP and SP gauges turn low at a third.
         s.m_vStatusItem.resize(STATUS_ITEM_COUNT);
         for (int gauge : {2, 3}) {
             s.m_vStatusItem.At(gauge).m_nLowThreshold = 33;
             s.m_vStatusItem.At(gauge).m_bLowPercent = 1;
         }
     }},
    {0, B(637), [](cSystemData& s, uint32_t v) { s.m_bCompat637 = v <= 616 ? 1 : 0; }},
    {0, B(669), [](cSystemData& s, uint32_t) { s.m_bCompat669 = 1; }},
    {0, B(670),
     [](cSystemData& s, uint32_t) {
         s.m_nD3DDepth = 0;
         s.m_nDDDepth = 2;
     }},
    {0, B(672),
     [](cSystemData& s, uint32_t) {
         FullIniKeys(s);
         SetIntKey(s, 9, 9, 0);
     }},
    {0, B(677), [](cSystemData& s, uint32_t) { s.m_bCompat677 = 1; }},
    {0, B(695), [](cSystemData& s, uint32_t) { s.m_bCompat695 = 1; }},
    {0, B(696), [](cSystemData& s, uint32_t) { s.m_bCompat696 = 1; }},
    {0, B(697), [](cSystemData& s, uint32_t) { s.m_bCompat697 = 1; }},
    {0, B(721), [](cSystemData& s, uint32_t) { s.m_bCompat721 = 1; }},
    {0, B(728), [](cSystemData& s, uint32_t) { s.m_bCompat728 = 1; }},
    {0, B(733), [](cSystemData& s, uint32_t) { s.m_bCompat733 = 1; }},
    {0, B(744), [](cSystemData& s, uint32_t) { s.m_bCompat744 = 1; }},
    {0, B(749), [](cSystemData& s, uint32_t) { s.m_bCompat749 = 1; }},
    {0, B(752), [](cSystemData& s, uint32_t) { s.m_bCompat752 = 1; }},
    {0, B(756),
     [](cSystemData& s, uint32_t) {
         FullTexts(s);
         InsertText(s, 22, 22);
     }},
    {0, B(757), [](cSystemData& s, uint32_t) { s.m_bStoryMapReturn = 0; }},
    {0, B(763), [](cSystemData& s, uint32_t) { s.m_bCompat763a = s.m_bCompat763b = 1; }},
    {0, B(768), [](cSystemData& s, uint32_t) { s.m_bCompat768 = 1; }},
    {0, B(773), [](cSystemData& s, uint32_t) { s.m_bCompat773 = 1; }},
    {0, B(781), [](cSystemData& s, uint32_t) { s.m_bCompat781 = 1; }},
    {0, B(782), [](cSystemData& s, uint32_t) { s.m_bCompat782 = 1; }},
    {0, B(783), [](cSystemData& s, uint32_t) { s.m_bCompat783 = 1; }},
    {0, B(793), [](cSystemData& s, uint32_t) { s.m_bCompat793 = 1; }},
    {0, B(805), [](cSystemData& s, uint32_t) { s.m_bCompat805 = 1; }},
    {0, B(808), [](cSystemData& s, uint32_t) { s.m_bCompat808 = 1; }},
    {0, B(818), [](cSystemData& s, uint32_t) { s.m_bCompat818a = s.m_bCompat818b = 1; }},
    {0, B(819), [](cSystemData& s, uint32_t) { s.m_bCompat819 = 1; }},
    {0, B(821), [](cSystemData& s, uint32_t) { s.m_bNewGameSlotSelect = 0; }},
    {0, B(822), [](cSystemData& s, uint32_t) { s.m_bCompat822 = 1; }},
    {0, B(827), [](cSystemData& s, uint32_t) { s.m_bCompat827 = 1; }},
    {0, B(831), [](cSystemData& s, uint32_t) { s.m_bCompat831 = 1; }},
    {817, 832, [](cSystemData& s, uint32_t) { s.m_bCompat833 = 1; }},
    {0, B(837), [](cSystemData& s, uint32_t) { s.m_bCompat837 = 1; }},
    {0, B(838), [](cSystemData& s, uint32_t) { s.m_bSpacePause = 1; }},
    {0, B(839), [](cSystemData& s, uint32_t) { s.m_bCompat839 = 1; }},
    {0, B(841), [](cSystemData& s, uint32_t) { s.m_bCompat841 = 1; }},
    {0, B(842),
     [](cSystemData& s, uint32_t) {
         FullIniKeys(s);
         SetIntKey(s, 10, 10, 1);
     }},
    {0, B(845),
     [](cSystemData& s, uint32_t v) {
         s.m_bCompat845a = s.m_bCompat845b = s.m_bCompat845c = 1;
         s.m_bCompat845d = v >= 656 ? 1 : 0;
     }},
    {0, B(855), [](cSystemData& s, uint32_t) { s.m_bCompat855 = 1; }},
    {0, B(861), [](cSystemData& s, uint32_t) { s.m_bCompat861 = 1; }},
    {0, B(875), [](cSystemData& s, uint32_t) { s.m_bCompat875 = 1; }},
    {822, 893, [](cSystemData& s, uint32_t) { s.m_bCompat894 = 1; }},
    {0, B(895), [](cSystemData& s, uint32_t) { s.m_bCompat895 = 1; }},
    {890, 895, [](cSystemData& s, uint32_t) { s.m_bCompat896 = 1; }},
    {0, B(897), [](cSystemData& s, uint32_t) { s.m_bCompat897 = 1; }},
    {0, B(904), [](cSystemData& s, uint32_t) { s.m_bCompat904 = 1; }},
    {0, B(912), [](cSystemData& s, uint32_t) { s.m_bCompat912 = 1; }},
    {0, B(913), [](cSystemData& s, uint32_t) { s.m_bCompat913 = 1; }},
    {0, B(932),
     [](cSystemData& s, uint32_t) {
         // The replay options came disabled: start-up enables them when System.ini sets them.
         FullOptionMenu(s);
         InsertMenuItem(s.m_vOptionMenu, 5, 0, tblDefaultOptionMenu[6]);
         InsertMenuItem(s.m_vOptionMenu, 6, 0, tblDefaultOptionMenu[7]);
         FullTexts(s);
         InsertText(s, 23, 23);
         InsertText(s, 24, 24);
         s.m_bOptionHelp = 0;
         s.m_strOptionHelp = szDefaultOptionHelp;
     }},
    {0, B(934),
     [](cSystemData& s, uint32_t) {
         FullOptionMenu(s);
         InsertMenuItem(s.m_vOptionMenu, 7, 0, tblDefaultOptionMenu[8]);
     }},
    {0, B(942),
     [](cSystemData& s, uint32_t) {
         SplitFreeBgm(s.m_vMenuBgm);
         SplitFreeBgm(s.m_vMenuBgmLoop);
     }},
    {0, B(943),
     [](cSystemData& s, uint32_t) {
         s.m_bReplayKeySave = s.m_bReplayRecord;
         s.m_bFileDialog = 1;
         FullTexts(s);
         InsertText(s, 25, 25);
         for (int text = 32; text <= 38; ++text) s.m_vText.At(text) = tblDefaultText[text];
     }},
    {0, B(952),
     [](cSystemData& s, uint32_t) {
         FullOptionMenu(s);
         InsertMenuItem(s.m_vOptionMenu, 1, 1, tblDefaultOptionMenu[1]);
     }},
    {0, B(966), [](cSystemData& s, uint32_t) { s.m_bFontShadow = 0; }},
};
static_assert(std::size(tblSystemUpgrade) == 86);

}  // namespace

void cSystemData::Upgrade(uint32_t fileVersion) {
    for (const UPGRADESTEP& step : tblSystemUpgrade) {
        if (fileVersion >= step.nFirst && fileVersion <= step.nLast) step.pfnApply(*this, fileVersion);
    }
}
