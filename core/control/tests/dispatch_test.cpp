// Tests of the run's title: the text of the command's numbered format, or the command's name.
#include "core/control/pipeline.h"

#include <gtest/gtest.h>

#include "core/base/codepage.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"

namespace {

// Format (13, 99) is blank, (13, 100) and (13, 102) hold texts.
const char* const kFormats = "@LEVEL 13\r\nF  99#\r\n(' ')\r\nF 100#\r\n('With runouts')\r\nF 102#\r\n('Sketches')\r\n";

struct TitleCase {
    const char* name;
    int command;
    int prinbien;
    const char* title;  ///< UTF-8
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class RunTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(RunTitle, OfTheCommand)
{
    const TitleCase& c = GetParam();
    auto ctx = core::make_run_context({"dimsolv-Q"});
    ASSERT_EQ(core::load_extekvo_fmt_text(ctx->formats, kFormats), 0);
    ctx->params.norlith_vx_cmd = static_cast<std::int16_t>(c.command);
    ctx->tvl.prinbien = static_cast<std::int16_t>(c.prinbien);
    const std::string title = core::run_title(*ctx);
    EXPECT_EQ(title.size(), 260u);
    EXPECT_EQ(core::trimr(title), core::cp866(c.title));
}

INSTANTIATE_TEST_SUITE_P(
    Dispatch, RunTitle,
    ::testing::Values(TitleCase{"command_0_with_runouts_uses_100", 0, 1, "With runouts"},
                      TitleCase{"command_2_uses_102", 2, 0, "Sketches"},
                      // (13, 99) is blank: command 0 falls back to its name...
                      TitleCase{"blank_format_gives_the_command_name", 0, 0,
                                "Проектный расчет операционных размеров и отклонений расположения."},
                      // ...and so does command -1, which has no name of its own.
                      TitleCase{"command_minus_1_takes_the_name_of_command_0", -1, 0,
                                "Проектный расчет операционных размеров и отклонений расположения."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The lines of the generated technology are trimmed in blocks of 64 and 16 bytes: at every length
// and every place of the last character (a blank-free tail, a blank inside, leading blanks, a NUL
// or a tab as the last character), the text is the one trimr gives.
TEST(TrimPaddedLine, AsTrimrAtEveryLengthAndPlace)
{
    for (std::size_t size = 0; size <= 200; ++size) {
        for (std::size_t last = 0; last <= size; ++last) {  // last == 0: all blanks
            for (char mark : {'x', '\0', '\t'}) {
                std::string s(size, ' ');
                if (last > 0) {
                    s[last - 1] = mark;
                    if (last > 3) s[0] = 'a';
                }
                const std::string_view got = core::trim_padded_line(s);
                EXPECT_EQ(got, core::trimr(s)) << "size " << size << ", last " << last;
                EXPECT_EQ(got.data(), s.data());
            }
        }
    }
    const std::string dimLine = std::string(350, 'd') + std::string(650, ' ');
    EXPECT_EQ(core::trim_padded_line(dimLine).size(), 350u);
}
