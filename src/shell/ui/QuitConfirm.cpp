/*
 * Asks a yes/no question in English or Japanese; any answer but Yes means staying.
 */
#include "shell/ui/QuitConfirm.h"

#include "support/MesBox.h"

bool ConfirmQuit(HWND owner, int english) {
    const char* text = english ? "Would you like to quit?\n" : "終了しますか？\n";
    const char* caption = english ? "End confirmation" : "終了確認";
    return MesBox(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
