// Tests of the pseudo-graphic dimension schemes: column spacing, the picture lines, the head
// repetition, and pictures that stop early still closing the scheme font.
#include <gtest/gtest.h>

#include <cmath>

#include "core/results/drchema_m.h"
#include "core/results/prchema.h"
#include "core/results/tests/results_fixture.h"

namespace {

using core::test::ResultsRun;

/// Surfaces 1 (at 0), 3 (at 20) and 2 (at 50) of direction 1; the vertex list as the scheme
/// step leaves it (sorted along the axis).
void setupPicture(ResultsRun& f, int rows)
{
    core::tvl_common& c = f.run->common;
    core::com_ttr& t = f.run->ttr;
    f.run->tvl.direction = 1;
    c.ik = 2;
    c.kh[1] = 1, c.kk[1] = 2, c.p[1] = 50.0f, c.kh[2] = 1, c.kk[2] = 3, c.p[2] = 12.345f;
    c.il = 1, c.zl[1] = 1;
    const int vs[][3] = {{1, 1, -1}, {1, 0, 0}, {3, 0, 20}, {3, 1, 21}, {2, 0, 50}, {2, 1, 51}};
    for (int k = 1; k <= 6; ++k)
        t.npov[k] = std::int16_t(vs[k - 1][0]), t.et[k] = std::int16_t(vs[k - 1][1]), t.x[k] = float(vs[k - 1][2]);
    struct R {
        int op, th, tk;
        float z;
    };
    const R all[] = {{5, 1, 2, 0.0f}, {5, 1, 3, 0.0f}, {10, 2, 1, 0.5f}, {20, 1, 2, 0.5f}, {20, 1, 3, 0.3f}};
    t.it = std::int16_t(rows);
    for (int i = 1; i <= rows; ++i) {
        t.nop[i] = std::int16_t(all[i - 1].op), t.th[i] = std::int16_t(all[i - 1].th);
        t.tk[i] = std::int16_t(all[i - 1].tk), t.z[i] = all[i - 1].z, t.tcoff[i] = 1.0f;
    }
}

std::vector<std::string> picture(ResultsRun& f)
{
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : f.lines("TIRVELO.REZ")) {
        if (l == " $-1") in = true;
        if (in) out.push_back(l);
    }
    return out;
}

TEST(Drchema, WidthRule)
{
    EXPECT_EQ(core::drchemaWidth(28), 132);
    EXPECT_EQ(core::drchemaWidth(29), 79);
}

