#pragma once
// The game thread's sound requests: the window thread owns the sound device and plays the slot while
// the game thread waits. Slots 0-15 are the program's fixed sounds; entry n of the project's sound
// table is slot n + 16.
enum {
    SE_CURSOR = 0,
    SE_DECIDE = 1,
    SE_CANCEL = 2,
    SE_REFUSED = 3,
    SE_PAUSE = 4,
    SE_RANKING_KIND = 6,
    SE_DAMAGE = 7,
    SE_HERO_DEFEATED = 8,
    SE_CHARA_DEFEATED = 9,
    SE_SPRING = 10,
    SE_MESSAGE = 11,
    SE_MESSAGE_OK = 12,
    SE_TIME_WARNING = 13,
    SE_STAGE_END = 14,
    SE_EXTRA_LIFE = 15,
    SE_RANKING_ENTRY = 16,
};
constexpr int DATA_SE_BASE = 16;

int RequestSe(int slot);
// A sound of the project's sound table; 0 is none.
int RequestDataSe(int n);
// Plays music entry `entry` of the project's music table as the stage's music (0 stops the music);
// the music loops while `loop` is not 0. Both are kept in the play state, where the window thread
// reads the loop switch.
void RequestStageBgm(int entry, int loop);
