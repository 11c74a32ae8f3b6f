#pragma once
// The writer of the bundled default project: a small but complete game made through the record
// classes' own Save, so that the files are exactly what the loaders read. The project files go to
// default\ (start-up copies them to data\ on the first start); the bitmaps, sound effects and music
// go to bmp\, wave\ and bgm\ beside the program. Everything is written relative to the working
// folder.
#include <string>
#include <vector>

namespace default_project {

// The stage files under the stage folder: the three stages of the world map in their order, then
// the challenge stages 1 to 3 (the challenge list's numbered series c01-1, c02-1, c03-1).
constexpr int kStoryStages = 3;
constexpr int kChallengeStages = 3;
constexpr int kStageCount = kStoryStages + kChallengeStages;
extern const char* const kStageFiles[kStageCount];

// The world map's size in cells. The map scene shows the 20 x 15 cells around the walker, which
// stands in the view's cell (9, 7), and lays its background picture from the map's top-left corner:
// the picture reaches the right and bottom edges of every view of the map.
constexpr int kWorldMapWidth = 24;
constexpr int kWorldMapHeight = 13;
constexpr int kWorldBackWidth = 640 + 32 * (kWorldMapWidth - 10 > 0 ? kWorldMapWidth - 10 : 0);
constexpr int kWorldBackHeight = 480 + 32 * (kWorldMapHeight - 8 > 0 ? kWorldMapHeight - 8 : 0);

// The world map's chips: grass, shallow water, mountains and the open sea block the walker; the road
// is drawn in a piece for each set of the ways it leads from its cell (up 1, right 2, down 4, left 8):
// chip kWorldRoadChip + ways.
constexpr int kWorldRoadChip = 4;
constexpr int kWorldChipCount = kWorldRoadChip + 16;

// Writes default\: the ten database tables, System.dat, WorldMap.dat, CommonPalette.cplt4 and the
// six stages. Each file is settled: written, read back through its class and written again, so
// that a load and save of it reproduces its bytes. Leaves recDatabase, recSystem and
// recCommonPalette holding the written project. false when a file could not be written.
bool WriteProjectFiles();

// Writes the media folders: bmp\ (the fixed bitmaps, the palette picture and the pictures the
// database names), wave\ (the sound effects) and bgm\ (a MIDI file per menu and stage, one Ogg
// file). false on a failed write.
bool WriteMediaFiles();

// Media files for which keep() answers true are left as they are (a real project's own media).
void SetMediaKeepFilter(bool (*keep)(const std::string& storedPath));

// The stored paths of every file the two writers produce.
std::vector<std::string> ProjectFiles();
std::vector<std::string> MediaFiles();

}  // namespace default_project
