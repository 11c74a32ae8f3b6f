#pragma once
// The seed corpora of the fuzz targets over the player's settings files, replay files, the bitmap
// reader and the Ogg player: small files made by the program's own writers (the records' SaveToFile,
// the replay writer, the key configuration's encoder), bitmaps as the Windows tools write them, for the
// current and the older data versions, and short Ogg Vorbis tones.
#include <string>
#include <vector>

namespace fuzz_seeds {

// One seed: the fuzz target it is for and its file name in that target's corpus folder.
struct Seed {
    std::string target;
    std::string name;
};

// Every seed, in the order WriteSeeds writes them.
std::vector<Seed> Seeds();

// Writes every seed as <target>/<name> under the working folder (a corpus folder such as fuzz/corpus).
// false when a file could not be written.
bool WriteSeeds();

}  // namespace fuzz_seeds
