#pragma once
// The behaviour switches of the system data under the names of what they keep. Each one is on for a
// project made before the authoring tool changed that behaviour (the upgrade of an older System.dat
// sets it; a new project has it off), so a project plays as it was made. Stage play and the
// characters read them only through these names.
#include "data/system/SystemData.h"

// Contacts with block characters keep no toucher speeds, and a character pushed out of a wall is
// not nudged clear of it.
inline bool NoTouchSpeed() { return recSystem.m_bCompat912 != 0; }
// A rescale keeps one bottom for creation and for the giant-factor command; which one is
// GiantKeepsHitBottom.
inline bool NoGiantWindow() { return recSystem.m_bCompat831 != 0; }
inline bool GiantKeepsHitBottom() { return recSystem.m_bCompat261 != 0; }
// A hero changing to an airborne form does not start falling.
inline bool NoFallOnForm() { return recSystem.m_bCompat818b != 0; }
// A head bump against a block leaves the vertical impact running.
inline bool KeepImpactOnBump() { return recSystem.m_bCompat781 != 0; }
// A new impact leaves the previous vertical impact in place, and the vertical impact is then only
// applied while the speed has not run away from it ...
inline bool KeepPrevImpact() { return recSystem.m_bCompat841 != 0; }
// ... unless this one applies it always.
inline bool ImpactAlways() { return recSystem.m_bCompat733 != 0; }
// The hero's jump of the older jump control (a riding hero leaves with 1.02 times the speed).
inline bool OldJump() { return recSystem.m_bCompat845a != 0; }
// A player's jump from a height is scaled down with the stage's gravity.
inline bool JumpScale() { return recSystem.m_bCompat845c != 0; }
// The jump command of computer characters as it was first made.
inline bool OldCharaJump() { return recSystem.m_bCompat749 != 0; }
// The jump command of computer characters waits on the no-ground counter instead of the jump flag.
inline bool JumpFlag2() { return recSystem.m_bCompat845b != 0; }
// Objects carried by an automatic scroll take its speed as their own.
inline bool ScrollCarry() { return recSystem.m_bCompat214 != 0; }
// A walking character whose feet reach a block lands even while it rises.
inline bool LandRising() { return recSystem.m_bCompat677 != 0; }
// The ground does not pull a standing character down after a ground effect ends; it only falls
// faster.
inline bool NoGroundSnap() { return recSystem.m_bCompat793 != 0; }
// A character placed with copies keeps its start position at its cell when the copies are laid out by
// the entry's offsets.
inline bool OffsetKeepsStart() { return recSystem.m_bCompat768 != 0; }
// A put block respects every cell whose protected byte is set; newer projects only a cell that shows a
// block.
inline bool PutProtectFlag() { return recSystem.m_bCompat637 != 0; }
// A put block buries airborne objects of every kind.
inline bool BuryAirborne() { return recSystem.m_bCompat837 != 0; }
// The main step computes no screen rectangles of the characters in its sub-steps.
inline bool NoStepScreenRect() { return recSystem.m_bCompat913 != 0; }
// A character whose own flows defeat it plays its death display instead of leaving at once.
inline bool DeathAnim() { return recSystem.m_bCompat272 != 0; }
// The flows that run before a stage starts run for every character, present or not.
inline bool StartFlowsAll() { return recSystem.m_bCompat697 != 0; }
// A restart keeps the hero's entry as the play changed it instead of the one the stage was loaded with.
inline bool KeepHeroOnRetry() { return recSystem.m_bCompat827 != 0; }

// The once-per-frame rule of triggers went through three forms: none at all (a trigger may start a
// flow again as soon as it has stopped), then a flow counted as fired before any of its tests, then
// after all tests but those of its conditions and keys; now a flow counts as fired once it passed them.
inline bool FireAlways() { return recSystem.m_bCompat525 != 0; }
inline bool FireOncePerFrame() { return recSystem.m_bCompat744 != 0; }
inline bool FlagFiredEarly() { return recSystem.m_bCompat861 != 0; }
// Stopping a flow whose trigger is not 0 keeps its key latch.
inline bool KeepKeyLatch() { return recSystem.m_bCompat695 != 0; }
// A key step found one frame late, where the next step already holds, still counts.
inline bool LooseKeyOverlap() { return recSystem.m_bCompat875 != 0; }
// A movement's run time computed from its distance and speed keeps its sign.
inline bool SignedMoveTime() { return recSystem.m_bCompat721 != 0; }

