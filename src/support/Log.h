#pragma once
// The debug log (off in normal runs), the error report that every run creates afresh, and the fatal
// stop through which any thread ends the program in order: set the quit flag, post WM_CLOSE to the
// main window, carry on until the window thread closes.
#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/Types.h"
#include "support/StrFormat.h"

namespace platform {
enum class FileOpen;
}

extern int bDebugMode;
extern std::string szDebugLogPath;
extern std::atomic<int> bDebugLogStarted;
extern std::string szReportPath;
// The quit flag: set by every fatal stop and never cleared.
extern std::atomic<int> bForceQuit;
// The main window, set by the shell once it exists and cleared when it is destroyed.
extern std::atomic<HWND> hMainWnd;

// Writes text with Windows line ends: every LF without a CR before it, also one inside a line, as
// CR LF (a CR LF already in the text stays as it is), so that existing tools read the debug log and
// the report.
void PutText(FILE* f, std::string_view text);

void SetDebugLog(int enable, const std::string& path);
void WriteDebugLog(const std::string& text);
void WriteErrorLog(const std::string& text);
void WriteDebugLogF(const char* format, ...) RT_PRINTF(1, 2);
void FatalErrorF(HWND hwnd, const char* format, ...) RT_PRINTF(2, 3);

// Whether a fatal stop shows its reason in an error box too (before the program closes).
enum class StopBox { None, Shown };
// The fatal stop: the reason goes to the debug log and the report at every stop, and to standard error
// at the first one, which is why the program ends; then, after the box when asked for, the quit flag and
// WM_CLOSE to the window. Never waits but for the box.
void FatalStop(HWND hwnd, const std::string& reason, StopBox box = StopBox::None);

// Whether CreateReport can make the report at the path (Opened), without touching what is there: a
// report that is there stays as it is (a running copy's, when this copy is about to end because of
// it), and a missing one is not made yet. A link or anything but a regular file there is NotRegular;
// where the folder does not let this process replace the name (a read-only folder, another user's),
// Failed, and `error` gets the system's reason (an errno value).
platform::FileOpen CheckReport(const std::string& path, int* error = nullptr);
// Makes the path this run's report: a new, empty file, never one that was there (which may be a
// project file under a second name, a hard link); 0 when the system refuses it (`error` then gets its
// reason) or a link or anything but a regular file has the name. The first line of the run that
// cannot be written to it (a full disk) is told on standard error.
int CreateReport(const std::string& path, int* error = nullptr);
// The report opened to add to its end; null when there is none or it is no longer the file this run
// made (a link, a FIFO or another file put under its name).
FILE* OpenReport();
int WriteReport(const std::string& text);
int WriteReportF(const char* format, ...) RT_PRINTF(1, 2);
int WriteReportLogF(const char* format, ...) RT_PRINTF(1, 2);
// The line, the debug log's copy, standard error and the error box (the box only when the report
// could be written, as the other lines).
int WriteReportErrorF(const char* format, ...) RT_PRINTF(1, 2);
// A report line that standard error gets too: for what the player must learn when no box can say it.
int WriteReportStderrF(const char* format, ...) RT_PRINTF(1, 2);
// Standard error alone, in UTF-8: what the player must learn also where no box reaches them and before
// this run has a report of its own (a start that ends at once, the other copy's end).
void WriteStderr(const std::string& text);
