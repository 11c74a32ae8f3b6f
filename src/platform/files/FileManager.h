#pragma once
// Showing a folder to the player in the desktop's file manager.
#include <string>
#include <string_view>

namespace platform {

// Opens the folder (a stored path) with xdg-open where a desktop session exists; headless, or without
// a display to show it on, nothing happens. Nothing is waited for or reported.
void OpenFolderInFileManager(std::string_view storedFolder);

}  // namespace platform
