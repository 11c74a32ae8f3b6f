#include "support/DataRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "support/CheckedAccess.h"
#include "support/Log.h"

namespace {

size_t FieldBytes(int32_t num, int8_t size) {
    return static_cast<size_t>(std::max(num, 0)) * static_cast<size_t>(std::max<int8_t>(size, 0));
}
size_t FieldBytes(const FIELDDEF& def) { return FieldBytes(def.nNum, def.cbSize); }
size_t FieldBytes(const FIELDREF& ref) { return FieldBytes(ref.nNum, ref.cbSize); }

// Every class's tables, the first of each chain by class. Tables are made under the lock and never
// change or go afterwards; a record walks its own class's chain without it.
struct FieldTables {
    std::mutex lock;
    std::unordered_map<std::type_index, cFieldTable*> first;
    std::vector<std::unique_ptr<cFieldTable>> all;
};
FieldTables& Tables() {
    // Records with static storage register while the program starts, and may live on after every
    // other static object: the tables are never destroyed.
    static FieldTables* tables = new FieldTables;
    return *tables;
}

// The registration the framework is making on this thread: the record and the table it fills.
struct Building {
    const cDataRecord* record = nullptr;
    cFieldTable* table = nullptr;
};
thread_local Building building;

// The offset of a member inside its record. A table serves every record of the class, so a field
// outside the record (on the heap, in another object) cannot be registered.
uint32_t MemberOffset(const cDataRecord* record, const void* member) {
    const auto offset = reinterpret_cast<uintptr_t>(member) - reinterpret_cast<uintptr_t>(record);
    if (offset >= (uintptr_t{1} << 20)) {
        std::fprintf(stderr, "a registered field lies outside its record (%s)\n", typeid(*record).name());
        std::abort();
    }
    return static_cast<uint32_t>(offset);
}

const cFieldTable* FindInChain(const cFieldTable* table, uint32_t version) {
    for (; table; table = table->m_pNext.load(std::memory_order_acquire)) {
        if (table->m_nVersion == version) return table;
    }
    return nullptr;
}

}  // namespace

void cDataRecord::Register(uint32_t version) {
    const std::type_info& type = typeid(*this);
    const cFieldTable* current = m_pFields;
    if (current && current->m_pType == &type) {
        if (current->m_nVersion == version) return;
        if (const cFieldTable* table = FindInChain(current, version)) {
            m_pFields = table;
            return;
        }
    }
    FieldTables& tables = Tables();
    std::lock_guard<std::mutex> hold(tables.lock);
    cFieldTable*& first = tables.first[std::type_index(type)];
    if (const cFieldTable* table = FindInChain(first, version)) {
        m_pFields = table;
        return;
    }
    auto made = std::make_unique<cFieldTable>();
    made->m_pType = &type;
    made->m_nVersion = version;
    const Building outer = building;
    building = {this, made.get()};
    RegisterFields(version);
    building = outer;
    // Published whole: a record of the class on another thread may be walking the chain.
    cFieldTable* table = made.get();
    tables.all.push_back(std::move(made));
    if (!first) {
        first = table;
    } else {
        cFieldTable* last = first;
        while (const cFieldTable* next = last->m_pNext.load(std::memory_order_relaxed))
            last = const_cast<cFieldTable*>(next);
        last->m_pNext.store(table, std::memory_order_release);
    }
    m_pFields = table;
}

FIELDREF cDataRecord::Field(size_t i) const {
    const FIELDDEF& def = m_pFields->m_vField[i];
    return {const_cast<cDataRecord*>(this), const_cast<uint8_t*>(Bytes()) + def.nOffset, def.nNum, def.cbSize};
}

STRINGREF cDataRecord::String(size_t i) const {
    return {const_cast<cDataRecord*>(this),
            reinterpret_cast<std::string*>(const_cast<uint8_t*>(Bytes()) + m_pFields->m_vString[i])};
}

cDataRecord& cDataRecord::operator=(const cDataRecord& other) {
    if (this == &other) return *this;
    Register(dwDataVersion);
    other.RegisterFieldsConst(dwDataVersion);
    // The other record's lists, moved onto this one: its table.
    m_pFields = other.m_pFields;
    return *this;
}

void cDataRecord::ClearRefs() {
    if (building.record == this) {
        building.table->m_vField.clear();
        building.table->m_vString.clear();
    }
}

void cDataRecord::AddField(void* field, int32_t count, int8_t size) {
    if (building.record == this) building.table->m_vField.push_back({MemberOffset(this, field), count, size});
}

void cDataRecord::AddString(std::string* text) {
    if (building.record == this) building.table->m_vString.push_back(MemberOffset(this, text));
}

void cDataRecord::Load(cLoadFile& file) {
    Register(dwFileVersion);
    LoadFields(file);
    LoadStrings(file);
    // Fields registered only for the current version were not touched and keep their values.
    if (dwFileVersion != dwDataVersion) Register(dwDataVersion);
}

