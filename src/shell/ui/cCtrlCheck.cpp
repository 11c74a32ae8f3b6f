/*
 * Copies an int to and from a check box; nothing is read back while DataToCtrlAll is running.
 */
#include "shell/ui/cCtrlCheck.h"

#include "shell/ui/DialogManager.h"
#include "shell/ui/cDialog.h"

void cCtrlCheck::DataToCtrl() {
    if (m_pnValue) ui::SendMessage(m_hWnd, ui::BM_SETCHECK, static_cast<WPARAM>(*m_pnValue), 0);
}

void cCtrlCheck::CtrlToData() {
    if ((m_pDlg && m_pDlg->m_bUpdatingCtrls) || !m_pnValue) return;
    *m_pnValue = static_cast<int>(ui::SendMessage(m_hWnd, ui::BM_GETCHECK, 0, 0));
}
