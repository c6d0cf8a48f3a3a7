// Tests of the conversion to code page 866: the same bytes as glibc iconv gives, with "?" for
// what it cannot convert, for every character and every short byte sequence.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/codepage.h"

namespace {

/// The conversion through iconv, one descriptor for the whole test: "?" for a byte sequence it
/// does not convert, then on after as many bytes as the first one announces.
class IconvCp866 {
public:
    IconvCp866() : cd_(iconv_open("CP866", "UTF-8")) {}
    ~IconvCp866() { iconv_close(cd_); }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    std::string operator()(std::string_view in)
    {
        std::string out;
        std::vector<char> buf(in.size() * 4 + 16);
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        while (left > 0) {
            char* dst = buf.data();
            std::size_t room = buf.size();
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            const std::size_t rc = iconv(cd_, &src, &left, &dst, &room);
            out.append(buf.data(), static_cast<std::size_t>(dst - buf.data()));
            if (rc == static_cast<std::size_t>(-1)) {
                out.push_back('?');
                const auto lead = static_cast<unsigned char>(*src);
                std::size_t skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                if (skip > left) skip = left;
                src += skip;
                left -= skip;
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

std::string utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(Cp866, RussianTextAndSigns)
{
    EXPECT_EQ(core::cp866("Время: АЯаяпрЁё №°"), "\x82\xE0\xA5\xAC\xEF: \x80\x9F\xA0\xEF\xAF\xE0\xF0\xF1 \xFC\xF8");
    EXPECT_EQ(core::cp866("plain ASCII\t\r\n"), "plain ASCII\t\r\n");
    EXPECT_EQ(core::cp866("€"), "?");                  // no form in CP866
    EXPECT_EQ(core::cp866("\xD0"), "?");               // cut at the end
    EXPECT_EQ(core::cp866("\xE0\x41\x42\x43"), "?C");  // the lead byte announces three bytes
    EXPECT_EQ(core::cp866("\xC0\x80"), "?");           // an overlong form
    EXPECT_EQ(core::cp866("a\xF3\xA0\x81\xBF"
                          "b"),
              "ab");  // a tag character leaves nothing
}

TEST(Cp866, EveryCharacterAsIconvGives)
{
    IconvCp866 ref;
    ASSERT_TRUE(ref.ok());
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string in = utf8(c) + "A";
        ASSERT_EQ(core::cp866(in), ref(in)) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Cp866, EveryShortByteSequenceAsIconvGives)
{
    IconvCp866 ref;
    ASSERT_TRUE(ref.ok());
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(core::cp866(two), ref(two)) << a << " " << b;
        }
    // Three bytes after each lead of a three-byte character (and its neighbours).
    for (int a = 0xDF; a <= 0xF0; ++a)
        for (int b = 0; b < 256; ++b)
            for (int c = 0; c < 256; c += (a == 0xE2 || a == 0xD0 || a == 0xE0 || a == 0xED) ? 1 : 7) {
                const std::string three{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
                ASSERT_EQ(core::cp866(three), ref(three)) << a << " " << b << " " << c;
            }
}

TEST(Cp866, MixedTextsAsIconvGives)
{
    IconvCp866 ref;
    ASSERT_TRUE(ref.ok());
    std::mt19937 gen(866);
    const std::string pieces[] = {"Ж",
                                  "ё",
                                  "№",
                                  "─",
                                  "■",
                                  "€",
                                  "\xD0",
                                  "\xE2\x94",
                                  "\xF0\x9F\x98\x80",
                                  "a",
                                  " ",
                                  "\x80",
                                  "\xFF",
                                  "\xC1\xBF",
                                  "\xED\xA0\x80",
                                  "\xEF\xBB\xBF",
                                  "\xF3\xA0\x80\x80",
                                  "\xF3\xA0\x81",
                                  "\xF3\xA0\x82\x80"};
    for (int n = 0; n < 20000; ++n) {
        std::string in;
        const int len = static_cast<int>(gen() % 12);
        for (int k = 0; k < len; ++k) {
            if (gen() % 3 == 0)
                in += static_cast<char>(gen() % 256);
            else
                in += pieces[gen() % std::size(pieces)];
        }
        ASSERT_EQ(core::cp866(in), ref(in)) << n;
    }
}

}  // namespace
