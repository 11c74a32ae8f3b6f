// The play driver run as the separate program it is, on the default project: a recorded play replays
// to the same frame hashes in a fresh process, the same script gives the same hashes and pictures in
// two processes, and each stage of the project is cleared by its recording and replays alike.
// And the driver's script reader.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DefaultProject.h"
#include "DefaultStagePlays.h"
#include "DriverScript.h"
#include "FramePng.h"
#include "HeroFlows.h"
#include "PlayRunner.h"
#include "TestSupport.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "platform/input/Keyboard.h"
#include "support/RecordFile.h"

namespace {

namespace fs = std::filesystem;
using namespace hero_flows;

constexpr const char* kStage = "stage:data\\stg4\\Stage1.stg4_967";
constexpr const char* kStageFile = "default\\stg4\\Stage1.stg4_967";
constexpr const char* kSystemFile = "default\\System.dat";

struct DriverRun {
    int status = -1;     // the exit code; -1 when the driver did not end normally
    std::string output;  // what it wrote on its standard output
};

// Runs the driver in the working folder with these arguments and waits for it.
DriverRun RunDriver(const std::vector<std::string>& args) {
    DriverRun run;
    const pid_t child = testing_support::ChildProcess(PLAY_DRIVER, args)
                            .Open(STDOUT_FILENO, "driver_stdout.txt", O_WRONLY | O_CREAT | O_TRUNC)
                            .Start();
    if (child < 0) return run;
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = testing_support::ReadText("driver_stdout.txt");
    return run;
}

// The lines of a hash file.
std::vector<std::string> Lines(const fs::path& file) {
    return testing_support::SplitLines(testing_support::ReadText(file));
}

std::set<std::string> Hashes(const std::vector<std::string>& lines) {
    std::set<std::string> hashes;
    for (const std::string& line : lines) hashes.insert(line.substr(line.find(' ') + 1));
    return hashes;
}

// A run folder holding the default project as its writer makes it (default\ and the media folders),
// in a temporary folder that is the working folder.
class PlayDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        dwDataVersion = DATA_VERSION;
        fs::create_directory("project");
        fs::current_path("project");
        ASSERT_TRUE(default_project::WriteProjectFiles());
        ASSERT_TRUE(default_project::WriteMediaFiles());
        fs::current_path("..");
        dwDataVersion = 0;
    }

    // The meadow's hero gets the flows a project gives a hero the player steers (the default
    // project's hero only jumps by itself): walking while left or right is held, jumping on the
    // first button. And the space key opens the pause menu, whose quit ends a play.
    static void SteerTheHero() {
        fs::current_path("project");
        dwDataVersion = DATA_VERSION;
        cStageData stage;
        ASSERT_EQ(stage.LoadFromFile(kStageFile), 1);
        const int hero = stage.FindHero();
        ASSERT_GE(hero, 0);
        cCharaPalette& entry = stage.m_vCharaPlace.At(hero);
        entry.m_bFixDir = 0;
        entry.m_vFlow.clear();
        entry.m_vFlow.push_back(KeyFlow(kKeyLeft, 1, Walk(2)));
        entry.m_vFlow.push_back(KeyFlow(kKeyRight, 1, Walk(3)));
        entry.m_vFlow.push_back(KeyFlow(KEYCOND_BUTTON1, 0, Jump()));
        ASSERT_TRUE(stage.SaveToFile(kStageFile));
        cSystemData system;
        ASSERT_EQ(system.LoadFromFile(kSystemFile), 1);
        system.m_bSpacePause = 1;
        ASSERT_TRUE(system.SaveToFile(kSystemFile));
        dwDataVersion = 0;
        fs::current_path("..");
    }

    testing_support::TempFolder folder_;
};

// The player runs right, jumps twice, turns back for a while and runs on right.
constexpr const char* kMoves =
    "# the meadow\n"
    "1 RIGHT 200\n"
    "120 Z 8\n"
    "180 z\n"
    "201 left 40\n"
    "241 Right 160\n";

struct Recording {
    const char* name;
    const char* ending;      // the script's last lines
    const char* replayFrom;  // how the driver names where the replay came from
};

