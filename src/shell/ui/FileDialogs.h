#pragma once
// The open and save file dialogs (the file chooser of the dialog manager), showing a file's folder in
// the desktop's file manager, for the in-game dialogs and the replay list.
#include "platform/Types.h"

// The filter is a list of pairs, description and pattern, each ending in a zero byte, the list ending
// in an empty description; the first pair filters the files. 1 when a file was chosen (its full path
// in the buffer), 0 when cancelled.
int ShowOpenFileDialog(HWND owner, char* buffer, int size, const char* folder, const char* title, const char* filter,
                       const char* defExt);
// The buffer holds 260 bytes. keepName 0 clears it first; 1 offers its content as the proposed name.
int ShowSaveFileDialog(HWND owner, char* buffer, const char* folder, const char* title, const char* filter,
                       const char* defExt, int keepName);
// Opens the folder of the path in the file manager (where there is a desktop); nothing is reported.
void ShowInExplorer(const char* path, HWND owner);
