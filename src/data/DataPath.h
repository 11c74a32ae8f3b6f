#pragma once
// Where every project and player file lives, relative to the program's folder: the project in data\ (with
// default\ as its pristine copy), the player's files in user_data\, the media in bmp\, wave\ and bgm\.
// The tables are filled during static initialisation and never change; nothing reads them before
// the entry point runs.
#include <string>
#include <vector>

#include "platform/Types.h"

// Rows of strDataPath. Project files come in pairs: the named row is the file under data\, the next
// row the same file under default\ (kept for the authoring tool; the runtime reads only the first).
enum {
    DP_DATA,
    DP_DEFAULT,
    DP_STG,
    DP_STG_OLDVER,
    DP_WORK,
    DP_DATA_BACKUP,
    DP_EDATA,
    DP_SHEETSIZE,
    DP_EDITCONFIG,
    DP_EDATA_BACKUP,
    DP_PRJOPTION,
    DP_COMMONPALETTE = DP_PRJOPTION + 2,
    DP_GVALINFO = DP_COMMONPALETTE + 2,
    DP_DEFAULTSTAGE = DP_GVALINFO + 2,
    DP_WORLDMAP = DP_DEFAULTSTAGE + 2,
    DP_ANIMESET = DP_WORLDMAP + 2,
    DP_ANIME = DP_ANIMESET + 2,
    DP_BMPCHARAEXC = DP_ANIME + 2,
    DP_SWORDTYPE = DP_BMPCHARAEXC + 2,
    DP_EFFECT = DP_SWORDTYPE + 2,
    DP_CHARAEFFECT = DP_EFFECT + 2,
    DP_SCREFFECT = DP_CHARAEFFECT + 2,
    DP_PICTURE = DP_SCREFFECT + 2,
    DP_SOUND = DP_PICTURE + 2,
    DP_BGM = DP_SOUND + 2,
    DP_SYSTEM = DP_BGM + 2,
    DP_CHALLENGESTAGE = DP_SYSTEM + 2,
    // The ranking folders, indexed DP_STORYDIR + game kind (0 story, 1 challenge, 2 free play).
    DP_STORYDIR,
    DP_CHALLENGEDIR,
    DP_FREEDIR,
    DP_RPLDIR,
    DP_STORYFILE,
    DP_CHALLENGEFILE,
    DP_FREEFILE,
    DP_REPLAYFILE,
    DP_OPTIONFILE,
    DP_USERDATA,
    DP_KEYCONFIG,
    DP_BOOT,
    DP_WINDOW,
    DP_COUNT
};
static_assert(DP_SYSTEM == 40 && DP_WINDOW == 55, "the rows of the path table are fixed");

// Rows of strFileExt: the system's own file kinds, without the leading dot.
enum { FE_COMMONPALETTE, FE_STAGE, FE_PALETTE, FE_REPLAY, FE_RANKING, FE_COUNT };

extern std::string strDataPath[DP_COUNT];
extern std::string strFileExt[FE_COUNT];

// The folders start-up creates on every start, in this order.
constexpr int DATA_FOLDER_COUNT = 22;
extern const char* const szDataFolder[DATA_FOLDER_COUNT];

// Labels of the authoring tool's vocabulary, row = stored value, each table ended by an empty string.
// The runtime does not read them.
extern std::string tblCharaVarLabel[9];
extern std::string tblOperationLabel[8];
extern std::string tblCompareLabel[9];
extern std::string tblCondSenseLabel[3];
extern std::string tblColorLabel[11];

void InitDataPaths();
void InitFileExts();

// Makes sure data\ exists: 1 when it exists or was made a copy of default\ with the user's consent;
// 0 when default\ is missing, the user says no, or the copy fails (a partial copy is removed).
// `leftOut` gets a report line for each file of default\ that the copy passed over.
int CreateDefaultData(HWND owner, std::vector<std::string>& leftOut);

// Creates the folders of szDataFolder in order; a folder that exists or cannot be made is passed over.
void CreateDataFolders();
