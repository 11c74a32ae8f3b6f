#pragma once
// The binding of the outside MIDI library: loaded from the program's folder, its 19 exports looked up
// by name, and thin wrappers that answer 15 where an export the caller needs a result from is missing.
#include "platform/midi/GGS4Library.h"

using platform::GGS4PLAYERSTATUS;

// What a wrapper answers when the library lacks the export.
constexpr int GGS4_NOEXPORT = 15;

// The library's exports in table order.
enum GGS4Export {
    GGS4_OpenDevice,
    GGS4_CloseDevice,
    GGS4_AddDlsW,
    GGS4_AddDlsA,
    GGS4_Play,
    GGS4_Stop,
    GGS4_Pause,
    GGS4_Restart,
    GGS4_SetMasterTempo,
    GGS4_SetMasterVolume,
    GGS4_SetMasterPitch,
    GGS4_GetPlayerStatus,
    GGS4_AddListFromFileW,
    GGS4_AddListFromFileA,
    GGS4_AddListFromMemory,
    GGS4_DeleteListItem,
    GGS4_ClearList,
    GGS4_EnumList,
    GGS4_GetSmfInformation,
    GGS4_ExportCount
};

extern platform::GGS4Library* hGGS4;
extern platform::GGS4Proc pfnGGS4[GGS4_ExportCount];

// The wrappers; the object has no state of its own and is not passed to the library.
class cGGS4 {
public:
    int OpenDevice(int device, int window);
    void CloseDevice();
    int Play(int option, int id, int skipBeginning, int skipEnding, int fadeInTime);
    void Stop(int fadeOutTime);
    void Pause();
    void SetMasterVolume(int volume);
    void GetPlayerStatus(GGS4PLAYERSTATUS* status);
    int AddListFromFileA(const char* path, int option, int id);
};

// 0 when the library is loaded (also when it already was), 1 when it cannot be loaded.
int GGS4Load();
// Closes the device and frees the library: the result of freeing it, 0 when nothing was loaded.
int GGS4Unload();
// The binding object, made on first use.
cGGS4* GGS4Instance();
