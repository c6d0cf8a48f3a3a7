// Consistency tests: the loop search, the graph-structure test and the allowance test.
#include <gtest/gtest.h>

#include "core/input/test_k_t.h"
#include "core/input/tests/reader_fixture.h"

namespace reader_test {
namespace {

struct LoopCase {
    const char* name;
    std::vector<std::int16_t> start, end;
    int startEdge;
    int result;
    std::vector<int> marks;
};

class Ktest1 : public ::testing::TestWithParam<LoopCase> {};

TEST_P(Ktest1, FindsTheLoopThroughTheStartEdge) {
    const auto& c = GetParam();
    std::vector<int> marks;
    EXPECT_EQ(core::ktest1(c.start, c.end, marks, c.startEdge), c.result);
    EXPECT_EQ(marks, c.marks);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, Ktest1,
    ::testing::Values(LoopCase{"self_loop", {3}, {3}, 1, core::kKtest1Loop, {888}},
                      LoopCase{"triangle", {1, 2, 3}, {2, 3, 1}, 1, core::kKtest1Loop, {1, 2, 3}},
                      LoopCase{"dead_end", {1, 2}, {2, 3}, 1, 0, {1, core::kKtest1DeadEnd}},
                      LoopCase{"loop_not_through_start", {1, 2, 3}, {2, 3, 2}, 1, 0,
                               {1, core::kKtest1DeadEnd, core::kKtest1DeadEnd}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KtestModes, OneTableOfCodes) {
    ASSERT_NE(core::ktest_mode(11), nullptr);
    EXPECT_STREQ(core::ktest_mode(11)->sameEnd, "K052");
    EXPECT_STREQ(core::ktest_mode(11)->loop, "K065");
    EXPECT_STREQ(core::ktest_mode(11)->root, "K068");
    EXPECT_STREQ(core::ktest_mode(22)->sameEnd, "T052");
    EXPECT_FALSE(core::ktest_mode(101)->rootTest);
    EXPECT_EQ(core::ktest_mode(3), nullptr);
}

using Ktest = ReaderTest;

TEST_F(Ktest, SameEndAndLoopsReportedOncePerPairAndEdgeWithErrorsOff) {
    ctx_->errout.erroroff = 1;
    const std::vector<std::int16_t> kh{1, 2, 3}, kk{2, 3, 2}, rows{2, 3, 4};
    for (long i = 1; i <= 3; ++i) ctx_->common.tkrline[i] = rows[static_cast<std::size_t>(i - 1)];
    core::ktest(*ctx_, 1, kh, kk, rows, 2, 1);
    const std::string rez = report();
    auto count = [&](const std::string& code) {
        std::size_t n = 0;
        for (auto p = rez.find(code); p != std::string::npos; p = rez.find(code, p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(" K051 "), 1u);
    EXPECT_EQ(count(" K066 "), 2u);
    EXPECT_EQ(count("K067"), 0u);
    EXPECT_NE(rez.find("         2   -      3"), std::string::npos) << rez;
    EXPECT_NE(rez.find("#####################"), std::string::npos);
}

TEST_F(Ktest, GraphNotYetInWalkOrderPassesTheRootTest) {
    const std::vector<std::int16_t> kh{2, 1}, kk{4, 2}, rows{2, 3};
    core::ktest(*ctx_, 1, kh, kk, rows, 2, 22);
    EXPECT_EQ(errTrailer().code, "");
}

using Ztest = ReaderTest;

TEST_F(Ztest, AllowancesCountedAndMinimumAllowancesChecked) {
    auto& t = ctx_->ttr;
    // Blank 1 -> 5 (op 0), then op 10 machines 5 again with 0.3 and 6 for the first time.
    const std::int16_t th[] = {1, 1, 1}, tk[] = {5, 5, 6}, nop[] = {0, 10, 10};
    const float z[] = {0.2f, 0.3f, 0.3f};
    t.it = 3;
    for (long i = 1; i <= 3; ++i) {
        t.th[i] = th[i - 1];
        t.tk[i] = tk[i - 1];
        t.nop[i] = nop[i - 1];
        t.z[i] = z[i - 1];
        t.ttr[i] = static_cast<std::int16_t>(i);
    }
    core::ztest(*ctx_, nullptr);
    EXPECT_EQ(t.iz, 1);
    EXPECT_FLOAT_EQ(t.z[1], 0.0f);
    EXPECT_FLOAT_EQ(t.z[2], 0.3f);
    EXPECT_FLOAT_EQ(t.z[3], 0.0f);
    EXPECT_EQ(errTrailer().code, "");
}

TEST_F(Ztest, RemachiningWithoutMinimumAllowanceStops) {
    auto& t = ctx_->ttr;
    t.it = 2;
    t.th[1] = 1, t.tk[1] = 5, t.nop[1] = 0, t.ttr[1] = 1;
    t.th[2] = 1, t.tk[2] = 5, t.nop[2] = 10, t.ttr[2] = 2, t.z[2] = 0.0f;
    EXPECT_EXIT(core::ztest(*ctx_, nullptr), ::testing::ExitedWithCode(243), "");
    const ErrTrailer e = errTrailer();
    EXPECT_EQ(e.code, "T145");
    EXPECT_EQ(e.row, 2);
    EXPECT_EQ(e.column, 11);
}

TEST_F(Ztest, AxisSurfaceGetsItsTinyAllowanceSilently) {
    auto& t = ctx_->ttr;
    ctx_->common.zc[1] = 5;
    ctx_->common.ic = 1;
    t.it = 2;
    t.th[1] = 1, t.tk[1] = 5, t.nop[1] = 0, t.ttr[1] = 1;
    t.th[2] = 1, t.tk[2] = 5, t.nop[2] = 10, t.ttr[2] = 2, t.z[2] = 0.0f;
    core::ztest(*ctx_, nullptr);
    EXPECT_EQ(errTrailer().code, "");
    EXPECT_FLOAT_EQ(t.z[2], 0.000001f);
}

}  // namespace
}  // namespace reader_test
