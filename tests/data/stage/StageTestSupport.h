#pragma once
// Stage files built field by field from the stage's field table, as a given data version of the
// authoring tool writes them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../palette/PaletteTestSupport.h"
#include "data/stage/cStageData.h"

namespace stage_test {

using namespace palette_test;
using event_test::Bytes;

// Stage fields 2-99 in file order (field 1 is the name), with the values a new stage is saved with:
// the scroll limits pulled inside a map of width and height 0, and the values derived from hit-test
// level 10 and gravity 0.4.
inline const FieldTable kStageFields = {
    {2, 4, 0, 0},      {3, 4, 0, 0},      {4, 4, 0, 0},      {5, 4, 0, 0},      {6, 4, 0, 0},     {7, 4, 0, 0},
    {8, 4, 0, 0},      {9, 4, 0, 0},      {10, 4, 0, -20},   {11, 4, 0, -1},    {12, 4, 0, -15},  {13, 4, 0, -1},
    {14, 4, 0, 60},    {15, 4, 0, 0},     {16, 4, 0, 200},   {17, 4, 0, 20},    {18, 4, 0, 0},    {19, 4, 0, 0},
    {20, 4, 0, 0},     {21, 4, 0, 0},     {22, 8, 0, 0.4},   {23, 4, 0, 10},    {24, 4, 0, 0},    {25, 4, 0, 0},
    {26, 4, 166, 0},   {27, 4, 199, 0},   {28, 4, 0, 1},     {29, 4, 0, 0},     {30, 4, 0, 0},    {31, 4, 183, 1},
    {32, 4, 184, 0},   {33, 4, 0, 0},     {34, 4, 225, 1},   {35, 4, 0, 1},     {36, 4, 0, 1},    {37, 4, 200, 16},
    {38, 4, 200, 24},  {39, 4, 200, 16},  {40, 4, 200, 16},  {41, 4, 0, 16},    {42, 4, 0, 24},   {43, 4, 155, 16},
    {44, 4, 155, 16},  {45, 4, 0, 12},    {46, 4, 0, 8},     {47, 4, 0, 16},    {48, 4, 0, 16},   {49, 4, 200, 1},
    {50, 4, 200, 0},   {51, 4, 155, 1},   {52, 4, 155, 0},   {53, 4, 200, 0},   {54, 4, 0, 0},    {55, 4, 0, 0},
    {56, 4, 0, 0},     {57, 4, 200, 0},   {58, 4, 0, 0},     {59, 4, 0, 0},     {60, 4, 0, 0},    {61, 4, 200, 16},
    {62, 4, 200, 24},  {63, 4, 200, 16},  {64, 4, 200, 16},  {65, 4, 0, 12},    {66, 4, 0, 24},   {67, 4, 155, 12},
    {68, 4, 155, 16},  {69, 4, 0, 30},    {70, 4, 0, 30},    {71, 4, 200, 1},   {72, 4, 200, 0},  {73, 4, 155, 1},
    {74, 4, 155, 0},   {75, 4, 0, 28},    {76, 4, 0, 28},    {77, 4, 0, 16},    {78, 4, 0, 16},   {79, 4, 0, 16},
    {80, 4, 0, 16},    {81, 4, 0, 16},    {82, 4, 0, 16},    {83, 4, 0, 16},    {84, 4, 0, 16},   {85, 4, 0, 1},
    {86, 4, 0, 0},     {87, 4, 0, 0},     {88, 4, 0, 10},    {89, 8, 0, 10.0},  {90, 8, 0, 100.0}, {91, 8, 0, 60.0},
    {92, 8, 0, 0.4 / 100.0}, {93, 8, 0, 6.0}, {94, 4, 0, 80}, {95, 4, 0, 1},     {96, 4, 0, 30},   {97, 4, 0, 0},
    {98, 4, 0, 30},    {99, 4, 0, 0},
};

// A background layer's values.
struct Layer {
    int32_t show = 1, fill = 0, color = 16, front = 0;
    double scrollX = 0.1, scrollY = 0.1;
    int32_t moveX = 0, moveY = 0;
    double speedX = 0, speedY = 0;
    std::string file;
    double offsetX = 0, offsetY = 0;
    // What files of version 60 and 61 hold in place of the scroll factors or the offsets.
    int32_t dropped = 0;
};

inline Bytes LayerBody(uint32_t v, const Layer& l) {
    RecordBytes b;
    const int32_t count = (v >= 62) + 3 + 2 + (v >= 61 ? 2 : 0) + (v >= 876 ? 2 : 0) + (v >= 61 ? 2 : 0);
    b.I32(count);
    if (v >= 62) b.I32(l.show);
    b.I32(l.fill).I32(l.color).I32(l.front);
    if (v <= 60) b.I32(l.dropped).I32(l.dropped);
    else b.F64(l.scrollX).F64(l.scrollY);
    if (v >= 61) b.I32(l.moveX).I32(l.moveY);
    if (v >= 876) b.F64(l.speedX).F64(l.speedY);
    if (v == 61) b.I32(l.dropped).I32(l.dropped);
    if (v >= 62) b.F64(l.offsetX).F64(l.offsetY);
    b.I32(1).Str(l.file);
    return b.bytes;
}

using Area = std::array<int32_t, 8>;

// Files before version 125 hold the left switch and the four margins.
inline Bytes AreaBody(uint32_t v, const Area& a) {
    RecordBytes b;
    b.I32(v >= 125 ? 8 : 5).I32(a[0]);
    if (v >= 125) b.I32(a[1]).I32(a[2]).I32(a[3]);
    b.I32(a[4]).I32(a[5]).I32(a[6]).I32(a[7]).I32(0);
    return b.bytes;
}

// A stage as a file holds it.
struct StageParts {
    FieldValues values;
    std::string name;
    std::vector<int32_t> showResult = {1, 1, 1, 1, 1};
    std::array<Area, 5> areas = {Area{}, Area{}, Area{}, Area{1, 1, 1, 1, 0, 0, 0, 0}, Area{1, 1, 1, 1, 10, 10, 10, 10}};
    std::vector<Bytes> blockPal, charaPal, itemPal;
    std::vector<Bytes> blockPlace, charaPlace, itemPlace;
    int32_t placePrefix = 0;
    std::vector<Layer> layers;
    std::vector<std::string> varNames;
    // The trailer of files from version 173; another value stands for a damaged file.
    int32_t trailer = STAGE_TRAILER;
};

inline std::vector<uint8_t> StageFile(uint32_t v, const StageParts& s) {
    RecordBytes b;
    b.U32(v);
    AddFields(b, kStageFields, v, s.values).I32(1).Str(s.name);
    b.I32(static_cast<int32_t>(s.showResult.size()));
    for (int32_t value : s.showResult) b.I32(value);
    for (const Area& area : s.areas) b.Raw(AreaBody(v, area).data(), AreaBody(v, area).size());
    AddList(b, s.blockPal);
    AddList(b, s.charaPal);
    AddList(b, s.itemPal);
    AddList(b, s.blockPlace, true, s.placePrefix);
    AddList(b, s.charaPlace, true, s.placePrefix);
    AddList(b, s.itemPlace, true, s.placePrefix);
    b.I32(static_cast<int32_t>(s.layers.size()));
    for (const Layer& layer : s.layers) b.Raw(LayerBody(v, layer).data(), LayerBody(v, layer).size());
    b.I32(static_cast<int32_t>(s.varNames.size()));
    for (const std::string& name : s.varNames) b.I32(0).I32(1).Str(name);
    if (v >= STAGE_TRAILER_VERSION) b.I32(s.trailer);
    return b.bytes;
}

// Loads a whole stage file into `stage`; 1 when it was read to its end and nothing was left over.
inline int LoadStage(cStageData& stage, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<cLoadFile> file = OpenLoadFile(bytes);
    if (!file) return 0;
    stage.Load(*file);
    const bool whole = file->Left() == 0;
    return CloseDataFile(std::move(file)) && whole;
}

inline std::vector<uint8_t> SavedStage(cStageData& stage) {
    EXPECT_EQ(stage.SaveToFile("saved.stg4"), 1);
    return testing_support::ReadBytes("saved.stg4");
}

// A placed character that the player operates, with a graphic: the hero.
inline Bytes HeroBody(int16_t column, int16_t row) {
    return EntryBody(Entry::Chara, DATA_VERSION, {{{13, 1}, {26, 0}}, "hero", column, row});
}

}  // namespace stage_test
