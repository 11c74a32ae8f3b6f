// The program's entry point. The shell's start-up sequence (window, display, scenes) is built on top
// of the first steps here as its pieces land.
#include <cstdio>

#include "support/FileUtil.h"
#include "support/Log.h"

int main(int argc, char** argv) {
    SetDebugLog(0, "RU_Didu.txt");
    std::string report = "Report_Game.txt";
    MakeFullPath(report);
    if (!CreateReport(report)) return 0;
    WriteReportF("App : ver %s", "967");
    std::fprintf(stderr, "game: the window and the start-up sequence are not built yet; see README.md\n");
    return 0;
}
