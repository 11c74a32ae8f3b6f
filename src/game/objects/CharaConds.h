#pragma once
// What the conditions on characters and the target command share: the character a condition or a
// command names, the areas of the distance condition with their on-screen display, and the searches
// for a character in a side's list or among the characters linked to one.
#include <cstdint>

#include "data/event/CondData.h"
#include "support/cList.h"
#include "support/cVector.h"

class cCharaBase;
class cGameObj;
struct CHARALINK;
struct DDSURFACEDATA;

// Target 1-4 for subjects 1-4 (null when not set), otherwise the character itself.
cCharaBase* SubjectOf(cCharaBase& self, int subject);

// The shapes of a distance condition's area.
enum {
    AREA_HORIZONTAL = 0,
    AREA_FORWARD = 1,
    AREA_BACKWARD = 2,
    AREA_VERTICAL = 3,
    AREA_FORWARD_VERTICAL = 4,
    AREA_BACKWARD_VERTICAL = 5,
    AREA_CIRCLE = 6,
};

// An interval of view pixels along one axis, both ends inclusive.
struct AREAINTERVAL {
    int32_t nLow = 0;
    int32_t nHigh = 0;
};

// The area along one axis of an object at `pos` of `size` pixels: its middle, widened by `back`
// towards lower and `forward` towards higher coordinates (from its far edge); with ownExtent and no
// distance at all, the object's own extent.
AREAINTERVAL AreaInterval(int pos, int size, int back, int forward, int ownExtent);
bool AreaOverlap(const AREAINTERVAL& own, const AREAINTERVAL& other);
// A distance condition's distance in pixels: 16 per half block and its extra pixels.
int DistanceOf(const cCondData& cond);
// The area of shape 0-5 around a character (its screen rectangle) at distance d.
AREAINTERVAL DistanceArea(const cCharaBase& chara, int shape, int d);

// Draws the areas of the distance conditions of every character on screen that asks for it (the
// frame's debug display); a blink counter steps once per call.
void DrawDistanceCondAreas(DDSURFACEDATA* target);
void DrawDistanceCondArea(cCharaBase& chara, DDSURFACEDATA* target, const cCondData& cond, int blink);
// Whether the areas drawn only in a test play are drawn.
bool AreaDisplayOn();

// The filters of the searches. The status filter compares status value m_vStatus[nStatusIndex] with
// nStatusValue by operator nStatusOp.
struct CHARAFILTER {
    int32_t bCid = 0;
    int32_t nCid = 0;
    int32_t bStatus = 0;
    int32_t nStatusIndex = 0;
    int32_t nStatusValue = 0;
    int32_t nStatusOp = 0;
    int32_t bExcludeId = 0;
    int32_t nExcludeId = 0;
    int32_t bNoInvincible1 = 0;
    int32_t bNoInvincible2 = 0;
    int32_t bNoBlockChara = 0;
};
bool PassesCharaFilter(const cCharaBase& chara, const CHARAFILTER& filter);

// The range modes of FindNearestChara.
enum { NEAREST_ON_SCREEN_FIRST = 0, NEAREST_ALL = 1, NEAREST_ON_SCREEN = 2 };

// The first character of the list that is not defeated and passes the filter.
cCharaBase* FindFirstChara(const cList<cCharaBase*>& list, const CHARAFILTER& filter);
// The most recently linked character of link kind `kind` that is not defeated, of side `side` (any
// side with anySide) and passes the filter.
cCharaBase* FindInLinkList(const cVector<CHARALINK>& links, int kind, int anySide, int side,
                           const CHARAFILTER& filter);
// The present, not defeated character passing the filter whose screen centre is nearest (x, y) on the
// view, the earlier of equals.
cCharaBase* FindNearestChara(int x, int y, const cList<cCharaBase*>& list, int mode, const CHARAFILTER& filter);
// The nearest to the screen centre of `obj` (a shot looking for a character of a side), excluding the
// invincible characters of kind 2; only characters on screen when the stage asks targets to be on
// screen, otherwise those first.
cCharaBase* FindNearestTo(const cGameObj& obj, const cList<cCharaBase*>& list);
// The centre of an object's screen rectangle, and a character's distance from (x, y) along both axes.
int ScreenCentreX(const cGameObj& obj);
int ScreenCentreY(const cGameObj& obj);
int ScreenDistance(const cCharaBase& chara, int x, int y);
