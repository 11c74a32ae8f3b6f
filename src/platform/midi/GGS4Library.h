#pragma once
// The outside MIDI library's stand-in. The program loads it from its own folder and looks its exports
// up by name; behind them the synthesiser's file player plays the files added to the library's list.
// Of the library's exports the stand-in has the eight the program calls; the others are missing, as
// a lookup of an export the library lacks finds nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The player status the library fills: field 0 is 1 while playing, field 2 the position in ticks.
struct GGS4PLAYERSTATUS {
    int32_t nState = 0;
    int32_t nReserved1 = 0;
    int32_t nPosition = 0;
    int32_t nReserved3 = 0;
    int32_t nReserved4 = 0;
};

// Error codes of the library: the device is not open, the file cannot be read, it is no MIDI file,
// the list holds no such item.
constexpr int GGS4ERR_NOTOPEN = 1;
constexpr int GGS4ERR_FILE = 2;
constexpr int GGS4ERR_FORMAT = 3;
constexpr int GGS4ERR_NOITEM = 4;
constexpr int GGS4ERR_DEVICE = 5;

using GGS4Proc = void (*)();

struct GGS4Library;

// Null when the library is missing.
GGS4Library* LoadGGS4Library(const std::string& path);
GGS4Proc GetGGS4ProcAddress(GGS4Library* library, const char* name);
// Non-zero when the library was freed.
int FreeGGS4Library(GGS4Library* library);

// Whether the library is there and whether its device opens. At start the library is there unless
// the environment variable RT_GGS4 is "0", which sends MIDI music through the MIDI stream device.
enum class GGS4Availability { Present, Missing, DeviceFails };
void SetGGS4Availability(GGS4Availability availability);
// Every export called since the last call, as "name arguments", oldest first (the most recent 256).
std::vector<std::string> TakeGGS4Calls();

}  // namespace platform
