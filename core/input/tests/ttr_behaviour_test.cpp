// The technology-table reader on a free row (no end surface) numbered above the operation it
// stands in: the engineer is sent to the row's end-surface cell; and in the runout setting with
// one prefixed direction, a runout base of another direction is named as the blank's (WZ01) on
// the first operation's lines and as an operation's (WT01) on the others.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include "core/input/ekvotkr_m.h"
#include "core/input/ekvottr_m.h"
#include "core/input/tests/reader_fixture.h"

namespace reader_test {
namespace {

class TtrFreeRows : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        for (int s = 1; s <= 8; ++s) {
            const long i = ++pr_->savedsurflistcurrdirsize;
            pr_->savedsurflistcurrdir(i, 1) = static_cast<std::int16_t>(s);
            pr_->savedsurflistcurrdir(i, 2) = s <= 6 ? 1 : 2;  // 7 and 8 in direction 2
        }
        ctx_->tvl.direction = 1;
        ctx_->tvl.control_card_switch = 1;
        ctx_->tvl.freedop_zag_quality = 14;
        ctx_->ekvottr.usegridzminvalue = 1;
    }
};

TEST_F(TtrFreeRows, FreeRowAboveTheRunningOperationPointsAtItsEndSurface)
{
    // Free rows are the optimisation's alternatives: elsewhere a row without an end surface has
    // no direction and stops the read before.
    ctx_->tvl.optimization = 1;
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}},
                {{"", "", "", "1", "2", "", "20", "0.2", "-0.2"},
                 {"10", "", "", "1", "3", "", "", "", "", "", "0.3"},
                 {"20", "", "", "2", "0", "", "", "0.1", "-0.1"}});
    EXPECT_STOP(core::ekvottr_read_lines(*rc_), 243, "");
    const ErrTrailer t = errTrailer();
    EXPECT_EQ(t.code, "T660");
    EXPECT_EQ(t.row, 3);
    EXPECT_EQ(t.column, 5);
    const std::string rez = report();
    EXPECT_NE(rez.find("T660 Свободная строка с операцией 20   после операций с меньшими номерами."), std::string::npos)
        << rez;
}

// Each line takes its own operation and allowance, whether its texts repeat the line before
// (a blank operation repeats it), differ from it, or come back to an earlier line's.
TEST_F(TtrFreeRows, EachLineDecodesItsOwnOperationAndAllowance)
{
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}},
                {{"", "", "", "1", "2", "", "20", "0.2", "-0.2"},
                 {"10", "", "", "1", "3", "", "", "", "", "", "0.3"},
                 {"20", "", "", "1", "4", "", "", "", "", "", "0.5"},
                 {"", "", "", "1", "5", "", "", "", "", "", "0.5"},
                 {"30", "", "", "1", "6", "", "", "", "", "", "0.3"},
                 {"30", "", "", "2", "3", "", "", "", "", "", "0.7"}});
    core::ekvottr_read_lines(*rc_);
    const auto& t = ctx_->ttr;
    ASSERT_EQ(t.it, 6);
    const std::int16_t nops[] = {0, 10, 20, 20, 30, 30};
    const float allowances[] = {0.0f, 0.3f, 0.5f, 0.5f, 0.3f, 0.7f};
    for (long i = 1; i <= 6; ++i) {
        EXPECT_EQ(t.nop[i], nops[i - 1]) << i;
        EXPECT_FLOAT_EQ(t.z[i], allowances[i - 1]) << i;
    }
}

// With the optimisation asked for but no alternative in the table there is nothing to choose:
// the run goes on without the optimisation and the table is ordered as usual.
TEST_F(TtrFreeRows, OptimisationWithoutAlternativesOrdersTheTable)
{
    ctx_->tvl.optimization = 1;
    ctx_->tvl.optimization_work = 1;
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}},
                {{"", "", "", "1", "2", "", "20", "0.2", "-0.2"}, {"10", "", "", "1", "2", "", "", "", "", "", "0.3"}});
    core::ekvotkr(*rc_, false);
    core::ekvottr(*rc_);
    EXPECT_EQ(errTrailer().code, "");
    EXPECT_EQ(ctx_->tvl.optimization_work, 0);
    EXPECT_EQ(ctx_->ttr.iz, 1);
}

// The runout base of each line is kept, as a four-digit field, for the output files; a base kept
// from an earlier read of the line stays.
TEST_F(TtrFreeRows, RunoutBaseOfEachLineIsKeptOnce)
{
    ctx_->tvl.prinbien = 1;
    ctx_->tvl.direction = 99;
    pr_->bien.autogenerbienbase = 0;
    auto& common = ctx_->common;
    for (std::int16_t s : {1, 2, 3}) {
        common.lk[++common.il] = s;
        common.vl[common.il] = 1;
    }
    ctx_->bien.arrbr[3] = "  17";
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}},
                {{"", "1", "0.05", "1", "2"},
                 {"10", "2", "0.02", "2", "3", "", "", "", "", "", "0.2"},
                 {"10", "1", "0.03", "1", "3", "", "", "", "", "", "0.2"}});
    core::ekvottr_read_lines(*rc_);
    ASSERT_EQ(errTrailer().code, "");
    EXPECT_EQ(std::string(ctx_->bien.arrbr[1]), "   1");
    EXPECT_EQ(std::string(ctx_->bien.arrbr[2]), "   2");
    EXPECT_EQ(std::string(ctx_->bien.arrbr[3]), "  17");
}

