#pragma once
// The replay-save question (template 105): save the current or the previous play as a cleared
// replay or as a not cleared one, each under the name proposed for it, or cancel.
#include <string>

#include "shell/ui/cDialog.h"

class cReplaySaveDialog : public cDialog {
public:
    cReplaySaveDialog(cWindow* parent, std::string* result);
    ~cReplaySaveDialog() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;

    struct CTRLREC {
        cControl* pCtrl;
        int nId;
    };
    cCtrlStatic m_ctrlQuestion;
    cCtrlButton m_btnCleared;
    cCtrlButton m_btnNotCleared;
    cCtrlButton m_btnCancel;
    cVector<CTRLREC> m_vStatic;
    std::string* m_pResult;
};

// The two proposals: full paths and the names shown on the buttons.
extern std::string strReplayClearedPath;
extern std::string strReplayClearedName;
extern std::string strReplayNotClearedPath;
extern std::string strReplayNotClearedName;

extern cReplaySaveDialog* pCurReplaySaveDialog;
ui::INT_PTR ReplaySaveDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
