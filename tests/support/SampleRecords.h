#pragma once
// Small record classes for the tests of the record framework and for the record fuzz target: one of
// each shape a record class of the program takes.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

// Plain fields and strings only.
class cPlainRecord : public cDataRecord {
public:
    cPlainRecord() {
        RegisterFields(dwDataVersion);
        Clear();
    }
    void RegisterFields(uint32_t version) override {
        ClearRefs();
        AddField4(&m_nValue, 1);
        AddField1(m_byFlag, 3);
        AddField2(&m_nSmall, 1);
        AddField8(&m_dRate, 1);
        AddString(&m_strName);
        AddString(&m_strNote);
    }
    int32_t m_nValue = 0;
    uint8_t m_byFlag[3] = {};
    int16_t m_nSmall = 0;
    double m_dRate = 0;
    std::string m_strName;
    std::string m_strNote;
};

// Nothing registered.
class cEmptyRecord : public cDataRecord {
public:
    void RegisterFields(uint32_t version) override { ClearRefs(); }
};

// A field that joined the format at 900 and one that left it at 500.
class cGatedRecord : public cDataRecord {
public:
    cGatedRecord() {
        RegisterFields(dwDataVersion);
        Clear();
        m_nLate = 77;
    }
    void RegisterFields(uint32_t version) override {
        ClearRefs();
        AddField4(&m_nBase, 1);
        if (version < 500) AddField2(&m_nGone, 1);
        if (version >= 900) AddField4(&m_nLate, 1);
        AddString(&m_strText);
    }
    int32_t m_nBase = 0;
    int16_t m_nGone = 0;
    int32_t m_nLate = 0;
    std::string m_strText;
};

// A sub-record.
class cSampleItem : public cDataRecord {
public:
    cSampleItem() {
        RegisterFields(dwDataVersion);
        Clear();
        m_nKind = 1;
    }
    void RegisterFields(uint32_t version) override {
        ClearRefs();
        AddField2(&m_nKind, 1);
        AddString(&m_strText);
    }
    int16_t m_nKind = 0;
    std::string m_strText;
};

// Fields, strings and trailing data: a counted sub-record list, a counted plain-value list that
// joined the format at 900 and one raw value.
class cSampleList : public cDataRecord {
public:
    cSampleList() {
        RegisterFields(dwDataVersion);
        Clear();
    }
    void RegisterFields(uint32_t version) override {
        ClearRefs();
        AddField4(&m_nId, 1);
        AddField8(&m_dScale, 1);
        AddString(&m_strTitle);
    }
    void Load(cLoadFile& file) override {
        cDataRecord::Load(file);
        LoadRecordList(file, m_vItem);
        if (dwFileVersion >= 900) file.ReadValues(m_vValue);
        file.Read(m_byEnd);
    }
    void Save(cSaveFile& file) override {
        cDataRecord::Save(file);
        SaveRecordList(file, m_vItem);
        file.WriteValues(m_vValue);
        file.Write(m_byEnd);
    }
    int32_t m_nId = 0;
    double m_dScale = 0;
    std::string m_strTitle;
    cVector<cSampleItem> m_vItem;
    cVector<int32_t> m_vValue;
    uint8_t m_byEnd = 0;
};
