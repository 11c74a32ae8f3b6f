/*
 * Plays queued buffers of timed MIDI events into the shared synthesiser. A client opens a stream,
 * sets its time division, prepares and queues headers, and restarts it; from then on the output's
 * mixing calls Step() and Elapse(), which walk the front buffer and count down to its next event.
 * Finished buffers go back through their header flags and a thread message. The client calls and
 * the rendering both run under the MIDI output's lock, so stream fields need no lock of their own.
 */
#include "platform/midi/MidiStreamDevice.h"

#include <cstring>
#include <deque>
#include <limits>

#include "platform/midi/MidiOut.h"
#include "platform/system/ThreadHost.h"

namespace platform {

namespace {

std::atomic<bool> outAvailable{true};

constexpr DWORD kDefaultDivision = 96;

// Copied bytewise because an event may start at an address not aligned for a DWORD.
DWORD Le32(const char* p) {
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Rounds up to a multiple of four: 5 gives 8, 4 stays 4. Lengths here have at most 24 bits, so the
// addition cannot overflow.
DWORD Padded(DWORD n) { return (n + 3) & ~3u; }

struct ErrorText {
    DWORD code;
    const char* text;
};
const ErrorText kErrorTexts[] = {
    {MMSYSERR_BADDEVICEID, "The specified device identifier is out of range."},
    {MMSYSERR_INVALHANDLE, "The specified device handle is invalid."},
    {MMSYSERR_NODRIVER, "No MIDI output device is present."},
    {MMSYSERR_INVALFLAG, "An invalid flag was passed to a system function."},
    {MMSYSERR_INVALPARAM, "An invalid parameter was passed to a system function."},
    {MIDIERR_UNPREPARED, "The MIDI header was not prepared."},
    {MIDIERR_STILLPLAYING, "The MIDI buffer is still in the queue."},
};

}  // namespace

// The queue holds the owner's headers without owning them. `offset` refers to the front buffer
// only and never passes its recorded bytes, which keeps the unsigned subtractions in Step() from
// wrapping.
struct MidiStream : MidiSequence {
    DWORD thread = 0;
    DWORD division = kDefaultDivision;
    DWORD tempo = MIDI_DEFAULT_TEMPO;
    bool running = false;
    std::deque<MIDIHDR*> queue;
    // Where the next event of the front buffer starts, and whether its delta time is counted in `due`,
    // the frames until it plays.
    DWORD offset = 0;
    bool primed = false;
    double due = 0;

    // With division 96, tempo 500000 and rate 44100 a tick lasts 229.6875 frames. An SMPTE
    // division of 0xE728 has the high byte -25 and 40 ticks per frame, so 1000 ticks per second
    // and 44.1 frames per tick. midiStreamProperty refuses the divisions that would make either
    // divisor zero.
    double FramesPerTick(int rate) const {
        if (division & 0x8000) {
            // SMPTE: frames per second (29 meaning 29.97) and ticks per frame.
            int fps = -static_cast<int8_t>(division >> 8);
            double perSecond = (fps == 29 ? 29.97 : fps) * (division & 0xFF);
            return rate / perSecond;
        }
        return static_cast<double>(rate) * tempo / (1e6 * division);
    }

    void Post(UINT msg, MIDIHDR* header) {
        PostThreadMessage(thread, msg, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(header));
    }

    // The front buffer goes back to its owner.
    void HandBackFront() {
        MIDIHDR* header = queue.front();
        queue.pop_front();
        offset = 0;
        primed = false;
        // One store clears MHDR_INQUEUE and sets MHDR_DONE while keeping MHDR_PREPARED, so 0x6
        // becomes 0x3. After it the owner may reuse the header, so only its address is used from
        // here on.
        MidiHeaderFlags(*header).store((MidiHeaderFlags(*header).load() & ~MHDR_INQUEUE) | MHDR_DONE);
        Post(MM_MOM_DONE, header);
    }

    void HandBackAll() {
        while (!queue.empty()) HandBackFront();
        // Drops any remaining wait, so buffers queued later start counting from zero.
        due = 0;
    }

