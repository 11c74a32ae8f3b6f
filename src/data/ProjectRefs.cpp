/*
 * Answers size, duration and test-play questions from the global database and system data, and
 * publishes the installed source through one atomic pointer. Each answer is worked out at the call
 * and not cached, so it follows the tables as they stand then.
 */
#include "data/ProjectRefs.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "data/database/cDatabase.h"
#include "data/system/SystemData.h"

namespace {

// Set by start-up on the window thread, read by the threads that load stages.
std::atomic<const cProjectRefs*> projectRefs{nullptr};

}  // namespace

void SetProjectRefs(const cProjectRefs* refs) { projectRefs.store(refs); }

const cProjectRefs* GetProjectRefs() { return projectRefs.load(); }

int32_t cLoadedProjectRefs::TableSize(DbTable table) const {
    const cDatabase& db = recDatabase;
    size_t size = 0;
    switch (table) {
    case DbTable::AnimeSet: size = db.m_vAnimeSet.size(); break;
    case DbTable::Anime: size = db.m_vAnime.size(); break;
    case DbTable::BmpCharaExc: size = db.m_vBmpCharaExc.size(); break;
    case DbTable::SwordType: size = db.m_vSwordType.size(); break;
    case DbTable::Effect: size = db.m_vEffect.size(); break;
    case DbTable::CharaEffect: size = db.m_vCharaEffect.size(); break;
    case DbTable::ScrEffect: size = db.m_vScrEffect.size(); break;
    case DbTable::Picture: size = db.m_vPicture.size(); break;
    case DbTable::Sound: size = db.m_vSound.size(); break;
    case DbTable::Bgm: size = db.m_vBgm.size(); break;
    }
    // Capped before narrowing, so a huge count cannot turn into a negative size.
    return static_cast<int32_t>(std::min<size_t>(size, std::numeric_limits<int32_t>::max()));
}

int32_t cLoadedProjectRefs::SwordTime(int32_t type) const {
    // Summed in 64 bits, then clamped: two frames of 2000000000 give 4000000000, returned as
    // 2147483647. A type without frames gives 0.
    int64_t sum = 0;
    for (const cSwordFrame& frame : recDatabase.m_vSwordType.At(type).m_vFrame) sum += frame.m_nTime;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool cLoadedProjectRefs::KeepTestPlayFlows() const { return m_bTestPlay || recSystem.m_bKeepTestPlayFlows != 0; }
