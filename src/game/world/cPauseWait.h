#pragma once
// What an interlude waits for: the confirm key, or a number of frames. The play scene keeps one
// (m_Wait) that the wait, message and picture commands and the end of the stage fill before they
// run the interlude loop.
#include <cstdint>

// The modes of a wait: a message's (confirm plays the message sound), and the plain waits of the wait
// command, an effect and a picture (confirm plays the decide sound).
enum { WAIT_PLAIN = 0, WAIT_MESSAGE = 1, WAIT_EFFECT = 2, WAIT_PICTURE = 3 };

class cPauseWait {
public:
    // A key wait of a message (mode 1) ignores the confirm key for its first 10 frames unless noDelay
    // (a message that follows another at once).
    void Set(int mode, int waitKey, int frames, int noDelay);

    // 1: a message wait (confirm plays the message sound); other values: a plain wait.
    int32_t m_nMode = 0;
    // Frames during which the confirm key is ignored.
    int32_t m_nKeyDelay = 0;
    // 1: waits for the confirm key; 0: waits m_nFrames frames.
    int32_t m_bWaitKey = 0;
    int32_t m_nFrames = 0;
    int32_t m_nSpare = 0;
};
