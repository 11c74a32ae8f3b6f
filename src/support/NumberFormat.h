#pragma once
// Decimal texts of the numbers the menus, the rankings and the player's file names show.
#include <string>

// 1 + the number of times v can be divided by 10 before it becomes 0 (at most 10).
int CountDigits(int v);

// value with at least `digits` digits (the number's own when it has more); the missing digits are
// '0' when zeroPad is set and blanks otherwise; "-" before a negative value, and "+" before any other
// when plusSign is set. The sign comes before the blanks.
void FormatPaddedInt(std::string& out, int value, int digits, int zeroPad, int plusSign);

// A time in hundredths of a second as minutes:seconds.hundredths, each part at least two digits with
// leading zeros ("01:00.00"); the minutes take more digits from 100 minutes on.
void FormatClearTime(std::string& out, int hundredths);

// The C run time's string-to-integer conversion: leading white space, a sign, digits, stopping at the
// first other byte; out-of-range values give the nearest int.
int CrtAtoi(const char* text);