const Recording kRecordings[] = {
    // The player pauses and quits the play from the pause menu (its cursor starts on the second
    // entry, the one above quits): the play scene saves the play by the automatic-save option.
    {"QuitFromThePauseMenu", "401 SPACE\n403 UP\n405 Z\nend 420\n", "replay: saved by the play scene as "},
    // The run ends while the play goes on: the driver saves the recording so far, as F1 would.
    {"StillPlaying", "end 420\n", "replay: the current play's recording as "},
};

class PlayDriverRecordingTest : public PlayDriverTest, public ::testing::WithParamInterface<Recording> {};

TEST_P(PlayDriverRecordingTest, ARecordedPlayReplaysFrameByFrameInAFreshProcess) {
    SteerTheHero();
    testing_support::WriteText("record.txt", std::string(kMoves) + GetParam().ending);
    const DriverRun recording = RunDriver({"--project", "project", "--start", kStage, "--script", "record.txt",
                                           "--frames", "play", "--hashes", "recorded.txt", "--replay-out",
                                           "play.rpl4"});
    ASSERT_EQ(recording.status, 0);
    EXPECT_EQ(recording.output.rfind(GetParam().replayFrom, 0), 0u) << recording.output;
    EXPECT_NE(recording.output.find("_Stage1.rpl4_967\n"), std::string::npos) << recording.output;

    // The same number of frame ticks replays the whole play: playback shows its ready words as long
    // and plays the recorded frames one a tick.
    testing_support::WriteText("replay.txt", "end 420\n");
    const DriverRun replay = RunDriver({"--project", "project", "--start", "replay:play.rpl4", "--script",
                                        "replay.txt", "--frames", "play", "--hashes", "replayed.txt"});
    ASSERT_EQ(replay.status, 0);

    const std::vector<std::string> recorded = Lines("recorded.txt");
    const std::vector<std::string> replayed = Lines("replayed.txt");
    // The ready words took the first ticks; the main step played a frame a tick after them.
    ASSERT_GT(recorded.size(), 250u);
    ASSERT_LT(recorded.size(), 420u);
    EXPECT_EQ(recorded.front().substr(0, 2), "1 ");
    EXPECT_EQ(replayed, recorded);

    // The keys reached the play: the same stage without keys shows the hero where it started, while
    // the recorded hero has walked off within its first frames and, turning back for fewer frames
    // than it walked, never comes back to that spot.
    testing_support::WriteText("still.txt", "end 420\n");
    ASSERT_EQ(RunDriver({"--project", "project", "--start", kStage, "--script", "still.txt", "--frames", "play",
                         "--hashes", "still_hashes.txt"})
                  .status,
              0);
    const std::vector<std::string> still = Lines("still_hashes.txt");
    ASSERT_GE(still.size(), recorded.size());
    for (size_t i = 9; i < recorded.size(); ++i) EXPECT_NE(still[i], recorded[i]);
}

INSTANTIATE_TEST_SUITE_P(Endings, PlayDriverRecordingTest, ::testing::ValuesIn(kRecordings),
                         [](const auto& info) { return std::string(info.param.name); });

struct DriverStart {
    const char* name;
    const char* start;
    const char* script;
};

const DriverStart kStarts[] = {
    {"Title", "title", "30 DOWN 2\n60 ENTER\nshot 1\nshot 45\nshot 120\nend 150\n"},
    {"FreePlay", kStage, "1 RIGHT 100\n40 Z\n100 X 3\nshot 90\nshot 200\nend 240\n"},
};

class PlayDriverStartTest : public PlayDriverTest, public ::testing::WithParamInterface<DriverStart> {};

