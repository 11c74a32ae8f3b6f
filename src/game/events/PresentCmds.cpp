#include "game/events/PresentCmds.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "data/database/AnimFrame.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/Expression.h"
#include "game/objects/cHero.h"
#include "game/presentation/cEffect.h"
#include "game/presentation/cPicture.h"
#include "game/world/PlayObjects.h"
#include "game/world/SoundRequest.h"
#include "game/world/cPlayWorld.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDSurface.h"
#include "shell/ProgramObjects.h"
#include "shell/SystemIni.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/SystemInfo.h"

namespace {

// Parameters the effect and picture commands give a meaning beyond those of CmdParams.h.
enum { EFFECT_LAYER = 6, EFFECT_UNIT = 9 };
enum {
    PICTURE_LAYER = 6,
    PICTURE_FIXED = 11,
    PICTURE_USE_ID = 12,
    PICTURE_ONE_FRAME = 14,
    PICTURE_UNIT = 15,
};
// The character and screen effect commands: the run mode and the loop.
enum { RUN_MODE = 1, RUN_LOOP = 2 };
enum { COLOR_MODE = 4, COLOR_FLASH = 6, COLOR_REPEAT = 7 };
enum { SHOW_ON = 0, SHOW_OFF = 1, SHOW_TOGGLE = 2 };
constexpr int ZOOM_NONE = 100;

// The interlude waits this many frames; a damaged length waits as long as an int counts.
int WaitFrames(int64_t frames) { return static_cast<int>(std::clamp<int64_t>(frames, 0, INT32_MAX)); }

// Position i of a list, or its end.
template <class List>
auto Nth(List& list, int i) {
    return i < 0 || static_cast<size_t>(i) >= list.size() ? list.end() : std::next(list.begin(), i);
}

// The picture, its surface and its definition at position i go together.
void RemovePictureAt(cPlayWorld& scene, int i) {
    auto picture = Nth(scene.m_listPicture, i);
    if (picture != scene.m_listPicture.end()) scene.m_listPicture.erase(picture);
    auto surface = Nth(listPictureSD, i);
    if (surface != listPictureSD.end()) DDRemoveSurfaceList(listPictureSD, listPictureName, &*surface);
}

int PictureIndex(const cPlayWorld& scene, const cPicture* picture) {
    int i = 0;
    for (const cPicture& p : scene.m_listPicture) {
        if (&p == picture) return i;
        ++i;
    }
    return -1;
}

// Loads the picture's bitmap into a new surface at position i of the surface lists (-1: the end);
// the surface, or null when the bitmap cannot be loaded, after which nothing was added.
DDSURFACEDATA* LoadPictureSurface(const std::string& file, int zoom, int i) {
    const bool stretched = zoom != ZOOM_NONE && !iniSystem.nDD_VideoStretch;
    BitmapDesc desc;
    desc.szPath = file;
    desc.bColorKey = 1;
    desc.nDDMemory = lpDDCon && (stretched || IsVideoMemoryLow()) ? 1 : 0;
    auto at = Nth(listPictureSD, i);
    const size_t position = static_cast<size_t>(std::distance(listPictureSD.begin(), at));
    DDSURFACEDATA& sd = *listPictureSD.emplace(at);
    listPictureName.insert(Nth(listPictureName, static_cast<int>(position)), desc);
    const int result = DDCreateSurfaceFromFile(&sd, file, 1, nBpp, desc.nDDMemory, 0, 0, 0, 0, 0, 0);
    if (DDCheckSurfaceResult(result)) return &sd;
    // The lists stay in step: what was inserted for the picture goes again.
    DDRemoveSurfaceList(listPictureSD, listPictureName, &sd);
    FatalStop(hMainWnd, StrFormat("%s 読み込み失敗！", file.c_str()), StopBox::Shown);
    return nullptr;
}

}  // namespace

