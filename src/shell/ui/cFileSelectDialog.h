#pragma once
// The host of the file dialogs (template 104): never shown, it opens the file chooser for a stage
// file, a replay file or a replay's new name while it initialises, and ends with the answer.
#include <string>

#include "shell/ui/cDialog.h"

class cFileSelectDialog : public cDialog {
public:
    enum : int { MODE_OPEN_STAGE = 0, MODE_OPEN_REPLAY = 1, MODE_SAVE_REPLAY = 2 };

    // path: the proposed name in mode 2; the chosen path afterwards.
    cFileSelectDialog(cWindow* parent, std::string* path, int mode);
    ~cFileSelectDialog() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    std::string* m_pPath;
    int m_nMode;
};

extern cFileSelectDialog* pCurFileSelectDialog;
ui::INT_PTR FileSelectDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
