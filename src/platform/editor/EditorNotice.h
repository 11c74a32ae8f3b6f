#pragma once
// The notices a test play sends to the authoring tool that started it. The tool does not exist here:
// when the environment variable RT_EDITOR_NOTICE_FILE names a file, each notice is appended to it as
// one line "notice <dwData> <value>\n"; otherwise the notice goes nowhere, as on Windows when the
// tool's window is not found. The name comes from outside: a notice goes only to a regular file of
// the player's (never one on a file system of the kernel's: /proc, /sys, /dev and the like) that is
// none of the program's own, never through a link at the name, and never waits on a FIFO without a
// reader. A name that is not there yet is decided by its folder before anything is made, so a refused
// name leaves no file behind; a file that is there is opened as the very file checked. A name
// refused is said once on standard error.
#include <functional>
#include <string>
#include <vector>

namespace platform {

constexpr const char* EDITOR_NOTICE_VARIABLE = "RT_EDITOR_NOTICE_FILE";

// The program's own files and folders (stored paths): a notice never goes to one of these files, nor
// to a file in one of these folders or their subfolders, whatever name or link reaches it (files are
// told apart by device and inode), and no new file is made in them. Links among them and in their
// folders lead to the program's own too, as the program follows them; a link up to a folder that
// holds them (a link round) does not. They are learnt at the first notice after this, so that each
// notice costs milliseconds whatever they hold or link to; a hard link elsewhere to a file made after
// that, or to one inside a tree a link leads to, is not told. Replaces what was given before.
void KeepEditorNoticesOff(std::vector<std::string> ownFiles);

// The notice file `name` opened to append to; -1 when it cannot be, with `why` set when it was
// refused. `probed` runs after what the name holds has been looked at and before the file is opened
// (a test gives the name to another file there).
int OpenEditorNoticeFile(const std::string& name, std::string& why, const std::function<void()>& probed = {});

// 1 when the notice was written.
int SendEditorNotice(unsigned dwData, int value);

}  // namespace platform
