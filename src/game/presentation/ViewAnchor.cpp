/*
 * Keeps a placement's first position, in stage or view coordinates, and answers later frames from
 * it; the other two combinations leave x and y alone.
 */
#include "game/presentation/ViewAnchor.h"

#include "game/world/cPlayWorld.h"
#include "support/MathConst.h"

void AnchorOnView(int& x, int& y, bool byView, int32_t screenFixed, int32_t& posStored, int32_t& storedX,
                  int32_t& storedY) {
    const double sx = lpPlayWorld->m_scrX.m_dPos, sy = lpPlayWorld->m_scrY.m_dPos;
    if (byView && !screenFixed) {
        if (!posStored) {
            storedX = TruncInt(sx + 0.5 + x);
            storedY = TruncInt(sy + 0.5 + y);
            posStored = 1;
            return;
        }
        // The half pixel rounds: 50 at scroll 100.4 is stored as 150 and becomes 40 at scroll 110.
        x = TruncInt(storedX - (sx - 0.5));
        y = TruncInt(storedY - (sy - 0.5));
        return;
    }
    if (!byView && screenFixed) {
        if (!posStored) {
            storedX = x;
            storedY = y;
            posStored = 1;
        }
        x = storedX;
        y = storedY;
    }
}