void cDataRecord::LoadFields(cLoadFile& file) {
    int32_t count = 0;
    if (!file.Read(count) || count <= 0) return;
    const size_t registered = FieldCount();
    const size_t n = static_cast<size_t>(count);
    // A file with more fields than registered is reported entry by entry as a bad index into the
    // list of fields, which hands back field 0; its surplus bytes (as many as field 0 takes) are
    // skipped rather than read over field 0. Without a field 0 there is nothing to measure the
    // surplus by.
    const size_t surplusBytes = registered ? FieldBytes(m_pFields->m_vField[0]) : 0;
    if (n > registered && surplusBytes == 0) {
        ReportBadIndex('V', static_cast<int>(registered), registered, sizeof(FIELDREF));
        file.Fail();
        return;
    }
    uint64_t need = 0;
    for (size_t i = 0; i < std::min(n, registered); ++i) need += FieldBytes(m_pFields->m_vField[i]);
    if (n > registered) need += static_cast<uint64_t>(n - registered) * surplusBytes;
    // Nothing is read from a file too short for the fields it claims.
    if (need > file.Left()) {
        file.Fail();
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        if (i < registered) {
            const FIELDDEF& def = m_pFields->m_vField[i];
            file.ReadBytes(Bytes() + def.nOffset, FieldBytes(def));
        } else {
            ReportBadIndex('V', static_cast<int>(i), registered, sizeof(FIELDREF));
            file.Skip(surplusBytes);
        }
    }
}

void cDataRecord::LoadStrings(cLoadFile& file) {
    int32_t count = 0;
    // Every string takes at least its length word, which bounds the count.
    if (file.Read(count) && count > 0 && static_cast<uint64_t>(count) * 4 > file.Left()) file.Fail();
    const size_t registered = StringCount();
    for (int32_t i = 0; i < count && !file.Failed(); ++i) {
        if (static_cast<size_t>(i) < registered) {
            file.ReadString(*String(static_cast<size_t>(i)).lpString);
            continue;
        }
        // Surplus strings are reported like surplus fields and skipped instead of landing in string 0.
        ReportBadIndex('V', i, registered, sizeof(STRINGREF));
        if (registered == 0) file.Fail();
        else file.SkipString();
    }
    if (bRemoveCR) RemoveCR();
}

void cDataRecord::Save(cSaveFile& file) {
    Register(dwDataVersion);
    const size_t fields = FieldCount();
    file.WriteCount(fields);
    for (size_t i = 0; i < fields; ++i) {
        const FIELDDEF& def = m_pFields->m_vField[i];
        file.WriteBytes(Bytes() + def.nOffset, FieldBytes(def));
    }
    SaveStrings(file);
}

void cDataRecord::SaveStrings(cSaveFile& file) {
    const size_t strings = StringCount();
    file.WriteCount(strings);
    for (size_t i = 0; i < strings; ++i) {
        std::string& text = *String(i).lpString;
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
    Register(dwDataVersion);
    for (size_t i = 0; i < FieldCount(); ++i) {
        const FIELDDEF& def = m_pFields->m_vField[i];
        if (const size_t bytes = FieldBytes(def)) std::memset(Bytes() + def.nOffset, 0, bytes);
    }
    for (size_t i = 0; i < StringCount(); ++i) String(i).lpString->clear();
}

void cDataRecord::CopyFrom(const cDataRecord& other) {
    Register(dwDataVersion);
    // Registration changes no member's value.
    const_cast<cDataRecord&>(other).Register(dwDataVersion);
    if (this == &other) return;
    // Field i of the other record, through the checked access of its list: a list shorter than this
    // record's is reported and gives its field 0, or nothing when it has none.
    auto from = [&](size_t i, size_t count, size_t size) {
        if (i < count) return i;
        ReportBadIndex('V', static_cast<int>(i), count, size);
        return count ? size_t{0} : count;
    };
    for (size_t i = 0; i < FieldCount(); ++i) {
        const size_t j = from(i, other.FieldCount(), sizeof(FIELDREF));
        if (j == other.FieldCount()) continue;
        const FIELDREF to = Field(i), source = other.Field(j);
        const size_t bytes = std::min(FieldBytes(to), FieldBytes(source));
        if (bytes) std::memcpy(to.lpData, source.lpData, bytes);
    }
    for (size_t i = 0; i < StringCount(); ++i) {
        const size_t j = from(i, other.StringCount(), sizeof(STRINGREF));
        if (j == other.StringCount()) continue;
        *String(i).lpString = *other.String(j).lpString;
    }
}

void cDataRecord::RemoveCR() {
    // A carriage return (13) is never a Shift-JIS trail byte, so bytes can be dropped one by one.
    for (size_t i = 0; i < StringCount(); ++i) std::erase(*String(i).lpString, '\r');
}
