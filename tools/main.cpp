// default_project_writer [folder]: writes the default project (default\, bmp\, wave\, bgm\) into the
// folder, the working folder when none is given.
#include <cstdio>
#include <filesystem>

#include "DefaultProject.h"
#include "platform/Headless.h"
#include "support/RecordFile.h"

int main(int argc, char** argv) {
    if (argc > 1) std::filesystem::current_path(argv[1]);
    platform::SetHeadless(true);
    dwDataVersion = DATA_VERSION;
    if (!default_project::WriteProjectFiles() || !default_project::WriteMediaFiles()) {
        std::fprintf(stderr, "default_project_writer: a file could not be written\n");
        return 1;
    }
    return 0;
}
