#include "data/DataPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files/HostPath.h"
#include "support/FileUtil.h"
#include "support/MesBox.h"
#include "support/StrFormat.h"

namespace fs = std::filesystem;

std::string strDataPath[DP_COUNT];
std::string strFileExt[FE_COUNT];

const char* const szDataFolder[DATA_FOLDER_COUNT] = {
    "user_data",       "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rpl4",
    "data",            "data\\database",   "data\\stg4",           "data\\stg4\\old_ver", "data\\work",
    "data\\plt4",      "bmp",              "bmp\\back",            "bmp\\chara_sp",  "bmp\\effect",
    "bmp\\picture",    "bmp\\sword",       "bmp\\convert",         "bmp\\plt",       "bmp\\hbt",
    "wave",            "bgm",
};

std::string tblCharaVarLabel[9] = {"1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3", "4 キャラ変数-4", "5 キャラ変数-5",
                                   "6 キャラ変数-6", "7 キャラ変数-7", "8 キャラ変数-8", ""};
std::string tblOperationLabel[8] = {"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％", ""};
std::string tblCompareLabel[9] = {"である", "でない", "以上", "以下", "より上", "より下", "の倍数である", "の倍数でない", ""};
std::string tblCondSenseLabel[3] = {"なら", "でないなら", ""};
std::string tblColorLabel[11] = {"なし", "白", "黒", "赤", "緑", "青", "黄", "赤紫", "青紫", "4色", ""};

void InitDataPaths() {
    static const char* const paths[DP_COUNT] = {
        "data\\",
        "default\\",
        "data\\stg4\\",
        "data\\stg4\\old_ver\\",
        "data\\work\\",
        "data_backup\\",
        "e_data\\",
        "e_data\\SheetSize.dat",
        "e_data\\EditConfig.dat",
        "e_data_backup\\",
        "data\\PrjOption.dat",
        "default\\PrjOption.dat",
        "data\\CommonPalette.cplt4",
        "default\\CommonPalette.cplt4",
        "data\\GValInfo.dat",
        "default\\GValInfo.dat",
        "data\\stg4\\Default.stg4_***",
        "default\\stg4\\Default.stg4_***",
        "data\\WorldMap.dat",
        "default\\WorldMap.dat",
        "data\\database\\AnimeSet.dat",
        "default\\database\\AnimeSet.dat",
        "data\\database\\Anime.dat",
        "default\\database\\Anime.dat",
        "data\\database\\Bmp_CharaExc.dat",
        "default\\database\\Bmp_CharaExc.dat",
        "data\\database\\SwordType.dat",
        "default\\database\\SwordType.dat",
        "data\\database\\Effect.dat",
        "default\\database\\Effect.dat",
        "data\\database\\CharaEffect.dat",
        "default\\database\\CharaEffect.dat",
        "data\\database\\ScrEffect.dat",
        "default\\database\\ScrEffect.dat",
        "data\\database\\Picture.dat",
        "default\\database\\Picture.dat",
        "data\\database\\Sound.dat",
        "default\\database\\Sound.dat",
        "data\\database\\Bgm.dat",
        "default\\database\\Bgm.dat",
        "data\\System.dat",
        "default\\System.dat",
        "data\\stg4\\c",
        "user_data\\story\\",
        "user_data\\challenge\\",
        "user_data\\free\\",
        "user_data\\rpl4\\",
        "user_data\\story\\Story",
        "user_data\\challenge\\Challenge.dat",
        "user_data\\Free.dat",
        "user_data\\Replay.dat",
        "user_data\\Option.dat",
        "user_data\\",
        "user_data\\KeyConfig.dat",
        "user_data\\Boot.dat",
        "user_data\\Window.dat",
    };
    for (int i = 0; i < DP_COUNT; ++i) strDataPath[i] = paths[i];
}

void InitFileExts() {
    static const char* const exts[FE_COUNT] = {"cplt4", "stg4", "plt4", "rpl4", "rkg"};
    for (int i = 0; i < FE_COUNT; ++i) strFileExt[i] = exts[i];
}

