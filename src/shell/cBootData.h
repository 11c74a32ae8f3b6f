#pragma once
// The answer to the drawing-mode question asked at start-up when System.ini leaves the mode open,
// user_data\Boot.dat. Written only when the player starts the game from the question.
#include <cstdint>

#include "support/DataRecord.h"

class cBootData : public cDataRecord {
public:
    cBootData();
    void RegisterFields(uint32_t version) override;

    int32_t m_nDrawMode = 1;  // 1 Direct3D, 0 DirectDraw
    int32_t m_bNoAsk = 0;     // 1: do not ask again
};

extern cBootData recBoot;
