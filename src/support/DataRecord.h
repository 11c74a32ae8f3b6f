#pragma once
// The record framework. Every persistent data class derives from cDataRecord and lists its plain
// fields and its strings, in file order, for a given data version (RegisterFields). One generic pair
// of operations reads and writes those lists; the same lists serve clearing, copying and the removal
// of carriage returns.
//
// A record body in a record file (all integers little-endian):
//   int32 N, then the N registered fields' bytes back to back (nNum x cbSize each, no padding);
//   int32 M, then M strings, each int32 L = length + 1 followed, unless L is 1, by the bytes and a zero;
//   then the class's trailing data. A counted list of sub-records is an int32 count followed by the
//   sub-record bodies, which carry no header: the whole file has one version, and every body at any
//   depth is read with the gates of that version. A counted list of plain values is an int32 count
//   followed by the raw values.
//
// A class registers in RegisterFields(version): ClearRefs, then AddField1/2/4/8 and AddString in file
// order; a field that joined the format at version N is registered under `if (version >= N)`, one
// that left it under `if (version < N)`. Registration depends on the version alone, never on a
// record's values, and every field lies inside the record: so the framework runs RegisterFields once
// per class and version and keeps what it registered as a table of member offsets (cFieldTable),
// which every record of the class shares. A record holds only a pointer to the table it was last
// registered with; Register(version) points it at the class's table for the version. The
// constructor registers for dwDataVersion, calls Clear and then sets the class's defaults.
//
// A class with trailing data overrides Load and Save and reads every trailing item through the
// checked reader, in the order Save writes it:
//
//   void cExample::Load(cLoadFile& file) {
//       cDataRecord::Load(file);
//       LoadRecordList(file, m_vItem, cExampleItem());        // int32 count + bodies
//       if (dwFileVersion >= 900) file.ReadValues(m_vValue);  // int32 count + raw values
//       file.Read(m_nTrailer);                                // one raw value
//       ... migrations gated by dwFileVersion, then normalisation
//   }
//   void cExample::Save(cSaveFile& file) {
//       cDataRecord::Save(file);
//       SaveRecordList(file, m_vItem);
//       file.WriteValues(m_vValue);                           // never gated: always the current format
//       file.Write(m_nTrailer);
//   }
//
// The reader marks the file failed at the first read that does not fit, and every later read then
// fails without touching its target, so a class checks nothing itself; LoadFromFile answers 0 for
// such a file, and whatever was not read keeps its value. A class whose own loop depends on what it
// read (a list with a prefix per element, say) reads its count with file.ReadCount(n, smallest
// element size) and may stop early on file.Failed().
#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "support/RecordFile.h"
#include "support/cVector.h"

class cDataRecord;

// One registered plain field of a record, as the framework hands it out.
struct FIELDREF {
    cDataRecord* lpOwner = nullptr;
    void* lpData = nullptr;  // the field's first element inside the owner
    int32_t nNum = 0;        // number of elements
    int8_t cbSize = 0;       // bytes per element: 1, 2, 4 or 8
};

// One registered string of a record (Shift-JIS bytes).
struct STRINGREF {
    cDataRecord* lpOwner = nullptr;
    std::string* lpString = nullptr;
};

// The smallest record body: a field count and a string count, both 0.
constexpr size_t MIN_BODY_SIZE = 8;

// What one class registers for one data version: its plain fields and strings as offsets from the
// record's cDataRecord part, in registration order, which is file order. Made once, never changed,
// kept while the program runs.
struct FIELDDEF {
    uint32_t nOffset = 0;
    int32_t nNum = 0;
    int8_t cbSize = 0;
};
class cFieldTable {
public:
    const std::type_info* m_pType = nullptr;
    uint32_t m_nVersion = 0;
    std::vector<FIELDDEF> m_vField;
    std::vector<uint32_t> m_vString;
    // The same class's table for another version (a chain per class).
    std::atomic<const cFieldTable*> m_pNext{nullptr};
};

class cDataRecord {
public:
    cDataRecord() = default;
    // A copy never keeps references into the record it came from: it shares the other record's
    // table, whose offsets name its own members.
    cDataRecord(const cDataRecord& other) : m_pFields(other.m_pFields) {}
    cDataRecord& operator=(const cDataRecord& other);
    virtual ~cDataRecord() = default;

