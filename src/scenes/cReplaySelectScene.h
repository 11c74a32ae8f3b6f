#pragma once
// The replay list, reached from the title's replay entry when the project does not use the file
// dialogs. It lists the replays of the replay folder (only those of cleared plays when the playback
// order option says so) in one of four sort orders; decide plays the chosen replay. The third button
// moves to the next sort order, the fourth shows the replay's folder in the file manager (in a window
// only), the fifth reads the folder again. The row and name of the last replay played and the sort
// order are kept in the replay record, so the list opens on the same replay next time.
#include "scenes/cMenuScene.h"

class cReplaySelectScene : public cMenuScene {
public:
    enum { STEP_FADEIN, STEP_LIST, STEP_FADEOUT };

    cReplaySelectScene();
    void Init() override;
    int FadeIn() override;
    int StepList();

    int m_nTop = 0;    // first row shown
    int m_nCount = 0;  // entries of the list
    int m_nRows = 0;   // rows shown, at most 20

private:
    void DrawPage() override;
    void UpdateRows();
    // The folder read again, the cursor on the first row.
    void Refresh();
    void DrawScreen();
    // Decide on the cursor's replay; false when it is refused.
    bool PlayReplay();
    // The list functions of the third to fifth buttons; false when the frame ends without drawing.
    bool ListButtons(int buttons);
};
