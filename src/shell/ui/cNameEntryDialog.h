#pragma once
// The name entry (template 102): the three-character name of a ranking entry after a stage, or the
// fixed ranking name of the options.
#include <atomic>
#include <string>

#include "shell/ui/cCtrlEdit.h"
#include "shell/ui/cDialog.h"

class cNameEntryDialog : public cDialog {
public:
    explicit cNameEntryDialog(cWindow* parent);
    ~cNameEntryDialog() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;

    struct EDITBIND {
        cCtrlEdit ctrl;
        EDITPARAM param;
    };
    // One binding, or none when there is no name to enter.
    cVector<EDITBIND> m_vEdit;
};

extern cNameEntryDialog* pCurNameEntryDialog;
// The name a ranking entry after a stage is made under: the play scene's, set while the scene exists.
// The window thread reads it when the game thread asks for the name entry.
extern std::atomic<std::string*> lpEntryNameShared;
ui::INT_PTR NameEntryDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