namespace {

// The tables are filled before the entry point runs, right after their strings are constructed.
const bool tablesFilled = (InitDataPaths(), InitFileExts(), true);

bool IsFolder(const std::string& stored) {
    std::error_code ec;
    return fs::is_directory(platform::ToHostPath(stored), ec);
}

enum class CopyResult { Copied, Skipped, Failed };

// What the copy passes over gets a line for the report, and the copy goes on: the project loses at
// most that file, and a link to a device or a FIFO in default\ neither fills the disk nor stops the start.
CopyResult SkipNotRegular(const fs::path& from, std::vector<std::string>& leftOut) {
    leftOut.push_back(
        StrFormat("%s は通常のファイルではないためコピーしませんでした！", platform::FromHostPath(from).c_str()));
    return CopyResult::Skipped;
}

CopyResult SkipTooLarge(const fs::path& from, std::vector<std::string>& leftOut) {
    leftOut.push_back(StrFormat("%s は %zu MiB を超えるためコピーしませんでした！", platform::FromHostPath(from).c_str(),
                                platform::kMaxWholeFileBytes >> 20));
    return CopyResult::Skipped;
}

// Only a regular file is read, and none beyond the size of the largest file the program reads whole
// (also not one that grows past it while it is copied).
CopyResult CopyFileBytes(const fs::path& from, const fs::path& to, std::vector<std::string>& leftOut) {
    platform::FileOpen outcome = platform::FileOpen::Failed;
    const int fd = platform::OpenRegularFile(from, O_RDONLY, &outcome);
    if (outcome == platform::FileOpen::NotRegular) return SkipNotRegular(from, leftOut);
    if (fd < 0) return CopyResult::Failed;
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || static_cast<uint64_t>(st.st_size) > platform::kMaxWholeFileBytes) {
        ::close(fd);
        return stated ? SkipTooLarge(from, leftOut) : CopyResult::Failed;
    }
    FILE* in = ::fdopen(fd, "rb");
    if (!in) {
        ::close(fd);
        return CopyResult::Failed;
    }
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return CopyResult::Failed;
    }
    char buffer[65536];
    bool ok = true;
    bool tooLarge = false;
    size_t got = 0;
    uint64_t total = 0;
    while (ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        total += got;
        tooLarge = total > platform::kMaxWholeFileBytes;
        ok = !tooLarge && std::fwrite(buffer, 1, got, out) == got;
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (ok && (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0)) ok = false;
    if (std::fclose(out) != 0) ok = false;
    if (ok) return CopyResult::Copied;
    std::error_code ec;
    if (!tooLarge || !fs::remove(to, ec)) return CopyResult::Failed;
    return SkipTooLarge(from, leftOut);
}

// Copies everything below `from` into the existing folder `to`; false at the first failure. Only
// real folders are entered: a link to a folder is no regular file and is passed over, so a link that
// points back up never copies without end.
bool CopyFolderContents(const fs::path& from, const fs::path& to, std::vector<std::string>& leftOut) {
    std::error_code ec;
    fs::directory_iterator it(from, ec);
    if (ec) return false;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return false;
        fs::path target = to / it->path().filename();
        if (it->symlink_status(ec).type() == fs::file_type::directory) {
            if (!fs::create_directory(target, ec) || !CopyFolderContents(it->path(), target, leftOut)) return false;
        } else if (CopyFileBytes(it->path(), target, leftOut) == CopyResult::Failed) {
            return false;
        }
    }
    return !ec && platform::SyncFolder(to);
}

// The copy of default\ is made under this name beside data\ and renamed into place only when it is
// complete, so that a crash, a full disk or an unreadable file leaves no partial data\ for the next
// start to take as the project. A copy left behind by a crash is removed before the next one.
const char* const szDataCopyFolder = ".rt-copy-data";

}  // namespace

int CreateDefaultData(HWND owner, std::vector<std::string>& leftOut) {
    if (IsFolder(strDataPath[DP_DATA])) return 1;
    if (!IsFolder(strDataPath[DP_DEFAULT])) return 0;
    if (MesBox("データが存在しません！デフォルトデータを作成しますか？\n", "デフォルトデータ作成の確認", MB_YESNO) != IDYES)
        return 0;
    if (FileExists(szDataCopyFolder)) DeleteFolder(szDataCopyFolder);
    const fs::path from = platform::ToHostPath(strDataPath[DP_DEFAULT]);
    const fs::path to = platform::ToHostPath(strDataPath[DP_DATA]);
    const fs::path copy = platform::ToHostPath(szDataCopyFolder);
    std::error_code ec;
    if (!fs::create_directory(copy, ec)) return 0;
    // Never onto something named data that appeared meanwhile (a file among them): it is left alone.
    if (CopyFolderContents(from, copy, leftOut) &&
        ::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        platform::SyncFolder(to.parent_path());
        return 1;
    }
    DeleteFolder(szDataCopyFolder);
    return 0;
}

void CreateDataFolders() {
    for (const char* folder : szDataFolder) ::mkdir(platform::ToHostPath(folder).c_str(), 0777);
}
