#include "data/StageName.h"

#include "support/FileUtil.h"
#include "support/NumberFormat.h"

// Neither '-' nor '1' is ever a Shift-JIS trail byte, so the pair is searched byte by byte.
size_t FindSeriesSuffix(const std::string& name) { return name.rfind("-1"); }

std::string WorldStageBaseName(const std::string& stageFile) {
    std::string base = stageFile;
    RemoveExtension(base);
    const size_t series = FindSeriesSuffix(base);
    if (series != std::string::npos) base.resize(series);
    return base + ".";
}

void AddVariationSuffix(std::string& text, int variationOn, int varNo, int varValue) {
    if (!variationOn) return;
    const bool dot = !text.empty() && text.back() == '.';
    if (dot) text.pop_back();
    std::string number;
    FormatPaddedInt(number, varNo, 3, 1, 0);
    text += "_c" + number + "_" + std::to_string(varValue);
    if (dot) text += ".";
}
