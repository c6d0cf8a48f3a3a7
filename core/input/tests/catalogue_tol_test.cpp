// core/input/tests/catalogue_tol_test.cpp: every coded message of the tolerance, nominal,
// runout and control-card steps has its catalogue record, and its placeholders take the
// parameters the steps pass; their report formats are in the formats file.
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/finddbf.h"
#include "core/base/fixed_text.h"
#include "core/input/run_services.h"
#include "core/input/tests/reported_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace core {
namespace {

namespace fs = std::filesystem;

// Sends one coded message per case through the run's error service into a report file, reads that
// file back as raw bytes and searches it for the expected text. The case table feeds a
// parameterised fixture, so every code gets its own newly opened run and its own pass or fail. The
// format test at the end needs no run: it loads the format table and lays out one record in
// memory.
struct CatalogueCase {
    const char* code;
    std::vector<MsgParam> params;
};

// One entry per code, with the parameters in the order errout receives them. The code also becomes
// the test name, so a repeated code would give two tests the same name, which GoogleTest rejects.
std::vector<CatalogueCase> cases()
{
    using P = MsgParam;
    const P i = P::I(12), r = P::R(0.25f), c = P::C("L7  ");
    return {
        {"E001", {}},
        {"E355", {}},
        {"E411", {c, i, r, P::C("no row")}},
        {"E412", {P::C("DOPL")}},
        {"W413", {c, r}},
        {"W414", {c, i, r}},
        {"W415", {r}},
        {"W417", {i, r, r}},
        {"T417", {i, i}},
        {"K414", {i, i}},
        {"K415", {i, i}},
        {"T416", {i, i}},
        {"W418", {}},
        {"W419", {}},
        {"W420", {}},
        {"W421", {c}},
        {"W422", {c}},
        {"WR41", {P::C(" K(  11-  13)")}},
        {"WR42", {}},
        {"W000", {}},
        {"W401", {}},
        {"W402", {}},
        {"W403", {c}},
        {"W404", {c}},
        {"W405", {}},
        {"W406", {}},
        {"W530", {c}},
        {"W531", {}},
        {"W642", {r, c, i, i, i}},
        {"WR40", {r, c, i, i, i, r}},
        {"T148", {i, i}},
        {"T168", {i}},
        {"T169", {i, P::C(" 10-20 20-10")}},
        {"T178", {}},
        {"WBAD", {i}},
        {"WBAZ", {i}},
        {"K053", {i}},
        {"K054", {i, i}},
        {"K002", {i, r}},
        {"K006", {i}},
        {"K011", {i, i, i}},
        {"K015", {i, i, c}},
        {"W600", {i, i, i, c}},
        {"W601", {i, i, i}},
        {"W602", {i, i, i}},
        {"W603", {i, i, i, r, r}},
        {"W604", {i, i, i}},
        {"W605", {i, i, i, r}},
    };
}

class CatalogueRecords : public ::testing::TestWithParam<CatalogueCase> {
protected:
    // Must stay the first member: the references below bind to its parts, and members are
    // initialised in the order of declaration.
    testing::ReportedRun r{"cat_tol"};
    const fs::path& dir = r.dir;
    std::unique_ptr<RunContext>& run = r.run;
    finddbf_state& tables = r.tables;

    void SetUp() override
    {
        r.open();
        run->params.ierrout_test = 1;  // no code ends the run
    }
};

TEST_P(CatalogueRecords, TextWithItsParameters)
{
    RunStructureServices svc(*run, tables);
    // The extra lines are set for every code, although only the W000 case looks for their text.
    run->err.addlist[1] = fit("   extra line of the chain", 255);
    run->err.addlist[2] = fit("@@@", 255);
    svc.errout(GetParam().code, GetParam().params, 0, 0);
    // The file is opened separately for reading below, so text still held in the unit's buffer
    // would be missed without this flush.
    run->units.flush(kUnitReport);
    std::ifstream in(dir / "TIRVELO.REZ", std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string rez = ss.str();
    if (std::string(GetParam().code) == "W000")  // a continuation: its lines only
        EXPECT_NE(rez.find("extra line of the chain"), std::string::npos) << rez;
    else
        EXPECT_NE(rez.find(GetParam().code), std::string::npos) << rez;
    // Finding the code is not enough, since an error text could quote it too; these two marks must
    // therefore be absent.
    EXPECT_EQ(rez.find("ERROUT bad"), std::string::npos) << rez;
    EXPECT_EQ(rez.find("ERRORS13.CNT"), std::string::npos) << rez;  // the record was found
}

INSTANTIATE_TEST_SUITE_P(Codes, CatalogueRecords, ::testing::ValuesIn(cases()),
                         [](const auto& i) { return std::string(i.param.code); });

TEST(ReportFormats, TolerancesAndSuggestions)
{
    fout_table formats;
    // Fatal on failure, because the lookups below mean nothing without a loaded table.
    ASSERT_EQ(load_extekvo_fmt(formats, std::string(TVL_SOURCE_DIR) + "/data/EXT/EXTEKVO13.FMT"), 0);
    for (int n : {9994, 9996, 9998}) EXPECT_EQ(fout(formats, 3, n).find("FOUT ERROR"), std::string::npos) << n;
    const FmtOutput out = format_records(
        fout(formats, 5, 421), {FmtValue(std::string("L3  ")), FmtValue(std::int32_t{11}), FmtValue(std::int32_t{13}),
                                FmtValue(std::int32_t{20}), FmtValue(0.05), FmtValue(0.016)});
    ASSERT_EQ(out.records.size(), 1u);
    EXPECT_NE(out.records[0].find("L3"), std::string::npos);
    // The value 0.016 must come out with four decimals, hence the trailing zero; searching for a
    // substring leaves the column widths free.
    EXPECT_NE(out.records[0].find("0.0160"), std::string::npos);
}

}  // namespace
}  // namespace core
