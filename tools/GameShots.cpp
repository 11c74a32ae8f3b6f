// game_shots folder: plays the bundled default project headless, with the keyboard as a player uses
// it, and writes PNG pictures of what it shows, so that a reader can look at the game without running
// it: the title, the world map, the challenge list, each stage at its start (its ready word), the
// meadow's sign, the pause menu, the clear word and the game-over word.
//
//   build/tools/game_shots /tmp/shots
//
// It works in a temporary folder holding the project as its writer makes it, with the settings file
// the build gives the run folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "DefaultProject.h"
#include "DefaultStagePlays.h"
#include "FramePng.h"
#include "PlayRunner.h"
#include "TestSupport.h"
#include "data/DataPath.h"
#include "platform/Headless.h"
#include "play/cPlayScene.h"
#include "scenes/cChallengeScene.h"
#include "scenes/cTitleScene.h"
#include "scenes/cWorldMapScene.h"
#include "shell/cGame.h"
#include "shell/cScene.h"
#include "support/RecordFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int KEY_DECIDE = 'Z';

fs::path outFolder;
int failures = 0;

// The program started afresh, with its keys pressed one at a time.
class Player : public play_test::PlayRunner {
public:
    // Key `vk` held for `frames` frames, then released for a frame.
    void Press(int vk, int frames = 1) {
        SetInput(default_plays::Input({{vk, 0, frames}}));
        Frames(frames + 1);
    }
    // Frames until scene `id` is in step `step`; false after `limit` frames.
    bool Reach(int id, int step, int limit = 600) {
        return FramesUntil(
            [&] {
                const cScene* scene = gameMain.GetScene(id);
                return gameMain.m_nScene == id && scene && scene->m_nStep == step;
            },
            limit);
    }
    void Shot(const char* name) {
        const fs::path file = outFolder / (std::string(name) + ".png");
        if (testing_support::WriteFramePng(file, LastFrame())) {
            std::printf("%s\n", file.c_str());
        } else {
            std::fprintf(stderr, "game_shots: %s could not be written\n", file.c_str());
            ++failures;
        }
    }
};

bool Check(bool reached, const char* what) {
    if (!reached) {
        std::fprintf(stderr, "game_shots: %s was not reached\n", what);
        ++failures;
    }
    return reached;
}

void TitleAndWorldMap() {
    Player p;
    if (!Check(p.StartAtTitle() && p.Reach(SCENE_TITLE, cTitleScene::STEP_MENU), "the title")) return;
    p.Frames(30);
    p.Shot("title");
    // "はじめから" in the first slot.
    p.Press(KEY_DECIDE);
    p.Press(KEY_DECIDE);
    if (!Check(p.Reach(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP), "the world map")) return;
    p.Frames(30);
    p.Shot("world_map");
}

void ChallengeList() {
    Player p;
    if (!Check(p.StartAtTitle() && p.Reach(SCENE_TITLE, cTitleScene::STEP_MENU), "the title")) return;
    for (int i = 0; i < cTitleScene::ENTRY_CHALLENGE; ++i) p.Press(platform::VK_DOWN);
    p.Press(KEY_DECIDE);
    if (!Check(p.Reach(SCENE_CHALLENGE, cChallengeScene::STEP_LIST), "the challenge list")) return;
    p.Frames(10);
    p.Shot("challenge_list");
}

// Each stage in free play at the ready word over its start; the meadow also with its sign and
// greeting, and paused.
void StageStarts() {
    for (const default_plays::StagePlay& stage : default_plays::StagePlays()) {
        Player p;
        const std::string name = "stage_" + std::string(stage.file).substr(0, std::string(stage.file).find('.'));
        if (!Check(p.StartPlayFile(default_plays::StagePath(stage), PLAY_MODE_FREE) &&
                       p.FramesUntilStep(PLAY_READY, 200),
                   name.c_str()))
            continue;
        p.Frames(40);
        p.Shot(name.c_str());
        if (&stage != &default_plays::StagePlays().front()) continue;
        if (!Check(p.FramesUntilStep(PLAY_MAIN, 200), "the meadow's play")) continue;
        p.Frames(60);
        p.Shot("stage_Stage1_sign");
        p.Press(platform::VK_SPACE);
        p.Frames(10);
        if (Check(p.Step() == PLAY_PAUSE, "the pause menu")) p.Shot("pause_menu");
    }
}

// The meadow cleared by its recording: the clear word over the result summary.
void ClearWord() {
    Player p;
    const default_plays::StagePlay& meadow = default_plays::StagePlays().front();
    if (!Check(p.StartPlayFile(default_plays::StagePath(meadow), PLAY_MODE_FREE) &&
                   p.FramesUntilStep(PLAY_MAIN, 200),
               "the meadow's play"))
        return;
    p.SetInput(default_plays::Input(meadow.keys));
    if (!Check(p.FramesUntilStep(PLAY_STAGEEND, meadow.clearFrame + 10), "the meadow's clear")) return;
    p.Frames(60);
    p.Shot("clear_word");
}

// The first challenge from the title, with right held alone: its three tries end in its first pit,
// and the game is over.
void GameOverWord() {
    Player p;
    if (!Check(p.StartAtTitle() && p.Reach(SCENE_TITLE, cTitleScene::STEP_MENU), "the title")) return;
    for (int i = 0; i < cTitleScene::ENTRY_CHALLENGE; ++i) p.Press(platform::VK_DOWN);
    p.Press(KEY_DECIDE);
    if (!Check(p.Reach(SCENE_CHALLENGE, cChallengeScene::STEP_LIST), "the challenge list")) return;
    p.Press(KEY_DECIDE);
    p.SetInput(default_plays::Input({{platform::VK_RIGHT, 0, 3000}}));
    if (!Check(p.Reach(SCENE_PLAY, PLAY_GAMEOVER, 3000), "the game-over word")) return;
    p.Frames(30);
    p.Shot("game_over_word");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: game_shots folder\n");
        return 2;
    }
    outFolder = fs::absolute(argv[1]);
    fs::create_directories(outFolder);
    platform::SetHeadless(true);
    testing_support::TempFolder work;
    dwDataVersion = DATA_VERSION;
    if (!default_project::WriteProjectFiles() || !default_project::WriteMediaFiles()) {
        std::fprintf(stderr, "game_shots: the default project could not be written\n");
        return 1;
    }
    fs::copy("default", "data", fs::copy_options::recursive);
    dwDataVersion = 0;
    fs::copy_file(RUN_SETTINGS_FILE, "System.ini");
    TitleAndWorldMap();
    ChallengeList();
    StageStarts();
    ClearWord();
    GameOverWord();
    return failures == 0 ? 0 : 1;
}
