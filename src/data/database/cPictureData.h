#pragma once
// Pictures: images that the picture command shows on the screen.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cPictureData : public cDataRecord {
public:
    cPictureData();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;

    int32_t m_nTag = 0;  // kept for the authoring tool
    std::string m_strName;
    std::string m_strBmp;
};
