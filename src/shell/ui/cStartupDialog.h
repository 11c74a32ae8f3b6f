#pragma once
// The drawing-mode question of start-up (template 103): Direct3D or DirectDraw, and whether to ask
// again. The start button stores the answer in user_data\Boot.dat.
#include "shell/ui/cCtrlCheck.h"
#include "shell/ui/cCtrlRadio.h"
#include "shell/ui/cDialog.h"

class cStartupDialog : public cDialog {
public:
    explicit cStartupDialog(cWindow* parent);
    ~cStartupDialog() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;

    struct RADIOREC {
        cCtrlRadio ctrl;
        int nId;
        int* pnValue;
        int nValue;
    };
    struct CHECKREC {
        cCtrlCheck ctrl;
        int nId;
        int* pnValue;
    };
    struct STATICREC {
        cCtrlStatic ctrl;
        int nId;
    };
    cVector<RADIOREC> m_vRadio;
    cVector<CHECKREC> m_vCheck;
    cVector<STATICREC> m_vStatic;
    int m_bInitDone = 0;
};

extern cStartupDialog* pCurStartupDialog;
ui::INT_PTR StartupDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
