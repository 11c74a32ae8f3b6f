#pragma once
// The file chooser that stands in for the system's open and save dialogs: the current folder, a list
// of its folders, a list of its files that match the filter, and a name field. Opening takes only a
// file that exists; saving takes a new name as well (adding the default extension to a name without
// one) and asks before it overwrites a file.
#include <string>
#include <vector>

#include "platform/Types.h"

struct FILECHOOSER {
    std::string title;
    std::string folder;       // the folder it opens in (stored path)
    std::string description;  // the filter's description
    std::vector<std::string> patterns;
    std::string defExt;  // the default extension, without the dot
    bool save = false;
};

// path: the proposed name going in (a name with a folder opens that folder), the chosen full path
// coming out. 1 when a file was chosen, 0 when cancelled (path unchanged).
int RunFileChooser(HWND owner, const FILECHOOSER& spec, std::string& path);
