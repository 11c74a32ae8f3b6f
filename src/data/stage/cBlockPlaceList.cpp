#include "data/stage/cBlockPlaceList.h"

#include <algorithm>
#include <cstring>

#include "data/palette/PaletteFile.h"

namespace {

// The fewest int16 indexes name: the palette lists make that many entries up front.
constexpr size_t kPlaceNameable = 32768;

void AppendBytes(std::string& key, const void* data, size_t bytes) {
    key.append(static_cast<const char*>(data), bytes);
}

}  // namespace

void cBlockPlaceList::clear() {
    m_vBody.clear();
    m_vPlace.clear();
    m_mapBody.clear();
}

uint32_t cBlockPlaceList::AddBody(const cBlockPalette& block) {
    // A body with conditions is never shared: the conditions are few and a test may leave values in
    // them. Any other body is known by what its file body holds but for the cell: the registered
    // fields, the name and the switches.
    if (block.HasConditions()) {
        m_vBody.push_back(block);
        return static_cast<uint32_t>(m_vBody.size() - 1);
    }
    m_strKey.clear();
    for (size_t i = 0; i < block.FieldCount(); ++i) {
        const FIELDREF field = block.Field(i);
        AppendBytes(m_strKey, field.lpData, static_cast<size_t>(field.nNum) * static_cast<size_t>(field.cbSize));
    }
    const uint32_t nameBytes = static_cast<uint32_t>(block.m_strName.size());
    AppendBytes(m_strKey, &nameBytes, sizeof nameBytes);
    m_strKey += block.m_strName;
    m_strKey.append(block.m_vInherit.begin(), block.m_vInherit.end());
    if (const auto found = m_mapBody.find(m_strKey); found != m_mapBody.end()) return found->second;
    m_vBody.push_back(block);
    const uint32_t index = static_cast<uint32_t>(m_vBody.size() - 1);
    m_mapBody.emplace(m_strKey, index);
    return index;
}

void cBlockPlaceList::push_back(const cBlockPalette& block) {
    // Registration for the current version, whose fields the key reads.
    const_cast<cBlockPalette&>(block).Register(dwDataVersion);
    m_vPlace.push_back({block.m_nX, block.m_nY, AddBody(block)});
}

void cBlockPlaceList::resize(size_t n) {
    if (n <= size()) {
        m_vPlace.resize(n);
        return;
    }
    const cBlockPalette entry;
    while (size() < n) push_back(entry);
}

cBlockPalette cBlockPlaceList::operator[](size_t i) const {
    const PLACE& place = m_vPlace.At(static_cast<int>(i));
    cBlockPalette entry = m_vBody.At(static_cast<int>(place.nBody & ~kOwnBody));
    if (!(place.nBody & kOwnBody)) {
        entry.m_nX = place.nX;
        entry.m_nY = place.nY;
    }
    return entry;
}

cBlockPalette& cBlockPlaceList::Edit(size_t i) {
    PLACE& place = m_vPlace.At(static_cast<int>(i));
    if (!(place.nBody & kOwnBody)) {
        cBlockPalette own = Body(i);
        own.m_nX = place.nX;
        own.m_nY = place.nY;
        m_vBody.push_back(own);
        place.nBody = static_cast<uint32_t>(m_vBody.size() - 1) | kOwnBody;
    }
    return m_vBody[place.nBody & ~kOwnBody];
}

void cBlockPlaceList::Load(cLoadFile& file) {
    clear();
    int32_t count = 0;
    if (!file.ReadCount(count, BLOCK_MIN_BODY + PLACE_PREFIX)) return;
    const size_t n = static_cast<size_t>(count);
    m_vPlace.reserve(n);
    // One entry is read over and over; each read starts from the default entry, as an entry of the
    // palette list does.
    const cBlockPalette element;
    cBlockPalette entry;
    for (size_t i = 0; i < n; ++i) {
        if (PaletteLoadCancelled()) file.Fail();
        if (file.Failed()) break;
        entry = element;
        file.Skip(PLACE_PREFIX);
        entry.Load(file);
        push_back(entry);
    }
    if (m_vPlace.size() < std::min(n, kPlaceNameable)) resize(std::min(n, kPlaceNameable));
}

void cBlockPlaceList::Save(cSaveFile& file) {
    if (!file.WriteCount(size())) return;
    for (size_t i = 0; i < size(); ++i) {
        cBlockPalette& body = m_vBody[m_vPlace[i].nBody & ~kOwnBody];
        if (!Owns(i)) {
            body.m_nX = m_vPlace[i].nX;
            body.m_nY = m_vPlace[i].nY;
        }
        file.Write<int32_t>(0);
        body.Save(file);
    }
}

void cBlockPlaceList::CheckRefs() {
    for (cBlockPalette& body : m_vBody) {
        body.CheckRefs();
        body.CheckItemRef();
    }
    // The checks may have changed bodies, which their bytes no longer name: placements added from
    // now on get bodies of their own.
    m_mapBody.clear();
}
