#include "support/MesBox.h"

#include <atomic>

#include "platform/MessageBox.h"
#include "support/Log.h"

namespace {
std::atomic<MesBoxRoute> route{nullptr};
}

void SetMesBoxRoute(MesBoxRoute r) { route.store(r); }

int MesBox(const std::string& text, const std::string& caption, UINT type) {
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

void OutOfMemoryExit() {
    ErrorBox("メモリが不足しています！");
    FatalStop(hMainWnd.load());
}
