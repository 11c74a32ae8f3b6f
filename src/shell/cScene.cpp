#include "shell/cScene.h"

#include "media/graphics/DDFill.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "support/Log.h"

int cScene::Step() {
    // Once the window has begun to close, the game thread only makes its way to its end.
    if (bForceQuit || bClosing) return 0;
    if (m_nStep == -1) {
        try {
            Init();
        } catch (const char* text) {
            FatalErrorF(hMainWnd, "%s", text);
        }
        m_nStep = 0;
        if (bForceQuit || bClosing) return 0;
    }
    // An empty table has no entry to fall back on after the bad index is reported.
    StepFunction step = m_apfnStep.At(m_nStep);
    return step ? (this->*step)() : 0;
}

int cScene::StepFadeIn() {
    int done = FadeIn();
    if (done) m_nStep = 1;
    return done;
}

int cScene::StepFadeOut() { return FadeOut(); }

void cScene::EndFadeOut(int id) {
    DDClearSurface(&BackBuffer, 16);
    gameMain.m_nPrevScene = id;
    gameMain.m_nScene = gameMain.m_nNextScene;
}
