#include "media/music/cMidiStream.h"

#include <cstring>

#include "platform/system/Clock.h"
#include "platform/system/ThreadHost.h"
#include "support/Log.h"

namespace {

// The End of Track as a stream event: FF 2F 00 in the message bytes.
constexpr DWORD kEndOfTrackMessage = 0x002FFF;

void PutLe32(char* p, DWORD v) { std::memcpy(p, &v, sizeof v); }
DWORD GetLe32(const char* p) {
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One image event as a stream event: its word, its parameter bytes and the image bytes it takes.
struct Converted {
    bool written = true;  // meta events other than the tempo become nothing
    bool endOfTrack = false;
    DWORD word = 0;
    // A long message's parameters: its status byte, then its data (after the length in the image).
    DWORD parameterSize = 0;
    uint8_t status = 0;
    const uint8_t* data = nullptr;
    size_t imageBytes = 0;  // from the status byte on
};

// False when the event does not end inside the image (an image of ours always does).
bool ToStreamEvent(const uint8_t* p, size_t left, Converted& e) {
    if (left == 0) return false;
    uint8_t status = p[0];
    if (status == 0xFF && left >= 3 && p[1] == 0x2F && p[2] == 0x00) {
        e.endOfTrack = true;
        e.word = MEVT_F_CALLBACK | kEndOfTrackMessage;
        e.imageBytes = 3;
        return true;
    }
    if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
        size_t skip = status == 0xFF ? 2 : 1;
        uint32_t length = 0;
        int n = left > skip ? cSmf::ReadVarLen(p + skip, left - skip, length) : 0;
        if (n == 0 || length > left - skip - n) return false;
        e.imageBytes = skip + n + length;
        if (status != 0xFF) {
            e.word = MEVT_F_LONG | (length + 1);
            e.parameterSize = length + 1;
            e.status = status;
            e.data = p + skip + n;
        } else if (p[1] == 0x51 && length == 3) {
            e.word = static_cast<DWORD>(MEVT_TEMPO) << 24 | p[3] << 16 | p[4] << 8 | p[5];
        } else {
            e.written = false;
        }
        return true;
    }
    e.imageBytes = status >= 0xC0 && status <= 0xDF ? 2 : 3;
    if (e.imageBytes > left) return false;
    e.word = status | p[1] << 8;
    if (e.imageBytes == 3) e.word |= p[2] << 16;
    return true;
}

}  // namespace

cMidiStream::cMidiStream(const char* path) : cSmf(path) {
    if (!m_pImage.empty()) Open();
}

cMidiStream::~cMidiStream() {
    if (m_pImage.empty()) return;
    // The callback thread quits first, so that nothing reaches this player while it is taken apart.
    if (m_hThread.m_hThread) {
        platform::PostThreadMessage(m_hThread.m_dwThreadId, WM_QUIT, 0, 0);
        m_hThread.Wait();
    }
    Report("Reset", platform::midiOutReset(m_hStream));
    for (MIDIHDR& header : m_pHeaders)
        Report("Unprepare", platform::midiOutUnprepareHeader(m_hStream, &header, sizeof header));
    Report("Close", platform::midiStreamClose(m_hStream));
}

std::string cMidiStream::GetErrorText(MMRESULT code) {
    char text[512] = {};
    if (code != 0) platform::mciGetErrorStringA(code, text, sizeof text);
    return text;
}

void cMidiStream::Report(const char* step, MMRESULT result) {
    if (result != MMSYSERR_NOERROR)
        WriteReportLogF("Midi %s %s %s", m_strName.c_str(), step, GetErrorText(result).c_str());
}

void cMidiStream::Open() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_nNextBuf = 0;
    m_nBuffers = kBufferCount;
    m_cbBuffer = kBufferSize;
    for (int i = 0; i < m_nBuffers; ++i) {
        m_pBuffers[i] = std::make_unique<char[]>(m_cbBuffer);
        m_pHeaders[i] = MIDIHDR{};
        m_pHeaders[i].lpData = m_pBuffers[i].get();
        m_pHeaders[i].dwBufferLength = static_cast<DWORD>(m_cbBuffer);
        m_pHeaders[i].dwUser = static_cast<uintptr_t>(i);
    }
    if (m_hThread.Start(MidiStreamThread, this)) {
        while (!platform::PostThreadMessage(m_hThread.m_dwThreadId, WM_APP, 0, 0))
            platform::CurrentClock().SleepMs(1);
    }
    UINT device = MIDI_MAPPER;
    Report("Open", platform::midiStreamOpen(&m_hStream, &device, 1, m_hThread.m_dwThreadId, 0, CALLBACK_THREAD));
    MIDIPROPTIMEDIV division;
    division.dwTimeDiv = static_cast<DWORD>(m_pImage[12] << 8 | m_pImage[13]);
    Report("Property", platform::midiStreamProperty(m_hStream, reinterpret_cast<BYTE*>(&division),
                                                    MIDIPROP_SET | MIDIPROP_TIMEDIV));
    m_nReadPos = kImageHeader;
    m_nState = 0;
    QueueNext();
}

