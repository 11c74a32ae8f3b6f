#pragma once
// The input of one play, frame by frame: the direction word and the button word of input device 0,
// each kept as a run-length list (the distinct successive words and how many frames each lasted).
// Played back through the same frame logic with the same seed and stage, it reproduces the play.
//
// In a replay file the record is its body (m_nSeed, m_bCleared from version 931, no strings) followed
// by m_vDir and m_vButton (int32 count, 16-bit words) and m_vDirRun and m_vButtonRun (int32 count,
// int32 runs).
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cPlayState;
class cStageData;

class cReplayInput : public cDataRecord {
public:
    cReplayInput();
    cReplayInput(const cReplayInput& other);
    // Copies the recording, the seed, the cleared flag and the file's data version; the copy plays
    // from the beginning.
    cReplayInput& operator=(const cReplayInput& other);

    void RegisterFields(uint32_t version) override;
    // The record is emptied first, so nothing of an earlier replay survives a list the file leaves
    // out. A recording whose word and run lists differ in length, or holds a run below 1 frame, fails
    // the load and leaves the record empty.
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    // Appends one frame: words[0] the direction word, words[1] the button word. A run already
    // 2147483647 frames long is followed by a new run of the same word.
    void Record(const int16_t words[2]);
    // Delivers the next frame into words and answers 0; answers 1 (words untouched) once either list
    // has been played to its end.
    int Play(int16_t words[2]);
    // Fields cleared, lists emptied, playback at the start.
    void Reset();

    // A replay file: the header, the stage image (the pristine stage's settings around the played
    // stage's palettes and placements), this record, and the play state at the start of the play.
    // The written file is read-only. 0 when it cannot be written (nothing then replaces an old file).
    int SaveReplayFile(const std::string& path, cStageData& stage, cStageData& pristine, cPlayState& snapshot);
    // Reads a replay file into this record, the stage and the pristine stage (its settings only) and,
    // from files of version 173 on, the play state. The file is read whole first: on 0 (it cannot be
    // opened, is newer than the program or does not hold a replay) it has been reported and nothing
    // was changed. The stages keep their file names.
    int LoadReplayFile(const std::string& path, cStageData& stage, cStageData& pristine, cPlayState& liveState);

    cVector<int16_t> m_vDir;
    cVector<int16_t> m_vButton;
    cVector<int32_t> m_vDirRun;
    cVector<int32_t> m_vButtonRun;
    int32_t m_nSeed = 0;     // the random seed the play started with
    int32_t m_bCleared = 0;  // the play ended with a clear that counts for the replay's cleared label
    // The data version of the file the recording was read from (this program's own for a recording
    // made here): a replay recorded by an older version plays back by the rules it was recorded with,
    // for the whole play, whatever files are read after it.
    uint32_t m_dwFileVersion = DATA_VERSION;

    // Playback: the current run of each list and the frames already played of it.
    int m_nDirPos = 0;
    int m_nButtonPos = 0;
    int m_nDirCount = 0;
    int m_nButtonCount = 0;
};

extern cReplayInput recReplayInput;
extern cReplayInput recPrevReplayInput;

// The plays a replay can be saved of: the current play and the one before it.
enum { PLAY_CURRENT = 0, PLAY_PREVIOUS = 1 };
// The recording of that play.
cReplayInput& ReplayInputOf(int which);
