// The cone sides of a contour-sequence text hold 16-bit surface numbers: a number beyond that
// range makes the text unreadable rather than wrapping round to another surface.
#include <gtest/gtest.h>

#include <vector>

#include "core/sketches/contour_drivers.h"

namespace core {
namespace {

struct ConeRangeCase {
    const char* text;
    bool error;
    std::vector<std::int16_t> cones;
};

TEST(ContourSequenceRange, ConeSidesAtTheEdgesOfTheirRange)
{
    // A number out of range is refused and not kept as a cone side (it would wrap round to
    // another surface); the run then stops on the unreadable text, or goes on without it.
    const ConeRangeCase cases[] = {
        {"1,+32767,2", false, {32767}},
        {"1,+32768,2", true, {}},
        {"1,+-32769,2", true, {}},
        {"1,+99999,2", true, {}},
    };
    for (const ConeRangeCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedSequence p = parse_contour_sequence(c.text);
        EXPECT_EQ(p.error, c.error);
        EXPECT_EQ(p.cone_sides, c.cones);
    }
}

}  // namespace
}  // namespace core
