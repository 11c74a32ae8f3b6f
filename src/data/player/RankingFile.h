#pragma once
// The ranking file of a stage: <kind's folder><stage base name>rkg, the folder being user_data\story\,
// user_data\challenge\ or user_data\free\ by game kind. Story rankings keep one file per stage
// variation.
#include <string>

#include "data/player/cRankingSet.h"

// 1 and the path; 0 for a game kind without rankings, or a name that leaves no file name or makes a
// path of more than 259 bytes. Only the name's last component is used, so the file stays in its
// kind's folder whatever the stage's name holds.
int BuildRankingPath(std::string& path, int kind, const std::string& name, int variationOn, int varNo, int varValue);

// 1 when the stage's file was read; otherwise the set is reset to the fresh one and 0 is answered.
int LoadRankingFile(cRankingSet& set, int kind, const std::string& name, int variationOn, int varNo, int varValue);
// 1 when the stage's file was written.
int SaveRankingFile(cRankingSet& set, int kind, const std::string& name, int variationOn, int varNo, int varValue);
