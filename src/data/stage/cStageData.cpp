/*
 * Reads, repairs and writes one stage. A load starts from the defaults, reads the body in file
 * order, lets the migration rows bring older values to the current meaning, and ends with
 * Normalize, which bounds values, derives the hit-test numbers and clears bad references. Both
 * ways of saving normalize first and share SaveBody, which can take the settings from a second
 * stage. The order of fields in RegisterFields and of lists in LoadBody and SaveBody is the file
 * format, so these must change together. Loading, saving and normalizing run under a
 * cStagePaletteScope, so that inherited entries resolve to this stage.
 */
#include "data/stage/cStageData.h"

#include <algorithm>

#include "data/ProjectRefs.h"
#include "data/RecordMigration.h"
#include "data/palette/PaletteFile.h"
#include "data/palette/PaletteInherit.h"
#include "data/palette/PaletteLists.h"
#include "support/MathConst.h"


namespace {

using Stage = cStageData;

// Older stage files lack fields that joined later, or stored values with another meaning; each row
// brings the files below its version to the current meaning.
const MigrationStep<Stage> kStageMigrations[] = {
    {155,
     [](Stage& s) {
         // The flying boxes take the walking sizes just read, not the separate flying defaults,
         // and all four boxes are centred.
         s.m_nHeroCharaFlyW = s.m_nHeroCharaW;
         s.m_nHeroCharaFlyH = s.m_nHeroCharaH;
         s.m_nCharaCharaFlyW = s.m_nCharaCharaW;
         s.m_nCharaCharaFlyH = s.m_nCharaCharaH;
         s.m_bHeroCharaBottom = s.m_bHeroCharaFlyBottom = 0;
         s.m_bCharaCharaBottom = s.m_bCharaCharaFlyBottom = 0;
     }},
    {166, [](Stage& s) { s.m_nBgmParam = 1; }},
    // Older files had three result lines.
    {181,
     [](Stage& s) {
         // The resize guarantees that indexes 3 and 4 exist. Both added lines are then off,
         // whatever the list held, although a new stage shows all five.
         s.m_vShowResult.resize(SHOW_RESULT_COUNT);
         s.m_vShowResult[3] = s.m_vShowResult[4] = 0;
     }},
    {183, [](Stage& s) { s.m_bShowStatus = 1; }},
    {184, [](Stage& s) { s.m_bAutoEnd = 0; }},
    {199, [](Stage& s) { s.m_bBgmKeep = 0; }},
    {200,
     [](Stage& s) {
         // These are not all a new stage's defaults: character bodies are 30 pixels high in both
         // states and bottom-aligned when flying too, where SetDefaults gives heights of 24 and 16
         // and a centred flying box.
         s.m_nHeroBodyW = 16, s.m_nHeroBodyH = 24, s.m_nHeroBodyFlyW = 16, s.m_nHeroBodyFlyH = 16;
         s.m_bHeroBodyBottom = 1, s.m_bHeroBodyFlyBottom = 0;
         s.m_nHeroBoxShow[0] = 0;
         s.m_nHeroBoxColor[0] = 5;
         s.m_nCharaBodyW = 16, s.m_nCharaBodyH = 30, s.m_nCharaBodyFlyW = 16, s.m_nCharaBodyFlyH = 30;
         s.m_bCharaBodyBottom = 1, s.m_bCharaBodyFlyBottom = 1;
     }},
    {225, [](Stage& s) { s.m_bShowReady = 0; }},
    // Files before variable names had a thousand unnamed variables.
    {754, [](Stage& s) { s.m_vVarName.assign(1000, cVarName()); }},
    {LAYER_SPEED_VERSION,
     [](Stage& s) {
         // Each axis is handled by itself: a layer moving in X with a stored factor of 2.5 ends
         // with speed 2.5 and factor 1.0, while an axis that does not move keeps its factor. A
         // second pass would overwrite the speed with 1.0, so this must run once per load.
         for (cBackLayer& layer : s.m_vBack) {
             if (layer.m_bMoveX) {
                 layer.m_dSpeedX = layer.m_dScrollX;
                 layer.m_dScrollX = 1.0;
             }
             if (layer.m_bMoveY) {
                 layer.m_dSpeedY = layer.m_dScrollY;
                 layer.m_dScrollY = 1.0;
             }
         }
     }},
};

}  // namespace

