#pragma once
// The project's database: ten tables of named definitions to which stages, palette entries, commands
// and the system data refer by index. Index 0 of every table is the "none" entry. Start-up loads the
// tables from data\database\ once and derives the runtime frame lists and effect templates from
// them; afterwards nothing changes them, so every thread reads them without locks.
//
// A table file is a record file holding an int32 entry count and the entries' bodies, nothing else.
// The authoring tool writes them; the game only reads them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "data/database/AnimFrame.h"
#include "data/database/cAnimeData.h"
#include "data/database/cAnimeSetData.h"
#include "data/database/cBgmData.h"
#include "data/database/cBmpCharaExcData.h"
#include "data/database/cCharaEffect.h"
#include "data/database/cCharaEffectData.h"
#include "data/database/cEffectData.h"
#include "data/database/cPictureData.h"
#include "data/database/cScrEffect.h"
#include "data/database/cSoundData.h"
#include "data/database/cSwordTypeData.h"

// Sword-type files before this version may hold entries beyond the first 128, which do not count.
constexpr uint32_t SWORDTYPE_UNCUT_VERSION = 828;
constexpr size_t OLD_SWORDTYPE_LIMIT = 128;

class cDatabase : public cDataRecord {
public:
    cDatabase();
    // As a record the database is empty: the tables have files of their own.
    void RegisterFields(uint32_t version) override { ClearRefs(); }
    using cDataRecord::Load;

    // The tables a project without table entries has: one animation set, the animations "なし" and
    // "アクションA", one sword type, two entries in every other table.
    void SetDefaults();
    // Reads the ten table files in their fixed order; 1 when all were read. At the first that is
    // missing, newer than the program or damaged the failure is reported and the answer is 0; the
    // tables read before it keep what they read, it and the later ones keep what they had.
    int Load();
    // Entry 0 of the two effect-definition tables is "none" whatever the file says.
    void ClearNoneKinds();
    // The working copies that the reversed effect templates read: full copies of the definitions.
    void MakeWorkingCopies();

    cVector<cAnimeSetData> m_vAnimeSet;
    cVector<cAnimeData> m_vAnime;
    cVector<cBmpCharaExcData> m_vBmpCharaExc;
    cVector<cSwordTypeData> m_vSwordType;
    cVector<cEffectData> m_vEffect;
    cVector<cCharaEffectData> m_vCharaEffect;
    cVector<cScrEffectData> m_vScrEffect;
    cVector<cPictureData> m_vPicture;
    cVector<cSoundData> m_vSound;
    cVector<cBgmData> m_vBgm;
    cVector<cCharaEffectData> m_vCharaEffectRev;
    cVector<cScrEffectData> m_vScrEffectRev;
};

extern cDatabase recDatabase;
// One frame list per Anime entry and per Effect entry.
extern cVector<cVector<ANIMFRAME>> vecAnimeTbl;
extern cVector<cVector<ANIMFRAME>> vecEffectTbl;
// Per definition the forward template and (…Tbl2) the reversed one.
extern cVector<cCharaEffect> vecCharaEffectTbl;
extern cVector<cCharaEffect> vecCharaEffectTbl2;
extern cVector<cScrEffect> vecScrEffectTbl;
extern cVector<cScrEffect> vecScrEffectTbl2;

// Reads a table's entry count and entries. A count of 0 or below leaves the table as it is. Otherwise
// the table takes that many entries: those it has are loaded over (a field an older file lacks keeps
// the entry's value), new ones start as the class's default entry, surplus ones go. The table changes
// only when the whole list was read; false when the file did not hold it.
template <class T>
bool LoadTable(cLoadFile& file, cVector<T>& table) {
    int32_t count = 0;
    if (!file.Read(count)) return false;
    if (count <= 0) return true;
    const size_t n = static_cast<size_t>(count);
    cVector<T> loaded(table.begin(), table.begin() + std::min(n, table.size()));
    const T element;
    // Each entry reads at least its field count, so a count beyond the file stops at the file's end.
    for (size_t i = 0; i < n && !file.Failed(); ++i) {
        if (i == loaded.size()) loaded.push_back(element);
        loaded[i].Load(file);
    }
    if (file.Failed()) return false;
    table = std::move(loaded);
    return true;
}

// A whole table file, already opened: the table, carriage returns taken out of its texts; 1 when the
// file held it, 0 when there was no file or it did not fit.
template <class T>
int LoadTableFrom(cVector<T>& table, std::unique_ptr<cLoadFile> file) {
    if (!file) return 0;
    LoadTable(*file, table);
    if (bRemoveCR)
        for (T& entry : table) entry.RemoveCR();
    return CloseDataFile(std::move(file));
}

template <class T>
int LoadTableFile(cVector<T>& table, const std::string& path) {
    return LoadTableFrom(table, OpenLoadFile(path));
}

// The frame lists of the Anime and Effect tables. Entry 0 shows its cells without timing, locked,
// and repeats; the others play once, Anime frames locked from the first stop flag on.
void BuildAnimeFrameLists(cVector<cVector<ANIMFRAME>>& table);
void BuildEffectFrameLists(cVector<cVector<ANIMFRAME>>& table);
// The forward and reversed templates of every definition; the working copies must be fresh.
void BuildCharaEffectTable(cVector<cCharaEffect>& forward, cVector<cCharaEffect>& reversed);
void BuildScrEffectTable(cVector<cScrEffect>& forward, cVector<cScrEffect>& reversed);

// Start-up's database step: the tables, the working copies, the frame lists and the templates. 0 when
// a table failed; then start-up must end.
int LoadDatabase();
