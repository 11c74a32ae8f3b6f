/*
 * Fills in a wait; Set overwrites every field, so nothing of the previous wait carries over.
 */
#include "game/world/cPauseWait.h"

namespace {

constexpr int MESSAGE_KEY_DELAY = 10;

}  // namespace

void cPauseWait::Set(int mode, int waitKey, int frames, int noDelay) {
    m_nMode = mode;
    m_bWaitKey = waitKey;
    m_nFrames = frames;
    m_nSpare = 0;
    m_nKeyDelay = mode == WAIT_MESSAGE && waitKey && !noDelay ? MESSAGE_KEY_DELAY : 0;
}
