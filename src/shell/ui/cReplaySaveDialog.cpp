/*
 * Asks under which of two proposed names a play is to be saved, and hands the chosen path to the
 * caller; the saving itself is not done here. The initialisation makes both proposals anew from
 * the stage's file name and stores them in globals, which the button texts and the command handler
 * then read. An empty path means that there is no proposal, and its button is disabled.
 */
#include "shell/ui/cReplaySaveDialog.h"

#include "data/player/cReplayInput.h"
#include "data/stage/cStageData.h"
#include "shell/ReplayFileCalls.h"
#include "shell/SystemIni.h"
#include "shell/ui/DialogTemplate.h"
#include "shell/cMainWindow.h"
#include "support/FileUtil.h"
#include "support/StrFormat.h"

cReplaySaveDialog* pCurReplaySaveDialog = nullptr;
std::string strReplayClearedPath;
std::string strReplayClearedName;
std::string strReplayNotClearedPath;
std::string strReplayNotClearedName;

namespace {

constexpr int ID_CLEARED = 1011;
constexpr int ID_NOT_CLEARED = 1002;
constexpr int ID_QUESTION = 1012;

struct SAVETEXTS {
    const char* caption;
    const char* question;
};
// [English][which play]
constexpr SAVETEXTS kTexts[2][2] = {
    {{"今回のプレイを保存", "今回のプレイを保存しますか？"}, {"1つ前のプレイを保存", "1つ前のプレイを保存しますか？"}},
    {{"Save the Current Play", "Save the current play?"}, {"Save the Previous Play", "Save the previous play?"}},
};
// Both languages need exactly one %s, which takes the shown file name.
constexpr const char* kClearedText[2] = {"ステージクリアしたリプレイデータとして保存\nファイル名： %s",
                                         "Save as cleared replay (passed replay)\nFile name: %s"};
constexpr const char* kNotClearedText[2] = {"ステージクリアしていないリプレイデータとして保存\nファイル名： %s",
                                            "Save as not cleared replay (not passed replay)\nFile name: %s"};
constexpr const char* kCancelText[2] = {"キャンセル", "Cancel"};

// The proposal for a replay of the stage; the shown name is the file name alone.
void Propose(const std::string& stageFile, int cleared, std::string& path, std::string& name) {
    // Cleared first, so that a proposal from an earlier run cannot survive when no name can be
    // made.
    path.clear();
    name.clear();
    if (!callsReplayFile.pfnMakeReplayFileName) return;
    callsReplayFile.pfnMakeReplayFileName(path, stageFile, cleared);
    // The full path is kept for saving; only the copy loses its folder, so "a\b.rpl" would be
    // shown as "b.rpl".
    name = path;
    StripFolder(name);
}

}  // namespace

ui::INT_PTR ReplaySaveDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return pCurReplaySaveDialog ? pCurReplaySaveDialog->WndProc(hwnd, msg, wParam, lParam) : 0;
}

cReplaySaveDialog::cReplaySaveDialog(cWindow* parent, std::string* result)
    : cDialog(ui::IDD_REPLAYSAVE, parent), m_pResult(result) {
    pCurReplaySaveDialog = this;
    m_pfnDlgProc = ReplaySaveDlgProc;
    SetLayout(0, 0, 100, 100, 640, 480, 0);
    RequestCentredPlacement(290, 170, -80);
    // The record points at a member of this object, so it is valid only as long as the dialog
    // stays where it is.
    m_vStatic.push_back({&m_ctrlQuestion, ID_QUESTION});
}

cReplaySaveDialog::~cReplaySaveDialog() {
    if (pCurReplaySaveDialog == this) pCurReplaySaveDialog = nullptr;
}

void cReplaySaveDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    // Attached before anything else touches them, because the texts, the enabling and the focus
    // below all go to these controls.
    m_ctrlQuestion.Attach(this, ID_QUESTION);
    m_btnCleared.Attach(this, ID_CLEARED);
    m_btnNotCleared.Attach(this, ID_NOT_CLEARED);
    m_btnCancel.Attach(this, ui::ID_CANCEL);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (cControl* c : {static_cast<cControl*>(&m_ctrlQuestion), static_cast<cControl*>(&m_btnCleared),
                        static_cast<cControl*>(&m_btnNotCleared), static_cast<cControl*>(&m_btnCancel)})
        m_vCtrl.push_back(c);
    DataToCtrlAll();

    Propose(recStage.m_strFileName, 1, strReplayClearedPath, strReplayClearedName);
    Propose(recStage.m_strFileName, 0, strReplayNotClearedPath, strReplayNotClearedName);

    const int english = iniSystem.nEnglish ? 1 : 0;
    // Any value but 1 counts as the current play. The result indexes the texts and also picks the
    // replay input below, so question and focus speak of the same play. It is read once, so a
    // change in between cannot split them.
    const int which = nReplaySaveWhich.load() == 1 ? 1 : 0;
    ui::SetWindowText(m_hWnd, kTexts[english][which].caption);
    if (CTRLREC* question = FindCtrl(m_vStatic, ID_QUESTION)) question->pCtrl->SetText(kTexts[english][which].question);
    m_btnCleared.SetText(StrFormat(kClearedText[english], strReplayClearedName.c_str()));
    m_btnNotCleared.SetText(StrFormat(kNotClearedText[english], strReplayNotClearedName.c_str()));
    m_btnCancel.SetText(kCancelText[english]);
    // A choice without a name could only save nowhere.
    m_btnCleared.Enable(!strReplayClearedPath.empty());
    m_btnNotCleared.Enable(!strReplayNotClearedPath.empty());
    // Enter saves the play under the name that tells what it was: the cleared one after a clear.
    const cCtrlButton& matching = ReplayInputOf(which).m_bCleared ? m_btnCleared : m_btnNotCleared;
    // A disabled button cannot take the focus, which then stays where it was.
    if (ui::IsWindowEnabled(matching.m_hWnd)) ui::SetFocus(matching.m_hWnd);
}

void cReplaySaveDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    const std::string* chosen = nullptr;
    switch (ui::LOWORD(wParam)) {
        case ui::ID_CANCEL: End(0); return;
        case ID_NOT_CLEARED: chosen = &strReplayNotClearedPath; break;
        case ID_CLEARED: chosen = &strReplayClearedPath; break;
        default: return;
    }
    // A command for a choice without a path leaves the dialog open.
    if (chosen->empty()) return;
    CtrlToDataAll();
    // Copied before End, so the path is in place when the modal run returns; a cancel leaves the
    // caller's string as it was.
    if (m_pResult) *m_pResult = *chosen;
    End(1);
}
