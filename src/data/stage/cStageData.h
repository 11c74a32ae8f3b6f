#pragma once
// A stage: one playable level. Its settings (map size, scroll limits and modes, time, music, physics
// and hit-test level, default hit boxes, banners), its three palettes of block, character and item
// entries, the blocks, characters and items placed on the map, background layers, the names of the
// stage variables, the switches of the result box and five removal areas. One stage file holds one
// stage; the runtime reads stage files for play and writes stage images into replay files.
//
// The stage body in a file, after the record file's header:
//   the registered fields below and the name;
//   int32 n and n int32 result switches;
//   the five removal areas (record bodies);
//   the block, character and item palettes (each an int32 count and entry bodies);
//   the placed blocks, characters and items (each an int32 count, then per entry an int32 written as
//     0 and ignored when read, and the entry body);
//   the background layers and the variable names (each an int32 count and bodies);
//   from version 173 the trailer, the int32 123456789.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "data/palette/cBlockPalette.h"
#include "data/palette/cCharaPalette.h"
#include "data/palette/cItemPalette.h"
#include "data/stage/cBackLayer.h"
#include "data/stage/cBlockPlaceList.h"
#include "data/stage/cScreenArea.h"
#include "data/stage/cVarName.h"
#include "support/DataRecord.h"

constexpr int32_t STAGE_TRAILER = 123456789;
// Stage files carry the trailer from this version on.
constexpr uint32_t STAGE_TRAILER_VERSION = 173;
constexpr int REMOVE_AREA_COUNT = 5;
constexpr size_t SHOW_RESULT_COUNT = 5;
// The view of play in blocks.
constexpr int VIEW_COLUMNS = 20;
constexpr int VIEW_ROWS = 15;
// The most movement sub-steps a frame runs, whatever hit-test level a file stores.
constexpr int32_t MAX_HIT_LEVEL = 20;

// Play's block map holds the stage's map from column and row 10 on: a placed block goes into cell
// (column + 10) + ((row + 10) << width shift), a placed character or item is centred on pixel
// (column + 10) x 32 + 16, (row + 10) x 32 + 16.
constexpr int MAP_ORIGIN = 10;
constexpr int BLOCK_PIXELS = 32;
constexpr int PlacedCentre(int cell) { return (cell + MAP_ORIGIN) * BLOCK_PIXELS + BLOCK_PIXELS / 2; }
constexpr int PlacedBlockCell(int column, int row, int widthShift) {
    return (column + MAP_ORIGIN) + ((row + MAP_ORIGIN) << widthShift);
}

class cStageData : public cDataRecord {
public:
    cStageData();
    void RegisterFields(uint32_t version) override;
    // Starts from the defaults, so that what the file lacks never comes from the stage loaded before.
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    // A new stage: one empty entry per palette, one filled background layer, all five result lines
    // shown, removal areas 3 and 4 set.
    void SetDefaults();
    // Scroll limits inside the map, the hit-test values derived, music past the project's table
    // cleared, each palette at least 2 entries, references to entries that do not exist cleared.
    void Normalize();
    // A stage image for a replay file: the settings, result switches, removal areas, background layers
    // and variable names of `header` around the palettes and placements of this stage.
    void SaveReplayImage(cSaveFile& file, const cStageData& header);

    // Stores the hit-test level and derives the values that movement and collision read: levels 11-19
    // run level - 10 sub-steps, any other level that many, from 1 to MAX_HIT_LEVEL.
    void SetHitTestLevel(int32_t level);
    // The index in m_vCharaPlace of the first player-operated character with a graphic; -1 none.
    int32_t FindHero() const;
    bool HasHero() const { return FindHero() != -1; }

    // The header part of another stage: registered fields and name, background layers, variable
    // names, removal areas and result switches (not the palettes and placements).
    void CopyHeader(const cStageData& other);
    // Empties the three palettes and the three placement lists: a header copy (the stage as loaded,
    // kept for restarts and replay images) never holds them.
    void FreeRecordVector();
    // Whether a placed entry's cell lies on the map. The file keeps entries placed outside it (the
    // authoring tool may leave them after the map shrank); play must not put them anywhere.
    bool IsCellOnMap(int column, int row) const;

