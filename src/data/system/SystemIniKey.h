#pragma once
// One key of the settings file System.ini with its default. The shell's reader of the settings file
// takes each key's name and default from its row and stores the value by the row's index.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cSystemIniKey : public cDataRecord {
public:
    // A new key is an integer key with an empty name, value 0 and an empty text.
    cSystemIniKey();
    void RegisterFields(uint32_t version) override;

    void SetInt(const std::string& key, int value);
    void SetText(const std::string& key, const std::string& text);

    int32_t m_nKind = 0;  // 0 integer key, 1 text key
    std::string m_strKey;
    int32_t m_nValue = 0;  // default of an integer key
    std::string m_strText;  // default of a text key
};
