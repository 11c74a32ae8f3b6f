#pragma once
#include <cstdarg>
#include <string>

#define RT_PRINTF(f, a) __attribute__((format(printf, f, a)))

// printf-style formatting into a string. The text is never cut: a long text grows the string.
std::string StrFormat(const char* format, ...) RT_PRINTF(1, 2);
std::string StrFormatV(const char* format, va_list args);

// Cuts the text at its first zero byte and answers its new length. The cut is made in place, so a
// text of any length is served.
int StrLen(std::string& text);
