#pragma once
// What records read of the rest of the project while they are loaded and normalised: how many entries
// each database table holds (references past the end are reset), the frames of a sword type, and
// whether flows flagged for test play stay in loaded flow lists. Start-up installs a
// cLoadedProjectRefs once the database is loaded, before the system data (whose menu music names
// pieces of the music table) and the first palette are loaded. Until one is installed, references
// are left as loaded and test-play flows are removed, as outside a test play with the system data's
// switch off.
#include <cstdint>

enum class DbTable { AnimeSet, Anime, BmpCharaExc, SwordType, Effect, CharaEffect, ScrEffect, Picture, Sound, Bgm };

class cProjectRefs {
public:
    virtual ~cProjectRefs() = default;
    virtual int32_t TableSize(DbTable table) const = 0;
    // The sum of the durations of the frames of an existing sword type.
    virtual int32_t SwordTime(int32_t type) const = 0;
    // During a test play, or when the system data's m_bKeepTestPlayFlows is set.
    virtual bool KeepTestPlayFlows() const = 0;
};

// The program's source: the loaded database (recDatabase) and system data (recSystem), and whether
// the entry point started a test play.
class cLoadedProjectRefs : public cProjectRefs {
public:
    explicit cLoadedProjectRefs(bool testPlay) : m_bTestPlay(testPlay) {}
    int32_t TableSize(DbTable table) const override;
    int32_t SwordTime(int32_t type) const override;
    bool KeepTestPlayFlows() const override;

private:
    bool m_bTestPlay;
};

// The source stays owned by the caller and must outlive every load; null uninstalls it.
void SetProjectRefs(const cProjectRefs* refs);
const cProjectRefs* GetProjectRefs();

// The entry counts of one palette (common or stage), for the palette references of commands.
struct cPaletteSizes {
    int32_t nBlock = 0;
    int32_t nChara = 0;
    int32_t nItem = 0;
};
