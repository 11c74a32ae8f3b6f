#pragma once
// Setting up a character's flows: loop commands unrolled, one running flow per flow with one instance
// per command, the kind-specific values of movement and jump commands prepared, and the animation cues
// that let a command's animation end as the command starts. The character operations themselves are
// members of cCharaBase.
#include "data/event/CmdData.h"
#include "support/cVector.h"

// The authoring tool's loop command repeats the commands that follow it: each loop command (flow
// kind 39, item kind 24) is replaced by its block of p1 commands (cut at the end of the list) p0 times
// in all, the first loop first, until none is left; inner loops are copied with their block and
// unrolled after it. A list that would grow past MAX_UNROLLED_CMDS stops growing there, and one that
// keeps making loops stops after as many of them; what is left of it is reported.
void ExpandLoops(cVector<cCmdData>& cmds);
constexpr int MAX_UNROLLED_CMDS = 8192;
