/*
 * Ties a control object to a dialog item; Attach looks up the handles the other calls use, so it
 * has to run first.
 */
#include "shell/ui/cControl.h"

#include "shell/ui/DialogManager.h"
#include "shell/ui/cDialog.h"

void cControl::Enable(bool enable) { ui::EnableWindow(m_hWnd, enable); }

void cControl::Attach(cDialog* dialog, int id) {
    m_pDlg = dialog;
    m_hDlg = dialog ? dialog->m_hWnd : nullptr;
    m_nId = id;
    m_hWnd = ui::GetDlgItem(m_hDlg, id);
}

void cControl::SetText(std::string_view text) { ui::SetDlgItemText(m_hDlg, m_nId, text); }

void cControl::SetWindowText(std::string_view text) { ui::SetWindowText(m_hWnd, text); }
