/*
 * Tests how sword types and other tagged database entries load from bodies of different data
 * versions, and how a bitmap exception entry turns a cell number into a pixel position. A load
 * test builds a body as a count of integers, the integers, a count of strings and the strings,
 * then hands it to LoadBody with a version number. That number decides which fields the load
 * expects, so body and version must agree. The checks cover values that were read as well as those
 * the load had to supply or clear.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DatabaseFiles.h"

TEST_F(DatabaseTest, NewSwordTypeHasOneFrameLastingATenth) {
    cSwordTypeData sword;
    ASSERT_EQ(sword.m_vFrame.size(), 1u);
    const cSwordFrame& f = sword.m_vFrame[0];
    EXPECT_EQ(f.m_bMirrorX, 1);
    EXPECT_EQ(f.m_bMirrorY, 0);
    EXPECT_EQ(f.m_nTime, 1);
    EXPECT_EQ(cSwordFrame().m_nTime, 0);
    EXPECT_EQ(strSwordPos[3], std::string("下"));
    EXPECT_EQ(strSwordPos[4], std::string(""));
}

TEST_F(DatabaseTest, SwordFramesBefore138HaveEightFields) {
    RecordBytes b;
    b.I32(0).I32(3).Str("blade").Str("l.bmp").Str("r.bmp").I32(1);
    // The 8 counts the integers after it: offsets -5 and 6, position 2, the four source and size
    // values 10 to 40, and time 3. The closing 0 is the frame's string count. No mirror flags are
    // stored, so the load has to supply 1 and 0.
    b.I32(8).I32(-5).I32(6).I32(2).I32(10).I32(20).I32(30).I32(40).I32(3).I32(0);
    cSwordTypeData sword;
    sword.m_nTag = 7;
    ASSERT_EQ(LoadBody(sword, 137, b), 1);
    EXPECT_EQ(sword.m_nTag, 0);
    EXPECT_EQ(sword.m_strBmpR, "r.bmp");
    ASSERT_EQ(sword.m_vFrame.size(), 1u);
    const cSwordFrame& f = sword.m_vFrame[0];
    EXPECT_EQ(f.m_nOfsX, -5);
    EXPECT_EQ(f.m_nOfsY, 6);
    EXPECT_EQ(f.m_bMirrorX, 1);
    EXPECT_EQ(f.m_bMirrorY, 0);
    EXPECT_EQ(f.m_nPos, 2);
    EXPECT_EQ(f.m_nSrcX, 10);
    EXPECT_EQ(f.m_nHeight, 40);
    EXPECT_EQ(f.m_nTime, 3);

    // From 138 on the mirror flags stand after the offsets.
    RecordBytes mirrored;
    mirrored.I32(0).I32(3).Str("blade").Str("l.bmp").Str("r.bmp").I32(1);
    mirrored.I32(10).I32(-5).I32(6).I32(0).I32(1).I32(2).I32(10).I32(20).I32(30).I32(40).I32(3).I32(0);
    // The object from the first load is used again, so frame 0 below is the new frame only if the
    // load replaces the old list instead of appending to it.
    ASSERT_EQ(LoadBody(sword, 150, mirrored), 1);
    EXPECT_EQ(sword.m_vFrame[0].m_bMirrorX, 0);
    EXPECT_EQ(sword.m_vFrame[0].m_bMirrorY, 1);
    EXPECT_EQ(sword.m_vFrame[0].m_nPos, 2);
    EXPECT_EQ(sword.m_vFrame[0].m_nTime, 3);
}

// Every entry with a tag reads it from its first version on and forgets it below 153.
TEST_F(DatabaseTest, TagsOfFilesBefore153AreCleared) {
    struct Kind {
        const char* name;
        uint32_t firstVersion;
        // Loads a body of the version whose tag is 7 and answers the loaded tag.
        std::function<int32_t(uint32_t)> loadTag;
    };
    auto taggedBody = [](uint32_t version, int fieldsAfter, size_t strings, bool frames) {
        std::vector<int32_t> fields(1 + fieldsAfter, 0);
        fields[0] = 7;
        RecordBytes b;
        AddBody(b, 1 + fieldsAfter, fields, std::vector<std::string>(strings, "x"));
        if (frames) b.I32(0);
        return b;
    };
    // The entry is taken by value, so each call loads into its own copy. The check has to be an
    // EXPECT, since a gtest ASSERT can't be used in a function that returns a value.
    auto load = [](auto entry, uint32_t version, const RecordBytes& b) {
        EXPECT_EQ(LoadBody(entry, version, b), 1);
        return entry.m_nTag;
    };
    const Kind kinds[] = {
        {"sword", 151, [&](uint32_t v) { return load(cSwordTypeData(), v, taggedBody(v, 0, 3, true)); }},
        {"effect", 151, [&](uint32_t v) { return load(cEffectData(), v, taggedBody(v, 3, 2, true)); }},
        {"picture", 151, [&](uint32_t v) { return load(cPictureData(), v, taggedBody(v, 0, 2, false)); }},
        {"sound", 151, [&](uint32_t v) { return load(cSoundData(), v, taggedBody(v, 0, 2, false)); }},
        {"bgm", 151, [&](uint32_t v) { return load(cBgmData(), v, taggedBody(v, 0, 2, false)); }},
        {"bmp", 152, [&](uint32_t v) { return load(cBmpCharaExcData(), v, taggedBody(v, 0, 2, false)); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Entries that start at 151 are checked at 151 and 152, the one that starts at 152 just
        // there.
        for (uint32_t v = kind.firstVersion; v < 153; ++v) EXPECT_EQ(kind.loadTag(v), 0) << v;
        EXPECT_EQ(kind.loadTag(153), 7);
    }
}

TEST_F(DatabaseTest, BitmapExceptionFieldsByVersion) {
    // The tag stored at 152 is cleared, while at 171 it is kept. The big-cell flag and cell size
    // are stored in the 172 row; in the older rows they end as 0 and 2.
    struct Case {
        uint32_t version;
        std::vector<int32_t> fields;  // as stored
        int32_t tag, bigCell, cellSize;
    } cases[] = {
        {151, {}, 0, 0, 2},
        {152, {7}, 0, 0, 2},
        {171, {7}, 7, 0, 2},
        {172, {7, 1, 4}, 7, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordBytes b;
        AddBody(b, static_cast<int32_t>(c.fields.size()), c.fields, {"name", "bmp\\chara_sp\\a.bmp"});
        cBmpCharaExcData entry;
        ASSERT_EQ(LoadBody(entry, c.version, b), 1);
        EXPECT_EQ(entry.m_nTag, c.tag);
        EXPECT_EQ(entry.m_bBigCell, c.bigCell);
        EXPECT_EQ(entry.m_nCellSize, c.cellSize);
        EXPECT_EQ(entry.m_strBmp, "bmp\\chara_sp\\a.bmp");
    }
}

TEST_F(DatabaseTest, BitmapExceptionCellGeometry) {
    // With scale 4 a row holds 16 / 4 = 4 cells of 4 * 32 = 128 pixels, so cell 5 is column 1, row
    // 1, at 128, 128. With scale 16 a row is one cell of 512 pixels, and cell 3 starts at 3 * 512
    // = 1536. A scale of 0 stands for the plain grid.
    struct Case {
        int32_t bigCell, cellSize, cell;
        int32_t scale, x, y;
    } cases[] = {
        {1, 4, 5, 4, 128, 128},  // four cells of 128 pixels to a row
        {1, 1, 17, 1, 32, 32},
        {1, 16, 3, 16, 0, 1536},
        {0, 4, 17, 0, 32, 32},  // the plain grid of 32-pixel cells, 16 to a row
        {1, 0, 17, 0, 32, 32},  // no grid for these sizes: the plain one
        {1, 17, 17, 0, 32, 32},
        {1, -3, 17, 0, 32, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bigCell << " " << c.cellSize << " " << c.cell);
        cBmpCharaExcData entry;
        entry.m_bBigCell = c.bigCell;
        entry.m_nCellSize = c.cellSize;
        int32_t x = -1, y = -1;
        entry.GetCellPos(c.cell, x, y);
        EXPECT_EQ(entry.GetCellScale(), c.scale);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}
