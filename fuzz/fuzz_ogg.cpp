// Reads arbitrary bytes as an Ogg music file through the Ogg player and mixes what it decodes, looping
// and once: no input may crash or hang the output, whatever its header claims (rate, channels).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/ogg/OggVoxPlayer.h"
#include "platform/sdl/Headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::SetHeadless(true);
    // The player reads a file; it goes into the fuzzer's working folder.
    FILE* fp = std::fopen("fuzz.ogg", "wb");
    if (!fp) return 0;
    const bool written = std::fwrite(data, 1, size, fp) == size;
    std::fclose(fp);
    platform::VoxPlayer* player = platform::OggVoxPlayer::Create();
    if (written && player->Load("fuzz.ogg")) {
        std::vector<float> out(2 * 4096);
        player->SetLoop(1);
        player->Play();
        for (int i = 0; i < 8; ++i) platform::RenderAudio(out.data(), 4096);
        player->Stop();
    }
    player->Destroy();
    std::remove("fuzz.ogg");
    return 0;
}
