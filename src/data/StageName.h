#pragma once
// The base name of a stage file, under which its clear records, rankings and replays are kept. A
// numbered series (A-1.stg4, A-2.stg4, ...) shares one base name, its name up to the "-1" followed by
// ".", so that every area of the series counts as one stage.
#include <cstddef>
#include <string>

// The position of the last "-1" in the name, or npos.
size_t FindSeriesSuffix(const std::string& name);

// The base name of a world-map entry's stage file: the file name without its extension, cut at its
// series suffix and ended with "." (a name without a series suffix just gains the ".").
std::string WorldStageBaseName(const std::string& stageFile);

// With variationOn set: "_c", varNo in at least three digits, "_" and varValue, placed before a final
// "." when the text has one (A. becomes A_c005_3.). Nothing otherwise.
void AddVariationSuffix(std::string& text, int variationOn, int varNo, int varValue);
