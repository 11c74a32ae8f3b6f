// The default project as the writer produces it: every file reads back through the program's own
// classes and writes the same bytes, a second run of the writer writes the same files, and the whole
// project loads the way start-up loads it, without a line in the error report or a message box.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "BmpFixture.h"
#include "DefaultProject.h"
#include "DefaultProjectFixture.h"
#include "TestSupport.h"
#include "data/DataPath.h"
#include "data/ProjectRefs.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdParams.h"
#include "data/palette/cCommonPalette.h"
#include "data/player/cStorySlot.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"
#include "game/events/cFlowRun.h"
#include "media/graphics/DDBlendTable.h"
#include "media/input/InputDevice.h"
#include "media/music/cSmf.h"
#include "media/sound/WaveFile.h"
#include "platform/graphics/BmpReader.h"
#include "platform/messagebox/MessageBox.h"
#include "shell/ColorOption.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"

namespace {

using testing_support::ReadBytes;
namespace fs = std::filesystem;

// `rec` loaded from the file and saved again.
template <class R>
std::vector<uint8_t> RecordRoundTripOf(R& rec, const std::string& path) {
    EXPECT_EQ(rec.LoadFromFile(path), 1) << path;
    EXPECT_EQ(rec.SaveToFile("again.dat"), 1) << path;
    return ReadBytes("again.dat");
}

template <class R>
std::vector<uint8_t> RecordRoundTrip(const std::string& path) {
    R rec;
    return RecordRoundTripOf(rec, path);
}

template <class T>
std::vector<uint8_t> TableRoundTrip(const std::string& path) {
    cVector<T> table;
    EXPECT_EQ(LoadTableFile(table, path), 1) << path;
    std::unique_ptr<cSaveFile> file = OpenSaveFile("again.dat");
    SaveRecordList(*file, table);
    EXPECT_EQ(CloseDataFile(std::move(file)), 1);
    return ReadBytes("again.dat");
}

// The bitmap as read, written again as an 8-bit file with the colour table it read.
std::vector<uint8_t> BitmapRoundTrip(const std::string& path) {
    platform::Bitmap bmp;
    EXPECT_TRUE(platform::LoadBmpFile(path, bmp)) << path;
    EXPECT_EQ(bmp.bitCount, 8) << path;
    testing_support::BmpSpec spec{bmp.width, bmp.height, 8, {}, {}};
    spec.pixels.assign(bmp.indices.begin(), bmp.indices.end());
    for (int i = 0; i < bmp.colorCount; ++i) {
        const PALETTEENTRY& c = bmp.colorTable[i];
        spec.colors.push_back(c.peRed << 16 | c.peGreen << 8 | c.peBlue);
    }
    return testing_support::MakeBmp(spec);
}

// Writing the project again, in the same program, gives every file the same bytes: nothing the
// writer makes depends on a clock, a random draw or what an earlier run left in memory.
TEST_F(DefaultProjectTest, WritingTheProjectAgainWritesTheSameBytes) {
    std::vector<std::string> files = default_project::ProjectFiles();
    for (const std::string& media : default_project::MediaFiles()) files.push_back(media);
    std::map<std::string, std::vector<uint8_t>> first;
    for (const std::string& file : files) {
        first[file] = ReadBytes(Host(file));
        ASSERT_FALSE(first[file].empty()) << file;
    }
    ASSERT_TRUE(default_project::WriteProjectFiles());
    ASSERT_TRUE(default_project::WriteMediaFiles());
    for (const std::string& file : files) EXPECT_EQ(ReadBytes(Host(file)), first[file]) << file;
}

TEST_F(DefaultProjectTest, EveryProjectFileSavesTheBytesItWasLoadedFrom) {
    using RoundTrip = std::function<std::vector<uint8_t>(const std::string&)>;
    const std::map<int, RoundTrip> tables = {
        {DP_ANIMESET, TableRoundTrip<cAnimeSetData>},     {DP_ANIME, TableRoundTrip<cAnimeData>},
        {DP_BMPCHARAEXC, TableRoundTrip<cBmpCharaExcData>}, {DP_SWORDTYPE, TableRoundTrip<cSwordTypeData>},
        {DP_EFFECT, TableRoundTrip<cEffectData>},         {DP_CHARAEFFECT, TableRoundTrip<cCharaEffectData>},
        {DP_SCREFFECT, TableRoundTrip<cScrEffectData>},   {DP_PICTURE, TableRoundTrip<cPictureData>},
        {DP_SOUND, TableRoundTrip<cSoundData>},           {DP_BGM, TableRoundTrip<cBgmData>},
        {DP_SYSTEM, RecordRoundTrip<cSystemData>},        {DP_WORLDMAP, RecordRoundTrip<cWorldMapData>},
    };
    for (const auto& [row, roundTrip] : tables) {
        const std::string& path = strDataPath[row + 1];
        EXPECT_EQ(roundTrip(path), ReadBytes(Host(path))) << path;
    }
    // The palettes and stages check their references against the project, as in play.
    recDatabase.Load();
    recSystem.LoadFromFile(strDataPath[DP_SYSTEM + 1]);
    const cLoadedProjectRefs refs(false);
    SetProjectRefs(&refs);
    // Play loads the common palette into the installed one, whose entries the palette's own blocks
    // and commands name (the question block's coin, the switch's bridge).
    EXPECT_EQ(RecordRoundTripOf(recCommonPalette, strDataPath[DP_COMMONPALETTE + 1]),
              ReadBytes(Host(strDataPath[DP_COMMONPALETTE + 1])));
    for (const char* stage : default_project::kStageFiles) {
        const std::string path = std::string("default\\stg4\\") + stage;
        EXPECT_EQ(RecordRoundTrip<cStageData>(path), ReadBytes(Host(path))) << path;
    }
}

TEST_F(DefaultProjectTest, EveryMediaFileReadsBack) {
    for (const std::string& path : default_project::MediaFiles()) {
        const std::string ext = path.substr(path.size() - 3);
        if (ext == "bmp") {
            EXPECT_EQ(BitmapRoundTrip(path), ReadBytes(Host(path))) << path;
        } else if (ext == "wav") {
            WAVEDATA wave;
            ASSERT_TRUE(ReadWaveFile(path, wave)) << path;
            EXPECT_EQ(wave.wfx.nSamplesPerSec, 22050u);
            EXPECT_EQ(wave.wfx.wBitsPerSample, 16);
            EXPECT_GT(wave.nSize, 1000);
        } else if (ext == "dat") {
            // A blend table: the mix of two colours is the same either way round, is never the
            // transparent entry, a blinking entry or the display's entry 255, and a steady colour
            // mixed with itself keeps its colour.
            const std::vector<uint8_t> table = ReadBytes(Host(path));
            ASSERT_EQ(table.size(), kBlendTableSize) << path;
            platform::Bitmap pal;
            ASSERT_TRUE(platform::LoadBmpFile("bmp\\plt\\Palette.bmp", pal));
            PALETTEENTRY colours[256];
            std::copy(pal.colorTable.begin(), pal.colorTable.end(), colours);
            ColorOptionPalette(std::stoi(path.substr(path.size() - 6, 2)), colours);
            auto rgb = [&](int i) { return std::tuple(colours[i].peRed, colours[i].peGreen, colours[i].peBlue); };
            for (int a = 0; a < 256; ++a) {
                for (int b = 0; b < 256; ++b) {
                    const int mix = table[a * 256 + b];
                    ASSERT_EQ(mix, table[b * 256 + a]) << path << " " << a << " " << b;
                    ASSERT_TRUE(mix != 0 && mix != 255 && (mix < 208 || mix > 239)) << path << " " << a << " " << b;
                }
                if (a != 0 && a != 255 && (a < 208 || a > 239)) {
                    ASSERT_EQ(rgb(table[a * 257]), rgb(a)) << path << " " << a;
                }
            }
        } else if (ext == "mid") {
            cSmf smf(path.c_str());
            EXPECT_FALSE(smf.m_pImage.empty()) << path;
            EXPECT_GT(smf.m_fLength, 3.0f) << path;
        } else {
            const std::vector<uint8_t> bytes = ReadBytes(Host(path));
            ASSERT_GT(bytes.size(), 4u);
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS");
        }
    }
}

TEST_F(DefaultProjectTest, TheProjectLoadsAsStartUpLoadsIt) {
    ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    const std::string reportBefore = testing_support::ReadText("Report_Game.txt");

    ASSERT_EQ(LoadDatabase(), 1);
    ASSERT_EQ(recSystem.LoadFromFile(strDataPath[DP_SYSTEM]), 1);
    const cLoadedProjectRefs refs(false);
    SetProjectRefs(&refs);
    ASSERT_EQ(recWorldMap.LoadFromFile(strDataPath[DP_WORLDMAP]), 1);
    ASSERT_EQ(LoadCommonPalette(), 1);
    // Every stage the world map names is found by its base name and has a hero.
    ASSERT_EQ(recWorldMap.m_vEvent.size(), 3u);
    for (const cWorldEvent& event : recWorldMap.m_vEvent) {
        const std::string& name = event.m_vStage.At(0).m_strStageFile;
        cCharaPalette hero;
        EXPECT_EQ(LoadStageForPlay(name.c_str(), 1, &recStageOrg, &hero), 1) << name;
        EXPECT_EQ(hero.m_nOperate, 0);
        EXPECT_GT(recStage.m_vBlockPlace.size(), 20u);
    }
    // Every system sound and every table entry names a file that exists.
    for (const std::string& wave : recSystem.m_vSystemSound) EXPECT_TRUE(fs::exists(Host(wave))) << wave;
    for (size_t i = 1; i < recDatabase.m_vBgm.size(); ++i)
        EXPECT_TRUE(fs::exists(Host(recDatabase.m_vBgm[i].m_strFile))) << i;
    for (size_t i = 1; i < recDatabase.m_vSound.size(); ++i)
        EXPECT_TRUE(fs::exists(Host(recDatabase.m_vSound[i].m_strWave))) << i;

    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), reportBefore);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(bForceQuit.load(), 0);
}

