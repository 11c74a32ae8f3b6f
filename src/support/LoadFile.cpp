/*
 * Decodes counted lists and length-prefixed strings from a byte buffer held in memory. ReadBytes,
 * Skip and TakeString alone move the position, and each compares its size with Left() first.
 * Left() is 0 after a failure, so that same comparison also refuses later reads of one or more
 * bytes.
 */
#include "support/LoadFile.h"

#include "platform/files/HostPath.h"

cLoadFile::cLoadFile(std::vector<uint8_t> bytes) : m_vData(std::move(bytes)) {}

std::unique_ptr<cLoadFile> cLoadFile::Open(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes)) return nullptr;
    return std::make_unique<cLoadFile>(std::move(bytes));
}

bool cLoadFile::ReadBytes(void* dst, size_t n) {
    // Compared with the remainder, not as m_nPos + n, which could wrap for a huge n.
    if (n > Left()) {
        m_bFailed = true;
        return false;
    }
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (n) std::memcpy(dst, m_vData.data() + m_nPos, n);
    m_nPos += n;
    return true;
}

bool cLoadFile::Skip(size_t n) {
    if (n > Left()) {
        m_bFailed = true;
        return false;
    }
    m_nPos += n;
    return true;
}

bool cLoadFile::FitsCount(int32_t n, size_t minSize) {
    // The product is 64-bit: 0x40000000 items of 4 bytes would wrap to 0 in 32 bits and pass.
    if (n < 0 || static_cast<uint64_t>(n) * (minSize ? minSize : 1) > Left()) {
        m_bFailed = true;
        return false;
    }
    return true;
}

bool cLoadFile::ReadCount(int32_t& count, size_t minSize) {
    int32_t n = 0;
    if (!Read(n) || !FitsCount(n, minSize)) return false;
    count = n;
    return true;
}

bool cLoadFile::ReadCountOrZero(int32_t& count, size_t minSize) {
    int32_t n = 0;
    if (!Read(n)) return false;
    // Must precede FitsCount, which fails the file on a negative count.
    if (n < 0) n = 0;
    if (!FitsCount(n, minSize)) return false;
    count = n;
    return true;
}

bool cLoadFile::TakeString(const uint8_t*& bytes, size_t& size) {
    int32_t length = 0;
    if (!Read(length)) return false;
    // L = 1 is the empty string with no bytes after it.
    size = length == 1 ? 0 : static_cast<size_t>(length);
    // A length of 0 would pass the size test alone.
    if (length < 1 || size > Left()) {
        m_bFailed = true;
        return false;
    }
    // Points into m_vData, so it is valid only while this object keeps its buffer.
    bytes = m_vData.data() + m_nPos;
    m_nPos += size;
    return true;
}

bool cLoadFile::ReadString(std::string& text) {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!TakeString(bytes, size)) return false;
    // A length whose bytes hold no zero byte keeps all of them.
    const void* zero = size ? std::memchr(bytes, 0, size) : nullptr;
    // With L = 6 and bytes "ab", 0, "cd", 0 the text is "ab", yet the position has moved past all
    // six.
    size_t used = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes) : size;
    text.assign(reinterpret_cast<const char*>(bytes), used);
    return true;
}

bool cLoadFile::SkipString() {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    return TakeString(bytes, size);
}

bool cLoadFile::ReadStrings(std::vector<std::string>& list) {
    int32_t n = 0;
    // Every entry takes at least its length word.
    if (!ReadCount(n, 4)) return false;
    std::vector<std::string> loaded(static_cast<size_t>(n));
    for (std::string& text : loaded) {
        if (!ReadString(text)) return false;
    }
    list = std::move(loaded);
    return true;
}
