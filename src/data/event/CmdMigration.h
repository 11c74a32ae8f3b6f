#pragma once
// Commands written by older data versions: their kinds, parameter lists and sub-records brought to
// the current format.
#include <cstdint>

class cCmdData;

void MigrateCmd(cCmdData& cmd, uint32_t version);
