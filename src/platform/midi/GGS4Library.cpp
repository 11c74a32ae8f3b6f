/*
 * Answers a library interface by name inside the process: loading hands out a fixed handle, a
 * lookup searches a table, and the functions found there drive the synthesiser's song player. They
 * share one state, whose mutex is taken first and the MIDI output's lock second, when the
 * synthesiser is needed. A caller opens the device, adds files under ids and then plays by id;
 * closing empties the list. Each export is recorded before its checks, so refused calls are logged
 * too.
 */
#include "platform/midi/GGS4Library.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "platform/files/HostPath.h"
#include "platform/midi/MidiOut.h"

namespace platform {

// Has no members: only the address of its one instance matters, as a non-null handle.
struct GGS4Library {};

namespace {

constexpr size_t kCallsKept = 256;

GGS4Availability AvailabilityFromEnvironment() {
    const char* value = std::getenv("RT_GGS4");
    return value && std::strcmp(value, "0") == 0 ? GGS4Availability::Missing : GGS4Availability::Present;
}

struct GGS4State {
    std::mutex mutex;
    std::atomic<GGS4Availability> availability{AvailabilityFromEnvironment()};
    bool open = false;
    std::map<int, std::vector<uint8_t>> list;
    std::deque<std::string> calls;
};

// Built on first use and never destroyed, so it stays usable while static objects are torn down.
// The environment is read once, at that moment.
GGS4State& TheState() {
    static GGS4State* state = new GGS4State;
    return *state;
}

GGS4Library theGGS4Library;

// The caller must hold the state's mutex.
void Record(GGS4State& s, std::string call) {
    if (s.calls.size() == kCallsKept) s.calls.pop_front();
    s.calls.push_back(std::move(call));
}

// Puts a space before each value, so {0, 5} gives " 0 5" and joins directly onto the export's
// name.
std::string Args(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += " " + std::to_string(v);
    return out;
}

// The synthesiser, locked for the rest of the call.
struct Synth {
    MidiOut& out = MidiOut::Get();
    // Get() briefly takes the same non-recursive mutex, so it has to finish before this lock is
    // taken; the order of the members ensures that.
    std::unique_lock<std::mutex> lock = out.Lock();
    MidiSynth* operator->() { return &out.Synth(); }
};

int OpenDevice(int device, int window) {
    GGS4State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    Record(s, "GGS4OpenDevice" + Args({device, window}));
    if (s.availability.load() == GGS4Availability::DeviceFails) return GGS4ERR_DEVICE;
    s.open = true;
    return 0;
}

void CloseDevice() {
    GGS4State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    Record(s, "GGS4CloseDevice");
    // The temporary keeps the output locked until the end of this statement.
    if (s.open) Synth()->StopSong();
    s.open = false;
    s.list.clear();
}

int Play(int option, int id, int skipBeginning, int skipEnding, int fadeInTime) {
    GGS4State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    Record(s, "GGS4Play" + Args({option, id, skipBeginning, skipEnding, fadeInTime}));
    if (!s.open) return GGS4ERR_NOTOPEN;
    auto item = s.list.find(id);
    if (item == s.list.end()) return GGS4ERR_NOITEM;
    // Held across both calls below, so no frames are rendered between loading the song and
    // starting it.
    Synth synth;
    if (!synth->LoadSong(item->second)) return GGS4ERR_FORMAT;
    // Bit 0 of the option repeats the file without end.
    synth->PlaySong((option & 1) != 0);
    return 0;
}

void Stop(int fadeOutTime) {
    GGS4State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    Record(s, "GGS4Stop" + Args({fadeOutTime}));
    if (s.open) Synth()->StopSong();
}

void Pause() {
    GGS4State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    Record(s, "GGS4Pause");
    if (s.open) Synth()->PauseSong();
}

// For example -127 gives gain 0, -64 gives 63/127 or about 0.5, and anything above 0 counts as 0
// and gives 1. While the device is closed the volume is recorded but not kept.
void SetMasterVolume(int volume) {
    GGS4State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    Record(s, "GGS4SetMasterVolume" + Args({volume}));
    // -127 silent to 0 full, linear in between.
    if (s.open) Synth()->SetGain(static_cast<float>(std::clamp(volume, -127, 0) + 127) / 127.0f);
}

void GetPlayerStatus(GGS4PLAYERSTATUS* status, int size) {
    GGS4State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    Record(s, "GGS4GetPlayerStatus" + Args({size}));
    // A null or too small structure is left untouched; with a closed device the caller gets all
    // zeros.
    if (!status || size < static_cast<int>(sizeof(GGS4PLAYERSTATUS))) return;
    *status = GGS4PLAYERSTATUS{};
    if (!s.open) return;
    Synth synth;
    status->nState = synth->IsSongPlaying() ? 1 : 0;
    status->nPosition = synth->SongPosition();
}

int AddListFromFileA(const char* path, int option, int id) {
    GGS4State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    Record(s, std::string("GGS4AddListFromFileA ") + (path ? path : "") + Args({option, id}));
    if (!s.open) return GGS4ERR_NOTOPEN;
    std::vector<uint8_t> bytes;
    if (!path || !ReadWholeFile(path, bytes)) return GGS4ERR_FILE;
    // Only the signature is checked here; the rest of the file is judged by LoadSong when it is
    // played. A refused file leaves an earlier item with this id in place.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "MThd", 4) != 0) return GGS4ERR_FORMAT;
    s.list[id] = std::move(bytes);
    return 0;
}

struct Export {
    const char* name;
    GGS4Proc proc;
};
// The casts erase the signatures, so a caller must cast each pointer back to the function's exact
// type before calling it.
const Export kExports[] = {
    {"GGS4OpenDevice", reinterpret_cast<GGS4Proc>(OpenDevice)},
    {"GGS4CloseDevice", reinterpret_cast<GGS4Proc>(CloseDevice)},
    {"GGS4Play", reinterpret_cast<GGS4Proc>(Play)},
    {"GGS4Stop", reinterpret_cast<GGS4Proc>(Stop)},
    {"GGS4Pause", reinterpret_cast<GGS4Proc>(Pause)},
    {"GGS4SetMasterVolume", reinterpret_cast<GGS4Proc>(SetMasterVolume)},
    {"GGS4GetPlayerStatus", reinterpret_cast<GGS4Proc>(GetPlayerStatus)},
    {"GGS4AddListFromFileA", reinterpret_cast<GGS4Proc>(AddListFromFileA)},
};

}  // namespace

GGS4Library* LoadGGS4Library(const std::string&) {
    return TheState().availability.load() == GGS4Availability::Missing ? nullptr : &theGGS4Library;
}

GGS4Proc GetGGS4ProcAddress(GGS4Library* library, const char* name) {
    if (!library || !name) return nullptr;
    for (const Export& e : kExports)
        if (std::strcmp(e.name, name) == 0) return e.proc;
    return nullptr;
}

// Releases nothing: the device's open flag, the list and the recorded calls outlive the handle.
int FreeGGS4Library(GGS4Library* library) { return library ? 1 : 0; }

void SetGGS4Availability(GGS4Availability availability) { TheState().availability.store(availability); }

std::vector<std::string> TakeGGS4Calls() {
    GGS4State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> out(s.calls.begin(), s.calls.end());
    s.calls.clear();
    return out;
}

}  // namespace platform
