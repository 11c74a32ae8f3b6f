#pragma once
// The free-play stage file list: every stage file of data\stg4\ (every numbered version of each), in
// the order the folder lists them. Decide plays the chosen file; its row and name are remembered in
// the free-play record, so that the list opens on it the next time while it is still there.
#include <string>

#include "scenes/cMenuScene.h"
#include "support/cVector.h"

struct STAGEFILEENTRY {
    std::string strPath;  // "data\stg4\" + the name, as found
    std::string strName;  // the file name alone: shown and remembered
};

// The list the scene shows, built anew each time it starts.
extern cVector<STAGEFILEENTRY> vecStageFile;

class cStageFileSelectScene : public cMenuScene {
public:
    enum { STEP_FADEIN, STEP_LIST, STEP_FADEOUT };

    cStageFileSelectScene();
    void Init() override;
    int FadeIn() override;
    int StepList();

    static void BuildStageFileList();
    void UpdateRows();

    int m_nTop = 0;
    int m_nCount = 0;
    int m_nVisibleRows = 0;

private:
    void DrawPage() override;
    void DrawScreen();
    // The remembered file's row when it is still there, else the top with the memory cleared.
    void RestoreCursor();
    void StartChosenFile(int row);
};
