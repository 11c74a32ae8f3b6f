#pragma once
// Animations: named runs of cells of a character's graphic, each shown for some tenths of a second.
// The Anime table holds those that commands play; each state of an animation set is one as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cAnimeFrame : public cDataRecord {
public:
    cAnimeFrame();
    void RegisterFields(uint32_t version) override;

    int32_t m_nCell = 0;
    int32_t m_nTime = 1;  // tenths of a second
    // Non-zero: from this frame on the running animation can no longer be interrupted.
    int32_t m_nStop = 0;
};

class cAnimeData : public cDataRecord {
public:
    cAnimeData();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    void SetDefaults();
    void ResetFrames(size_t count);
    // The first frame whose stop flag is set, or the frame count when none is.
    size_t FirstStopFrame() const;

    // Options of the authoring tool, carried through load and save; the game does not read them.
    int16_t m_nOptA = 0;
    uint8_t m_bOptB = 1;
    int16_t m_nOptC = 0;
    std::string m_strName;
    cVector<cAnimeFrame> m_vFrame;
};
