/*
 * Loads the MIDI library, fills a table with the addresses of its functions and calls them through
 * that table. Until GGS4Load succeeds, and again after GGS4Unload, the table holds nulls: wrappers
 * with a result then answer GGS4_NOEXPORT and the others do nothing.
 */
#include "media/music/GGS4.h"

#include <string>

#include "platform/files/HostPath.h"

platform::GGS4Library* hGGS4 = nullptr;
platform::GGS4Proc pfnGGS4[GGS4_ExportCount] = {};

namespace {

// Must stay in the order of GGS4Export, since the address found for name i is stored at index i.
const char* const kExportNames[GGS4_ExportCount] = {
    "GGS4OpenDevice",       "GGS4CloseDevice",      "GGS4AddDlsW",           "GGS4AddDlsA",
    "GGS4Play",             "GGS4Stop",             "GGS4Pause",             "GGS4Restart",
    "GGS4SetMasterTempo",   "GGS4SetMasterVolume",  "GGS4SetMasterPitch",    "GGS4GetPlayerStatus",
    "GGS4AddListFromFileW", "GGS4AddListFromFileA", "GGS4AddListFromMemory", "GGS4DeleteListItem",
    "GGS4ClearList",        "GGS4EnumList",         "GGS4GetSmfInformation",
};

// A plain pointer: the music manager may let the library go while the program's objects are torn
// down at exit.
cGGS4* binding = nullptr;

// The cast is unchecked: each wrapper has to spell out the export's exact signature, and a wrong
// one would still compile.
template <typename F>
F Export(GGS4Export which) {
    return reinterpret_cast<F>(pfnGGS4[which]);
}

}  // namespace

int GGS4Load() {
    if (hGGS4) return 0;
    // The library sits beside the program, which is the working folder.
    std::string path = platform::CurrentFolderStored() + "\\" + "GuruGuruSMF4.dll";
    hGGS4 = platform::LoadGGS4Library(path);
    if (!hGGS4) return 1;
    // A failed lookup doesn't fail the load; each wrapper tests its own entry before calling it.
    for (int i = 0; i < GGS4_ExportCount; ++i) pfnGGS4[i] = platform::GetGGS4ProcAddress(hGGS4, kExportNames[i]);
    return 0;
}

int GGS4Unload() {
    if (binding) {
        // Has to come before the library is freed, because it calls through the table.
        binding->CloseDevice();
        delete binding;
        binding = nullptr;
    }
    if (!hGGS4) return 0;
    int result = platform::FreeGGS4Library(hGGS4);
    hGGS4 = nullptr;
    // Cleared so that no wrapper can jump to an address inside the freed library.
    for (platform::GGS4Proc& proc : pfnGGS4) proc = nullptr;
    return result;
}

cGGS4* GGS4Instance() {
    // GGS4Unload deletes this object, so callers should ask again rather than keep the pointer
    // across an unload.
    if (!binding) binding = new cGGS4;
    return binding;
}

int cGGS4::OpenDevice(int device, int window) {
    auto f = Export<int (*)(int, int)>(GGS4_OpenDevice);
    return f ? f(device, window) : GGS4_NOEXPORT;
}

void cGGS4::CloseDevice() {
    if (auto f = Export<void (*)()>(GGS4_CloseDevice)) f();
}

int cGGS4::Play(int option, int id, int skipBeginning, int skipEnding, int fadeInTime) {
    auto f = Export<int (*)(int, int, int, int, int)>(GGS4_Play);
    return f ? f(option, id, skipBeginning, skipEnding, fadeInTime) : GGS4_NOEXPORT;
}

void cGGS4::Stop(int fadeOutTime) {
    if (auto f = Export<void (*)(int)>(GGS4_Stop)) f(fadeOutTime);
}

void cGGS4::Pause() {
    if (auto f = Export<void (*)()>(GGS4_Pause)) f();
}

void cGGS4::SetMasterVolume(int volume) {
    if (auto f = Export<void (*)(int)>(GGS4_SetMasterVolume)) f(volume);
}

void cGGS4::GetPlayerStatus(GGS4PLAYERSTATUS* status) {
    if (auto f = Export<void (*)(GGS4PLAYERSTATUS*, int)>(GGS4_GetPlayerStatus))
        f(status, static_cast<int>(sizeof(GGS4PLAYERSTATUS)));
}

int cGGS4::AddListFromFileA(const char* path, int option, int id) {
    auto f = Export<int (*)(const char*, int, int)>(GGS4_AddListFromFileA);
    return f ? f(path, option, id) : GGS4_NOEXPORT;
}
