#include "play/replay/ReplayFileList.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "data/DataPath.h"
#include "data/player/cOptionData.h"
#include "data/player/cReplayData.h"
#include "platform/files/HostPath.h"
#include "platform/system/LocalTime.h"
#include "support/FileUtil.h"
#include "support/StrFormat.h"

cVector<REPLAYLISTENTRY> vecReplayFile;
uint8_t bLoadNextReplay = 0;

namespace {

// The playback order option that lists the replays of cleared plays only.
constexpr int REPLAY_ORDER_CLEARED_ONLY = 1;
// What a replay's name carries before its extension when its stage was cleared.
constexpr char CLEARED_SUFFIX[] = "_CLEAR_";

bool IsClearedReplay(const std::string& path) {
    std::string name = path;
    StripFolder(name);
    RemoveExtension(name);
    const int length = StrLen(name);
    const int suffix = static_cast<int>(sizeof CLEARED_SUFFIX) - 1;
    return length >= suffix && name.compare(length - suffix, suffix, CLEARED_SUFFIX) == 0;
}

REPLAYLISTENTRY MakeEntry(const std::string& path) {
    REPLAYLISTENTRY entry;
    entry.strPath = path;
    entry.strName = path;
    StripFolder(entry.strName);
    uint64_t written = 0;
    SYSTEMTIME local{};
    if (GetFileTimes(path, nullptr, nullptr, &written) && FileTimeToLocalTime(written, &local)) {
        entry.nDate = local.wYear * 10000 + local.wMonth * 100 + local.wDay;
        entry.nTime = local.wHour * 10000 + local.wMinute * 100 + local.wSecond;
    }
    return entry;
}

bool WrittenBefore(const REPLAYLISTENTRY& a, const REPLAYLISTENTRY& b) {
    return a.nDate != b.nDate ? a.nDate < b.nDate : a.nTime < b.nTime;
}

// Windows orders names by the user's locale. Here a name's place is the byte order of the name as
// the file system holds it (the stored Shift-JIS name converted to UTF-8 as every path is on its way
// to the disk): the same on every host and in every locale.
void SortByName(cVector<REPLAYLISTENTRY>& list, bool descending) {
    std::vector<std::string> keys;
    keys.reserve(list.size());
    for (const REPLAYLISTENTRY& entry : list) keys.push_back(platform::ToHostPath(entry.strPath).filename().string());
    std::vector<size_t> order(list.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return descending ? keys[b] < keys[a] : keys[a] < keys[b]; });
    cVector<REPLAYLISTENTRY> sorted;
    sorted.reserve(list.size());
    for (size_t i : order) sorted.push_back(std::move(list[i]));
    list = std::move(sorted);
}

}  // namespace

void SortReplayFileList(cVector<REPLAYLISTENTRY>& list, int order) {
    switch (order) {
    case REPLAY_SORT_DATE_UP:
        std::sort(list.begin(), list.end(), WrittenBefore);
        break;
    case REPLAY_SORT_DATE_DOWN:
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return WrittenBefore(b, a); });
        break;
    case REPLAY_SORT_NAME_UP:
    case REPLAY_SORT_NAME_DOWN:
        SortByName(list, order == REPLAY_SORT_NAME_DOWN);
        break;
    default:
        break;
    }
}

void BuildReplayFileList() {
    vecReplayFile.clear();
    std::vector<std::string> paths;
    if (!FindFiles(paths, strDataPath[DP_RPLDIR], strFileExt[FE_REPLAY] + "*")) return;
    const bool clearedOnly = recOption.m_nReplayOrder == REPLAY_ORDER_CLEARED_ONLY;
    for (const std::string& path : paths) {
        if (clearedOnly && !IsClearedReplay(path)) continue;
        vecReplayFile.push_back(MakeEntry(path));
    }
    SortReplayFileList(vecReplayFile, recReplay.m_nReplaySort);
}
