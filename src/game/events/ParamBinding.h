#pragma once
// Command parameters that the arrange command can change at run time: per command kind the bindable
// settings with their labels and legal ranges, the accessors that read and write them in a command
// record, and the application of a binding (a setting changed from a variable by one of seven
// operations, limited to the setting's range).
#include <array>
#include <cstdint>
#include <string>

#include "data/event/EventTables.h"
#include "game/events/cFlowRun.h"
#include "support/cVector.h"

class cCharaBase;
class cCmdData;
class cHero;

class cParamDesc {
public:
    void Set(const std::string& label, int min, int max);

    std::string m_strLabel;
    int m_nMin = 0;
    int m_nMax = 0;
};

// By command kind 0-39, then by the parameter index that bindings name.
extern cVector<cVector<cParamDesc>> vecCmdParam;
// Fills vecCmdParam; start-up calls it once.
void BuildCmdParamTable();

// A getter stores the parameter's current value; a setter stores the value narrowed to the field's
// width. An index the kind does not have, or a setting the command does not carry, changes nothing.
using CMDPARAMGET = void (*)(int& value, int index, const cCmdData& cmd);
using CMDPARAMSET = void (*)(int value, int index, cCmdData& cmd);
// By command kind; null for the kinds without bindable parameters.
extern const std::array<CMDPARAMGET, CMD_KIND_NUM> pfnGetCmdParam;
extern const std::array<CMDPARAMSET, CMD_KIND_NUM> pfnSetCmdParam;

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
