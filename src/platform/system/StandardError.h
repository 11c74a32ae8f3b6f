#pragma once
// The platform's own lines for whoever started the program: what it refused of its environment, a
// library it could not use, a box nobody saw and its answer. They are English; a text of the
// program's own in them is given in UTF-8. The layers above write theirs through WriteStderr
// (support/Log.h), which comes here as well.
//
// A line on standard error is a courtesy to whoever reads it. A stream that is closed, full (a launcher
// that never reads the pipe, a stopped terminal) or whose reader has gone loses lines; it never ends the
// program, holds a thread, or takes the place of one of the program's own files.
#include <string_view>

namespace platform {

// Makes the process's standard streams safe to write to, once, at the very start, before any thread
// and before any file of the program's own is opened:
// - a standard stream the program was started without (`2>&-`) is given /dev/null, so that no file the
//   program opens (the lock, the report, a save) gets its number and with it every line meant for it;
// - a pipe or a terminal as standard error is opened anew for the process alone, non-blocking: every
//   write to it, the C library's and every library's included, fails at once where it would wait. The
//   description the program was given (its starter's, who shares it) is left as it was, and kept for
//   the programs the process starts (GivenStandardError): a child made by fork() gets it back as its
//   standard error by itself;
// - SIGPIPE is ignored, so that a stream whose reader has gone fails the write instead of ending the
//   program. A program the process starts gets SIGPIPE at its default again (see FileManager).
void TakeStandardStreams();

// The standard error the program was given, for a program it starts (a spawn's file actions put it at
// 2): standard error itself where it was not opened anew.
int GivenStandardError();

// Writes the line and a line end to standard error, in pieces that end where a character ends and that
// a pipe takes whole (up to 4 KiB), so that a line of that length never runs into another thread's. A
// line the stream has no room for when it comes is dropped; the rest of a line cut short is given a
// short while for the reader to make room, and where it runs out, the line's end (with the rest of a
// character a socket or a terminal took part of) is written before the next line. It makes system
// calls only (no allocation, no lock, errno kept), so it may also be called where nothing else may: in
// a signal handler, or in a child between its fork and its exec.
void WriteStderrLine(std::string_view line);

// How long the rest of a line cut short waits for its reader (200 ms): a test whose reader must get the
// whole line, however late a loaded machine runs it, gives it longer.
void SetRestOfLineWait(int ms);

}  // namespace platform