    void Play(DWORD word, const char* parameters, MidiSynth& synth) {
        if (word & MEVT_F_LONG) {
            // The callback flag, 0x40 in the high byte, is masked out before the kind is compared.
            // The message is passed on with its unpadded length.
            if ((word >> 24 & ~0x40u) == MEVT_LONGMSG)
                synth.LongMessage(reinterpret_cast<const uint8_t*>(parameters), word & 0xFFFFFF);
            return;
        }
        switch (word >> 24 & 0x3F) {
            case MEVT_SHORTMSG: {
                uint8_t status = word & 0xFF;
                // Only channel messages reach the synthesiser: an End of Track (FF 2F 00) marks the end for
                // the player, and as a System Reset it would cut every sound.
                if (status >= 0x80 && status < 0xF0) synth.ShortMessage(status, word >> 8 & 0xFF, word >> 16 & 0xFF);
                break;
            }
            case MEVT_TEMPO:
                // A zero tempo is ignored, since it would make every tick last no time. A new
                // tempo applies from the next event's delta time, which is not yet converted at
                // this point.
                if (word & 0xFFFFFF) tempo = word & 0xFFFFFF;
                break;
            default:
                break;
        }
    }

    // Loops until an event lies in the future or the queue runs dry, so events with zero delta
    // time and those across a buffer boundary play in the same call.
    double Step(MidiSynth& synth, int rate) override {
        if (!running) return std::numeric_limits<double>::infinity();
        for (;;) {
            if (queue.empty()) {
                primed = false;
                due = 0;
                return std::numeric_limits<double>::infinity();
            }
            MIDIHDR* header = queue.front();
            DWORD end = header->dwBytesRecorded;
            // Too few bytes are left for another event; a buffer with nothing recorded goes back
            // this way.
            if (end - offset < MIDI_EVENT_HEADER) {
                HandBackFront();
                continue;
            }
            const char* event = header->lpData + offset;
            DWORD word = Le32(event + 8);
            DWORD size = MIDI_EVENT_HEADER + (word & MEVT_F_LONG ? Padded(word & 0xFFFFFF) : 0);
            if (size > end - offset) {
                // Parameters beyond the recorded bytes: the rest of the buffer is not played.
                HandBackFront();
                continue;
            }
            if (!primed) {
                // Adds to what is left instead of overwriting it: after an event played 0.6 frames
                // late, a delta of 20 frames waits 19.4, so rounding does not build up. `primed`
                // ensures the delta is added once, however often Step() looks at the event.
                due += Le32(event) * FramesPerTick(rate);
                primed = true;
            }
            if (due > 0) return due;
            Play(word, event + MIDI_EVENT_HEADER, synth);
            DWORD at = offset;
            offset += size;
            primed = false;
            bool callback = (word & MEVT_F_CALLBACK) != 0;
            // Written while the header is still marked as queued, before the owner may touch it
            // again.
            if (callback) header->dwOffset = at;
            // The buffer is handed back before the callback of its last event is sent, so that the
            // callback's receiver finds it free.
            if (end - offset < MIDI_EVENT_HEADER) {
                queue.pop_front();
                offset = 0;
                MidiHeaderFlags(*header).store((MidiHeaderFlags(*header).load() & ~MHDR_INQUEUE) | MHDR_DONE);
                if (callback) Post(MM_MOM_POSITIONCB, header);
                Post(MM_MOM_DONE, header);
            } else if (callback) {
                Post(MM_MOM_POSITIONCB, header);
            }
        }
    }

