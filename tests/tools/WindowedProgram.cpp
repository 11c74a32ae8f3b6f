/*
 * Helpers and a test fixture that run the game as a child process and judge it from outside. SetUp
 * lays out a project in the working folder; a test opens an X display if it needs one, then Start
 * or StartInWindow stores the child's pid and window id, which the key, box and ending methods
 * use. Keys and focus go through xdotool, the screen is read back as pixels, and frames can be
 * counted over a pipe. Each way of ending the child reaps it and sets child_ back to -1, so that
 * TearDown kills only what still runs.
 */
#include "WindowedProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "DefaultProject.h"
#include "Eventually.h"
#include "ProgramReset.h"
#include "data/player/cFreeData.h"
#include "data/player/cReplayData.h"
#include "data/system/SystemData.h"
#include "platform/graphics/BmpReader.h"
#include "platform/instance/SingleInstance.h"
#include "platform/text/TextCodec.h"
#include "shell/cWindowData.h"
#include "support/RecordFile.h"

namespace windowed_program {

namespace fs = std::filesystem;

int ScreenPixels(const platform::Frame& screen, uint32_t colour) {
    return static_cast<int>(std::count(screen.pixels.begin(), screen.pixels.end(), colour));
}

// A hundred pixels or fewer do not count, so a few stray pixels of the same blue are not taken for
// a dialog.
bool CaptionShown(const platform::Frame& screen) { return ScreenPixels(screen, kCaptionBlue) > 100; }

int SeaPixels(const platform::Frame& screen) {
    platform::Bitmap sea;
    if (!platform::LoadBmpFile("bmp\\WorldBack.bmp", sea)) return 0;
    // In a set each colour stands once, so a screen pixel adds 0 or 1 however often the picture
    // repeats its colour.
    std::set<uint32_t> colours(sea.pixels.begin(), sea.pixels.end());
    int count = 0;
    for (uint32_t pixel : screen.pixels) count += static_cast<int>(colours.count(pixel));
    return count;
}

std::vector<uint8_t> SavedRecord(cDataRecord& record, const std::string& name) {
    // The version is a global that the save runs under; it goes back to 0 afterwards, the value
    // SetUp leaves.
    dwDataVersion = DATA_VERSION;
    EXPECT_EQ(record.SaveToFile(name), 1);
    dwDataVersion = 0;
    return testing_support::ReadBytes(name);
}

void ExpectTheSavesOfAClose() {
    cReplayData replay;
    cFreeData free;
    // The expected bytes are written under a name of their own, since saving a fresh record to
    // user_data would overwrite the very file to be checked.
    EXPECT_EQ(testing_support::ReadBytes("user_data/Replay.dat"), SavedRecord(replay, "fresh_Replay.dat"));
    EXPECT_EQ(testing_support::ReadBytes("user_data/Free.dat"), SavedRecord(free, "fresh_Free.dat"));
}

std::vector<uint8_t> StoredPlacement(const testing_support::VirtualDisplay::Placement& placed) {
    cWindowData record;
    // Takes the frame's borders off the client area's position: a client at 105,130 with a left
    // border of 5 and a top of 30 is stored as 100,100.
    record.Set(placed.x - placed.left, placed.y - placed.top, placed.width, placed.height, 0);
    return SavedRecord(record, "expected_Window.dat");
}

void RecordReplaysWithTheFileChooser() {
    recSystem.m_bReplayRecord = 1;
    recSystem.m_bFileDialog = 1;
    dwDataVersion = DATA_VERSION;
    ASSERT_TRUE(recSystem.SaveToFile("data/System.dat"));
    dwDataVersion = 0;
}

void PassOverTheDbusLeak(testing_support::ChildProcess& copy) {
    testing_support::WriteText("lsan.supp", "leak:libdbus-1.so\n");
    copy.Set("LSAN_OPTIONS", "suppressions=" + (fs::current_path() / "lsan.supp").string());
}

FrameNoticePipe::FrameNoticePipe() {
    int fds[2];
    // Only the copy that is given it gets the write end; no copy gets the read end.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    // When the pipe could not be made both ends stay -1: the closes then do nothing, and poll
    // passes over a negative descriptor, so Arrive fails at its limit.
    read_ = fds[0];
    write_ = fds[1];
}

FrameNoticePipe::~FrameNoticePipe() {
    CloseWriteEnd();
    CloseReadEnd();
}

// Must come before CloseWriteEnd, which leaves -1 in place of the descriptor's number.
testing_support::ChildProcess& FrameNoticePipe::GiveTo(testing_support::ChildProcess& copy) const {
    return copy.Set("RT_FRAME_NOTICE_FD", std::to_string(write_)).Give(write_, write_);
}

void FrameNoticePipe::CloseWriteEnd() {
    if (write_ >= 0) ::close(write_);
    // Forgetting the number keeps a second call, or the destructor, from closing an unrelated
    // descriptor that was given the same number since.
    write_ = -1;
}

void FrameNoticePipe::CloseReadEnd() {
    if (read_ >= 0) ::close(read_);
    read_ = -1;
}

// Waits up to 10 ms and reads at most 64 bytes. Silence, an error and the end of the pipe all give
// 0. Bytes that are no notices are counted too, but set `foreign_`, which is never cleared again.
int FrameNoticePipe::Take() const {
    pollfd p{read_, POLLIN, 0};
    char notices[64];
    if (::poll(&p, 1, 10) != 1) return 0;
    const ssize_t n = ::read(read_, notices, sizeof notices);
    if (n <= 0) return 0;
    foreign_ = foreign_ || std::any_of(notices, notices + n, [](char c) { return c != platform::FRAME_NOTICE; });
    return static_cast<int>(n);
}

// What is read is used up, surplus included: if five notices come in one read while three are
// awaited, the next call starts again from 0.
bool FrameNoticePipe::Arrive(int count) const {
    int arrived = 0;
    return testing_support::Eventually([&] {
        arrived += Take();
        return arrived >= count;
    });
}

bool FrameNoticePipe::OnlyNoticesCame() const {
    // Empties the pipe until 10 ms pass without a byte or the pipe has ended. Bytes that Arrive
    // took earlier count as well, through `foreign_`.
    while (Take() > 0) {
    }
    return !foreign_;
}

void WindowedProgramTest::SetUp() {
    testing_support::ResetWholeProgram();
    dwDataVersion = DATA_VERSION;
    ASSERT_TRUE(default_project::WriteProjectFiles());
    ASSERT_TRUE(default_project::WriteMediaFiles());
    dwDataVersion = 0;
    // The first start's question whether to copy the project is not what these tests are about.
    fs::copy("default", "data", fs::copy_options::recursive);
}

void WindowedProgramTest::TearDown() {
    EndProgram();
    testing_support::ResetWholeProgram();
}

testing_support::ChildProcess WindowedProgramTest::Copy(const std::string& display, const std::string& errors,
                                                       const Environment& environment,
                                                       const std::vector<std::string>& arguments,
                                                       const std::string& program) {
    testing_support::ChildProcess copy(program, arguments);
    copy.Open(STDERR_FILENO, errors, O_WRONLY | O_CREAT | O_TRUNC);
    // The display settings of whoever runs the tests must not reach the copy; with an empty
    // `display` it has none at all.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) copy.Unset(name);
    if (!display.empty()) copy.Set("DISPLAY", display);
    PassOverTheDbusLeak(copy);
    // Set last, after the defaults above, so that a test can name one of those variables itself.
    for (const auto& [name, value] : environment) copy.Set(name, value);
    return copy;
}

void WindowedProgramTest::Start(const std::string& display, const Environment& environment) {
    child_ = Copy(display, "stderr.txt", environment).Start();
    ASSERT_GE(child_, 0);
}

// The check matters: kill with -1 would signal every process the user may signal, and with 0 the
// test's own process group. The wait after the kill leaves no zombie.
void WindowedProgramTest::EndProgram() {
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    child_ = -1;
}

void WindowedProgramTest::ExpectRunsHeadless(const FrameNoticePipe& frames) {
    EXPECT_TRUE(frames.Arrive(3)) << StandardError();
    const std::string maps = testing_support::ReadText("/proc/" + std::to_string(child_) + "/maps");
    // The control for the next check: if the list could not be read, the absence of SDL in it
    // would prove nothing. It has to be read while the program still runs.
    EXPECT_NE(maps.find("libvorbisfile"), std::string::npos) << "the program's own libraries are listed";
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos);
    EndProgram();
    EXPECT_EQ(StandardError(), "");
}

