#pragma once
// How block, character and item palette entries take properties from other entries, and how they
// find the entries they name. An entry names a source entry by (m_nInheritFrom, m_nInheritIndex):
// source 1 is the matching list of the common palette recCommonPalette, source 2 the matching stage
// palette of recStage, whichever record the entry itself belongs to, except that a stage loading,
// checking or writing its own entries names its own palettes (cStagePaletteScope). One switch per property group
// (m_vInherit) says which groups come from the source. The inheritance is resolved once, when the
// entry is loaded, against the lists as they stand at that moment: palettes are loaded in index
// order into lists that already hold default entries, so an entry that names a later entry of its
// own list takes that entry's defaults.
//
// The three entry classes keep the members this file reads under the same names: m_nInheritFrom
// (int8), m_nInheritIndex (int16) and m_vInherit (switch bytes). Each class gives its groups as a
// table of copy functions, group i at index i.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "data/ProjectRefs.h"
#include "support/DataRecord.h"
#include "support/cVector.h"

class cBlockPalette;
class cCharaPalette;
class cItemPalette;
class cStageData;

enum { PAL_NONE = 0, PAL_COMMON = 1, PAL_STAGE = 2 };

// While one lives, source 2 names the palettes of `stage` on this thread instead of recStage's: a
// stage loads, checks and writes its own entries against its own palettes, so that a stage read or
// saved while another is being played takes and keeps its references to its own entries. Scopes nest.
class cStagePaletteScope {
public:
    explicit cStagePaletteScope(const cStageData& stage);
    ~cStagePaletteScope();
    cStagePaletteScope(const cStagePaletteScope&) = delete;
    cStagePaletteScope& operator=(const cStagePaletteScope&) = delete;

private:
    const cStageData* m_pOuter;
};

// The list that source `from` names for entries of class T: the common palette's (1) or recStage's
// (2, or the stage of the innermost cStagePaletteScope); null for any other source.
template <class T>
const cVector<T>* PaletteSourceList(int from);
template <>
const cVector<cBlockPalette>* PaletteSourceList<cBlockPalette>(int from);
template <>
const cVector<cCharaPalette>* PaletteSourceList<cCharaPalette>(int from);
template <>
const cVector<cItemPalette>* PaletteSourceList<cItemPalette>(int from);

// The entry counts of the common palette and of the stage palettes that source 2 names, for the
// palette references of commands.
cPaletteSizes CommonPaletteSizes();
cPaletteSizes StagePaletteSizes();

// Whether (from, index) names an entry of the common or the stage palette that does not exist. A
// negative index names none (the files store int16 indices, and the authoring tool writes none below
// 0). Other sources are not references to a palette and are never missing.
template <class T>
bool IsMissingPaletteRef(int from, int32_t index) {
    const cVector<T>* list = PaletteSourceList<T>(from);
    return list && (index < 0 || static_cast<size_t>(index) >= list->size());
}

// Copies one property group from the source entry.
template <class T>
using InheritGroup = void (*)(T& to, const T& from);

// The groups every kind of entry has, under the same member names.
template <class T>
void InheritName(T& to, const T& from) {
    to.m_strName = from.m_strName;
}
template <class T>
void InheritConditions(T& to, const T& from) {
    to.m_vCond = from.m_vCond;
    to.m_nCondMode = from.m_nCondMode;
    to.m_bCondOnce = from.m_bCondOnce;
}
template <class T>
void InheritGraphic(T& to, const T& from) {
    to.m_nGraphicKind = from.m_nGraphicKind;
    to.m_nGraphic = from.m_nGraphic;
    to.m_nGraphicSub = from.m_nGraphicSub;
}

// Copies the switched-on groups from the source entry. Nothing happens without a source (index 0 or
// source 0); a source entry that does not exist turns the inheritance off (the index stays). With a
// source number other than 1 and 2 the entry is its own source, which changes nothing. Switches beyond
// the class's groups have no meaning and are passed over.
template <class T, size_t N>
void InheritGroups(T& entry, const InheritGroup<T> (&groups)[N]) {
    if (entry.m_nInheritIndex == 0 || entry.m_nInheritFrom == PAL_NONE) return;
    const cVector<T>* list = PaletteSourceList<T>(entry.m_nInheritFrom);
    if (!list) return;
    if (IsMissingPaletteRef<T>(entry.m_nInheritFrom, entry.m_nInheritIndex)) {
        entry.m_nInheritFrom = PAL_NONE;
        return;
    }
    const T& source = (*list)[static_cast<size_t>(entry.m_nInheritIndex)];
    if (&source == &entry) return;
    const size_t switches = entry.m_vInherit.size();
    for (size_t i = 0; i < switches && i < N; ++i)
        if (entry.m_vInherit[i]) groups[i](entry, source);
}

// The reference check shared by all entries: a reference to an entry that does not exist is cleared.
template <class T>
void CheckInheritRef(T& entry) {
    if (!IsMissingPaletteRef<T>(entry.m_nInheritFrom, entry.m_nInheritIndex)) return;
    entry.m_nInheritFrom = PAL_NONE;
    entry.m_nInheritIndex = 0;
}

// Whether a database index names an entry of the loaded project's table; negative indices name none.
// Before a project is installed every index counts as existing (references are left as loaded).
bool DbRefExists(DbTable table, int32_t index);
