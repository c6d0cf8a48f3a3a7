// core/base/codepage.cpp: code-page conversions through glibc iconv.
#include "core/base/codepage.h"

#include <iconv.h>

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

}  // namespace

std::string cp866(std::string_view utf8) { return convert(utf8, "CP866", "UTF-8"); }
std::string utf8_from_cp866(std::string_view t) { return convert(t, "UTF-8", "CP866"); }
std::string cp1251_from_utf8(std::string_view t) { return convert(t, "CP1251", "UTF-8"); }
std::string utf8_from_cp1251(std::string_view t) { return convert(t, "UTF-8", "CP1251"); }

}  // namespace core