    // Empty in every class; the assignment calls it on its source record.
    virtual void RegisterFieldsConst(uint32_t version) const {}
    // The class's registration. The framework calls it through Register, once per class and version.
    virtual void RegisterFields(uint32_t version) {}
    // One record body. A failed read leaves the file failed; fields and strings that were not read
    // keep their values.
    virtual void Load(cLoadFile& file);
    virtual void Save(cSaveFile& file);
    void LoadStrings(cLoadFile& file);
    void SaveStrings(cSaveFile& file);

    // 1 when the file was read whole; 0 when it could not be opened, is newer than the program, or
    // did not hold what the record reads.
    int LoadFromFile(const std::string& path);
    // 1 when the file was replaced; 0 (old file untouched) while the quit flag is set or on any failure.
    int SaveToFile(const std::string& path);

    void Clear();
    // Registered fields and strings only; sub-record lists and other members stay.
    void CopyFrom(const cDataRecord& other);
    void RemoveCR();

    // The record's fields and strings as registered for `version`.
    void Register(uint32_t version);
    size_t FieldCount() const { return m_pFields ? m_pFields->m_vField.size() : 0; }
    size_t StringCount() const { return m_pFields ? m_pFields->m_vString.size() : 0; }
    FIELDREF Field(size_t i) const;
    STRINGREF String(size_t i) const;

protected:
    // Registration calls, made only inside RegisterFields while the framework registers the record.
    void ClearRefs();
    void AddString(std::string* text);
    template <RecordValue T>
    void AddField1(T* field, int32_t count) {
        static_assert(sizeof(T) == 1, "AddField1 takes bytes");
        AddField(field, count, 1);
    }
    template <RecordValue T>
    void AddField2(T* field, int32_t count) {
        static_assert(sizeof(T) == 2, "AddField2 takes 16-bit values");
        AddField(field, count, 2);
    }
    template <RecordValue T>
    void AddField4(T* field, int32_t count) {
        static_assert(sizeof(T) == 4, "AddField4 takes int32, uint32 or float");
        AddField(field, count, 4);
    }
    template <RecordValue T>
    void AddField8(T* field, int32_t count) {
        static_assert(std::is_same_v<T, double>, "AddField8 takes doubles");
        AddField(field, count, 8);
    }

private:
    void AddField(void* field, int32_t count, int8_t size);
    void LoadFields(cLoadFile& file);
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    const cFieldTable* m_pFields = nullptr;
};

// A counted list of sub-records: the int32 count, then each element's body. Loading replaces the list
// with that many copies of `element` (the element class's default state), each loaded in turn; the
// list changes only when the whole list was read. minBody is the fewest bytes one element's body can
// take in any version, which bounds the count by what is left of the file.
template <class T>
void LoadRecordElements(cLoadFile& file, int32_t count, cVector<T>& list, const T& element) {
    static_assert(std::is_base_of_v<cDataRecord, T>, "a sub-record list holds records");
    cVector<T> loaded;
    for (int32_t i = 0; i < count && !file.Failed(); ++i) {
        loaded.push_back(element);
        loaded.back().Load(file);
    }
    if (!file.Failed()) list = std::move(loaded);
}

template <class T>
void LoadRecordList(cLoadFile& file, cVector<T>& list, const T& element = T(), size_t minBody = MIN_BODY_SIZE) {
    int32_t count = 0;
    if (file.ReadCount(count, minBody)) LoadRecordElements(file, count, list, element);
}

// The same for lists whose readers have always taken a negative count as an empty list.
template <class T>
void LoadRecordListOrEmpty(cLoadFile& file, cVector<T>& list, const T& element = T(), size_t minBody = MIN_BODY_SIZE) {
    int32_t count = 0;
    if (file.ReadCountOrZero(count, minBody)) LoadRecordElements(file, count, list, element);
}

template <class T>
void SaveRecordList(cSaveFile& file, cVector<T>& list) {
    static_assert(std::is_base_of_v<cDataRecord, T>, "a sub-record list holds records");
    if (!file.WriteCount(list.size())) return;
    for (T& element : list) element.Save(file);
}
