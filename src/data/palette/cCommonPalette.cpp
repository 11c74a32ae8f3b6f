/*
 * Keeps the three shared lists in a usable state: loading and saving both pass through Normalize,
 * and the lists are read and written in the same order, blocks, characters, items.
 */
#include "data/palette/cCommonPalette.h"

#include "data/DataPath.h"
#include "data/palette/PaletteFile.h"
#include "data/palette/PaletteLists.h"
#include "support/Log.h"


cCommonPalette::cCommonPalette() {
    Clear();
    m_vBlock.assign(1, cBlockPalette());
    m_vChara.assign(1, cCharaPalette());
    m_vItem.assign(1, cItemPalette());
}

void cCommonPalette::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    LoadPaletteList(file, m_vBlock, BLOCK_MIN_BODY);
    LoadPaletteList(file, m_vChara, CHARA_MIN_BODY);
    LoadPaletteList(file, m_vItem, ITEM_MIN_BODY);
    ResetEmptyEntries(m_vBlock, m_vChara, m_vItem);
    ClearInheritSwitches(m_vBlock, m_vChara, m_vItem);
    // Has to wait until all three lists are read: a block can hold an item, and the items come
    // last in the file.
    Normalize();
}

void cCommonPalette::Save(cSaveFile& file) {
    Normalize();
    cDataRecord::Save(file);
    SavePaletteList(file, m_vBlock);
    SavePaletteList(file, m_vChara);
    SavePaletteList(file, m_vItem);
}

void cCommonPalette::Normalize() {
    GrowPalettes(m_vBlock, m_vChara, m_vItem);
    CheckPaletteRefs(m_vBlock, m_vChara, m_vItem);
}

int LoadCommonPalette() {
    const std::string& path = strDataPath[DP_COMMONPALETTE];
    if (recCommonPalette.LoadFromFile(path)) return 1;
    WriteReportErrorF("%s のロードに失敗！", path.c_str());
    return 0;
}
