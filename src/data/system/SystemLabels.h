#pragma once
// Label tables of the system data's enumerated values, row = stored value, each ended by an empty
// string. The runtime reads only the font faces; the others name the values for the authoring tool.
#include <string>

// Face names that m_nFontFace chooses among; start-up puts row m_nFontFace into the font descriptors.
constexpr int FONT_FACE_COUNT = 122;
extern std::string tblFontFace[FONT_FACE_COUNT + 1];

extern std::string tblDrawPriorityLabel[3];
extern std::string tblReplayNameLabel[3];    // m_nReplayNameStyle
extern std::string tblBitmapColourLabel[3];  // m_nBitmapColour
extern std::string tblDDDepthLabel[4];       // m_nDDDepth
extern std::string tblD3DDepthLabel[3];      // m_nD3DDepth
