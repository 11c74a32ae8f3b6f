#pragma once
// Command kinds (rows of tblCmdKind) and the positions of the generic parameters that the files
// give a meaning; the other positions are the event system's alone. Positions are indices into
// cCmdData::m_vParam. Item commands use the flow kinds shifted by ITEM_CMD_KIND_OFFSET.

enum CmdKind {
    CMD_NONE = 0,
    CMD_WAIT = 1,
    CMD_MOVE_STRAIGHT = 2,
    CMD_MOVE_GROUND = 3,
    CMD_MOVE_CIRCLE = 4,
    CMD_MOVE_RUSH = 5,
    CMD_MOVE_HOMING = 6,
    CMD_MOVE_AVOID = 7,
    CMD_MOVE_STOP = 8,
    CMD_FACE = 9,
    CMD_JUMP = 10,
    CMD_SHOT = 11,
    CMD_SWORD = 12,
    CMD_SUMMON_BLOCK = 13,
    CMD_SUMMON_CHARA = 14,
    CMD_SUMMON_ITEM = 15,
    CMD_FLOW_OP = 16,
    CMD_STAGE_CLEAR = 17,
    CMD_GAME_WAIT = 18,
    CMD_MESSAGE = 19,
    CMD_WARP = 20,
    CMD_TARGET = 21,
    CMD_STATUS = 22,
    CMD_STATUS2 = 23,
    CMD_VANISH = 24,
    CMD_GET_ITEM = 25,
    CMD_GRAPHIC = 26,
    CMD_ANIME_SET = 27,
    CMD_ANIME = 28,
    CMD_EFFECT = 29,
    CMD_CHARA_EFFECT = 30,
    CMD_SCR_EFFECT = 31,
    CMD_PICTURE = 32,
    CMD_SCREEN_COLOR = 33,
    CMD_BACKGROUND = 34,
    CMD_SE = 35,
    CMD_BGM = 36,
    CMD_CODE = 37,
    CMD_ARRANGE = 38,
    CMD_LOOP = 39,
};

// Item kind 1 has no flow kind of its own.
constexpr int ITEM_CMD_CHANGE_FLOW = 1;

