/*
 * Checks the record bodies of music, sounds and pictures: a counted group of numbers, then two
 * strings. AddBody builds the bytes and LoadBody reads them under a chosen version.
 */
#include <gtest/gtest.h>

#include "DatabaseFiles.h"

TEST_F(DatabaseTest, MusicFieldsByVersion) {
    // A field the version does not store keeps its default: tag 0 at 150, volume 100 up to 813.
    // From 814 the second number is the volume, so {7, 55} loads as tag 7 and volume 55.
    struct Case {
        uint32_t version;
        std::vector<int32_t> fields;
        int32_t tag, volume;
    } cases[] = {
        {150, {}, 0, 100},
        {153, {7}, 7, 100},
        {813, {7}, 7, 100},
        {814, {7, 55}, 7, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordBytes b;
        AddBody(b, static_cast<int32_t>(c.fields.size()), c.fields, {"title", "bgm\\title.ogg"});
        cBgmData bgm;
        ASSERT_EQ(LoadBody(bgm, c.version, b), 1);
        EXPECT_EQ(bgm.m_nTag, c.tag);
        EXPECT_EQ(bgm.m_nVolume, c.volume);
        EXPECT_EQ(bgm.m_strName, "title");
        EXPECT_EQ(bgm.m_strFile, "bgm\\title.ogg");
    }
}

TEST_F(DatabaseTest, SoundFileHoldsTheTagBeforeBothNames) {
    cSoundData sound;
    sound.m_strName = "jump";
    sound.m_strWave = "j.wav";
    sound.m_nTag = 7;
    RecordBytes expected;
    AddBody(expected, 1, {7}, {"jump", "j.wav"});
    EXPECT_EQ(SavedBody(sound), expected.bytes);

    // A fresh object, so the values can only come from the bytes.
    cSoundData loaded;
    ASSERT_EQ(LoadBody(loaded, 153, expected), 1);
    EXPECT_EQ(loaded.m_nTag, 7);
    EXPECT_EQ(loaded.m_strName, "jump");
    EXPECT_EQ(loaded.m_strWave, "j.wav");
}

TEST_F(DatabaseTest, PictureBodyHoldsNameAndFile) {
    RecordBytes b;
    AddBody(b, 1, {3}, {"sky", "bmp\\picture\\sky.bmp"});
    cPictureData picture;
    ASSERT_EQ(LoadBody(picture, 967, b), 1);
    EXPECT_EQ(picture.m_nTag, 3);
    EXPECT_EQ(picture.m_strBmp, "bmp\\picture\\sky.bmp");
    EXPECT_EQ(SavedBody(picture), b.bytes);
}
