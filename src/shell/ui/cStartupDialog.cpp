/*
 * Lets the player choose the drawing mode before the game starts and stores the choice on request.
 * The constructor fills lists of records that tie control ids to fields of recBoot, and the
 * initialisation attaches the controls and loads those fields into them. The start button moves
 * the values back and saves them, while cancel leaves both the record and the file alone.
 */
#include "shell/ui/cStartupDialog.h"

#include "data/DataPath.h"
#include "data/system/SystemData.h"
#include "shell/SystemIni.h"
#include "shell/cBootData.h"
#include "shell/cMainWindow.h"
#include "shell/ui/DialogTemplate.h"

cStartupDialog* pCurStartupDialog = nullptr;

namespace {

constexpr int ID_START = 1000;
constexpr int ID_DIRECT3D = 1002;
constexpr int ID_DIRECTDRAW = 1003;
constexpr int ID_NOASK = 1004;
constexpr int ID_NOTE = 1005;
constexpr int ID_GROUP = 1006;

}  // namespace

ui::INT_PTR StartupDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return pCurStartupDialog ? pCurStartupDialog->WndProc(hwnd, msg, wParam, lParam) : 0;
}

cStartupDialog::cStartupDialog(cWindow* parent) : cDialog(ui::IDD_STARTUP, parent) {
    pCurStartupDialog = this;
    m_pfnDlgProc = StartupDlgProc;
    SetLayout(0, 0, 100, 100, 640, 480, 0);
    // The middle of the 640 x 480 picture, with the cursor on the start button.
    int mainX = wndMain.m_nX;
    int mainY = wndMain.m_nY;
    wndMain.GetWindowPos(mainX, mainY);
    // For a main window at 100, 50 the dialog goes to 233, 154 and the mouse cursor to 414, 352.
    m_nReqX = mainX + 320 - 187;
    m_nReqY = mainY + 240 - 136;
    ui::SetCursorPos(m_nReqX + 181, m_nReqY + 198);
    m_vRadio.reserve(2);
    // Both buttons share one variable: Direct3D stands for 1 in it and DirectDraw for 0.
    m_vRadio.push_back({cCtrlRadio(), ID_DIRECT3D, &recBoot.m_nDrawMode, 1});
    m_vRadio.push_back({cCtrlRadio(), ID_DIRECTDRAW, &recBoot.m_nDrawMode, 0});
    m_vCheck.push_back({cCtrlCheck(), ID_NOASK, &recBoot.m_bNoAsk});
    m_vStatic.push_back({cCtrlStatic(), ID_NOTE});
}

cStartupDialog::~cStartupDialog() {
    if (pCurStartupDialog == this) pCurStartupDialog = nullptr;
}

void cStartupDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    ui::SetWindowText(m_hWnd, recSystem.m_strTitle);
    for (RADIOREC& r : m_vRadio) {
        r.ctrl.Attach(this, r.nId);
        // The value pointer and the button's own value must be set before DataToCtrlAll reads
        // them.
        r.ctrl.m_pnValue = r.pnValue;
        r.ctrl.m_nValue = r.nValue;
        // Points into the record list, which must not grow once its controls are registered; the
        // same holds for the two lists below.
        m_vCtrl.push_back(&r.ctrl);
    }
    for (CHECKREC& c : m_vCheck) {
        c.ctrl.Attach(this, c.nId);
        c.ctrl.m_pnValue = c.pnValue;
        m_vCtrl.push_back(&c.ctrl);
    }
    for (STATICREC& s : m_vStatic) {
        s.ctrl.Attach(this, s.nId);
        m_vCtrl.push_back(&s.ctrl);
    }
    DataToCtrlAll();
    if (iniSystem.nEnglish) {
        ui::SetDlgItemText(m_hWnd, ID_GROUP, "Drawing mode");
        ui::SetDlgItemText(m_hWnd, ID_START, "Start");
        ui::SetDlgItemText(m_hWnd, ui::ID_CANCEL, "Cancel");
        if (STATICREC* note = FindCtrl(m_vStatic, ID_NOTE))
            note->ctrl.SetText("Configure the detail settings at \"System.ini\".");
        if (CHECKREC* noAsk = FindCtrl(m_vCheck, ID_NOASK)) noAsk->ctrl.SetText("Do not ask this dialog again");
    }
    m_bInitDone = 1;
}

void cStartupDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    switch (ui::LOWORD(wParam)) {
        case ID_START:
            // Must come before the save, or the file would get the values from before the dialog.
            CtrlToDataAll();
            recBoot.SaveToFile(strDataPath[DP_BOOT]);
            End(1);
            return;
        case ui::ID_CANCEL: End(0); return;
        default: return;
    }
}
