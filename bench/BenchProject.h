#pragma once
// The default project written once into a folder of its own for a benchmark, with a data folder and
// the settings of a window under Direct3D, and removed when the benchmark ends.
#include <cstdio>
#include <filesystem>

#include "DefaultProject.h"
#include "support/RecordFile.h"

namespace bench {

enum class StayInFolder { no, yes };

struct ProjectFolder {
    std::filesystem::path path;
    // With StayInFolder::yes the benchmark's own process works in the folder from then on (the
    // program runs in the process); otherwise it goes back to where it was.
    ProjectFolder(const char* name, StayInFolder stay) : path(std::filesystem::temp_directory_path() / name) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::create_directories(path);
        const fs::path previous = fs::current_path();
        fs::current_path(path);
        dwDataVersion = DATA_VERSION;
        default_project::WriteProjectFiles();
        default_project::WriteMediaFiles();
        fs::copy("default", "data", fs::copy_options::recursive);
        dwDataVersion = 0;
        std::FILE* ini = std::fopen("System.ini", "wb");
        std::fputs("Direct3D=1\nWindowMode=1\nExit\n", ini);
        std::fclose(ini);
        if (stay == StayInFolder::no) fs::current_path(previous);
    }
    ~ProjectFolder() {
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace bench
