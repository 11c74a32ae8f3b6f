/*
 * Plays the part of a loadable library: LoadVoxLibrary hands out a handle, GetVoxProcAddress
 * exchanges it for CreateVox, and CreateVox makes the player.
 */
#include "platform/ogg/VoxLibrary.h"

#include <atomic>
#include <cstring>

#include "platform/ogg/OggVoxPlayer.h"

namespace platform {

// Empty, since only its address matters, as the handle.
struct VoxLibrary {};

namespace {
std::atomic<bool> available{true};
std::atomic<CreateVoxProc> createOverride{nullptr};
VoxLibrary theVoxLibrary;

VoxPlayer* CreateVox() {
    // Read at each call, so SetCreateVox also reaches a pointer fetched earlier.
    CreateVoxProc create = createOverride.load();
    return create ? create() : OggVoxPlayer::Create();
}
}  // namespace

VoxLibrary* LoadVoxLibrary(const char*) { return available.load() ? &theVoxLibrary : nullptr; }

CreateVoxProc GetVoxProcAddress(VoxLibrary* library, const char* name) {
    return library && name && std::strcmp(name, "CreateVox") == 0 ? CreateVox : nullptr;
}

// The handle is a static object, so nothing is released.
int FreeVoxLibrary(VoxLibrary* library) { return library ? 1 : 0; }

void SetVoxLibraryAvailable(bool value) { available.store(value); }

void SetCreateVox(CreateVoxProc create) { createOverride.store(create); }

}  // namespace platform
