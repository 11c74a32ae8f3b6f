// The notices of a test play to the authoring tool go to the file that RT_EDITOR_NOTICE_FILE names,
// a name from outside: the program itself, started for a test play in a window, writes them only to
// a regular file that is none of its own, whatever name or link reaches it. A name it refuses is said
// once on standard error, and the play goes on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Eventually.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "platform/editor/EditorNotice.h"

namespace editor_notice_file {

namespace fs = std::filesystem;
using testing_support::VirtualDisplay;

class EditorNoticeFileTest : public windowed_program::WindowedProgramTest {
protected:
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }

    // The lines of standard error that name the variable.
    static std::vector<std::string> NoticeLines() {
        std::vector<std::string> lines;
        for (const std::string& line : testing_support::SplitLines(StandardError()))
            if (line.starts_with(platform::EDITOR_NOTICE_VARIABLE)) lines.push_back(line);
        return lines;
    }
};

// The files under a folder, links not followed, with their bytes.
std::map<std::string, std::vector<uint8_t>> Files(const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = testing_support::ReadBytes(entry.path());
    return files;
}

long long MsSince(std::chrono::steady_clock::time_point then) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - then).count();
}

std::vector<std::string> Names(const std::map<std::string, std::vector<uint8_t>>& files) {
    std::vector<std::string> names;
    for (const auto& entry : files) names.push_back(entry.first);
    return names;
}

// The project kept elsewhere and played through data\ linked to it, the natural way to play a
// project from where the authoring tool keeps it, with the notices named into that project: the
// play goes on, the refusal is said once, and the project keeps every byte and no file is added to it.
// (Which names are refused is the notice's own test; this is the program as a player starts it.)
TEST_F(EditorNoticeFileTest, ANoticeFileInAProjectLinkedAsDataIsRefusedAndThePlayGoesOn) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const fs::path project = fs::current_path() / "elsewhere" / "project";
    fs::create_directories(project.parent_path());
    fs::rename("data", project);
    fs::create_directory_symlink(project, "data");
    const std::map<std::string, std::vector<uint8_t>> files = Files(project);
    const fs::path file = project / "System.dat";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));

    windowed_program::FrameNoticePipe frames;
    testing_support::ChildProcess play =
        Copy(X().Name(), "stderr.txt", {{platform::EDITOR_NOTICE_VARIABLE, file.string()}}, {"data/stg4/Stage1.stg4_967"});
    child_ = frames.GiveTo(play).Start();
    ASSERT_GT(child_, 0);
    frames.CloseWriteEnd();
    EXPECT_TRUE(frames.Arrive(3)) << "the play does not go on";
    ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }))
        << StandardError();
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));

    const std::vector<std::string> told = {std::string(platform::EDITOR_NOTICE_VARIABLE) + "=" + file.string() +
                                           " refused: one of the program's own files"};
    EXPECT_EQ(NoticeLines(), told);
    const std::vector<std::string> report = Report();
    EXPECT_TRUE(
        std::none_of(report.begin(), report.end(), [](const std::string& l) { return l.starts_with("notice"); }));
    const std::map<std::string, std::vector<uint8_t>> after = Files(project);
    EXPECT_EQ(Names(after), Names(files));
    for (const auto& [name, bytes] : files) EXPECT_TRUE(after.contains(name) && after.at(name) == bytes) << name;
}

// A project whose data\ holds links to large trees of the system's, /usr and the root: the notices of a
// test play go to a file of the player's outside the run folder, each at once. What is timed from
// here is the start of the program to its first notice written, and the close to its end (the second
// notice comes in it), each well under a second on an idle machine and bounded at 5 s for a loaded
// one: a notice that walked what data\ links to would take seconds (the root: tens). Each notice's own
// time is bounded in-process by the notices' own test.
TEST_F(EditorNoticeFileTest, NoticesComeAtOnceWhateverDataLinksTo) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    // What the test makes outside its folder, and links that lead out of it, removed before the
    // folder is cleared (which would look into what they lead to).
    struct Outside {
        const fs::path notes = fs::temp_directory_path() / ("rt-notices-" + std::to_string(::getpid()));
        Outside() {
            fs::create_directory_symlink("/usr", "data/usr");
            fs::create_directory_symlink("/", "data/root");
            fs::create_directories(notes);
        }
        ~Outside() {
            fs::remove("data/usr");
            fs::remove("data/root");
            fs::remove_all(notes);
        }
    } outside;
    const fs::path file = outside.notes / "notices.txt";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));

    windowed_program::FrameNoticePipe frames;
    testing_support::ChildProcess play =
        Copy(X().Name(), "stderr.txt", {{platform::EDITOR_NOTICE_VARIABLE, file.string()}}, {"data/stg4/Stage1.stg4_967"});
    const auto started = std::chrono::steady_clock::now();
    child_ = frames.GiveTo(play).Start();
    ASSERT_GT(child_, 0);
    frames.CloseWriteEnd();
    EXPECT_TRUE(testing_support::Eventually([&] { return testing_support::ReadText(file) == "notice 1 1\n"; }))
        << StandardError();
    const long long firstNoticeMs = MsSince(started);
    EXPECT_TRUE(frames.Arrive(3)) << "the play does not go on";
    ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }))
        << StandardError();
    const auto closing = std::chrono::steady_clock::now();
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));
    const long long closeMs = MsSince(closing);

    EXPECT_EQ(testing_support::ReadText(file), "notice 1 1\nnotice 0 1\n");
    EXPECT_EQ(NoticeLines(), std::vector<std::string>());
    EXPECT_LT(firstNoticeMs, 5000);
    EXPECT_LT(closeMs, 5000);
}

}  // namespace editor_notice_file
