/*
 * Formats into a stack buffer first and runs a second pass into a sized string only when the text
 * did not fit.
 */
#include "support/StrFormat.h"

#include <cstdio>

std::string StrFormatV(const char* format, va_list args) {
    char buf[5120];
    va_list copy;
    // The first pass consumes its list, so it gets the copy and args stays usable for the second.
    va_copy(copy, args);
    int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, n);
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(n);
    return out;
}

std::string StrFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = StrFormatV(format, args);
    va_end(args);
    return s;
}

int StrLen(std::string& text) {
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return static_cast<int>(text.size());
}
