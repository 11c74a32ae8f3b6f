#pragma once
// The system's own default vocabulary: the texts, menu entries and settings keys of a new project.
// The upgrade of older files inserts the same texts where later versions added them.
#include <cstdint>

#include "data/system/SystemData.h"

extern const char* const tblDefaultText[SYSTEM_TEXT_COUNT];
extern const char* const tblDefaultTitleMenu[TITLE_MENU_COUNT];
extern const char* const tblDefaultStoryMenu[STORY_MENU_COUNT];
extern const char* const tblDefaultOptionMenu[OPTION_MENU_COUNT];
// The help text of the options screen (CR LF line breaks).
extern const char szDefaultOptionHelp[];

// One row of the settings-file key table.
struct SYSTEMINIKEYDEFAULT {
    const char* szKey;
    int32_t nKind;  // 0 integer, 1 text
    int32_t nValue;
    const char* szText;
};
extern const SYSTEMINIKEYDEFAULT tblDefaultIniKey[INI_KEY_COUNT];
