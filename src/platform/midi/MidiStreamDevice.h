#pragma once
// The MIDI stream device (what the Windows multimedia MIDI streams are to the program's own MIDI
// player): buffers of stream events are queued, played with their timing into the synthesiser, and
// handed back; a callback thread named at opening gets MM_MOM_POSITIONCB for every event that asks for
// a callback and MM_MOM_DONE for every buffer played or returned.
//
// While a buffer is queued the device reads its events and writes its header's dwFlags and dwOffset;
// the owner touches neither until MHDR_INQUEUE is clear. dwFlags is therefore read and written
// atomically on both sides (MidiHeaderFlags).
#include <atomic>
#include <cstdint>

#include "platform/Types.h"

using MMRESULT = UINT;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;

constexpr UINT MIDI_MAPPER = static_cast<UINT>(-1);
constexpr DWORD CALLBACK_THREAD = 0x00020000;
constexpr DWORD MIDIPROP_SET = 0x80000000;
constexpr DWORD MIDIPROP_TIMEDIV = 0x00000001;

constexpr DWORD MHDR_DONE = 0x1;
constexpr DWORD MHDR_PREPARED = 0x2;
constexpr DWORD MHDR_INQUEUE = 0x4;

// A stream event: delta time in ticks, stream id, event word, then (for a long event) its parameter
// bytes padded to a multiple of four. The event word's high byte is the kind and its flags.
constexpr DWORD MEVT_F_SHORT = 0x00000000;
// The bytes of a stream event before its parameters.
constexpr DWORD MIDI_EVENT_HEADER = 12;
// The tempo until a tempo event sets one, in microseconds per quarter note.
constexpr DWORD MIDI_DEFAULT_TEMPO = 500000;
constexpr DWORD MEVT_F_LONG = 0x80000000;
constexpr DWORD MEVT_F_CALLBACK = 0x40000000;
constexpr BYTE MEVT_SHORTMSG = 0x00;
constexpr BYTE MEVT_TEMPO = 0x01;
constexpr BYTE MEVT_NOP = 0x02;
constexpr BYTE MEVT_LONGMSG = 0x80;

constexpr UINT MM_MOM_DONE = 0x3C9;
constexpr UINT MM_MOM_POSITIONCB = 0x3CA;

struct MIDIHDR {
    char* lpData = nullptr;
    DWORD dwBufferLength = 0;
    DWORD dwBytesRecorded = 0;
    uintptr_t dwUser = 0;
    DWORD dwFlags = 0;
    MIDIHDR* lpNext = nullptr;
    uintptr_t reserved = 0;
    // The offset of the event whose callback was last sent.
    DWORD dwOffset = 0;
    uintptr_t dwReserved[8] = {};
};

struct MIDIPROPTIMEDIV {
    DWORD cbStruct = sizeof(MIDIPROPTIMEDIV);
    DWORD dwTimeDiv = 0;
};

namespace platform {

struct MidiStream;
using HMIDISTRM = MidiStream*;

inline std::atomic_ref<DWORD> MidiHeaderFlags(MIDIHDR& header) { return std::atomic_ref<DWORD>(header.dwFlags); }

// One stream on the General MIDI output (device MIDI_MAPPER or 0), paused until restarted; the
// callback is the thread id given with CALLBACK_THREAD.
MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD streams, uintptr_t callback, uintptr_t instance,
                        DWORD flags);
// MIDIPROP_SET | MIDIPROP_TIMEDIV with a MIDIPROPTIMEDIV: ticks per quarter note, or SMPTE frames and
// ticks per frame as a standard MIDI file gives them.
MMRESULT midiStreamProperty(HMIDISTRM stream, BYTE* property, DWORD flags);
MMRESULT midiOutPrepareHeader(HMIDISTRM stream, MIDIHDR* header, UINT size);
MMRESULT midiOutUnprepareHeader(HMIDISTRM stream, MIDIHDR* header, UINT size);
MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, UINT size);
MMRESULT midiStreamRestart(HMIDISTRM stream);
// Pausing keeps the position in the queued buffers; stopping hands every buffer back.
MMRESULT midiStreamPause(HMIDISTRM stream);
MMRESULT midiStreamStop(HMIDISTRM stream);
MMRESULT midiOutReset(HMIDISTRM stream);
// Hands back what is still queued and closes.
MMRESULT midiStreamClose(HMIDISTRM stream);
// The text of an error code; FALSE (and an empty text) for a code it does not know.
BOOL mciGetErrorStringA(DWORD error, char* text, UINT size);

// Whether the system offers a MIDI output (true at start); without one midiStreamOpen fails.
void SetMidiOutAvailable(bool available);

}  // namespace platform
