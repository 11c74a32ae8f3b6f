/*
 * Holds the layouts of the program's dialogs in one constant table and finds a layout by its id.
 * Each entry carries the dialog's size, styles and caption together with its list of controls, all
 * in dialog units that the reader has to turn into pixels. The lookup hands out a pointer into the
 * table itself, so callers share the entry, must not free it and can keep it while the program
 * runs.
 */
#include "shell/ui/DialogTemplate.h"

#include "platform/window/MainWindow.h"

namespace ui {
namespace {

using platform::WS_BORDER;
using platform::WS_CAPTION;
using platform::WS_POPUP;
using platform::WS_SYSMENU;

// Painting skips a control without WS_VISIBLE, so every style in the table starts from this one.
constexpr DWORD CHILD = WS_VISIBLE;
constexpr DWORD BITMAP_STATIC = CHILD | SS_BITMAP;

// Control ids repeat between dialogs (1003 is an edit field in one and a radio button in another),
// so an id means something only together with its dialog. WS_GROUP starts a new group, which is
// what ties 1002 and 1003 together as radio buttons and keeps 1004 out. The start button at 75,
// 110 begins at pixel 131, 165 of the client area and is 96 × 22 large; with a frame of 3 and a
// caption of 19 its middle is about 182, 198.
const DLGTEMPLATE kTemplates[] = {
    {IDD_NAMEENTRY, 110, 65, WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT, "",
     {
         {1075, CtrlClass::Static, 7, 7, 20, 21, BITMAP_STATIC, ""},
         {1003, CtrlClass::Edit, 75, 12, 24, 14, CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, ""},
         {1000, CtrlClass::Button, 30, 35, 50, 18, CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, "OK"},
         {1007, CtrlClass::Static, 15, 15, 56, 16, CHILD | WS_GROUP | SS_LEFT, "登録名(3文字まで)"},
     }},
    // The start button lies where the dialog puts the mouse cursor: 181, 198 from its corner.
    {IDD_STARTUP, 210, 165, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, "",
     {
         {1075, CtrlClass::Static, 7, 7, 20, 20, CHILD | SS_ICON, ""},
         {1006, CtrlClass::Button, 35, 10, 168, 52, CHILD | BS_GROUPBOX, "描画モード"},
         {1002, CtrlClass::Button, 50, 24, 140, 12, CHILD | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, "Direct3D"},
         {1003, CtrlClass::Button, 50, 42, 140, 12, CHILD | BS_AUTORADIOBUTTON, "DirectDraw"},
         {1004, CtrlClass::Button, 35, 72, 168, 12, CHILD | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX,
          "次回からこのダイアログを表示しない"},
         {1000, CtrlClass::Button, 75, 110, 55, 15, CHILD | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, "ゲーム開始"},
         {1001, CtrlClass::Button, 140, 110, 55, 15, CHILD | WS_TABSTOP | BS_PUSHBUTTON, "ゲーム中止"},
         {1005, CtrlClass::Static, 35, 135, 168, 22, CHILD | SS_LEFT,
          "詳細な設定は環境設定ファイル「System.ini」で行って下さい。"},
     }},
    {IDD_FILESELECT, 53, 35, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, "ファイルの選択",
     {
         {1075, CtrlClass::Static, 7, 7, 20, 21, BITMAP_STATIC, ""},
     }},
    {IDD_REPLAYSAVE, 290, 170, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, "リプレイの保存",
     {
         {1075, CtrlClass::Static, 7, 7, 20, 21, BITMAP_STATIC, ""},
         {1011, CtrlClass::Button, 15, 40, 260, 36, CHILD | BS_MULTILINE, "", WS_EX_STATICEDGE},
         {1002, CtrlClass::Button, 15, 85, 260, 36, CHILD | WS_TABSTOP | BS_MULTILINE, "", WS_EX_STATICEDGE},
         {1001, CtrlClass::Button, 15, 130, 260, 24, CHILD | WS_TABSTOP | BS_PUSHBUTTON, "キャンセル", WS_EX_STATICEDGE},
         {1012, CtrlClass::Static, 20, 20, 243, 8, CHILD | WS_GROUP | SS_LEFT, "今回のプレイを保存しますか？"},
     }},
    {IDD_FILECHOOSER, 290, 205, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, "",
     {
         {IDC_FC_FOLDER, CtrlClass::Static, 7, 7, 276, 10, CHILD | SS_LEFT, ""},
         {IDC_FC_FOLDERLABEL, CtrlClass::Static, 7, 20, 100, 10, CHILD | SS_LEFT, "フォルダ"},
         {IDC_FC_FOLDERS, CtrlClass::ListBox, 7, 30, 100, 120, CHILD | WS_BORDER | WS_TABSTOP, ""},
         {IDC_FC_FILELABEL, CtrlClass::Static, 112, 20, 171, 10, CHILD | SS_LEFT, "ファイル"},
         {IDC_FC_FILES, CtrlClass::ListBox, 112, 30, 171, 120, CHILD | WS_BORDER | WS_TABSTOP, ""},
         {IDC_FC_NAMELABEL, CtrlClass::Static, 7, 157, 48, 10, CHILD | SS_LEFT, "ファイル名"},
         {IDC_FC_NAME, CtrlClass::Edit, 55, 155, 228, 13, CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, ""},
         {IDC_FC_TYPE, CtrlClass::Static, 55, 171, 228, 10, CHILD | SS_LEFT, ""},
         {IDOK_COMMAND, CtrlClass::Button, 177, 184, 50, 14, CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, "開く"},
         {IDCANCEL_COMMAND, CtrlClass::Button, 233, 184, 50, 14, CHILD | WS_TABSTOP | BS_PUSHBUTTON, "キャンセル"},
     }},
};

}  // namespace

// Walks the table from the start, which is enough for so few entries. Ids must stay distinct,
// because the first match wins and a second entry with the same id would never be found.
const DLGTEMPLATE* FindDialogTemplate(int resId) {
    for (const DLGTEMPLATE& t : kTemplates)
        if (t.resId == resId) return &t;
    return nullptr;
}

}  // namespace ui
