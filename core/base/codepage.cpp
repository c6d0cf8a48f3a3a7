// core/base/codepage.cpp: code-page conversions: to CP866 by its table (the core's literals,
// converted at the start of every run), the others through glibc iconv.
#include "core/base/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace core {
namespace {

// Converts with iconv; a byte sequence that cannot be converted becomes "?" and the
// conversion goes on with the next input byte.
std::string convert(std::string_view in, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    while (src_left > 0) {
        char* dst = buf.data();
        std::size_t dst_left = buf.size();
        std::size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
        out.append(buf.data(), static_cast<std::size_t>(dst - buf.data()));
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            out.push_back('?');
            // Skip one whole UTF-8 character, or one byte of a single-byte code page.
            std::size_t skip = 1;
            unsigned char lead = static_cast<unsigned char>(*src);
            if (std::string_view(from) == "UTF-8") {
                if (lead >= 0xF0)
                    skip = 4;
                else if (lead >= 0xE0)
                    skip = 3;
                else if (lead >= 0xC0)
                    skip = 2;
            }
            if (skip > src_left) skip = src_left;
            src += skip;
            src_left -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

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

}  // namespace

std::string cp866(std::string_view utf8)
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
        // The tag characters U+E0000..U+E007F (four bytes) have no form and leave nothing.
        if (lead == 0xF3 && i + 3 < utf8.size() && byte(i + 1) == 0xA0 && (byte(i + 2) & 0xFE) == 0x80 &&
            continuation(i + 3)) {
            i += 4;
            continue;
        }
        // A well-formed character of two or three bytes (the only lengths with a CP866 form).
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF && continuation(i + 1))
            c = static_cast<char32_t>((lead & 0x1F) << 6 | (byte(i + 1) & 0x3F));
        else if (lead >= 0xE0 && lead <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
            c = static_cast<char32_t>((lead & 0x0F) << 12 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F));
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) c = 0;  // overlong or a surrogate
        }
        if (const unsigned char b = c != 0 ? cp866_byte(c) : 0) {
            out.push_back(static_cast<char>(b));
            i += lead >= 0xE0 ? 3 : 2;
            continue;
        }
        // No CP866 form, or no well-formed character: "?" for the character its first byte
        // begins (as far as the text goes).
        out.push_back('?');
        i += std::min<std::size_t>(lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1, utf8.size() - i);
    }
    return out;
}
std::string utf8_from_cp866(std::string_view t) { return convert(t, "UTF-8", "CP866"); }
std::string cp1251_from_utf8(std::string_view t) { return convert(t, "CP1251", "UTF-8"); }
std::string utf8_from_cp1251(std::string_view t) { return convert(t, "UTF-8", "CP1251"); }

}  // namespace core
