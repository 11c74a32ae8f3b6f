#pragma once
// The Ogg player library's stand-in. The program loads "the library" by name, asks it for CreateVox
// and drives the player objects CreateVox makes through their virtual functions, whose order is the
// library's slot order. Behind the slots sits OggVoxPlayer: libvorbisfile decoding into the mixer.
#include <cstdint>

namespace platform {

class VoxPlayer {
public:
    virtual bool Load(const char* path) = 0;   // 0: a stored path; the volume goes back to full
    virtual void Play() = 0;                   // 1
    virtual void Stop() = 0;                   // 2
    virtual void Unload() = 0;                 // 3
    virtual void SetLoop(int32_t count) = 0;   // 4: further plays; 2147483647 for ever, 0 once
    virtual void Reserved5() {}                // 5
    virtual void SetVolume(float volume) = 0;  // 6: 1.0 full, linear
    virtual void Reserved7() {}                // 7
    virtual void Reserved8() {}                // 8
    virtual void Destroy() = 0;                // 9: the object deletes itself

protected:
    // Only Destroy ends an object.
    ~VoxPlayer() = default;
};

using CreateVoxProc = VoxPlayer* (*)();

struct VoxLibrary;

// Null when the library is missing (SetVoxLibraryAvailable).
VoxLibrary* LoadVoxLibrary(const char* name);
// The export of that name; the library has only "CreateVox".
CreateVoxProc GetVoxProcAddress(VoxLibrary* library, const char* name);
// Non-zero when the library was freed.
int FreeVoxLibrary(VoxLibrary* library);

void SetVoxLibraryAvailable(bool available);
// Tests put a scripted player behind CreateVox; null puts the Ogg player back.
void SetCreateVox(CreateVoxProc create);

}  // namespace platform
