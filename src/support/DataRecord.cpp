#include "support/DataRecord.h"

#include <algorithm>
#include <cstring>

#include "support/Log.h"

namespace {

size_t FieldBytes(const FIELDREF& ref) {
    return static_cast<size_t>(std::max(ref.nNum, 0)) * static_cast<size_t>(std::max<int8_t>(ref.cbSize, 0));
}

// The same member of another record of the same class: the address keeps its offset from the owner.
template <typename P>
P* Relocate(P* address, const cDataRecord* from, const cDataRecord* to) {
    return reinterpret_cast<P*>(reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(from) +
                                reinterpret_cast<uintptr_t>(to));
}

// The reference list of a copy: the other record's entries, each moved onto the copy.
template <class Ref, class P>
void CopyRefList(cVector<Ref>& to, const cVector<Ref>& from, P* Ref::*address, cDataRecord* owner) {
    to.resize(from.size());
    for (size_t i = 0; i < to.size(); ++i) {
        Ref ref = from[i];
        ref.*address = Relocate(ref.*address, ref.lpOwner, owner);
        ref.lpOwner = owner;
        to[i] = ref;
    }
}

}  // namespace

cDataRecord::cDataRecord(const cDataRecord& other) { CopyRefs(other); }

cDataRecord& cDataRecord::operator=(const cDataRecord& other) {
    if (this == &other) return *this;
    RegisterFields(dwDataVersion);
    other.RegisterFieldsConst(dwDataVersion);
    CopyRefs(other);
    return *this;
}

void cDataRecord::CopyRefs(const cDataRecord& other) {
    CopyRefList(m_vFieldRef, other.m_vFieldRef, &FIELDREF::lpData, this);
    CopyRefList(m_vStringRef, other.m_vStringRef, &STRINGREF::lpString, this);
}

void cDataRecord::ClearRefs() {
    m_vFieldRef.clear();
    m_vStringRef.clear();
}

void cDataRecord::AddField(void* field, int32_t count, int8_t size) {
    m_vFieldRef.push_back({this, field, count, size});
}

void cDataRecord::AddString(std::string* text) { m_vStringRef.push_back({this, text}); }

void cDataRecord::Load(cLoadFile& file) {
    RegisterFields(dwFileVersion);
    LoadFields(file);
    LoadStrings(file);
    // Fields registered only for the current version were not touched and keep their values.
    if (dwFileVersion != dwDataVersion) RegisterFields(dwDataVersion);
}

void cDataRecord::LoadFields(cLoadFile& file) {
    int32_t count = 0;
    if (!file.Read(count) || count <= 0) return;
    const size_t registered = m_vFieldRef.size();
    const size_t n = static_cast<size_t>(count);
    // A file with more fields than registered is reported entry by entry through the checked access,
    // which hands back field 0; its surplus bytes (as many as field 0 takes) are skipped rather than
    // read over field 0. Without a field 0 there is nothing to measure the surplus by.
    const size_t surplusBytes = registered ? FieldBytes(m_vFieldRef[0]) : 0;
    if (n > registered && surplusBytes == 0) {
        m_vFieldRef.At(static_cast<int>(registered));
        file.Fail();
        return;
    }
    uint64_t need = 0;
    for (size_t i = 0; i < std::min(n, registered); ++i) need += FieldBytes(m_vFieldRef[i]);
    if (n > registered) need += static_cast<uint64_t>(n - registered) * surplusBytes;
    // Nothing is read from a file too short for the fields it claims.
    if (need > file.Left()) {
        file.Fail();
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        if (i < registered) {
            file.ReadBytes(m_vFieldRef[i].lpData, FieldBytes(m_vFieldRef[i]));
        } else {
            file.Skip(FieldBytes(m_vFieldRef.At(static_cast<int>(i))));
        }
    }
}

void cDataRecord::LoadStrings(cLoadFile& file) {
    int32_t count = 0;
    // Every string takes at least its length word, which bounds the count.
    if (file.Read(count) && count > 0 && static_cast<uint64_t>(count) * 4 > file.Left()) file.Fail();
    const size_t registered = m_vStringRef.size();
    for (int32_t i = 0; i < count && !file.Failed(); ++i) {
        if (static_cast<size_t>(i) < registered) {
            file.ReadString(*m_vStringRef[i].lpString);
            continue;
        }
        // Surplus strings are reported like surplus fields and skipped instead of landing in string 0.
        m_vStringRef.At(i);
        if (registered == 0) file.Fail();
        else file.SkipString();
    }
    if (bRemoveCR) RemoveCR();
}

void cDataRecord::Save(cSaveFile& file) {
    RegisterFields(dwDataVersion);
    file.WriteCount(m_vFieldRef.size());
    for (const FIELDREF& ref : m_vFieldRef) file.WriteBytes(ref.lpData, FieldBytes(ref));
    SaveStrings(file);
}

void cDataRecord::SaveStrings(cSaveFile& file) {
    file.WriteCount(m_vStringRef.size());
    for (const STRINGREF& ref : m_vStringRef) {
        std::string& text = *ref.lpString;
        // The file holds zero-terminated strings: a zero byte ends the string, in the record too.
        size_t zero = text.find('\0');
        if (zero != std::string::npos) text.resize(zero);
        file.WriteString(text);
    }
}

int cDataRecord::LoadFromFile(const std::string& path) {
    std::unique_ptr<cLoadFile> file = OpenLoadFile(path);
    if (!file) return 0;
    Load(*file);
    return CloseDataFile(std::move(file));
}

int cDataRecord::SaveToFile(const std::string& path) {
    if (bForceQuit.load()) return 0;
    std::unique_ptr<cSaveFile> file = OpenSaveFile(path);
    if (!file) return 0;
    Save(*file);
    return CloseDataFile(std::move(file));
}

void cDataRecord::Clear() {
    RegisterFields(dwDataVersion);
    for (const FIELDREF& ref : m_vFieldRef) {
        size_t bytes = FieldBytes(ref);
        if (bytes) std::memset(ref.lpData, 0, bytes);
    }
    for (const STRINGREF& ref : m_vStringRef) ref.lpString->clear();
}

void cDataRecord::CopyFrom(const cDataRecord& other) {
    RegisterFields(dwDataVersion);
    // Registration changes no member's value, only the other record's lists.
    const_cast<cDataRecord&>(other).RegisterFields(dwDataVersion);
    if (this == &other) return;
    for (size_t i = 0; i < m_vFieldRef.size(); ++i) {
        const FIELDREF& from = other.m_vFieldRef.At(static_cast<int>(i));
        size_t bytes = std::min(FieldBytes(m_vFieldRef[i]), FieldBytes(from));
        if (bytes) std::memcpy(m_vFieldRef[i].lpData, from.lpData, bytes);
    }
    for (size_t i = 0; i < m_vStringRef.size(); ++i) {
        const STRINGREF& from = other.m_vStringRef.At(static_cast<int>(i));
        if (from.lpString) *m_vStringRef[i].lpString = *from.lpString;
    }
}

void cDataRecord::RemoveCR() {
    // A carriage return (13) is never a Shift-JIS trail byte, so bytes can be dropped one by one.
    for (const STRINGREF& ref : m_vStringRef) std::erase(*ref.lpString, '\r');
}
