// core/input/cp866_literal.cpp: UTF-8 literals to CP866 bytes through iconv.
#include "core/input/cp866_literal.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace core {

// Converts one text with an iconv converter opened and closed within the call; a missing
// conversion or a failed one ends the process with status 2.
std::string cp866(std::string_view utf8) {
    iconv_t cd = iconv_open("CP866", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "iconv: no conversion UTF-8 -> CP866\n");
        std::exit(2);
    }
    std::string in(utf8);
    std::string out(in.size() + 1, '\0');  // CP866 never needs more bytes than UTF-8
    char* ip = in.data();
    std::size_t il = in.size();
    char* op = out.data();
    std::size_t ol = out.size();
    const std::size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) {
        std::fprintf(stderr, "iconv: literal without a CP866 form: %.*s\n",
                     static_cast<int>(utf8.size()), utf8.data());
        std::exit(2);
    }
    // iconv has lowered ol to the bytes left over: four Cyrillic letters take 8 bytes in, the
    // buffer has 9, 5 remain, so 4 are kept.
    out.resize(out.size() - ol);
    return out;
}

}  // namespace core
