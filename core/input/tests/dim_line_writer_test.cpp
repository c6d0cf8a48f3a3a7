// The dimension-file line writer of the drawing-table reader against the pairs the line was made
// of before: appendDimField for a plain value, and the value retnvxstrvalue quotes (without its
// trailing blanks) for a text value.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/base/dim_fields.h"
#include "core/base/fixed_text.h"
#include "core/base/strlib.h"
#include "core/input/dim_line_writer.h"

namespace {

std::string quotedAsBefore(std::string_view text) { return std::string(core::trimr(core::retnvxstrvalue(text))); }

TEST(DimLineWriter, QuotedTextsAreThoseOfTheQuotingRoutine)
{
    const std::string longText = "  " + std::string(120, 'x') + "  ";
    const std::string longWithBlanks = std::string(40, ' ') + std::string(99, 'y') + " z";
    const std::string_view texts[] = {"",    " ",      "      ",       "+0.100",
                                      "  a", "b  ",    "  a b  ",      "\"q\"",
                                      "\t",  longText, longWithBlanks, std::string_view(longText).substr(0, 100)};
    for (const std::string_view text : texts) {
        SCOPED_TRACE(std::string(text));
        std::string before = " (";
        core::appendDimField(before, "NOM", quotedAsBefore(text));
        std::string buffer;
        core::DimLineWriter w(buffer);
        w.text(" (");
        w.quotedField("NOM", text);
        EXPECT_EQ(std::string(w.finish()), before);
    }
}

// A line longer than the room first made, written into a buffer that held a longer line before:
// the same bytes as the pairs appended one after the other, and nothing of the earlier line.
TEST(DimLineWriter, LinesOfAnyLengthAreThePairsInOrder)
{
    std::string buffer;
    for (const int pairs : {60, 3, 1, 0}) {
        SCOPED_TRACE(pairs);
        std::string before = " (";
        core::DimLineWriter w(buffer);
        w.text(" (");
        for (int k = 0; k < pairs; ++k) {
            const long number = k % 2 == 0 ? -11111L * k : k;
            core::appendDimField(before, "NR", number);
            w.field("NR", number);
            core::appendDimField(before, "MOD", "EKVOTKR");
            w.field("MOD", "EKVOTKR");
            core::appendDimField(before, "DNAME", quotedAsBefore(" L1.2 "));
            w.quotedField("DNAME", " L1.2 ");
        }
        before += ')';
        w.text(")");
        EXPECT_EQ(std::string(w.finish()), before);
    }
}

}  // namespace
