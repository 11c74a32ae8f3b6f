#pragma once
// What the file lists drawn on a page share (the free-play stage files, the replays): rows of 16
// pixels from y 160 with the arrow at x 16, at most 20 rows shown, and a scroll bar at x 620.
#include <functional>
#include <string>

struct DDSURFACEDATA;
class Font;

constexpr int FILE_LIST_Y = 160;
constexpr int FILE_LIST_ROW = 16;
constexpr int FILE_LIST_CURSOR_X = 16;
constexpr int FILE_LIST_MAX_ROWS = 20;

// The rows shown of `count` entries from row `top`.
int FileListRows(int count, int top);
// The first row shown when the list opens on `row`: as far down as the list lets it be.
int FileListTopFor(int row, int count);
// The scroll bar of `count` entries of which `rows` from `top` are shown; nothing for an empty list.
void DrawFileListScrollBar(DDSURFACEDATA* page, int count, int top, int rows);
// The names of `rows` entries at (x, y) one row apart, set as proportional text; the font keeps its
// own cells for everything else.
void DrawFileNames(DDSURFACEDATA* page, Font& font, int x, int y, int rows,
                   const std::function<const std::string&(int)>& name);
