/*
 * Tests a character against solid blocks, exempting fliers that ignore them.
 */
#include "game/objects/cCharaBase.h"
#include "play/cPlayScene.h"

bool cPlayScene::IsCharaBlocked(const cCharaBase& obj) const {
    if (obj.m_bAirborne && obj.m_byBlockHit == 0) return false;
    return obj.HitsSolidBlock();
}
