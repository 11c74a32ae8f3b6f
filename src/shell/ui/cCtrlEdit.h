#pragma once
// The edit field bound to a text variable, with its limits: the buffer size in characters or bytes,
// the longest line and the most lines. A change that breaks the limits is wrapped or refused as the
// field changes, so that the bound text never outgrows them.
#include <cstdint>
#include <string>

#include "shell/ui/cControl.h"

// The parameters of an edit binding. The last four values are carried along and not used.
struct EDITPARAM {
    uint16_t nId = 0;
    std::string* pText = nullptr;
    int nMaxLen = 0;
    int nMaxLineChars = 0;
    int nMaxLines = 0;
    int bCountChars = 0;
    int nUnused[4] = {};
};

// An edit of at most n characters on one line: buffer size n + 1, longest line n when characters are
// counted (else the default), one line.
void SetEditParam(EDITPARAM& param, int id, std::string* text, int n, int countChars);

class cCtrlEdit : public cCtrlBound {
public:
    cCtrlEdit() { m_nType = TYPE_EDIT; }

    // Attaches the control, takes the limits (0 gives the defaults), shows the bound text and cuts it
    // to the limits.
    void Bind(cDialog* dialog, const EDITPARAM& param);
    void DataToCtrl() override;
    void CtrlToData() override;
    void OnChange() override;

    std::string* m_pText = nullptr;
    int m_nMaxLen = 4096;  // characters (or bytes), the terminator included
    int m_bCountChars = 0;
    int m_nMaxLineChars = 1024;
    int m_nMaxLines = 32;
    int m_bBinding = 0;
    std::string m_strLast;
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
    int m_nUnused[4] = {};

private:
    // The control's text, read as the bound variable takes it.
    std::string ReadText() const;
    int Length(std::string_view text) const;
};
