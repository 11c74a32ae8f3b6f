#pragma once
// The program itself, run as a player runs it from a terminal: in a window on an X server of the
// test's own (or on whatever display a test names), from a folder that holds the default project
// after the first start's copy. What a test of it reads back: the exit status, standard error, the
// report file, the screen and the saves a close writes.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "platform/window/Presenter.h"
#include "support/DataRecord.h"

namespace windowed_program {

using testing_support::VirtualDisplay;

// The colour of the dialogs' caption.
constexpr uint32_t kCaptionBlue = 0x0A246A;
// The font's window panel: behind a message, the title's menu and its heading, the status bar of play.
constexpr uint32_t kPanelBlue = 0x182060;

// How many pixels of the screen have the colour.
int ScreenPixels(const platform::Frame& screen, uint32_t colour);

// Whether the screen shows a dialog's caption.
bool CaptionShown(const platform::Frame& screen);
// How many pixels of the screen show the open sea of the world map: the colours of its background
// picture (two shades of swell and the crests).
int SeaPixels(const platform::Frame& screen);

// A record file as the program saves it fresh.
std::vector<uint8_t> SavedRecord(cDataRecord& record, const std::string& name);

// The saves that every close writes, as a fresh start's records are.
void ExpectTheSavesOfAClose();
// The window's place as the close stores it for a window the server placed so (its frame's top-left
// corner and its client size, not maximised): the bytes of Window.dat.
std::vector<uint8_t> StoredPlacement(const testing_support::VirtualDisplay::Placement& placed);

// The project's settings saved to record replays and to choose their files in the file chooser,
// which F1 then opens in a play.
void RecordReplaysWithTheFileChooser();

// In the address sanitizer's build: SDL's D-Bus connection (screen saver, input method) leaves one
// allocation of libdbus at the end of the process, which is no leak of the program's. The copy is
// told to pass it over (a file in the working folder that its LSAN_OPTIONS name).
void PassOverTheDbusLeak(testing_support::ChildProcess& copy);

// A pipe on which a copy of the program writes a byte for every frame it presents: the copy is given
// its write end through RT_FRAME_NOTICE_FD.
class FrameNoticePipe {
public:
    FrameNoticePipe();
    ~FrameNoticePipe();
    FrameNoticePipe(const FrameNoticePipe&) = delete;
    FrameNoticePipe& operator=(const FrameNoticePipe&) = delete;

    // The copy gets the write end, at its own number, and the variable that names it.
    testing_support::ChildProcess& GiveTo(testing_support::ChildProcess& copy) const;
    int WriteEnd() const { return write_; }
    // Once the copy has the write end, the test lets go of its own: the copy's end ends the pipe.
    void CloseWriteEnd();
    // The reader goes away: every notice written after it fails.
    void CloseReadEnd();
    // Whether `count` notices arrive before a long limit passes.
    bool Arrive(int count) const;
    // Whether every byte the copy has written on the pipe up to now was a frame notice (nothing else of
    // the copy's went there under the pipe's number).
    bool OnlyNoticesCame() const;

private:
    // What waits on the pipe now; whether all of it were notices is kept in `foreign_`.
    int Take() const;

    int read_ = -1;
    int write_ = -1;
    mutable bool foreign_ = false;
};

class WindowedProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    using Environment = std::vector<std::pair<std::string, std::string>>;
    // A copy of the program as a player starts it from a terminal: on the display (none when empty),
    // with these variables added to its environment and these arguments; its standard error goes to
    // `errors`. A test gives it what else it needs (descriptors, cores, signals) and starts it. The
    // program file is the build's, or the one at `program` (a path from the folder it starts in).
    static testing_support::ChildProcess Copy(const std::string& display, const std::string& errors,
                                              const Environment& environment = {},
                                              const std::vector<std::string>& arguments = {},
                                              const std::string& program = GAME_PROGRAM);
    // Starts the program on the display; its standard error goes to stderr.txt.
    void Start(const std::string& display, const Environment& environment = {});
    // Ends the program at once if it still runs.
    void EndProgram();
    // The started program plays headless: its frames come (told through `frames`) without SDL ever
    // loaded, and it has said nothing by the time it is ended.
    void ExpectRunsHeadless(const FrameNoticePipe& frames);

    // An X server of the test's own, width x height, with the extra server arguments, and with a
    // window manager when `managed`; it replaces the one before it.
    void OpenDisplay(int width, int height, bool managed, const std::vector<std::string>& serverArgs = {});
    VirtualDisplay& X() const { return *display_; }
    // The program started on the test's display, once its window shows.
    void StartInWindow(const Environment& environment = {});
    // For a failure's message: the stacks of the program's threads, when it still runs.
    std::string WhereItWaits(pid_t child) const;
    std::string Window() const { return std::to_string(window_); }

    // The window that has the keyboard; 0 when none has.
    unsigned long FocusedWindow() const;
    // Presses and lets go of `key` on a window (the program's, a box of it) as the keyboard does: the
    // window takes the keyboard, and both go through the server's keyboard to wherever the keyboard is
    // then. (xdotool's key to a window sends each of the two its own way, by where the keyboard is at
    // that moment: a press that opens or closes a box would leave the key down in the server, which
    // then repeats it to whatever window has the keyboard.)
    void PressKeyOn(unsigned long window, const std::string& key) const;

    // Waits for a message box of the program, titled `utf8Caption`, to be on the screen; its window's
    // id, 0 when none shows.
    unsigned long WaitForBox(const std::string& utf8Caption) const;
    // Plays from the title to the world map, where a close asks first, and closes the window with
    // Escape: the quit question (a box of its own, titled `caption`) opens. Its window's id, 0 when it
    // did not.
    unsigned long OpenTheQuitQuestion(const std::string& caption) const;

    // Holds `key` down in the program's window until the screen shows what `shown` looks for.
    bool HoldUntil(const std::string& key, const std::function<bool(const platform::Frame&)>& shown) const;

    // The program's exit status once it has ended by itself; -1 when it has not after a long time (it
    // is then killed).
    int WaitForEnd();
    // The program's exit status once it has ended by itself within `bound`; -1 when it still runs then
    // (it is then killed, and `where` says where it waited).
    int EndWithin(std::chrono::seconds bound, std::string& where);
    static int WaitForEndOf(pid_t child);
    // Destroys the window from outside and waits for the program to end by itself: its exit status;
    // -1 when it does not end (it is then killed) or a box holds its end (DirectDraw's error box: a
    // failure).
    int CloseWindowAndWait();
    // The status is an exit with `code`; standard error tells the rest.
    static ::testing::AssertionResult ExitedWith(int status, int code);
    // Another copy of the program may start now: the running copy's lock is free.
    static ::testing::AssertionResult TheNextCopyMayRun();

    static std::vector<std::string> Report();
    static std::string StandardError();

    testing_support::TempFolder folder;
    std::unique_ptr<VirtualDisplay> display_;
    pid_t child_ = -1;
    unsigned long window_ = 0;
};

}  // namespace windowed_program
