#pragma once
// The notices a test play sends to the authoring tool that started it. The tool does not exist here:
// when the environment variable RT_EDITOR_NOTICE_FILE names a file, each notice is appended to it as
// one line "notice <dwData> <value>\n"; otherwise the notice goes nowhere, as on Windows when the
// tool's window is not found. The name comes from outside: a notice goes only to a regular file of
// the player's (never one on a file system of the kernel's: /proc, /sys, /dev and the like) that is
// none of the program's own, never through a link at the name, and never waits on a FIFO without a
// reader. A name that is not there yet is decided by its folder before anything is made, so a refused
// name leaves no file behind. A name refused is said once on standard error.
#include <string>
#include <vector>

namespace platform {

constexpr const char* EDITOR_NOTICE_VARIABLE = "RT_EDITOR_NOTICE_FILE";

// The program's own files and folders (stored paths): a notice never goes to one of these files, nor
// to a file in one of these folders or their subfolders, whatever name or link reaches it (files are
// told apart by device and inode), and no new file is made in them. Links among them and in their
// folders are followed, as the program follows them. Replaces what was given before.
void KeepEditorNoticesOff(std::vector<std::string> ownFiles);

// 1 when the notice was written.
int SendEditorNotice(unsigned dwData, int value);

}  // namespace platform
