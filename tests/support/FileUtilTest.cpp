/*
 * Checks the path and file helpers on names in stored form, backslash-separated Shift-JIS, against
 * a host that uses forward slashes and UTF-8. The path tests compare edited strings, often from a
 * table of inputs and results. The file tests build a small tree inside a TempFolder with host
 * names, then reach it through stored names. A helper's 1 or 0 is checked along with what it
 * leaves in its output, because a 0 does not mean the same for the output in every helper.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/files/HostPath.h"
#include "support/FileUtil.h"

using namespace testing_support;
namespace fs = std::filesystem;

TEST(SjisTextTest, CountCharsAndLeadBytes) {
    // The two-byte character, a and b make 3; the line break adds nothing. The literal is split
    // because the hex escape would otherwise take the a as another digit.
    EXPECT_EQ(CountChars("\x88\x9F" "a\nb"), 3);
    EXPECT_EQ(CountChars(""), 0);
    EXPECT_EQ(CountChars("\x88"), 1) << "a lead byte at the end is a character of its own";
    EXPECT_TRUE(IsSJISChar("\x95\x5C"));
    EXPECT_FALSE(IsSJISChar("\x95"));
    // 0x5C can be a trail byte, but only after a lead byte, which a is not.
    EXPECT_FALSE(IsSJISChar("a\x5C"));
}

struct PathCase {
    const char* in;
    const char* out;
};

TEST(PathTest, StripFolder) {
    // Only a separator with something after it cuts the path, so a lone or final one stays. In the
    // fourth case the separator is byte 1 and the 0x5C at byte 3 belongs to the character, so the
    // name starts at byte 2.
    const PathCase cases[] = {
        {"data\\stage.stg4_967", "stage.stg4_967"},
        {"abc\\", "abc\\"},
        {"\x95\x5C", "\x95\x5C"},                             // 表: its trail byte is no separator
        {"a\\\x95\x5C", "\x95\x5C"},
        {"\x93\xFA\\x.bmp", "x.bmp"},                        // 日 then a real separator
        {"\x83\x5C\x83\x74\x83\x67\\a.txt", "a.txt"},       // ソフト
        {"", ""},
        {"\\", "\\"},
    };
    for (const PathCase& c : cases) {
        std::string p = c.in;
        StripFolder(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

TEST(PathTest, StripFileName) {
    // The separator is kept with the folder, so a file name can be appended directly; without one
    // nothing remains.
    const PathCase cases[] = {
        {"bgm\\title.mid", "bgm\\"},
        {"title.mid", ""},
        {"\\a", "\\"},
        {"\x95\x5C\\x.bmp", "\x95\x5C\\"},                   // folder 表 stays whole
        {"\x95\x5C", ""},
        {"\x93\xFA\\a", "\x93\xFA\\"},
    };
    for (const PathCase& c : cases) {
        std::string p = c.in;
        StripFileName(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

TEST(PathTest, ExtensionsLookOnlyAtTheFileName) {
    std::string out;
    EXPECT_EQ(ReplaceExtension(out, "a.b.c", "x"), 1);
    EXPECT_EQ(out, "a.b.x");
    // A null extension removes the old one together with its dot.
    EXPECT_EQ(ReplaceExtension(out, "a.b.c", nullptr), 1);
    EXPECT_EQ(out, "a.b");
    // The only dot is in the folder's name, so nothing is replaced and the result is 0, yet out
    // still receives the whole input in place of the earlier a.b.
    EXPECT_EQ(ReplaceExtension(out, "data.old\\stage", "x"), 0);
    EXPECT_EQ(out, "data.old\\stage");

    std::string p = "noext";
    EXPECT_EQ(RemoveExtension(p), 0);
    EXPECT_EQ(p, "noext");
    p = "dir.v2\\file";
    EXPECT_EQ(RemoveExtensionStr(p), 0);
    EXPECT_EQ(p, "dir.v2\\file");
    p = "dir\\file.txt";
    EXPECT_EQ(RemoveExtension(p), 1);
    EXPECT_EQ(p, "dir\\file");

    EXPECT_EQ(GetExtension(out, "x\\s.stg4_967"), 1);
    EXPECT_EQ(out, "stg4_967");
    // Unlike ReplaceExtension, GetExtension must leave out alone when it finds no extension; the
    // marker text shows that.
    out = "kept";
    EXPECT_EQ(GetExtension(out, "a.b\\c"), 0);
    EXPECT_EQ(out, "kept");
}

TEST(PathTest, NumberFileName) {
    std::string out;
    EXPECT_EQ(NumberFileName(out, "replay.rpl4_967", 2), 1);
    EXPECT_EQ(out, "replay (2).rpl4_967");
    EXPECT_EQ(NumberFileName(out, "rpl.d\\replay", 2), 0);
    // A 100-character extension must come through uncut behind the inserted number.
    std::string longExt = "name." + std::string(100, 'e');
    EXPECT_EQ(NumberFileName(out, longExt, 10), 1);
    EXPECT_EQ(out, "name (10)." + std::string(100, 'e'));
}

TEST(PathTest, FullAndRelativePaths) {
    TempFolder folder;
    std::string cwd = fs::current_path().string();
    // The current folder in stored spelling, the prefix expected of the full paths below.
    std::string stored = cwd;
    for (char& c : stored)
        if (c == '/') c = '\\';

    std::string p = "Report_Game.txt";
    EXPECT_EQ(MakeFullPath(p), 1);
    EXPECT_EQ(p, stored + "\\Report_Game.txt");
    std::string q = p;
    EXPECT_EQ(MakeFullPath(q), 1);
    EXPECT_EQ(q, p) << "an absolute path stays";
    // a and .. cancel out and the single dot drops away, leaving b\c.txt. Neither folder exists,
    // so the path is resolved as text.
    p = "a\\..\\b\\.\\c.txt";
    MakeFullPathStr(p);
    EXPECT_EQ(p, stored + "\\b\\c.txt");

    p = stored + "\\data\\stg4\\s.stg4_967";
    EXPECT_EQ(MakeRelativePath(p, 1), 1);
    EXPECT_EQ(p, "data\\stg4\\s.stg4_967");
    p = stored + "\\s.stg4_967";
    EXPECT_EQ(MakeRelativePathStr(p, 0), 1);
    EXPECT_EQ(p, ".\\s.stg4_967");
    // The input mixes host separators into the path; one step up from the current folder reaches
    // its sibling.
    p = fs::path(cwd).parent_path().string() + "/other/x.txt";
    EXPECT_EQ(MakeRelativePath(p, 1), 1);
    EXPECT_EQ(p, "..\\other\\x.txt");
    p = "rel\\x";
    EXPECT_EQ(MakeRelativePath(p, 1), 1);
    EXPECT_EQ(p, "rel\\x");
    // No relative path leads to another drive, so this fails, whereas the already relative path
    // above succeeds unchanged.
    p = "D:\\x";
    EXPECT_EQ(MakeRelativePath(p, 1), 0);
}

// Folder names that code page 932 cannot hold, as the host spells them: josé, 〜 (U+301C), 한글.
const char* const kHostFolders[] = {"jos\xC3\xA9", "\xE3\x80\x9C", "\xED\x95\x9C\xEA\xB8\x80"};

TEST(PathTest, FullPathsInAFolderTheCodePageCannotHoldNameThatFolder) {
    for (const char* name : kHostFolders) {
        SCOPED_TRACE(name);
        TempFolder folder;
        fs::create_directory(name);
        fs::current_path(name);
        const fs::path cwd = fs::current_path();

        std::string report = "Report_Game.txt";
        EXPECT_EQ(MakeFullPath(report), 1);
        // The file is made through the stored path and looked for through the host path, which
        // proves that both lead to the same place even though the code page cannot spell the
        // folder.
        FILE* f = platform::OpenFile(report, "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        EXPECT_TRUE(fs::is_regular_file(cwd / "Report_Game.txt"));

        // A stage named on the command line by its full path is found relative to the folder.
        WriteText("data/stg4/s.stg4_967", "");
        std::string stage = platform::FromHostPath(cwd / "data/stg4/s.stg4_967");
        EXPECT_EQ(MakeRelativePath(stage, 1), 1);
        EXPECT_EQ(stage, "data\\stg4\\s.stg4_967");
        std::string found;
        EXPECT_EQ(FindVersionedFile(found, platform::FromHostPath(cwd / "data/stg4/s.stg4"), "stg4"), 1);
    }
}

TEST(PathTest, NamesFromProjectDataStayInsideTheFolder) {
    struct NameCase {
        const char* name;
        bool inside;
    };
    // What counts is that no step climbs above the start: wave\..\.. goes down one and up two, so
    // it is outside, while bmp\..\wave comes back to the start and goes down again. No such files
    // are made, so the spelling decides.
    const NameCase cases[] = {
        {"wave\\jump.wav", true},
        {"bmp/picture/a.bmp", true},
        {"bmp\\..\\wave\\a.wav", true},
        {".\\bgm\\.\\a.mid", true},
        {"\x95\x5C\\..\\a.bmp", true},  // 表 (its trail byte is 0x5C), then back to where it started
        {"\x95\x5C..\\a.bmp", true},    // 表.. is one name
        {"..\\outside.wav", false},
        {"wave\\..\\..\\outside.wav", false},
        {"bgm/../../outside.mid", false},
        {"\\dev\\zero", false},
        {"/dev/zero", false},
        {"\\\\server\\share\\a.wav", false},
        {"C:\\Windows\\a.wav", false},
        {"c:a.wav", false},  // relative to the current folder of drive C
        {"", true},
    };
    for (const NameCase& c : cases) EXPECT_EQ(IsNameInsideFolder(c.name), c.inside) << c.name;
}

TEST(FileTest, FindVersionedFilePicksTheHighestNumber) {
    TempFolder folder;
    WriteText("stg/s.stg4_012", "");
    WriteText("stg/s.stg4_967", "");
    std::string out;
    EXPECT_EQ(FindVersionedFile(out, "stg\\s.stg4", "stg4"), 1);
    EXPECT_EQ(out, "stg\\s.stg4_967");
    // A failed search keeps the earlier result in out.
    EXPECT_EQ(FindVersionedFileStr(out, "stg\\t.stg4", "stg4"), 0);
    EXPECT_EQ(out, "stg\\s.stg4_967");
}

TEST(FileTest, StoredPathsFindFilesWithoutRegardToCase) {
    TempFolder folder;
    WriteText("bmp/chara.bmp", "x");
    WriteText("\xE8\xA1\xA8/a.txt", "y");  // the folder 表, spelt in UTF-8 on the host
    EXPECT_TRUE(FileExists("BMP\\Chara.bmp"));
    EXPECT_TRUE(FileExists("bmp/CHARA.BMP"));
    EXPECT_FALSE(FileExists("bmp\\other.bmp"));
    EXPECT_TRUE(FileExists("\x95\x5C\\a.txt")) << "表\\a.txt in Shift-JIS";
    uint64_t created = 0, accessed = 0, written = 0;
    EXPECT_EQ(GetFileTimes("Bmp\\chara.BMP", &created, &accessed, &written), 1);
    EXPECT_GT(written, 116444736000000000ull) << "after 1970 in Windows file time";
    EXPECT_EQ(GetFileTimes("bmp\\none.bmp", &created, nullptr, nullptr), 0);
}

TEST(FileTest, FindFilesMatchesTheExtensionPattern) {
    TempFolder folder;
    WriteText("data/stg4/b.stg4_967", "");
    WriteText("data/stg4/a.STG4_012", "");
    WriteText("data/stg4/c.txt", "");
    // The entry already present shows that matches are appended to the list. They carry the folder
    // as a prefix and come in name order, though b was written first, and the pattern ignores
    // case.
    std::vector<std::string> list{"kept"};
    EXPECT_EQ(FindFiles(list, "data\\stg4", "stg4*"), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "data\\stg4\\a.STG4_012", "data\\stg4\\b.stg4_967"}));
    EXPECT_EQ(FindFiles(list, "data\\stg4\\", "rpl4*"), 0);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(FindFiles(list, "missing", "stg4*"), 0);
}

TEST(FileTest, DeleteFolderDeletesLinksAndNotWhatTheyPointTo) {
    TempFolder folder;
    WriteText("keep/file.txt", "kept");
    WriteText("gone/a.txt", "");
    // A link's relative target is resolved from the folder holding the link, hence the ../ here
    // and none for the link beside keep.
    fs::create_directory_symlink("../keep", "gone/folder_link");
    fs::create_symlink("../keep/file.txt", "gone/file_link");
    fs::create_directory_symlink("keep", "link");
    EXPECT_EQ(DeleteFolder("link"), 0) << "a link to a folder is no folder to empty";
    EXPECT_EQ(DeleteFolder("gone"), 1);
    // symlink_status does not follow links, so a dangling link left under this name would also be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status("gone")));
    EXPECT_TRUE(fs::is_symlink("link"));
    EXPECT_EQ(ReadText("keep/file.txt"), "kept");
}

TEST(FileTest, DeleteFolderStopsAtAReadOnlyFile) {
    TempFolder folder;
    WriteText("gone/a.txt", "");
    WriteText("gone/sub/b.txt", "");
    EXPECT_EQ(DeleteFolder("gone"), 1);
    EXPECT_FALSE(fs::exists("gone"));
    EXPECT_EQ(DeleteFolder("gone"), 0);

    WriteText("ro/a.txt", "");
    WriteText("ro/b.txt", "");
    WriteText("ro/c.txt", "");
    ::chmod("ro/b.txt", 0444);
    // Files go in name order: a is deleted, b stops the run and c is never reached. The host
    // itself would allow removing b, since that depends on the folder's permissions and not the
    // file's, so DeleteFolder has to refuse by looking at the file's mode.
    EXPECT_EQ(DeleteFolder("ro\\"), 0);
    EXPECT_FALSE(fs::exists("ro/a.txt"));
    EXPECT_TRUE(fs::exists("ro/b.txt"));
    EXPECT_TRUE(fs::exists("ro/c.txt"));
}
