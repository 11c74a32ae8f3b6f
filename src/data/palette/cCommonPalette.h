#pragma once
// The common palette: the block, character and item entries that every stage of the project shares.
// Stage entries and placements refer to them by index and inherit from them. Start-up loads it once
// from data\CommonPalette.cplt4 into recCommonPalette; the runtime never writes it during play.
//
// The palette file is a record file: the header, an empty record body (int32 0 fields, int32 0
// strings), then the block, character and item entries, each list an int32 count and the bodies. No
// trailer follows.
#include "data/palette/cBlockPalette.h"
#include "data/palette/cCharaPalette.h"
#include "data/palette/cItemPalette.h"
#include "support/DataRecord.h"

class cCommonPalette : public cDataRecord {
public:
    // One default entry in each list.
    cCommonPalette();
    void RegisterFields(uint32_t version) override { ClearRefs(); }
    // The entries, each resolving its inheritance against the common palette as far as it is loaded,
    // then entry 0 of each list reset to the empty entry and every inheritance switch turned off: the
    // common palette keeps what its entries inherited, but no inheritance.
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;
    // Each list holds at least 2 entries; references to entries that do not exist are cleared (those
    // naming the stage palette against recStage as it stands).
    void Normalize();

    cVector<cBlockPalette> m_vBlock;
    cVector<cCharaPalette> m_vChara;
    cVector<cItemPalette> m_vItem;
};

extern cCommonPalette recCommonPalette;

// Start-up's step: loads recCommonPalette from its file; when that fails, reports
// "<path> のロードに失敗！" with an error box and answers 0, and start-up must end.
int LoadCommonPalette();
