// Tests of the option prints at the head of the report.
#include "core/base/option_prints.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/fout_m.h"
#include "core/base/tests/run_fixture.h"

namespace {

using testing_run::RunTest;

// Checks what the option, project data and notes prints write to the report for given switches.
// SetUp fills the values directly in the context instead of reading an option file, and leaves the
// print switches alone. A test therefore sets its switches first, calls the print, and then
// searches the report, either as UTF-8 through report() or as raw bytes where control characters
// and line drawing count.
class OptionPrints : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        ASSERT_EQ(core::load_extekvo_fmt(ctx_->formats, testing_run::kExt + "/EXTEKVO13.FMT"), 0);
        ctx_->options.cnomdir = core::fit(" [1,2]", 130);
        ctx_->tvl.iso_oct = 1;
        ctx_->tvl.freedop = "14";
        ctx_->tvl.freedop_zag = "16";
        ctx_->tvl.lgauss = 5;
        ctx_->tvl.pogr = 0.5f;
        ctx_->tvl.zkpr = 1.0f;
    }
    core::tvl_preread pr_;
};

TEST(OptionPrintsWords, YesNo)
{
    EXPECT_EQ(core::ret_yes_no_word(0), core::cp866(" Нет"));
    EXPECT_EQ(core::ret_yes_no_word(1), core::cp866("  Да"));
    // Any value other than 0 tested here counts as yes, so a switch holding 2 prints like one
    // holding 1. Both words are four characters wide.
    EXPECT_EQ(core::ret_yes_no_word(2), core::cp866("  Да"));
}

// Each format takes exactly the values the print passes: one record each, no reversion.
TEST_F(OptionPrints, OneRecordPerFormat)
{
    for (std::int16_t prinbien : {0, 1}) {
        // The report is removed and opened anew in each round, so the count below covers the
        // records of one round and not the sum of both.
        std::filesystem::remove(dir_ / "TIRVELO.REZ");
        ctx_->units.open(core::kUnitReport, (dir_ / "TIRVELO.REZ").string(), core::Units::Mode::write);
        ctx_->tvl.prinparams = 1;
        ctx_->tvl.prininfo = 1;
        ctx_->tvl.prinbien = prinbien;
        core::print_tvl_options(*ctx_, pr_);
        const std::string r = report();
        // One record comes from prinparams and one from prininfo. A format given more values than
        // it has fields would start over on a new record and raise this count.
        EXPECT_EQ(std::count(r.begin(), r.end(), '\n'), 2) << r;
        EXPECT_EQ(r.find("FOUT ERROR"), std::string::npos) << r;
    }
}

TEST_F(OptionPrints, NothingWithoutTheSwitches)
{
    // SetUp has given the options values, but no switch is on, so neither print may write even an
    // empty record.
    core::print_tvl_options(*ctx_, pr_);
    core::print_nvx_notes_and_zorora_dump(*ctx_);
    EXPECT_EQ(report(), "");
}

TEST_F(OptionPrints, ParametersWithoutRunouts)
{
    ctx_->tvl.prinparams = 1;
    ctx_->tvl.prineqv = 2;
    core::print_tvl_options(*ctx_, pr_);
    const std::string r = report();
    // The norm name comes from iso_oct: 1 prints as ISO here, 2 prints as OCT in the next test.
    EXPECT_NE(r.find("Учет биений: Нет; направления: [1,2]; неуказанные отклонения: ISO "), std::string::npos) << r;
    EXPECT_NE(r.find("детали: 14, заготовки: 16"), std::string::npos) << r;
    EXPECT_NE(r.find("печать размерных цепей:  Да"), std::string::npos) << r;
    // The body type is named once detail_3d_type is set to 1, as the next test does; here it keeps
    // its initial value.
    EXPECT_EQ(r.find("тело вращения"), std::string::npos) << r;
}

TEST_F(OptionPrints, ParametersWithRunoutsAndTheOlderSystem)
{
    ctx_->tvl.prinparams = 1;
    ctx_->tvl.prinbien = 1;
    ctx_->tvl.iso_oct = 2;
    ctx_->tvl.detail_3d_type = 1;
    // The runout base and value come from the preread data, not from the context, and appear
    // because prinbien is on. 0.07 prints with four decimals.
    pr_.bien.bien_det_base = 3;
    pr_.bien.bien_det_value = 0.07f;
    core::print_tvl_options(*ctx_, pr_);
    const std::string r = report();
    EXPECT_NE(r.find("Параметры расчета (тело вращения) . Учет биений:  Да"), std::string::npos) << r;
    EXPECT_NE(r.find("неуказанные отклонения: OCT "), std::string::npos) << r;
    EXPECT_NE(r.find("база биения детали:    3, биение детали: 0.0700"), std::string::npos) << r;
}

TEST_F(OptionPrints, ProjectData)
{
    ctx_->tvl.prininfo = 1;
    // The text is turned into CP866 before it is padded to 50, because the report holds CP866 and
    // report() converts it back. The print drops the padding, so the semicolon follows the name
    // directly.
    ctx_->common.spartnumber = core::fit(core::cp866("ВАЛ-01"), 50);
    ctx_->common.sworkshop = core::fit("5", 50);
    core::print_tvl_options(*ctx_, pr_);
    EXPECT_NE(report().find("Деталь: ВАЛ-01; цех: 5; технолог: ; проект: "), std::string::npos) << report();
}

TEST_F(OptionPrints, NotesWithLineBreaks)
{
    ctx_->common.fl_prinnotes = 1;
    // The characters "#13" in a note stand for a line break. Each line goes out after a lone CR
    // and three blanks, so "a#13b" becomes "\r   a\r   b" within the record.
    ctx_->common.s_notes = core::fit("a#13b", 20000);
    core::print_nvx_notes_and_zorora_dump(*ctx_);
    ctx_->units.flush(ctx_->filesys.uout);  // the report is still open: its buffer goes to the file
    const std::string r = tvl::testing::readFileBytes(dir_ / "TIRVELO.REZ");
    EXPECT_NE(r.find(" \r   a\r   b"), std::string::npos);
    ctx_->common.fl_prinnotes = 2;  // read, but not printed
    ctx_->common.fl_kulmanprn = 1;
    // These bytes must reach the report unchanged, which is why the file is read back raw and not
    // through report().
    ctx_->common.s_kulmanprndump = core::fit("\xB3\xC4\xC4\xB3", 20000);
    core::print_nvx_notes_and_zorora_dump(*ctx_);
    ctx_->units.flush(ctx_->filesys.uout);
    const std::string r2 = tvl::testing::readFileBytes(dir_ / "TIRVELO.REZ");
    EXPECT_NE(r2.find(core::cp866("Эскиз детали с кульмана:")), std::string::npos);
    EXPECT_NE(r2.find(" \r   \xB3\xC4\xC4\xB3"), std::string::npos);
    EXPECT_EQ(r2.find("a#13b"), std::string::npos);
}

}  // namespace
