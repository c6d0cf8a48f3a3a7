// Tests of the contour, dimension and stage-plan options and of their print.
#include "core/base/nvx_options.h"

#include <gtest/gtest.h>

#include "core/base/fout_m.h"
#include "core/base/tvl_options.h"
#include "core/base/tests/run_fixture.h"

namespace {

using testing_run::RunTest;

// Feeds sample option files through the option readers and checks the resulting fields, then
// checks the report text that the contour print makes from them. Each test calls read() once,
// which puts the chosen sample into the work folder as TIRVELO.OPT and fills pr_ and o_ from it.
// The print tests then pass o_ to print_nvx_contour_options and search report(), which is UTF-8,
// so the Russian literals can be compared directly.
class NvxOptions : public RunTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first: it creates ctx_, which the format load below
        // dereferences.
        RunTest::SetUp();
        ASSERT_EQ(core::load_extekvo_fmt(ctx_->formats, testing_run::kExt + "/EXTEKVO13.FMT"), 0);
    }
    void read(const char* file)
    {
        // copy_file without an overwrite option throws when the target exists, so a second read()
        // in one test would fail here.
        std::filesystem::copy_file(std::string(TVL_TESTDATA_DIR) + "/input_options/" + file, dir_ / "TIRVELO.OPT");
        core::init_tvl_options(*ctx_);
        core::init_nvx_options(*ctx_, pr_, o_);
    }
    core::tvl_preread pr_;
    core::nvx_options o_;
};

TEST_F(NvxOptions, ContourSequencesAndDimensions)
{
    read("CONTOURS.OPT");
    const core::contour_options& c = o_.contour;
    EXPECT_EQ(c.pseudographics, 1);
    EXPECT_EQ(c.contour_make, 3);  // sequences 0, 4 and 7 are usable
    // Usable sequences are packed into entries 1 to 3, whatever numbers they have in the option
    // file.
    EXPECT_EQ(std::string(core::trimr(c.contour_seq_for_print[1])), "1,2,(3,4),5@2 90");
    EXPECT_EQ(std::string(core::trimr(c.contour_seq_for_print[2])), "(5,6),7");
    EXPECT_EQ(std::string(core::trimr(c.contour_seq_for_print[3])), "9");
    // The working copy differs from the print copy: brackets become blanks and the part from "@"
    // is dropped, so "(3,4),5@2 90" turns into " 3,4 ,5".
    EXPECT_EQ(std::string(core::trimr(c.contour_seq[1])), "1,2, 3,4 ,5");
    const std::int16_t surfaces[] = {1, 2, 3, 4, 5, 6, 7, 9};
    ASSERT_EQ(pr_.surfunicaslistsize, 8);
    // The list counts from 1, the expected array from 0. Surface 5 stands in both the first and
    // the second sequence but enters the list once, which leaves eight surfaces.
    for (long i = 1; i <= 8; ++i) EXPECT_EQ(pr_.surfunicaslist[i], surfaces[i - 1]);
    EXPECT_EQ(c.contour_draw, 1);
    EXPECT_EQ(c.dim_make, 1);
    EXPECT_EQ(c.dim_data, 0);  // only read without dimension making
    EXPECT_EQ(c.dim_draw, 1);
    EXPECT_FLOAT_EQ(c.dim_txt, 3.4f);
    // The distance follows the text height: 4.0 * 3.4 * 3.3 = 44.88 here, and the default height
    // 1.7 gives the 22.44 of the next test.
    EXPECT_FLOAT_EQ(c.dim_dist, 4.0f * 3.4f * 3.3f);
    EXPECT_EQ(c.dim_lay, 5);
    // 240 differs from the default 235 at this index, so it shows that the numbers of the option
    // file were taken.
    EXPECT_EQ(o_.plan.plan_etoperationnumbers[11], 240);  // twelve numbers are kept
    EXPECT_EQ(report().find("GR90"), std::string::npos);
}

