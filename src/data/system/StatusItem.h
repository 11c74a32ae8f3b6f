#pragma once
// One item of the status bar at the top of the play screen.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cStatusItem : public cDataRecord {
public:
    // A new item has every number 0 and an empty label.
    cStatusItem();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;

    int32_t m_bShow = 0;
    int32_t m_bIcon = 0;          // a 16 x 16 status icon stands in place of the label
    int32_t m_nDigits = 0;        // room for the number, in 16-pixel characters (gauges are 50 pixels wide)
    int32_t m_bShowValue = 0;     // HP and SP gauges: the number is drawn over the gauge
    int32_t m_nLowThreshold = 0;  // the value at or below which a gauge counts as low
    int32_t m_bLowPercent = 0;    // the threshold is a percentage of the maximum
    std::string m_strLabel;
};
