/*
 * Lets several radio buttons share one int; each shows as checked when the int equals its own
 * value.
 */
#include "shell/ui/cCtrlRadio.h"

#include "shell/ui/DialogManager.h"
#include "shell/ui/cDialog.h"

void cCtrlRadio::DataToCtrl() {
    if (m_pnValue) ui::SendMessage(m_hWnd, ui::BM_SETCHECK, *m_pnValue == m_nValue ? 1 : 0, 0);
}

void cCtrlRadio::CtrlToData() {
    if ((m_pDlg && m_pDlg->m_bUpdatingCtrls) || !m_pnValue) return;
    if (ui::SendMessage(m_hWnd, ui::BM_GETCHECK, 0, 0)) *m_pnValue = m_nValue;
}
