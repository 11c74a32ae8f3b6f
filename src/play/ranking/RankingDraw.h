#pragma once
// The ranking tables drawn in the 16-pixel font: beside the world map, beside the challenge list and
// on the ranking screen after a name entry.
struct DDSURFACEDATA;
class cRankingTable;

// One table at (x, y) in a 272 x 353 panel: the heading with the kind's label, one row per place
// (number, name, value; the clear time as a time, other values right-aligned on the best one), the
// hint for switching kinds when the game kind ranks more than one, and the cursor symbol on place
// `highlight` (-1: none). Answers the cursor blit's result, or -1 without a cursor.
int DrawRankingTable(const cRankingTable& table, DDSURFACEDATA* surface, int x, int y, int kind, int highlight);
