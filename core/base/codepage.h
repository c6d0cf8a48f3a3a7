// core/base/codepage.h: code-page conversions of the core.
//
// The core works on code page 866 bytes. Russian literals of the source are UTF-8 and pass
// through cp866() once (callers keep the result in a function-local constant).
#pragma once

#include <string>
#include <string_view>

namespace core {

/// UTF-8 to code page 866; a character without a CP866 form becomes "?", and so does a byte
/// that begins no well-formed character (with as many bytes as its value announces: 2 for
/// 0xC0..0xDF, 3 for 0xE0..0xEF, 4 from 0xF0, as far as the text goes; 1 otherwise). The tag
/// characters U+E0000..U+E007F leave nothing (as glibc's iconv has it).
std::string cp866(std::string_view utf8);
/// Code page 866 to UTF-8 (for tests and diagnostics).
std::string utf8_from_cp866(std::string_view cp866_text);
/// UTF-8 to code page 1251; a character without a CP1251 form becomes "?".
std::string cp1251_from_utf8(std::string_view utf8);
/// Code page 1251 to UTF-8 (for tests and diagnostics).
std::string utf8_from_cp1251(std::string_view cp1251_text);

}  // namespace core
