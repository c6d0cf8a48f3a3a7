// core/base/codepage_tables_gen.cpp: writes the characters of the bytes 0x80..0xFF of code pages
// 866 and 1251 as glibc iconv converts them, as the C++ tables the core's code-page conversions
// are compiled with (run once by the build). The core then converts without loading an iconv
// module at run time, and with the same bytes as iconv.
#include <iconv.h>

#include <cstdio>
#include <cstdlib>

namespace {

/// The character of one byte of a code page by iconv, 0 when iconv does not convert it.
unsigned long characterOf(iconv_t cd, unsigned char byte)
{
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* src = in;
    char* dst = reinterpret_cast<char*>(out);
    std::size_t src_left = 1;
    std::size_t dst_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) || dst_left != 4) return 0;
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<unsigned long>(out[3]) << 24;
}

}  // namespace

int main()
{
    const struct {
        const char* page;
        const char* table;
    } pages[] = {{"CP866", "kCp866High"}, {"CP1251", "kCp1251High"}};
    std::printf(
        "// Written by codepage_tables_gen from glibc iconv: the characters of the bytes 0x80..0xFF\n"
        "// (0: the byte has none).\n");
    for (const auto& p : pages) {
        iconv_t cd = iconv_open("UTF-32LE", p.page);
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            std::fprintf(stderr, "codepage_tables_gen: iconv does not convert from %s\n", p.page);
            return EXIT_FAILURE;
        }
        std::printf("constexpr char16_t %s[128] = {", p.table);
        for (int b = 0x80; b <= 0xFF; ++b) {
            const unsigned long c = characterOf(cd, static_cast<unsigned char>(b));
            if (c > 0xFFFF) {
                std::fprintf(stderr, "codepage_tables_gen: %s byte %#x is U+%lX, past 16 bits\n", p.page, b, c);
                return EXIT_FAILURE;
            }
            std::printf("%s0x%04lX,", (b - 0x80) % 12 == 0 ? "\n    " : " ", c);
        }
        std::printf("\n};\n");
        iconv_close(cd);
    }
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
