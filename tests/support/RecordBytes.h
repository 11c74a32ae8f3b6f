#pragma once
// Builds the bytes of a record file for the tests, field by field.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class RecordBytes {
public:
    RecordBytes& I32(int32_t v) { return Raw(&v, 4); }
    RecordBytes& U32(uint32_t v) { return Raw(&v, 4); }
    RecordBytes& I16(int16_t v) { return Raw(&v, 2); }
    RecordBytes& U8(uint8_t v) { return Raw(&v, 1); }
    RecordBytes& F64(double v) { return Raw(&v, 8); }
    // A string entry as the program writes it.
    RecordBytes& Str(const std::string& s) {
        I32(static_cast<int32_t>(s.size() + 1));
        if (!s.empty()) Raw(s.data(), s.size()).U8(0);
        return *this;
    }
    RecordBytes& Raw(const void* p, size_t n) {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        return *this;
    }
    std::vector<uint8_t> bytes;
};
