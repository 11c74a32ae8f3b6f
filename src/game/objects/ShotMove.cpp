// The movement kinds of shots: aiming once at the course-change distance, homing between two
// distances, a wave across the flight, and a fall under gravity.
#include <cmath>

#include "data/stage/cStageData.h"
#include "game/objects/CharaConds.h"
#include "game/objects/Movement.h"
#include "game/objects/Steering.h"
#include "game/objects/cHero.h"
#include "game/objects/cShot.h"
#include "game/world/PlayObjects.h"
#include "game/world/cPlayWorld.h"

namespace {

// The movement values of the settings: the course change or homing start, the homing end, and the side
// searched by the kinds that look for the nearest character.
enum { MOVE_START = 0, MOVE_END = 1, MOVE_SIDE_AIM = 1, MOVE_SIDE_HOMING = 2 };
// The wave's values: amplitude in half blocks, frequency, start angle.
enum { WAVE_AMPLITUDE = 0, WAVE_FREQUENCY = 1, WAVE_ANGLE = 2 };

// The first call of a steering kind: its speed per step and the distances turned into steps. A shot
// without speed never gets anywhere: both distances are 0 steps.
void StartSteering(cShot& shot, bool homing) {
    const cEdShot& s = shot.m_setShot;
    shot.m_dSteerSpeed = (s.m_nSpeed + s.m_nSpeedAdd * shot.m_nGroupIndex) * 0.1 / HitLevel();
    if (shot.m_dSteerSpeed == 0) {
        shot.m_nSteerStart = shot.m_nSteerEnd = 0;
        return;
    }
    shot.m_nSteerStart = TruncInt(s.m_nMoveArg[MOVE_START] * 16 / shot.m_dSteerSpeed);
    if (homing) shot.m_nSteerEnd = TruncInt(s.m_nMoveArg[MOVE_END] * 16 / shot.m_dSteerSpeed);
}


cCharaBase* LiveTarget(const cShot& shot) {
    return shot.m_pTarget && !shot.m_pTarget->m_bDefeated ? shot.m_pTarget : nullptr;
}

// The character of the side named by movement value `value` whose screen centre is nearest the shot's.
cCharaBase* NearestOfSide(cShot& shot, int value) {
    const int side = shot.m_setShot.m_nMoveArg[value];
    const cVector<cList<cCharaBase*>>& sides = lpPlayWorld->m_vSideChara;
    if (side < 0 || side >= static_cast<int>(sides.size())) return nullptr;
    shot.CalcScreenRect();
    return FindNearestTo(shot, sides[side]);
}

// The velocity from the shot's screen centre towards the target's at the steering speed.
void VelocityTowards(cShot& shot, cCharaBase& target, double& vx, double& vy) {
    shot.CalcScreenRect();
    CalcScreenRectOf(target);
    int dir = 0;
    SpeedTowards(ScreenCentreX(shot), ScreenCentreY(shot), ScreenCentreX(target), ScreenCentreY(target),
                 shot.m_dSteerSpeed, &target, shot.m_bFollowScroll, 1, 0, vx, vy, dir);
}

void SetVelocity(cShot& shot, double vx, double vy) {
    shot.m_dVX = vx;
    shot.m_dVY = vy;
    if (shot.m_bAccel) shot.SplitAccel(vx, vy);
}

// Kinds 1-3: once, at the course-change step, the flight turns towards the target.
template <cCharaBase* (*Target)(cShot&)>
void MoveAim(cShot& shot) {
    if (shot.m_nSteerCount == 0) StartSteering(shot, false);
    if (shot.m_nSteerCount == shot.m_nSteerStart) {
        if (cCharaBase* target = Target(shot)) {
            double vx = 0, vy = 0;
            VelocityTowards(shot, *target, vx, vy);
            SetVelocity(shot, vx, vy);
        }
        shot.m_bSteerDone = 1;
    }
    ++shot.m_nSteerCount;
}

// Kinds 4-7: between the start and the end of homing the flight turns towards the target every step;
// an accelerating shot keeps its velocity after the first turn and only accelerates towards it.
template <cCharaBase* (*Target)(cShot&)>
void MoveHoming(cShot& shot) {
    if (shot.m_nSteerCount == 0) StartSteering(shot, true);
    if (shot.m_nSteerCount >= shot.m_nSteerEnd) {
        shot.m_bSteerDone = 1;
    } else if (!shot.m_bSteerDone && shot.m_nSteerCount >= shot.m_nSteerStart) {
        if (cCharaBase* target = Target(shot)) {
            double vx = 0, vy = 0;
            VelocityTowards(shot, *target, vx, vy);
            if (!shot.m_bAccel || shot.m_nSteerCount == shot.m_nSteerStart) {
                SetVelocity(shot, vx, vy);
            } else {
                shot.SplitAccel(vx, vy);
            }
        }
    }
    ++shot.m_nSteerCount;
}

cCharaBase* HeroTarget(cShot&) { return FirstHero(); }
cCharaBase* NearestForAim(cShot& shot) { return NearestOfSide(shot, MOVE_SIDE_AIM); }
cCharaBase* NearestForHoming(cShot& shot) { return NearestOfSide(shot, MOVE_SIDE_HOMING); }
cCharaBase* OwnTarget(cShot& shot) { return LiveTarget(shot); }

void MoveStraight(cShot&) {}

// Kind 8: a sine across the flight direction. A wave without frequency has no phase to start from:
// the shot flies straight.
void MoveWave(cShot& shot) {
    cEdShot& s = shot.m_setShot;
    const double freq = s.m_nMoveArg[WAVE_FREQUENCY];
    if (freq == 0) {
        shot.m_bSteerDone = 1;
        ++shot.m_nSteerCount;
        return;
    }
    const double g = HitLevel();
    double wave = 0;
    if (shot.m_nSteerCount == 0) {
        s.m_nMoveArg[WAVE_AMPLITUDE] = static_cast<int16_t>(s.m_nMoveArg[WAVE_AMPLITUDE] * 16);
        const int angle = s.m_nMoveArg[WAVE_ANGLE] + (shot.m_nFacing ? 0 : 180);
        shot.m_dWavePhase = g * angle / freq;
        // The flight direction turned by -90 degrees.
        const double v = std::sqrt(shot.m_dVX * shot.m_dVX + shot.m_dVY * shot.m_dVY);
        shot.m_dWaveCos = v != 0 ? shot.m_dVY / v : 0;
        shot.m_dWaveSin = v != 0 ? -shot.m_dVX / v : 0;
        wave = WaveSpeed(s.m_nMoveArg[WAVE_AMPLITUDE], freq, shot.m_dWavePhase, 1, 0);
    } else {
        wave = WaveAccel(s.m_nMoveArg[WAVE_AMPLITUDE], freq, shot.m_dWavePhase, 1, 0);
    }
    const double vx = shot.m_dVX + wave * shot.m_dWaveCos;
    const double vy = shot.m_dVY + wave * shot.m_dWaveSin;
    // A part that the wave turns round stops for a step.
    shot.m_dVX = (vx > 0 && shot.m_dVX < 0) || (vx < 0 && shot.m_dVX > 0) ? 0 : vx;
    shot.m_dVY = (vy > 0 && shot.m_dVY < 0) || (vy < 0 && shot.m_dVY > 0) ? 0 : vy;
    if (shot.m_bAccel) shot.SplitAccel(shot.m_dVX, shot.m_dVY);
    ++shot.m_nSteerCount;
}

// Kind 9: at the course-change step gravity takes over.
void MoveFall(cShot& shot) {
    if (shot.m_nSteerCount == 0) StartSteering(shot, false);
    if (shot.m_nSteerCount == shot.m_nSteerStart) {
        shot.m_dSpeedY = shot.m_dVY;
        shot.m_bAirborne = 0;
        shot.m_bSteerDone = 1;
    }
    ++shot.m_nSteerCount;
}

}  // namespace

const SHOTMOVE pfnShotMove[SHOT_MOVE_KIND_NUM] = {
    MoveStraight,                  // 0 "直進"
    MoveAim<HeroTarget>,           // 1 "主人公を狙う"
    MoveAim<NearestForAim>,        // 2 "近いキャラを狙う"
    MoveAim<OwnTarget>,            // 3 "ターゲットを狙う"
    MoveHoming<HeroTarget>,        // 4 "主人公へ誘導"
    MoveHoming<NearestForHoming>,  // 5 "近いキャラへ誘導（対象死亡時、誘導を無効化）"
    MoveHoming<OwnTarget>,         // 6 "ターゲットへ誘導"
    MoveHoming<NearestForHoming>,  // 7 "近いキャラへ誘導（対象死亡時、対象を変更）"
    MoveWave,                      // 8 "ウェーブ"
    MoveFall,                      // 9 "落下"
};