cStageData::cStageData() {
    Register(dwDataVersion);
    SetDefaults();
}

// Registers each field as a single 4-byte value in the order given, so the order inside the braces
// is file order.
void cStageData::AddInts(std::initializer_list<int32_t*> fields) {
    for (int32_t* field : fields) AddField4(field, 1);
}

// Each version test sits where its fields joined the layout; moving one, or adding a field without
// a test, would shift everything read after it from older files. A field skipped here keeps its
// default until a migration row replaces it.
void cStageData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddString(&m_strName);
    AddInts({&m_nWidth, &m_nReserved1, &m_nReserved2, &m_nHeight, &m_bScrollLimitL, &m_bScrollLimitR, &m_bScrollLimitT,
             &m_bScrollLimitB, &m_nScrollLimitL, &m_nScrollLimitR, &m_nScrollLimitT, &m_nScrollLimitB, &m_nFps,
             &m_bTimeLimit, &m_nTimeLimit, &m_nTimeWarn, &m_nScrollModeX, &m_nScrollModeY, &m_nAutoScrollX,
             &m_nAutoScrollY});
    AddField8(&m_dGravity, 1);
    AddInts({&m_nHitTestLevel, &m_nContactLevel, &m_nBgm});
    if (version >= 166) AddInts({&m_nBgmParam});
    if (version >= 199) AddInts({&m_bBgmKeep});
    AddInts({&m_bUseZ, &m_bCarryOver, &m_bCarryOut});
    if (version >= 183) AddInts({&m_bShowStatus});
    if (version >= 184) AddInts({&m_bAutoEnd});
    AddInts({&m_bShowArea});
    if (version >= 225) AddInts({&m_bShowReady});
    AddInts({&m_bShowClear, &m_bShowGameOver});
    if (version >= 200) AddInts({&m_nHeroBodyW, &m_nHeroBodyH, &m_nHeroBodyFlyW, &m_nHeroBodyFlyH});
    AddInts({&m_nHeroCharaW, &m_nHeroCharaH});
    if (version >= 155) AddInts({&m_nHeroCharaFlyW, &m_nHeroCharaFlyH});
    AddInts({&m_nHeroShotW, &m_nHeroShotH, &m_nHeroBox2W, &m_nHeroBox2H});
    if (version >= 200) AddInts({&m_bHeroBodyBottom, &m_bHeroBodyFlyBottom});
    if (version >= 155) AddInts({&m_bHeroCharaBottom, &m_bHeroCharaFlyBottom});
    // The body's box joined later than the other three, so index 0 is registered apart from 1 to
    // 3, here and for the colours.
    if (version >= 200) AddInts({&m_nHeroBoxShow[0]});
    AddInts({&m_nHeroBoxShow[1], &m_nHeroBoxShow[2], &m_nHeroBoxShow[3]});
    if (version >= 200) AddInts({&m_nHeroBoxColor[0]});
    AddInts({&m_nHeroBoxColor[1], &m_nHeroBoxColor[2], &m_nHeroBoxColor[3]});
    if (version >= 200) AddInts({&m_nCharaBodyW, &m_nCharaBodyH, &m_nCharaBodyFlyW, &m_nCharaBodyFlyH});
    AddInts({&m_nCharaCharaW, &m_nCharaCharaH});
    if (version >= 155) AddInts({&m_nCharaCharaFlyW, &m_nCharaCharaFlyH});
    AddInts({&m_nCharaShotW, &m_nCharaShotH});
    if (version >= 200) AddInts({&m_bCharaBodyBottom, &m_bCharaBodyFlyBottom});
    if (version >= 155) AddInts({&m_bCharaCharaBottom, &m_bCharaCharaFlyBottom});
    AddInts({&m_nItemW, &m_nItemH, &m_nHeroAttackW, &m_nHeroAttackH, &m_nReservedSize1[0], &m_nReservedSize1[1],
             &m_nCharaAttackW, &m_nCharaAttackH, &m_nReservedSize2[0], &m_nReservedSize2[1], &m_nReservedSetting,
             &m_nExtentX, &m_nExtentY, &m_nHitLevel});
    // The derived values take up room in the file, but what a file holds in them does not last:
    // Normalize computes them again. m_nHitLevel6 is derived too but has no place in the file.
    AddField8(&m_dHitLevel, 1);
    AddField8(&m_dHitLevelSq, 1);
    AddField8(&m_dSpeedLimit, 1);
    AddField8(&m_dGravityStep, 1);
    AddField8(&m_dSpeedStep, 1);
    AddInts({&m_nHitLevel8, &m_bTargetOnScreen, &m_nInvincibleTime[0], &m_nInvincibleTime[1], &m_nInvincibleTime[2],
             &m_nInvincibleTime[3]});
}

