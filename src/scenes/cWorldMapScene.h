#pragma once
// The world map, the hub of story play. A walker goes cell by cell over the map; events on cells list
// stages, and the first of an event's stages whose switch, condition and score requirement hold is
// its open stage. Standing on an open stage shows its caption and best score (and, on the third
// button, its ranking); entering it loads the stage and hands over to play, at once when the stage
// bars the way until it is cleared. Cancel opens the story menu. Back from a stage, the scene saves
// the story slot when autosave is on.
#include "scenes/cMenuScene.h"

class cWorldEvent;
class cWorldStage;

class cWorldMapScene : public cMenuScene {
public:
    enum { STEP_FADEIN, STEP_MAP, STEP_CONFIRM, STEP_FADEOUT };
    // The walker's facing, as the play state keeps it.
    enum { FACE_DOWN, FACE_UP, FACE_LEFT, FACE_RIGHT };

    cWorldMapScene();
    void Init() override;
    int FadeIn() override;
    int FadeOut() override;
    int StepMap();
    int StepConfirm();

    // The grid index of a cell, the cell clamped onto the map.
    static int CellIndex(int column, int row);
    static const cWorldStage* FindOpenStage(const cWorldEvent* event);
    static int IsStageCleared(const cWorldStage* stage);
    // A passable stage may be walked over; the others ask to be entered as soon as the walker is on them.
    static int IsStagePassable(const cWorldStage* stage);
    // The current stage becomes the play state's stage: its best score and its ranking.
    void SelectStage();
    // The play state for playing the current stage, which has just been loaded.
    void PrepareStageStart();
    // Background, chips and event icons of the view into the work surface.
    void RenderMap();
    void DrawScreen(int withInfo);
    void DrawWalker();
    void MoveWalker();
    void UpdateView();

    int m_nViewX = 0;  // the view's top-left cell: the walker's cell - (9, 7)
    int m_nViewY = 0;
    cWorldEvent* m_pCurEvent = nullptr;
    const cWorldStage* m_pCurStage = nullptr;
    int m_nFacing = FACE_DOWN;
    CURSORPOS m_posSaved{};     // the cursor before the last step, for a step that is refused
    CURSORPOS m_posSelected{};  // the cell whose stage is selected
    int m_nBestScore = 0;
    int m_bStageLoaded = 0;

private:
    void DrawPage() override;
    void FindCurrentStage();
    bool OnStage() const;
    void OpenConfirm();
    void LeaveConfirm();
    void RankingButtons();
    void DrawLives();
    void DrawStageInfo();
};

// The view the work surface shows and the walker's animation count live as long as the program; a
// whole-program reset in tests puts them back.
void ResetWorldMapView();
