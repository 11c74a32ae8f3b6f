#pragma once
// A control of a dialog template as the program sees it: bound to the control by its id once the
// dialog window exists, able to show a program variable and read it back. The dialog keeps its
// bound controls in a list, routes command notifications to them and moves all values in or out at
// once.
#include <string_view>

#include "platform/Types.h"

class cDialog;

class cControl {
public:
    // Type codes.
    enum : int { TYPE_STATIC = 0, TYPE_BUTTON = 1, TYPE_EDIT = 3, TYPE_CHECK = 5, TYPE_RADIO = 6 };

    virtual ~cControl() = default;
    virtual void Enable(bool enable);
    // Writes the bound variable into the control, and reads it back.
    virtual void DataToCtrl() {}
    virtual void CtrlToData() {}
    // The control's content changed.
    virtual void OnChange() {}
    virtual int OnNotify(WPARAM wParam, LPARAM lParam) { return 0; }
    virtual int OnScroll(WPARAM wParam, LPARAM lParam) { return 0; }
    virtual void Refresh() {}
    virtual void OnKillFocus() {}
    virtual void Redraw() {}
    virtual void OnKeyDown(int key, LPARAM lParam, int ctrlDown) {}

    void Attach(cDialog* dialog, int id);
    // The text of the dialog item with this control's id, and of the control's own window.
    void SetText(std::string_view text);
    void SetWindowText(std::string_view text);

    HWND m_hWnd = nullptr;
    cDialog* m_pDlg = nullptr;
    HWND m_hDlg = nullptr;
    int m_nType = TYPE_STATIC;
    int m_nId = 0;
    int m_bBusy = 0;  // re-entry guard of OnChange
};

class cCtrlStatic : public cControl {
public:
    cCtrlStatic() { m_nType = TYPE_STATIC; }
};

class cCtrlButton : public cControl {
public:
    cCtrlButton() { m_nType = TYPE_BUTTON; }
};

// The base of the controls that show a program variable.
class cCtrlBound : public cControl {};