// With unlimited lives the word "life" of expressions and of the status values reads 0, not 100.
inline bool InfiniteLifeZero() { return recSystem.m_bCompat819 != 0; }
// An expression that writes a y position places the character by its centre, whether it walks or not.
inline bool ExprYAlign() { return recSystem.m_bCompat896 != 0; }
// A position written by a status operation or an expression warps by block cells, as placing does.
inline bool StatusWarpByCell() { return recSystem.m_bCompat895 != 0; }
// A warp to stage or view coordinates places the character by block cells, as placing does.
inline bool WarpPlaceByCell() { return recSystem.m_bCompat822 != 0; }
// A warp to view coordinates by the feet sets the character 16 pixels lower.
inline bool WarpScreenLow() { return recSystem.m_bCompat894 != 0; }
// A straight movement reverses on a turn whether it goes by direction or to a point.
inline bool ReverseAnyMode() { return recSystem.m_bCompat805 != 0; }
// A straight movement moves along the axes its settings lock.
inline bool StraightNoLock() { return recSystem.m_bCompat822 != 0; }
// Walking back and forth turns towards the ground at a ledge whatever the sign of its speed.
inline bool TurnIgnoreSign() { return recSystem.m_bCompat894 != 0; }
// A charge turns its aim by its angle measured from the other axis.
inline bool OldChargeAngle() { return recSystem.m_bCompat783 != 0; }
// A character whose head bumps into a block character keeps its vertical impact.
inline bool KeepImpactOnCharaBump() { return recSystem.m_bCompat808 != 0; }
// A character pushed into a wall by block characters is nudged clear of it along its touch flags
// instead of along the corrections the contacts made.
inline bool NudgeByTouchFlags() { return recSystem.m_bCompat818a != 0; }
// Landing on and bumping into block characters compare the top edges only.
inline bool CharaTopTestOnly() { return recSystem.m_bCompat839 != 0; }
// A rider follows the ridden block character up and down only while that one flies or falls.
inline bool RideVerticalOnlyInAir() { return recSystem.m_bCompat845d != 0; }
// Character effects that draw through a work image draw as under DirectDraw also under Direct3D, and
// the characters are drawn outside a sprite batch.
inline bool NoCharaBatch() { return recSystem.m_bCompat855 != 0; }
// Invincible characters are drawn in the blinking colour their entry names, under Direct3D. Unlike the
// switches above this is a setting of newer projects (older ones never had it, and read it off).
inline bool BlinkColors() { return recSystem.m_bCompat287 != 0; }
// A paused flow's animation cue that would have ended by now is dropped instead of paused.
inline bool DropPausedCues() { return recSystem.m_bCompat904 != 0; }
// The distance condition measures the other character where its screen rectangle was last computed,
// and in its vertical areas takes the other's graphic less its inset even when the hit box reaches
// the graphic's bottom.
inline bool NoDistRectUpdate() { return recSystem.m_bCompat782 != 0; }
inline bool PlainDistRect() { return recSystem.m_bCompat782 != 0; }
// A warp by direction and distance moves diagonally only while airborne.
inline bool WarpDiagAirOnly() { return recSystem.m_bCompat773 != 0; }
// The lightning formation lays its shots side by side, without the interval between them.
inline bool LightningTight() { return recSystem.m_bCompat555 != 0; }
// An attack without power, impact or item only starts the hit triggers of what it touches: no damage,
// no hit list, no vanishing.
inline bool PowerlessNoHit() { return recSystem.m_bCompat763a != 0; }
// Two characters touching each other apply each contact attack and its triggers before the other's
// attack is computed.
inline bool ContactAtOnce() { return recSystem.m_bCompat763b != 0; }
// A picture placed on a character follows it instead of staying where the character was when it
// appeared.
inline bool PictureFollow() { return recSystem.m_bCompat833 != 0; }
