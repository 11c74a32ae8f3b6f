#pragma once
// The stage's placed blocks. A big stage places a few kinds of block at up to a million cells: each
// distinct block body is kept once, and a placement is its cell and the index of its body, so that
// neither loading nor keeping the stage costs a whole entry (and its heap blocks) per cell.
//
// In a file the list is a palette list of placed entries: an int32 count, then per placement an
// int32 written as 0 and ignored when read, and the whole entry's body with its own cell. A list
// saves byte for byte what it loaded.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>

#include "data/palette/cBlockPalette.h"
#include "support/RecordFile.h"
#include "support/cVector.h"

class cBlockPlaceList {
public:
    // nBody's top bit: the body is this placement's alone and holds its cell (after Edit).
    struct PLACE {
        int16_t nX = 0;
        int16_t nY = 0;
        uint32_t nBody = 0;
    };
    static constexpr uint32_t kOwnBody = 1u << 31;

    size_t size() const { return m_vPlace.size(); }
    bool empty() const { return m_vPlace.empty(); }
    void clear();
    void reserve(size_t n) { m_vPlace.reserve(n); }
    // A placement of a copy of `block` at its cell (m_nX, m_nY).
    void push_back(const cBlockPalette& block);
    // Cuts the list, or adds placements of the default entry at cell (0, 0).
    void resize(size_t n);

    // Placement i as a whole entry: a copy of its body with its cell.
    cBlockPalette operator[](size_t i) const;
    cBlockPalette back() const { return (*this)[size() - 1]; }
    // The body placement i shows (whose m_nX, m_nY are not the placement's) and its cell.
    const cBlockPalette& Body(size_t i) const { return m_vBody[BodyIndex(i)]; }
    // Which of the BodyCount() bodies that is.
    size_t BodyIndex(size_t i) const { return m_vPlace[i].nBody & ~kOwnBody; }
    int X(size_t i) const { return Owns(i) ? Body(i).m_nX : m_vPlace[i].nX; }
    int Y(size_t i) const { return Owns(i) ? Body(i).m_nY : m_vPlace[i].nY; }
    // Placement i as an entry of its own to change, cell included; the placements that shared its
    // body keep it.
    cBlockPalette& Edit(size_t i);
    size_t BodyCount() const { return m_vBody.size(); }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = cBlockPalette;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = cBlockPalette;
        const_iterator(const cBlockPlaceList* list, size_t i) : m_pList(list), m_nIndex(i) {}
        cBlockPalette operator*() const { return (*m_pList)[m_nIndex]; }
        const_iterator& operator++() {
            ++m_nIndex;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_nIndex == other.m_nIndex; }

    private:
        const cBlockPlaceList* m_pList;
        size_t m_nIndex;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The palette list of placed entries (see above). A load that fails, or that the loading thread
    // is told to quit in the middle of, stops at the current entry and leaves the list as the
    // palette lists leave theirs: the entries read, the one being read as far as it got, then
    // default entries up to the count or the first 32768, whichever is fewer.
    void Load(cLoadFile& file);
    void Save(cSaveFile& file);
    // Every body checks its references (cBlockPalette::CheckRefs, CheckItemRef).
    void CheckRefs();

private:
    bool Owns(size_t i) const { return (m_vPlace[i].nBody & kOwnBody) != 0; }
    // The index of a body equal to `block` but for its cell, made when there is none.
    uint32_t AddBody(const cBlockPalette& block);

    cVector<cBlockPalette> m_vBody;
    cVector<PLACE> m_vPlace;
    // The bodies that may be shared, by their bytes (see AddBody).
    std::unordered_map<std::string, uint32_t> m_mapBody;
    std::string m_strKey;
};
