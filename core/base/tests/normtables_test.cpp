// Tests of the installed norm tables: regenerated from their CSV sources they are identical,
// dbfdump (shapelib) reads the same cells as the core's reader, and the values pass the
// checks of the standards they come from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/base/ipsfort.h"
#include "testsupport/tvl_scratch.h"

namespace fs = std::filesystem;

namespace {

// Installed tables that the tests compare against or load; the core's engine is started on this
// same folder.
const fs::path kExt = fs::path(TVL_SOURCE_DIR) / "data" / "EXT";
const char* const kTables[] = {"CTDOP0.DBF", "CKLTOS.DBF", "CKLTWW.DBF", "CTHOKRW.DBF"};

// Collects what the command writes to standard output. The exit status is dropped and a pipe that
// cannot be opened gives an empty string, so the caller has to judge success from the text.
std::string run(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

/// Loads a table into the engine with a query that always succeeds on a non-empty table.
const core::DbfTable& load(core::Ipsfort& e, const std::string& name)
{
    std::int16_t ios = 0;
    float out[1];
    // Every bound in these tables is at least 0, so the condition holds from the first row on and
    // the query serves only to bring the table into a slot.
    const core::DbfCondition c[] = {{"NOMMAX", ".GE.", core::DbfCell::number(0)}};
    e.choizi(ios, name, 2, 1, out, 1, c);
    EXPECT_EQ(ios, 0) << name;
    // The engine chooses the slot, so all are searched. Only the first name.size() characters of
    // courtb are compared, which leaves anything after the name out of account. The returned
    // reference is into the engine's slot: the engine must outlive it.
    for (int s = 1; s <= core::kDbfSlots; ++s) {
        const std::string& n = e.slot(s).courtb;
        if (n.substr(0, name.size()) == name) return e.slot(s);
    }
    // This failure does not stop the test, and a reference must still be returned, hence slot 1 as
    // a stand-by.
    ADD_FAILURE() << name << " not loaded";
    return e.slot(1);
}

TEST(NormTables, RegeneratedFromTheirSourcesAreIdentical)
{
    const tvl::testing::ScratchDir scratch("normtables");
    const fs::path out = scratch / "tables";
    // The single quotes keep paths with spaces as one shell argument each.
    const std::string cmd =
        "python3 '" + std::string(TVL_SOURCE_DIR) + "/tools/normtables/gen_normtables.py' '" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char* t : kTables) {
        EXPECT_EQ(tvl::testing::readFileBytes(out / t), tvl::testing::readFileBytes(kExt / t))
            << t << " differs from its generated form";
    }
}

class DbfdumpAgrees : public ::testing::TestWithParam<const char*> {};

// dbfdump -m prints "Record: n" and then one "NAME: value" line per field.
TEST_P(DbfdumpAgrees, CellByCell)
{
    const std::string name = GetParam();
    // Error output is merged into the dump so that a failed start shows up in the assertion
    // message below.
    const std::string dump = run("dbfdump -m '" + (kExt / name).string() + "' 2>&1");
    ASSERT_NE(dump.find("Record: 0"), std::string::npos) << dump;
    core::Ipsfort e;
    e.initipsfort(kExt.string());
    const core::DbfTable& t = load(e, name);
    std::istringstream in(dump);
    std::string line;
    // Zero means that no record has begun, which lets the header lines be skipped. dbfdump counts
    // records from 0 and cell() from 1, so "Record: 0" becomes 1.
    long record = 0;
    int field = 0;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.rfind("Record: ", 0) == 0) {
            record = std::stol(line.substr(8)) + 1;
            field = 0;
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos || record == 0) continue;
        ++field;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        // Field names are held in fixed bytes: up to 8 are taken and cut at the first NUL. at()
        // throws if the dump has more fields than the reader knows.
        std::string fname(t.ncham.at(static_cast<std::size_t>(field - 1)).data(), 8);
        fname.resize(fname.find('\0') == std::string::npos ? 8 : fname.find('\0'));
        ASSERT_EQ(line.substr(0, colon), fname) << "record " << record;
        const core::DbfCell& cell = t.cell(record, field);
        // A cell that dbfdump reports as null must read as 0 in the core's reader.
        if (value == "(NULL)") {
            EXPECT_EQ(cell.asReal(), 0.0) << fname << " of record " << record;
        } else if (name == "CTHOKRW.DBF" && field == 1) {
            EXPECT_EQ(cell, core::DbfCell::text(value)) << "record " << record;
        } else {
            const double expected = std::strtod(value.c_str(), nullptr);
            // The margin is absolute up to 1 and relative above: 0.021 may differ by 1e-6, 250 by
            // 2.5e-4.
            EXPECT_NEAR(cell.asReal(), expected, 1e-6 * std::max(1.0, expected)) << fname << " of record " << record;
        }
        ++checked;
    }
    // Without this count, a dump that ended early would pass on the cells it did contain.
    EXPECT_EQ(checked, t.numrcr * t.colchm);
}

