#pragma once
// The application of a binding of the arrange command: a command parameter (data/event/CmdParamTable.h)
// changed from a variable by one of seven operations, limited to the parameter's range.
#include <cstdint>

#include "data/event/CmdParamTable.h"
#include "data/event/EventTables.h"
#include "game/events/cFlowRun.h"

class cCharaBase;
class cCmdData;
class cHero;

// Every binding pending on the flow, in order, applied to the command `chara` runs.
void ApplyFlowBindings(cCmdData& cmd, cCharaBase* chara, cFlowRun* run);
// The same with the bindings of the hero's item commands.
void ApplyItemBindings(cCmdData& cmd, cHero& hero);
// One binding: a binding for another kind, a variable outside its table or a value that names no
// existing entry leaves the command as it was.
void ApplyParamBinding(cCmdData& cmd, const CMDBINDING& binding, cCharaBase* chara);
// The operations of a value.
enum {
    VALUE_OP_ASSIGN = 0,
    VALUE_OP_ADD = 1,
    VALUE_OP_SUB = 2,
    VALUE_OP_MUL = 3,
    VALUE_OP_DIV = 4,
    VALUE_OP_MOD = 5,
    VALUE_OP_PERCENT = 6,
};
// *value op operand (VALUE_OP_*), then limited to min ... max. Division and remainder by 0 leave the value.
void ApplyValueOp(int* value, int operand, int op, int min, int max);
// The same on a signed byte and on a 16-bit value, computed in that width.
void ApplyValueOp8(int8_t* value, int8_t operand, int op, int min, int max);
void ApplyValueOp16(int16_t* value, int16_t operand, int op, int min, int max);