struct StroyCase {
    const char* name;
    std::vector<float> in;
    int right;
    std::vector<long> out;
    int flag;
};
const StroyCase kStroy[] = {
    {"spread_columns_stay", {1.0f, 46.0f, 113.0f}, 112, {1, 46, 113}, 0},
    {"crowded_columns_pushed_two_apart", {1.0f, 1.2f, 1.4f, 9.0f}, 20, {1, 3, 5, 9}, 0},
    {"pushed_back_from_the_right", {1.0f, 9.0f, 9.2f, 9.4f}, 8, {1, 4, 6, 8}, 0},
    {"too_many_columns", {1.0f, 2.0f, 3.0f}, 4, {1, 2, 3}, 1},
};
class Stroy : public ::testing::TestWithParam<StroyCase> {};
TEST_P(Stroy, Spacing)
{
    const StroyCase& c = GetParam();
    std::vector<float> xx = c.in;
    EXPECT_EQ(core::stroy(xx, c.right, 1, 1), c.flag);
    if (c.flag == 0) {
        for (std::size_t j = 0; j < xx.size(); ++j) EXPECT_EQ(std::lround(xx[j]), c.out[j]) << j;
    }
}
INSTANTIATE_TEST_SUITE_P(Results, Stroy, ::testing::ValuesIn(kStroy),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Drchema, PicturesOfBothKinds)
{
    ResultsRun f;
    setupPicture(f, 5);
    core::drchema(*f.rc, 132, 30);
    const std::vector<std::string> p = picture(f);
    // Marker, 5 head lines, 5 dimensions, heading, 5 head lines, 2 drawing dimensions, 5 foot
    // lines, marker.
    ASSERT_EQ(p.size(), 1u + 5 + 5 + 1 + 5 + 2 + 5 + 1);
    EXPECT_EQ(p.back(), " @0");
    for (std::size_t k = 1; k + 1 < p.size(); ++k) {
        if (k == 11) continue;  // the heading of the second picture
        EXPECT_EQ(p[k].size(), 133u) << k;
    }
    // Columns at positions 1, 46 and 113 (output columns 11, 56, 123).
    const std::string& colLine = p[1];
    EXPECT_EQ(colLine[10], '\xB3');
    EXPECT_EQ(colLine[55], '\xB3');
    EXPECT_EQ(colLine[122], '\xB3');
    EXPECT_EQ(p[3].substr(7, 4), "   1");  // odd numbers end at their column
    EXPECT_EQ(p[4].substr(52, 4), "   3");
    // Row 3: from surface 2 leftwards to surface 1, which lies on the left allowance side.
    const std::string& r3 = p[8];
    EXPECT_EQ(r3.substr(0, 10), " " + core::fit(core::cp866(" оп. 10"), 9));
    EXPECT_EQ(r3[10], '\xDD');  // allowance mark in the end column
    EXPECT_EQ(r3[11], '<');
    EXPECT_EQ(r3[12], '\xC4');
    EXPECT_EQ(r3[55], '\xC4');   // a column crossed by the line
    EXPECT_EQ(r3[122], '\xB4');  // start mark
    EXPECT_EQ(r3.substr(123), core::fit(" L3", 10));
    // The next row of another operation gets its label; the one after does not.
    EXPECT_EQ(p[9].substr(1, 7), core::cp866(" оп. 20"));
    EXPECT_EQ(p[10].substr(1, 9), std::string(9, ' '));
    EXPECT_EQ(p[10][55], '\xDE');  // surface 3 is on the right allowance side
    // Drawing dimension 2 with its nominal cut to nine characters.
    EXPECT_EQ(p[18].substr(123), "    12.34 ");
    EXPECT_EQ(p[18][10], '\xC3');
    EXPECT_EQ(p[18][54], '>');
}

TEST(Drchema, WidthBeyondTheBuffersIsDrawnAtTheirWidth)
{
    ResultsRun f;
    setupPicture(f, 5);
    core::drchema(*f.rc, core::drchemaWidth(120), 30);  // 261 characters asked for
    const std::vector<std::string> p = picture(f);
    ASSERT_EQ(p.size(), 1u + 5 + 5 + 1 + 5 + 2 + 5 + 1);
    EXPECT_EQ(p[1].size(), 256u);
    EXPECT_EQ(p.back(), " @0");
}

TEST(Drchema, HeadRepeatedEveryRLines)
{
    ResultsRun f;
    setupPicture(f, 5);
    core::drchema(*f.rc, 132, 5);
    EXPECT_EQ(picture(f).size(), 1u + 5 + 5 + 5 + 1 + 5 + 2 + 5 + 1);
}

TEST(Drchema, EarlyStopsCloseTheSchemeFont)
{
    {
        ResultsRun f;  // same start and end surface
        setupPicture(f, 5);
        f.run->ttr.tk[4] = 1;
        core::drchema(*f.rc, 132, 30);
        const std::vector<std::string> p = picture(f);
        EXPECT_EQ(f.svc.count("W252"), 1);
        ASSERT_EQ(p.size(), 1u + 5 + 3 + 1);
        EXPECT_EQ(p.back(), " @0");
    }
    {
        ResultsRun f;  // the columns do not fit
        setupPicture(f, 5);
        core::drchema(*f.rc, 24, 30);
        EXPECT_EQ(f.svc.count("W301"), 1);
        const std::vector<std::string> p = picture(f);
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p.back(), " @0");
    }
    {
        ResultsRun f;  // every surface at one coordinate
        setupPicture(f, 5);
        for (int k = 1; k <= 6; ++k) f.run->ttr.x[k] = 7.0f;
        core::drchema(*f.rc, 132, 30);
        EXPECT_EQ(f.svc.count("W302"), 1);
        EXPECT_EQ(picture(f).back(), " @0");
    }
}

}  // namespace
