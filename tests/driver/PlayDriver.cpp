// play_driver: runs the real program headless over a scripted input and writes what it showed.
//
//     play_driver --project DIR --start title|stage:FILE|replay:FILE --script FILE --hashes FILE
//                 [--frames ticks|play] [--shots DIR] [--replay-out FILE] [--settings FILE]
//
// DIR is a run folder holding a project (default\ or data\, with bmp\, wave\ and bgm\), as the
// default project's writer makes it. The program runs in a fresh temporary copy of it, as a player's
// first start with the project already copied to data\ and no user_data\, so that every run starts
// alike and runs side by side do not meet. The start is the title, a stage file of the project played
// in free play (its stored path, data\stg4\Stage1.stg4_967) or a replay file (a path on this machine),
// played back as the replay list plays it. The frames are paced by the tests' fake clock, so that a
// run draws the same random seed and the same pictures every time.
//
// Output: one line "frame hash" per frame tick (the FNV-1a hash of the presented picture's pixels, 16
// hexadecimal digits). With "--frames play" the lines are those of the first play's main-step frames
// alone, numbered by the play scene's frame counter: the frames a replay of that play reproduces (its
// ready words, pauses and what follows the play differ from the recording's). A PNG
// "frame_NNNNNN.png" for each frame the script asks a shot of. With --replay-out, the replay: the first
// replay file the play scene saved during the run (by its automatic-save option, every play by
// default), or else the current play's recording as F1 would save it; standard output says which.
// Standard output names every replay the play scene saved, in order ("saved: NAME").
// When the program asks to close (a quit, a fatal error) the run ends there, as the program would,
// and standard output says in which frame.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DriverScript.h"
#include "FramePng.h"
#include "PlayRunner.h"
#include "TestSupport.h"
#include "data/DataPath.h"
#include "data/player/cReplayInput.h"
#include "data/stage/cStageData.h"
#include "platform/files/HostPath.h"
#include "platform/sdl/Headless.h"
#include "platform/text/TextCodec.h"
#include "play/cPlayScene.h"
#include "play/replay/ReplayFile.h"
#include "shell/cGame.h"

namespace {

namespace fs = std::filesystem;
using play_driver::DriverScript;

// What the driver's run gets unless --settings names another file: Direct3D in a window, no frame-rate
// panel, every play saved as a replay when it ends.
constexpr const char* kSettings = "Direct3D=1\nWindowMode=1\nShowFps=0\nReplay_AutomaticSave=2\nExit\n";
// The folders of a project in a run folder; the rest (the program, the player's data, the reports)
// stays behind.
constexpr const char* kProjectFolders[] = {"default", "data", "bmp", "wave", "bgm"};

struct Options {
    fs::path project, script, hashes, shots, replayOut, settings;
    std::string start;
    bool playFrames = false;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "play_driver: %s\n", message.c_str());
    return 1;
}

const char* Usage() {
    return "usage: play_driver --project DIR --start title|stage:FILE|replay:FILE --script FILE --hashes FILE "
           "[--frames ticks|play] [--shots DIR] [--replay-out FILE] [--settings FILE]";
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        // Paths are taken relative to where the driver was started, not to its working folder.
        const fs::path path = fs::absolute(value);
        if (name == "--project") {
            o.project = path;
        } else if (name == "--start") {
            o.start = value.rfind("replay:", 0) == 0 ? "replay:" + fs::absolute(value.substr(7)).string() : value;
        } else if (name == "--script") {
            o.script = path;
        } else if (name == "--hashes") {
            o.hashes = path;
        } else if (name == "--frames" && (value == "ticks" || value == "play")) {
            o.playFrames = value == "play";
        } else if (name == "--shots") {
            o.shots = path;
        } else if (name == "--replay-out") {
            o.replayOut = path;
        } else if (name == "--settings") {
            o.settings = path;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !o.project.empty() && !o.start.empty() && !o.script.empty() && !o.hashes.empty();
}

// The project's folders copied into the working folder; the project is already data\ when the run
// folder holds only default\, so that the first start asks nothing.
bool CopyProject(const fs::path& project) {
    std::error_code ec;
    for (const char* folder : kProjectFolders) {
        if (fs::is_directory(project / folder)) fs::copy(project / folder, folder, fs::copy_options::recursive, ec);
        if (ec) return false;
    }
    if (!fs::exists("data")) fs::copy("default", "data", fs::copy_options::recursive, ec);
    return !ec && fs::is_directory("data");
}

// The replay folder's files by their stored names.
std::set<std::string> ReplayFolder() {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(platform::ToHostPath(strDataPath[DP_RPLDIR]), ec))
        names.insert(platform::FromHostPath(entry.path().filename()));
    return names;
}

