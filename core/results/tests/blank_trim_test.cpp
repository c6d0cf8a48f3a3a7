// Tests of the trims of the result rows' texts against their plain definition: every text of
// blanks and one other byte up to 20 bytes (each length from either end of the short paths'
// words and past them), and texts of any bytes, the blank's neighbours among them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/results/blank_trim.h"

namespace {

/// Where the text without its leading blanks starts and where it ends without its trailing
/// ones, as find_first_not_of and find_last_not_of tell (a text of blanks: both at its end).
void expectTrims(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(' ');
    const std::size_t b = first == std::string_view::npos ? s.size() : first;
    const std::size_t last = s.find_last_not_of(' ');
    const std::size_t e = last == std::string_view::npos ? 0 : last + 1;
    const std::string_view right = core::trimRight(s);
    ASSERT_EQ(right.data(), s.data()) << '[' << s << ']';
    ASSERT_EQ(right.size(), e) << '[' << s << ']';
    const std::string_view both = core::trimBoth(s);
    ASSERT_EQ(both.data(), s.data() + b) << '[' << s << ']';
    ASSERT_EQ(both.size(), e > b ? e - b : 0) << '[' << s << ']';
}

TEST(BlankTrim, EveryTextOfBlanksAndAnotherByteUpToTwentyBytes)
{
    // Each text at an offset of its own within a longer buffer: the words are read unaligned,
    // and the bytes around the text (not blanks) must not count.
    std::string buffer(64, '#');
    for (std::size_t n = 0; n <= 20; ++n)
        for (std::uint32_t bits = 0; bits < (std::uint32_t(1) << n); ++bits) {
            const std::size_t at = 1 + (bits + n) % 7;
            for (std::size_t i = 0; i < n; ++i) buffer[at + i] = (bits >> i & 1) != 0 ? 'x' : ' ';
            expectTrims(std::string_view(buffer).substr(at, n));
        }
}

TEST(BlankTrim, TextsOfAnyBytesUpToFortyBytes)
{
    // The blank's neighbours and bytes that differ from it in one bit, among many blanks.
    const char others[] = {'\0', '\x1f', '!', '\x60', '\xa0', '\x22', '\t', 'a', '0', '\xff'};
    std::uint32_t seed = 2024;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::string buffer(96, '#');
    for (int k = 0; k < 200000; ++k) {
        const std::size_t n = next() % 41, at = next() % 8;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t r = next();
            buffer[at + i] = r % 4 != 0 ? ' ' : others[(r >> 8) % sizeof others];
        }
        expectTrims(std::string_view(buffer).substr(at, n));
    }
}

}  // namespace
