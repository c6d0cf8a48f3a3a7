// core/base/codepage.cpp: code-page conversions by the tables of code pages 866 and 1251 (the
// same bytes glibc iconv gives: the tests compare them for every character and byte sequence).
// No iconv module is loaded, so the core runs the same linked statically.
#include "core/base/codepage.h"

#include <algorithm>

namespace core {
namespace {

/// The characters of the CP866 bytes 0x80..0xFF (the bytes below are ASCII).
constexpr char16_t kCp866High[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

/// The characters of the CP1251 bytes 0x80..0xFF; 0 for 0x98, which has none. From 0xC0 on
/// the letters А..я in order.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

/// The CP866 byte of a character above ASCII, 0 when it has none.
unsigned char cp866_byte(char32_t c)
{
    if (c >= 0x0410 && c <= 0x043F) return static_cast<unsigned char>(0x80 + (c - 0x0410));
    if (c >= 0x0440 && c <= 0x044F) return static_cast<unsigned char>(0xE0 + (c - 0x0440));
    for (int k = 0x30; k < 0x60; ++k)
        if (kCp866High[k] == c) return static_cast<unsigned char>(0x80 + k);
    for (int k = 0x70; k < 0x80; ++k)
        if (kCp866High[k] == c) return static_cast<unsigned char>(0x80 + k);
    return 0;
}

/// The CP1251 byte of a character above ASCII, 0 when it has none.
unsigned char cp1251_byte(char32_t c)
{
    if (c >= 0x0410 && c <= 0x044F) return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    for (int k = 0; k < 0x40; ++k)
        if (kCp1251High[k] == c) return static_cast<unsigned char>(0x80 + k);
    return 0;
}

/// UTF-8 to a single-byte code page whose bytes above ASCII `byte_of` gives (0: none): "?" for
/// a character without a form and for a byte that begins no well-formed character, after which
/// the text goes on past as many bytes as that byte announces (as far as the text goes). The
/// tag characters U+E0000..U+E007F leave nothing. Both code pages have forms only for
/// characters of two and three bytes.
std::string encode(std::string_view utf8, unsigned char (*byte_of)(char32_t))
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

std::string cp866(std::string_view utf8) { return encode(utf8, cp866_byte); }
std::string utf8_from_cp866(std::string_view t) { return decode(t, kCp866High); }
std::string cp1251_from_utf8(std::string_view t) { return encode(t, cp1251_byte); }
std::string utf8_from_cp1251(std::string_view t) { return decode(t, kCp1251High); }

}  // namespace core
