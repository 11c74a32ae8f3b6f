#pragma once
// A picture: one bitmap of the picture table shown by the picture command at the screen centre, on a
// character, or at a screen or stage position, scaled, for a time or until it is removed. The play
// scene keeps its surface at the same position of listPictureSD as the picture in its picture list.
#include <cstdint>

#include "media/graphics/DDState.h"

// How long a picture stays: until the advance key, until the stage ends, or for a time.
enum { PICTURE_UNTIL_KEY = 0, PICTURE_UNTIL_STAGE_END = 1, PICTURE_FOR_TIME = 2 };

class cPicture {
public:
    cPicture(int picture, int place, int unit, int x, int y, int shiftX, int shiftY, int bitmapW, int bitmapH,
             int screenFixed, int layer, int zoom, int duration, int timeLeft, int stopsGame, int charaId, int hasId,
             int picId);
    // Placements on a character: the anchor follows the character while it exists, and (x, y) is the
    // picture's corner at it. Other placements leave x and y as they are.
    void GetAnchorPos(int& x, int& y);
    // Draws the picture from its surface and counts its time; 1 when it has ended. frozen: drawn
    // outside the main step, where only a picture that stops the game counts its time.
    int Draw(DDSURFACEDATA* target, DDSURFACEDATA* surface, int frozen);

    int16_t m_nPicture = 0;
    int32_t m_nPlace = 0;
    int32_t m_nUnit = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nShiftX = 0;
    int32_t m_nShiftY = 0;
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    int32_t m_bStretch = 0;
    int32_t m_nLayer = 0;
    int32_t m_nDuration = 0;
    int32_t m_nCharaId = 0;
    int32_t m_nTimeLeft = 0;
    int32_t m_bStopsGame = 0;
    int32_t m_bScreenFixed = 0;
    int32_t m_bPosStored = 0;
    int32_t m_nStoredX = 0;
    int32_t m_nStoredY = 0;
    int32_t m_bHasId = 0;
    int32_t m_nPicId = 0;
    // The centre of the followed character; (0, 0) until a character has been found.
    double m_dAnchorX = 0;
    double m_dAnchorY = 0;

private:
    // The position on the view before anchoring.
    void ScreenPos(int& x, int& y);
};

// Placements shared by effects and pictures.
enum {
    SHOW_SCREEN_CENTRE = 0,
    SHOW_ON_SELF = 1,
    SHOW_ON_HERO = 2,
    SHOW_VIEW_CORNER = 3,
    SHOW_VIEW_CENTRE = 4,
    SHOW_STAGE_CORNER = 5,
    SHOW_STAGE_CENTRE = 6,
};
enum { SHOW_UNIT_BLOCKS = 0, SHOW_UNIT_PIXELS = 1 };