// CMD_FACE: the facing to take (tblFaceDir).
enum { FACE_DIR = 0 };
// CMD_JUMP: the height mode (tblJumpHeight) and the height in half blocks.
enum { JUMP_HEIGHT = 0, JUMP_HBL = 2 };
// CMD_FLOW_OP: operation (tblFlowOp), flows addressed (tblFlowOpTarget), identifier (tblLetterId),
// whose flows (tblFlowOpSubject).
enum { FLOWOP_OP = 0, FLOWOP_TARGET = 1, FLOWOP_ID = 2, FLOWOP_SUBJECT = 3 };
// The operations and the flows they act on.
enum { OP_START = 0, OP_END = 1, OP_PAUSE = 2, OP_RESUME = 3, OP_DELETE = 4, OP_HALT = 5 };
enum { FLOWS_THIS = 0, FLOWS_OTHERS = 1, FLOWS_BY_ID = 2 };
// CMD_STAGE_CLEAR: destination (tblStageClearMode), stage number, world-map position after the clear,
// the hero's start in the next stage and its facing (tblClearFacing), counted as a clear.
enum {
    CLEAR_MODE = 0,
    CLEAR_STAGE = 1,
    CLEAR_SET_MAP = 2,
    CLEAR_MAP_X = 3,
    CLEAR_MAP_Y = 4,
    CLEAR_SET_START = 5,
    CLEAR_START_X = 6,
    CLEAR_START_Y = 7,
    CLEAR_START_DIR = 8,
    CLEAR_SAVE = 9,
    CLEAR_COUNT = 10,
};
// CMD_GAME_WAIT: tenths of a second.
enum { GAMEWAIT_TIME = 0 };
// CMD_MESSAGE: placement (tblMessagePos), coordinates, offsets in pixels, how long it stays
// (tblMessageTime) and its time, waiting, the window panel behind the text, the identifier and its
// use.
enum {
    MSG_POS = 0,
    MSG_X = 1,
    MSG_Y = 2,
    MSG_OFS_X = 3,
    MSG_OFS_Y = 4,
    MSG_TIME_MODE = 6,
    MSG_TIME = 7,
    MSG_WAIT = 8,
    MSG_USE_ID = 12,
    MSG_ID = 13,
    MSG_WINDOW = 14,
    MSG_ERASE = 15,
};
// CMD_TARGET: the slot that receives the result, what is selected (tblTargetKind), the faction
// searched or every faction, character ID, value compared with a character variable, what happens
// when nothing is found (tblTargetNone).
enum {
    TARGET_SLOT = 0,
    TARGET_KIND = 1,
    TARGET_SIDE = 2,
    TARGET_ANY_SIDE = 3,
    TARGET_CHARA_ID = 10,
    TARGET_VAR_VALUE = 13,
    TARGET_NONE = 15,
};
// CMD_STATUS: the changed side (operand kind, variable scope and number, whose and which status),
// the operation, the operand (source, constant, random range, variable, whose and which status), and
// the coordinate frames and anchors of both sides.
enum {
    STATUS_LEFT_KIND = 0,
    STATUS_LEFT_SCOPE = 1,
    STATUS_LEFT_INDEX = 2,
    STATUS_SUBJECT = 3,
    STATUS_STATUS = 4,
    STATUS_OP = 5,
    STATUS_SOURCE = 6,
    STATUS_CONSTANT = 7,
    STATUS_RAND_MIN = 8,
    STATUS_RAND_MAX = 9,
    STATUS_VALUE_SCOPE = 10,
    STATUS_VALUE_INDEX = 11,
    STATUS_VALUE_SUBJECT = 12,
    STATUS_VALUE_STATUS = 13,
    STATUS_LEFT_COORD = 18,
    STATUS_VALUE_COORD = 19,
    STATUS_LEFT_ANCHOR = 20,
    STATUS_VALUE_ANCHOR = 21,
};
// CMD_STATUS2: whose state, which state (tblStateFlag), the new value.
enum { STATE_SUBJECT = 0, STATE_FLAG = 1, STATE_VALUE = 2 };
// CMD_VANISH: what vanishes (tblVanishKind), faction, range (tblScreenRange).
enum { VANISH_KIND = 0, VANISH_SIDE = 1, VANISH_RANGE = 2 };
// CMD_GET_ITEM: palette (tblPaletteKind) and its item number.
enum { GETITEM_PALETTE = 0, GETITEM_ITEM = 1 };
// CMD_GRAPHIC: graphic source, graphic number, offset.
enum { GRAPHIC_SOURCE = 0, GRAPHIC_NUMBER = 1, GRAPHIC_OFFSET = 2 };
// CMD_ANIME_SET, CMD_ANIME, CMD_EFFECT, CMD_CHARA_EFFECT, CMD_SCR_EFFECT, CMD_PICTURE, CMD_SE, CMD_BGM:
// the database entry comes first.
enum { TABLE_ENTRY = 0 };
// CMD_ANIME: playing mode.
enum { ANIME_MODE = 1 };
// CMD_BGM: whether the piece plays on from its start when it ends (non-zero) or once.
enum { BGM_LOOP = 1 };
// CMD_EFFECT: placement (tblPicturePos), coordinates, offsets in pixels, scale in percent, waiting.
enum { EFFECT_POS = 1, EFFECT_X = 2, EFFECT_Y = 3, EFFECT_OFS_X = 4, EFFECT_OFS_Y = 5, EFFECT_SCALE = 7, EFFECT_WAIT = 8 };
// CMD_PICTURE: placement (tblPicturePos), coordinates, offsets in pixels, scale in percent, how long it
// stays (tblPictureTime) and its time, waiting, identifier.
enum {
    PICTURE_POS = 1,
    PICTURE_X = 2,
    PICTURE_Y = 3,
    PICTURE_OFS_X = 4,
    PICTURE_OFS_Y = 5,
    PICTURE_SCALE = 7,
    PICTURE_TIME_MODE = 8,
    PICTURE_TIME = 9,
    PICTURE_WAIT = 10,
    PICTURE_ID = 13,
};
// CMD_SCREEN_COLOR: colour, percentage, time.
enum { COLOR_R = 0, COLOR_G = 1, COLOR_B = 2, COLOR_PERCENT = 3, COLOR_TIME = 5 };
// CMD_BACKGROUND: layer 1 to 8, visibility (tblShowMode).
enum { BACK_LAYER = 0, BACK_SHOW = 1 };
// CMD_ARRANGE: the command kind and its addressable parameter, the operation, the operand variable's
// scope (tblVarScope3) and number.
enum { ARRANGE_KIND = 0, ARRANGE_PARAM = 1, ARRANGE_OP = 2, ARRANGE_SCOPE = 3, ARRANGE_VAR = 4 };
// CMD_LOOP: how many times the covered commands run, how many commands it covers.
enum { LOOP_TIMES = 0, LOOP_COUNT = 1 };
// ITEM_CMD_CHANGE_FLOW: mode (add, replace, remove) and the identifier (tblLetterAll).
enum { CHANGEFLOW_MODE = 0, CHANGEFLOW_ID = 1 };

// Position units of the commands and moves that place something: whole blocks (plus pixels), or pixels.
enum { UNIT_BLOCKS = 0, UNIT_PIXELS = 1 };
// The system's states that the state command sets and the state condition tests: the automatic scroll
// of each axis.
enum { SYSTEM_SCROLL_X = 0, SYSTEM_SCROLL_Y = 1 };
