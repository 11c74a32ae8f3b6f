#pragma once
// Animation sets: one animation per movement state of a character. A character shows state
// base (0 standing, 1 walking, 2 flying, 3 flying on the move) + C while flying + B as a block
// character + A while invincible, so the offsets select further blocks of states.
#include <cstdint>
#include <string>

#include "data/database/cAnimeData.h"

// The four base states.
constexpr int ANIMESET_BASE_STATES = 4;

class cAnimeSetData : public cDataRecord {
public:
    cAnimeSetData();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    void SetDefaults();

    int32_t m_nStateOfsA = 4;  // while invincible
    int32_t m_nStateOfsB = 8;  // for a block character
    int32_t m_nStateOfsC = 0;  // while flying
    std::string m_strName;
    cVector<cAnimeData> m_vState;

private:
    void ResizeStates();
};
