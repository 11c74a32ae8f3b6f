// Every object that lives from before the entry point to the end of the process, in one place so that
// they are built in this order and torn down in the reverse one. They are built while the data
// version is still 0; the records register their fields again when start-up loads them.
//
// The libraries declare these objects with their types, and the data and media code uses them, but
// only the programs define them: every program links this one object file (rt_program_objects), so
// that no library has to reach up to the shell for them. An object file comes before every library in
// a link, so these are built before the objects of any library's sources and torn down after them
// all: the scene manager's destructor deletes the current scene, and the play scene's destructor
// gives back the surfaces of vecCharaSD, vecSwordSD, vecEffectSD and the picture cache, which must
// still be there. None of them is used while another source's objects are built.
//
// Among themselves they keep the program's fixed order: the window, the threads and the shared menu
// cursor first (and last to go), then the input devices, the surfaces and fonts, the definition rows,
// sound and music, and the records. What relies on it within the file: the definition rows are
// filled by the initialiser that follows them.
#include "shell/ProgramObjects.h"

#include "data/BitmapTable.h"
#include "data/FontDesc.h"
#include "data/database/cDatabase.h"
#include "data/palette/cCommonPalette.h"
#include "data/player/cFreeData.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/player/cReplayData.h"
#include "data/player/cReplayInput.h"
#include "data/player/cStorySlot.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "media/music/cBgmPlayer.h"
#include "media/sound/DSound.h"
#include "media/text/FontSetup.h"
#include "shell/App.h"
#include "shell/cMainWindow.h"
#include "shell/ui/cMenuCursor.h"

// wndUserData: the data start-up hands to the start-up dialog and the main window comes here.
cMainWindow wndMain;
cThread thGame("thGame");
cThread thPause("thPause");
cThread thRanking("thRanking");
cThread thLoad("thLoad");
cMenuCursor csrMenu;
cVector<cInputDevice> vecInput(1);

cVector<DDSURFACEDATA> vecCharaSD;
cVector<BitmapDesc> vecCharaDesc;
cVector<DDSURFACEDATA> vecSwordSD;
cVector<BitmapDesc> vecSwordDesc;
cVector<DDSURFACEDATA> vecEffectSD;
cVector<BitmapDesc> vecEffectDesc;
cVector<DDSURFACEDATA> vecScreenSD;
cVector<BitmapDesc> vecScreenDesc;
cList<DDSURFACEDATA> listPictureSD;
cList<BitmapDesc> listPictureName;
cList<DDSURFACEDATA> listMessageSD;
cList<BitmapDesc> listMessageDesc;

DDSURFACEDATA sdBitmap[BITMAP_COUNT];
Font fontMain[FONT_COUNT];
DDSURFACEDATA sdDigit[DIGIT_COUNT];

BitmapDesc bmpDesc[BITMAP_COUNT];
FontDesc fdFont[FONT_COUNT];
BitmapDesc bmpDigitDesc[DIGIT_COUNT];
namespace {
// The rows are filled right after the tables are built, before anything can ask for them.
const bool descriptorRowsFilled = [] {
    InitBitmapTable();
    InitFontTable();
    InitDigitDesc();
    return true;
}();
}  // namespace

cVector<DSSOUNDDATA> vecSound;
cVector<DSSOUNDLOAD> vecSoundLoad;
cBgmPlayer bgmMain;

cCommonPalette recCommonPalette;
cSystemData recSystem;
cDatabase recDatabase;
cVector<cVector<ANIMFRAME>> vecAnimeTbl;
cVector<cVector<ANIMFRAME>> vecEffectTbl;
cVector<cCharaEffect> vecCharaEffectTbl;
cVector<cScrEffect> vecScrEffectTbl;
cVector<cCharaEffect> vecCharaEffectTbl2;
cVector<cScrEffect> vecScrEffectTbl2;
cReplayInput recReplayInput;
cReplayInput recPrevReplayInput;
cStageData recStage;
cStageData recStageOrg;
cCharaPalette recHero;
cWorldMapData recWorldMap;
cPlayState recPlayState;
cPlayState recPlayStart;
cPlayState recPrevPlayStart;
cFreeData recFree;
cReplayData recReplay;
cOptionData recOption;
cVector<cStorySlot> vecStorySlot(STORY_SLOT_COUNT);
cRankingSet recRanking;
std::string strTestStage;
