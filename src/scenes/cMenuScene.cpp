/*
 * Carries the shared life of a menu screen: the constructor records what the scene needs,
 * StartMenu loads it, Step prepares the input before the scene's own step runs, and the destructor
 * gives pictures and page back. Static content is drawn into an off-screen page, which BlitPage
 * copies to the back buffer, and cursors are laid over that copy. Leave only notes the next scene
 * and jumps to the last step; FadeOut ends the scene once the fade is complete.
 */
#include "scenes/cMenuScene.h"

#include "data/BitmapTable.h"
#include "data/player/cPlayState.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDPaletteEffect.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "shell/ProgramObjects.h"
#include "shell/cGame.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"

namespace {

// A new page is a render target with the transparent colour, so that it can be drawn into and laid
// over the screen.
constexpr int PAGE_COLOR_KEY = 1;
constexpr int PAGE_VIDEO_MEMORY = 0;
constexpr int PAGE_RENDER_TARGET = 0;

// The surfaces are released before their list is emptied, since the list is what names them.
// Afterwards Page returns null until a new page is made.
void ReleasePages() {
    DDReleaseSurfaces(vecScreenSD);
    vecScreenSD.clear();
    vecScreenDesc.clear();
}

void DrawAccessoryCell(const CURSORPOS& at, int sx, int size) {
    DDBlt(&BackBuffer, at.nX, at.nY, size, size, &sdBitmap[BMP_ACCESSORY], sx, 0, BLT_KEYED);
}

}  // namespace

cMenuScene::cMenuScene(int id, uint16_t buttons, const std::vector<int>& rows, int musicSlot, bool hasPage)
    : m_nId(id), m_wButtons(buttons), m_vRows(rows), m_nMusicSlot(musicSlot), m_bHasPage(hasPage) {}

cMenuScene::~cMenuScene() {
    for (int row : m_vRows) DDReleaseSurface(&sdBitmap[row]);
    if (m_bHasPage) ReleasePages();
}

int cMenuScene::Step() {
    if (bForceQuit) return 0;
    cInputDevice& in = Input();
    // Repeat and latching come first because the scene's step reads the directions and buttons
    // they prepare.
    in.ApplyRepeat();
    in.LatchButtons(m_wButtons);
    return cScene::Step();
}

bool cMenuScene::StartMenu() {
    gameMain.RequestBgm(recSystem.m_vMenuBgm.At(m_nMusicSlot), recSystem.m_vMenuBgmLoop.At(m_nMusicSlot),
                        m_nMusicSlot);
    if (!DDLoadSurfaces(sdBitmap, m_vRows.data(), static_cast<int>(m_vRows.size()))) {
        FatalStop(hMainWnd, "メニューの画像を読み込めないため終了します。");
        return false;
    }
    csrMenu.Reset();
    return true;
}

cVector<int> cMenuScene::ShownEntries(const cVector<cMenuItem>& menu) {
    cVector<int> shown = EnabledMenuEntries(menu);
    // The system data's menus always have entries; an empty one still shows its first row.
    if (shown.empty()) shown.push_back(0);
    return shown;
}

// The old page is released even if the new one then fails, so pointers from earlier NewPage or
// Page calls must not be used afterwards.
DDSURFACEDATA* cMenuScene::NewPage(int w, int h) {
    ReleasePages();
    if (!DDAddSurface(vecScreenSD, vecScreenDesc, w, h, PAGE_COLOR_KEY, PAGE_VIDEO_MEMORY, PAGE_RENDER_TARGET, 0)) {
        FatalStop(hMainWnd, "メニューの画面を作成できないため終了します。");
        return nullptr;
    }
    return &vecScreenSD.back();
}

DDSURFACEDATA* cMenuScene::Page() const { return vecScreenSD.empty() ? nullptr : &vecScreenSD.back(); }

void cMenuScene::BlitPage(int x, int y, int flags) {
    DDSURFACEDATA* page = Page();
    if (!page) return;
    // Clearing the flag after the redraw keeps the page from being rebuilt on each later frame.
    if (page->bReload) {
        DrawPage();
        page->bReload = 0;
    }
    DDBlt(&BackBuffer, x, y, page->nWidth, page->nHeight, page, 0, 0, flags);
}

int cMenuScene::FadeInFrame() {
    // Only the low byte of the result tells whether the fade is complete, hence the mask here and
    // in FadeOut.
    return DDFadeIn(palBase, 0, 255, 0, 0, 0, gameMain.m_nFadeStep, palCur, 0) & 0xFF;
}

int cMenuScene::FadeOut() {
    if (!(DDFadeOut(palBase, 0, 255, 0, 0, 0, gameMain.m_nFadeStep, palCur, 0) & 0xFF)) return 0;
    if (m_bResetCursorOnLeave) csrMenu.Reset();
    EndFadeOut(m_nId);
    return 1;
}

bool cMenuScene::KindRanks(int kind) { return recSystem.m_vModeSetting.At(kind).m_bRanking != 0; }

// When both buttons arrive in one frame the third wins and the fourth is ignored.
void cMenuScene::RankingButtons(int kind) {
    cPlayState& state = recPlayState;
    const bool ranks = KindRanks(kind);
    const uint16_t buttons = Input().m_wButton;
    if (buttons & MENU_THIRD) {
        if (ranks) {
            RequestSe(SE_RANKING_KIND);
            state.m_bShowRanking = !state.m_bShowRanking;
            DrawPage();
        } else if (state.m_bShowRanking) {
            state.m_bShowRanking = 0;
            DrawPage();
        }
    } else if ((buttons & MENU_FOURTH) && ranks) {
        // With fewer than two kinds there is nothing to step to, so no sound is asked for, though
        // the page is still redrawn.
        if (recSystem.CountRankingKinds(gameMain.m_nGameKind) >= 2) {
            RequestSe(SE_RANKING_KIND);
            state.StepRankingKind(gameMain.m_nGameKind, 1);
        }
        DrawPage();
    }
}

void cMenuScene::Leave(int next) {
    gameMain.m_nNextScene = next;
    m_nSubStep = 0;
    // The fade-out has to be the last entry of the scene's step table: with three steps this
    // selects index 2.
    m_nStep = static_cast<int>(m_apfnStep.size()) - 1;
}

cInputDevice& cMenuScene::Input() { return vecInput.At(0); }

void cMenuScene::DrawHand(const CURSORPOS& at) { DrawAccessoryCell(at, 0, 32); }
void cMenuScene::DrawArrow(const CURSORPOS& at) { DrawAccessoryCell(at, 64, 16); }
void cMenuScene::DrawHighlight(const CURSORPOS& at) { DrawAccessoryCell(at, 80, 16); }

