#pragma once
// The movement commands: straight movement, walking back and forth on the ground, circling, charging
// at and homing on a target, keeping inside the view and cancelling all movement. A handler never
// moves its character: it works out a velocity for this sub-step in the instance (m_dVX, m_dVY) and
// a facing request (m_nFaceReq, the STEER_ values), and ApplyMoveSpeed adds them to the speeds the
// character's movement step consumes, turns the character and asks for its walking or standing
// animation.
class cCharaBase;
class cCmdRun;
class cEdMove;

// Direction codes of movements and shots (rows of tblMoveDir): 0 and 1 are the front and the back, 4
// and 5 up or down by the facing, 12 the direction the player held (MOVE_DIR_INPUT).
enum {
    MOVE_DIR_FRONT = 0,
    MOVE_DIR_BACK = 1,
    MOVE_DIR_LEFT = 2,
    MOVE_DIR_RIGHT = 3,
    MOVE_DIR_FRONT_Y = 4,
    MOVE_DIR_BACK_Y = 5,
    MOVE_DIR_UP = 6,
    MOVE_DIR_DOWN = 7,
    MOVE_DIR_UP_LEFT = 8,
    MOVE_DIR_DOWN_LEFT = 9,
    MOVE_DIR_UP_RIGHT = 10,
    MOVE_DIR_DOWN_RIGHT = 11,
};

// The movement's angle: its angle plus the step per group index, turned over for a character created
// facing right when the movement asks for that, and brought below 360 (a negative angle stays).
void InitMoveAngle(cCharaBase& chara, cCmdRun& run);
// The target offset in pixels from the movement's blocks and pixels, negated per axis for a character
// created facing right when the movement mirrors that axis.
void InitMoveDest(cCharaBase& chara, cCmdRun& run);
// The direction a code stands for now: the front, back and the facing's vertical by the facing; the
// input direction from input device 0 (liveInput) or from the direction held when the running flow
// started, with "any direction" allowed by allowAny; without diagonals, the diagonals become left or
// right.
int ResolveMoveDir(const cCharaBase& chara, int code, int liveInput, int allowAny, int diagonals);
// The velocity of the instance's direction at its speed, and of its direction turned by its angle.
void DirVelocity(cCharaBase& chara, cCmdRun& run);
void DirAngleVelocity(cCharaBase& chara, cCmdRun& run);
// The velocity of a straight movement towards its target point; with arrival, the command's remaining
// steps become those the point takes at the speed.
void PointVelocity(cCharaBase& chara, cCmdRun& run);
// Adds a sub-step's velocity to the character: as speed, or as acceleration of its command speed
// (braked when it opposes it, limited to the instance's top speed); turns it by the request while its
// facing is not fixed (or always, with force) unless the movement keeps the facing; and asks for the
// walking or standing animation the movement names.
void ApplyMoveSpeed(cCharaBase& chara, double vx, double vy, int faceReq, cCmdRun& run, const cEdMove& move,
                    int force);

// Handlers of command kinds 2-8.
int CmdMoveStraight(cCharaBase* chara, cCmdRun* run);
int CmdMoveGround(cCharaBase* chara, cCmdRun* run);
int CmdMoveCircle(cCharaBase* chara, cCmdRun* run);
int CmdMoveRush(cCharaBase* chara, cCmdRun* run);
int CmdMoveHoming(cCharaBase* chara, cCmdRun* run);
int CmdMoveAvoid(cCharaBase* chara, cCmdRun* run);
int CmdMoveStop(cCharaBase* chara, cCmdRun* run);