void WindowedProgramTest::OpenDisplay(int width, int height, bool managed, const std::vector<std::string>& serverArgs) {
    // The old server goes before the new one is made; assignment alone would have both running for
    // a while.
    display_.reset();
    display_ = std::make_unique<VirtualDisplay>(width, height, serverArgs);
    ASSERT_FALSE(display_->Name().empty());
    if (managed) {
        ASSERT_TRUE(display_->StartWindowManager()) << "openbox did not take the screen";
    }
}

void WindowedProgramTest::StartInWindow(const Environment& environment) {
    ASSERT_NO_FATAL_FAILURE(Start(X().Name(), environment));
    ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }))
        << StandardError() << platform::SjisToUtf8(testing_support::ReadText("Report_Game.txt"))
        << WhereItWaits(child_);
}

std::string WindowedProgramTest::WhereItWaits(pid_t child) const {
    if (child <= 0) return "no program was started\n";
    // Looked at without reaping it: the test's own end still waits for it.
    siginfo_t ended{};
    // With WNOHANG the call also succeeds while the child runs, and then leaves si_pid 0; a pid
    // there means it has ended. si_status holds the exit code after a normal exit, otherwise the
    // signal's number.
    if (::waitid(P_PID, child, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0) {
        if (ended.si_code == CLD_EXITED) return "the program ended with " + std::to_string(ended.si_status) + "\n";
        return std::string("the program ended by ") + strsignal(ended.si_status) + "\n";
    }
    // A debugger, where the machine has one, tells where each of the program's threads is.
    const std::string stacks = X().Run({"timeout", "25", "gdb", "-batch", "-nx", "-p", std::to_string(child), "-ex",
                                        "thread apply all bt 30"});
    return "where the program waits:\n" + (stacks.empty() ? std::string("(no debugger to ask)\n") : stacks);
}

unsigned long WindowedProgramTest::FocusedWindow() const {
    return std::strtoul(X().Run({"xdotool", "getwindowfocus"}).c_str(), nullptr, 10);
}

void WindowedProgramTest::PressKeyOn(unsigned long window, const std::string& key) const {
    const std::string id = std::to_string(window);
    // The focus is asked for again each round until the server reports it, because the key below
    // names no window and goes wherever the focus is.
    EXPECT_TRUE(testing_support::Eventually([&] {
        X().Run({"xdotool", "windowfocus", "--sync", id});
        return FocusedWindow() == window;
    }, [] { ::usleep(50000); })) << "window " << id << " did not take the keyboard";
    X().Run({"xdotool", "key", key});
}

unsigned long WindowedProgramTest::WaitForBox(const std::string& utf8Caption) const {
    unsigned long box = 0;
    testing_support::Eventually([&] {
        box = X().FindWindowNamed(utf8Caption);
        // Being found is not enough: X refuses the focus to a window that is not viewable, and
        // PressKeyOn needs to give it.
        return box != 0 && X().PlacementOf(box).viewable;
    }, [] { ::usleep(20000); });
    return box;
}

unsigned long WindowedProgramTest::OpenTheQuitQuestion(const std::string& caption) const {
    // A new game (the title's first entry, then the first slot) leads to the world map; Z decides, and
    // is pressed until the map's sea fills most of the window.
    EXPECT_TRUE(HoldUntil("z", [](const platform::Frame& screen) { return SeaPixels(screen) > 640 * 480 / 2; }))
        << "the world map did not show";
    PressKeyOn(window_, "Escape");
    return WaitForBox(caption);
}

bool WindowedProgramTest::HoldUntil(const std::string& key,
                                    const std::function<bool(const platform::Frame&)>& shown) const {
    // Each round is a fresh press, with the screen taken while the key is down. The key is let go
    // before the result is returned, so none stays down after success or failure.
    return testing_support::Eventually([&] {
        X().Run({"xdotool", "keydown", "--window", Window(), key});
        const bool done = shown(X().Screen());
        X().Run({"xdotool", "keyup", "--window", Window(), key});
        return done;
    });
}

int WindowedProgramTest::WaitForEnd() {
    const int status = WaitForEndOf(child_);
    // The child is reaped by now and its pid may be given to another process, which EndProgram
    // must not kill.
    child_ = -1;
    return status;
}

int WindowedProgramTest::EndWithin(std::chrono::seconds bound, std::string& where) {
    const auto limit = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (::waitpid(child_, &status, WNOHANG) != child_) {
        // The stacks are taken before the kill, as a dead process has none to show.
        if (std::chrono::steady_clock::now() > limit) {
            where = WhereItWaits(child_);
            EndProgram();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    child_ = -1;
    return status;
}

int WindowedProgramTest::WaitForEndOf(pid_t child) {
    int status = 0;
    const bool ended = testing_support::Eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    // A child that had to be killed gives -1 rather than the status of that kill, so the two
    // endings cannot be confused.
    return ended ? status : -1;
}

int WindowedProgramTest::CloseWindowAndWait() {
    X().Run({"xdotool", "windowclose", Window()});
    int status = 0;
    bool boxShown = false;
    const bool ended = testing_support::Eventually([&] {
        // Asked before the box: once this wait has reaped the child, there is nothing left to look
        // for and the status is already stored.
        if (::waitpid(child_, &status, WNOHANG) == child_) return true;
        boxShown = X().FindWindowNamed("DirectDraw") != 0;
        return boxShown;
    });
    EXPECT_FALSE(boxShown) << "a box holds the end";
    if (!ended || boxShown) {
        EndProgram();
        return -1;
    }
    child_ = -1;
    return status;
}

::testing::AssertionResult WindowedProgramTest::ExitedWith(int status, int code) {
    // The status is the raw one from waitpid: on Linux an exit with 3 arrives as 768. The -1 of a
    // failed wait does not pass as an exit, so it fails here for every code.
    if (WIFEXITED(status) && WEXITSTATUS(status) == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << status << ", not an exit with " << code << "\n"
                                         << StandardError();
}

::testing::AssertionResult WindowedProgramTest::TheNextCopyMayRun() {
    platform::SingleInstance next;
    // A single try without waiting, so the running copy must have ended before this is called.
    const platform::SingleInstance::Result result = next.Acquire("game.lock");
    if (result == platform::SingleInstance::Result::Acquired) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the lock is not free: " << static_cast<int>(result);
}

std::vector<std::string> WindowedProgramTest::Report() {
    // The lines keep the file's Shift-JIS bytes; only StartInWindow's failure message converts
    // them to UTF-8.
    return testing_support::SplitLines(testing_support::ReadText("Report_Game.txt"));
}

// Holds what a copy started by Start wrote; one made by Copy with another `errors` name is not
// seen here.
std::string WindowedProgramTest::StandardError() { return testing_support::ReadText("stderr.txt"); }

}  // namespace windowed_program
