#include "data/stage/LoadStageForPlay.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>

#include "data/DataPath.h"
#include "platform/files/HostPath.h"
#include "platform/system/Clock.h"
#include "platform/system/ThreadHost.h"
#include "platform/window/MainWindow.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/MesBox.h"


namespace {

// The loader thread was told to quit before it finished: it stopped its read there.
std::atomic<int> bStageLoadAbandoned{0};

// Files of this version and later must end in the trailer.
constexpr uint32_t TRAILER_CHECK_VERSION = 174;

// The version header of a file; false when the file is too short for one.
bool ReadHeader(FILE* fp, uint32_t& version) {
    uint8_t bytes[sizeof version];
    if (std::fread(bytes, sizeof bytes, 1, fp) != 1) return false;
    std::memcpy(&version, bytes, sizeof version);
    return true;
}

// The file's last int32, which need not be a trailer; 0 when the file cannot give one.
int32_t ReadTail(FILE* fp) {
    int32_t tail = 0;
    if (std::fseek(fp, -static_cast<long>(sizeof tail), SEEK_END) != 0 || std::fread(&tail, sizeof tail, 1, fp) != 1)
        return 0;
    return tail;
}

// What the caller's copy of the header part holds: the header, no palettes and no placements.
void TakeHeader(cStageData& header, const cStageData& stage) {
    header.CopyHeader(stage);
    header.FreeRecordVector();
}

}  // namespace

namespace {

int PumpWindowMessage() {
    platform::WindowMessage msg;
    if (!platform::PeekMainMessage(msg)) return 1;
    if (msg.msg == WM_QUIT) {
        platform::PostQuitMessage(static_cast<int>(msg.wParam));
        return 0;
    }
    const bool toWindow = platform::IsMainWindow(msg.hwnd);
    platform::DispatchMainMessage(msg);
    return toWindow && !platform::IsMainWindow(msg.hwnd) ? 0 : 1;
}

}  // namespace

int PumpCallingThread() {
    if (platform::IsWindowThread()) return PumpWindowMessage();
    // The quit stays queued for the thread's own loop, which ends the thread: it is posted only once.
    platform::ThreadMessage msg;
    platform::PeekThreadMessageLeavingQuit(msg);
    return platform::IsQuitPending() ? 0 : 1;
}

int CheckStageFile(const char* path) {
    FILE* fp = platform::OpenFile(path, "rb");
    if (!fp) return 1;
    uint32_t version = 0;
    const bool hasHeader = ReadHeader(fp, version);
    const int32_t tail = hasHeader ? ReadTail(fp) : 0;
    std::fclose(fp);
    // A file too short for its header, or newer than the program, fails in the load itself.
    if (!hasHeader || version > dwDataVersion || version < TRAILER_CHECK_VERSION) return 1;
    if (tail == STAGE_TRAILER) return 1;
    FatalStop(hMainWnd.load(), StrFormat("ステージファイル %s が破損しています！", path), StopBox::Shown);
    return 0;
}

int LoadStageThreadProc(void* argument) {
    cStageData& stage = recStage;
    try {
        const int loaded = stage.LoadFromFile(stage.m_strFileName);
        if (loaded) stage.m_bLoadOk = 1;
        // Told to quit (the window closed during the load), the read stopped where it was.
        if (!loaded && platform::IsQuitPending()) bStageLoadAbandoned = 1;
        return loaded;
    } catch (const std::exception& e) {
        WriteDebugLogF("LoadStageThreadProc: %s", e.what());
    } catch (...) {
        WriteDebugLog("LoadStageThreadProc: unknown exception");
    }
    return 0;
}

int LoadStageForPlay(const char* name, int findLatest, cStageData* header, cCharaPalette* heroOut,
                     const StageLoadPump& pump) {
    cStageData& stage = recStage;
    stage.m_bFindLatest = findLatest;
    if (findLatest) {
        if (!FindVersionedFile(stage.m_strFileName, name, strFileExt[FE_STAGE].c_str())) return 0;
    } else {
        stage.m_strFileName = name;
    }
    MakeRelativePathStr(stage.m_strFileName, 0);
    if (!CheckStageFile(stage.m_strFileName.c_str())) return 0;

    stage.m_bLoadOk = 0;
    bStageLoadAbandoned = 0;
    thLoad.Start(LoadStageThreadProc, nullptr);
    platform::Clock& clock = platform::CurrentClock();
    while (thLoad.IsRunning()) {
        if (!pump()) {
            WriteDebugLog("msg.message == WM_QUIT");
            thLoad.Exit();
            return 0;
        }
        clock.PollMs(1);
    }
    thLoad.Exit();
    // A load the close stopped did not fail: the program ends, and nobody is to hear of it.
    if (!stage.m_bLoadOk && bStageLoadAbandoned) return 0;

    if (!stage.m_bLoadOk) {
        const char* const file = stage.m_strFileName.c_str();
        // A box for the player and a line in the report, which keeps it after a test play or a start
        // has ended with the box.
        WriteReportErrorF("ステージファイル %s の読み込みに失敗しました！", file);
        return 0;
    }
    if (!stage.HasHero()) {
        FatalStop(hMainWnd.load(), "主人公が配置されていないのでプレイできません！", StopBox::Shown);
        return 0;
    }
    if (header) TakeHeader(*header, stage);
    if (heroOut) *heroOut = stage.m_vCharaPlace[static_cast<size_t>(stage.FindHero())];
    return 1;
}
