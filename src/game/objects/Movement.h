#pragma once
// Conversions of the movement physics shared by characters, their commands and shots. Every speed is
// in pixels per movement sub-step; the stage's hit-test level gives the sub-steps per frame.

class cScrollAxis;

// Speeds of a knock-back of `strength` half blocks (signed) split along (dirX, dirY): each part p
// becomes the speed that, shrinking by 1 / g per sub-step, covers 16 |p| pixels. Unless projects keep
// it, the previous vertical impact is forgotten.
void ImpactSpeeds(double& outX, double& outY, int strength, double dirX, double dirY, double& prevImpactY);
// Sub-steps until a jump of upward speed `speed` stops rising, plus one frame's worth.
int StepsToApex(double speed);
// Pixels per second to pixels per sub-step.
double PerSecondToStep(double v);
// The speed an automatic scroll gives to what follows it: nothing while the axis is held at a limit.
double CarriedSpeed(const cScrollAxis& axis);
// The stage's hit-test level: movement sub-steps per frame.
double HitLevel();
