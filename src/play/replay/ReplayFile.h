#pragma once
// Replay files of stage play: their names, the automatic save when a play ends, the replay keys F1
// (the current play) and F2 (the previous one), and the request to open a replay for playback. The
// files live in user_data\rpl4\ with the extension "rpl4_" and the data version; the file format is
// cReplayInput::SaveReplayFile's.
#include <atomic>
#include <string>

// The play has been saved automatically; stage set-up clears it.
extern std::atomic<int> bReplayAutoSaved;
// Frames until the replay keys may sound their refusal again.
extern int nReplayKeyCooldown;
// The replay keys refuse an empty recording with their sound at most this often.
constexpr int REPLAY_KEY_COOLDOWN = 60;
// The automatic save needs this much free space on the drive of the program's folder.
constexpr int REPLAY_FREE_BYTES = 123289600;

// The full path of a new replay of the stage file: "user_data\rpl4\" + the local time
// "YYYY_MMDD_hhmmss_" + the stage's name (the system data's naming switch 1) or the stage file's name
// without folder and extension + the stage variation "_cNNN_v" + "_CLEAR_" for a cleared play +
// ".rpl4_967". An existing name is numbered " (2)" to " (999)" before the extension; when all exist,
// the last is proposed. Empty for an empty stage file name. Always 1.
int MakeReplayFileName(std::string& out, const std::string& stageFile, int cleared);
// Writes the current play (which 0: the recording and the snapshot at its start) or the previous one
// (1) with the stage as played and as loaded. A file that cannot be written (the name of an earlier
// replay, which is read-only, or a full disk) is reported and answers 0; the game goes on.
int SaveReplayOfPlay(const std::string& path, int which);
// Reads a replay for playback into the recording, the stage records and the live play state; 0 when
// it cannot be read (the loader has reported it).
int LoadReplayForPlayback(const std::string& path);
// Hands the window thread's replay requests and the replay-save dialog these operations.
void InstallReplayFileCalls();
// The automatic save at the end of a play, by the player's option (0 never, 1 cleared plays, 2 every
// play), once per play; 1 when a file was written.
int AutoSaveReplay();
// F1 and F2 while a play is recorded: asks the window thread to save the current or the previous play
// and waits for it. 1 when a save request ran in this frame (the caller skips the rest of its frame).
int PollReplaySaveKeys();
// Asks the window thread to choose a replay with the file dialog and load it; 1 when one was loaded.
int RequestOpenReplay();