void cMidiStream::QueueNext() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    int pos = m_nReadPos;
    if (pos >= EventsEnd()) return;
    MIDIHDR& header = m_pHeaders[m_nNextBuf];
    if (platform::MidiHeaderFlags(header).load() & MHDR_INQUEUE) return;
    m_nReadPos = pos + FillBuffer(m_pImage.data() + pos, static_cast<size_t>(EventsEnd() - pos), header);
    Report("Prepare", platform::midiOutPrepareHeader(m_hStream, &header, sizeof header));
    Report("Out", platform::midiStreamOut(m_hStream, &header, sizeof header));
    m_nNextBuf = (m_nNextBuf + 1) % m_nBuffers;
}

int cMidiStream::FillBuffer(const uint8_t* events, size_t size, MIDIHDR& header) {
    char* out = header.lpData;
    const size_t capacity = static_cast<size_t>(m_cbBuffer);
    std::memset(out, 0, capacity);
    size_t used = 0;
    size_t consumed = 0;
    // Events that write nothing pass their delta time on to the next event written, and a run of them
    // at the end of a full buffer is read again with the next buffer, so no time is lost.
    DWORD carried = 0;
    size_t runStart = SIZE_MAX;
    size_t lastWritten = SIZE_MAX;
    bool full = false;
    while (consumed < size) {
        uint32_t delta = 0;
        int n = ReadVarLen(events + consumed, size - consumed, delta);
        Converted e;
        if (n == 0 || !ToStreamEvent(events + consumed + n, size - consumed - n, e)) break;
        size_t next = consumed + n + e.imageBytes;
        size_t bytes = MIDI_EVENT_HEADER + ((e.parameterSize + 3) & ~size_t{3});
        // An event larger than a whole buffer can never be sent; it is passed over like a meta event.
        if (!e.written || bytes > capacity) {
            if (runStart == SIZE_MAX) runStart = consumed;
            carried += delta;
            consumed = next;
            continue;
        }
        if (bytes > capacity - used) {
            full = true;
            break;
        }
        char* at = out + used;
        PutLe32(at, carried + delta);
        PutLe32(at + 4, 0);
        PutLe32(at + 8, e.word);
        if (e.parameterSize) {
            at[MIDI_EVENT_HEADER] = static_cast<char>(e.status);
            std::memcpy(at + MIDI_EVENT_HEADER + 1, e.data, e.parameterSize - 1);
        }
        lastWritten = used;
        used += bytes;
        carried = 0;
        runStart = SIZE_MAX;
        consumed = next;
        if (e.endOfTrack) break;
    }
    if (runStart != SIZE_MAX && full) consumed = runStart;
    // Every buffer ends with an event that asks for a callback: the End of Track or the last that fitted.
    if (full && lastWritten != SIZE_MAX)
        PutLe32(out + lastWritten + 8, GetLe32(out + lastWritten + 8) | MEVT_F_CALLBACK);
    header.dwBytesRecorded = static_cast<DWORD>(used);
    platform::MidiHeaderFlags(header).store(0);
    header.lpNext = nullptr;
    header.dwOffset = 0;
    header.reserved = 0;
    std::memset(header.dwReserved, 0, sizeof header.dwReserved);
    return static_cast<int>(consumed);
}

void cMidiStream::OnPositionCallback(const MIDIHDR* header) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!header || header->dwOffset + MIDI_EVENT_HEADER > header->dwBufferLength) return;
    DWORD word = GetLe32(header->lpData + header->dwOffset + 8);
    if ((word & 0xFFFFFF) == kEndOfTrackMessage) {
        Stop(0);
        if (m_bLoop) Play(0, 0, 1);
    } else if (m_nReadPos < EventsEnd()) {
        QueueNext();
    }
}

int cMidiStream::MidiStreamThread(void* player) {
    auto* self = static_cast<cMidiStream*>(player);
    platform::ThreadMessage message;
    while (platform::GetThreadMessage(message) > 0)
        if (message.msg == MM_MOM_POSITIONCB) self->OnPositionCallback(reinterpret_cast<const MIDIHDR*>(message.lParam));
    return 0;
}

void cMidiStream::Play(int, int, int loop) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_pImage.empty()) return;
    m_bLoop = loop;
    if (m_nState == 1) return;
    Report("Restart", platform::midiStreamRestart(m_hStream));
    int previous = m_nState.exchange(1);
    if (previous == 2) return;
    if (m_nReadPos < EventsEnd()) QueueNext();
}

void cMidiStream::Stop(int pause) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_pImage.empty()) return;
    if (pause == 0) {
        Report("Stop", platform::midiStreamStop(m_hStream));
        m_nState = 0;
        m_nReadPos = kImageHeader;
        QueueNext();
    } else if (m_nState == 1) {
        Report("Pause", platform::midiStreamPause(m_hStream));
        m_nState = 2;
    }
}