// Empties all lists, then gives each palette its single empty entry. Only the hit-test level is
// set here, not the values derived from it; those are valid after Normalize or SetHitTestLevel.
void cStageData::SetDefaults() {
    Clear();
    FreeRecordVector();
    m_vBlockPal.assign(1, cBlockPalette());
    m_vCharaPal.assign(1, cCharaPalette());
    m_vItemPal.assign(1, cItemPalette());
    m_vVarName.clear();

    m_nTimeLimit = 200;
    m_bTimeLimit = 0;
    m_nTimeWarn = 20;
    m_dGravity = 0.4;
    m_nFps = 60;
    m_nHitTestLevel = 10;
    m_nContactLevel = 0;
    m_bUseZ = 1;
    m_bTargetOnScreen = 1;
    m_bShowStatus = 1;
    m_bAutoEnd = 0;
    m_bShowArea = 0;
    m_bShowReady = m_bShowClear = m_bShowGameOver = 1;
    m_nInvincibleTime[0] = 30, m_nInvincibleTime[1] = 0, m_nInvincibleTime[2] = 30, m_nInvincibleTime[3] = 0;

    cBackLayer layer;
    layer.m_bFill = 1;
    m_vBack.assign(1, layer);
    m_vShowResult.assign(SHOW_RESULT_COUNT, 1);
    for (int i = 0; i < 3; ++i) m_aRemoveArea[i].Set(0, 0, 0, 0, 0, 0, 0, 0);
    // Area 3 has no margin, so an object counts as outside once it is wholly off the view; area 4
    // allows 10 blocks, 320 pixels, on every side.
    m_aRemoveArea[3].Set(1, 1, 1, 1, 0, 0, 0, 0);
    m_aRemoveArea[4].Set(1, 1, 1, 1, 10, 10, 10, 10);

    m_nHeroBodyW = 16, m_nHeroBodyH = 24, m_nHeroBodyFlyW = 16, m_nHeroBodyFlyH = 16;
    m_nHeroCharaW = 16, m_nHeroCharaH = 24, m_nHeroCharaFlyW = 16, m_nHeroCharaFlyH = 16;
    m_nHeroShotW = 12, m_nHeroShotH = 8, m_nHeroBox2W = 16, m_nHeroBox2H = 16;
    m_bHeroBodyBottom = 1, m_bHeroBodyFlyBottom = 0, m_bHeroCharaBottom = 1, m_bHeroCharaFlyBottom = 0;
    m_nCharaBodyW = 16, m_nCharaBodyH = 24, m_nCharaBodyFlyW = 16, m_nCharaBodyFlyH = 16;
    m_nCharaCharaW = 12, m_nCharaCharaH = 24, m_nCharaCharaFlyW = 12, m_nCharaCharaFlyH = 16;
    m_nCharaShotW = 30, m_nCharaShotH = 30;
    m_bCharaBodyBottom = 1, m_bCharaBodyFlyBottom = 0, m_bCharaCharaBottom = 1, m_bCharaCharaFlyBottom = 0;
    m_nItemW = 28, m_nItemH = 28;
    m_nHeroAttackW = 16, m_nHeroAttackH = 16, m_nCharaAttackW = 16, m_nCharaAttackH = 16;
    m_nReservedSize1[0] = m_nReservedSize1[1] = m_nReservedSize2[0] = m_nReservedSize2[1] = 16;
    m_nReservedSetting = 1;
}