// A free row within the running operation is one of its alternatives: no message.
TEST_F(TtrFreeRows, FreeRowOfTheRunningOperationIsAnAlternative)
{
    ctx_->tvl.optimization = 1;
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}},
                {{"", "", "", "1", "2", "", "20", "0.2", "-0.2"},
                 {"10", "", "", "1", "3", "", "", "", "", "", "0.3"},
                 {"10", "", "", "2", "0", "", "", "0.1", "-0.1"}});
    core::ekvottr_read_lines(*rc_);
    EXPECT_EQ(errTrailer().code, "");
    EXPECT_EQ(report().find("T660"), std::string::npos);
}

// An operation's runout line without a base, when no existing base other than its own axis and
// end surface can stand in: the engineer is sent to the base cell of the line.
TEST_F(TtrFreeRows, RunoutLineWithoutAnyBaseToTakePointsAtTheBaseCell)
{
    ctx_->tvl.prinbien = 1;
    ctx_->tvl.direction = 99;
    pr_->bien.autogenerbienbase = 1;
    auto& common = ctx_->common;
    for (std::int16_t s : {1, 2}) {
        common.lk[++common.il] = s;
        common.vl[common.il] = 1;
    }
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ОСЬ", 1}},
                {{"", "", "0.05", "1", "2"}, {"10", "", "0.02", "1", "2", "", "", "", "", "", "0.2"}});
    // The part's surfaces by kind: 1 the axis (kind 4), 2 a face (kind 7).
    pr_->detailsurfitsize = 2;
    pr_->detailsurfit_surf[1] = 1, pr_->detailsurfit_kind[1] = 4;
    pr_->detailsurfit_surf[2] = 2, pr_->detailsurfit_kind[2] = 7;
    EXPECT_STOP(core::ekvottr_read_lines(*rc_), 243, "");
    const ErrTrailer t = errTrailer();
    EXPECT_EQ(t.code, "T662");
    EXPECT_EQ(t.row, 2);
    EXPECT_EQ(t.column, 2);
}

struct AlienBaseCase {
    const char* name;
    int norlithMode;
    const char* firstOperation;      // the number of the blank's lines
    std::vector<const char*> codes;  // the warning of each line, in line order
};
void PrintTo(const AlienBaseCase& c, std::ostream* os) { *os << c.name; }

class TtrAlienRunoutBase : public TtrFreeRows, public ::testing::WithParamInterface<AlienBaseCase> {};

TEST_P(TtrAlienRunoutBase, BlanksLinesAndOperationsLinesAreToldApart)
{
    const AlienBaseCase& c = GetParam();
    errorsDoNotStop();
    ctx_->tvl.prinbien = 1;
    ctx_->tvl.direction = 99;
    ctx_->tvl.nomdir_single = 1;
    ctx_->dwg.norlithmode = static_cast<std::int16_t>(c.norlithMode);
    pr_->bien.autogenerbienbase = 0;
    auto& common = ctx_->common;
    for (std::int16_t s : {1, 2, 3}) {
        common.lk[++common.il] = s;
        common.vl[common.il] = 1;
    }
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}},
                {{c.firstOperation, "7", "0.05", "1", "2"}, {"10", "8", "0.02", "2", "3", "", "", "", "", "", "0.2"}});
    core::ekvottr_read_lines(*rc_);
    const std::string rez = report();
    std::vector<std::string> codes;
    for (std::size_t at = 0; (at = rez.find_first_of("W", at)) != std::string::npos; ++at) {
        const std::string code = rez.substr(at, 4);
        if (code == "WZ01" || code == "WT01") codes.push_back(code);
    }
    EXPECT_EQ(codes, std::vector<std::string>(c.codes.begin(), c.codes.end())) << rez;
}

INSTANTIATE_TEST_SUITE_P(Input, TtrAlienRunoutBase,
                         ::testing::Values(AlienBaseCase{"blank_unnumbered", 0, "", {"WZ01", "WT01"}},
                                           // Without the CAD table's operations the blank is the operation 0 only.
                                           AlienBaseCase{"blank_numbered_without_cad_table", 0, "5", {"WT01", "WT01"}},
                                           AlienBaseCase{"blank_numbered_with_cad_table", 1, "5", {"WZ01", "WT01"}}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace reader_test
