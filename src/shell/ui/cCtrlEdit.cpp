/*
 * Keeps an edit field within its line length and line count while its text changes. Bind takes the
 * limits, shows the bound text and runs OnChange once to fit it; afterwards cDialog::OnCommand
 * calls OnChange on EN_UPDATE. OnChange wraps the text or falls back to m_strLast, writes the
 * result to the control and remembers it for the next change. The bound string is written only by
 * CtrlToData.
 */
#include "shell/ui/cCtrlEdit.h"

#include <algorithm>
#include <vector>

#include "platform/input/Keyboard.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/cDialog.h"
#include "support/FileUtil.h"

namespace {

constexpr int DEFAULT_MAX_LEN = 4096;
constexpr int DEFAULT_LINE_CHARS = 1024;
constexpr int DEFAULT_LINES = 32;
// The largest text the program reads from a dialog item.
constexpr int ITEM_TEXT_BUFFER = 5120;

int Lines(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1; }

}  // namespace

void SetEditParam(EDITPARAM& param, int id, std::string* text, int n, int countChars) {
    param.nId = static_cast<uint16_t>(id);
    param.pText = text;
    // For n = 8 with counted characters this is 9, and ReadText then uses 2 * 9 - 1 = 17 bytes:
    // eight two-byte characters and the terminator.
    param.nMaxLen = n + 1;
    param.nMaxLineChars = countChars == 1 ? n : 0;
    param.nMaxLines = 1;
    param.bCountChars = countChars;
}

void cCtrlEdit::Bind(cDialog* dialog, const EDITPARAM& param) {
    Attach(dialog, param.nId);
    m_pText = param.pText;
    m_nMaxLen = param.nMaxLen ? param.nMaxLen : DEFAULT_MAX_LEN;
    m_nMaxLineChars = param.nMaxLineChars ? param.nMaxLineChars : DEFAULT_LINE_CHARS;
    m_nMaxLines = param.nMaxLines ? param.nMaxLines : DEFAULT_LINES;
    m_bCountChars = param.bCountChars;
    std::copy(std::begin(param.nUnused), std::end(param.nUnused), std::begin(m_nUnused));
    const std::string text = m_pText ? *m_pText : std::string();
    ui::SetWindowText(m_hWnd, text);
    m_strLast = text;
    m_bBinding = 1;
    OnChange();
    m_bBinding = 0;
}

void cCtrlEdit::DataToCtrl() {
    if (m_pText) ui::SetWindowText(m_hWnd, *m_pText);
}

void cCtrlEdit::CtrlToData() {
    if ((m_pDlg && m_pDlg->m_bUpdatingCtrls) || !m_pText) return;
    *m_pText = ReadText();
}

std::string cCtrlEdit::ReadText() const {
    // A counted field holds up to two bytes a character; the terminator takes one place.
    const int size = std::min(m_bCountChars ? 2 * m_nMaxLen - 1 : m_nMaxLen, ITEM_TEXT_BUFFER);
    std::vector<char> buffer(static_cast<size_t>(std::max(size, 1)));
    const int n = ui::GetWindowText(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), static_cast<size_t>(n));
}

int cCtrlEdit::Length(std::string_view text) const {
    return m_bCountChars ? CountChars(text) : static_cast<int>(text.size());
}

void cCtrlEdit::OnChange() {
    // Writing the text back below may raise another change notification; the guard stops it from
    // recursing.
    if (m_bBusy) return;
    m_bBusy = 1;
    std::string t = ReadText();
    DWORD selStart = 0, selEnd = 0;
    ui::SendMessage(m_hWnd, ui::EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    m_nSelStart = static_cast<int>(selStart);
    m_nSelEnd = static_cast<int>(selEnd);
    int start = m_nSelStart;
    int end = m_nSelEnd;
    bool keepLast = false;

    // Backspace that removed a line break would join a line that is already full.
    if (platform::GetAsyncKeyState(platform::VK_BACK) < 0 && start == end && m_strLast.size() == t.size() + 2 &&
        Lines(m_strLast) > Lines(t)) {
        const std::string before = m_strLast.substr(0, std::min(static_cast<size_t>(start), m_strLast.size()));
        const size_t lf = before.rfind('\n');
        if (Length(lf == std::string::npos ? before : before.substr(lf)) >= m_nMaxLineChars) {
            // With a limit of 3, removing the break in "abc\r\ndef" brings the old text back. The
            // caret stays at 3, where the backspace put it, in front of the restored break.
            t = m_strLast;
            keepLast = true;
        }
    }

    if (!keepLast) {
        // A line that is too long breaks where it fits; what did not fit joins the next line.
        size_t lineStart = 0;
        for (int line = 0; line < m_nMaxLines && lineStart <= t.size(); ++line) {
            size_t cr = t.find('\r', lineStart);
            if (cr == std::string::npos) cr = t.size();
            size_t keep = cr - lineStart;
            if (Length(std::string_view(t).substr(lineStart, keep)) <= m_nMaxLineChars) {
                if (cr >= t.size()) break;
                lineStart = cr + (cr + 1 < t.size() && t[cr + 1] == '\n' ? 2 : 1);
                continue;
            }
            while (keep > 0 && Length(std::string_view(t).substr(lineStart, keep)) > m_nMaxLineChars) --keep;
            const size_t dropped = cr - lineStart - keep;
            const size_t at = lineStart + keep;
            // With a limit of 4, "abcdef\r\ngh" first becomes "abcd\r\nef\r\ngh". Erasing the old
            // break then gives "abcd\r\nefgh", and the loop goes on with "efgh". A caret at 6
            // moves to 8 and so stays behind the f.
            t.insert(at, "\r\n");
            if (start >= static_cast<int>(at)) start += 2;
            if (end >= static_cast<int>(at)) end += 2;
            const size_t joined = t.find("\r\n", at + 2 + dropped);
            if (joined != std::string::npos) t.erase(joined, 2);
            lineStart = at + 2;
        }

        // Wrapping can produce a line too many, and the change is then refused. In a one-line
        // field of 8, a ninth character wraps to a second line and so brings back the previous
        // text. While binding, m_strLast is the bound text itself, so it is shortened from its end
        // instead.
        if (Lines(t) > m_nMaxLines) {
            t = m_strLast;
            if (m_bBinding) {
                while (!t.empty() && Length(t) > m_nMaxLineChars) t.pop_back();
            } else {
                start = m_nSelStart;
                end = m_nSelEnd;
            }
        }

        // A selection never rests between CR and LF.
        if (start < static_cast<int>(t.size()) && t[static_cast<size_t>(start)] == '\n') ++start;
        if (end < static_cast<int>(t.size()) && t[static_cast<size_t>(end)] == '\n') ++end;
        // After a refusal the caret may lie beyond the shorter old text: 9 in a text of 8 becomes
        // 8.
        start = std::clamp(start, 0, static_cast<int>(t.size()));
        end = std::clamp(end, 0, static_cast<int>(t.size()));
    }

    ui::SetWindowText(m_hWnd, t);
    if (!m_bBinding) ui::SendMessage(m_hWnd, ui::EM_SETSEL, static_cast<WPARAM>(start), end);
    m_strLast = t;
    m_bBusy = 0;
}
