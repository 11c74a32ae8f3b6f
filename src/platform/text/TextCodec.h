#pragma once
// Conversion between the program's Shift-JIS text (Windows code page 932) and UTF-8, used only at the
// platform edge: file names, the window title, message boxes and glyphs.
#include <string>
#include <string_view>

namespace platform {

// Bytes that do not convert become '?'; the rest of the text still converts.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);

}  // namespace platform
