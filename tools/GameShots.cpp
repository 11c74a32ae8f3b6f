// game_shots folder: plays the bundled default project headless, with the keyboard as a player uses
// it, and writes PNG pictures of what it shows, so that a reader can look at the game without running
// it: every menu with its panels (the title and its save slots, the world map with its question, its
// stage caption and score and its ranking, its walker stopped on the next stages along the road, the
// story menu with its save slots and questions, the challenge list with and without its ranking, the
// free-play and replay lists, the options), each stage at its start (its ready word), the meadow's
// sign, a stage with its status bar and the hero's sword drawn, the pause menus of free play and
// replay, the continue question after a miss, the clear word with the result summary and the
// game-over word.
//
//   build/tools/game_shots /tmp/shots
//
// It works in a temporary folder holding the project as its writer makes it, with the settings file
// the build gives the run folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DefaultProject.h"
#include "DefaultStagePlays.h"
#include "FramePng.h"
#include "PlayRunner.h"
#include "TestSupport.h"
#include "data/DataPath.h"
#include "platform/sdl/Headless.h"
#include "play/cPlayScene.h"
#include "scenes/cChallengeScene.h"
#include "scenes/cOptionScene.h"
#include "scenes/cReplaySelectScene.h"
#include "scenes/cStageFileSelectScene.h"
#include "scenes/cStoryMenuScene.h"
#include "scenes/cTitleScene.h"
#include "scenes/cWorldMapScene.h"
#include "shell/cGame.h"
#include "shell/cScene.h"
#include "shell/ui/cMenuCursor.h"
#include "support/RecordFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int KEY_DECIDE = 'Z';
constexpr int KEY_CANCEL = 'X';
constexpr int KEY_THIRD = 'C';
constexpr int KEY_F1 = platform::VK_F1;
constexpr int KEY_F3 = platform::VK_F1 + 2;

fs::path outFolder;
int failures = 0;

bool Check(bool reached, const char* what) {
    if (!reached) {
        std::fprintf(stderr, "game_shots: %s was not reached\n", what);
        ++failures;
    }
    return reached;
}

