#pragma once
// The dialog templates of the program, held as data: the dialog's size, styles and caption, and each
// control's id, class, position, size, styles and text, as a resource script lays them out. Sizes are
// in dialog units, which the dialogs' 9-point face turns into pixels: x × 7 / 4 and y × 3 / 2.
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace ui {

// Window and control styles (Windows values).
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_GROUP = 0x00020000u;
constexpr DWORD WS_TABSTOP = 0x00010000u;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000u;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr DWORD ES_AUTOHSCROLL = 0x80;

// The cancel button's id in every template that has one.
constexpr int ID_CANCEL = 1001;

enum class CtrlClass { Static, Button, Edit, ListBox };

struct DLGITEM {
    int id;
    CtrlClass cls;
    int x, y, cx, cy;
    DWORD style;
    std::string_view text;
    DWORD exStyle = 0;
};

struct DLGTEMPLATE {
    int resId;
    int cx, cy;
    DWORD style;
    std::string_view caption;
    std::vector<DLGITEM> items;
};

// Dialog units to pixels.
constexpr int DluToPixelsX(int x) { return x * 7 / 4; }
constexpr int DluToPixelsY(int y) { return y * 3 / 2; }

// Null for an id the program has no template for.
const DLGTEMPLATE* FindDialogTemplate(int resId);

// The template ids.
constexpr int IDD_NAMEENTRY = 102;
constexpr int IDD_STARTUP = 103;
constexpr int IDD_FILESELECT = 104;
constexpr int IDD_REPLAYSAVE = 105;
// The file chooser that stands in for the system's open and save dialogs.
constexpr int IDD_FILECHOOSER = 200;

// The controls of the file chooser.
enum FileChooserItem {
    IDC_FC_FOLDER = 201,    // the current folder
    IDC_FC_FOLDERLABEL,
    IDC_FC_FOLDERS,         // list of the folder's folders
    IDC_FC_FILELABEL,
    IDC_FC_FILES,           // list of the folder's files that match the filter
    IDC_FC_NAMELABEL,
    IDC_FC_NAME,            // the file name
    IDC_FC_TYPE,            // the filter's description
};

// The ids the dialog manager sends for Enter without a default button and for Escape.
constexpr int IDOK_COMMAND = 1;
constexpr int IDCANCEL_COMMAND = 2;

}  // namespace ui
