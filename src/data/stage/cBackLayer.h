#pragma once
// A background layer of a stage: a bitmap, or one palette colour over the whole picture, drawn behind
// or in front of the characters, scrolled with the view by a factor and moving on by itself.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

// From this version a moving layer keeps its speed in m_dSpeedX/Y; older files kept it in the scroll
// factor (the stage's Load moves it).
constexpr uint32_t LAYER_SPEED_VERSION = 876;

// Play draws at most this many back layers of a stage.
constexpr int BACK_LAYERS = 8;

class cBackLayer : public cDataRecord {
public:
    cBackLayer();
    // Registration by the file's version: v <= 60 two int32 in place of the scroll factors, v = 61 two
    // int32 in place of the offsets, v >= 62 the visibility switch and the offsets, v >= 876 the speeds.
    void RegisterFields(uint32_t version) override;
    void SetDefaults();

    // Layer numbers of play's background-change command count from 1.
    int32_t m_bShow = 1;
    // Fill the 640 x 480 picture with m_nFillColor instead of drawing the bitmap.
    int32_t m_bFill = 0;
    int32_t m_nFillColor = 16;
    // 0 behind the characters, 1 in front.
    int32_t m_nFront = 0;
    double m_dScrollX = 0.1;
    double m_dScrollY = 0.1;
    int32_t m_bMoveX = 0;
    int32_t m_bMoveY = 0;
    // Pixels per frame, subtracted from the offsets every frame.
    double m_dSpeedX = 0;
    double m_dSpeedY = 0;
    std::string m_strFile;
    // Kept within the bitmap's size by wrapping.
    double m_dOffsetX = 0;
    double m_dOffsetY = 0;

private:
    // The values that files of versions 60 and 61 hold in place of later fields are read into these and
    // dropped. They are members rather than one shared scratch value so that a copy of a layer never
    // holds a reference outside itself.
    int32_t m_nDropped[2] = {};
};
