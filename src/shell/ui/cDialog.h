#pragma once
// A dialog of the program's templates, run modally on the window thread. Each concrete dialog class
// has one static procedure and one pointer to its current object, through which the procedure
// reaches it, so at most one object of a class is live at a time. The dialog keeps its bound
// controls, routes their notifications to them, moves the values of the program's variables into
// the controls and back, carries the keyboard hook while it runs, and moves to the position its
// constructor asked for.
#include "shell/ui/DialogManager.h"
#include "shell/ui/cControl.h"
#include "shell/ui/cHook.h"
#include "shell/ui/cWindow.h"
#include "support/cVector.h"

class cDialog : public cWindow {
public:
    cDialog(int resId, cWindow* parent);
    ~cDialog() override = default;

    // Routes a control's notification to the bound control it belongs to.
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    virtual void RefreshCtrls() {}
    // What every dialog does first when its window exists; the concrete dialogs then bind their
    // controls.
    virtual void OnInitDialog(WPARAM wParam, LPARAM lParam);

    // The value given to End; 0 at once when the dialog runs already. The options are always 0.
    int DoModal(int options);
    void End(int result);
    void DataToCtrlAll();
    void CtrlToDataAll();
    // The record of the control id in a list of control records (each with an nId); a missing id
    // stops the program in order and gives null.
    template <typename Record>
    Record* FindCtrl(cVector<Record>& list, int id);

    LRESULT DialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT DlgSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    ui::WNDPROC m_pfnOrigProc = nullptr;
    cHook m_Hook;
    int m_bUpdatingCtrls = 0;
    cVector<cControl*> m_vCtrl;

protected:
    // Asks for a place in the middle of the game's picture for a dialog estimated at unitsW x unitsH
    // dialog units, and moves the mouse cursor cursorDy pixels below its middle.
    void RequestCentredPlacement(int unitsW, int unitsH, int cursorDy);

private:
    static void ReportMissingCtrl(int id);
};

template <typename Record>
Record* cDialog::FindCtrl(cVector<Record>& list, int id) {
    for (Record& record : list)
        if (record.nId == id) return &record;
    ReportMissingCtrl(id);
    return nullptr;
}
