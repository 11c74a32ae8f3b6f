// What the dialog manager's controls do with keys, characters and the mouse, and the messages they
// answer themselves.
#include <algorithm>

#include "platform/input/Keyboard.h"
#include "platform/text/Sjis.h"
#include "platform/window/MainWindow.h"
#include "shell/ui/DialogWindows.h"

namespace ui::detail {
namespace {

using namespace platform;

// A wheel notch moves the list by this many rows; see ScrollList.
constexpr int WHEEL_ROWS = 3;

// The button, edit or list under the mouse; the one that a held button belongs to.
Wnd* captured = nullptr;

bool Visible(const Wnd& w) { return (w.style & WS_VISIBLE) != 0; }

bool Shift() { return GetAsyncKeyState(VK_SHIFT) < 0; }

int Len(const Wnd& w) { return static_cast<int>(w.text.size()); }

// The start of the character before pos, and the end of the character that begins at pos.
int PrevChar(const std::string& t, int pos) {
    int prev = 0;
    // The walk starts at the front of the text because a Shift-JIS trail byte can have the value
    // of an ordinary single byte, so stepping back blindly could land inside a character. With two
    // double-byte characters, pos 4 gives 2, and pos 0 gives 0.
    ForEachSjisChar(t, [&](size_t i, size_t) {
        if (static_cast<int>(i) < pos) prev = static_cast<int>(i);
    });
    return prev;
}

int NextChar(const std::string& t, int pos) {
    int next = static_cast<int>(t.size());
    bool found = false;
    ForEachSjisChar(t, [&](size_t i, size_t n) {
        // The walk goes on after a match, so found keeps the first end beyond pos. At the end of
        // the text nothing matches and next stays at the text's size.
        if (!found && static_cast<int>(i + n) > pos) {
            next = static_cast<int>(i + n);
            found = true;
        }
    });
    return next;
}

void EditChanged(Wnd& e) {
    NotifyParent(e, EN_UPDATE);
    NotifyParent(e, EN_CHANGE);
}

// Typing, Backspace and Delete all come through here: an empty selection makes it an insertion,
// empty bytes make it a deletion. The anchor may lie on either side of the caret. With anchor 5,
// caret 2 and two new bytes, bytes 2 to 4 go and both positions become 4.
void EditReplaceSelection(Wnd& e, std::string_view bytes) {
    const int lo = std::min(e.anchor, e.caret);
    const int hi = std::max(e.anchor, e.caret);
    e.text.replace(static_cast<size_t>(lo), static_cast<size_t>(hi - lo), bytes);
    e.anchor = e.caret = lo + static_cast<int>(bytes.size());
    EditChanged(e);
}

void EditMoveCaret(Wnd& e, int to) {
    e.caret = std::clamp(to, 0, Len(e));
    // With Shift held the anchor stays behind, and the stretch between it and the caret is the
    // selection.
    if (!Shift()) e.anchor = e.caret;
}

void EditKey(Wnd& e, int vk) {
    switch (vk) {
        // Without Shift, an arrow first collapses an existing selection to its edge on that side;
        // the caret moves by a character when nothing is selected or Shift is down.
        case VK_LEFT: EditMoveCaret(e, e.caret != e.anchor && !Shift() ? std::min(e.anchor, e.caret) : PrevChar(e.text, e.caret)); return;
        case VK_RIGHT: EditMoveCaret(e, e.caret != e.anchor && !Shift() ? std::max(e.anchor, e.caret) : NextChar(e.text, e.caret)); return;
        case VK_HOME: EditMoveCaret(e, 0); return;
        case VK_END: EditMoveCaret(e, Len(e)); return;
        case VK_BACK:
            // With nothing selected, the character before the caret is selected first, so the
            // replacement below removes both bytes of a double-byte character. At position 0 the
            // parent gets no notification.
            if (e.anchor == e.caret) {
                if (e.caret == 0) return;
                e.anchor = PrevChar(e.text, e.caret);
            }
            EditReplaceSelection(e, "");
            return;
        case VK_DELETE:
            if (e.anchor == e.caret) {
                if (e.caret >= Len(e)) return;
                e.anchor = NextChar(e.text, e.caret);
            }
            EditReplaceSelection(e, "");
            return;
        default: return;
    }
}

int VisibleRows(const Wnd& list) {
    // A row that is partly cut off does not count. The minimum of one keeps Page Up and Page Down
    // moving in a very low list.
    return std::max(1, (list.rect.bottom - list.rect.top - 2 * BORDER) / LIST_ROW);
}

// Scrolls no further than needed to bring the current row into view. With 5 rows, top 0 and cur 7,
// top becomes 3 and row 7 is the last one shown. A cur of -1 gives top 0.
void ListShowCurrent(Wnd& list) {
    const int rows = VisibleRows(list);
    if (list.cur < list.top) list.top = std::max(0, list.cur);
    if (list.cur >= list.top + rows) list.top = list.cur - rows + 1;
}

void ListSelect(Wnd& list, int index) {
    const int count = static_cast<int>(list.items.size());
    // An empty list has no valid range for the clamp below, and End passes -1 in that case.
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    // Pressing against either end of the list clamps to the current row and sends no
    // LBN_SELCHANGE. From cur -1, both Up and Down select row 0.
    if (index == list.cur) return;
    list.cur = index;
    ListShowCurrent(list);
    NotifyParent(list, LBN_SELCHANGE);
}

void ListKey(Wnd& list, int vk) {
    const int page = VisibleRows(list);
    switch (vk) {
        case VK_UP: ListSelect(list, list.cur - 1); return;
        case VK_DOWN: ListSelect(list, list.cur + 1); return;
        case VK_HOME: ListSelect(list, 0); return;
        case VK_END: ListSelect(list, static_cast<int>(list.items.size()) - 1); return;
        case VK_PRIOR: ListSelect(list, list.cur - page); return;
        case VK_NEXT: ListSelect(list, list.cur + page); return;
        default: return;
    }
}

// The radio buttons of the button's group: from the group's first control (WS_GROUP) up to the next.
std::vector<Wnd*> RadioGroup(Wnd& radio) {
    std::vector<Wnd*> group;
    for (Wnd* c : radio.dialog->controls) {
        if (c->style & WS_GROUP) {
            // Until the radio has been found, a new WS_GROUP control throws away what was
            // collected. Once it is in the list, the next WS_GROUP closes the group.
            if (std::find(group.begin(), group.end(), &radio) != group.end()) break;
            group.clear();
        }
        if (IsButtonKind(*c, BS_AUTORADIOBUTTON)) group.push_back(c);
    }
    return group;
}

void RadioArrow(Wnd& radio, int step) {
    std::vector<Wnd*> group = RadioGroup(radio);
    const int n = static_cast<int>(group.size());
    const int at = static_cast<int>(std::find(group.begin(), group.end(), &radio) - group.begin());
    for (int k = 1; k < n; ++k) {
        // The added n keeps the index from going negative when stepping back: with 3 buttons, at 0
        // and step -1, -1 % 3 is -1, and adding 3 gives 2. Disabled and hidden buttons are passed
        // over.
        Wnd* next = group[static_cast<size_t>(((at + step * k) % n + n) % n)];
        if (!next->enabled || !Visible(*next)) continue;
        FocusControl(*radio.dialog, next, false);
        // The click checks the new button, clears the rest of its group and tells the parent, so
        // an arrow key selects as well as moves.
        ClickControl(*next);
        return;
    }
}

// Tab and Shift+Tab: the next control that takes Tab, going round.
void MoveFocus(Wnd& d, int step) {
    const int n = static_cast<int>(d.controls.size());
    int at = static_cast<int>(std::find(d.controls.begin(), d.controls.end(), d.focus) - d.controls.begin());
    // With no focus, find gives n. Starting from the last control going forward, or from the first
    // going back, makes the first step land on control 0 or n - 1.
    if (at >= n) at = step > 0 ? n - 1 : 0;
    for (int k = 1; k <= n; ++k) {
        Wnd* c = d.controls[static_cast<size_t>(((at + step * k) % n + n) % n)];
        if (!TakesFocus(*c)) continue;
        // Only the checked button of a radio group takes Tab.
        if (IsButtonKind(*c, BS_AUTORADIOBUTTON) && !c->check) continue;
        FocusControl(d, c, true);
        return;
    }
}

void PressDefault(Wnd& d) {
    // Enter presses a focused push button in preference to the default one.
    if (d.focus && IsButtonKind(*d.focus, BS_PUSHBUTTON)) {
        ClickControl(*d.focus);
        return;
    }
    for (Wnd* c : d.controls) {
        if (!IsButtonKind(*c, BS_DEFPUSHBUTTON)) continue;
        if (c->enabled && Visible(*c)) ClickControl(*c);
        // The search ends at the first default button even if it is disabled or hidden; Enter then
        // does nothing. IDOK is sent only when the dialog has no default button at all.
        return;
    }
    SendCommand(d, IDOK_COMMAND, BN_CLICKED);
}

// The right and bottom edges lie outside, so two rectangles that touch never both contain a point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A control's rectangle in the picture.
RECT PictureRectOf(const Wnd& c) {
    // A control's rect is relative to the dialog's client area, so it has to be shifted by where
    // that area lies in the picture.
    const POINT o = ClientOriginInPicture(*c.dialog);
    return RECT{o.x + c.rect.left, o.y + c.rect.top, o.x + c.rect.right, o.y + c.rect.bottom};
}

Wnd* ControlAt(Wnd& d, POINT p) {
    for (Wnd* c : d.controls) {
        // Group boxes and static controls let the mouse through; otherwise a box could catch
        // presses meant for the buttons inside it. Disabled controls are still returned, and the
        // caller has to check for them.
        if (!Visible(*c) || c->cls == CtrlClass::Static || IsButtonKind(*c, BS_GROUPBOX)) continue;
        if (Inside(PictureRectOf(*c), p)) return c;
    }
    return nullptr;
}

// The edit's text position nearest to the picture column x.
int EditPosAt(const Wnd& e, int x) {
    // Adding the scroll turns the picture column into a column of the whole text, including what
    // has been scrolled out to the left.
    const int textX = x - PictureRectOf(e).left - BORDER + e.scroll;
    int best = 0;
    int bestDistance = std::abs(textX);
    // Only ends of whole characters are tried, so the caret cannot land between two bytes of one.
    // With characters 8 pixels wide and textX 13, the distances are 13, 5 and 3, and the second
    // character's end wins. A tie keeps the earlier position.
    ForEachSjisChar(e.text, [&](size_t i, size_t n) {
        const int end = static_cast<int>(i + n);
        const int distance = std::abs(textX - TextWidth(std::string_view(e.text).substr(0, static_cast<size_t>(end))));
        if (distance < bestDistance) {
            best = end;
            bestDistance = distance;
        }
    });
    return best;
}

// Enough for focus by mouse; Tab also asks for WS_TABSTOP, which TakesFocus adds.
bool CanFocus(const Wnd& w) {
    return Visible(w) && w.enabled && w.cls != CtrlClass::Static && !IsButtonKind(w, BS_GROUPBOX);
}

// The close box at the right end of a caption that has one (WS_SYSMENU).
RECT CloseBoxRect(const Wnd& d) {
    const RECT r = PictureRect(d);
    const int frame = FrameX(d.style);
    // The box is 16 by 14 pixels. With the right edge at 400 and a frame of 3 it spans columns 379
    // to 394.
    return RECT{r.right - frame - 18, r.top + frame + 2, r.right - frame - 2, r.top + frame + 16};
}

}  // namespace

bool IsButtonKind(const Wnd& w, DWORD kind) {
    if (w.cls != CtrlClass::Button) return false;
    const DWORD type = w.style & BS_TYPEMASK;
    // The default push button is a push button too.
    if (kind == BS_PUSHBUTTON) return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
    return type == kind;
}

bool TakesFocus(const Wnd& w) { return CanFocus(w) && (w.style & WS_TABSTOP); }

void FocusControl(Wnd& d, Wnd* control, bool selectAll) {
    Wnd* old = d.focus;
    // Focusing the same control again changes no selection and sends no notifications.
    if (old == control) return;
    // The new focus is stored before the notifications go out, so a dialog procedure that calls
    // GetFocus while answering them sees the new control.
    d.focus = control;
    const bool wasEdit = old && old->cls == CtrlClass::Edit;
    const bool isEdit = control && control->cls == CtrlClass::Edit;
    if (isEdit && selectAll) {
        control->anchor = 0;
        control->caret = Len(*control);
    }
    // Text input is switched only when the focus enters or leaves edits; going from one edit to
    // another leaves it running.
    if (isEdit && !wasEdit) StartTextInput();
    if (!isEdit && wasEdit) StopTextInput();
    if (wasEdit) NotifyParent(*old, EN_KILLFOCUS);
    if (isEdit) NotifyParent(*control, EN_SETFOCUS);
}

// The check state changes before BN_CLICKED goes out, so the dialog procedure reads the new state
// when it answers. Keyboard, mouse and scripted clicks all end here.
void ClickControl(Wnd& c) {
    if (c.cls != CtrlClass::Button || !c.enabled) return;
    if (IsButtonKind(c, BS_AUTOCHECKBOX)) {
        c.check = c.check ? 0 : 1;
    } else if (IsButtonKind(c, BS_AUTORADIOBUTTON)) {
        for (Wnd* other : RadioGroup(c)) other->check = 0;
        c.check = 1;
    } else if (IsButtonKind(c, BS_GROUPBOX)) {
        return;
    }
    NotifyParent(c, BN_CLICKED);
}

void HandleDialogKey(Wnd& d, int vk) {
    Wnd* f = d.focus;
    // Tab, Enter and Escape belong to the dialog whatever has the focus, and they work with no
    // focus too.
    switch (vk) {
        case VK_TAB: MoveFocus(d, Shift() ? -1 : 1); return;
        case VK_RETURN: PressDefault(d); return;
        case VK_ESCAPE: SendCommand(d, IDCANCEL_COMMAND, BN_CLICKED); return;
        default: break;
    }
    if (!f) return;
    if (f->cls == CtrlClass::Edit) {
        EditKey(*f, vk);
    } else if (f->cls == CtrlClass::ListBox) {
        ListKey(*f, vk);
    } else if (vk == VK_SPACE) {
        ClickControl(*f);
    } else if (IsButtonKind(*f, BS_AUTORADIOBUTTON) && vk >= VK_LEFT && vk <= VK_DOWN) {
        RadioArrow(*f, vk == VK_LEFT || vk == VK_UP ? -1 : 1);
    }
}

void HandleDialogChar(Wnd& d, int code) {
    Wnd* f = d.focus;
    if (!f || f->cls != CtrlClass::Edit) return;
    char bytes[2];
    std::string_view text;
    // A double-byte character comes in one code with the lead byte on top: 0x82A0 becomes the
    // bytes 0x82 and 0xA0. TypeText packs its codes the same way.
    if (code > 0xFF) {
        bytes[0] = static_cast<char>(code >> 8);
        bytes[1] = static_cast<char>(code & 0xFF);
        text = std::string_view(bytes, 2);
    } else {
        // Control characters come as keys.
        if (code < 0x20 || code == 0x7F) return;
        bytes[0] = static_cast<char>(code);
        text = std::string_view(bytes, 1);
    }
    EditReplaceSelection(*f, text);
}

void HandleDialogMouse(Wnd& d, UINT msg, POINT p) {
    if (msg == WM_LBUTTONUP) {
        Wnd* c = captured;
        // Released before the click, since the dialog procedure may open another dialog whose loop
        // handles the mouse itself.
        captured = nullptr;
        if (c) {
            c->pushed = false;
            // Letting go outside the held button cancels the click.
            if (Inside(PictureRectOf(*c), p)) ClickControl(*c);
        } else if ((d.style & WS_SYSMENU) && Inside(CloseBoxRect(d), p)) {
            SendMessage(d.handle, WM_CLOSE, 0, 0);
        }
        return;
    }
    if (msg == WM_MOUSEMOVE) {
        // The button comes up while the held mouse is off it and goes down again when it returns.
        if (captured && captured->cls == CtrlClass::Button) captured->pushed = Inside(PictureRectOf(*captured), p);
        return;
    }
    // A press or a double click.
    Wnd* c = ControlAt(d, p);
    if (!c || !c->enabled) return;
    if (CanFocus(*c)) FocusControl(d, c, false);
    if (c->cls == CtrlClass::Button) {
        c->pushed = true;
        // Buttons are the only controls captured here; edits and lists act on the press itself.
        captured = c;
    } else if (c->cls == CtrlClass::Edit) {
        c->anchor = c->caret = EditPosAt(*c, p.x);
    } else if (c->cls == CtrlClass::ListBox) {
        // With top 4, a press one and a half rows below the border gives row 5.
        const int row = c->top + (p.y - PictureRectOf(*c).top - BORDER) / LIST_ROW;
        if (row >= 0 && row < static_cast<int>(c->items.size())) {
            ListSelect(*c, row);
            // The first press has normally selected the row already, so the double click adds only
            // LBN_DBLCLK and no second LBN_SELCHANGE.
            if (msg == WM_LBUTTONDBLCLK) NotifyParent(*c, LBN_DBLCLK);
        }
    }
}

// Must run before the dialog's controls are destroyed, or captured would point at freed memory and
// the next mouse message would use it.
void ForgetDialog(const Wnd& d) {
    if (captured && captured->dialog == &d) captured = nullptr;
}

void ScrollList(Wnd& d, POINT p, int notches) {
    Wnd* c = ControlAt(d, p);
    if (!c || c->cls != CtrlClass::ListBox) return;
    // The highest top that still fills the view: 20 items in 8 rows give 12. Scrolling moves the
    // view only; the selected row stays, even out of sight.
    const int most = std::max(0, static_cast<int>(c->items.size()) - VisibleRows(*c));
    c->top = std::clamp(c->top - notches * WHEEL_ROWS, 0, most);
}

void SetControlText(Wnd& c, std::string_view text) {
    c.text = std::string(text);
    if (c.cls != CtrlClass::Edit) return;
    c.anchor = c.caret = 0;
    c.scroll = 0;
    // Setting an edit's text notifies the parent just as typing does. A dialog procedure that sets
    // the same edit's text while answering EN_CHANGE is therefore entered again.
    EditChanged(c);
}

// Apart from WM_SETTEXT on an edit, these messages change the control without notifying the
// parent, so a dialog procedure can set checks and selections freely.
LRESULT ControlMessage(Wnd& c, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETTEXT: SetControlText(c, lParam ? reinterpret_cast<const char*>(lParam) : ""); return 1;
        case BM_GETCHECK: return c.check;
        case BM_SETCHECK: c.check = static_cast<int>(wParam); return 0;
        case EM_GETSEL: {
            const int lo = std::min(c.anchor, c.caret);
            const int hi = std::max(c.anchor, c.caret);
            // Either pointer may be null; the result also carries both ends, the start in the low
            // word and the end in the high word.
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(lo);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(hi);
            return static_cast<LRESULT>(MAKEWPARAM(lo, hi));
        }
        case EM_SETSEL: {
            // Start -1 takes the selection away; end -1 runs to the end of the text.
            const int start = static_cast<int>(static_cast<intptr_t>(wParam));
            const int end = static_cast<int>(lParam);
            if (start < 0) {
                c.anchor = c.caret;
                return 0;
            }
            c.anchor = std::clamp(start, 0, Len(c));
            c.caret = end < 0 ? Len(c) : std::clamp(end, 0, Len(c));
            return 0;
        }
        case LB_RESETCONTENT:
            c.items.clear();
            c.cur = -1;
            c.top = 0;
            return 0;
        case LB_ADDSTRING:
            c.items.emplace_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return static_cast<LRESULT>(c.items.size() - 1);
        case LB_GETCOUNT: return static_cast<LRESULT>(c.items.size());
        case LB_GETCURSEL: return c.cur;
        case LB_SETCURSEL:
            // The comparison is signed so that -1 passes and clears the selection. With 3 items, 3
            // gives LB_ERR and 2 is accepted.
            if (static_cast<int>(wParam) >= static_cast<int>(c.items.size())) return LB_ERR;
            c.cur = static_cast<int>(static_cast<intptr_t>(wParam));
            if (c.cur >= 0) ListShowCurrent(c);
            return c.cur;
        default: return 0;
    }
}

}  // namespace ui::detail
