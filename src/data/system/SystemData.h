#pragma once
// The system data: the project's one record of everything configurable that belongs to no stage and
// no database table (menus, screen texts, lives and ranking rules, menu music, system sounds, fonts,
// the keys of System.ini and the compatibility switches that keep older projects behaving as they
// were made). The authoring tool writes data\System.dat; the runtime only loads it, once, at start-up.
//
// data\System.dat is a record file: the header, the record body (the plain fields below in file order,
// then the two strings) and the 17 trailing lists in the order of the members below. Byte and integer
// lists are an int32 count and the raw values (a count of 0 keeps the defaults); sub-record lists an
// int32 count and the bodies; string lists an int32 count and the string entries.
#include <cstdint>
#include <string>

#include "data/system/MenuItem.h"
#include "data/system/RankingConfig.h"
#include "data/system/StatusItem.h"
#include "data/system/SystemIniKey.h"
#include "support/DataRecord.h"

// Game kinds, the index of the per-kind lists.
enum { GK_STORY, GK_CHALLENGE, GK_FREE, GK_REPLAY, GAME_KIND_COUNT };
// Menu screens, the index of the menu music lists.
enum { MS_TITLE, MS_STORY, MS_CHALLENGE, MS_FREE, MS_REPLAY, MS_OPTION, MENU_SCREEN_COUNT };

constexpr int CARRY_PROPERTY_COUNT = 25;
constexpr int STATUS_ITEM_COUNT = 5;
constexpr int SYSTEM_TEXT_COUNT = 39;
// The screen texts of m_vText that the menus show by name.
enum { TEXT_STAGE = 0, TEXT_BEST = 3, TEXT_TOTAL = 4, TEXT_CONFIRM = 10, TEXT_SAVE = 12, TEXT_AUTOSAVE = 14 };
constexpr int SYSTEM_SOUND_COUNT = 17;
constexpr int TITLE_MENU_COUNT = 7;
constexpr int STORY_MENU_COUNT = 4;
constexpr int OPTION_MENU_COUNT = 10;
constexpr int INI_KEY_COUNT = 11;

// The status display's items (cSystemData::m_vStatusItem), in their order.
enum { STATUS_ITEM_PLAY_SCORE, STATUS_ITEM_STAGE_SCORE, STATUS_ITEM_HP, STATUS_ITEM_SP, STATUS_ITEM_LIVES, STATUS_ITEM_ITEMS };

class cSystemData : public cDataRecord {
public:
    // The defaults of a new project.
    cSystemData();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    void SetDefaults();
    // Brings a record just loaded from a file of an older version (dwFileVersion) to the current layout.
    void Upgrade();
    // Menu music entries that point past the music table of the loaded project (ProjectRefs.h) become 0
    // (no music); before a project is installed they stay as they are.
    void ClampMenuBgm();

    // The number of result kinds that game kind `kind` ranks; 0 when it has no ranking.
    int CountRankingKinds(int kind) const;
    // The left x of a menu of `count` texts of m_vText from `first`, centred on x = centre, in
    // 16-pixel characters, with one character of room for the cursor when `indent` is set.
    int CenterMenuX(int centre, int first, int count, int indent) const;
    // Whether status item `item` shows `value` out of `maximum` as low.
    bool IsStatusLow(int item, int value, int maximum) const;

