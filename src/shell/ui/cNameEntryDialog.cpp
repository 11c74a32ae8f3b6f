/*
 * Edits one short name in place, through a single edit control bound to a string that lives
 * elsewhere. The constructor chooses that string by play mode, the initialisation fills and
 * selects the control, and only OK copies the text back. The string must therefore outlive the
 * dialog's run.
 */
#include "shell/ui/cNameEntryDialog.h"

#include "data/player/cOptionData.h"
#include "shell/SystemIni.h"
#include "shell/ui/DialogTemplate.h"
#include "shell/cGame.h"

cNameEntryDialog* pCurNameEntryDialog = nullptr;
std::atomic<std::string*> lpEntryNameShared{nullptr};

namespace {

constexpr int ID_NAME = 1003;
constexpr int ID_OK = 1000;
constexpr int ID_LABEL = 1007;
constexpr int NAME_CHARS = 3;

}  // namespace

ui::INT_PTR NameEntryDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return pCurNameEntryDialog ? pCurNameEntryDialog->WndProc(hwnd, msg, wParam, lParam) : 0;
}

cNameEntryDialog::cNameEntryDialog(cWindow* parent) : cDialog(ui::IDD_NAMEENTRY, parent) {
    pCurNameEntryDialog = this;
    m_pfnDlgProc = NameEntryDlgProc;
    SetLayout(0, 0, 100, 100, 640, 480, 0);
    RequestCentredPlacement(100, 65, 20);
    std::string* name = nullptr;
    if (gameMain.m_nPlayMode == PLAY_MODE_OPTION) {
        name = &recOption.m_strPlayerName;
    } else {
        name = lpEntryNameShared.load();
    }
    // Without a name the binding list stays empty, and the loops below simply do nothing.
    if (!name) return;
    m_vEdit.emplace_back();
    SetEditParam(m_vEdit.back().param, ID_NAME, name, NAME_CHARS, 1);
}

cNameEntryDialog::~cNameEntryDialog() {
    if (pCurNameEntryDialog == this) pCurNameEntryDialog = nullptr;
}

void cNameEntryDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    for (EDITBIND& bind : m_vEdit) {
        bind.ctrl.Bind(this, bind.param);
        // The address of a list element is kept, so m_vEdit must not grow from here on.
        m_vCtrl.push_back(&bind.ctrl);
    }
    DataToCtrlAll();
    for (EDITBIND& bind : m_vEdit) {
        ui::SetFocus(bind.ctrl.m_hWnd);
        // The range 0 to -1 selects the whole text, so the first typed character replaces the old
        // name. The text has to be in the control by then.
        ui::SendMessage(bind.ctrl.m_hWnd, ui::EM_SETSEL, 0, -1);
    }
    if (iniSystem.nEnglish) ui::SetDlgItemText(m_hWnd, ID_LABEL, "     Name");
}

void cNameEntryDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    switch (ui::LOWORD(wParam)) {
        case ID_OK:
            CtrlToDataAll();
            End(1);
            return;
        // Skips CtrlToDataAll, so what was typed is not carried into the name.
        case ui::ID_CANCEL: End(0); return;
        default: return;
    }
}
