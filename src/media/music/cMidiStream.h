#pragma once
// The program's own MIDI player over the MIDI stream device: the single-track image of a file becomes
// stream events in two alternating buffers of 24000 bytes, which a callback thread of the player keeps
// queued; at the End of Track the player rewinds and, when asked to loop, starts again.
//
// The window thread (Play, Stop) and the callback thread (refilling, the End of Track) both work on the
// read position, the next buffer and the state; one lock keeps them apart.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "media/music/cSmf.h"
#include "platform/midi/MidiStreamDevice.h"
#include "support/cThread.h"

class cMidiStream : public cSmf {
public:
    static constexpr int kBufferSize = 24000;
    static constexpr uint8_t kBufferCount = 2;

    // Reads the file and, when it has an image, opens the stream with the first buffer queued.
    explicit cMidiStream(const char* path);
    // Stops and joins the callback thread, then closes the stream.
    ~cMidiStream() override;

    void Open();
    // The first two arguments are not used.
    void Play(int unused1, int unused2, int loop);
    // Pauses (pause non-zero) or stops and rewinds, with the first buffer queued again.
    void Stop(int pause);
    void QueueNext();
    // Fills the buffer of `header` with the stream events of `events` (the image from the read
    // position on, `size` bytes); gives the image bytes consumed.
    int FillBuffer(const uint8_t* events, size_t size, MIDIHDR& header);
    static std::string GetErrorText(MMRESULT code);
    static int MidiStreamThread(void* player);

    std::atomic<int> m_nNextBuf{0};
    platform::HMIDISTRM m_hStream = nullptr;
    MIDIHDR m_pHeaders[kBufferCount] = {};
    uint8_t m_nBuffers = 0;
    int32_t m_cbBuffer = 0;
    // Offset in the image of the next event to convert.
    std::atomic<int> m_nReadPos{0};
    // 0 stopped, 1 playing, 2 paused.
    std::atomic<int> m_nState{0};
    cThread m_hThread;
    std::atomic<int> m_bLoop{0};

private:
    int EventsEnd() const { return static_cast<int>(m_pImage.size()); }
    void Report(const char* step, MMRESULT result);
    void OnPositionCallback(const MIDIHDR* header);

    std::recursive_mutex m_Lock;
    std::unique_ptr<char[]> m_pBuffers[kBufferCount];
};
