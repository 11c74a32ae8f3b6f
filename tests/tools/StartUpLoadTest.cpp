// The default project loaded the way start-up loads it: every bitmap of the surface table through the
// display's loader, the system fonts and their digit strips, every sound effect and every piece of
// music; and the player's files saved and read back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DefaultProjectFixture.h"
#include "TestSupport.h"
#include "data/BitmapTable.h"
#include "data/DataPath.h"
#include "data/FontDesc.h"
#include "data/player/RankingFile.h"
#include "data/player/cFreeData.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayData.h"
#include "data/player/cStorySlot.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDState.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/SurfaceTable.h"
#include "media/music/GGS4.h"
#include "media/music/MusicTestSupport.h"
#include "media/music/cBgmPlayer.h"
#include "media/sound/DSound.h"
#include "media/text/FontSetup.h"
#include "platform/graphics/BmpReader.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/window/DisplayHost.h"
#include "platform/window/Presenter.h"
#include "support/Log.h"

namespace {

using testing_support::ReadBytes;

// The project's database, system data and world map loaded, a report open; at the end the report
// must be as it was, with no message box and no stop.
class StartUpLoadTest : public DefaultProjectTest {
protected:
    // The report is created and marked before the loads, so a line that LoadDatabase, the system
    // data or the world map adds to it makes ExpectQuiet fail at the end of the test.
    // SetProjectRefs gets the address of a fixture member, which stays valid through the whole
    // test body.
    void SetUp() override {
        DefaultProjectTest::SetUp();
        ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
        MarkReport();
        ASSERT_EQ(LoadDatabase(), 1);
        ASSERT_EQ(recSystem.LoadFromFile(strDataPath[DP_SYSTEM]), 1);
        SetProjectRefs(&refs);
        ASSERT_EQ(recWorldMap.LoadFromFile(strDataPath[DP_WORLDMAP]), 1);
    }
    // The records are globals that outlive the fixture, and the tests write to them. They are
    // replaced by fresh values here, and the slot list is refilled to STORY_SLOT_COUNT entries, so
    // no later test in the same process starts from what this one saved.
    void TearDown() override {
        recFree = cFreeData();
        recReplay = cReplayData();
        recOption = cOptionData();
        recPlayState = cPlayState();
        recRanking = cRankingSet();
        vecStorySlot.assign(STORY_SLOT_COUNT, cStorySlot());
        DefaultProjectTest::TearDown();
    }
    // What is in the report now is expected; from here on nothing may be added.
    void MarkReport() { reportBefore = testing_support::ReadText("Report_Game.txt"); }
    // Called last in a test. It compares the whole text with the last mark, so a single added line
    // is enough to fail, even when the calls themselves reported success.
    void ExpectQuiet() {
        EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), reportBefore);
        EXPECT_TRUE(platform::ShownMessageBoxes().empty());
        EXPECT_EQ(bForceQuit.load(), 0);
    }
    const cLoadedProjectRefs refs{false};
    std::string reportBefore;
};

// One row of the display test: the name becomes the end of the test's name, and the three numbers
// go to DDInit unchanged.
struct BackEnd {
    const char* name;
    int direct3D, bpp, windowMode;
};
// GoogleTest finds this by argument lookup and prints the name in a failure instead of the
// struct's raw bytes.
void PrintTo(const BackEnd& b, std::ostream* os) { *os << b.name; }

class StartUpDisplayTest : public StartUpLoadTest, public ::testing::WithParamInterface<BackEnd> {
protected:
    // Drivers, headless display, presenter and graphics state are process-wide, so they are put
    // back before the project loads; otherwise one back end would start from what the previous one
    // left.
    void SetUp() override {
        d3d::ResetDriver();
        ddraw::ResetDriver();
        platform::HeadlessDisplay().Set({});
        platform::GetPresenter().Reset();
        ResetGraphicsState();
        StartUpLoadTest::SetUp();
    }
    // The fonts go first because they point into sdBitmap (m_lpWindowSD), then the surfaces, and
    // the display last. This also runs after a failed ASSERT in the test body, when part of the
    // surfaces may never have been loaded.
    void TearDown() override {
        for (Font& font : fontMain) font.Release();
        for (DDSURFACEDATA& sd : sdDigit) DDReleaseSurface(&sd);
        for (DDSURFACEDATA& sd : sdBitmap) DDReleaseSurface(&sd);
        DDRelease();
        ResetGraphicsState();
        d3d::ResetDriver();
        ddraw::ResetDriver();
        StartUpLoadTest::TearDown();
    }
};

