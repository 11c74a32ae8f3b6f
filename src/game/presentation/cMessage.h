#pragma once
// A message over the stage: a text window (kind 1) that the message command shows, or a small rising
// icon (kind 2, the graphic of a picked-up item; kind 3, the extra-life icon of the stage end); kind 0
// draws nothing and only holds the game wait's place in the list. Messages live in the play scene's
// message list; each text message owns a surface with its rendered text in listMessageSD (and its
// definition at the same position of listMessageDesc). Texts may show common and stage variables
// through "#" escapes, optionally refreshed while the message is shown.
#include <cstdint>
#include <string>

#include "media/graphics/DDState.h"

// The values a message is made from, in the order the message command and the icons give them.
struct MESSAGEPARAM {
    int32_t nKind = 0;
    std::string strText;
    int32_t nCell1 = 0, nCell2 = 0, nCell3 = 0;
    int32_t nPlace = 0;
    int32_t nUnit = 0;
    int32_t nX = 0, nY = 0;
    int32_t nShiftX = 0, nShiftY = 0;
    int32_t bKeepInside = 0;
    int32_t bScreenFixed = 0;
    int32_t nDuration = 0;
    int32_t nTimeLeft = 0;
    int32_t bStopsGame = 0;
    int32_t nCharaId = 0;
    int32_t bNoOpening = 0;
    int32_t bExpand = 0;
    int32_t bRefresh = 0;
    int32_t nRefreshInterval = 0;
    int32_t bWindow = 0;
    int32_t bHasId = 0;
    int32_t nMsgId = 0;
};

enum { MSG_KIND_NONE = 0, MSG_KIND_TEXT = 1, MSG_KIND_CHIP_ICON = 2, MSG_KIND_ACCESSORY_ICON = 3 };
// How long a message stays: until the advance key, until the stage ends, or for a time.
enum { MSG_UNTIL_KEY = 0, MSG_UNTIL_STAGE_END = 1, MSG_FOR_TIME = 2 };

class cMessage {
public:
    // Sets the message up on a new surface.
    explicit cMessage(const MESSAGEPARAM& param);
    // (Re)initialises the message; keepSurface renders into the surface it has instead of a new one
    // at the end of the surface list.
    void Setup(const MESSAGEPARAM& param, int keepSurface);
    // A surface of the message's size, appended to the surface list (position < 0) or inserted at the
    // position. A surface that cannot be made ends the program.
    void CreateSurface(int position);
    // Draws the text onto the surface.
    void Render(DDSURFACEDATA* surface);
    // Draws the message and advances its lifetime; 1 when it has ended (its surface is gone then) and
    // is to be destroyed. frozen: drawn outside the main step, where only a message that stops the game
    // counts its time.
    int Draw(DDSURFACEDATA* target, int frozen);
    // Takes the text message's surface out of the surface lists.
    void RemoveSurface();

    DDSURFACEDATA* m_lpSD = nullptr;
    BitmapDesc* m_pSurfData = nullptr;
    int32_t m_nKind = 0;
    std::string m_strText;
    std::string m_strSource;
    int32_t m_nCell1 = 0, m_nCell2 = 0, m_nCell3 = 0;
    int32_t m_bExpand = 0;
    int32_t m_bRefresh = 0;
    int32_t m_nRefreshInterval = 0;
    int32_t m_bWindow = 0;
    int32_t m_nPlace = 0;
    int32_t m_nUnit = 0;
    int32_t m_nX = 0, m_nY = 0;
    int32_t m_nShiftX = 0, m_nShiftY = 0;
    int32_t m_nWidth = 0, m_nHeight = 0;
    int32_t m_bKeepInside = 0;
    int32_t m_nDuration = 0;
    int32_t m_bScreenFixed = 0;
    int32_t m_bPosStored = 0, m_nStoredX = 0, m_nStoredY = 0;
    int32_t m_bHasId = 0, m_nMsgId = 0;
    int32_t m_nCharaId = 0;
    int32_t m_nTimeLeft = 0;
    int32_t m_bStopsGame = 0;
    int32_t m_bOpening = 0;
    double m_dOpen = 0;

private:
    // The position on the view before anchoring and keeping inside; false when the character a text
    // message is placed on does not exist.
    bool ScreenPos(int& x, int& y) const;
    void Anchor(int& x, int& y);
    // Expands the source again; a changed text is measured, given a new surface when its size changed,
    // and rendered.
    void Refresh();
    int DrawText(DDSURFACEDATA* target, int x, int y);
};

// Replaces the "#" escapes of a text with the values of the variables they name: "#C5." shows common
// variable 5, "#S12_4" stage variable 12 in at least 4 places, "#c3_3zp." common variable 3 with zeros
// and a plus sign. An escape that names no variable stays as written.
void ExpandMessageVars(std::string& text);
// Holds a w x h message inside the view below the status bar. The tests stop 2 pixels short of the
// right and bottom edges; the corrected positions reach them.
void KeepMessageInside(int& x, int& y, int w, int h);
// The size of a text in the normal font, plus 2 pixels each way.
void MeasureTextSize(const std::string& text, int& width, int& height);
