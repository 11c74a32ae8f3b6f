#pragma once
// Palette lists in record files, and what the three kinds of palette entries share when they are read.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "data/event/CondData.h"
#include "support/DataRecord.h"
#include "support/cVector.h"

// A placed entry in a stage file is preceded by an int32, written as 0 and ignored when read.
constexpr size_t PLACE_PREFIX = 4;

// A palette list in a file: an int32 count, then for each entry `prefix` bytes (written as 0, ignored
// when read) and the entry's body. The list is first filled with `count` default entries and each is
// then loaded in place, in index order, so that an entry's inheritance sees the entries before it
// loaded and the ones after it in their default state. Only the first entries that an int16 index
// can name are made up front; the others are made as they are read, in room reserved for the count
// (which the bytes left in the file bound), so that no entry is ever moved. A load that fails, or
// that the loading thread is told to quit (WM_QUIT) in the middle of, stops at the current entry and
// leaves the list as far as it got.
template <class T>
void LoadPaletteList(cLoadFile& file, cVector<T>& list, size_t minBody, size_t prefix = 0);
template <class T>
void SavePaletteList(cSaveFile& file, cVector<T>& list, size_t prefix = 0);

// The shot sheet's graphic numbers moved up by one at this version; the sheet ends at graphic 119.
constexpr uint32_t SHOT_SHEET_RENUMBER_VERSION = 219;
void MigrateShotGraphic(int8_t kind, int16_t& graphic);

// The default element of an entry's sub-list, made once: a stage of many entries would otherwise build
// and throw one away per entry and list.
template <class T>
const T& DefaultElement() {
    static const T element;
    return element;
}

// What every entry body holds after its base record, up to its own lists: int16 m_nX, int16 m_nY,
// the carried item (characters only, else null), the switches (int32 count and bytes; a count of 0 or
// less keeps the switches the entry had) and the conditions.
template <class T>
void LoadEntryHead(cLoadFile& file, T& entry, int32_t* carry) {
    file.Read(entry.m_nX);
    file.Read(entry.m_nY);
    if (carry) file.Read(*carry);
    file.ReadValuesOrKeep<uint8_t>(entry.m_vInherit);
    LoadRecordList(file, entry.m_vCond, DefaultElement<cCondData>());
}
template <class T>
void SaveEntryHead(cSaveFile& file, T& entry, const int32_t* carry) {
    file.Write(entry.m_nX);
    file.Write(entry.m_nY);
    if (carry) file.Write(*carry);
    file.WriteValues<uint8_t>(entry.m_vInherit);
    SaveRecordList(file, entry.m_vCond);
}

// Whether the calling thread has been told to quit; the palette loaders stop at the next entry then.
bool PaletteLoadCancelled();

template <class T>
void LoadPaletteList(cLoadFile& file, cVector<T>& list, size_t minBody, size_t prefix) {
    int32_t count = 0;
    if (!file.ReadCount(count, minBody + prefix)) return;
    constexpr size_t kNameable = 32768;
    const T element;
    // Entries do not move once made: a copy of an entry costs as much as making it.
    cVector<T> loaded;
    loaded.reserve(static_cast<size_t>(count));
    list.swap(loaded);
    list.assign(std::min(static_cast<size_t>(count), kNameable), element);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        if (PaletteLoadCancelled()) file.Fail();
        if (file.Failed()) return;
        if (i == list.size()) list.push_back(element);
        file.Skip(prefix);
        list[i].Load(file);
    }
}

template <class T>
void SavePaletteList(cSaveFile& file, cVector<T>& list, size_t prefix) {
    if (!file.WriteCount(list.size())) return;
    static_assert(PLACE_PREFIX == sizeof(int32_t));
    for (T& entry : list) {
        if (prefix) file.Write<int32_t>(0);
        entry.Save(file);
    }
}