TEST_P(StartUpDisplayTest, EveryBitmapOfTheTableTheFontsAndTheDigitStripsLoad) {
    const BackEnd& b = GetParam();
    ASSERT_TRUE(DDInit(b.direct3D, nullptr, 640, 480, b.bpp, 0, b.windowMode, 1, 60, 0, sdBitmap, bmpDesc,
                       BITMAP_COUNT));
    if (lpDTCon) InitSurfaceAliases();
    // The display's own description of itself.
    MarkReport();
    // The first row's bitmap supplies both the palette and the argument of DDSetTransmit. Both are
    // in place, with palBase a copy of palCur, before a surface is loaded.
    ASSERT_TRUE(DDLoadPaletteFromFile(palCur, bmpDesc[0].szPath));
    std::copy(std::begin(palCur), std::end(palCur), std::begin(palBase));
    ASSERT_EQ(DDSetTransmit(bmpDesc[0].szPath), 1);

    // Rows 56-63 are the stage's background slots, filled when a stage is set up.
    std::vector<int> rows;
    // With BMP_BACKGROUND1 at 56, rows 55 and 64 are kept and the eight between them are left out.
    for (int row = 0; row < BITMAP_COUNT; ++row)
        if (row < BMP_BACKGROUND1 || row > BMP_BACKGROUND1 + 7) rows.push_back(row);
    ASSERT_TRUE(DDLoadSurfaces(sdBitmap, rows.data(), static_cast<int>(rows.size())));
    for (int row : rows) {
        const BitmapDesc& d = bmpDesc[row];
        int width = d.nWidth, height = d.nHeight;
        // A path of "E" names no bitmap to read, so the table's own size is expected. For other
        // rows the size in the BMP file replaces the table's, whatever the table says.
        if (d.szPath != "E") {
            platform::Bitmap bmp;
            ASSERT_TRUE(platform::LoadBmpFile(d.szPath, bmp)) << d.szPath;
            width = bmp.width;
            height = bmp.height;
        }
        EXPECT_EQ(sdBitmap[row].nWidth, width) << "row " << row << " " << d.szPath;
        EXPECT_EQ(sdBitmap[row].nHeight, height) << "row " << row << " " << d.szPath;
        // Which pointer is set depends on the back end and the row; one of the three is enough, an
        // alias included.
        EXPECT_TRUE(sdBitmap[row].lpDT || sdBitmap[row].lpDDS || sdBitmap[row].lpAlias) << "row " << row;
    }

    // The font choice is applied to copies, so the shared fdFont table keeps its values for later
    // tests.
    FontDesc fonts[FONT_COUNT] = {fdFont[0], fdFont[1], fdFont[2]};
    ApplyFontChoice(fonts, FONT_COUNT, recSystem.m_nFontFace, 1);
    ASSERT_EQ(CreateFonts(fontMain, fonts, FONT_COUNT), 1);
    // The strips are made from the fonts, so CreateFonts has to succeed first.
    ASSERT_EQ(CreateDigitSurfaces(sdDigit, bmpDigitDesc, DIGIT_COUNT, fontMain, fonts), 1);
    // Width and height of each strip: ten square cells side by side, for example 10 * 16 = 160 by
    // 16.
    const int strips[DIGIT_COUNT][2] = {{100, 10}, {160, 16}, {320, 32}};
    for (int i = 0; i < DIGIT_COUNT; ++i) {
        EXPECT_EQ(fontMain[i].m_lpWindowSD, &sdBitmap[BMP_WINDOW]);
        EXPECT_EQ((std::vector<int>{sdDigit[i].nWidth, sdDigit[i].nHeight}),
                  (std::vector<int>{strips[i][0], strips[i][1]}));
    }
    ExpectQuiet();
}

