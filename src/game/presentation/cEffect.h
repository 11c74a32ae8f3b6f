#pragma once
// An effect animation: one entry of the effect table, a row of frames in the entry's bitmap, played
// once at a stage position. The effect command places one; every hit of an attack places the
// attack's hit effect where the two hit boxes meet. The play scene draws them in a back and a front
// layer and destroys each once its animation has played.
#include <cstdint>

#include "game/objects/cAnimSeq.h"
#include "media/graphics/DDState.h"

struct HITRECT;

enum { EFFECT_LAYER_BACK = 0, EFFECT_LAYER_FRONT = 1 };

class cEffect {
public:
    cEffect() = default;
    // An effect of the command at stage position (x, y), drawn w x h: stretched when that is not the
    // entry's frame size.
    cEffect(int id, double x, double y, int w, int h, int layer, int runFrozen);
    // The hit effect of an attack, in the front layer, centred on the area where the two rectangles
    // (left, top, right, bottom, inclusive) meet and moved by a random jitter; an effect that grows
    // with the giant size is drawn `scale` times its frame size.
    void InitAtHit(int id, const HITRECT& a, const HITRECT& b, int scale);
    // The frame sequencer with the entry's frame list, started.
    void Init(int id);
    // Draws the current frame, advancing unless the game is frozen (and the effect does not run while
    // frozen); 1 when the animation has ended.
    int Draw(DDSURFACEDATA* target, int frozen);

    int16_t m_nId = 0;
    double m_dX = 0;
    double m_dY = 0;
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    int32_t m_bStretch = 0;
    int32_t m_nLayer = 0;
    cAnimSeq m_seq;
    int32_t m_bRunFrozen = 0;
};
