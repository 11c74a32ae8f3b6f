#include "data/player/RankingFile.h"

#include "data/DataPath.h"
#include "data/StageName.h"
#include "data/system/SystemData.h"
#include "support/FileUtil.h"

namespace {

constexpr size_t MAX_PATH_BYTES = 259;

}  // namespace

int BuildRankingPath(std::string& path, int kind, const std::string& name, int variationOn, int varNo, int varValue) {
    if (kind < GK_STORY || kind > GK_FREE) return 0;
    std::string file = name;
    if (kind == GK_STORY) AddVariationSuffix(file, variationOn, varNo, varValue);
    StripFolder(file);
    // The host takes '/' as a separator too, and Windows a drive prefix; neither is ever a Shift-JIS
    // trail byte.
    const size_t cut = file.find_last_of("/:");
    if (cut != std::string::npos) file.erase(0, cut + 1);
    // StripFolder leaves a final separator: a name that ends in one names a folder, not a file.
    std::string folder = file;
    StripFileName(folder);
    if (!folder.empty()) return 0;
    std::string built = strDataPath[DP_STORYDIR + kind] + file + strFileExt[FE_RANKING];
    if (built.size() > MAX_PATH_BYTES) return 0;
    path = std::move(built);
    return 1;
}

int LoadRankingFile(cRankingSet& set, int kind, const std::string& name, int variationOn, int varNo, int varValue) {
    std::string path;
    if (BuildRankingPath(path, kind, name, variationOn, varNo, varValue) && set.LoadFromFile(path)) return 1;
    ResetRankingSet(set);
    return 0;
}

int SaveRankingFile(cRankingSet& set, int kind, const std::string& name, int variationOn, int varNo, int varValue) {
    std::string path;
    if (!BuildRankingPath(path, kind, name, variationOn, varNo, varValue)) return 0;
    return set.SaveToFile(path);
}