void CalcEffectPos(double& x, double& y, int w, int h, const cCharaBase* chara, int place, int unit, int X, int Y,
                   int shiftX, int shiftY) {
    const cPlayWorld& scene = *lpPlayWorld;
    const double sx = scene.m_scrX.m_dPos, sy = scene.m_scrY.m_dPos;
    const double cx = scene.m_scrX.m_nCellOffset, cy = scene.m_scrY.m_nCellOffset;
    const double hw = w >> 1, hh = h >> 1, dx = shiftX, dy = shiftY;
    const bool byPosition = place >= SHOW_VIEW_CORNER && place <= SHOW_STAGE_CENTRE;
    if (place == SHOW_ON_HERO) chara = &vecHero.At(0);
    // What the authoring tool does not offer (or a character that is not there) is the view's centre.
    if (place < SHOW_SCREEN_CENTRE || place > SHOW_STAGE_CENTRE || (byPosition && unit != SHOW_UNIT_BLOCKS && unit != SHOW_UNIT_PIXELS) ||
        (place == SHOW_ON_SELF && !chara))
        place = SHOW_SCREEN_CENTRE;
    const bool blocks = unit == SHOW_UNIT_BLOCKS;
    const double bx = blocks ? 32.0 * X : X, by = blocks ? 32.0 * Y : Y;
    switch (place) {
    case SHOW_SCREEN_CENTRE:
        x = sx + 320 - hw + dx;
        y = sy + 240 - hh + dy;
        break;
    case SHOW_ON_SELF:
    case SHOW_ON_HERO:
        x = sx + chara->m_rcScreen[0] + (chara->m_nDrawW >> 1) - hw + dx;
        y = sy + chara->m_rcScreen[1] + (chara->m_nDrawH >> 1) - hh + dy;
        break;
    case SHOW_VIEW_CORNER:
        x = sx + bx + dx;
        y = sy + by + dy;
        break;
    case SHOW_VIEW_CENTRE:
        x = blocks ? sx + bx + 16 - hw + dx : sx + bx - hw + dx;
        y = blocks ? sy + by + 16 - hh + dy : sy + by - hh + dy;
        break;
    case SHOW_STAGE_CORNER:
        x = blocks ? 32 * (X + cx) + dx : X + 32 * cx + dx;
        y = blocks ? 32 * (Y + cy) + dy : Y + 32 * cy + dy;
        break;
    default:  // SHOW_STAGE_CENTRE
        x = blocks ? 32 * (X + cx) + dx - hw + 16 : X + 32 * cx + dx - hw;
        y = blocks ? 32 * (Y + cy) + dy - hh + 16 : Y + 32 * cy + dy - hh;
        break;
    }
}

int CmdEffect(cCharaBase* chara, cCmdData* cmd) {
    cPlayWorld& scene = *lpPlayWorld;
    if (scene.m_bQuit) return 0;
    const int id = cmd->Param(TABLE_ENTRY);
    if (id == 0) {
        // Hit effects still playing go too.
        scene.m_listEffect.clear();
        return 0;
    }
    const cEffectData& entry = recDatabase.m_vEffect.At(id);
    const int w = PercentOf(entry.m_nCellW, cmd->Param(EFFECT_SCALE));
    const int h = PercentOf(entry.m_nCellH, cmd->Param(EFFECT_SCALE));
    double x = 0, y = 0;
    CalcEffectPos(x, y, w, h, chara, cmd->Param(EFFECT_POS), cmd->Param(EFFECT_UNIT), cmd->Param(EFFECT_X), cmd->Param(EFFECT_Y),
                  cmd->Param(EFFECT_OFS_X), cmd->Param(EFFECT_OFS_Y));
    scene.m_listEffect.emplace_back(id, x, y, w, h, cmd->Param(EFFECT_LAYER), cmd->Param(EFFECT_WAIT));
    if (!cmd->Param(EFFECT_WAIT)) return 0;
    // The game stops until the animation has played once.
    int64_t frames = 0;
    for (const cEffectFrame& frame : entry.m_vFrame) frames += int64_t{frame.m_nTime} * FRAMES_PER_TENTH;
    scene.m_Wait.Set(WAIT_EFFECT, 0, WaitFrames(frames), 0);
    scene.Interlude(0);
    return 0;
}

int CmdCharaEffect(cCharaBase* chara, cCmdData* cmd) {
    if (!chara) return 0;
    chara->m_CharaEffect.Start(static_cast<int16_t>(cmd->Param(TABLE_ENTRY)), cmd->Param(RUN_MODE),
                               cmd->Param(RUN_LOOP));
    return 0;
}

int CmdScrEffect(cCharaBase*, cCmdData* cmd) {
    cScrEffect& effect = lpPlayWorld->m_ScrEffect;
    effect.Start(static_cast<int16_t>(cmd->Param(TABLE_ENTRY)), cmd->Param(RUN_MODE), cmd->Param(RUN_LOOP));
    if (effect.m_nId == 0 && lpDTCon && lpDTCon->bVirBackBuffer) DDSetVirBackBuffer(0);
    return 0;
}