    std::string m_strName;
    int32_t m_nWidth = 0;
    // Kept in the file; nothing reads or changes them.
    int32_t m_nReserved1 = 0;
    int32_t m_nReserved2 = 0;
    int32_t m_nHeight = 0;
    int32_t m_bScrollLimitL = 0;
    int32_t m_bScrollLimitR = 0;
    int32_t m_bScrollLimitT = 0;
    int32_t m_bScrollLimitB = 0;
    // First and last visible column, first and last visible row.
    int32_t m_nScrollLimitL = 0;
    int32_t m_nScrollLimitR = 0;
    int32_t m_nScrollLimitT = 0;
    int32_t m_nScrollLimitB = 0;
    int32_t m_nFps = 60;
    int32_t m_bTimeLimit = 0;
    int32_t m_nTimeLimit = 200;
    int32_t m_nTimeWarn = 20;
    // 0 scroll with the hero, 1 automatic scroll.
    int32_t m_nScrollModeX = 0;
    int32_t m_nScrollModeY = 0;
    // Tenths of a pixel per frame.
    int32_t m_nAutoScrollX = 0;
    int32_t m_nAutoScrollY = 0;
    double m_dGravity = 0.4;
    // 1-19: 1-10 give that many sub-steps, 11-19 give 1-9 at the speed limit of level 10.
    int32_t m_nHitTestLevel = 10;
    // 0 the hit-test level, 1-5 a lower level for contacts.
    int32_t m_nContactLevel = 0;
    int32_t m_nBgm = 0;
    int32_t m_nBgmParam = 0;
    int32_t m_bBgmKeep = 0;
    int32_t m_bUseZ = 1;
    int32_t m_bCarryOver = 0;
    int32_t m_bCarryOut = 0;
    int32_t m_bShowStatus = 1;
    int32_t m_bAutoEnd = 0;
    int32_t m_bShowArea = 0;
    int32_t m_bShowReady = 1;
    int32_t m_bShowClear = 1;
    int32_t m_bShowGameOver = 1;
    // Hit boxes in pixels: the hero's body (walking, flying), against characters (walking, flying),
    // against shots and its second box.
    int32_t m_nHeroBodyW = 16, m_nHeroBodyH = 24;
    int32_t m_nHeroBodyFlyW = 16, m_nHeroBodyFlyH = 16;
    int32_t m_nHeroCharaW = 16, m_nHeroCharaH = 24;
    int32_t m_nHeroCharaFlyW = 16, m_nHeroCharaFlyH = 16;
    int32_t m_nHeroShotW = 12, m_nHeroShotH = 8;
    int32_t m_nHeroBox2W = 16, m_nHeroBox2H = 16;
    // 1 aligned to the bottom of the 32-pixel cell, 0 centred.
    int32_t m_bHeroBodyBottom = 1, m_bHeroBodyFlyBottom = 0;
    int32_t m_bHeroCharaBottom = 1, m_bHeroCharaFlyBottom = 0;
    // Boxes drawn over the hero (body and three hit boxes): 0 not drawn, 1 filled boxes, 2 frames only;
    // colours 0-7.
    int32_t m_nHeroBoxShow[4] = {};
    int32_t m_nHeroBoxColor[4] = {};
    // Characters' boxes: body (walking, flying), against characters (walking, flying), against shots.
    int32_t m_nCharaBodyW = 16, m_nCharaBodyH = 24;
    int32_t m_nCharaBodyFlyW = 16, m_nCharaBodyFlyH = 16;
    int32_t m_nCharaCharaW = 12, m_nCharaCharaH = 24;
    int32_t m_nCharaCharaFlyW = 12, m_nCharaCharaFlyH = 16;
    int32_t m_nCharaShotW = 30, m_nCharaShotH = 30;
    int32_t m_bCharaBodyBottom = 1, m_bCharaBodyFlyBottom = 0;
    int32_t m_bCharaCharaBottom = 1, m_bCharaCharaFlyBottom = 0;
    int32_t m_nItemW = 28, m_nItemH = 28;
    // The boxes of shots against characters: the hero's and the characters'.
    int32_t m_nHeroAttackW = 16, m_nHeroAttackH = 16;
    int32_t m_nReservedSize1[2] = {16, 16};
    int32_t m_nCharaAttackW = 16, m_nCharaAttackH = 16;
    int32_t m_nReservedSize2[2] = {16, 16};
    int32_t m_nReservedSetting = 1;
    // Each plus 640 is the extent of play's scroll axis.
    int32_t m_nExtentX = 0;
    int32_t m_nExtentY = 0;
    // Derived from the hit-test level and the gravity at every load and save (SetHitTestLevel).
    int32_t m_nHitLevel = 0;
    double m_dHitLevel = 0;
    double m_dHitLevelSq = 0;
    double m_dSpeedLimit = 0;
    double m_dGravityStep = 0;
    double m_dSpeedStep = 0;
    int32_t m_nHitLevel8 = 0;
    // Targets only on the view: the nearest-target search keeps to the view, and only objects on the
    // view hit each other.
    int32_t m_bTargetOnScreen = 1;
    // Invincibility after a hit.
    int32_t m_nInvincibleTime[4] = {30, 0, 30, 0};

    cVector<int32_t> m_vShowResult;
    cScreenArea m_aRemoveArea[REMOVE_AREA_COUNT];
    cVector<cBlockPalette> m_vBlockPal;
    cVector<cCharaPalette> m_vCharaPal;
    cVector<cItemPalette> m_vItemPal;
    cBlockPlaceList m_vBlockPlace;
    cVector<cCharaPalette> m_vCharaPlace;
    cVector<cItemPalette> m_vItemPlace;
    cVector<cBackLayer> m_vBack;
    cVector<cVarName> m_vVarName;

    // Run-time members, set by the stage loader of play.
    std::string m_strFileName;
    int32_t m_bFindLatest = 0;
    int32_t m_bLoadOk = 0;
    int32_t m_nHitLevel6 = 0;

private:
    void AddInts(std::initializer_list<int32_t*> fields);
    void LoadBody(cLoadFile& file);
    void SaveBody(cSaveFile& file, const cStageData& header);
};

// The stage being played, and the header part of it as it was loaded.
extern cStageData recStage;
extern cStageData recStageOrg;
