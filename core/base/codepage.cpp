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

/// The bytes 0x80..0xFF of a code page by their characters, for the way back: a direct table
/// for the characters of two UTF-8 bytes (U+0080..U+07FF, where the Cyrillic letters are) and a
/// sorted list for the rest. Both are made at compile time from the same constant table.
class ByteOf {
public:
    static constexpr char32_t kTwoByteEnd = 0x800;

    constexpr explicit ByteOf(const char16_t (&high)[128])
    {
        for (int k = 0; k < 128; ++k) {
            const auto b = static_cast<unsigned char>(0x80 + k);
            by_char_[static_cast<std::size_t>(k)] = {high[k], b};
            // The first byte of a character wins, as the first of equal keys in the sorted list.
            if (high[k] != 0 && high[k] < kTwoByteEnd && two_byte_[high[k]] == 0) two_byte_[high[k]] = b;
        }
        std::sort(by_char_.begin(), by_char_.end());
    }
    /// The byte of a character of two UTF-8 bytes (U+0080..U+07FF), 0 when it has none.
    unsigned char twoByte(char32_t c) const { return two_byte_[c]; }
    /// The byte of a character above ASCII, 0 when it has none.
    unsigned char operator()(char32_t c) const
    {
        if (c == 0 || c > 0xFFFF) return 0;
        if (c < kTwoByteEnd) return two_byte_[c];
        const std::pair<char16_t, unsigned char> key{static_cast<char16_t>(c), 0};
        const auto it = std::lower_bound(by_char_.begin(), by_char_.end(), key);
        return it != by_char_.end() && it->first == key.first ? it->second : 0;
    }

private:
    std::array<std::pair<char16_t, unsigned char>, 128> by_char_{};
    std::array<unsigned char, kTwoByteEnd> two_byte_{};
};

constexpr ByteOf kCp866Bytes(kCp866High);
constexpr ByteOf kCp1251Bytes(kCp1251High);

/// UTF-8 to a single-byte code page whose bytes above ASCII `byte_of` gives (0: none): "?" for
/// a character without a form and for a byte that begins no well-formed character, after which
/// the text goes on past as many bytes as that byte announces (as far as the text goes). The
/// tag characters U+E0000..U+E007F leave nothing. Both code pages have forms only for
/// characters of two and three bytes. Every character and every byte left over gives at most
/// one byte, so the result is written into room of the text's length and cut to what was made.
std::string encode(std::string_view utf8, const ByteOf& byte_of)
{
    std::string out(utf8.size(), '\0');
    char* o = out.data();
    const std::size_t size = utf8.size();
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto continuation = [&](std::size_t i) { return i < size && (in[i] & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            *o++ = static_cast<char>(lead);
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF && continuation(i + 1)) {
            // The usual case of the core's texts: a Cyrillic letter, by the direct table.
            if (const unsigned char b =
                    byte_of.twoByte(static_cast<char32_t>((lead & 0x1F) << 6 | (in[i + 1] & 0x3F)))) {
                *o++ = static_cast<char>(b);
                i += 2;
                continue;
            }
        } else if (lead == 0xF3 && i + 3 < size && in[i + 1] == 0xA0 && (in[i + 2] & 0xFE) == 0x80 &&
                   continuation(i + 3)) {
            i += 4;
            continue;
        } else if (lead >= 0xE0 && lead <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
            auto c = static_cast<char32_t>((lead & 0x0F) << 12 | (in[i + 1] & 0x3F) << 6 | (in[i + 2] & 0x3F));
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) c = 0;  // overlong or a surrogate
            if (const unsigned char b = c != 0 ? byte_of(c) : 0) {
                *o++ = static_cast<char>(b);
                i += 3;
                continue;
            }
        }
        *o++ = '?';
        i += std::min<std::size_t>(lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1, size - i);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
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
