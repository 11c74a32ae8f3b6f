#pragma once
// The command parameters that the arrange command can change at run time: per command kind the
// bindable settings with their labels and legal ranges, and the accessors that read and write them in
// a command record. Applying a binding is the event system's (game/events/ParamBinding.h).
#include <array>
#include <string>

#include "data/event/EventTables.h"
#include "support/cVector.h"

class cCmdData;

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
