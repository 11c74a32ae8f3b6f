#pragma once
// The story menu, opened from the world map with cancel: save the progress into a story slot, switch
// autosave on or off, go back to the map, or give the story up for the title. It draws on a black
// screen without a page; its entries and questions are texts of the system data.
#include "scenes/cMenuScene.h"

class cStoryMenuScene : public cMenuScene {
public:
    enum { STEP_FADEIN, STEP_MENU, STEP_SAVE, STEP_AUTOSAVE, STEP_BACK, STEP_TO_TITLE, STEP_FADEOUT };
    // The menu's entries by id; entry d leads to step d + 2.
    enum { ENTRY_SAVE, ENTRY_AUTOSAVE, ENTRY_BACK, ENTRY_TO_TITLE };

    cStoryMenuScene();
    void Init() override;
    int FadeIn() override;
    int StepMenu();
    int StepSave();
    int StepAutoSave();
    int StepBack();
    int StepToTitle();

    cVector<int> m_vShownId;
    int m_nSlotTop = 0;
    int m_nSlotRows = 0;

private:
    void DrawScreen();
    void DrawSlots();
    // A two-row question of the system texts from `first`, centred on x = 320 at y: the cursor moves
    // over it; answers its left x.
    int MoveQuestion(int first, int y);
    // Back to the menu from one of its steps.
    void BackToMenu();
};