// The project shows every flow trigger at work: each of the 27 starts at least one flow of the hero
// or of a palette character, counting the flows a stage adds to its placed hero and the stage's own
// palette. A flow that only the flow operation starts is started by a flow operation of its own
// character that names its ID.
TEST_F(DefaultProjectTest, EveryFlowTriggerStartsAFlowOfTheProject) {
    ASSERT_EQ(LoadDatabase(), 1);
    const cLoadedProjectRefs refs(false);
    SetProjectRefs(&refs);
    ASSERT_EQ(recCommonPalette.LoadFromFile(strDataPath[DP_COMMONPALETTE]), 1);
    std::vector<cCharaPalette> charas(recCommonPalette.m_vChara.begin(), recCommonPalette.m_vChara.end());
    for (const char* file : default_project::kStageFiles) {
        cStageData stage;
        ASSERT_EQ(stage.LoadFromFile(strDataPath[DP_STG] + file), 1) << file;
        for (const cCharaPalette& c : stage.m_vCharaPal) charas.push_back(c);
        for (const cCharaPalette& c : stage.m_vCharaPlace) charas.push_back(c);
    }
    std::set<int> used;
    for (const cCharaPalette& chara : charas) {
        for (const cFlowData& flow : chara.m_vFlow) {
            used.insert(flow.m_nTrigger);
            if (flow.m_nTrigger != TRIGGER_NONE) continue;
            bool started = false;
            for (const cFlowData& other : chara.m_vFlow) {
                for (const cCmdData& cmd : other.m_vCmd) {
                    // Operation 0 starts, target 2 picks the flows by ID.
                    started |= cmd.m_nKind == CMD_FLOW_OP && cmd.Param(FLOWOP_OP) == 0 &&
                               cmd.Param(FLOWOP_TARGET) == 2 && flow.m_nId != 0 && cmd.Param(FLOWOP_ID) == flow.m_nId;
                }
            }
            EXPECT_TRUE(started) << chara.m_strName << ": a flow of ID " << int(flow.m_nId) << " nothing starts";
        }
    }
    std::string missing;
    for (int trigger = 0; trigger < FLOW_TRIGGER_NUM; ++trigger) {
        if (!used.count(trigger)) missing += " " + std::to_string(trigger);
    }
    EXPECT_EQ(missing, "") << "triggers no flow uses";
}

}  // namespace

