#pragma once
// The platform's own lines for whoever started the program: what it refused of its environment, a
// library it could not use, a box nobody saw and its answer. They are English; a text of the
// program's own in them is given in UTF-8. The layers above write theirs through WriteStderr
// (support/Log.h), which comes here as well.
#include <string_view>

namespace platform {

// Writes the line and a line end to standard error in one system call, so that the lines of several
// threads never run into each other. It makes system calls only (no allocation, no lock, errno kept),
// so it may also be called where nothing else may: in a signal handler, or in a child between its
// fork and its exec.
void WriteStderrLine(std::string_view line);

}  // namespace platform