    std::string m_strTitle;
    int32_t m_bExtendByScore = 0;
    int32_t m_nExtendScore = 0;
    int32_t m_bSpacePause = 0;
    int32_t m_nPauseDraw = 0;
    int32_t m_bFontSkipLower = 0;
    int32_t m_nFontFace = 0;
    int32_t m_bFontShadow = 0;
    int32_t m_bFontCenter = 0;
    int32_t m_bKeepTestPlayFlows = 0;
    int32_t m_bCompat855 = 0;
    int32_t m_bReplayRecord = 0;
    int32_t m_bReplayKeySave = 0;
    int32_t m_nReplayNameStyle = 0;
    int32_t m_bFileDialog = 0;
    int32_t m_bTitleMenuBitmap = 0;
    int32_t m_bNewGameSlotSelect = 0;
    int32_t m_bOptionHelp = 0;
    std::string m_strOptionHelp;
    int32_t m_bMapKeepLives = 0;
    int32_t m_bStoryMissMenu = 0;
    int32_t m_bMapShowLives = 0;
    int32_t m_bForceClearParam9 = 0;
    int32_t m_nChallengeStages = 0;
    int32_t m_bChallengeAllOpen = 0;
    int32_t m_bMapShowScore = 0;
    int32_t m_bStoryMenuTotal = 0;
    int32_t m_bStoryRetryRestore = 0;
    int32_t m_bStoryRetry = 0;
    int32_t m_bChallengeHiScore = 0;
    int32_t m_bChallengeTotal = 0;
    int32_t m_bChallengeRetryRestore = 0;
    int32_t m_bChallengeRetry = 0;
    int32_t m_bFreeRetryRestore = 0;
    int32_t m_bTestRetryRestore = 0;
    int32_t m_nBitmapColour = 0;  // 0 256 colours with a palette, 1 24 bits without
    uint8_t m_byTransR = 0;       // the transparent colour of 24-bit bitmaps
    uint8_t m_byTransG = 0;
    uint8_t m_byTransB = 0;
    int32_t m_bCompat214 = 0;
    int32_t m_bCompat261 = 0;
    int32_t m_bCompat272 = 0;
    int32_t m_bCompat287 = 0;
    int32_t m_nColourCycleSpeed = 0;
    int32_t m_bColourCycle = 0;
    int32_t m_bStoryMapReturn = 0;
    int32_t m_bCompat525 = 0;
    int32_t m_bCompat555 = 0;
    int32_t m_bCompat637 = 0;
    int32_t m_bCompat669 = 0;
    int32_t m_bCompat677 = 0;
    int32_t m_bCompat695 = 0;
    int32_t m_bCompat696 = 0;
    int32_t m_bCompat697 = 0;
    int32_t m_bCompat721 = 0;
    int32_t m_bCompat728 = 0;
    int32_t m_bCompat733 = 0;
    int32_t m_bCompat744 = 0;
    int32_t m_bCompat749 = 0;
    int32_t m_bCompat752 = 0;
    int32_t m_bCompat763a = 0;
    int32_t m_bCompat763b = 0;
    int32_t m_bCompat768 = 0;
    int32_t m_bCompat773 = 0;
    int32_t m_bCompat781 = 0;
    int32_t m_bCompat782 = 0;
    int32_t m_bCompat783 = 0;
    int32_t m_bCompat793 = 0;
    int32_t m_bCompat805 = 0;
    int32_t m_bCompat808 = 0;
    int32_t m_bCompat818a = 0;
    int32_t m_bCompat818b = 0;
    int32_t m_bCompat819 = 0;
    int32_t m_bCompat822 = 0;
    int32_t m_bCompat827 = 0;
    int32_t m_bCompat831 = 0;
    int32_t m_bCompat833 = 0;
    int32_t m_bCompat837 = 0;
    int32_t m_bCompat839 = 0;
    int32_t m_bCompat841 = 0;
    int32_t m_bCompat845a = 0;
    int32_t m_bCompat845b = 0;
    int32_t m_bCompat845c = 0;
    int32_t m_bCompat845d = 0;
    int32_t m_bCompat861 = 0;
    int32_t m_bCompat875 = 0;
    int32_t m_bCompat894 = 0;
    int32_t m_bCompat895 = 0;
    int32_t m_bCompat896 = 0;
    int32_t m_bCompat897 = 0;
    int32_t m_bCompat904 = 0;
    int32_t m_bCompat912 = 0;
    int32_t m_bCompat913 = 0;
    int32_t m_nD3DDepth = 0;  // full-screen depth under Direct3D when System.ini gives none: 0 32, 1 16 bits
    int32_t m_nDDDepth = 0;   // the same under DirectDraw: 0 32, 1 16, 2 8 bits
    int32_t m_bDirectStartMode = 0;

    cVector<uint8_t> m_vCarrySwitch;        // per carried property: carried from stage to stage
    cVector<uint8_t> m_vCarryResetSwitch;   // per carried property: a miss clears the carried value
    cVector<cStatusItem> m_vStatusItem;     // by STATUS_ITEM_...
    cVector<int32_t> m_vStartLives;         // by game kind
    cVector<int32_t> m_vUnlimitedLives;     // by game kind
    cVector<cRankingConfig> m_vModeSetting; // by game kind
    cVector<std::string> m_vText;           // the screen texts, read by index
    cVector<std::string> m_vSystemSound;    // the wave files of sound slots 0 to 16
    cVector<int32_t> m_vMenuBgm;            // by menu screen: music table index, 0 none
    cVector<uint8_t> m_vMenuBgmLoop;        // by menu screen: the loop argument of its music
    cVector<cMenuItem> m_vTitleMenu;
    cVector<cMenuItem> m_vStoryMenu;
    cVector<cMenuItem> m_vOptionMenu;
    cVector<std::string> m_vRankEntryLabel;
    cVector<std::string> m_vReplaySaveLabel;
    cVector<std::string> m_vReplayOrderLabel;
    cVector<cSystemIniKey> m_vIniKey;

private:
    // Gives the lists that the readers index at fixed places their entries from the defaults.
    void PadLists();

    // Files of versions 221 to 259 hold one more field after m_bCompat214; it is read here and dropped.
    int32_t m_nDiscarded = 0;
};

extern cSystemData recSystem;