TEST_P(PlayDriverStartTest, TheSameScriptGivesTheSameHashesAndPicturesInTwoProcesses) {
    testing_support::WriteText("script.txt", GetParam().script);
    for (const char* run : {"first", "second"}) {
        ASSERT_EQ(RunDriver({"--project", "project", "--start", GetParam().start, "--script", "script.txt", "--hashes",
                             std::string(run) + ".txt", "--shots", run})
                      .status,
                  0)
            << run;
    }
    const std::vector<std::string> first = Lines("first.txt");
    ASSERT_EQ(first.size(), static_cast<size_t>(std::stoi(Lines("script.txt").back().substr(4))));
    EXPECT_EQ(first.front().substr(0, 2), "1 ");
    EXPECT_EQ(testing_support::ReadText("second.txt"), testing_support::ReadText("first.txt"));
    EXPECT_GT(Hashes(first).size(), 10u) << "the pictures changed as the program ran";

    // Each shot is the picture whose hash its frame's line gives, the same in both runs.
    play_driver::DriverScript script;
    std::string error;
    ASSERT_TRUE(play_driver::ParseDriverScript(GetParam().script, script, error)) << error;
    for (int frame : script.shots) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        const fs::path shot = fs::path("first") / name;
        EXPECT_EQ(testing_support::ReadBytes(fs::path("second") / name), testing_support::ReadBytes(shot)) << name;
        platform::Frame picture;
        ASSERT_TRUE(testing_support::ReadFramePng(shot, picture)) << name;
        char hash[20];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(play_test::PlayRunner::Hash(picture)));
        EXPECT_EQ(first[frame - 1], std::to_string(frame) + " " + hash);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, PlayDriverStartTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// The script line that holds a key of a recording from a tick.
std::string HoldLine(int tick, int vk, int frames) {
    const std::string name = vk == platform::VK_RIGHT ? "RIGHT" : vk == platform::VK_LEFT ? "LEFT" : std::string(1, char(vk));
    return std::to_string(tick) + " " + name + " " + std::to_string(frames) + "\n";
}

bool EndsCleared(const std::string& replayName) {
    const std::string cleared = "_CLEAR_.rpl4_967";
    return replayName.size() > cleared.size() &&
           replayName.compare(replayName.size() - cleared.size(), cleared.size(), cleared) == 0;
}

// The replay files the driver says the play scene saved, in order.
std::vector<std::string> SavedReplays(const std::string& output) {
    std::vector<std::string> names;
    for (const std::string& line : testing_support::SplitLines(output))
        if (line.rfind("saved: ", 0) == 0) names.push_back(line.substr(7));
    return names;
}

class DefaultStageDriverTest : public PlayDriverTest, public ::testing::WithParamInterface<int> {};

// Each stage of the default project, played in free play by the program as a separate process from
// the stage's start: its recording clears it, the play is saved as a cleared replay, and that replay
// shows the same frames in a fresh process.
TEST_P(DefaultStageDriverTest, ItsRecordingClearsItAndItsReplayShowsTheSameFramesInAFreshProcess) {
    const default_plays::StagePlay& play = default_plays::StagePlays()[GetParam()];
    // The first frame of the main step is the tick after the fade-in and the ready word; the stage
    // ends in the tick of its last main-step frame, and the stage-end step saves the play at once.
    const int main = default_plays::kTicksToMainStep + 1;
    const int cleared = main + play.clearFrame - 1;
    std::string script;
    for (const default_plays::KeyHold& hold : play.keys) script += HoldLine(main + hold.from, hold.key, hold.frames);
    testing_support::WriteText("record.txt", script + "end " + std::to_string(cleared + 1) + "\n");
    const DriverRun recording =
        RunDriver({"--project", "project", "--start", "stage:" + default_plays::StagePath(play), "--script", "record.txt",
                   "--frames", "play", "--hashes", "recorded.txt", "--replay-out", "play.rpl4"});
    ASSERT_EQ(recording.status, 0) << recording.output;
    const std::vector<std::string> saved = SavedReplays(recording.output);
    ASSERT_EQ(saved.size(), 1u) << recording.output;
    EXPECT_TRUE(EndsCleared(saved.front())) << saved.front();
    const std::vector<std::string> recorded = Lines("recorded.txt");
    ASSERT_GT(recorded.size(), static_cast<size_t>(play.clearFrame / 2));

    // The replay plays its frames in the ticks the play did: its word shows as long as the ready word.
    testing_support::WriteText("replay.txt", "end " + std::to_string(cleared + 2) + "\n");
    const DriverRun replay = RunDriver({"--project", "project", "--start", "replay:play.rpl4", "--script",
                                        "replay.txt", "--frames", "play", "--hashes", "replayed.txt"});
    ASSERT_EQ(replay.status, 0);
    EXPECT_EQ(Lines("replayed.txt"), recorded);
}