// The program started afresh, with its keys pressed one at a time.
class Player : public play_test::PlayRunner {
public:
    // Key `vk` held for `frames` frames, then released for a frame.
    void Press(int vk, int frames = 1) {
        SetInput(default_plays::Input({{vk, 0, frames}}));
        Frames(frames + 1);
    }
    void Presses(int vk, int times) {
        for (int i = 0; i < times; ++i) Press(vk);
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
    // The title menu shown, its fade-in over.
    bool AtTitle() {
        return Check((started_ || (started_ = StartAtTitle())) && Reach(SCENE_TITLE, cTitleScene::STEP_MENU),
                     "the title");
    }
    // From the title menu, its entry `entry` chosen.
    bool Choose(int entry, int scene, int step, const char* what) {
        if (!AtTitle()) return false;
        const int from = csrMenu.m_pCur->nRow;
        Presses(entry > from ? platform::VK_DOWN : platform::VK_UP, std::abs(entry - from));
        Press(KEY_DECIDE);
        return Check(Reach(scene, step), what);
    }
    // The scene that title menu entry `entry` leads to, in its step `step`, taken as `name`.
    bool ShowFromTitle(int entry, int scene, int step, const char* name) {
        if (!Choose(entry, scene, step, name)) return false;
        Frames(10);
        Shot(name);
        return true;
    }
    // The keys held from the first frame of the play's main step on; false when the play does not
    // reach it.
    bool Play(const std::vector<default_plays::KeyHold>& holds, const char* what) {
        if (!Check(FramesUntilStep(PLAY_MAIN, 600), what)) return false;
        SetInput(default_plays::Input(holds));
        return true;
    }
    // The stage's recording clears it.
    bool Clear(int stage) {
        const default_plays::StagePlay& recording = default_plays::StagePlays()[stage];
        return Play(recording.keys, recording.file) &&
               Check(FramesUntilStep(PLAY_STAGEEND, recording.clearFrame + 10), recording.file);
    }

private:
    bool started_ = false;
};

// A new story in the first slot: the title, its save slots, the world map and its question, the
// meadow cleared with the result summary, the map again with the stage's score and its ranking, and
// the story menu with its save slots and questions.
void Story() {
    Player p;
    if (!p.AtTitle()) return;
    p.Frames(30);
    p.Shot("title");
    p.Press(KEY_DECIDE);
    if (!Check(p.Reach(SCENE_TITLE, cTitleScene::STEP_NEWGAME_SLOT), "the save slots")) return;
    p.Frames(5);
    p.Shot("title_slots");
    p.Press(KEY_DECIDE);
    if (!Check(p.Reach(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP), "the world map")) return;
    p.Frames(30);
    p.Shot("world_map");
    p.Press(KEY_DECIDE);
    p.Frames(5);
    p.Shot("world_map_question");
    // "挑戦する", above the cursor's first place on "やめる".
    p.Press(platform::VK_UP);
    p.Press(KEY_DECIDE);
    if (!p.Clear(0)) return;
    p.Frames(60);
    p.Shot("story_clear");
    p.Press(KEY_DECIDE);
    if (!Check(p.Reach(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP), "the world map after the clear")) return;
    p.Frames(30);
    p.Shot("world_map_cleared");
    p.Press(KEY_THIRD);
    p.Frames(5);
    p.Shot("world_map_ranking");
    p.Press(KEY_THIRD);
    p.Press(KEY_CANCEL);
    if (!Check(p.Reach(SCENE_STORYMENU, cStoryMenuScene::STEP_MENU), "the story menu")) return;
    p.Frames(5);
    p.Shot("story_menu");
    p.Press(KEY_DECIDE);
    p.Frames(3);
    p.Shot("story_save");
    p.Press(KEY_DECIDE);
    p.Frames(3);
    p.Shot("story_save_question");
    p.Press(KEY_CANCEL);
    p.Press(KEY_CANCEL);
    const struct {
        int entry;
        const char* name;
    } questions[] = {{cStoryMenuScene::ENTRY_AUTOSAVE, "story_autosave"},
                     {cStoryMenuScene::ENTRY_TO_TITLE, "story_to_title"}};
    for (const auto& q : questions) {
        p.Presses(platform::VK_DOWN, q.entry);
        p.Press(KEY_DECIDE);
        p.Frames(3);
        p.Shot(q.name);
        p.Press(KEY_CANCEL);
        p.Presses(platform::VK_UP, q.entry);
    }
}

// A new story, in the second slot (the story above saved the first), whose hero runs into the
// meadow's first slime: the question after the miss.
void ContinueQuestion() {
    Player p;
    if (!p.AtTitle()) return;
    p.Press(KEY_DECIDE);
    p.Press(platform::VK_DOWN);
    p.Press(KEY_DECIDE);
    if (!Check(p.Reach(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP), "the world map")) return;
    p.Press(KEY_DECIDE);
    p.Press(platform::VK_UP);
    p.Press(KEY_DECIDE);
    if (!p.Play({{platform::VK_RIGHT, 0, 600}}, "the meadow's play") ||
        !Check(p.FramesUntilStep(PLAY_CONTINUE, 600), "the question after a miss"))
        return;
    p.SetInput(platform::ScriptedInput());
    p.Frames(10);
    p.Shot("continue_question");
}

// A new story in the third slot, walked along the map's road: with the meadow cleared, right held
// from it brings the walker to the cave, where it stops; with the cave cleared, down and then right
// held bring it to the castle.
void MapWalk() {
    Player p;
    if (!p.AtTitle()) return;
    p.Press(KEY_DECIDE);
    p.Presses(platform::VK_DOWN, 2);
    p.Press(KEY_DECIDE);
    const struct {
        std::vector<int> keys;
        const char* name;
    } legs[] = {{{platform::VK_RIGHT}, "world_map_walk_stage2"},
                {{platform::VK_DOWN, platform::VK_RIGHT}, "world_map_walk_stage3"}};
    for (int stage = 0; stage < 2; ++stage) {
        if (!Check(p.Reach(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP), "the world map")) return;
        p.Press(KEY_DECIDE);
        p.Press(platform::VK_UP);
        p.Press(KEY_DECIDE);
        if (!p.Clear(stage)) return;
        p.Frames(60);
        p.Press(KEY_DECIDE);
        if (!Check(p.Reach(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP), "the world map after the clear")) return;
        // Each key held for longer than its part of the road takes: the walker waits at the road's
        // turn and on the stage.
        for (int key : legs[stage].keys) p.Press(key, 90);
        p.Frames(10);
        p.Shot(legs[stage].name);
    }
}

// The challenge list; its first stage cleared and its score entered in the ranking with F3; the list
// with the high-score column, then with the ranking.
void Challenge() {
    Player p;
    if (!p.ShowFromTitle(cTitleScene::ENTRY_CHALLENGE, SCENE_CHALLENGE, cChallengeScene::STEP_LIST, "challenge_list"))
        return;
    p.Press(KEY_DECIDE);
    if (!p.Clear(default_project::kStoryStages)) return;
    p.Frames(60);
    // The name entry takes the name offered; the ranking stays until decide.
    p.SetInput(default_plays::Input({{KEY_F3, 0, 1}, {KEY_DECIDE, 30, 1}}));
    p.Frames(32);
    p.Press(KEY_DECIDE);
    if (!Check(p.Reach(SCENE_CHALLENGE, cChallengeScene::STEP_LIST), "the challenge list after the clear")) return;
    p.Frames(10);
    p.Shot("challenge_list_cleared");
    p.Press(KEY_THIRD);
    p.Frames(5);
    p.Shot("challenge_ranking");
}

// Free play from its list: a stage with its status bar and the hero's sword, its replay saved with
// F1, and the pause menu; then the replay list, the replay played and paused there.
void FreeAndReplay() {
    Player p;
    if (!p.ShowFromTitle(cTitleScene::ENTRY_FREE, SCENE_STAGEFILE, cStageFileSelectScene::STEP_LIST, "free_list"))
        return;
    p.Press(KEY_DECIDE);
    if (!p.Play({{platform::VK_RIGHT, 0, 100}, {KEY_THIRD, 100, 1}}, "the free play")) return;
    p.Frames(104);
    p.Shot("stage_sword");
    p.Press(KEY_F1);
    p.Press(platform::VK_SPACE);
    if (!Check(p.Step() == PLAY_PAUSE, "the free play's pause menu")) return;
    p.Frames(5);
    p.Shot("pause_menu_free");
    p.Press(platform::VK_UP);
    p.Press(KEY_DECIDE);
    if (!p.ShowFromTitle(cTitleScene::ENTRY_REPLAY, SCENE_REPLAY, cReplaySelectScene::STEP_LIST, "replay_list")) return;
    p.Press(KEY_DECIDE);
    if (!Check(p.FramesUntilStep(PLAY_MAIN, 600), "the replay")) return;
    p.Frames(30);
    p.Press(platform::VK_SPACE);
    if (!Check(p.Step() == PLAY_PAUSE, "the replay's pause menu")) return;
    p.Frames(5);
    p.Shot("pause_menu_replay");
}

void Options() {
    Player p;
    if (!p.ShowFromTitle(cTitleScene::ENTRY_OPTIONS, SCENE_OPTION, cOptionScene::STEP_ITEMS, "options")) return;
    p.Press(KEY_DECIDE);
    p.Frames(3);
    p.Shot("options_value");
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
    if (!Check(p.StartPlayFile(default_plays::StagePath(default_plays::StagePlays().front()), PLAY_MODE_FREE),
               "the meadow") ||
        !p.Clear(0))
        return;
    p.Frames(60);
    p.Shot("clear_word");
}

// The first challenge from the title, with right held alone: its three tries end in its first pit,
// and the game is over.
void GameOverWord() {
    Player p;
    if (!p.Choose(cTitleScene::ENTRY_CHALLENGE, SCENE_CHALLENGE, cChallengeScene::STEP_LIST, "the challenge list"))
        return;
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
    Story();
    ContinueQuestion();
    MapWalk();
    Challenge();
    FreeAndReplay();
    Options();
    StageStarts();
    ClearWord();
    GameOverWord();
    return failures == 0 ? 0 : 1;
}
