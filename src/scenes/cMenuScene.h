#pragma once
// What the menu scenes share. Each is a table of steps that starts with a fade from black and ends
// with a fade to black; it reads device 0 only, each press of the buttons it acts on acting once and
// held directions repeating, asks for its menu music and loads its rows of the bitmap table when it
// starts and lets them go when it ends. The static part of a screen may live on one page of
// vecScreenSD, drawn anew after the device lost it.
#include <cstdint>
#include <vector>

#include "shell/cScene.h"
#include "support/CursorPos.h"
#include "support/cVector.h"

struct DDSURFACEDATA;
class cInputDevice;
class cMenuItem;

// Button bits of the menus: decide (Z), cancel (X), then the list functions (C, V, A).
enum { MENU_DECIDE = 1, MENU_CANCEL = 2, MENU_THIRD = 4, MENU_FOURTH = 8, MENU_FIFTH = 16 };
// The menus' own sound-effect slots besides the cursor, decide, cancel and refusal sounds.
enum { SE_LEAVE_MAP = 4, SE_SAVED = 5 };

// The menus' colours: index 0, the pages' transparent colour, and black.
enum { MENU_COLOR_TRANSPARENT = 0, MENU_COLOR_BLACK = 16 };
// The frame of the menus' panels: one cell of the window bitmap, in colour 240.
enum { MENU_PANEL_FRAME = 1, MENU_PANEL_FRAME_COLOR = 240 };
// The captions of the list screens stand on this row.
constexpr int MENU_CAPTION_Y = 32;
// The save slot lists show ten rows at a time.
constexpr int SLOT_ROWS_SHOWN = 10;

class cMenuScene : public cScene {
public:
    // Lets go of the scene's rows and, when it has one, its page.
    ~cMenuScene() override;
    // The device's repeat and one-shot buttons, then the scene's step.
    int Step() override;
    // One frame of the fade to black; once black, the next scene takes over in the next frame.
    int FadeOut() override;

protected:
    // `buttons`: the buttons whose presses act once; `rows`: the bitmap rows the scene loads;
    // `musicSlot`: its menu music.
    cMenuScene(int id, uint16_t buttons, const std::vector<int>& rows, int musicSlot, bool hasPage);

    // The start every menu scene makes: its music, its bitmap rows, the cursor at its first level.
    // false when a bitmap cannot be loaded (the program is stopping).
    bool StartMenu();
    // The entries of a menu list that are shown, by id in list order.
    static cVector<int> ShownEntries(const cVector<cMenuItem>& menu);

    // A new page of w x h in place of the one before; null when it cannot be made (the program is
    // stopping).
    DDSURFACEDATA* NewPage(int w, int h);
    DDSURFACEDATA* Page() const;
    // Draws the page's contents anew.
    virtual void DrawPage() {}
    // The page at (x, y), redrawn first when the device lost it.
    void BlitPage(int x, int y, int flags);

    // One frame of the fade from black; non-zero once the picture is whole.
    static int FadeInFrame();
    // The third button shows or hides the ranking of the selected stage and the fourth steps through
    // the result kinds it ranks, while game kind `kind` records rankings; the page follows. Without
    // rankings the third button only takes a shown ranking away.
    void RankingButtons(int kind);
    // Whether game kind `kind` records rankings.
    static bool KindRanks(int kind);
    // The scene fades out towards `next`.
    void Leave(int next);
    static cInputDevice& Input();

    // The cursor images of the accessory bitmap: the hand of the large-font menus, the arrow of the
    // 16-pixel ones and the highlight on the item being chosen.
    static void DrawHand(const CURSORPOS& at);
    static void DrawArrow(const CURSORPOS& at);
    static void DrawHighlight(const CURSORPOS& at);

    // Leaving puts the cursor back to one zeroed level (the story menu keeps its own).
    bool m_bResetCursorOnLeave = true;

private:
    int m_nId;
    uint16_t m_wButtons;
    std::vector<int> m_vRows;
    int m_nMusicSlot;
    bool m_bHasPage;
};

// The scenes' steps as table entries.
template <class Scene>
cScene::StepFunction MenuStep(int (Scene::*step)()) {
    return static_cast<cScene::StepFunction>(step);
}
