/*
 * The error and debug boxes all end in MesBox, which uses the installed route or, when none is
 * set, the platform's box with the main window.
 */
#include "support/MesBox.h"

#include <atomic>

#include "platform/messagebox/MessageBox.h"
#include "support/Log.h"

namespace {
std::atomic<MesBoxRoute> route{nullptr};

// A question nobody saw was answered without the player: the report and the terminal keep it.
void ReportUnshownBox(std::string_view text, std::string_view caption) {
    WriteReportStderrF("メッセージボックスを表示できませんでした！（%s）\n%s", std::string(caption).c_str(),
                     std::string(text).c_str());
}
// The comma expression registers the sink during static initialization; the bool exists only to
// make that call run.
const bool unshownBoxesReported = (platform::SetUnshownBoxSink(ReportUnshownBox), true);
}  // namespace

void SetMesBoxRoute(MesBoxRoute r) { route.store(r); }

int MesBox(const std::string& text, const std::string& caption, UINT type) {
    // The pointer is loaded once, so a route removed by another thread between the test and the
    // call cannot turn it null.
    if (MesBoxRoute r = route.load()) return r(text, caption, type);
    return platform::ShowMessageBox(hMainWnd.load(), text, caption, type);
}

int ErrorBox(const std::string& text) { return MesBox(text, "エラー", MB_OK); }

int ErrorBoxF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(format, args);
    va_end(args);
    return ErrorBox(text);
}

int DebugBoxF(const char* format, ...) {
    if (!bDebugMode) return 0;
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(format, args);
    va_end(args);
    return ErrorBox(text);
}

void OutOfMemoryExit() { FatalStop(hMainWnd.load(), "メモリが不足しています！", StopBox::Shown); }
