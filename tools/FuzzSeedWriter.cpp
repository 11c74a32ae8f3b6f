// fuzz_seed_writer [folder]: writes the seed corpora of the fuzz targets over the player's settings
// files and the bitmap reader into the folder (fuzz/corpus of the source tree), the working folder when
// none is given. The seeds are committed; run it again after a change to one of those file formats.
#include <cstdio>
#include <filesystem>

#include "FuzzSeeds.h"
#include "platform/sdl/Headless.h"
#include "support/RecordFile.h"

int main(int argc, char** argv) {
    if (argc > 1) std::filesystem::current_path(argv[1]);
    platform::SetHeadless(true);
    dwDataVersion = DATA_VERSION;
    if (fuzz_seeds::WriteSeeds()) return 0;
    std::fprintf(stderr, "fuzz_seed_writer: a seed could not be written\n");
    return 1;
}
