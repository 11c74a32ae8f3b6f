/*
 * Runs a modal template dialog and serves its list of controls. DoModal blocks until the dialog
 * ends; on the way WM_INITDIALOG leads to OnInitDialog, which subclasses the window, places it and
 * installs the keyboard hook. Messages pass through OnMessage to the controls, and OnCommand picks
 * the edit a notification belongs to by its id. The passes over the controls work on copies of the
 * list, because End empties it.
 */
#include "shell/ui/cDialog.h"

#include "platform/window/MainWindow.h"
#include "shell/AppInit.h"
#include "shell/cMainWindow.h"
#include "support/Log.h"
#include "support/MesBox.h"

namespace {

constexpr const char* CLASS_PROP = "DLG_CLASS";
constexpr int MOUSE_ALL = cMouseState::UPDATE_HELD | cMouseState::UPDATE_PRESSED | cMouseState::UPDATE_RELEASED;

}  // namespace

cDialog::cDialog(int resId, cWindow* parent) {
    m_bDialog = 1;
    m_nResId = resId;
    m_hWndOwner = parent ? parent->m_hWnd : nullptr;
}

int cDialog::DoModal(int options) {
    if (m_hWnd) return 0;
    // There is no window at this point, so this only empties the control list.
    End(0);
    // Has to be read before the run, because OnInitDialog installs the hook while DialogBoxParam
    // is still running.
    const bool hooked = hKeyboardHook != nullptr;
    const ui::INT_PTR result = ui::DialogBoxParam(m_nResId, m_hWndOwner, m_pfnDlgProc, 0);
    // Cleared so that the test at the top lets the dialog be run again.
    m_hWnd = nullptr;
    // The hook lives exactly as long as the outermost dialog.
    if (!hooked) UnhookKeyboard();
    return static_cast<int>(result);
}

void cDialog::End(int result) {
    m_vCtrl.clear();
    if (m_hWnd) ui::EndDialog(m_hWnd, result);
}

void cDialog::DataToCtrlAll() {
    // While this is set, the bound controls' CtrlToData returns early, so a notification raised by
    // one write cannot copy half-updated controls back into the variables.
    m_bUpdatingCtrls = 1;
    const cVector<cControl*> controls = m_vCtrl;
    for (cControl* c : controls) c->DataToCtrl();
    m_bUpdatingCtrls = 0;
}

void cDialog::CtrlToDataAll() {
    const cVector<cControl*> controls = m_vCtrl;
    for (cControl* c : controls) c->CtrlToData();
}

void cDialog::ReportMissingCtrl(int id) {
    DebugBoxF("コントロールID 【%u】 が見つかりません！", static_cast<unsigned>(id));
    FatalStop(hMainWnd.load(), StrFormat("コントロールID 【%u】 が見つかりません！", static_cast<unsigned>(id)));
}

LRESULT cDialog::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DialogWndProc(hwnd, msg, wParam, lParam);
}

LRESULT cDialog::DialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const int r = OnMessage(hwnd, msg, wParam, lParam);
    if (msg == platform::WM_DESTROY) return TRUE;
    if (msg == WM_CLOSE) {
        End(0);
        return TRUE;
    }
    return r ? TRUE : FALSE;
}

int cDialog::OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const int r = cWindow::OnMessage(hwnd, msg, wParam, lParam);
    // A control may end the dialog, which empties the list: the pass goes over a copy.
    const cVector<cControl*> controls = m_vCtrl;
    switch (msg) {
        case ui::WM_NOTIFY:
            // The first control that returns non-zero ends the pass.
            for (cControl* c : controls)
                if (c->OnNotify(wParam, lParam)) break;
            break;
        case platform::WM_KEYDOWN:
            for (cControl* c : controls) c->OnKeyDown(static_cast<int>(wParam), lParam, bCtrlDown);
            break;
        case ui::WM_INITDIALOG: OnInitDialog(wParam, lParam); break;
        // Sent to the window as an ordinary key press, so that it reaches the controls through the
        // WM_KEYDOWN case above.
        case WM_HOOKKEY: ui::SendMessage(m_hWnd, platform::WM_KEYDOWN, wParam, lParam); break;
        default: break;
    }
    return r;
}

void cDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    m_vCtrl.clear();
    if (!m_pfnOrigProc) {
        // Set before the procedure is exchanged: DlgSubclassProc finds its dialog through this
        // property and answers 0 without it.
        ui::SetProp(m_hWnd, CLASS_PROP, this);
        m_pfnOrigProc = ui::SetWindowProc(m_hWnd, DlgSubclassProc);
    }
    UpdateStyle();
    ApplyPlacement();
    if (!m_Hook.Install(m_hWnd)) ErrorBox("KeyboardHookに失敗!");
    UpdateMouse(0, MOUSE_ALL);
}

LRESULT cDialog::DlgSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* dialog = static_cast<cDialog*>(ui::GetProp(hwnd, CLASS_PROP));
    return dialog ? ui::CallWindowProc(dialog->m_pfnOrigProc, hwnd, msg, wParam, lParam) : 0;
}

void cDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    const cVector<cControl*> controls = m_vCtrl;
    for (cControl* c : controls) {
        if (c->m_nId != id) continue;
        const bool edit = c->m_nType == 2 || c->m_nType == cControl::TYPE_EDIT;
        if (edit && code == ui::EN_UPDATE) {
            c->OnChange();
            return;
        }
        if (edit && code == ui::EN_KILLFOCUS) {
            c->OnKillFocus();
            return;
        }
    }
}

void cDialog::RequestCentredPlacement(int unitsW, int unitsH, int cursorDy) {
    // The dialog's pixel size is estimated from its size in dialog units.
    const int hw = static_cast<int>(unitsW * 1.75) / 2;
    const int hh = static_cast<int>(unitsH * 1.5) / 2;
    // Centres on a 640 x 480 screen: 200 x 100 units are taken as 350 x 150 pixels, so the halves
    // are 175 and 75 and the corner is at 145, 165.
    int x = 320 - hw;
    int y = 240 - hh;
    if (bWindowed) {
        wndMain.GetWindowPos(wndMain.m_nX, wndMain.m_nY);
        // In a window, the centre comes from the main window's current position and size instead.
        x = (wndMain.m_rcWindow.right + 1) / 2 + wndMain.m_nX - hw;
        y = (wndMain.m_rcWindow.bottom + 1) / 2 + wndMain.m_nY - hh;
    }
    m_nReqX = x;
    m_nReqY = y;
    // Adding the halves back gives the dialog's centre; cursorDy shifts the cursor vertically from
    // there.
    ui::SetCursorPos(x + hw, y + hh + cursorDy);
}
