// Loads arbitrary bytes as each of the ten database table files, then derives the frame lists and
// the effect templates from what was read: no input may crash, hang or allocate without bound, and
// no derived list may send a sequencer out of its list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/database/cDatabase.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"

namespace {

template <class T>
void LoadFromBytes(cVector<T>& table, const std::vector<uint8_t>& bytes) {
    LoadTableFrom(table, OpenLoadFile(bytes));
}

void CheckFrameLists(const cVector<cVector<ANIMFRAME>>& lists) {
    for (const cVector<ANIMFRAME>& list : lists)
        if (list.size() < 2 || list[list.size() - 2].nValue >= 0 || list.back().nValue != ANIM_HOLD) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dwDataVersion = DATA_VERSION;
    bRemoveCR = size & 1;
    // Surplus fields post a close request each; start every input from a quiet program.
    bForceQuit.store(0);
    platform::ResetWindowMessages();

    const std::vector<uint8_t> bytes(data, data + size);
    recDatabase = cDatabase();
    cDatabase& db = recDatabase;
    LoadFromBytes(db.m_vAnimeSet, bytes);
    LoadFromBytes(db.m_vAnime, bytes);
    LoadFromBytes(db.m_vBmpCharaExc, bytes);
    LoadFromBytes(db.m_vSwordType, bytes);
    LoadFromBytes(db.m_vEffect, bytes);
    LoadFromBytes(db.m_vCharaEffect, bytes);
    LoadFromBytes(db.m_vScrEffect, bytes);
    LoadFromBytes(db.m_vPicture, bytes);
    LoadFromBytes(db.m_vSound, bytes);
    LoadFromBytes(db.m_vBgm, bytes);
    db.ClearNoneKinds();

    db.MakeWorkingCopies();
    BuildAnimeFrameLists(vecAnimeTbl);
    BuildEffectFrameLists(vecEffectTbl);
    BuildCharaEffectTable(vecCharaEffectTbl, vecCharaEffectTbl2);
    BuildScrEffectTable(vecScrEffectTbl, vecScrEffectTbl2);
    CheckFrameLists(vecAnimeTbl);
    CheckFrameLists(vecEffectTbl);
    for (const cBmpCharaExcData& bmp : db.m_vBmpCharaExc) {
        int32_t x = 0, y = 0;
        bmp.GetCellPos(static_cast<int32_t>(size), x, y);
    }
    return 0;
}
