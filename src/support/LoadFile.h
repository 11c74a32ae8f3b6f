#pragma once
// The reader of a record file: the whole file in memory and a position in it.
//
// Record files come from projects, players and other players' replays, so they may be damaged or
// hostile. Every read is checked against what is left of the file: the first read that does not fit
// (the file ends, a count or a length is larger than the rest of the file could hold) marks the file
// as failed, and from then on every read fails at once without touching its target. A bad file thus
// ends in a failed load, never in a read past the end, a huge allocation or a long loop. Record classes
// read all their trailing data through these functions and never check bounds themselves.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/RecordValue.h"

class cLoadFile {
public:
    explicit cLoadFile(std::vector<uint8_t> bytes);
    // The file at a stored path, read whole; null when it cannot be opened or read.
    static std::unique_ptr<cLoadFile> Open(const std::string& path);

    bool Failed() const { return m_bFailed; }
    void Fail() { m_bFailed = true; }
    // Bytes between the position and the end; 0 once the file has failed.
    size_t Left() const { return m_bFailed ? 0 : m_vData.size() - m_nPos; }

    // All n bytes or nothing.
    bool ReadBytes(void* dst, size_t n);
    bool Skip(size_t n);
    template <RecordValue T>
    bool Read(T& value) {
        return ReadBytes(&value, sizeof value);
    }
    // An int32 count of items that take at least minSize (> 0) bytes each. A negative count, or more
    // items than the rest of the file can hold, fails.
    bool ReadCount(int32_t& count, size_t minSize);
    // The same for lists whose readers have always taken a negative count as an empty list.
    bool ReadCountOrZero(int32_t& count, size_t minSize);
    // A counted list of plain values: int32 n, then the n values' bytes. The list is replaced only
    // when the whole list could be read.
    template <RecordValue T>
    bool ReadValues(std::vector<T>& list) {
        int32_t n = 0;
        if (!ReadCount(n, sizeof(T))) return false;
        list.resize(static_cast<size_t>(n));
        return ReadBytes(list.data(), list.size() * sizeof(T));
    }
    // A counted list of plain values whose stored count of 0 or less means "nothing stored": the list
    // keeps what it held (the defaults of a fresh record). A positive count replaces it as ReadValues.
    template <RecordValue T>
    bool ReadValuesOrKeep(std::vector<T>& list) {
        int32_t n = 0;
        if (!Read(n)) return false;
        if (n <= 0) return true;
        if (!FitsCount(n, sizeof(T))) return false;
        list.resize(static_cast<size_t>(n));
        return ReadBytes(list.data(), list.size() * sizeof(T));
    }
    // One string entry: int32 L = length + 1, then (unless L is 1) L bytes ending in a zero byte. The
    // string becomes the bytes before the first zero byte. L below 1 or beyond the file fails.
    bool ReadString(std::string& text);
    bool SkipString();
    // A counted list of string entries; the list is replaced only when the whole list could be read.
    bool ReadStrings(std::vector<std::string>& list);

private:
    // A count of n items of at least minSize bytes each fits in the rest of the file; fails it if not.
    bool FitsCount(int32_t n, size_t minSize);
    bool TakeString(const uint8_t*& bytes, size_t& size);

    std::vector<uint8_t> m_vData;
    size_t m_nPos = 0;
    bool m_bFailed = false;
};