int CmdPicture(cCharaBase* chara, cCmdData* cmd) {
    cPlayWorld& scene = *lpPlayWorld;
    if (scene.m_bQuit) return 0;
    const int id = cmd->Param(TABLE_ENTRY);
    const int useId = cmd->Param(PICTURE_USE_ID), picId = cmd->Param(PICTURE_ID);
    if (id == 0 && !useId) {
        scene.ReleasePictures();
        return 0;
    }
    const cPictureData& entry = recDatabase.m_vPicture.At(id);
    int index = -1;  // a replacement takes the place of the picture it replaces
    bool reuse = false;
    if (useId) {
        const auto found = std::find_if(scene.m_listPicture.begin(), scene.m_listPicture.end(),
                                        [&](const cPicture& p) { return p.m_bHasId && p.m_nPicId == picId; });
        if (found == scene.m_listPicture.end() && id == 0) return 0;
        if (found != scene.m_listPicture.end()) {
            index = static_cast<int>(std::distance(scene.m_listPicture.begin(), found));
            if (id == 0) {
                RemovePictureAt(scene, index);
                return 0;
            }
            scene.m_listPicture.erase(found);
            // The same bitmap is not read again.
            auto name = Nth(listPictureName, index);
            reuse = name != listPictureName.end() && name->szPath == entry.m_strBmp;
            auto surface = Nth(listPictureSD, index);
            if (!reuse && surface != listPictureSD.end())
                DDRemoveSurfaceList(listPictureSD, listPictureName, &*surface);
        }
    }
    DDSURFACEDATA* surface = nullptr;
    if (reuse) {
        surface = &*Nth(listPictureSD, index);
    } else {
        surface = LoadPictureSurface(entry.m_strBmp, cmd->Param(EFFECT_SCALE), index);
        if (!surface) return 0;
    }
    const int time = cmd->Param(PICTURE_ONE_FRAME) ? 1 : WrapMul(cmd->Param(PICTURE_TIME), FRAMES_PER_TENTH);
    const int place = cmd->Param(PICTURE_POS);
    int charaId = 0;
    if (place == SHOW_ON_SELF && chara) charaId = chara->m_nId;
    else if (place == SHOW_ON_HERO) charaId = vecHero.At(0).m_nId;
    cPicture picture(id, place, cmd->Param(PICTURE_UNIT), cmd->Param(PICTURE_X), cmd->Param(PICTURE_Y), cmd->Param(PICTURE_OFS_X),
                     cmd->Param(PICTURE_OFS_Y), surface->nWidth, surface->nHeight, cmd->Param(PICTURE_FIXED),
                     cmd->Param(PICTURE_LAYER), cmd->Param(PICTURE_SCALE), cmd->Param(PICTURE_TIME_MODE), time, cmd->Param(PICTURE_WAIT),
                     charaId, useId, picId);
    // Unless pictures follow their character, the picture stays where the character is now.
    if (!PictureFollow()) picture.GetAnchorPos(picture.m_nX, picture.m_nY);
    else if (const cCharaBase* anchor = charaId ? FindObjectById(charaId) : nullptr) {
        picture.m_dAnchorX = anchor->m_dX + (anchor->m_nWidth >> 1);
        picture.m_dAnchorY = anchor->m_dY + (anchor->m_nHeight >> 1);
    }
    const cPicture* shown = &*scene.m_listPicture.insert(Nth(scene.m_listPicture, index), picture);
    if (!cmd->Param(PICTURE_WAIT)) return 0;
    // The game stops while the picture is shown: until the confirm key, or for its time. A picture
    // shown until the stage ends cannot be waited out inside the frame: it waits for the key too.
    if (cmd->Param(PICTURE_TIME_MODE) == PICTURE_FOR_TIME)
        scene.m_Wait.Set(WAIT_PICTURE, 0, time, 0);
    else
        scene.m_Wait.Set(WAIT_PICTURE, 1, 0, 0);
    scene.Interlude(0);
    // Pictures that ended while the game stood may have gone before it: it is found by itself.
    const int at = PictureIndex(scene, shown);
    if (at >= 0) RemovePictureAt(scene, at);
    return 0;
}

int CmdScreenColor(cCharaBase*, cCmdData* cmd) {
    lpPlayWorld->m_ScreenColor.Change(cmd->Param(COLOR_R), cmd->Param(COLOR_G), cmd->Param(COLOR_B), cmd->Param(COLOR_PERCENT),
                                      cmd->Param(COLOR_MODE), cmd->Param(COLOR_TIME), cmd->Param(COLOR_FLASH), cmd->Param(COLOR_REPEAT));
    return 0;
}

int CmdBackground(cCharaBase*, cCmdData* cmd) {
    cVector<cBackLayer>& layers = recStage.m_vBack;
    const int n = cmd->Param(BACK_LAYER);
    if (n < 1 || static_cast<size_t>(n) > layers.size()) return 0;
    cBackLayer& layer = layers.At(n - 1);
    switch (cmd->Param(BACK_SHOW)) {
    case SHOW_ON: layer.m_bShow = 1; break;
    case SHOW_OFF: layer.m_bShow = 0; break;
    case SHOW_TOGGLE: layer.m_bShow = !layer.m_bShow; break;
    default: break;
    }
    return 0;
}

int CmdSound(cCharaBase* chara, cCmdData* cmd) {
    if (cmd->m_bSeOnScreen && chara && !chara->m_bOnScreen) return 0;
    RequestDataSe(cmd->Param(TABLE_ENTRY));
    return 0;
}

int CmdBgm(cCharaBase*, cCmdData* cmd) {
    RequestStageBgm(cmd->Param(TABLE_ENTRY), cmd->Param(BGM_LOOP));
    return 0;
}

int CmdArrange(cCharaBase*, cCmdData* cmd) {
    // The binding is for the next command the flow starts, or the hero's next item command.
    if (cmd->m_bItemCmd == 1) {
        vecHero.At(0).m_listItemBinding.push_back(cmd->m_vParam);
        return 0;
    }
    if (cFlowRun* flow = lpPlayWorld->m_pCurFlow) flow->m_listBinding.push_back(cmd->m_vParam);
    return 0;
}
