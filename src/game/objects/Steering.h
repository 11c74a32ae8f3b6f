#pragma once
// Steering towards a point, for the movement commands and shots, and the wave functions of circular
// and wave paths. Points are view coordinates; speeds pixels per movement sub-step.
class cCharaBase;
class cCmdRun;
class cGameObj;
struct TRACKPOINT;

// Directions of the steering's horizontal speed: 0 none, 1 left, 2 right (a facing request).
enum { STEER_NONE = 0, STEER_LEFT = 1, STEER_RIGHT = 2 };

// A velocity `speed` long from (fx, fy) towards (tx, ty) (away along the line for a negative speed,
// or, without `plain`, away diagonally). The automatic scroll is compensated by the target's
// following of it and the mover's own (`ownScroll`). With `arrival` the answer is 1 when the point
// is reached within this step; otherwise 0.
int SpeedTowards(double fx, double fy, double tx, double ty, double speed, const cGameObj* target, int ownScroll,
                 int plain, int arrival, double& vx, double& vy, int& dir);
// The same along one axis only.
int SpeedTowardsX(double fx, double tx, double speed, const cGameObj* target, int ownScroll, int arrival, double& vx,
                  double& vy, int& dir);
int SpeedTowardsY(double fy, double ty, double speed, const cGameObj* target, int ownScroll, int arrival, double& vx,
                  double& vy, int& dir);

// A command's steering of its character from the centre of its graphic towards (tx, ty): the
// instance's velocity and facing request; on arrival a command that stops at its target puts the
// character's centre exactly on the point. The answer is the arrival.
int SteerToPoint(cCharaBase& chara, cCmdRun& run, const cGameObj* target, double tx, double ty, int ownScroll,
                 int arrival);
int SteerToX(cCharaBase& chara, cCmdRun& run, const cGameObj* target, double tx, int ownScroll, int arrival);
int SteerToY(cCharaBase& chara, cCmdRun& run, const cGameObj* target, double ty, int ownScroll, int arrival);
// The point a charge or a homing aims at: the centre of the graphic of `chara` (the command's
// target) plus the instance's destination offset, on the axes the command does not fix.
TRACKPOINT DestPoint(const cCharaBase& chara, const cCmdRun& run);

// The speed and the acceleration of a wave of amplitude `amplitude` pixels and frequency `freq`
// degrees per step unit at the angle `angle`, which each call advances by `step` (within 360 g).
double WaveSpeed(double amplitude, double freq, double& angle, double step, double phase);
double WaveAccel(double amplitude, double freq, double& angle, double step, double phase);
