// Tests of the conversions to and from code pages 866 and 1251: the same bytes as glibc iconv
// gives, with "?" for what it cannot convert, for every character, every byte and every short
// byte sequence.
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
/// does not convert, then on after as many bytes as the first one announces when the text is
/// UTF-8, after one byte otherwise.
class Iconv {
public:
    // iconv_open takes the target code first and the source second, the reverse of reading order.
    // The source name must be spelled exactly "UTF-8" for the multi-byte skip in operator() to be
    // used.
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)), from_utf8_(std::string_view(from) == "UTF-8")
    {
    }
    ~Iconv() { iconv_close(cd_); }
    // The object owns its descriptor; a copy would close the same one a second time.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // iconv_open reports failure as -1 cast to the handle type, not as null, so each test asserts
    // this before converting.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    std::string operator()(std::string_view in)
    {
        std::string out;
        // In the conversions tested here one input byte gives at most three bytes of UTF-8, so the
        // output always fits. That lets the loop take every failure for a bad sequence and not for
        // a full buffer.
        std::vector<char> buf(in.size() * 4 + 16);
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        while (left > 0) {
            char* dst = buf.data();
            std::size_t room = buf.size();
            // Puts the descriptor back into its initial state, so nothing from a failed round or
            // an earlier text reaches this one.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            // iconv moves src and left past what it converted; on failure src stands at the first
            // byte of the sequence it refused.
            const std::size_t rc = iconv(cd_, &src, &left, &dst, &room);
            // Keeps the good characters converted before a failure, ahead of the "?" for the bad
            // sequence.
            out.append(buf.data(), static_cast<std::size_t>(dst - buf.data()));
            if (rc == static_cast<std::size_t>(-1)) {
                out.push_back('?');
                const auto lead = static_cast<unsigned char>(*src);
                // The skip goes by the lead byte alone, without looking at the bytes it covers: E0
                // 41 42 43 drops three bytes and gives "?C". A stray continuation byte such as 80
                // counts as one.
                std::size_t skip = !from_utf8_ ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                // A lone D0 at the end announces two bytes with one left; without this cut the
                // unsigned left would wrap round and the loop would run past the text.
                if (skip > left) skip = left;
                src += skip;
                left -= skip;
            }
        }
        return out;
    }

private:
    iconv_t cd_;
    bool from_utf8_;
};

/// A code page of the core: its name for iconv and the core's two conversions.
struct Page {
    const char* name;
    std::string (*from_utf8)(std::string_view);
    std::string (*to_utf8)(std::string_view);
};
// In each row the conversion from UTF-8 comes before the one to it; both have the same type, so
// the compiler would not notice a swap.
const Page kPages[] = {{"CP866", core::cp866, core::utf8_from_cp866},
                       {"CP1251", core::cp1251_from_utf8, core::utf8_from_cp1251}};

// Encodes one code point as UTF-8: U+0416 gives D0 (C0 | 10) and 96 (80 | 16). Surrogates and
// values above 10FFFF are not checked, so the caller must leave them out.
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
    // The literal is split before "b" because a hex escape takes every hex digit that follows, and
    // "\xBFb" would be read as one escape. The four bytes are U+E007F.
    EXPECT_EQ(core::cp866("a\xF3\xA0\x81\xBF"
                          "b"),
              "ab");  // a tag character leaves nothing
}

TEST(Cp1251, RussianTextAndSigns)
{
    EXPECT_EQ(core::cp1251_from_utf8("Время: АЯаяЁё №°"), "\xC2\xF0\xE5\xEC\xFF: \xC0\xDF\xE0\xFF\xA8\xB8 \xB9\xB0");
    EXPECT_EQ(core::cp1251_from_utf8("─"), "?");  // a box line has no form in CP1251
    // Byte 98 has no character in CP1251, hence the "?" between two good ones.
    EXPECT_EQ(core::utf8_from_cp1251("\xC6\x98\x88"), "Ж?€");
    EXPECT_EQ(core::utf8_from_cp866("\x86\xC4\xFC"), "Ж─№");
}