// The extension is cut off because googletest allows no dot in a parameter name.
INSTANTIATE_TEST_SUITE_P(NormTables, DbfdumpAgrees, ::testing::ValuesIn(kTables), [](const auto& info) {
    std::string n = info.param;
    return n.substr(0, n.find('.'));
});

struct GradeCase {
    const char* name;
    double size;
    int grade;
    float tolerance;  // mm
};

class IsoGrade : public ::testing::TestWithParam<GradeCase> {};

TEST_P(IsoGrade, IsTheStandardsValue)
{
    const GradeCase& c = GetParam();
    core::Ipsfort e;
    e.initipsfort(kExt.string());
    std::int16_t ios = 0;
    // The start value -1 can equal no expected tolerance, so an unwritten result fails.
    float out[1] = {-1};
    // The lower bound is exclusive and the upper inclusive, so size 120 selects the row that ends
    // at 120, not the one that starts there.
    const core::DbfCondition cond[] = {{"NOMMIN", ".LT.", core::DbfCell::number(c.size)},
                                       {"NOMMAX", ".GE.", core::DbfCell::number(c.size)}};
    // Grade g stands in column g + 4: IT7 is read from column 11.
    e.choizi(ios, "CTDOP0.DBF", c.grade + 4, 1, out, 2, cond);
    ASSERT_EQ(ios, 0);
    EXPECT_FLOAT_EQ(out[0], c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    NormTables, IsoGrade,
    ::testing::Values(GradeCase{"IT7_18_30", 25, 7, 0.021f}, GradeCase{"IT14_30_50", 40, 14, 0.62f},
                      GradeCase{"IT1_up_to_3", 2, 1, 0.0008f}, GradeCase{"IT1_below_1", 0.5, 1, 0.0008f},
                      GradeCase{"IT6_3_6", 5, 6, 0.008f}, GradeCase{"IT11_3_6", 5, 11, 0.075f},
                      GradeCase{"IT8_upper_bound_120", 120, 8, 0.054f}, GradeCase{"IT9_180_250", 200, 9, 0.115f},
                      GradeCase{"IT5_2500_3150", 3150, 5, 0.096f}, GradeCase{"IT18_2500_3150", 3000, 18, 33.0f},
                      GradeCase{"IT12_1000_1250", 1100, 12, 1.05f}),
    [](const auto& info) { return std::string(info.param.name); });

/// Tolerances of a CTDOP0 row in tenths of a micrometre: index 1..18 for IT1..IT18.
std::vector<long> tenthsOfMicron(const core::DbfTable& t, long r)
{
    // Index 0 stays unused so that the index is the grade itself.
    std::vector<long> v(19, 0);
    // Rounding to whole tenths makes the later comparisons exact: 0.021 mm becomes 210, 0.0008 mm
    // becomes 8.
    for (int g = 1; g <= 18; ++g) v[g] = std::lround(t.cell(r, g + 4).asReal() * 10000.0);
    return v;
}

// Certificate of the table: ranges follow each other from 0 to 3150 mm; tolerances grow along
// grades and sizes; from IT6 on every fifth grade is ten times coarser (the standard's
// preferred-number rule), IT6 of 3..6 mm being the one value the standard rounds (7.5 to 8 um).
TEST(NormTables, IsoTablePassesTheStandardsOwnRules)
{
    core::Ipsfort e;
    e.initipsfort(kExt.string());
    const core::DbfTable& t = load(e, "CTDOP0.DBF");
    ASSERT_EQ(t.colchm, 22);
    ASSERT_EQ(t.numrcr, 22);
    EXPECT_EQ(t.cell(1, 1).asReal(), 0.0);
    EXPECT_EQ(t.cell(t.numrcr, 2).asReal(), 3150.0);
    for (long r = 1; r <= t.numrcr; ++r) {
        if (r > 1) {
            // Gaps or overlaps between rows would leave a nominal with no row or with two.
            EXPECT_EQ(t.cell(r, 1).asReal(), t.cell(r - 1, 2).asReal()) << "row " << r;
        }
        const auto v = tenthsOfMicron(t, r);
        // Growth must be strict along the grades, while neighbouring size rows may share a value.
        for (int g = 2; g <= 18; ++g) EXPECT_LT(v[g - 1], v[g]) << "row " << r << " IT" << g;
        if (r > 1) {
            const auto prev = tenthsOfMicron(t, r - 1);
            for (int g = 1; g <= 18; ++g) EXPECT_LE(prev[g], v[g]) << "row " << r << " IT" << g;
        }
        // The last start is 13, since 13 + 5 reaches IT18, the coarsest grade.
        for (int g = 6; g <= 13; ++g) {
            const bool rounded = t.cell(r, 2).asReal() == 6.0 && g == 6;
            if (rounded) {
                // IT11 of this row is 750 tenths: 750 / 10 + 5 is 80, and / 10 * 10 leaves 80,
                // which is 8 um. The plain rule would demand 800 for IT11.
                EXPECT_EQ(v[g], (v[g + 5] / 10 + 5) / 10 * 10) << "row " << r;
            } else {
                EXPECT_EQ(v[g + 5], 10 * v[g]) << "row " << r << " IT" << g;
            }
        }
    }
}

// The older classes take, column by column, the ISO grade data/README.md names for them.
TEST(NormTables, ClassTablesFollowTheirDocumentedGrades)
{
    // Entry c - 1 is the ISO grade of class column c. The first hole class has grade 6, so column
    // 3 of its table must equal column 10 of CTDOP0.
    const int holeGrade[] = {6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17};
    const int shaftGrade[] = {5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 17};
    core::Ipsfort e;
    e.initipsfort(kExt.string());
    // This reference stays in use while two more tables are loaded into the same engine, so it
    // relies on those loads leaving its slot alone.
    const core::DbfTable& iso = load(e, "CTDOP0.DBF");
    for (const auto& [name, grades] : {std::pair{"CKLTOS.DBF", holeGrade}, std::pair{"CKLTWW.DBF", shaftGrade}}) {
        const core::DbfTable& t = load(e, name);
        ASSERT_EQ(t.colchm, 13) << name;
        ASSERT_EQ(t.numrcr, iso.numrcr) << name;
        for (long r = 1; r <= t.numrcr; ++r) {
            EXPECT_EQ(t.cell(r, 1), iso.cell(r, 1));
            EXPECT_EQ(t.cell(r, 2), iso.cell(r, 2));
            for (int c = 1; c <= 11; ++c) {
                EXPECT_EQ(t.cell(r, c + 2), iso.cell(r, grades[c - 1] + 4))
                    << name << " row " << r << " class column " << c;
            }
        }
    }
}

TEST(NormTables, NormalSizesCoverEveryNominalOfEachKind)
{
    core::Ipsfort e;
    e.initipsfort(kExt.string());
    const core::DbfTable& t = load(e, "CTHOKRW.DBF");
    ASSERT_EQ(t.colchm, 13);
    // Holds the upper bound reached so far for each kind. The rows of one kind must ascend without
    // gaps from 0, but rows of different kinds may alternate.
    std::map<std::string, double> reach;
    for (long r = 1; r <= t.numrcr; ++r) {
        std::string kind(t.cell(r, 1).bytes.data(), 8);
        // Trailing blanks are removed so that the padded text gives one key per kind.
        kind.erase(kind.find_last_not_of(' ') + 1);
        const double lo = t.cell(r, 2).asReal();
        const double hi = t.cell(r, 3).asReal();
        EXPECT_EQ(lo, reach.count(kind) ? reach[kind] : 0.0) << kind << " row " << r;
        reach[kind] = hi;
        EXPECT_EQ(t.cell(r, 4).asReal(), 0.0) << "row " << r;
        // With column 4 at 0 and column 13 at least 1, this makes columns 4 to 13 a non-falling
        // series that spans 0 to 1.
        for (int f = 5; f <= 13; ++f) EXPECT_LE(t.cell(r, f - 1).asReal(), t.cell(r, f).asReal());
        EXPECT_GE(t.cell(r, 13).asReal(), 1.0) << "row " << r;
    }
    ASSERT_EQ(reach.size(), 3u);
    // A nominal reaches 9990 mm; a diameter's full size twice that.
    for (const auto& [kind, hi] : reach) EXPECT_GE(hi, 2 * 9990.0) << kind;
}

}  // namespace