namespace {

// The program-wide records are constructed before the entry point, while the data version is still 0;
// they must read the project once start-up has set it.
template <class R>
std::vector<uint8_t> BuiltAtVersionZero(const std::string& path) {
    dwDataVersion = 0;
    R rec;
    dwDataVersion = DATA_VERSION;
    return RecordRoundTripOf(rec, path);
}

TEST_F(DefaultProjectTest, RecordsBuiltBeforeTheDataVersionIsSetLoadTheProject) {
    const cLoadedProjectRefs refs(false);
    SetProjectRefs(&refs);
    ASSERT_EQ(LoadDatabase(), 1);
    const std::string stage = strDataPath[DP_STG] + default_project::kStageFiles[0];
    const std::vector<std::pair<std::string, std::function<std::vector<uint8_t>(const std::string&)>>> cases = {
        {strDataPath[DP_SYSTEM], BuiltAtVersionZero<cSystemData>},
        {strDataPath[DP_WORLDMAP], BuiltAtVersionZero<cWorldMapData>},
        // The installed common palette, which the palette's own references and then the stage's are
        // checked against.
        {strDataPath[DP_COMMONPALETTE],
         [](const std::string& path) {
             dwDataVersion = 0;
             recCommonPalette = cCommonPalette();
             dwDataVersion = DATA_VERSION;
             return RecordRoundTripOf(recCommonPalette, path);
         }},
        {stage, BuiltAtVersionZero<cStageData>},
    };
    for (const auto& [path, roundTrip] : cases) EXPECT_EQ(roundTrip(path), ReadBytes(Host(path))) << path;
}

// What the first frame finds of the program-wide objects nothing has touched yet.
TEST(ProgramObjectsTest, StartWithOneInputDeviceNinetyNineEmptySlotsAndOneCursorLevel) {
    EXPECT_EQ(vecInput.size(), 1u);
    ASSERT_EQ(csrMenu.m_vStack.size(), 1u);
    const CURSORPOS& cursor = csrMenu.m_vStack[0];
    EXPECT_EQ((std::vector<int>{cursor.nCol, cursor.nRow, cursor.nX, cursor.nY}), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(csrMenu.m_pCur, &csrMenu.m_vStack[0]);
    EXPECT_EQ(csrMenu.m_pPrev, nullptr);
    ASSERT_EQ(vecStorySlot.size(), 99u);
    for (const cStorySlot& slot : vecStorySlot) {
        EXPECT_EQ(slot.m_bPresent, 0);
        EXPECT_EQ(slot.m_stSaveTime.wYear, 0);
    }
}

}  // namespace
