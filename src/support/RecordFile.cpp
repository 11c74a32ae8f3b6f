#include "support/RecordFile.h"

#include "support/Log.h"

uint32_t dwDataVersion = 0;
uint32_t dwFileVersion = 0;
int bNewerFile = 0;
int bRemoveCR = 0;

namespace {

std::unique_ptr<cLoadFile> TakeHeader(std::unique_ptr<cLoadFile> file) {
    uint32_t version = 0;
    if (!file->Read(version)) {
        // Too short to hold a record: refused like an unreadable file, and not for being newer.
        bNewerFile = 0;
        return nullptr;
    }
    dwFileVersion = version;
    if (version > dwDataVersion) {
        bNewerFile = 1;
        return nullptr;
    }
    bNewerFile = 0;
    return file;
}

}  // namespace

std::unique_ptr<cLoadFile> OpenLoadFile(const std::string& path) {
    std::unique_ptr<cLoadFile> file = cLoadFile::Open(path.empty() ? std::string("err") : path);
    return file ? TakeHeader(std::move(file)) : nullptr;
}

std::unique_ptr<cLoadFile> OpenLoadFile(std::vector<uint8_t> bytes) {
    return TakeHeader(std::make_unique<cLoadFile>(std::move(bytes)));
}

std::unique_ptr<cSaveFile> OpenSaveFile(const std::string& path) {
    if (bForceQuit.load()) return nullptr;
    std::unique_ptr<cSaveFile> file = cSaveFile::Create(path);
    if (file) file->Write(dwDataVersion);
    return file;
}

int CloseDataFile(std::unique_ptr<cLoadFile> file) { return file && !file->Failed() ? 1 : 0; }

int CloseDataFile(std::unique_ptr<cSaveFile> file) {
    if (!file) return 0;
    // A fatal stop during the save may have handed the writer spare elements in place of real ones.
    if (bForceQuit.load()) {
        file->Discard();
        return 0;
    }
    return file->Commit();
}