void cStageData::Load(cLoadFile& file) {
    // Entries that inherit from the stage palette take this stage's entries as they are loaded, also
    // when this is not the stage being played (a replay's stage image read while another stage is).
    const cStagePaletteScope own(*this);
    SetDefaults();
    LoadBody(file);
    // Runs after the whole body is in, because the rows also change the result switches, layers
    // and variable names, which are read after the registered fields.
    RunMigrations(*this, kStageMigrations, dwFileVersion);
    // Play reads all five result switches; a shorter list counts the missing lines as not shown.
    if (m_vShowResult.size() < SHOW_RESULT_COUNT) m_vShowResult.resize(SHOW_RESULT_COUNT, 0);
    Normalize();
}

// The palettes come before the placements because a placed entry may inherit from them while it is
// being loaded.
void cStageData::LoadBody(cLoadFile& file) {
    cDataRecord::Load(file);
    file.ReadValuesOrKeep<int32_t>(m_vShowResult);
    for (cScreenArea& area : m_aRemoveArea) area.Load(file);
    LoadPaletteList(file, m_vBlockPal, BLOCK_MIN_BODY);
    LoadPaletteList(file, m_vCharaPal, CHARA_MIN_BODY);
    LoadPaletteList(file, m_vItemPal, ITEM_MIN_BODY);
    ResetEmptyEntries(m_vBlockPal, m_vCharaPal, m_vItemPal);
    m_vBlockPlace.Load(file);
    LoadPaletteList(file, m_vCharaPlace, CHARA_MIN_BODY, PLACE_PREFIX);
    LoadPaletteList(file, m_vItemPlace, ITEM_MIN_BODY, PLACE_PREFIX);
    LoadRecordList(file, m_vBack, cBackLayer());
    LoadRecordList(file, m_vVarName, cVarName());
    if (dwFileVersion >= STAGE_TRAILER_VERSION) {
        int32_t trailer = 0;
        // The value is only read past; it is not compared with STAGE_TRAILER.
        file.Read(trailer);
    }
}

void cStageData::Save(cSaveFile& file) {
    // Each entry checks its references again as it is written.
    const cStagePaletteScope own(*this);
    Normalize();
    SaveBody(file, *this);
}

// Only this stage is normalized; the header's settings are written as they stand. Its palettes and
// placements are not used, so a header copy with those lists emptied is enough.
void cStageData::SaveReplayImage(cSaveFile& file, const cStageData& header) {
    const cStagePaletteScope own(*this);
    Normalize();
    SaveBody(file, header);
}

void cStageData::SaveBody(cSaveFile& file, const cStageData& header) {
    // Saving registers the header's lists and cuts its strings at zero bytes, nothing else.
    cStageData& head = const_cast<cStageData&>(header);
    // The qualified name calls the base class's Save. A virtual call would enter cStageData::Save,
    // which calls SaveBody again without end.
    head.cDataRecord::Save(file);
    file.WriteValues<int32_t>(head.m_vShowResult);
    for (cScreenArea& area : head.m_aRemoveArea) area.Save(file);
    SavePaletteList(file, m_vBlockPal);
    SavePaletteList(file, m_vCharaPal);
    SavePaletteList(file, m_vItemPal);
    m_vBlockPlace.Save(file);
    SavePaletteList(file, m_vCharaPlace, PLACE_PREFIX);
    SavePaletteList(file, m_vItemPlace, PLACE_PREFIX);
    SaveRecordList(file, head.m_vBack);
    SaveRecordList(file, head.m_vVarName);
    file.Write(STAGE_TRAILER);
}

