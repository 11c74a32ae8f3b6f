#pragma once
// Palette entry and stage bodies built field by field from the records' field tables, as a given data
// version of the authoring tool writes them, and a fixture that gives every test a fresh common
// palette and a fresh recStage (the two lists that inheritance and the reference checks read).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../event/EventTestSupport.h"
#include "data/palette/cCommonPalette.h"
#include "data/stage/cStageData.h"

namespace palette_test {

using event_test::Bytes;

// One registered field of a record's table: its number there, its width in bytes (8 is a double),
// the first data version whose files hold it and the value a new record has.
struct FieldSpec {
    int number;
    int size;
    uint32_t since;
    double value;
};
using FieldTable = std::vector<FieldSpec>;
// Values by field number that replace the table's.
using FieldValues = std::map<int, double>;

// The field count and the fields a file of `version` holds.
inline RecordBytes& AddFields(RecordBytes& b, const FieldTable& table, uint32_t version, const FieldValues& values) {
    int32_t count = 0;
    for (const FieldSpec& f : table) count += version >= f.since;
    b.I32(count);
    for (const FieldSpec& f : table) {
        if (version < f.since) continue;
        auto it = values.find(f.number);
        const double v = it == values.end() ? f.value : it->second;
        const auto whole = static_cast<int64_t>(v);
        if (f.size == 1) b.U8(static_cast<uint8_t>(whole));
        if (f.size == 2) b.I16(static_cast<int16_t>(whole));
        if (f.size == 4) b.I32(static_cast<int32_t>(whole));
        if (f.size == 8) b.F64(v);
    }
    return b;
}

// Block entry fields in file order: inheritance, conditions, graphic, layer, hidden, mark, hit, pass
// group, effect, held item, fixed.
inline const FieldTable kBlockFields = {
    {1, 1, 0, 0}, {2, 2, 0, 0},  {3, 1, 0, 0},   {4, 1, 0, 0},  {5, 2, 0, 0},  {6, 1, 0, 0},
    {7, 2, 0, 0}, {8, 1, 0, 0},  {9, 1, 0, 0},   {10, 1, 0, 0}, {11, 2, 0, 0}, {12, 1, 0, 1},
    {13, 1, 0, 255}, {14, 1, 0, 0}, {15, 4, 0, 0}, {16, 1, 0, 0}, {17, 2, 0, 0}, {18, 1, 0, 0},
};

// Character entry fields 1-53 in file order.
inline const FieldTable kCharaFields = {
    {1, 1, 0, 0},   {2, 2, 0, 0},   {3, 1, 0, 0},   {4, 1, 0, 0},    {5, 1, 0, 0},   {6, 1, 0, 0},
    {7, 2, 0, 0},   {8, 2, 0, 0},   {9, 2, 0, 0},   {10, 2, 0, 0},   {11, 1, 0, 0},  {12, 1, 0, 0},
    {13, 2, 0, 0},  {14, 1, 0, 1},  {15, 2, 0, 0},  {16, 2, 0, 0},   {17, 1, 0, 3},  {18, 1, 0, 0},
    {19, 2, 0, 0},  {20, 1, 196, 0}, {21, 1, 0, 1}, {22, 2, 0, 0},   {23, 1, 196, 0}, {24, 1, 0, 0},
    {25, 2, 0, 0},  {26, 1, 0, 1},  {27, 1, 0, 0},  {28, 1, 0, 1},   {29, 1, 0, 0},  {30, 1, 0, 0},
    {31, 1, 0, 1},  {32, 1, 0, 0},  {33, 1, 285, 0}, {34, 1, 0, 0},  {35, 1, 0, 1},  {36, 1, 210, 0},
    {37, 1, 0, 0},  {38, 1, 0, 0},  {39, 4, 0, 10}, {40, 4, 0, 0},   {41, 2, 0, 10}, {42, 1, 201, 0},
    {43, 4, 0, 0},  {44, 1, 0, 0},  {45, 2, 0, 0},  {46, 4, 168, 0}, {47, 1, 0, 0},  {48, 4, 0, 0},
    {49, 1, 0, 1},  {50, 1, 0, 0},  {51, 2, 0, 0},  {52, 1, 0, 0},   {53, 1, 0, 0},
};

// Item entry fields 1-17 in file order (the pick-up icon, 14, before the pick-up rule, 15).
inline const FieldTable kItemFields = {
    {1, 1, 0, 0},  {2, 2, 0, 0},  {3, 1, 0, 0},  {4, 1, 0, 0},  {5, 2, 0, 0},  {6, 2, 0, 0},
    {7, 2, 0, 0},  {8, 1, 0, 2},  {9, 2, 0, 0},  {10, 1, 0, 6}, {11, 1, 0, 0}, {12, 1, 0, 0},
    {13, 2, 0, 0}, {14, 1, 0, 1}, {15, 1, 0, 0}, {16, 1, 0, 1}, {17, 2, 0, 0},
};

enum class Entry { Block, Chara, Item };

// What an entry body holds besides its fields.
struct EntryParts {
    EntryParts(FieldValues v = {}, std::string n = "", int16_t px = 0, int16_t py = 0, int32_t c = 0)
        : values(std::move(v)), name(std::move(n)), x(px), y(py), carry(c) {}
    FieldValues values;
    std::string name;
    int16_t x = 0;
    int16_t y = 0;
    int32_t carry = 0;
    // Empty: as many zero switches as the entry has groups.
    std::vector<uint8_t> switches;
};

// An entry body with empty condition, flow and command lists.
inline Bytes EntryBody(Entry kind, uint32_t version, const EntryParts& parts = {}) {
    const FieldTable& table = kind == Entry::Block ? kBlockFields : kind == Entry::Chara ? kCharaFields : kItemFields;
    const size_t groups = kind == Entry::Block ? 11 : kind == Entry::Chara ? 37 : 13;
    RecordBytes b;
    AddFields(b, table, version, parts.values).I32(1).Str(parts.name).I16(parts.x).I16(parts.y);
    if (kind == Entry::Chara) b.I32(parts.carry);
    const std::vector<uint8_t> switches = parts.switches.empty() ? std::vector<uint8_t>(groups, 0) : parts.switches;
    b.I32(static_cast<int32_t>(switches.size())).Raw(switches.data(), switches.size());
    b.I32(0);                                // conditions
    if (kind != Entry::Block) b.I32(0);      // flows or commands
    return b.bytes;
}

// A default entry as it is saved: an empty block (graphic 0) is saved passable.
inline Bytes DefaultBody(Entry kind) {
    return EntryBody(kind, DATA_VERSION, {kind == Entry::Block ? FieldValues{{12, 0}} : FieldValues{}});
}

// A counted list of bodies, each placed entry preceded by its int32 (the program writes 0).
inline RecordBytes& AddList(RecordBytes& b, const std::vector<Bytes>& bodies, bool placed = false, int32_t prefix = 0) {
    b.I32(static_cast<int32_t>(bodies.size()));
    for (const Bytes& body : bodies) {
        if (placed) b.I32(prefix);
        b.Raw(body.data(), body.size());
    }
    return b;
}

// A fresh common palette and stage around every test, at the current data version.
class PaletteTest : public event_test::EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        SetProjectRefs(nullptr);
        recStage = cStageData();
        recCommonPalette = cCommonPalette();
    }
    void TearDown() override {
        SetProjectRefs(nullptr);
        recStage = cStageData();
        recCommonPalette = cCommonPalette();
        EventTest::TearDown();
    }
    testing_support::TempFolder folder;
};

}  // namespace palette_test
