#pragma once
// The challenge stage list: the numbered series of challenge stages data\stg4\cNN-1.stg4 (newest
// numbered version), as far as the player has opened it or all of it, with their clear symbols and
// best values and, on the third button, the selected stage's ranking. Decide plays the selected
// stage; the cursor and the scroll position are kept in the game for the next visit.
#include <string>

#include "scenes/cMenuScene.h"

class cChallengeScene : public cMenuScene {
public:
    enum { STEP_FADEIN, STEP_LIST, STEP_FADEOUT };

    cChallengeScene();
    void Init() override;
    int FadeIn() override;
    int StepList();

    // The stages listed (all, or those opened) and the rows shown from the top row.
    void UpdateRows();
    // Stage n (from 1) becomes the play state's stage; its ranking is loaded when the kind ranks.
    void SelectStage(int n);
    // The file name of stage n (from 1) without its version number.
    static std::string StageFileName(int n);

    int m_nTop = 0;
    int m_nStageCount = 0;
    int m_nVisibleRows = 0;

private:
    void DrawPage() override;
    void DrawScreen();
    void StartStage(int row);
};
