#pragma once
// The run folder: the folder that holds the program's settings and project and takes the files it
// writes. Every relative path of the program is relative to it, so it becomes the working folder
// before anything is opened.
#include <filesystem>

namespace platform {

struct RunFolder {
    // The folder the program was started in and the folder of its program file (the real file, links
    // followed); either is empty where the system does not tell it.
    std::filesystem::path caller;
    std::filesystem::path program;
    // A run folder was found and is now the working folder; `moved`: it is not the caller's, whose
    // relative paths no longer lead where the caller meant them.
    bool found = false;
    bool moved = false;
};

// Makes the run folder the working folder: the caller's folder where it is one (it holds System.ini,
// default\ or data\, by any case of the names), so that several run folders can share one program
// file; otherwise the program file's folder, which a player starting the program by its path from
// elsewhere (a desktop launcher in the home folder) means. Where neither is one, the working folder
// stays as it was and nothing was found.
RunFolder EnterRunFolder();

}  // namespace platform