bool Start(play_test::PlayRunner& runner, const std::string& start) {
    if (start == "title") return runner.StartAtTitle();
    if (start.rfind("stage:", 0) == 0) return runner.StartPlayFile(start.substr(6), PLAY_MODE_FREE);
    if (start.rfind("replay:", 0) == 0) {
        // Playback reloads the replay from the stage record's file name at every restart: the file
        // lies in the replay folder, as the replay list finds it.
        const fs::path file = start.substr(7);
        const std::string replayName = platform::FromHostPath(file.filename());
        // Start-up names the program's folders.
        if (!runner.StartAtTitle()) return false;
        std::error_code ec;
        fs::create_directories(platform::ToHostPath(strDataPath[DP_RPLDIR]), ec);
        fs::copy_file(file, platform::ToHostPath(strDataPath[DP_RPLDIR] + replayName), ec);
        return !ec && runner.StartReplay(strDataPath[DP_RPLDIR] + replayName);
    }
    return false;
}

// Follows the play scene's frame counter through the first play.
class PlayFrameCounter {
public:
    // The number of the main-step frame this tick played; 0 when it played none (ready words, pause,
    // stage end) or the first play is over (the counter started again for the next try or stage).
    int Next(const play_test::PlayRunner& runner) {
        const cPlayScene* scene = runner.Scene();
        if (over_ || !scene || runner.Step() != PLAY_MAIN) return 0;
        if (scene->m_nFrame < last_) over_ = true;
        if (scene->m_nFrame != last_ + 1) return 0;
        return ++last_;
    }

private:
    int last_ = 0;
    bool over_ = false;
};

bool WriteReplay(const std::string& savedByPlay, const fs::path& out) {
    std::string stored = savedByPlay;
    if (stored.empty()) {
        if (gameMain.m_nPlayMode == PLAY_MODE_REPLAY || recReplayInput.m_vDir.empty()) return false;
        MakeReplayFileName(stored, recStage.m_strFileName, recReplayInput.m_bCleared);
        if (!SaveReplayOfPlay(stored, 0)) return false;
        std::printf("replay: the current play's recording as ");
    } else {
        std::printf("replay: saved by the play scene as ");
    }
    std::printf("%s\n", platform::ToHostPath(stored).filename().c_str());
    // The replay folder's files are read-only, and so would be a copy made by copy_file.
    const std::vector<uint8_t> bytes = testing_support::ReadBytes(platform::ToHostPath(stored));
    std::error_code ec;
    fs::remove(out, ec);
    testing_support::WriteBytes(out, bytes);
    return !bytes.empty() && testing_support::ReadBytes(out) == bytes;
}

int Run(const Options& o, const DriverScript& script) {
    testing_support::TempFolder work;
    if (!CopyProject(o.project)) return Fail("no project in " + o.project.string());
    if (o.settings.empty()) {
        testing_support::WriteText("System.ini", kSettings);
    } else {
        testing_support::WriteBytes("System.ini", testing_support::ReadBytes(o.settings));
    }
    std::ofstream hashes(o.hashes, std::ios::trunc);
    if (!hashes) return Fail("cannot write " + o.hashes.string());
    if (!o.shots.empty()) fs::create_directories(o.shots);

    // The program stops before the working folder goes.
    play_test::PlayRunner runner;
    if (!Start(runner, o.start)) {
        std::fprintf(stderr, "%s", platform::SjisToUtf8(testing_support::ReadText("Report_Game.txt")).c_str());
        return Fail("the program did not start on " + o.start);
    }
    runner.SetInput(script.input);
    std::set<std::string> known = ReplayFolder();
    std::vector<std::string> saved;
    PlayFrameCounter counter;
    const size_t closes = runner.ClosesPosted();
    for (int frame = 1; frame <= script.end; ++frame) {
        runner.Frames(1);
        const platform::Frame picture = runner.LastFrame();
        const int numbered = o.playFrames ? counter.Next(runner) : frame;
        if (numbered > 0) {
            char line[48];
            std::snprintf(line, sizeof line, "%d %016llx\n", numbered,
                          static_cast<unsigned long long>(play_test::PlayRunner::Hash(picture)));
            hashes << line;
        }
        if (script.shots.count(frame)) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06d.png", frame);
            if (!testing_support::WriteFramePng(o.shots / name, picture)) return Fail("cannot write a shot");
        }
        for (const std::string& name : ReplayFolder()) {
            if (known.insert(name).second) saved.push_back(strDataPath[DP_RPLDIR] + name);
        }
        // The window would close now and the program end: so does the run.
        if (runner.ClosesPosted() > closes) {
            std::printf("closed: the program asked to close in frame %d\n", frame);
            break;
        }
    }
    hashes.close();
    if (!hashes) return Fail("cannot write " + o.hashes.string());
    if (!o.replayOut.empty() && !WriteReplay(saved.empty() ? std::string() : saved.front(), o.replayOut))
        return Fail("no replay to write: the play scene saved none and no play is being recorded");
    for (const std::string& name : saved)
        std::printf("saved: %s\n", platform::ToHostPath(name).filename().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::SetHeadless(true);
    Options options;
    if (!ParseOptions(argc, argv, options)) return Fail(Usage());
    DriverScript script;
    std::string error;
    if (!play_driver::ParseDriverScript(testing_support::ReadText(options.script), script, error))
        return Fail(options.script.string() + ": " + error);
    return Run(options, script);
}
