#pragma once
// The scene protocol. A scene is a table of steps indexed by m_nStep: entry 0 fades in from black,
// the last entry fades out, the entries between are the scene's own. A scene is created on demand by
// the scene manager and runs Init in its first frame; to leave, it names the next scene in
// cGame::m_nNextScene and moves to its last entry.
#include "support/cVector.h"

class cScene {
public:
    using StepFunction = int (cScene::*)();

    cScene() = default;
    virtual ~cScene() = default;
    cScene(const cScene&) = delete;
    cScene& operator=(const cScene&) = delete;

    // One frame of the scene: nothing after a fatal error, Init in the first frame, then the table
    // entry of m_nStep. Scenes that read input first do so and then call this.
    virtual int Step();
    virtual void Init() {}
    // Non-zero when the fade is complete.
    virtual int FadeIn() { return 0; }
    virtual int FadeOut() { return 0; }
    // The frames per second the frame tick counted; the play scene keeps them.
    virtual void SetFrameRate(int fps) {}
    // True while the scene runs the main step of stage play, in which the frame tick never looks for
    // joysticks (looking is slow on some systems); only the play scene has one.
    virtual bool InPlayMainStep() const { return false; }

    int m_nStep = -1;  // -1 until Init has run
    int m_nSubStep = 0;
    cVector<StepFunction> m_apfnStep;

protected:
    // Table entry 0: the fade-in, then the scene's first own step.
    int StepFadeIn();
    // The table's last entry.
    int StepFadeOut();
    // What a complete fade-out does: a black picture, the scene `id` is the previous one and the next
    // one becomes current, so that the scene manager switches in the next frame.
    void EndFadeOut(int id);
};