// The names must be unique and hold only letters, digits or underscores, since GoogleTest builds
// the test names from them.
INSTANTIATE_TEST_SUITE_P(BackEnds, StartUpDisplayTest,
                         ::testing::Values(BackEnd{"Direct3D32", 1, 32, 1}, BackEnd{"DirectDraw8", 0, 8, 0},
                                           BackEnd{"DirectDraw16", 0, 16, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class StartUpAudioTest : public StartUpLoadTest {
protected:
    void SetUp() override {
        music_test::ResetMusic();
        StartUpLoadTest::SetUp();
    }
    // The player is released before the music library is unloaded, and the sound device before the
    // list of its buffers is emptied.
    void TearDown() override {
        bgmMain.Release();
        GGS4Unload();
        DSRelease();
        vecSound.clear();
        vecSoundLoad.clear();
        music_test::ResetMusic();
        StartUpLoadTest::TearDown();
    }
};

TEST_F(StartUpAudioTest, EverySoundEffectLoadsAndEveryPieceOfMusicPlays) {
    // The system's 17 sounds, then the sound table from entry 1 on.
    std::vector<std::string> waves(recSystem.m_vSystemSound.begin(), recSystem.m_vSystemSound.end());
    ASSERT_EQ(waves.size(), 17u);
    // Entry 0 of the table is skipped. The order of waves is also that of vecSoundLoad and
    // vecSound, so waves[i] names the sound that failed.
    for (size_t i = 1; i < recDatabase.m_vSound.size(); ++i) waves.push_back(recDatabase.m_vSound[i].m_strWave);
    for (const std::string& wave : waves) vecSoundLoad.push_back({wave, 1, 0, 1});
    vecSound.resize(vecSoundLoad.size());
    ASSERT_TRUE(DSInit(nullptr, 22050, 8, 1));
    ASSERT_EQ(DSLoadSounds(vecSound, vecSoundLoad, -300), 1);
    for (size_t i = 0; i < vecSound.size(); ++i) {
        ASSERT_EQ(vecSound[i].lpBuffer.size(), 1u) << waves[i];
        DSPlay(&vecSound[i], 0);
    }
    // One sound is expected per DSPlay, so an effect that loads but does not start leaves the
    // count short.
    EXPECT_EQ(platform::AudioMixer().TakePlayed().size(), vecSound.size());

    // Every piece of the music table, through the entry the play scene uses.
    constexpr int kEntries = 7, kStageEntry = 6;
    ASSERT_EQ(bgmMain.Init(1, OggFileTable, MidiFileTable, kEntries, 0), 1);
    // Guards the loop below, which would pass without playing anything if the table were empty.
    ASSERT_GT(recDatabase.m_vBgm.size(), 9u);
    for (size_t i = 1; i < recDatabase.m_vBgm.size(); ++i) {
        const cBgmData& piece = recDatabase.m_vBgm[i];
        const bool ogg = piece.m_strFile.ends_with(".ogg");
        // The same entry, the last of the seven (0 to 6), is given a new piece each time round,
        // with no stop in between; Play must then switch channel 0 to the kind the file's ending
        // calls for.
        ASSERT_EQ(bgmMain.SetEntry(kStageEntry, piece.m_strFile.c_str(), piece.m_nVolume), 1) << piece.m_strFile;
        EXPECT_EQ(bgmMain.Play(0, kStageEntry, 1, 0, 1), 1) << piece.m_strFile;
        EXPECT_EQ(bgmMain.m_vChannelState[0], ogg ? cBgmPlayer::CHANNEL_OGG : cBgmPlayer::CHANNEL_MIDI)
            << piece.m_strFile;
        EXPECT_EQ(bgmMain.m_nCurEntry, kStageEntry);
    }
    ExpectQuiet();
}

// The bytes of a record saved, loaded into a fresh record and saved again.
template <class R>
std::vector<uint8_t> SavedAgain(const std::string& path) {
    // A fresh record holds nothing but what the load gave it, so a field that is saved but not
    // read back changes the bytes. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value. Each call overwrites again.dat.
    R again;
    EXPECT_EQ(again.LoadFromFile(path), 1) << path;
    EXPECT_EQ(again.SaveToFile("again.dat"), 1) << path;
    return ReadBytes("again.dat");
}

TEST_F(StartUpLoadTest, ThePlayerFilesSaveAndReadBackByteForByte) {
    CreateDataFolders();
    recFree.m_nStageRow = 2;
    recFree.m_strStageFile = strDataPath[DP_STG] + default_project::kStageFiles[1];
    recReplay.m_nReplayRow = 3;
    recReplay.m_nReplaySort = 1;
    // Text outside ASCII, here and in the player's name, takes the string encoding through the
    // round trip too.
    recReplay.m_strReplayFile = "リプレイ01.rpy";
    recOption.m_nSeVolume = 4;
    recOption.m_strPlayerName = "ＡＢ";
    ASSERT_EQ(recFree.SaveToFile(strDataPath[DP_FREEFILE]), 1);
    ASSERT_EQ(recReplay.SaveToFile(strDataPath[DP_REPLAYFILE]), 1);
    ASSERT_EQ(recOption.SaveToFile(strDataPath[DP_OPTIONFILE]), 1);
    EXPECT_EQ(SavedAgain<cFreeData>(strDataPath[DP_FREEFILE]), ReadBytes(Host(strDataPath[DP_FREEFILE])));
    EXPECT_EQ(SavedAgain<cReplayData>(strDataPath[DP_REPLAYFILE]), ReadBytes(Host(strDataPath[DP_REPLAYFILE])));
    EXPECT_EQ(SavedAgain<cOptionData>(strDataPath[DP_OPTIONFILE]), ReadBytes(Host(strDataPath[DP_OPTIONFILE])));

    recPlayState.Reset(recSystem.m_nChallengeStages);
    // One past the start column, so a load that fell back to the start position would show.
    recPlayState.m_nMapX = recWorldMap.m_nStartX + 1;
    recPlayState.m_nRound = 2;
    ASSERT_EQ(recPlayState.SaveStorySlot(4), 1);
    std::string slotPath;
    MakeStorySlotPath(slotPath, 4);
    EXPECT_EQ(SavedAgain<cPlayState>(slotPath), ReadBytes(Host(slotPath)));
    // The slot is now read by its number; above it was read by its path.
    cPlayState loaded;
    ASSERT_EQ(loaded.LoadStorySlot(4), 1);
    EXPECT_EQ(loaded.m_nMapX, recWorldMap.m_nStartX + 1);
    EXPECT_EQ(vecStorySlot[4].m_bPresent, 1);

    const std::string stage = recWorldMap.m_vEvent.At(0).m_vStage.At(0).m_strStageFile;
    ResetRankingSet(recRanking);
    recRanking.m_vTable.At(0).m_vEntry.At(0) = cRankingEntry();
    recRanking.m_vTable.At(0).m_vEntry.At(0).m_bUsed = 1;
    recRanking.m_vTable.At(0).m_vEntry.At(0).m_nScore = 12345;
    recRanking.m_vTable.At(0).m_vEntry.At(0).m_strName = "ABC";
    ASSERT_EQ(SaveRankingFile(recRanking, GK_STORY, stage, 0, 0, 0), 1);
    std::string rankingPath;
    ASSERT_EQ(BuildRankingPath(rankingPath, GK_STORY, stage, 0, 0, 0), 1);
    // Kept before the second save, which writes to the same path; read later, the comparison would
    // be of the file with itself.
    const std::vector<uint8_t> saved = ReadBytes(Host(rankingPath));
    cRankingSet again;
    ASSERT_EQ(LoadRankingFile(again, GK_STORY, stage, 0, 0, 0), 1);
    EXPECT_EQ(again.m_vTable.At(0).m_vEntry.At(0).m_nScore, 12345);
    EXPECT_EQ(again.m_vTable.At(0).m_vEntry.At(0).m_strName, "ABC");
    ASSERT_EQ(SaveRankingFile(again, GK_STORY, stage, 0, 0, 0), 1);
    EXPECT_EQ(ReadBytes(Host(rankingPath)), saved);

    ExpectQuiet();
}

}  // namespace