INSTANTIATE_TEST_SUITE_P(Stages, DefaultStageDriverTest, ::testing::Range(0, default_project::kStageCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = default_plays::StagePlays()[info.param].file;
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace

namespace {

struct ScriptCase {
    const char* text;
    const char* error;  // "" when the script reads
};

const ScriptCase kScripts[] = {
    {"# nothing but a comment\n\n", "the script runs no frame"},
    {"5 LEFT 0\n", "line 1: expected \"<frame> <key> [<frames>]\" with frames from 1 to 1000000 and a known key"},
    {"\n0 LEFT\n", "line 2: expected \"<frame> <key> [<frames>]\" with frames from 1 to 1000000 and a known key"},
    {"3 KEYPAD\n", "line 1: expected \"<frame> <key> [<frames>]\" with frames from 1 to 1000000 and a known key"},
    {"3 F13\n", "line 1: expected \"<frame> <key> [<frames>]\" with frames from 1 to 1000000 and a known key"},
    {"3 Z 2 4\n", "line 1: expected \"<frame> <key> [<frames>]\" with frames from 1 to 1000000 and a known key"},
    {"3 Z -2\n", "line 1: expected \"<frame> <key> [<frames>]\" with frames from 1 to 1000000 and a known key"},
    {"end\n", "line 1: expected \"end <frame>\" with a frame from 1 to 1000000"},
    {"shot 1 2\n", "line 1: expected \"shot <frame>\" with a frame from 1 to 1000000"},
    {"1 z\nshot x\n", "line 2: expected \"shot <frame>\" with a frame from 1 to 1000000"},
    {"1000000 LEFT 2\n", "line 1: expected \"<frame> <key> [<frames>]\" with frames from 1 to 1000000 and a known key"},
    {"end 1000001\n", "line 1: expected \"end <frame>\" with a frame from 1 to 1000000"},
    {"2 LEFT 3 # walk\nshot 7\n1000000 X\nend 1000000\n", ""},
};

TEST(DriverScriptTest, AScriptReadsOrNamesItsFirstFaultyLine) {
    for (const ScriptCase& c : kScripts) {
        play_driver::DriverScript script;
        std::string error;
        EXPECT_EQ(play_driver::ParseDriverScript(c.text, script, error), *c.error == 0) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(DriverScriptTest, KeysAreHeldFromTheirFrameAndTheRunEndsAtTheLastFrameNamed) {
    play_driver::DriverScript script;
    std::string error;
    ASSERT_TRUE(play_driver::ParseDriverScript("2 LEFT 3 # walk\n4 f2\nshot 9\n", script, error)) << error;
    // LEFT on frames 2, 3 and 4, F2 on frame 4; the shot of frame 9 is the last frame named.
    EXPECT_EQ(script.end, 9);
    EXPECT_EQ(script.shots, (std::set<int>{9}));
    ASSERT_EQ(script.input.FrameCount(), 4);  // the script's frame n is the input's frame n - 1
    ASSERT_TRUE(play_driver::ParseDriverScript("1 SPACE 1\n6 enter 10\nend 8\n", script, error)) << error;
    EXPECT_EQ(script.end, 8) << "end stops the run before the last key's frames are over";
}

TEST(DriverScriptTest, KeyNamesAreTheKeyboardsVirtualKeys) {
    const std::pair<const char*, int> keys[] = {
        {"left", platform::VK_LEFT}, {"RIGHT", platform::VK_RIGHT}, {"Up", platform::VK_UP},
        {"DOWN", platform::VK_DOWN}, {"space", platform::VK_SPACE}, {"ENTER", platform::VK_RETURN},
        {"ESCAPE", platform::VK_ESCAPE}, {"F1", platform::VK_F1}, {"f12", platform::VK_F1 + 11},
        {"z", 'Z'}, {"X", 'X'}, {"7", '7'}, {"F", 'F'}, {"F0", 0}, {"ZZ", 0}, {"", 0},
    };
    for (const auto& [name, vk] : keys) EXPECT_EQ(play_driver::KeyCode(name), vk) << name;
}

}  // namespace
