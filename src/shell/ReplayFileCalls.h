#pragma once
// The replay-file operations that the window thread's requests and the replay-save dialog call:
// proposing a replay's file name, reading a replay for playback and writing one. They belong to the
// replay files of stage play, which install them; while one is missing, no name is proposed and a
// request that needs it is answered as not done.
#include <string>

struct REPLAYFILECALLS {
    // MakeReplayFileName: the name a replay of the stage file gets (cleared or not); empty when the
    // stage file name is empty.
    int (*pfnMakeReplayFileName)(std::string& out, const std::string& stageFile, int cleared) = nullptr;
    // cReplayInput::LoadReplayFile into recReplayInput, recStage, recStageOrg and the live play state;
    // 0 when the file cannot be read.
    int (*pfnLoadReplayFile)(const char* path) = nullptr;
    // cReplayInput::SaveReplayFile of one play with recStage and recStageOrg: which 0 is the current
    // play (recReplayInput, recPlayStart), 1 the previous one (recPrevReplayInput, recPrevPlayStart);
    // 0 when the file cannot be written, which the writer has reported (the game goes on).
    int (*pfnSaveReplayFile)(const char* path, int which) = nullptr;
};

extern REPLAYFILECALLS callsReplayFile;
