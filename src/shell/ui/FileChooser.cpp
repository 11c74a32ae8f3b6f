/*
 * Runs a modal dialog for walking through folders and picking one path. RunFileChooser publishes a
 * Chooser held on its stack through current, and the dialog procedure hands the messages to
 * OnInit, OnOk, EnterFolder or Accept. The folder member drives both lists, so code that changes
 * it calls Fill afterwards. Accept alone sets chosen and ends the dialog with 1; closing or
 * cancelling ends it with 0, which leaves the caller's path as it was.
 */
#include "shell/ui/FileChooser.h"

#include "platform/files/HostPath.h"
#include "platform/text/Sjis.h"
#include "shell/SystemIni.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/DialogTemplate.h"
#include "support/FileUtil.h"
#include "support/MesBox.h"
#include "support/StrFormat.h"

namespace {

using namespace ui;

struct ChooserTexts {
    const char* folders;
    const char* files;
    const char* name;
    const char* open;
    const char* save;
    const char* cancel;
    const char* notFound;
    const char* overwrite;
};
constexpr ChooserTexts kChooserTexts[2] = {
    {"フォルダ", "ファイル", "ファイル名", "開く", "保存", "キャンセル",
     "%s\nファイルが見つかりません。\nファイル名を確認してください。", "%s は既に存在します。\n上書きしますか？"},
    {"Folders", "Files", "File name", "Open", "Save", "Cancel", "%s\nFile not found.\nCheck the file name.",
     "%s already exists.\nDo you want to replace it?"},
};

constexpr const char* PARENT_FOLDER = "..";

struct Chooser {
    const FILECHOOSER* spec = nullptr;
    std::string folder;  // with its trailing separator
    std::string proposed;
    std::string chosen;
    HWND dialog = nullptr;
};

// The chooser whose dialog is running. Only WM_INITDIALOG brings the pointer in lParam, so later
// messages find their state here.
Chooser* current = nullptr;

const ChooserTexts& Texts() { return kChooserTexts[iniSystem.nEnglish ? 1 : 0]; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The last character, not a trail byte that happens to be 0x5C.
bool EndsWithSeparator(const std::string& path) {
    // Overwritten for each character, so it ends up describing the last one.
    bool last = false;
    platform::ForEachSjisChar(path, [&](size_t i, size_t n) { last = n == 1 && IsSeparator(path[i]); });
    return last;
}

// A drive prefix is enough, with or without a separator after it: both "C:\a" and "C:a" count as
// absolute and are not joined to the current folder.
bool IsAbsolute(const std::string& path) {
    return (!path.empty() && IsSeparator(path[0])) || (path.size() >= 2 && path[1] == ':');
}

bool MatchesFilter(const FILECHOOSER& spec, const std::string& name) {
    for (const std::string& pattern : spec.patterns)
        if (MatchesWildcard(pattern, name)) return true;
    // With no patterns at all, each file is listed.
    return spec.patterns.empty();
}

void Fill(Chooser& c) {
    const HWND folders = GetDlgItem(c.dialog, IDC_FC_FOLDERS);
    const HWND files = GetDlgItem(c.dialog, IDC_FC_FILES);
    SendMessage(folders, LB_RESETCONTENT, 0, 0);
    SendMessage(files, LB_RESETCONTENT, 0, 0);
    std::string shown = c.folder;
    MakeFullPath(shown);
    // The size test keeps a lone "\" whole, so the root still matches the comparison below and
    // gets no ".." row.
    if (shown.size() > 1 && EndsWithSeparator(shown)) shown.pop_back();
    SetDlgItemText(c.dialog, IDC_FC_FOLDER, shown);
    if (shown != "\\") SendMessage(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PARENT_FOLDER));
    std::vector<platform::FolderEntry> entries;
    platform::ListFolder(c.folder.empty() ? "." : c.folder, entries);
    for (const platform::FolderEntry& e : entries) {
        if (e.isFolder)
            SendMessage(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
        else if (MatchesFilter(*c.spec, e.name))
            SendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
    }
}

void EnterFolder(Chooser& c, const std::string& name) {
    if (name == PARENT_FOLDER) {
        std::string full = c.folder;
        MakeFullPath(full);
        // Turns "\a\b\" into "\a\b", so that b is the part StripFileName takes off. With the
        // separator left on, there would be no name to remove and the folder would stay the same.
        if (EndsWithSeparator(full)) full.pop_back();
        StripFileName(full);
        c.folder = full.empty() ? std::string("\\") : full;
    } else {
        c.folder += name + "\\";
    }
    Fill(c);
}

// The error_code overload gives false for a missing or unreadable path instead of throwing.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(platform::ToHostPath(path), error);
}

// The name in the name field: a folder is opened, a file is chosen when the mode allows it.
void Accept(Chooser& c) {
    std::string name = GetWindowText(GetDlgItem(c.dialog, IDC_FC_NAME));
    if (name.empty()) return;
    // The folder is either empty or ends in a separator, so a relative name can be appended
    // directly.
    std::string path = IsAbsolute(name) ? name : c.folder + name;
    if (IsFolder(path)) {
        // Typing "sub" while in "\a\" makes the folder "\a\sub\". The name field is emptied and
        // the dialog stays open.
        c.folder = EndsWithSeparator(path) ? path : path + "\\";
        SetDlgItemText(c.dialog, IDC_FC_NAME, "");
        Fill(c);
        return;
    }
    const FILECHOOSER& spec = *c.spec;
    if (!spec.save) {
        if (!FileExists(path)) {
            MesBox(StrFormat(Texts().notFound, name.c_str()), spec.title, MB_OK | MB_ICONWARNING);
            return;
        }
    } else {
        std::string extension;
        std::string fileName = path;
        StripFolder(fileName);
        GetExtension(extension, fileName);
        // With the default extension "dat", "game" becomes "game.dat" while "game.txt" stays. A
        // default containing '*' is a pattern and is not appended. This comes before the existence
        // test, so the overwrite question is about the final name.
        if (extension.empty() && !spec.defExt.empty() && spec.defExt.find('*') == std::string::npos)
            path += "." + spec.defExt;
        if (FileExists(path)) {
            std::string shown = path;
            StripFolder(shown);
            // Any answer but Yes goes back to the running chooser with the name field untouched.
            if (MesBox(StrFormat(Texts().overwrite, shown.c_str()), spec.title, MB_YESNO | MB_ICONWARNING) != IDYES)
                return;
        }
    }
    MakeFullPath(path);
    c.chosen = path;
    EndDialog(c.dialog, 1);
}

// With the focus in the folder list, the OK command opens the selected folder instead of accepting
// the name field. With no row selected it does nothing.
void OnOk(Chooser& c) {
    const HWND focus = GetFocus();
    const HWND folders = GetDlgItem(c.dialog, IDC_FC_FOLDERS);
    if (focus == folders) {
        const int index = static_cast<int>(SendMessage(folders, LB_GETCURSEL, 0, 0));
        if (index >= 0) EnterFolder(c, GetListText(folders, index));
        return;
    }
    Accept(c);
}

void OnInit(Chooser& c, HWND dialog) {
    // Has to come first: Fill finds its controls through this handle.
    c.dialog = dialog;
    const FILECHOOSER& spec = *c.spec;
    const ChooserTexts& t = Texts();
    SetWindowText(dialog, spec.title);
    SetDlgItemText(dialog, IDC_FC_FOLDERLABEL, t.folders);
    SetDlgItemText(dialog, IDC_FC_FILELABEL, t.files);
    SetDlgItemText(dialog, IDC_FC_NAMELABEL, t.name);
    SetDlgItemText(dialog, IDC_FC_TYPE, spec.description);
    SetDlgItemText(dialog, IDOK_COMMAND, spec.save ? t.save : t.open);
    SetDlgItemText(dialog, IDCANCEL_COMMAND, t.cancel);
    // A proposed name with a folder opens that folder.
    c.folder = spec.folder;
    std::string name = c.proposed;
    std::string folder = name;
    StripFileName(folder);
    // If the folder part of the proposed name does not exist, spec.folder is used and the proposed
    // name stays whole in the field.
    if (!folder.empty() && IsFolder(folder)) {
        c.folder = folder;
        StripFolder(name);
    }
    if (!c.folder.empty() && !EndsWithSeparator(c.folder)) c.folder += "\\";
    Fill(c);
    const HWND field = GetDlgItem(dialog, IDC_FC_NAME);
    SetWindowText(field, name);
    SetFocus(field);
    // Selects the whole name, so that typing replaces the proposal.
    SendMessage(field, EM_SETSEL, 0, -1);
}

INT_PTR FileChooserProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Chooser* c = msg == WM_INITDIALOG ? reinterpret_cast<Chooser*>(lParam) : current;
    if (!c) return 0;
    switch (msg) {
        case WM_INITDIALOG: OnInit(*c, hwnd); return 0;
        case WM_CLOSE: EndDialog(hwnd, 0); return 1;
        case WM_COMMAND: break;
        default: return 0;
    }
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const HWND control = GetDlgItem(hwnd, id);
    if (id == IDOK_COMMAND) {
        OnOk(*c);
    } else if (id == IDCANCEL_COMMAND) {
        EndDialog(hwnd, 0);
    } else if (id == IDC_FC_FILES && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        const int index = static_cast<int>(SendMessage(control, LB_GETCURSEL, 0, 0));
        if (index >= 0) SetDlgItemText(hwnd, IDC_FC_NAME, GetListText(control, index));
        // Accept reads the name field, so the row's text has to be put there first.
        if (code == LBN_DBLCLK) Accept(*c);
    } else if (id == IDC_FC_FOLDERS && code == LBN_DBLCLK) {
        const int index = static_cast<int>(SendMessage(control, LB_GETCURSEL, 0, 0));
        if (index >= 0) EnterFolder(*c, GetListText(control, index));
    }
    return 1;
}

}  // namespace

int RunFileChooser(HWND owner, const FILECHOOSER& spec, std::string& path) {
    Chooser chooser;
    chooser.spec = &spec;
    chooser.proposed = path;
    // Kept and put back so that a chooser opened while another is running does not cut the outer
    // one off from its state. It also stops current from pointing at this stack object after the
    // return.
    Chooser* outer = current;
    current = &chooser;
    const INT_PTR result = DialogBoxParam(IDD_FILECHOOSER, owner, FileChooserProc, reinterpret_cast<LPARAM>(&chooser));
    current = outer;
    if (result != 1) return 0;
    path = chooser.chosen;
    return 1;
}
