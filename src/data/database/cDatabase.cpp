/*
 * Fills the ten definition tables and derives the runtime data from them. LoadDatabase drives it:
 * cDatabase::Load reads the files, MakeWorkingCopies duplicates the effect definitions, and the
 * Build functions then make frame lists and templates out of recDatabase. The templates point into
 * the definition tables, so these must not be resized or replaced while a template is in use.
 */
#include "data/database/cDatabase.h"

#include "data/DataPath.h"
#include "data/LoadFailure.h"
#include "support/Log.h"
#include "data/database/AnimFrame.h"

namespace {

template <class T>
bool LoadTableStep(cVector<T>& table, int pathIndex) {
    if (LoadTableFile(table, strDataPath[pathIndex])) return true;
    ReportLoadFailure(strDataPath[pathIndex]);
    return false;
}

// Entry 0 of the Anime and Effect tables repeats its cells untimed and locked; the other entries play
// once, with their timing, locked from firstLocked on.
template <class Frame>
cVector<ANIMFRAME> MakeEntryFrameList(size_t i, const cVector<Frame>& frames, size_t firstLocked) {
    // The first 0 stands where the other entries pass FRAMES_PER_TENTH, and the second locks from
    // the first frame on.
    if (i == 0) return MakeFrameList(frames, 0, 0, FRAME_LOOP_END);
    return MakeFrameList(frames, FRAMES_PER_TENTH, firstLocked, FRAME_ONCE_END);
}

template <class Template>
void BuildTemplates(size_t count, cVector<Template>& forward, cVector<Template>& reversed) {
    forward.assign(count, Template());
    reversed.assign(count, Template());
    for (size_t i = 0; i < count; ++i) {
        forward[i].InitFromDef(static_cast<int32_t>(i), 0);
        // Any exchange of start and end happens in the working copy; the forward template reads
        // the original table and is unaffected.
        reversed[i].InitFromDef(static_cast<int32_t>(i), 1);
    }
}

}  // namespace

cDatabase::cDatabase() { SetDefaults(); }

void cDatabase::SetDefaults() {
    Clear();
    m_vAnimeSet.assign(1, cAnimeSetData());
    m_vAnime.assign(2, cAnimeData());
    m_vAnime[0].m_strName = "なし";
    m_vAnime[1].m_strName = "アクションA";
    m_vBmpCharaExc.assign(2, cBmpCharaExcData());
    m_vSwordType.assign(1, cSwordTypeData());
    m_vEffect.assign(2, cEffectData());
    m_vCharaEffect.assign(2, cCharaEffectData());
    m_vScrEffect.assign(2, cScrEffectData());
    m_vPicture.assign(2, cPictureData());
    m_vSound.assign(2, cSoundData());
    m_vBgm.assign(2, cBgmData());
}

int cDatabase::Load() {
    if (!LoadTableStep(m_vAnimeSet, DP_ANIMESET) || !LoadTableStep(m_vAnime, DP_ANIME) ||
        !LoadTableStep(m_vBmpCharaExc, DP_BMPCHARAEXC) || !LoadTableStep(m_vSwordType, DP_SWORDTYPE))
        return 0;
    // Cut while dwFileVersion still refers to the sword-type file: 200 entries become 128.
    if (dwFileVersion < SWORDTYPE_UNCUT_VERSION && m_vSwordType.size() > OLD_SWORDTYPE_LIMIT)
        m_vSwordType.erase(m_vSwordType.begin() + OLD_SWORDTYPE_LIMIT, m_vSwordType.end());
    if (!LoadTableStep(m_vEffect, DP_EFFECT) || !LoadTableStep(m_vCharaEffect, DP_CHARAEFFECT) ||
        !LoadTableStep(m_vScrEffect, DP_SCREFFECT) || !LoadTableStep(m_vPicture, DP_PICTURE) ||
        !LoadTableStep(m_vSound, DP_SOUND) || !LoadTableStep(m_vBgm, DP_BGM))
        return 0;
    ClearNoneKinds();
    return 1;
}

// Needed even for a table whose file counts 0 entries: it keeps its default entries, and their
// constructor sets kind 1.
void cDatabase::ClearNoneKinds() {
    if (!m_vCharaEffect.empty()) m_vCharaEffect[0].m_nKind = 0;
    if (!m_vScrEffect.empty()) m_vScrEffect[0].m_nKind = 0;
}

// The copies must be taken anew before each build, since building the reversed templates exchanges
// values in them; reusing old ones would exchange them back.
void cDatabase::MakeWorkingCopies() {
    m_vCharaEffectRev = m_vCharaEffect;
    m_vScrEffectRev = m_vScrEffect;
}

void BuildAnimeFrameLists(cVector<cVector<ANIMFRAME>>& table) {
    const cVector<cAnimeData>& anime = recDatabase.m_vAnime;
    table.clear();
    for (size_t i = 0; i < anime.size(); ++i)
        table.push_back(MakeEntryFrameList(i, anime[i].m_vFrame, anime[i].FirstStopFrame()));
}

// Passing the frame count as the first locked frame leaves no frame of entries 1 and up locked.
void BuildEffectFrameLists(cVector<cVector<ANIMFRAME>>& table) {
    const cVector<cEffectData>& effect = recDatabase.m_vEffect;
    table.clear();
    for (size_t i = 0; i < effect.size(); ++i)
        table.push_back(MakeEntryFrameList(i, effect[i].m_vFrame, effect[i].m_vFrame.size()));
}

void BuildCharaEffectTable(cVector<cCharaEffect>& forward, cVector<cCharaEffect>& reversed) {
    BuildTemplates(recDatabase.m_vCharaEffect.size(), forward, reversed);
}

void BuildScrEffectTable(cVector<cScrEffect>& forward, cVector<cScrEffect>& reversed) {
    BuildTemplates(recDatabase.m_vScrEffect.size(), forward, reversed);
}

// Stops before anything is derived if a table fails. The copies must come before the template
// tables, which read them.
int LoadDatabase() {
    if (!recDatabase.Load()) {
        WriteReportErrorF("データベースの読み込みに失敗…");
        return 0;
    }
    recDatabase.MakeWorkingCopies();
    BuildAnimeFrameLists(vecAnimeTbl);
    BuildEffectFrameLists(vecEffectTbl);
    BuildCharaEffectTable(vecCharaEffectTbl, vecCharaEffectTbl2);
    BuildScrEffectTable(vecScrEffectTbl, vecScrEffectTbl2);
    return 1;
}
