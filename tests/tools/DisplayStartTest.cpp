// The program itself at the start of its video: a display that takes the connection and never
// answers, and SDL_VIDEODRIVER's list of drivers, taken as SDL takes it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeXServer.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "XAuthorityFile.h"
#include "platform/text/TextCodec.h"
#include "shell/App.h"

namespace {

using testing_support::FakeXServer;
using testing_support::VirtualDisplay;

const std::string kHeadlessAdvice = "ウインドウを使わずに動かすときは --headless を付けてください。";

class DisplayStartTest : public windowed_program::WindowedProgramTest {
protected:
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }

    // The program ended by itself with the status of a missing display, and said why with `first`
    // (UTF-8) and the hint at the headless mode, in the report and on standard error; the next copy may
    // run.
    void ExpectRefusedWith(const std::string& first) {
        EXPECT_TRUE(ExitedWith(WaitForEnd(), EXIT_NO_DISPLAY));
        const std::vector<std::string> report = Report();
        ASSERT_GE(report.size(), 2u) << testing_support::ReadText("Report_Game.txt");
        EXPECT_EQ(std::vector<std::string>(report.end() - 2, report.end()),
                  (std::vector<std::string>{first, kHeadlessAdvice}));
        const std::string told = platform::SjisToUtf8(first + "\n" + kHeadlessAdvice + "\n");
        EXPECT_NE(StandardError().find(told), std::string::npos) << StandardError();
        EXPECT_TRUE(TheNextCopyMayRun());
    }
};

// An X server that takes the connection and never answers it (a listener that does nothing with it;
// a server that is stopped) would hold the start, and the lock, for as long as it is silent: the start
// asks it first and, when no answer comes within a few seconds, ends as without a display, and says
// why.
TEST_F(DisplayStartTest, AnXServerThatDoesNotAnswerEndsTheStartWithItsReason) {
    enum class Silence { Listener, StoppedServer };
    for (const Silence silence : {Silence::Listener, Silence::StoppedServer}) {
        SCOPED_TRACE(silence == Silence::Listener ? "a listener that takes no connection" : "a stopped X server");
        std::unique_ptr<FakeXServer> listener;
        std::string display;
        if (silence == Silence::Listener) {
            const int number = testing_support::FreeDisplayNumber();
            listener = std::make_unique<FakeXServer>(FakeXServer::Place::SocketFile, FakeXServer::Conduct::NeverAccepts,
                                                     number);
            ASSERT_TRUE(listener->Listening());
            display = ":" + std::to_string(number);
        } else {
            if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
            ASSERT_NO_FATAL_FAILURE(OpenDisplay(640, 480, false));
            display = X().Name();
        }
        // A stopped server runs again before the test ends it.
        struct Stopped {
            pid_t server;
            ~Stopped() {
                if (server > 0) ::kill(server, SIGCONT);
            }
        } stopped{silence == Silence::StoppedServer ? X().Server() : -1};
        if (stopped.server > 0) {
            ASSERT_EQ(::kill(stopped.server, SIGSTOP), 0);
        }
        ASSERT_NO_FATAL_FAILURE(Start(display));
        ExpectRefusedWith("ディスプレイ「" + display + "」に接続できません！（X サーバーが応答しません）");
    }
}

// An X server that takes only clients with its cookie refuses a start that shows another (a stale
// XAUTHORITY, a run under sudo) at once: the start ends with the server's reason, not asked again,
// and without Xlib printing the refusal at every try. The same server reached with its cookie, with
// no other client and resetting itself when its last one leaves, still shows the program's window:
// the question that the server took for a client does not leave it before SDL's connection is made.
TEST_F(DisplayStartTest, AnXServerThatRefusesTheCookieEndsTheStartAtOnceWithItsReason) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    using testing_support::XAuthority;
    display_ = std::make_unique<VirtualDisplay>(640, 480, std::vector<std::string>{}, "the server's key");
    ASSERT_FALSE(X().Name().empty()) << "Xvfb did not start";
    ASSERT_TRUE(X().Mark());
    const std::string stale = (std::filesystem::current_path() / "stale.auth").string();
    testing_support::WriteText(stale, testing_support::XAuthorityFile(
                                          {{XAuthority::kWild, "", "", testing_support::kMitMagicCookie, "a stale key....."}}));

    const std::string reason = "Invalid MIT-MAGIC-COOKIE-1 key";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(Start(X().Name(), {{"XAUTHORITY", stale}}));
    ExpectRefusedWith("ディスプレイ「" + X().Name() + "」に接続できません！（" + reason + "）");
    EXPECT_LE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "the refusal was asked again";
    const std::vector<std::string> lines = testing_support::SplitLines(StandardError());
    EXPECT_LE(std::count(lines.begin(), lines.end(), reason), 1) << StandardError();

    windowed_program::FrameNoticePipe frames;
    testing_support::ChildProcess copy = Copy(X().Name(), "stderr.txt", {{"XAUTHORITY", X().AuthorityFile()}});
    child_ = frames.GiveTo(copy).Start();
    ASSERT_GE(child_, 0);
    frames.CloseWriteEnd();
    EXPECT_TRUE(frames.Arrive(3)) << StandardError() << WhereItWaits(child_);
    EXPECT_TRUE(X().MarkKept()) << "the server reset itself under the start";
    EndProgram();
}

// SDL_VIDEODRIVER may name several drivers, which SDL tries in turn: the driver SDL would start
// decides. A list whose first driver SDL can start is offscreen runs headless (its frames come, and SDL
// is not even loaded); one that names a display's driver first and on which SDL would come to
// offscreen, where that driver finds no display, is refused, and says what it came to.
TEST_F(DisplayStartTest, AListOfVideoDriversIsTakenAsSdlTakesIt) {
    const int noServer = testing_support::FreeDisplayNumber();
    struct ListCase {
        const char* drivers;
        std::string display;
        bool headless;
        std::string first;  // the refusal's line
    };
    const ListCase cases[] = {
        {"offscreen,x11", "", true, ""},
        {"evdev,Offscreen,x11", ":" + std::to_string(noServer), true, ""},
        {"x11,offscreen", "", false, "ウインドウを表示できるディスプレイがありません！（映像ドライバ offscreen）"},
        {"x11,offscreen", ":" + std::to_string(noServer), false,
         "ディスプレイ「:" + std::to_string(noServer) + "」に接続できません！（X サーバーが動いていません）（映像ドライバ offscreen）"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(std::string(c.drivers) + " on \"" + c.display + "\"");
        windowed_program::FrameNoticePipe frames;
        testing_support::ChildProcess copy = Copy(c.display, "stderr.txt", {{"SDL_VIDEODRIVER", c.drivers}});
        child_ = frames.GiveTo(copy).Start();
        ASSERT_GE(child_, 0);
        frames.CloseWriteEnd();
        if (c.headless) {
            ExpectRunsHeadless(frames);
        } else {
            ExpectRefusedWith(c.first);
        }
    }
}

}  // namespace
