#pragma once
// The title, the first scene and the one the others return to. Its menu starts every kind of play:
// a new story or one continued from a save slot (the world map), challenge play, free play from the
// stage list or a file dialog, replays from the replay list or a file dialog, the options, or the end
// of the program. Which entries show and what they say comes from the system data; the entry chosen
// is the play mode, which puts the cursor back on it when the title is shown again.
#include "scenes/cMenuScene.h"

class cTitleScene : public cMenuScene {
public:
    enum { STEP_FADEIN, STEP_MENU, STEP_NEWGAME_SLOT, STEP_CONTINUE_SLOT, STEP_FADEOUT };
    // The ids of the menu's entries, which are also the play modes.
    enum { ENTRY_NEW_GAME, ENTRY_CONTINUE, ENTRY_CHALLENGE, ENTRY_FREE, ENTRY_REPLAY, ENTRY_OPTIONS, ENTRY_QUIT };

    cTitleScene();
    void Init() override;
    int FadeIn() override;
    int StepMenu();
    int StepNewGameSlot();
    int StepContinueSlot();

    cVector<int> m_vShownId;  // the ids of the shown entries, in menu order
    int m_nSlotTop = 0;       // first visible row of the save-slot list
    int m_nSlotRows = 0;      // visible rows of the save-slot list
    int m_nMenuX = 192;

private:
    void DrawPage() override;
    void BuildMenuPage();
    void DrawScreen();
    int StepSlotList(bool newGame);
    // The game kind and whether it records rankings.
    static void SetGameKind(int kind);

    void ChooseNewGame();
    void ChooseContinue();
    void ChooseChallenge();
    void ChooseFree();
    void ChooseReplay();
    void ChooseOptions();
    void ChooseQuit();
    static void (cTitleScene::*const tblChoose[])();
};

// Asks the window thread to choose a stage file with the file dialog and start it (StartStageFile);
// the game thread waits. 1 when a stage was started.
int RequestOpenStage();
