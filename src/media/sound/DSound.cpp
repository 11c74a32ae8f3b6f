/*
 * Loads wave files into slots of mixer buffers and plays them. DSInit has to set lpDS before
 * anything can be loaded or heard. DSLoadSounds fills each empty slot through DSLoadSound, DSPlay
 * takes the buffers of a slot in turn, and DSRelease gives them back before it drops lpDS.
 * DSLoadSounds keeps a pointer to the caller's vector, so that vector must still exist when
 * DSRelease runs.
 */
#include "media/sound/DSound.h"

#include <algorithm>
#include <mutex>

#include "media/sound/WaveFile.h"
#include "platform/audio/AudioDevice.h"
#include "support/Log.h"
#include "support/Timer.h"

platform::Mixer* lpDS = nullptr;
HWND hDSWnd = nullptr;

namespace {

// The slots the last DSLoadSounds was given, for DSRelease.
cVector<DSSOUNDDATA>* pRegisteredSlots = nullptr;

// The window thread plays the requested effects while the menus play the cursor sound on the game
// thread: a slot's turn of buffers must not be taken by both at once.
std::mutex mtxPlay;

// Checks against the real size of lpBuffer, not nNumBuffers, which is still 0 while DSLoadSound is
// filling the slot.
platform::SoundBuffer* BufferAt(DSSOUNDDATA* slot, int index) {
    if (!slot || index < 0 || index >= static_cast<int>(slot->lpBuffer.size())) return nullptr;
    return slot->lpBuffer[index];
}

void ReleaseSlot(DSSOUNDDATA& slot) {
    // Duplicates first: the source buffer holds the samples they share.
    for (size_t i = slot.lpBuffer.size(); i-- > 0;)
        if (slot.lpBuffer[i] && lpDS) lpDS->ReleaseSoundBuffer(slot.lpBuffer[i]);
    slot.lpBuffer.clear();
}

}  // namespace

bool DSInit(HWND hwnd, DWORD samplesPerSec, WORD bitsPerSample, WORD channels) {
    switch (platform::OpenAudioOutput()) {
        case platform::AudioOutputState::NoDevice:
            return false;
        case platform::AudioOutputState::OpenFailed:
            WriteDebugLog("DIRECTSOUNDCREATE_ERR!");
            return false;
        case platform::AudioOutputState::Open:
            break;
    }
    lpDS = &platform::AudioMixer();
    hDSWnd = hwnd;
    pRegisteredSlots = nullptr;
    return true;
}

void DSRelease() {
    // Slots go before lpDS is cleared, because ReleaseSlot hands buffers back only while it is
    // set.
    if (pRegisteredSlots)
        for (DSSOUNDDATA& slot : *pRegisteredSlots) ReleaseSlot(slot);
    lpDS = nullptr;
}

int DSLoadSounds(cVector<DSSOUNDDATA>& slots, cVector<DSSOUNDLOAD>& names, long volume) {
    pRegisteredSlots = &slots;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        DSSOUNDDATA& slot = slots[i];
        if (!slot.lpBuffer.empty()) continue;
        const DSSOUNDLOAD& name = names.At(i);
        // A non-zero volume overrides the entry's own; with 0 the entry's nVolume counts, and if
        // that is 0 too the buffers keep the volume they were created with.
        DSLoadSound(&slot, name.szPath, name.nNumBuffers, volume != 0 ? volume : name.nVolume);
    }
    return 1;
}

bool DSLoadSound(DSSOUNDDATA* slot, const std::string& path, int count, long volume) {
    // Having no sound output does not count as a failed load; the slot is left untouched.
    if (!lpDS) return true;
    ResetTimer();
    ReleaseSlot(*slot);
    slot->nNumBuffers = 0;
    slot->nNext = 0;
    // A slot always has its source buffer; a count below 1 from the sound table would leave it nowhere
    // to go.
    count = std::max(count, 1);
    // Sized once before any buffer is made, so the addresses of the elements passed below stay
    // valid, and places not yet filled are null, which ReleaseSlot skips.
    slot->lpBuffer.assign(static_cast<size_t>(count), nullptr);
    if (!DSCreateSoundBuffer(&slot->lpBuffer[0], path)) return false;
    for (int i = 1; i < count; ++i) {
        if (!DSDuplicateBuffer(&slot->lpBuffer[i], slot->lpBuffer[0])) {
            WriteDebugLogF("%sのメモリ共用バッファの生成失敗！", path.c_str());
            return false;
        }
    }
    // Set only when all buffers exist. If a duplicate fails it stays 0, and DSPlay then repeats
    // the source buffer alone.
    slot->nNumBuffers = count;
    slot->szName = path;
    if (volume != 0)
        for (int i = 0; i < count; ++i) DSSetVolume(slot, i, volume, 0);
    return true;
}

bool DSCreateSoundBuffer(platform::SoundBuffer** out, const std::string& path) {
    WAVEDATA wave;
    if (!ReadWaveFile(path, wave)) {
        WriteReportLogF("%s の読み込みに失敗しました！", path.c_str());
        return false;
    }
    *out = lpDS->CreateSoundBuffer(wave.wfx, wave.lpData.data(), wave.lpData.size());
    FreeWaveData(wave);
    if (!*out) {
        WriteDebugLogF("%s生成失敗！", path.c_str());
        return false;
    }
    return true;
}

bool DSDuplicateBuffer(platform::SoundBuffer** out, platform::SoundBuffer* source) {
    if (!lpDS) return true;
    *out = lpDS->DuplicateSoundBuffer(source);
    return *out != nullptr;
}

void DSPlay(DSSOUNDDATA* slot, DWORD flags) {
    std::lock_guard<std::mutex> lock(mtxPlay);
    platform::SoundBuffer* buffer = slot ? BufferAt(slot, slot->nNext) : nullptr;
    if (!buffer || !lpDS) return;
    // The buffer whose turn it is may still be sounding, so it is stopped and rewound first. With
    // three buffers nNext runs 0, 1, 2, 0, and a fourth quick request cuts off the first.
    lpDS->Stop(buffer);
    lpDS->SetCurrentPosition(buffer, 0);
    lpDS->Play(buffer, flags);
    if (++slot->nNext >= slot->nNumBuffers) slot->nNext = 0;
}

long DSSetVolume(DSSOUNDDATA* slot, int index, long volume, int relative) {
    platform::SoundBuffer* buffer = BufferAt(slot, index);
    if (!lpDS || !buffer) return 0;
    // With relative at 1 the volume is a change to the current one: 500 on a buffer at -200 gives
    // 300, which the clamp lowers to the maximum of 0. The value really set is returned.
    if (relative == 1) volume += lpDS->GetVolume(buffer);
    volume = std::clamp(volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
    lpDS->SetVolume(buffer, volume);
    return volume;
}

long DSGetVolume(DSSOUNDDATA* slot, int index) {
    platform::SoundBuffer* buffer = BufferAt(slot, index);
    if (!lpDS || !buffer) return 0;
    return lpDS->GetVolume(buffer);
}