    void Elapse(size_t frames) override {
        // A paused stream does not count down, so it resumes with the same wait left.
        if (running && primed) due -= static_cast<double>(frames);
    }
};

namespace {

// Every call but the opening: the output locked and the handle checked.
template <typename F>
MMRESULT WithStream(HMIDISTRM stream, F&& f) {
    // Get() locks the output's mutex itself, so it must return before Lock() is called. Has() only
    // compares addresses, so a null or closed handle is turned away without being dereferenced.
    MidiOut& out = MidiOut::Get();
    auto lock = out.Lock();
    if (!out.Has(stream)) return MMSYSERR_INVALHANDLE;
    return f(*stream, out);
}

}  // namespace

MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD streams, uintptr_t callback, uintptr_t instance,
                        DWORD flags) {
    if (!stream) return MMSYSERR_INVALPARAM;
    *stream = nullptr;
    if (!outAvailable.load()) return MMSYSERR_NODRIVER;
    // A null device pointer counts as device 0.
    UINT id = deviceId ? *deviceId : 0;
    if (id != MIDI_MAPPER && id != 0) return MMSYSERR_BADDEVICEID;
    if (streams != 1) return MMSYSERR_INVALPARAM;
    MidiOut& out = MidiOut::Get();
    auto lock = out.Lock();
    auto* s = new MidiStream;
    s->thread = flags & CALLBACK_THREAD ? static_cast<DWORD>(callback) : 0;
    // From here the mixer may step the stream, but it plays nothing until midiStreamRestart.
    out.Add(s);
    *stream = s;
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM stream, BYTE* property, DWORD flags) {
    return WithStream(stream, [&](MidiStream& s, MidiOut&) -> MMRESULT {
        if (flags != (MIDIPROP_SET | MIDIPROP_TIMEDIV)) return MMSYSERR_INVALFLAG;
        if (!property) return MMSYSERR_INVALPARAM;
        MIDIPROPTIMEDIV div;
        std::memcpy(&div, property, sizeof div);
        DWORD division = div.dwTimeDiv & 0xFFFF;
        // Refuses 0 and 0x8000, and SMPTE values without ticks per frame such as 0xE700, because
        // FramesPerTick() divides by these parts.
        if ((division & 0x7FFF) == 0 || ((division & 0x8000) && (division & 0xFF) == 0)) return MMSYSERR_INVALPARAM;
        s.division = division;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiOutPrepareHeader(HMIDISTRM stream, MIDIHDR* header, UINT) {
    return WithStream(stream, [&](MidiStream&, MidiOut&) -> MMRESULT {
        if (!header || !header->lpData) return MMSYSERR_INVALPARAM;
        MidiHeaderFlags(*header).fetch_or(MHDR_PREPARED);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiOutUnprepareHeader(HMIDISTRM stream, MIDIHDR* header, UINT) {
    return WithStream(stream, [&](MidiStream&, MidiOut&) -> MMRESULT {
        if (!header) return MMSYSERR_INVALPARAM;
        // Step() still reads a queued buffer, so its owner must not get leave to release it.
        if (MidiHeaderFlags(*header).load() & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
        MidiHeaderFlags(*header).fetch_and(~MHDR_PREPARED);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, UINT) {
    return WithStream(stream, [&](MidiStream& s, MidiOut&) -> MMRESULT {
        if (!header || header->dwBytesRecorded > header->dwBufferLength) return MMSYSERR_INVALPARAM;
        DWORD flags = MidiHeaderFlags(*header).load();
        if (!(flags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
        // Keeps a header from being queued twice, which would hand it back while another entry
        // still pointed to it.
        if (flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
        MidiHeaderFlags(*header).store((flags & ~MHDR_DONE) | MHDR_INQUEUE);
        s.queue.push_back(header);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamRestart(HMIDISTRM stream) {
    return WithStream(stream, [](MidiStream& s, MidiOut&) -> MMRESULT {
        s.running = true;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamPause(HMIDISTRM stream) {
    return WithStream(stream, [](MidiStream& s, MidiOut& out) -> MMRESULT {
        // The queue, offset and remaining wait are kept for the restart; sounding notes are ended
        // because their note-offs will not come meanwhile.
        s.running = false;
        out.Synth().NotesOff();
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamStop(HMIDISTRM stream) {
    return WithStream(stream, [](MidiStream& s, MidiOut& out) -> MMRESULT {
        s.running = false;
        // Buffers return oldest first, each with its own MM_MOM_DONE. The division and the last
        // tempo stay in force for whatever is queued next.
        s.HandBackAll();
        out.Synth().NotesOff();
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiOutReset(HMIDISTRM stream) { return midiStreamStop(stream); }

MMRESULT midiStreamClose(HMIDISTRM stream) {
    return WithStream(stream, [](MidiStream& s, MidiOut& out) -> MMRESULT {
        s.HandBackAll();
        out.Synth().NotesOff();
        // Has to come before the delete: the mixer steps every listed sequence, and the output's
        // lock keeps it out until both are done.
        out.Remove(&s);
        delete &s;
        return MMSYSERR_NOERROR;
    });
}

BOOL mciGetErrorStringA(DWORD error, char* text, UINT size) {
    if (!text || size == 0) return FALSE;
    text[0] = '\0';
    for (const ErrorText& e : kErrorTexts) {
        if (e.code != error) continue;
        // strncpy writes no terminator when the text is cut off, so the next line adds one; a size
        // of 5 yields "The " and the terminator.
        std::strncpy(text, e.text, size - 1);
        text[size - 1] = '\0';
        return TRUE;
    }
    return FALSE;
}

// Consulted only when a stream is opened; streams already open go on playing.
void SetMidiOutAvailable(bool available) { outAvailable.store(available); }

}  // namespace platform
