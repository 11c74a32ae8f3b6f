/*
 * Writes short settings texts to a temporary folder, loads them over the defaults and compares the
 * resulting record. The key table in cSystemData supplies both the names looked for and the
 * default values, so some tests alter its entries to show that nothing is fixed elsewhere. The
 * load result is checked apart from the values, since a load that returns 0 can still have changed
 * settings.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "TestSupport.h"
#include "data/system/SystemData.h"
#include "shell/SystemIni.h"

namespace {

class SystemIniTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetProgramState(); }

    SYSTEMINIDATA Defaults() {
        SYSTEMINIDATA ini;
        SetSystemIniDefaults(ini, system_.m_vIniKey);
        return ini;
    }
    // Settings the text does not name keep what the caller put in ini, so it must be filled
    // beforehand. The file is loaded by a relative name and is found only while the temporary
    // folder is the current one.
    int Load(const std::string& text, SYSTEMINIDATA& ini) {
        testing_support::WriteText(folder_.Path() / "System.ini", text);
        return LoadSystemIni("System.ini", ini, system_.m_vIniKey);
    }

    testing_support::TempFolder folder_;
    cSystemData system_;
};

TEST_F(SystemIniTest, DefaultsComeFromTheKeyTable) {
    SYSTEMINIDATA ini = Defaults();
    EXPECT_EQ(ini.nDirect3D, 2);
    EXPECT_EQ(ini.nWindowMode, 0);
    EXPECT_EQ(ini.nBpp, 0);
    EXPECT_EQ(ini.nVSync, 2);
    EXPECT_EQ(ini.nD3D_FontCache, 0);
    EXPECT_EQ(ini.nDD_FontCache, 1);
    EXPECT_EQ(ini.nDD_VideoStretch, 0);
    EXPECT_EQ(ini.nShowFps, 1);
    EXPECT_EQ(ini.szFreeStage, "");
    EXPECT_EQ(ini.nEnglish, 0);
    EXPECT_EQ(ini.nMidi_DirectMusic, 1);

    // Entries are tied to settings by position: 7 feeds nShowFps and 8 szFreeStage, whatever name
    // they carry.
    system_.m_vIniKey[7].SetInt("Fps", 2);
    system_.m_vIniKey[8].SetText("FreeStage", "a.stg4");
    // Marked as set so that the call below has something to clear.
    ini.replay[INI_REPLAY_ORDER] = {1, 2};
    SetSystemIniDefaults(ini, system_.m_vIniKey);
    EXPECT_EQ(ini.nShowFps, 2);
    EXPECT_EQ(ini.szFreeStage, "a.stg4");
    EXPECT_EQ(ini.replay[INI_REPLAY_ORDER].bSet, 0);

    SYSTEMINIDATA loaded = ini;
    // ShowFps is no longer a known name, so its 2 is passed over and the 0 given under Fps stands.
    ASSERT_EQ(Load("Fps=0\nShowFps=2\nExit\n", loaded), 1) << "keys are named by the table";
    EXPECT_EQ(loaded.nShowFps, 0);
}

// Names must match in case, and numbers too large for an int stop at its limits. Replay settings
// are cut to their highest value, so a message wait of 30 becomes 21, while -1 takes back the set
// mark but keeps the number: 1 and then -1 leaves {0, 1}. The text with a zero byte needs its
// length of 21 given, or the string would end there; reading stops at that byte and still returns
// 1.
TEST_F(SystemIniTest, LinesSetTheirSettings) {
    const struct {
        std::string text;
        int result;
        std::function<void(SYSTEMINIDATA&)> change;
    } cases[] = {
        {"Direct3D=0\nWindowMode=1\nExit\n", 1, [](auto& i) { i.nDirect3D = 0; i.nWindowMode = 1; }},
        {"Bpp=16\r\nVSync=0\r\nExit\r\n", 1, [](auto& i) { i.nBpp = 16; i.nVSync = 0; }},
        // Blanks leave the key but end the value: the 1 is a line of its own.
        {"Show Fps = 1\nExit\n", 1, [](auto& i) { i.nShowFps = 0; }},
        {"ShowFps=2 // comment\nEnglish=1/x\nExit\n", 1, [](auto& i) { i.nShowFps = 2; i.nEnglish = 1; }},
        {"FreeStage=s.stg4 note\nExit\n", 1, [](auto& i) { i.szFreeStage = "s.stg4"; }},
        {"FreeStage=s.stg4\r\nExit\r\n", 1, [](auto& i) { i.szFreeStage = "s.stg4"; }},
        {"FreeStage=a.stg4\nFreeStage=s\nExit\n", 1, [](auto& i) { i.szFreeStage = "a.stg4"; }},
        {"FreeStage=" + std::string(259, 'a') + "\nExit\n", 1, [](auto& i) { i.szFreeStage = std::string(259, 'a'); }},
        {"FreeStage=" + std::string(260, 'a') + "\nExit\n", 1, [](auto&) {}},
        {"direct3d=0\nDirect3D\nFoo=3\nExit\n", 1, [](auto&) {}},
        {"Bpp=99999999999\nVSync=-99999999999\nExit\n", 1, [](auto& i) { i.nBpp = INT_MAX; i.nVSync = INT_MIN; }},
        {"Replay_On=7\nReplay_AutomaticSave=5\nExit\n", 1,
         [](auto& i) { i.replay[INI_REPLAY_ON] = {1, 7}; i.replay[INI_REPLAY_AUTOSAVE] = {1, 2}; }},
        {"Replay_AutomaticMessageProgress=30\nReplay_PlaybackOrder=0\nExit\n", 1,
         [](auto& i) { i.replay[INI_REPLAY_MSGWAIT] = {1, 21}; i.replay[INI_REPLAY_ORDER] = {1, 0}; }},
        {"Replay_AutomaticMessageProgress=21\nReplay_AutomaticSave=-1\nExit\n", 1,
         [](auto& i) { i.replay[INI_REPLAY_MSGWAIT] = {1, 21}; }},
        {"Replay_PlaybackOrder=1\nReplay_PlaybackOrder=-1\nExit\n", 1,
         [](auto& i) { i.replay[INI_REPLAY_ORDER] = {0, 1}; }},
        {std::string("ShowFps=0\n\0ShowFps=2\n", 21), 1, [](auto& i) { i.nShowFps = 0; }},
        // Ends before "Exit": what was read stays; start-up then goes back to the defaults.
        {"Direct3D=0\nWindowMode=1\n", 0, [](auto& i) { i.nDirect3D = 0; i.nWindowMode = 1; }},
        {"Direct3D=0\nExit", 0, [](auto& i) { i.nDirect3D = 0; }},
        {"Direct3D=0", 0, [](auto&) {}},
        {"", 0, [](auto&) {}},
    };
    for (const auto& c : cases) {
        SYSTEMINIDATA ini = Defaults();
        // Starting from the defaults and comparing the whole record also catches a line that
        // changes a setting it does not name.
        SYSTEMINIDATA expected = ini;
        c.change(expected);
        EXPECT_EQ(Load(c.text, ini), c.result) << c.text;
        EXPECT_EQ(ini, expected) << c.text;
    }
}

// Keys and values are held to 2,047 bytes; a line with a longer one is passed over.
TEST_F(SystemIniTest, OverlongKeysAndValuesAreIgnored) {
    const std::string longKey(2047, 'k');
    // Entry 9 feeds nEnglish. The last case has a key of 2,048 bytes; if it were cut to 2,047
    // instead of ignored, it would match this entry and give 3.
    system_.m_vIniKey[9].SetInt(longKey, 0);
    const struct {
        std::string text;
        int showFps, english;
    } cases[] = {
        {"ShowFps=" + std::string(2046, '0') + "2\nExit\n", 2, 0},
        {"ShowFps=" + std::string(2047, '0') + "2\nExit\n", 1, 0},
        {std::string(2040, ' ') + "ShowFps=2\nExit\n", 2, 0},
        {longKey + "=3\nExit\n", 1, 3},
        {longKey + "k=3\nExit\n", 1, 0},
    };
    for (const auto& c : cases) {
        SYSTEMINIDATA ini = Defaults();
        EXPECT_EQ(Load(c.text, ini), 1) << c.text.size();
        EXPECT_EQ(ini.nShowFps, c.showFps) << c.text.size();
        EXPECT_EQ(ini.nEnglish, c.english) << c.text.size();
    }
}

TEST_F(SystemIniTest, ReadingEndsAfterTenThousandLinesOrAtAMissingFile) {
    SYSTEMINIDATA ini = Defaults();
    std::string lines;
    // One line short of the limit, the missing Exit gives 0. With a 10,000th line the result is 1,
    // and the ShowFps=0 after it is not read, so the default 1 stays.
    for (int i = 0; i < 9999; ++i) lines += "x\n";
    EXPECT_EQ(Load(lines, ini), 0);
    EXPECT_EQ(Load(lines + "x\nShowFps=0\nExit\n", ini), 1);
    EXPECT_EQ(ini.nShowFps, 1);
    EXPECT_EQ(LoadSystemIni("Missing.ini", ini, system_.m_vIniKey), 0);
}

}  // namespace
