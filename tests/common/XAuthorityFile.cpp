/*
 * Builds the file in memory as one string, entry after entry in the given order, with nothing
 * before, between or after them.
 */
#include "XAuthorityFile.h"

namespace testing_support {

std::string XAuthorityFile(const std::vector<XAuthority>& entries) {
    std::string file;
    // High byte first: family 256 becomes the bytes 1, 0.
    auto put16 = [&](size_t n) {
        file += static_cast<char>(n >> 8);
        file += static_cast<char>(n & 0xFF);
    };
    for (const XAuthority& e : entries) {
        put16(e.family);
        for (const std::string* text : {&e.address, &e.number, &e.name, &e.data}) {
            put16(text->size());
            file += *text;
        }
    }
    return file;
}

}  // namespace testing_support