TEST(CodePages, EveryCharacterAsIconvGives)
{
    for (const Page& page : kPages) {
        Iconv ref(page.name, "UTF-8");
        ASSERT_TRUE(ref.ok()) << page.name;
        for (char32_t c = 0; c < 0x110000; ++c) {
            // Surrogates are not characters and have no valid UTF-8 form.
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            // The "A" shows that conversion goes on at the right byte after a character that was
            // replaced or dropped.
            const std::string in = utf8(c) + "A";
            ASSERT_EQ(page.from_utf8(in), ref(in)) << page.name << " " << std::hex << static_cast<unsigned>(c);
        }
    }
}

TEST(CodePages, EveryByteToUtf8AsIconvGives)
{
    for (const Page& page : kPages) {
        Iconv ref("UTF-8", page.name);
        ASSERT_TRUE(ref.ok()) << page.name;
        std::string all;
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            ASSERT_EQ(page.to_utf8(one), ref(one)) << page.name << " " << b;
            // The "x" after each byte shows, in one long text, that an unconvertible byte does not
            // swallow its neighbour.
            all += one + "x";
        }
        EXPECT_EQ(page.to_utf8(all), ref(all)) << page.name;
    }
}

TEST(CodePages, EveryShortByteSequenceAsIconvGives)
{
    for (const Page& page : kPages) {
        Iconv ref(page.name, "UTF-8");
        ASSERT_TRUE(ref.ok()) << page.name;
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                // Braces make a text of exactly these two bytes, zero bytes included; parentheses
                // would mean a count and a fill character.
                const std::string two{static_cast<char>(a), static_cast<char>(b)};
                ASSERT_EQ(page.from_utf8(two), ref(two)) << page.name << " " << a << " " << b;
            }
        // Three bytes after each lead of a three-byte character (and its neighbours).
        for (int a = 0xDF; a <= 0xF0; ++a)
            for (int b = 0; b < 256; ++b)
                for (int c = 0; c < 256; c += (a == 0xE2 || a == 0xD0 || a == 0xE0 || a == 0xED) ? 1 : 7) {
                    // The third byte takes all 256 values after the leads D0, E0, E2 and ED, and
                    // every seventh value (0, 7, ... 252) after the others, which keeps the number
                    // of cases down.
                    const std::string three{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
                    ASSERT_EQ(page.from_utf8(three), ref(three)) << page.name << " " << a << " " << b << " " << c;
                }
    }
}

TEST(CodePages, MixedTextsAsIconvGives)
{
    for (const Page& page : kPages) {
        Iconv ref(page.name, "UTF-8");
        Iconv back("UTF-8", page.name);
        ASSERT_TRUE(ref.ok() && back.ok()) << page.name;
        // The fixed seed, set anew for each page, gives both pages the same texts on every run, so
        // the number in a failure message identifies the text.
        std::mt19937 gen(866);
        // Whole characters are mixed with cut, overlong (C1 BF) and surrogate (ED A0 80)
        // sequences, and with U+E0000 and U+E0080, the first tag code point and the first one past
        // that block.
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
                                      "\xF3\xA0\x82\x80",
                                      "\xE2\x80\x9C",
                                      "Ў"};
        for (int n = 0; n < 20000; ++n) {
            std::string in;
            // Lengths run from 0 to 11 pieces, so the empty text is tested too.
            const int len = static_cast<int>(gen() % 12);
            for (int k = 0; k < len; ++k) {
                if (gen() % 3 == 0)
                    in += static_cast<char>(gen() % 256);
                else
                    in += pieces[gen() % std::size(pieces)];
            }
            ASSERT_EQ(page.from_utf8(in), ref(in)) << page.name << " " << n;
            // The same bytes are now read as text of the code page, where each byte stands alone.
            ASSERT_EQ(page.to_utf8(in), back(in)) << page.name << " " << n;
        }
    }
}

}  // namespace