TEST_F(NvxOptions, DefaultsWithoutTheSection)
{
    read("NORMS_ISO.OPT");
    EXPECT_EQ(o_.contour.contour_make, 0);
    EXPECT_EQ(o_.contour.contouraslist, 0);
    EXPECT_FLOAT_EQ(o_.contour.dim_txt, 1.7f);
    EXPECT_FLOAT_EQ(o_.contour.dim_dist, 22.44f);
    EXPECT_EQ(std::string(core::trimr(o_.plan.s_plan_diffprof)), "3,2,1,1");
    EXPECT_EQ(o_.plan.plan_etoperationnumbers[12], 250);
    EXPECT_EQ(std::string(core::trimr(o_.plan.etptablename)), "DEFAULT");
}

TEST_F(NvxOptions, SketchCommandWithoutUsableSequenceIsGr90)
{
    read("NO_SEQUENCE.OPT");
    EXPECT_EQ(o_.contour.contour_make, 0);
    EXPECT_NE(report().find("GR90"), std::string::npos) << report();
}

TEST_F(NvxOptions, ContoursAsListsAndThirteenStageNumbers)
{
    read("CONTOURS_AS_LISTS.OPT");
    EXPECT_EQ(o_.contour.contour_make, 0);
    EXPECT_EQ(o_.contour.contouraslist, 2);
    EXPECT_EQ(o_.contour.contour_draw, 0);  // not read without contour making
    EXPECT_EQ(o_.contour.dim_draw, 0);
    EXPECT_EQ(o_.contour.dim_data, 1);
    EXPECT_EQ(o_.plan.plan_etoperationnumbers[11], 235);  // 13 numbers: the defaults
    EXPECT_EQ(o_.plan.plan_usettrzag, 0);
    EXPECT_EQ(o_.plan.plan_cutitstep, 3);
}

TEST_F(NvxOptions, PrintOfTheSketchCommand)
{
    read("CONTOURS.OPT");
    core::print_nvx_contour_options(*ctx_, o_);
    const std::string r = report();
    EXPECT_NE(r.find("Параметры построения контуров"), std::string::npos) << r;
    EXPECT_NE(r.find("Построение контуров:  Да; контуры как списки поверхностей: Нет\r Вывод контуров в отчет:  Да"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("Последовательности контуров:"), std::string::npos) << r;
    // The line end in the searched text matters: it makes the check fail if the "@2 90" tail still
    // followed the 5.
    EXPECT_NE(r.find("  1: 1,2,(3,4),5\r\n"), std::string::npos) << r;  // cut before "@"
    EXPECT_NE(r.find("Простановка размеров:  Да; вывод размеров в отчет:  Да"), std::string::npos) << r;
    EXPECT_NE(r.find("высота текста:  3.40; слоев размерных линий:  5"), std::string::npos) << r;
    EXPECT_EQ(r.find("Контуры как списки"), std::string::npos) << r;
}

TEST_F(NvxOptions, PrintOfThePlanCommand)
{
    read("CONTOURS_AS_LISTS.OPT");
    core::print_nvx_contour_options(*ctx_, o_);
    const std::string r = report();
    EXPECT_EQ(r.find("Последовательности контуров:"), std::string::npos) << r;
    EXPECT_NE(r.find("Контуры как списки поверхностей:"), std::string::npos) << r;
    EXPECT_NE(r.find("  1: 1,2,3\r\n"), std::string::npos) << r;
    EXPECT_NE(r.find("  2: 4,5\r\n"), std::string::npos) << r;
    EXPECT_NE(r.find("WP12"), std::string::npos) << r;  // the blank is a list, but none is given
    EXPECT_NE(r.find("Профиль шагов квалитетов между этапами: 3,2,1,1"), std::string::npos) << r;
    EXPECT_NE(r.find("Наибольший шаг квалитетов между этапами:  3; шаг номеров операций:  30"), std::string::npos) << r;
}

}  // namespace
