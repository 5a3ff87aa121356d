// Shift-JIS (code page 932) text, as the game's files store it, and UTF-8,
// as the program holds it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Converts CP932 bytes to UTF-8. Bytes that do not form a character become
// U+FFFD, so the result is always valid UTF-8.
std::string Cp932ToUtf8(std::string_view cp932);

// Converts UTF-8 to CP932, or nothing when a character has no CP932 form.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// Length of a UTF-8 text in Shift-JIS bytes (a full-width character counts
// 2). A character with no Shift-JIS form counts 1 when ASCII, else 2.
int ShiftJisLength(std::string_view utf8);

// Reads a text field of a file: at most `size` bytes, up to the first NUL.
std::string_view FieldText(const unsigned char* field, std::size_t size);

}  // namespace plat
