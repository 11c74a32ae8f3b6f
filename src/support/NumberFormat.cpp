/*
 * Converts between ints and decimal text, with FormatClearTime building its three parts through
 * FormatPaddedInt.
 */
#include "support/NumberFormat.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

int CountDigits(int v) {
    // Starting at 1 gives 0 its one digit; division truncates towards zero, so negative values
    // need no negation.
    int digits = 1;
    while (v /= 10) ++digits;
    return digits;
}

void FormatPaddedInt(std::string& out, int value, int digits, int zeroPad, int plusSign) {
    const int own = CountDigits(value);
    const int n = digits < own ? own : digits;
    // The magnitude of the smallest int does not fit an int.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    std::string text(static_cast<size_t>(n), '0');
    // Digits fill in from the right until the magnitude runs out, leaving zeros in front: 42 in 4
    // digits gives "0042".
    for (int i = n - 1; i >= 0 && magnitude; --i, magnitude /= 10) text[i] = static_cast<char>('0' + magnitude % 10);
    // Stopping before the last place keeps the digit of a plain 0.
    if (!zeroPad)
        for (int i = 0; i < n - 1 && text[i] == '0'; ++i) text[i] = ' ';
    out.clear();
    if (value < 0) out = "-";
    else if (plusSign) out = "+";
    out += text;
}

void FormatClearTime(std::string& out, int hundredths) {
    std::string minutes, seconds, rest;
    // 12345 hundredths give 2, 3 and 45: "02:03.45".
    FormatPaddedInt(minutes, hundredths / 100 / 60, 2, 1, 0);
    FormatPaddedInt(seconds, hundredths / 100 % 60, 2, 1, 0);
    FormatPaddedInt(rest, hundredths % 100, 2, 1, 0);
    out = minutes + ":" + seconds + "." + rest;
}

int CrtAtoi(const char* text) {
    // strtoll saturates, so even longer digit runs reach the clamps below.
    const long long n = std::strtoll(text, nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}
