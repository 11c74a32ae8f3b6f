#pragma once
// Inside the dialog manager: the records of dialog and control windows, shared by the manager, the
// controls' behaviour and the painter.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/ui/DialogManager.h"
#include "shell/ui/DialogTemplate.h"

namespace ui::detail {

// List box rows, and the border around the rows and around the edit's text.
constexpr int LIST_ROW = 14;
constexpr int BORDER = 2;

struct Wnd {
    HWND handle = nullptr;
    bool isDialog = false;
    CtrlClass cls = CtrlClass::Static;
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    // A dialog's outer rectangle in screen coordinates; a control's in its dialog's client pixels.
    RECT rect{};
    std::string text;
    std::vector<std::pair<std::string, void*>> props;
    bool enabled = true;

    // A dialog.
    HWND owner = nullptr;
    WNDPROC proc = nullptr;
    DLGPROC dlgProc = nullptr;
    std::vector<Wnd*> controls;
    Wnd* focus = nullptr;
    bool ended = false;
    INT_PTR result = 0;

    // A control.
    Wnd* dialog = nullptr;
    int check = 0;        // check box and radio button
    bool pushed = false;  // a button held down by the mouse
    int anchor = 0;       // edit: the fixed end of the selection and the caret (bytes)
    int caret = 0;
    int scroll = 0;       // edit: pixels scrolled to the left
    std::vector<std::string> items;  // list box
    int cur = -1;
    int top = 0;
};

Wnd* FindWnd(HWND hwnd);
Wnd* ActiveDialog();
const std::vector<Wnd*>& RunningDialogs();

// Frame thickness of a dialog of the style: left/right and top (caption included)/bottom.
int FrameX(DWORD style);
int CaptionHeight(DWORD style);
int ClientWidth(const Wnd& dialog);
int ClientHeight(const Wnd& dialog);
// The dialog's outer rectangle in the picture, and the picture position of a control's corner.
RECT PictureRect(const Wnd& dialog);
POINT ClientOriginInPicture(const Wnd& dialog);

// WM_COMMAND to the control's dialog with the control's id and the code.
void NotifyParent(Wnd& control, WORD code);
void SendCommand(Wnd& dialog, int id, WORD code);

// The controls' own behaviour (DialogControls.cpp).
bool IsButtonKind(const Wnd& w, DWORD kind);
bool TakesFocus(const Wnd& w);
void FocusControl(Wnd& dialog, Wnd* control, bool selectAll);
void ClickControl(Wnd& control);
void HandleDialogKey(Wnd& dialog, int vk);
void HandleDialogChar(Wnd& dialog, int code);
void HandleDialogMouse(Wnd& dialog, UINT msg, POINT picture);
// The dialog is going away: nothing of it stays held by the mouse.
void ForgetDialog(const Wnd& dialog);
// The mouse wheel over a list box scrolls it, three rows a notch.
void ScrollList(Wnd& dialog, POINT picture, int notches);
LRESULT ControlMessage(Wnd& control, UINT msg, WPARAM wParam, LPARAM lParam);
void SetControlText(Wnd& control, std::string_view text);
// The edit's caret x in its text, in pixels from the text's start.
int TextWidth(std::string_view sjis);

// Draws every running dialog, outermost first, into a 640 x 480 picture (DialogPaint.cpp).
void PaintDialogs(uint32_t* pixels);

}  // namespace ui::detail
