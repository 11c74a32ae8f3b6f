#pragma once
// The ranking tables drawn in the 16-pixel font: beside the world map, beside the challenge list and
// on the ranking screen after a name entry.
#include "support/cVector.h"

struct DDSURFACEDATA;
class cRankingTable;

// One table at (x, y) in a 272 x 353 panel: the heading with the kind's label, one row per place
// (number, name, value; the clear time as a time, other values right-aligned on the best one), the
// hint for switching kinds when the game kind ranks more than one, and the cursor symbol on place
// `highlight` (-1: none). Answers the cursor blit's result, or -1 without a cursor.
int DrawRankingTable(const cRankingTable& table, DDSURFACEDATA* surface, int x, int y, int kind, int highlight);

// The box of the results of the play just ended at (x, y): one row per result kind the stage shows
// and the game kind ranks (every kind the stage shows in a play started from a stage file), its label
// and its value (the clear time as a time), and the cursor symbol at the left edge of the row of each
// kind whose place in `rankPos` (one per kind, -1 for none) is a place in the ranking. Nothing when
// no kind is shown.
void DrawPlayResultSummary(DDSURFACEDATA* surface, int x, int y, const cVector<int>& rankPos);
