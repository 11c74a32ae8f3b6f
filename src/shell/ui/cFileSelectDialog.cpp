/*
 * Runs the open and save file choosers from inside a dialog that ends itself while it is still
 * initialising. The constructor publishes the object through pCurFileSelectDialog, without which
 * the static procedure could not reach it. The initialisation then picks its texts by mode, waits
 * for the chooser's answer, writes the path through the caller's pointer and ends with 1 or 0.
 */
#include "shell/ui/cFileSelectDialog.h"

#include <algorithm>
#include <cstring>

#include "shell/SystemIni.h"
#include "shell/ui/DialogTemplate.h"
#include "shell/ui/FileDialogs.h"
#include "support/RecordFile.h"
#include "support/StrFormat.h"

cFileSelectDialog* pCurFileSelectDialog = nullptr;

namespace {

struct FILEMODE {
    const char* titleEnglish;
    const char* titleJapanese;
    const char* folder;
    const char* description;  // %s: the replay extension
    const char* pattern;
    const char* defExt;
};
constexpr FILEMODE kModes[3] = {
    {"load stage file", "ステージファイルの読み込み", "data\\stg4\\", "StageFile ( *.stg4_* )", "*.stg4_*", "stg4_*"},
    {"load replay file", "リプレイファイルの読み込み", "user_data\\rpl4\\", "ReplayFile ( *.rpl4_* )", "*.rpl4_*",
     "rpl4_*"},
    {"save replay file", "リプレイファイルの保存", "user_data\\rpl4\\", "ReplayFile ( *.%s )", "*.%s", "rpl4_%s"},
};

// The filter list: one pair, then the empty description that ends it.
std::string FilterList(const std::string& description, const std::string& pattern) {
    // The zero bytes are pushed one by one because appending a C string stops at its first zero.
    // "A" and "*.a" give A, 0, *.a, 0, 0.
    std::string list = description;
    list.push_back('\0');
    list += pattern;
    list.push_back('\0');
    list.push_back('\0');
    return list;
}

}  // namespace

ui::INT_PTR FileSelectDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return pCurFileSelectDialog ? pCurFileSelectDialog->WndProc(hwnd, msg, wParam, lParam) : 0;
}

cFileSelectDialog::cFileSelectDialog(cWindow* parent, std::string* path, int mode)
    : cDialog(ui::IDD_FILESELECT, parent), m_pPath(path), m_nMode(mode) {
    pCurFileSelectDialog = this;
    m_pfnDlgProc = FileSelectDlgProc;
    SetLayout(0, 0, 100, 100, 640, 480, 0);
}

cFileSelectDialog::~cFileSelectDialog() {
    // A later object may have taken the pointer over; only the current one clears it.
    if (pCurFileSelectDialog == this) pCurFileSelectDialog = nullptr;
}

void cFileSelectDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    DataToCtrlAll();
    const FILEMODE& m = kModes[std::clamp(m_nMode, 0, 2)];
    const char* title = iniSystem.nEnglish ? m.titleEnglish : m.titleJapanese;
    char buffer[MAX_PATH] = {};
    int chosen = 0;
    if (m_nMode == MODE_SAVE_REPLAY) {
        const std::string version = StrFormat("%u", DATA_VERSION);
        // The description and pattern take the whole extension, while defExt already holds the
        // prefix and takes the version alone: a version of 7 gives "*.rpl4_7" and "rpl4_7".
        const std::string extension = StrFormat("rpl4_%s", version.c_str());
        const std::string filter =
            FilterList(StrFormat(m.description, extension.c_str()), StrFormat(m.pattern, extension.c_str()));
        const std::string defExt = StrFormat(m.defExt, version.c_str());
        // One byte less than the zeroed buffer, so a name that is too long is cut and still ends
        // in a zero.
        if (m_pPath) std::strncpy(buffer, m_pPath->c_str(), MAX_PATH - 1);
        chosen = ShowSaveFileDialog(m_hWnd, buffer, m.folder, title, filter.c_str(), defExt.c_str(), 1);
    } else {
        const std::string filter = FilterList(m.description, m.pattern);
        chosen = ShowOpenFileDialog(m_hWnd, buffer, MAX_PATH, m.folder, title, filter.c_str(), m.defExt);
    }
    // Written whatever the answer was, so a caller tells a choice from a cancel by the dialog's
    // result.
    if (m_pPath) *m_pPath = buffer;
    End(chosen ? 1 : 0);
}