void cStageData::Normalize() {
    // The view is 20 x 15 blocks.
    m_nScrollLimitL = std::min(m_nScrollLimitL, WrapSub(m_nWidth, VIEW_COLUMNS));
    m_nScrollLimitR = std::min(m_nScrollLimitR, WrapSub(m_nWidth, 1));
    m_nScrollLimitT = std::min(m_nScrollLimitT, WrapSub(m_nHeight, VIEW_ROWS));
    m_nScrollLimitB = std::min(m_nScrollLimitB, WrapSub(m_nHeight, 1));
    SetHitTestLevel(m_nHitTestLevel);
    if (!DbRefExists(DbTable::Bgm, m_nBgm)) m_nBgm = 0;
    // The palettes grow before the checks, so references are tested against their final sizes.
    GrowPalettes(m_vBlockPal, m_vCharaPal, m_vItemPal);
    // References to the stage palette name this stage's entries, whichever stage is being played.
    const cStagePaletteScope own(*this);
    CheckPaletteRefs(m_vBlockPal, m_vCharaPal, m_vItemPal);
    m_vBlockPlace.CheckRefs();
    // Block placements share bodies and were checked above, once per body, so an empty list takes
    // their place in this call.
    cVector<cBlockPalette> noBlocks;
    CheckPaletteRefs(noBlocks, m_vCharaPlace, m_vItemPlace);
}

// Level 5 gives 5 sub-steps and a speed limit of 30; level 15 also gives 5 sub-steps, but with a
// limit of 60. The level itself is stored unclamped, so saving keeps what the file had.
void cStageData::SetHitTestLevel(int32_t level) {
    m_nHitTestLevel = level;
    // Levels 11-19 trade sub-steps for speed: the speed limit of level 10 in fewer sub-steps.
    const bool fast = level >= 11 && level <= 19;
    // At least one sub-step: a stored level of 0 or below would run none and divide by zero. The
    // authoring tool writes levels 1-19; 20, the highest level the table takes, also runs 20 sub-steps,
    // and a damaged or hostile file's higher level runs no more than that, so that a frame's work and
    // the counts of sub-steps it multiplies stay bounded.
    const int32_t b = std::clamp(fast ? level - 10 : level, 1, MAX_HIT_LEVEL);
    m_nHitLevel = b;
    m_dHitLevel = b;
    m_nHitLevel6 = 6 * b;
    m_nHitLevel8 = 8 * b;
    m_dHitLevelSq = static_cast<double>(b) * b;
    m_dSpeedLimit = fast ? 60.0 : 6.0 * b;
    // This is 6 at any ordinary level, but grows at the fast ones: level 15 gives 60 / 5 = 12.
    m_dSpeedStep = m_dSpeedLimit / b;
    // Gravity 0.4 at level 10 gives 0.4 / 100 = 0.004. The result depends on m_dGravity, so a
    // change of gravity needs this method called again.
    m_dGravityStep = m_dGravity / m_dHitLevelSq;
}

// The first match in placement order wins, and its cell is not tested against the map. The list is
// scanned anew at each call, also through HasHero.
int32_t cStageData::FindHero() const {
    for (size_t i = 0; i < m_vCharaPlace.size(); ++i) {
        const cCharaPalette& chara = m_vCharaPlace[i];
        if (chara.m_nGraphic != 0 && chara.m_nOperate == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

// m_nHitLevel6 is not a registered field, so it is copied by hand, as are the lists and areas; a
// new unregistered setting needs its own line here. This stage's own palettes and placements stay
// as they were.
void cStageData::CopyHeader(const cStageData& other) {
    if (this == &other) return;
    CopyFrom(other);
    m_nHitLevel6 = other.m_nHitLevel6;
    m_vBack = other.m_vBack;
    m_vVarName = other.m_vVarName;
    std::copy(std::begin(other.m_aRemoveArea), std::end(other.m_aRemoveArea), m_aRemoveArea);
    m_vShowResult = other.m_vShowResult;
}

// Settings, layers, variable names and result switches stay. The palettes are left with no entries
// at all, so SetDefaults refills them right after calling this.
void cStageData::FreeRecordVector() {
    m_vBlockPal.clear();
    m_vCharaPal.clear();
    m_vItemPal.clear();
    m_vBlockPlace.clear();
    m_vCharaPlace.clear();
    m_vItemPlace.clear();
}

// Takes the cell as stored in the placement, before MAP_ORIGIN is added. With a width of 20,
// column 19 is on the map and column 20 is not.
bool cStageData::IsCellOnMap(int column, int row) const {
    return column >= 0 && column < m_nWidth && row >= 0 && row < m_nHeight;
}
