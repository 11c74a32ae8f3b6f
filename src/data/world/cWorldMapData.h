#pragma once
// The world map: the overview map on which the player walks between stages. The authoring tool writes
// data\WorldMap.dat; start-up loads it once into recWorldMap and nothing changes it afterwards.
//
// data\WorldMap.dat is a record file: the header, the record body (8 ints, 2 strings), then the chip
// count and chip bodies, the cell count and the cells (int32 each), the event count and events (each
// its body, an entry count and entry bodies), and the extra events in the same form.
#include <cstdint>
#include <string>

#include "support/CursorPos.h"

#include "data/world/cMapChip.h"
#include "data/world/cWorldEvent.h"
#include "support/DataRecord.h"

class cWorldMapData : public cDataRecord {
public:
    cWorldMapData();
    void RegisterFields(uint32_t version) override;
    // A file whose grid does not fit its width and height (width or height below 1, a pitch that is
    // not the smallest power of two holding the width, a shift that is not the pitch's, a cell count
    // other than height x pitch) fails the load.
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    void SetDefaults();
    // Resizes the grid, keeping the old cells that fit; 0 (nothing changed) when a size is 0 or less.
    int SetSize(int width, int height);
    // Start cell inside the map, cells naming a missing chip set to chip 0, events outside the map
    // dropped.
    void Normalize();
    // The first event on the cell, or null.
    cWorldEvent* FindEvent(int x, int y);
    // The same for the cell of a menu cursor entry (column, row).
    cWorldEvent* FindEventAt(const CURSORPOS& cursor) { return FindEvent(cursor.nCol, cursor.nRow); }
    // 1 when an entry of kind "world" whose stage base name is stageName, with the same variation (or
    // none when variationOn is 0), is on the map.
    int IsStageLinked(const std::string& stageName, int variationOn, int varNo, int varValue) const;

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nPitch = 0;        // row pitch of m_vCell: the smallest power of two not below the width
    int32_t m_nPitch_Shift = 0;  // log2 of the pitch; cell (x, y) is m_vCell[x + (y << shift)]
    int32_t m_nStartX = 0;       // the walker's start cell: new game, new round, position off the map
    int32_t m_nStartY = 0;
    int32_t m_nBackColor = 0;    // palette index the screen is filled with
    int32_t m_bBackPicture = 0;  // 1: m_strBackPicture is drawn over the fill
    std::string m_strName;
    std::string m_strBackPicture;

    cVector<cMapChip> m_vChip;
    cVector<int32_t> m_vCell;  // chip index per cell; columns from the width to the pitch are padding
    cVector<cWorldEvent> m_vEvent;
    cVector<cWorldEvent> m_vExtraEvent;  // the authoring tool's; carried through load and save
};

extern cWorldMapData recWorldMap;
