/*
 * Saves and loads records and compares the files byte by byte: a version, the counted fields, the
 * counted strings, then the trailing lists. The version in the file decides which fields are read,
 * and one above 967 is refused. A save replaces the old file only when CloseDataFile succeeds, so
 * the failure tests look at the old bytes and at the folder. Version, carriage-return and quit
 * settings are globals that outlive a call, so the fixture sets them anew for each test. The
 * LoadFileTest cases feed bytes straight to cLoadFile, without a version in front.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "RecordBytes.h"
#include "SampleRecords.h"
#include "TestSupport.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"

using namespace testing_support;
namespace fs = std::filesystem;

class DataRecordTest : public ::testing::Test {
protected:
    // The reset comes first, so that it cannot undo the version values set after it. Files saved
    // under this setting begin with 967.
    void SetUp() override {
        ResetProgramState();
        dwDataVersion = DATA_VERSION;
        dwFileVersion = 0;
        bNewerFile = 0;
        bRemoveCR = 0;
    }
    void TearDown() override {
        ResetProgramState();
        // A test that stops at an ASSERT inside its loop could leave this at 1 for the next one.
        bRemoveCR = 0;
    }
    // Names in the working folder: a save leaves no temporary file behind.
    static std::vector<std::string> FolderNames() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
        // Directory order is unspecified, so the names are sorted before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder folder;
};

// The exact file for the record from MakePlain. A change to the format or to MakePlain has to be
// made here too.
const std::vector<uint8_t> kPlainFile = {
    0xC7, 0x03, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11, 0x01, 0x02, 0x03, 0xFE, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x61,
    0x62, 0x63, 0x00, 0x01, 0x00, 0x00, 0x00,
};

// m_strNote stays empty on purpose: an empty string still takes an entry in the file, a length of
// 1 with no bytes after it.
cPlainRecord MakePlain() {
    cPlainRecord r;
    r.m_nValue = 0x11223344;
    r.m_byFlag[0] = 1;
    r.m_byFlag[1] = 2;
    r.m_byFlag[2] = 3;
    r.m_nSmall = -2;
    r.m_dRate = 1.0;
    r.m_strName = "abc";
    return r;
}

void ExpectSamePlain(const cPlainRecord& a, const cPlainRecord& b) {
    EXPECT_EQ(a.m_nValue, b.m_nValue);
    // The arrays are compared as vectors, since comparing them directly would compare addresses.
    EXPECT_EQ(std::vector<uint8_t>(a.m_byFlag, a.m_byFlag + 3), std::vector<uint8_t>(b.m_byFlag, b.m_byFlag + 3));
    EXPECT_EQ(a.m_nSmall, b.m_nSmall);
    EXPECT_EQ(a.m_dRate, b.m_dRate);
    EXPECT_EQ(a.m_strName, b.m_strName);
    EXPECT_EQ(a.m_strNote, b.m_strNote);
}

TEST_F(DataRecordTest, PlainRecordIsSavedByteExactAndLoadsBack) {
    cPlainRecord saved = MakePlain();
    ASSERT_EQ(saved.SaveToFile("rec.dat"), 1);
    EXPECT_EQ(ReadBytes("rec.dat"), kPlainFile);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"rec.dat"});

    cPlainRecord loaded;
    // The file's empty string has to replace this, which shows that an empty entry is loaded and
    // not passed over.
    loaded.m_strNote = "old";
    ASSERT_EQ(loaded.LoadFromFile("rec.dat"), 1);
    ExpectSamePlain(loaded, saved);
    EXPECT_EQ(dwFileVersion, 967u);
}

TEST_F(DataRecordTest, EmptyRecordIsHeaderAndTwoZeroCounts) {
    cEmptyRecord r;
    ASSERT_EQ(r.SaveToFile("e.dat"), 1);
    EXPECT_EQ(ReadBytes("e.dat"), (std::vector<uint8_t>{0xC7, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.LoadFromFile("e.dat"), 1);
}

TEST_F(DataRecordTest, ZeroByteInAStringCutsTheFileAndTheRecord) {
    cPlainRecord r;
    r.m_strName = std::string("ab\0cd", 5);
    ASSERT_EQ(r.SaveToFile("z.dat"), 1);
    // The save cuts the record's own string at the zero byte, so memory and file agree afterwards.
    EXPECT_EQ(r.m_strName, "ab");
    std::vector<uint8_t> tail(ReadBytes("z.dat"));
    // Drops the version (4 bytes), the field count (4) and the fields (4 + 3 + 2 + 8 = 17), 25 in
    // all. What is left starts at the string count, and "ab" has length 3 because its zero byte is
    // counted.
    tail.erase(tail.begin(), tail.begin() + 25);
    EXPECT_EQ(tail, (std::vector<uint8_t>{2, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 0, 1, 0, 0, 0}));
}

TEST_F(DataRecordTest, OlderFilesLoadThroughTheGatesAndSaveInTheCurrentFormat) {
    struct Case {
        uint32_t version;
        std::vector<uint8_t> body;
        int16_t gone;
    };
    // The first number in each body is its field count: version 899 holds only m_nBase, while 400
    // and 0 also hold the 16-bit m_nGone. None of them holds m_nLate.
    const Case cases[] = {
        {899, RecordBytes().I32(1).I32(5).I32(1).Str("t").bytes, 0},
        {400, RecordBytes().I32(2).I32(5).I16(-9).I32(1).Str("t").bytes, -9},
        {0, RecordBytes().I32(2).I32(5).I16(3).I32(1).Str("t").bytes, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::vector<uint8_t> file = RecordBytes().U32(c.version).bytes;
        file.insert(file.end(), c.body.begin(), c.body.end());
        WriteBytes("old.dat", file);
        cGatedRecord r;
        r.m_nLate = 12;
        // Starts at 1 to show that a load of an accepted version clears it.
        bNewerFile = 1;
        ASSERT_EQ(r.LoadFromFile("old.dat"), 1);
        EXPECT_EQ(bNewerFile, 0);
        EXPECT_EQ(dwFileVersion, c.version);
        EXPECT_EQ(r.m_nBase, 5);
        EXPECT_EQ(r.m_nGone, c.gone);
        EXPECT_EQ(r.m_nLate, 12) << "a field the file lacks keeps its value";
        EXPECT_EQ(r.m_strText, "t");

        ASSERT_EQ(r.SaveToFile("new.dat"), 1);
        // The saved file always has the current two fields, 5 and 12. m_nGone is left out even
        // when the old file supplied it.
        EXPECT_EQ(ReadBytes("new.dat"), RecordBytes().U32(967).I32(2).I32(5).I32(12).I32(1).Str("t").bytes);
    }
}

TEST_F(DataRecordTest, NewerFilesAreRefusedWithTheRecordUnchanged) {
    // 968 is the first version refused. The other two would be negative as signed numbers, so the
    // comparison with 967 has to be unsigned.
    for (uint32_t version : {968u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(version);
        WriteBytes("new.dat", RecordBytes().U32(version).I32(2).I32(5).I32(6).I32(1).Str("t").bytes);
        cGatedRecord r;
        r.m_nBase = 1;
        r.m_strText = "keep";
        bNewerFile = 0;
        EXPECT_EQ(r.LoadFromFile("new.dat"), 0);
        EXPECT_EQ(bNewerFile, 1);
        EXPECT_EQ(r.m_nBase, 1);
        // 77 is the value a new record starts with; the 6 in the file must not reach it.
        EXPECT_EQ(r.m_nLate, 77);
        EXPECT_EQ(r.m_strText, "keep");
    }
}

TEST_F(DataRecordTest, MissingFileAndEmptyPath) {
    dwFileVersion = 5;
    bNewerFile = 1;
    cPlainRecord r = MakePlain();
    EXPECT_EQ(r.LoadFromFile("missing.dat"), 0);
    EXPECT_EQ(dwFileVersion, 5u);
    EXPECT_EQ(bNewerFile, 1) << "an unopened file leaves the version values alone";
    ExpectSamePlain(r, MakePlain());

    // An empty path stands for the file named err.
    WriteBytes("err", kPlainFile);
    cPlainRecord fromErr;
    EXPECT_EQ(fromErr.LoadFromFile(""), 1);
    EXPECT_EQ(fromErr.m_nValue, 0x11223344);
}

TEST_F(DataRecordTest, CarriageReturnsAreRemovedFromEveryString) {
    // The file holds only the first string; the second loses its CR as well.
    std::vector<uint8_t> file = RecordBytes().U32(967).I32(0).I32(1).I32(5).Raw("a\r\nb", 4).U8(0).bytes;
    // One string of length 5: four characters and the zero byte. m_strNote has no entry, so its CR
    // can only go if the removal covers the record's strings and not just those read.
    WriteBytes("cr.dat", file);
    for (int removeCR : {1, 0}) {
        bRemoveCR = removeCR;
        cPlainRecord r;
        r.m_strNote = "x\ry\r";
        ASSERT_EQ(r.LoadFromFile("cr.dat"), 1);
        EXPECT_EQ(r.m_strName, removeCR ? "a\nb" : "a\r\nb");
        EXPECT_EQ(r.m_strNote, removeCR ? "xy" : "x\ry\r");
    }
}

TEST_F(DataRecordTest, QuitFlagWritesNothing) {
    WriteBytes("keep.dat", {1, 2, 3});
    // With the flag set no save file is opened at all, so an existing file keeps its bytes and a
    // new name is not created.
    bForceQuit.store(1);
    cPlainRecord r = MakePlain();
    EXPECT_EQ(r.SaveToFile("keep.dat"), 0);
    EXPECT_EQ(OpenSaveFile("keep.dat"), nullptr);
    EXPECT_EQ(r.SaveToFile("other.dat"), 0);
    EXPECT_EQ(ReadBytes("keep.dat"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"keep.dat"});
}

TEST_F(DataRecordTest, FailedSaveLeavesTheOldFile) {
    // A short record fails when the buffer is flushed at the close, a long one inside the write.
    for (size_t length : {size_t(0), size_t(20000)}) {
        SCOPED_TRACE(length);
        WriteBytes("keep.dat", kPlainFile);
        cPlainRecord r = MakePlain();
        r.m_strNote.assign(length, 'n');
        r.m_nValue = 9;
        {
            // The limit is confined to this block, because the next pass writes kPlainFile again,
            // which is 41 bytes long and would not fit into 16.
            FileSizeLimit limit(16);
            EXPECT_EQ(r.SaveToFile("keep.dat"), 0);
        }
        EXPECT_EQ(ReadBytes("keep.dat"), kPlainFile);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"keep.dat"});
    }
    cPlainRecord r;
    EXPECT_EQ(r.SaveToFile("no_such_folder\\x.dat"), 0);
}

// The version is written once, when the file is opened; each Save then adds a record behind the
// last. Three endings are tried: the file dropped, a quit during the save, and a proper close.
TEST_F(DataRecordTest, OneFileOfSeveralRecordsIsCommittedWhole) {
    WriteBytes("multi.dat", {9});
    cPlainRecord a = MakePlain();
    cGatedRecord b;
    b.m_strText = "second";
    {
        auto file = OpenSaveFile("multi.dat");
        ASSERT_NE(file, nullptr);
        a.Save(*file);
        b.Save(*file);
        // Dropped without CloseDataFile: nothing happens to the old file.
    }
    EXPECT_EQ(ReadBytes("multi.dat"), std::vector<uint8_t>{9});
    {
        auto file = OpenSaveFile("multi.dat");
        a.Save(*file);
        // Raised after the file was opened, so this reaches the check in CloseDataFile and not the
        // one in OpenSaveFile.
        bForceQuit.store(1);
        EXPECT_EQ(CloseDataFile(std::move(file)), 0) << "a fatal stop during the save keeps the old file";
        // While the flag is set OpenSaveFile returns null, and the next block uses its result
        // without a check.
        bForceQuit.store(0);
    }
    EXPECT_EQ(ReadBytes("multi.dat"), std::vector<uint8_t>{9});
    {
        auto file = OpenSaveFile("multi.dat");
        a.Save(*file);
        b.Save(*file);
        EXPECT_EQ(CloseDataFile(std::move(file)), 1);
    }
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"multi.dat"});

    auto file = OpenLoadFile("multi.dat");
    ASSERT_NE(file, nullptr);
    cPlainRecord a2;
    cGatedRecord b2;
    // Records have to be loaded in the order they were saved, as the file does not mark where one
    // ends and the next begins.
    a2.Load(*file);
    b2.Load(*file);
    EXPECT_EQ(CloseDataFile(std::move(file)), 1);
    ExpectSamePlain(a2, a);
    EXPECT_EQ(b2.m_strText, "second");
    EXPECT_EQ(b2.m_nLate, 77);
    cGatedRecord third;
    auto again = OpenLoadFile("multi.dat");
    a2.Load(*again);
    b2.Load(*again);
    third.Load(*again);
    // A failed read is remembered by the file, so this one result covers all three loads.
    EXPECT_EQ(CloseDataFile(std::move(again)), 0) << "a read past the last record fails the load";
}

// The record registers four fields and two strings, the file has six and three. Each surplus entry
// is looked up by a bad index, which yields entry 0; its width tells how many bytes to skip, but
// nothing is stored there. The load still returns 1, although the quit flag is set.
TEST_F(DataRecordTest, SurplusFieldsAndStringsAreReportedAndSkipped) {
    ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    std::vector<uint8_t> file = RecordBytes()
                                    .U32(967)
                                    .I32(6)
                                    .I32(0x11223344)
                                    .U8(1).U8(2).U8(3)
                                    .I16(-2)
                                    .F64(1.0)
                                    .I32(111)  // two surplus fields, as wide as field 0
                                    .I32(222)
                                    .I32(3)
                                    .Str("abc")
                                    .Str("note")
                                    .Str("surplus")
                                    .bytes;
    WriteBytes("s.dat", file);
    cPlainRecord r;
    EXPECT_EQ(r.LoadFromFile("s.dat"), 1);
    EXPECT_EQ(r.m_nValue, 0x11223344) << "field 0 is not overwritten";
    EXPECT_EQ(r.m_dRate, 1.0);
    EXPECT_EQ(r.m_strName, "abc") << "string 0 is not overwritten";
    EXPECT_EQ(r.m_strNote, "note");
    EXPECT_EQ(bForceQuit.load(), 1);
    // One for each bad index: fields 4 and 5, and string 2.
    EXPECT_EQ(platform::CountPostedWindowMessages(WM_CLOSE), 3u);
    EXPECT_EQ(ReadText("Report_Game.txt"), StrFormat("err V[4] ( 4 , %d )\r\nerr V[5] ( 4 , %d )\r\nerr V[2] ( 2 , %d )\r\n",
                                                     int(sizeof(FIELDREF)), int(sizeof(FIELDREF)),
                                                     int(sizeof(STRINGREF))));
}

// With nothing registered there is no entry 0 to give a width, so the load fails at the first
// surplus entry.
TEST_F(DataRecordTest, SurplusOnARecordWithNothingRegisteredFails) {
    ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    const std::vector<uint8_t> files[] = {
        RecordBytes().U32(967).I32(0x7FFFFFFF).I32(0).bytes,
        RecordBytes().U32(967).I32(0).I32(2).Str("x").Str("y").bytes,
    };
    for (const auto& file : files) {
        WriteBytes("n.dat", file);
        cEmptyRecord r;
        EXPECT_EQ(r.LoadFromFile("n.dat"), 0);
    }
    // One line per file, although the counts are 0x7FFFFFFF and 2: the loop must stop at the first
    // failure and not run through the count.
    EXPECT_EQ(ReadText("Report_Game.txt"),
              StrFormat("err V[0] ( 0 , %d )\r\nerr V[0] ( 0 , %d )\r\n", int(sizeof(FIELDREF)), int(sizeof(STRINGREF))));
}

// The second item's text stays empty and its number is negative, so both cases go through the
// file. ListFile spells out the same values and has to change with this.
cSampleList MakeList() {
    cSampleList r;
    r.m_nId = 7;
    r.m_dScale = 0.5;
    r.m_strTitle = "list";
    r.m_vItem.resize(2);
    r.m_vItem[0].m_nKind = 3;
    r.m_vItem[0].m_strText = "a";
    r.m_vItem[1].m_nKind = -1;
    r.m_vValue = {10, -20};
    r.m_byEnd = 0xAB;
    return r;
}

// Behind the title come the item count, then each item with its own field and string counts, then
// the counted values and the end byte. Items carry no version of their own.
std::vector<uint8_t> ListFile() {
    return RecordBytes()
        .U32(967)
        .I32(2).I32(7).F64(0.5).I32(1).Str("list")
        .I32(2)
        .I32(1).I16(3).I32(1).Str("a")
        .I32(1).I16(-1).I32(1).Str("")
        .I32(2).I32(10).I32(-20)
        .U8(0xAB)
        .bytes;
}

TEST_F(DataRecordTest, TrailingListsAreSavedAfterTheStringsAndLoadBack) {
    cSampleList saved = MakeList();
    ASSERT_EQ(saved.SaveToFile("l.dat"), 1);
    EXPECT_EQ(ReadBytes("l.dat"), ListFile());

    cSampleList loaded;
    // More items than the file holds, so the load must shrink the list to 2 as well as fill it.
    loaded.m_vItem.resize(5);
    ASSERT_EQ(loaded.LoadFromFile("l.dat"), 1);
    ASSERT_EQ(loaded.m_vItem.size(), 2u);
    EXPECT_EQ(loaded.m_vItem[0].m_nKind, 3);
    EXPECT_EQ(loaded.m_vItem[0].m_strText, "a");
    EXPECT_EQ(loaded.m_vItem[1].m_nKind, -1);
    EXPECT_EQ(loaded.m_vValue, (cVector<int32_t>{10, -20}));
    EXPECT_EQ(loaded.m_byEnd, 0xAB);
}

TEST_F(DataRecordTest, ListElementsStartFromTheirDefaultState) {
    // Version 899: items without their string, and no value list.
    WriteBytes("old.dat", RecordBytes().U32(899).I32(0).I32(0).I32(1).I32(1).I16(4).I32(0).U8(5).bytes);
    cSampleList r;
    r.m_vValue = {1, 2, 3};
    // The last byte reaches m_byEnd only if the value list is skipped for this version. Read as a
    // count it would be too short, and the load would fail.
    ASSERT_EQ(r.LoadFromFile("old.dat"), 1);
    ASSERT_EQ(r.m_vItem.size(), 1u);
    EXPECT_EQ(r.m_vItem[0].m_nKind, 4);
    EXPECT_EQ(r.m_vValue, (cVector<int32_t>{1, 2, 3}));
    EXPECT_EQ(r.m_byEnd, 5);
}

TEST_F(DataRecordTest, EveryTruncationOfAFileFails) {
    const std::vector<uint8_t> whole = ListFile();
    // Runs from an empty file to one that lacks only its last byte, and each of these lengths has
    // to fail.
    for (size_t size = 0; size < whole.size(); ++size) {
        WriteBytes("t.dat", std::vector<uint8_t>(whole.begin(), whole.begin() + size));
        cSampleList r;
        EXPECT_EQ(r.LoadFromFile("t.dat"), 0) << size;
    }
    EXPECT_EQ(bForceQuit.load(), 0) << "a short file is no bad index";
}

TEST_F(DataRecordTest, HostileCountsAndLengthsFailAtOnce) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* title;  // what was read before the failure stays read
    };
    // Starts a file with the two real fields, 7 and 0.5, behind whatever field count a case
    // claims.
    auto body = [](int32_t fields) { return RecordBytes().U32(967).I32(fields).I32(7).F64(0.5); };
    const Case cases[] = {
        {"header cut", {0xC7, 0x03}, "kept"},
        {"fields cut", RecordBytes().U32(967).I32(2).I32(7).U8(0).bytes, "kept"},
        {"field count 0x7FFFFFFF", body(0x7FFFFFFF).I32(1).Str("x").I32(0).I32(0).U8(0).bytes, "kept"},
        {"string count 0x7FFFFFFF", body(2).I32(0x7FFFFFFF).Str("x").bytes, "kept"},
        {"string length 0x7FFFFFFF", body(2).I32(1).I32(0x7FFFFFFF).Raw("abc", 4).bytes, "kept"},
        {"string length 0x80000000", body(2).I32(1).U32(0x80000000u).Raw("abc", 4).bytes, "kept"},
        {"string length 0", body(2).I32(1).I32(0).I32(0).I32(0).U8(0).bytes, "kept"},
        {"list count 10^9", body(2).I32(1).Str("x").I32(1000000000).bytes, "x"},
        {"list count -1", body(2).I32(1).Str("x").I32(-1).I32(0).U8(0).bytes, "x"},
        {"value count 10^9", body(2).I32(1).Str("x").I32(0).I32(1000000000).I32(1).bytes, "x"},
        {"value count -5", body(2).I32(1).Str("x").I32(0).I32(-5).U8(0).bytes, "x"},
    };
    for (const Case& c : cases) {
        WriteBytes("h.dat", c.file);
        cSampleList r;
        r.m_strTitle = "kept";
        EXPECT_EQ(r.LoadFromFile("h.dat"), 0) << c.what;
        // Strings are read before the lists, so a case that fails in a list has already stored
        // "x", while an earlier failure leaves "kept".
        EXPECT_EQ(r.m_strTitle, c.title) << c.what;
        // A huge count has to be refused before the list is resized for it.
        EXPECT_TRUE(r.m_vItem.empty()) << c.what;
    }
}

TEST_F(DataRecordTest, FieldCountsOfZeroOrBelowReadNothing) {
    // A negative field count is taken as zero and the load succeeds, unlike a negative list count,
    // which fails it.
    for (int32_t count : {0, -1, INT32_MIN}) {
        WriteBytes("z.dat", RecordBytes().U32(967).I32(count).I32(0).bytes);
        cPlainRecord r = MakePlain();
        EXPECT_EQ(r.LoadFromFile("z.dat"), 1);
        ExpectSamePlain(r, MakePlain());
    }
}

// A record holds references to its own members. If a copy took them over as they are, RemoveCR on
// the copy would change the source, so the source is checked after each call.
TEST_F(DataRecordTest, CopiesReferToTheirOwnMembers) {
    cSampleItem a;
    a.m_strText = "a\r";
    cSampleItem assigned;
    // Assigning to an existing object and constructing from one are separate paths, and both must
    // leave the references right.
    assigned = a;
    cSampleItem constructed(a);
    // RemoveCR works on the lists as they stand, without registering first.
    assigned.RemoveCR();
    EXPECT_EQ(assigned.m_strText, "a");
    EXPECT_EQ(a.m_strText, "a\r");
    constructed.RemoveCR();
    EXPECT_EQ(constructed.m_strText, "a");
    EXPECT_EQ(a.m_strText, "a\r");

    // The elements of a growing list are copied many times over.
    cVector<cSampleItem> list;
    for (int i = 0; i < 40; ++i) {
        list.push_back(a);
        // The text is set on the stored element, so its number shows whether the references still
        // lead to the right one after the list has moved.
        list.back().m_strText = std::to_string(i) + "\r";
    }
    for (cSampleItem& item : list) item.RemoveCR();
    for (int i = 0; i < 40; ++i) EXPECT_EQ(list[i].m_strText, std::to_string(i));
}

TEST_F(DataRecordTest, CopyFromTakesRegisteredMembersOnly) {
    cSampleList from = MakeList();
    cSampleList to;
    to.m_vValue = {5};
    // Only the id, the scale and the title are registered. The two lists and the end byte stay
    // outside, so they keep the target's values.
    to.CopyFrom(from);
    EXPECT_EQ(to.m_nId, 7);
    EXPECT_EQ(to.m_dScale, 0.5);
    EXPECT_EQ(to.m_strTitle, "list");
    EXPECT_TRUE(to.m_vItem.empty());
    EXPECT_EQ(to.m_vValue, (cVector<int32_t>{5}));
    EXPECT_EQ(to.m_byEnd, 0);

    cSampleList assigned;
    assigned = from;
    EXPECT_EQ(assigned.m_vItem.size(), 2u) << "the assignment copies every member";
}

TEST_F(DataRecordTest, ClearZeroesRegisteredMembers) {
    cSampleList r = MakeList();
    // As with CopyFrom, the lists and the end byte are not registered and survive.
    r.Clear();
    EXPECT_EQ(r.m_nId, 0);
    EXPECT_EQ(r.m_dScale, 0.0);
    EXPECT_EQ(r.m_strTitle, "");
    EXPECT_EQ(r.m_vItem.size(), 2u);
    EXPECT_EQ(r.m_byEnd, 0xAB);
}

TEST(LoadFileTest, StringEntries) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        std::string text;
    };
    // The length counts the zero byte, so 1 alone is an empty string with nothing behind it, and 0
    // is invalid. The text is cut at the first zero byte, and a failed read leaves the target as
    // it was.
    const Case cases[] = {
        {RecordBytes().I32(1).bytes, true, ""},
        {RecordBytes().I32(4).Raw("abc", 4).bytes, true, "abc"},
        {RecordBytes().I32(4).Raw("a\0b", 4).bytes, true, "a"},
        {RecordBytes().I32(2).Raw("ab", 2).bytes, true, "ab"},  // no zero byte: both bytes
        {RecordBytes().I32(5).Raw("abc", 4).bytes, false, "kept"},
        {RecordBytes().I32(0).bytes, false, "kept"},
        {RecordBytes().I32(-1).bytes, false, "kept"},
        {{1, 0}, false, "kept"},
    };
    for (const Case& c : cases) {
        cLoadFile file(c.bytes);
        std::string text = "kept";
        EXPECT_EQ(file.ReadString(text), c.ok);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(file.Failed(), !c.ok);
    }
}

TEST(LoadFileTest, AFailedFileReadsNothingMore) {
    // The count of -3 fails the file while the four bytes of 42 are still unread. From then on
    // reads are refused, targets keep their values and Left gives 0.
    cLoadFile file(RecordBytes().I32(-3).I32(42).bytes);
    int32_t count = 5;
    EXPECT_FALSE(file.ReadCount(count, 1));
    EXPECT_EQ(count, 5);
    int32_t value = 1;
    EXPECT_FALSE(file.Read(value)) << "the bytes are there, but the file has failed";
    EXPECT_EQ(value, 1);
    EXPECT_EQ(file.Left(), 0u);

    cLoadFile exact(RecordBytes().I32(2).I16(1).I16(2).bytes);
    std::vector<int16_t> values;
    EXPECT_TRUE(exact.ReadValues(values));
    EXPECT_EQ(values, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(exact.Left(), 0u);
}

TEST(LoadFileTest, ValueListsThatKeepTheirContentsWhenNothingIsStored) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        std::vector<int32_t> list;
    };
    // A count of zero or below is a success that keeps the old list. A count with too few values
    // behind it fails, and again the list is kept whole, not partly overwritten.
    const Case cases[] = {
        {RecordBytes().I32(0).bytes, true, {7, 8}},
        {RecordBytes().I32(-4).bytes, true, {7, 8}},
        {RecordBytes().I32(3).I32(1).I32(2).I32(3).bytes, true, {1, 2, 3}},
        {RecordBytes().I32(3).I32(1).I32(2).bytes, false, {7, 8}},
        {RecordBytes().I32(0x7FFFFFFF).bytes, false, {7, 8}},
    };
    for (const Case& c : cases) {
        cLoadFile file(c.bytes);
        std::vector<int32_t> list = {7, 8};
        EXPECT_EQ(file.ReadValuesOrKeep(list), c.ok);
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(file.Failed(), !c.ok);
    }
}

TEST_F(DataRecordTest, StringListsAreCutAtZeroBytesAndReplacedOnlyWhenWhole) {
    std::unique_ptr<cSaveFile> out = OpenSaveFile("s.dat");
    ASSERT_TRUE(out);
    // The third string holds three bytes, but only "c" is written, with length 2.
    out->WriteStrings({"ab", "", std::string("c\0d", 3)});
    ASSERT_EQ(CloseDataFile(std::move(out)), 1);
    const std::vector<uint8_t> expected =
        RecordBytes().U32(967).I32(3).Str("ab").Str("").Str("c").bytes;
    EXPECT_EQ(ReadBytes("s.dat"), expected);

    // The first four bytes are the version, which cLoadFile does not expect when it is given bytes
    // directly.
    cLoadFile whole(std::vector<uint8_t>(expected.begin() + 4, expected.end()));
    std::vector<std::string> list = {"old"};
    EXPECT_TRUE(whole.ReadStrings(list));
    EXPECT_EQ(list, (std::vector<std::string>{"ab", "", "c"}));

    // Without the final byte the third string claims 2 bytes and has 1. The first two were
    // readable, yet the old list has to stay.
    cLoadFile cut(std::vector<uint8_t>(expected.begin() + 4, expected.end() - 1));
    list = {"old"};
    EXPECT_FALSE(cut.ReadStrings(list));
    EXPECT_EQ(list, std::vector<std::string>{"old"});
}
