// core/base/codepage.cpp: code-page conversions by the tables of code pages 866 and 1251 that
// the build writes from glibc iconv (the tests compare every character and byte sequence with
// iconv). No iconv module is loaded at run time, so the core runs the same linked statically.
#include "core/base/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace core {
namespace {

// kCp866High and kCp1251High: the characters of the bytes 0x80..0xFF, 0 for a byte without one.
#include "core/base/codepage_tables.inc"

/// The bytes 0x80..0xFF of a code page by their characters (sorted), for the way back.
class ByteOf {
public:
    constexpr explicit ByteOf(const char16_t (&high)[128])
    {
        for (int k = 0; k < 128; ++k)
            by_char_[static_cast<std::size_t>(k)] = {high[k], static_cast<unsigned char>(0x80 + k)};
        std::sort(by_char_.begin(), by_char_.end());
    }
    /// The byte of a character above ASCII, 0 when it has none.
    unsigned char operator()(char32_t c) const
    {
        if (c == 0 || c > 0xFFFF) return 0;
        const std::pair<char16_t, unsigned char> key{static_cast<char16_t>(c), 0};
        const auto it = std::lower_bound(by_char_.begin(), by_char_.end(), key);
        return it != by_char_.end() && it->first == key.first ? it->second : 0;
    }

private:
    std::array<std::pair<char16_t, unsigned char>, 128> by_char_{};
};

constexpr ByteOf kCp866Bytes(kCp866High);
constexpr ByteOf kCp1251Bytes(kCp1251High);

/// UTF-8 to a single-byte code page whose bytes above ASCII `byte_of` gives (0: none): "?" for
/// a character without a form and for a byte that begins no well-formed character, after which
/// the text goes on past as many bytes as that byte announces (as far as the text goes). The
/// tag characters U+E0000..U+E007F leave nothing. Both code pages have forms only for
/// characters of two and three bytes.
std::string encode(std::string_view utf8, const ByteOf& byte_of)
{
    std::string out;
    out.reserve(utf8.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const auto continuation = [&](std::size_t i) { return i < utf8.size() && (byte(i) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        if (lead == 0xF3 && i + 3 < utf8.size() && byte(i + 1) == 0xA0 && (byte(i + 2) & 0xFE) == 0x80 &&
            continuation(i + 3)) {
            i += 4;
            continue;
        }
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF && continuation(i + 1))
            c = static_cast<char32_t>((lead & 0x1F) << 6 | (byte(i + 1) & 0x3F));
        else if (lead >= 0xE0 && lead <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
            c = static_cast<char32_t>((lead & 0x0F) << 12 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F));
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) c = 0;  // overlong or a surrogate
        }
        if (const unsigned char b = c != 0 ? byte_of(c) : 0) {
            out.push_back(static_cast<char>(b));
            i += lead >= 0xE0 ? 3 : 2;
            continue;
        }
        out.push_back('?');
        i += std::min<std::size_t>(lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1, utf8.size() - i);
    }
    return out;
}

/// A single-byte code page to UTF-8 by the characters of its bytes above ASCII; "?" for a byte
/// without one.
std::string decode(std::string_view text, const char16_t (&high)[128])
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        const char16_t c = b < 0x80 ? b : high[b - 0x80];
        if (b < 0x80) {
            out.push_back(ch);
        } else if (c == 0) {
            out.push_back('?');
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace

std::string cp866(std::string_view utf8) { return encode(utf8, kCp866Bytes); }
std::string utf8_from_cp866(std::string_view t) { return decode(t, kCp866High); }
std::string cp1251_from_utf8(std::string_view t) { return encode(t, kCp1251Bytes); }
std::string utf8_from_cp1251(std::string_view t) { return decode(t, kCp1251High); }

}  // namespace core
