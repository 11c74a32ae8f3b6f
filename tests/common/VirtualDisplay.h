#pragma once
// An X server of a test's own: Xvfb on a display number the server picks itself (-displayfd), so that
// tests running at the same time never share one; optionally a window manager that draws frames; the
// X tools (xdotool, xwininfo, xprop) run against it as a user or a window manager would; its screen
// read back; and client connections that take its client slots.
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/window/Presenter.h"

struct _XDisplay;

namespace testing_support {

// Ends a child process of the test (SIGTERM) and waits for it.
void EndChild(pid_t pid);

// A display number of this machine that no X server has: neither its socket file nor its abstract
// socket (as /proc/net/unix lists it) is there, and nothing listens at its TCP port (6000 + number),
// where Xlib looks for a display of this machine that has no socket.
int FreeDisplayNumber();

class VirtualDisplay {
public:
    // Starts Xvfb with one screen of width x height at 24 bits, not listening on TCP, with the extra
    // arguments (such as "-noreset" or "-maxclients 64"); Name() stays empty when it does not start.
    // With a cookie the server takes only clients that show it (MIT-MAGIC-COOKIE-1): the display's own
    // connections and the X tools it runs do, from the Xauthority file AuthorityFile() names.
    VirtualDisplay(int width, int height, const std::vector<std::string>& extraArgs = {},
                   const std::string& cookie = {});
    // Lets go of the client slots taken, ends the window manager and the server.
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Whether Xvfb is installed at all (a test skips without it).
    static bool Installed();
    // ":N", or empty when the server did not start.
    const std::string& Name() const { return name_; }
    // The Xauthority file that holds the cookie; empty without one.
    const std::string& AuthorityFile() const { return authority_; }

    // Marks the server's state with an atom of a client whose resources the server keeps after it
    // ended; false when it cannot. Only a reset of the server clears the atom: a server resets itself
    // when its last client leaves, and drops a connection that comes meanwhile.
    bool Mark();
    // Whether the server has not reset itself since Mark.
    bool MarkKept() const;

    // Starts openbox and waits until it manages the screen and frames a window shown from then on (a
    // window of its own, shown and taken away again); false when it does not.
    bool StartWindowManager();
    // The window manager's process (-1 without one), for a test that holds it up as a loaded machine
    // does.
    pid_t WindowManager() const { return windowManager_; }

    // The server's process, for a tool that kills it at a moment of its own choosing.
    pid_t Server() const { return server_; }
    // Kills the server as a crash or the system's killer of processes ends it (SIGKILL), and waits
    // until it is gone. The test's own connections to it end without ending the test: what the test
    // asks of the display from then on finds nobody there.
    void Kill();

    // Runs an X tool (program and arguments, no shell) with DISPLAY set to this display; its standard
    // output, and its exit status (as waitpid gives it) in `status`.
    std::string Run(const std::vector<std::string>& command, int* status = nullptr) const;
    // The id of the first window of that WM_CLASS that is shown (or, with `shownOnly` false, that
    // exists), 0 when there is none.
    unsigned long FindWindow(const std::string& windowClass, bool shownOnly = true) const;
    // The id of the first window whose name (UTF-8) is `name`, shown or not, 0 when there is none:
    // also windows without a class, such as SDL's message boxes.
    unsigned long FindWindowNamed(const std::string& name) const;

    // What the screen shows, read from the server through Xlib: pixels 0xRRGGBB as a presented frame
    // holds them. Empty when the display cannot be reached.
    platform::Frame Screen() const;

    // Where a window lies on the screen: its client area, and the sides of the frame a window manager
    // drew around it (all 0 without one). `found` is false when the window does not exist.
    struct Placement {
        bool found = false;
        int x = 0, y = 0, width = 0, height = 0;
        int left = 0, right = 0, top = 0, bottom = 0;
        bool viewable = false;  // mapped, and so are its ancestors
    };
    Placement PlacementOf(unsigned long window) const;
    // The windows given, in the order the server stacks them, bottom to top (XQueryTree's order): each
    // where its top-level window lies, which is its frame under a window manager that draws one. A
    // window that does not exist is left out.
    std::vector<unsigned long> StackingOf(const std::vector<unsigned long>& windows) const;
    // Shows a plain white window of another client (the test's), titled `utf8Title`, with a client area
    // of width x height; it stays until the display ends. Its id, 0 when it cannot be made.
    unsigned long OpenWindow(const std::string& utf8Title, int width, int height);

    // A strip along one edge of the screen that a desktop's panel or dock keeps for itself.
    enum class Edge { Top, Left };
    // Shows a dock window of the test's own client along `edge`, `thickness` pixels across, that
    // reserves its strip (_NET_WM_WINDOW_TYPE_DOCK with _NET_WM_STRUT_PARTIAL), as a panel or a dock
    // does: a window manager leaves the strip out of the work area it announces. It stays until the
    // display ends. Its id, 0 when it cannot be made. Docks are opened before StartWindowManager: a
    // window manager takes the windows it finds on its start, where openbox, while it starts, may
    // miss one mapped meanwhile.
    unsigned long OpenDock(Edge edge, int thickness);
    // Announces a work area on the root window (_NET_WORKAREA, one desktop) as a desktop without a
    // window manager may; false when the display cannot be reached.
    bool AnnounceWorkArea(int x, int y, int width, int height);
    // The work area announced on the root window (that of the first desktop); not found when none is.
    struct Area {
        bool found = false;
        int x = 0, y = 0, width = 0, height = 0;
    };
    Area WorkArea() const;

    // Opens client connections (with the connection set-up done, as Xlib does it) until the server
    // turns one away; answers how many it took. They stay open until ReleaseSlots.
    int TakeAllClientSlots();
    void ReleaseSlots();

private:
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    std::string name_;
    std::string cookie_;
    std::string authority_;
    std::vector<int> slots_;
    // The connection of the windows OpenWindow and OpenDock show; made on first use.
    _XDisplay* Client();
    _XDisplay* client_ = nullptr;
};

}  // namespace testing_support
