#pragma once
// Starting one stage file directly: a test play, the FreeStage setting, a stage chosen from the file
// list or a file dialog, and the restart of a directly played stage.
#include <atomic>
#include <string>

// 1 when the play was started directly (a test play or the FreeStage setting).
extern std::atomic<int> bDirectPlay;
// 1 when the FreeStage setting started the play and rankings are off for it.
extern std::atomic<int> bFreeStageBoot;

// Fresh progress, the stage and its hero loaded for play, lives for free play, and the stage file
// remembered relative to the program's folder. 0 when the stage cannot be loaded (the loader has told
// the player). `versioned` 1 looks for the newest numbered version of the name.
int StartStageFile(const std::string& path, int versioned);
