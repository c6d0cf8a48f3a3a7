// End-to-end tests of the calculation core: the built dimsolv-Q on copies of the sample work
// folders (testdata/samples) in fresh temporary folders, checked through the files the main
// program, the boards, the bridge and the graph viewer read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/fout_m.h"
#include "core/base/fixed_text.h"
#include "core/base/tests/test_support.h"
#include "tools/fixtures/sample_projects.h"

namespace fs = std::filesystem;

namespace {

const std::string kCore = std::string(TVL_BIN_DIR) + "/dimsolv-Q";
const std::string kSamples = std::string(TVL_TESTDATA_DIR) + "/samples";
constexpr int kCodedStop = 243;
constexpr char kErrTrailer = '\x1A';
constexpr std::size_t kPlanLineLength = 420;

using tvl::testing::linesOf;

/// The code of the error trailer of "TIRVELO.ERR" (0x1A, code, column, row), blank when none.
std::string trailer_code(const std::string& err)
{
    const std::size_t p = err.find(std::string(1, kErrTrailer) + "\r\n");
    return p == std::string::npos ? std::string() : err.substr(p + 3, 4);
}

/// A run of the core on a copy of a sample.
class SampleRun {
public:
    explicit SampleRun(const std::string& sample) : work_(dir_ / "work")
    {
        tvl::testing::copyFolder(kSamples + "/" + sample, work_);
    }
    tvltest::RunResult run() { return tvltest::run_program(kCore, {work_ + "/", "TIRVELO.REZ", ""}, dir_.path()); }
    std::string file(const std::string& name) const { return tvl::testing::readFileBytes(work_ + "/" + name); }
    bool has(const std::string& name) const { return std::filesystem::exists(work_ + "/" + name); }
    const std::string& work() const { return work_; }
    const tvl::testing::ScratchDir& dir() const { return dir_; }
    /// Sets one key of the options file (the line "KEY=value" must exist).
    void set_option(const std::string& key, const std::string& value)
    {
        std::string opt = file("TIRVELO.OPT");
        const std::size_t p = opt.find("\r\n" + key + "=");
        ASSERT_NE(p, std::string::npos) << key;
        const std::size_t e = opt.find("\r\n", p + 2);
        opt.replace(p + 2, e - p - 2, key + "=" + value);
        tvl::testing::writeFileBytes(work_ + "/TIRVELO.OPT", opt);
    }

private:
    tvl::testing::ScratchDir dir_;
    std::string work_;
};

// ---- Checks of the output files ------------------------------------------------------------

/// Every report line is keyed for the main program's reader by its first character: a blank
/// (free-format record), "~" (end of a message), "@" or "$" (font markers), the letter of a
/// message code, or the asterisks of the plan banner; empty records are allowed.
void expect_report_keys(const std::string& rez)
{
    for (const std::string& l : linesOf(rez)) {
        if (l.empty()) continue;
        const char c = l[0];
        EXPECT_TRUE(c == ' ' || c == '~' || c == '@' || c == '$' || c == '*' || (c >= 'A' && c <= 'Z'))
            << "report line: " << l;
    }
}

/// Every line of the dimension file is a field line: "(" pairs ("KEY" . value) ")", the key
/// NOP first, one blank around the dot, no parenthesis inside a value.
void expect_field_lines(const std::string& dim)
{
    static const std::regex kLine(R"re(^ ?\(\("NOP" \. -?\d+\)(\("[A-Za-z_]+" \. [^()]*\))+\)$)re");
    const std::vector<std::string> lines = linesOf(dim);
    ASSERT_FALSE(lines.empty());
    for (const std::string& l : lines) {
        EXPECT_TRUE(std::regex_match(l, kLine)) << "dimension line: " << l;
        EXPECT_NE(l.find("(\"NR\" . "), std::string::npos) << l;
        EXPECT_NE(l.find("(\"KR\" . "), std::string::npos) << l;
    }
}

/// Graphviz accepts the file after conversion to UTF-8, as the main program shows it.
void expect_dot_accepts(const SampleRun& r, const std::string& name)
{
    const std::string utf8 = core::utf8_from_cp866(r.file(name));
    const std::string converted = r.dir() / (name + ".utf8.gv");
    tvl::testing::writeFileBytes(converted, utf8);
    const tvltest::RunResult dot = tvltest::run_program("/usr/bin/dot", {"-Tplain", converted}, r.dir().path());
    EXPECT_EQ(dot.status, 0) << name << ": " << dot.err;
    EXPECT_NE(dot.out.find("graph "), std::string::npos) << name;
}

/// The contour file: portions of a header (two reals, operation, line count) and that many
/// segment lines (seven integers, four reals).
void expect_contour_file(const std::string& ctr)
{
    const std::vector<std::string> lines = linesOf(ctr);
    ASSERT_FALSE(lines.empty());
    std::size_t i = 0;
    int portions = 0;
    while (i < lines.size()) {
        float w = 0, h = 0;
        std::int32_t oper = 0, count = 0;
        ASSERT_EQ(core::read_free(lines[i], {core::into(w), core::into(h), core::into(oper), core::into(count)}),
                  core::ReadStatus::ok)
            << "header: " << lines[i];
        ASSERT_GE(count, 0);
        ++portions;
        for (std::int32_t k = 1; k <= count; ++k) {
            ASSERT_LT(i + k, lines.size()) << "portion of operation " << oper << " is cut";
            std::int32_t n[7];
            float x[4];
            std::vector<core::FmtTarget> t;
            for (auto& v : n) t.push_back(core::into(v));
            for (auto& v : x) t.push_back(core::into(v));
            EXPECT_EQ(core::read_free(lines[i + k], t), core::ReadStatus::ok) << lines[i + k];
        }
        i += static_cast<std::size_t>(count) + 1;
    }
    EXPECT_GE(portions, 1);
}

/// Every line of a generated technology table reads with the core's own technology layout.
void expect_technology_lines(const std::string& ttp)
{
    core::fout_table formats;
    ASSERT_EQ(core::load_extekvo_fmt(formats, std::string(TVL_BIN_DIR) + "/EXT/EXTEKVO13.FMT"), 0);
    const std::string layout(core::trimr(core::fout(formats, 13, 45)));
    const std::vector<std::string> lines = linesOf(ttp);
    ASSERT_FALSE(lines.empty());
    for (const std::string& l : lines) {
        if (!l.empty() && l[0] == '*') continue;  // a line the calculation did not choose
        std::string nop, runout, nom, quality, zmin, metric, tag, dwg;
        std::int16_t base = 0, nr = 0, kr = 0, dir = 0;
        float bo = 0, ho = 0;
        EXPECT_EQ(core::read_record(
                      layout, l,
                      {core::into(nop, 10), core::into(base), core::into(runout, 10), core::into(nr), core::into(kr),
                       core::into(dir), core::into(nom, 11), core::into(bo), core::into(ho), core::into(quality, 4),
                       core::into(zmin, 11), core::into(metric, 10), core::into(tag, 10), core::into(dwg, 50)}),
                  core::ReadStatus::ok)
            << l;
        EXPECT_GT(kr, 0) << l;
    }
}

// ---- Every sample, one row each ------------------------------------------------------------

struct SampleCase {
    const char* name;
    int command;
    std::vector<std::string> files;    ///< written by the run
    std::vector<std::string> missing;  ///< not there after the run
};

const SampleCase kSampleCases[] = {
    {"shaft", 0, {"TIRVELO.DIM", "TIRVELO.GV0", "TIRVELO.GV1", "TIRVELO.LTR", "TIRVELO.TTP"}, {"TIRVELO.CTR"}},
    {"bush", 0, {"TIRVELO.DIM", "TIRVELO.GV0", "TIRVELO.GV1", "TIRVELO.TTP"}, {}},
    {"treated_coated", 0, {"TIRVELO.DIM", "TIRVELO.GV1", "TIRVELO.TTP"}, {}},
    {"cone", 0, {"TIRVELO.DIM", "TIRVELO.GV0", "TIRVELO.TTP"}, {}},
    {"cone_sketch", 1, {"TIRVELO.CTR", "TIRVELO.DIM"}, {"TIRVELO.TTP"}},
    {"runout",
     0,
     {"TIRVELO.DIM", "TIRVELO.GV", "TIRVELO.GV0", "TIRVELO.RTB", "TIRVELO.RTR", "TIRVELO.NDB", "TIRVELO.TTP"},
     {}},
    {"control_card", 0, {"TIRVELO.DIM", "TIRVELO.TTP"}, {}},
    {"cmd1_part_sketch", 1, {"TIRVELO.CTR", "TIRVELO.DIM"}, {"TIRVELO.TTP", "TIRVELO.LTR"}},
    {"cmd2_sketches", 2, {"TIRVELO.CTR", "TIRVELO.DIM", "TIRVELO-1.TMP"}, {"TIRVELO.TTP"}},
    {"cmd3_plan", 3, {"TIRVELO.PLN", "TIRVELO.CTR"}, {"TIRVELO.TTP"}},
    {"cmd4_plan_calculation", 4, {"TIRVELO.TTP", "TIRVELO.DIM", "TIRVELO.LTR", "TIRVELO.PLN"}, {}},
    // The stage board writes no dimensions: its dimension file is removed at the end.
    {"cmd5_stage_board", 5, {"TIRVELO.TTP", "TIRVELO.CTR", "TIRVELO.LTR"}, {"TIRVELO.DIM"}},
    {"cmd6_topology", 6, {"TIRVELO.CTR", "TIRVELO.DIM"}, {"TIRVELO.TTP"}},
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class Samples : public ::testing::TestWithParam<SampleCase> {};

TEST_P(Samples, RunToTheEndWithTheirFiles)
{
    const SampleCase& c = GetParam();
    SampleRun r(c.name);
    const tvltest::RunResult res = r.run();
    EXPECT_EQ(res.status, 0) << res.out << res.err;

    // No error stopped the run: the error file holds no trailer, or (the plan's contour check
    // shows its findings as warnings) only the trailer of a warning.
    const std::string code = trailer_code(r.file("TIRVELO.ERR"));
    EXPECT_TRUE(code.empty() || code[0] == 'W') << "trailer " << code;

    const std::string rez = r.file("TIRVELO.REZ");
    expect_report_keys(rez);
    EXPECT_NE(rez.find(core::cp866(" Дата расчета: ")), std::string::npos);
    const std::string protocol = r.file("TIRVELO.REZ.err");
    EXPECT_EQ(protocol.rfind(core::cp866("Чтение файла опций проекта TIRVELO.OPT") + "\r\n", 0), 0u);
    EXPECT_NE(protocol.find(core::cp866(" Время расчета:")), std::string::npos);

    for (const std::string& f : c.files) EXPECT_TRUE(r.has(f)) << f;
    for (const std::string& f : c.missing) EXPECT_FALSE(r.has(f)) << f;

    if (r.has("TIRVELO.DIM")) expect_field_lines(r.file("TIRVELO.DIM"));
    for (const std::string g : {"TIRVELO.GV", "TIRVELO.GV0", "TIRVELO.GV1"})
        if (r.has(g)) expect_dot_accepts(r, g);
    if (r.has("TIRVELO.CTR")) expect_contour_file(r.file("TIRVELO.CTR"));
    if (r.has("TIRVELO.TTP") && c.command != 3) expect_technology_lines(r.file("TIRVELO.TTP"));
}

INSTANTIATE_TEST_SUITE_P(E2e, Samples, ::testing::ValuesIn(kSampleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Particular results ----------------------------------------------------------------------

TEST(E2eShaft, ReportHoldsTheTitleTheChainsAndTheResults)
{
    SampleRun r("shaft");
    ASSERT_EQ(r.run().status, 0);
    const std::string rez = r.file("TIRVELO.REZ");
    EXPECT_NE(rez.find(core::cp866(" Проектный расчет операционных размеров и отклонений расположения.")),
              std::string::npos);
    EXPECT_NE(rez.find(core::cp866(" Расчет по координатному направлению    0 завершен.")), std::string::npos);
    EXPECT_NE(rez.find(core::cp866(" Расчет по координатному направлению    1 завершен.")), std::string::npos);
    EXPECT_NE(rez.find("K(   1-   2)=+L5"), std::string::npos);
    EXPECT_NE(rez.find(" W124 "), std::string::npos);
    // The results the engineer takes to the shop floor: each technological dimension's row
    // (operation, its surfaces, nominal, upper and lower deviation, grade, smallest and mean
    // allowance), as tools/check-results re-derives them from the closing links (e2e.checked.shaft).
    const char* rows[] = {
        "   10         3   1 L3           100.75                  -0.350       12 12   2.45        +1.95",
        "   20         1   3 L4           100.00                  -0.220       11 11   0.40        +0.57",
        "   20         1   2 L5            30.10                  -0.130      +10 11   1.00        +3.08",
        "   20         4   5 L3            20.00                  -0.025       +7 9    1.75        +0.53",
        "   20         4   6 L4            15.00                  -0.026       -8 9    1.75        +0.53",
    };
    for (const char* row : rows) EXPECT_NE(rez.find(std::string("\r\n") + row), std::string::npos) << row;
    // Every part-drawing dimension of the dimension file carries its guarantee values.
    for (const std::string& l : linesOf(r.file("TIRVELO.DIM"))) {
        if (l.find("(\"NOP\" . -1000)") == std::string::npos || l.find("EKVOTKR") == std::string::npos) continue;
        EXPECT_NE(l.find("(\"GARANTGAUSS\" . "), std::string::npos) << l;
        EXPECT_NE(l.find("(\"GARANTMINMAX\" . "), std::string::npos) << l;
    }
}

// Command -1 runs the calculation with coordinates per direction but without machining sets,
// surfaces outside the contours, sketches or generated technology table; its title is the
// title of command 0.
TEST(E2eShaft, CommandMinus1CalculatesWithoutSketchesOrGeneratedTable)
{
    SampleRun r("shaft");
    r.set_option("NORLITH-VX_cmd", "-1");
    ASSERT_EQ(r.run().status, 0);
    EXPECT_FALSE(r.has("TIRVELO.TTP"));
    EXPECT_FALSE(r.has("TIRVELO.LTR"));
    EXPECT_FALSE(r.has("TIRVELO.CTR"));
    EXPECT_TRUE(trailer_code(r.file("TIRVELO.ERR")).empty());
    const std::string rez = r.file("TIRVELO.REZ");
    EXPECT_NE(rez.find(core::cp866(" Проектный расчет операционных размеров и отклонений расположения.")),
              std::string::npos);
    EXPECT_NE(rez.find(core::cp866(" Расчет по координатному направлению    1 завершен.")), std::string::npos);
}

TEST(E2eShaft, ReportArgumentBlankWritesReportAndProtocolToTheConsole)
{
    SampleRun r("shaft");
    const tvltest::RunResult res = tvltest::run_program(kCore, {r.work() + "/", "", ""}, r.dir().path());
    EXPECT_EQ(res.status, 0);
    // The console text is UTF-8.
    EXPECT_NE(res.out.find(" Дата расчета: "), std::string::npos);
    EXPECT_NE(res.err.find(" Время расчета:"), std::string::npos);
    EXPECT_EQ(core::utf8_from_cp866(core::cp866(res.out)), res.out);
    EXPECT_FALSE(r.has("TIRVELO.REZ"));
}

TEST(E2eRunout, RunoutLinesComeFirstAndTheAddedRunoutsAreExported)
{
    SampleRun r("runout");
    ASSERT_EQ(r.run().status, 0);
    const std::string rez = r.file("TIRVELO.REZ");
    const std::size_t pass = rez.find(core::cp866(" Предварительный расчет биений детали и заготовки."));
    const std::size_t done = rez.find(core::cp866(" Предварительный расчет биений завершен."));
    ASSERT_NE(pass, std::string::npos);
    ASSERT_NE(done, std::string::npos);
    EXPECT_LT(pass, done);
    EXPECT_NE(rez.find(core::cp866(" Биение     5 -     6:   +0.030")), std::string::npos);

    const std::vector<std::string> dim = linesOf(r.file("TIRVELO.DIM"));
    const auto first_drawing = std::find_if(
        dim.begin(), dim.end(), [](const std::string& l) { return l.find("EKVOTKR") != std::string::npos; });
    ASSERT_NE(first_drawing, dim.end());
    int read = 0, added = 0;
    for (auto it = dim.begin(); it != first_drawing; ++it) {
        if (it->find("(\"MOD\" . \"EKVOBIEN\")") == std::string::npos) continue;
        if (it->find("(\"DTYPE\" . 7)") != std::string::npos) ++read;
        if (it->find("(\"DTYPE\" . 77)") != std::string::npos) ++added;
    }
    EXPECT_EQ(read, 1);
    EXPECT_GE(added, 1);
    EXPECT_NE(dim.front().find("(\"NR\" . 5)(\"KR\" . 6)(\"DIR\" . -11111)(\"NOM\" . \"+0.030\")"), std::string::npos)
        << dim.front();

    // One record per added runout, read back with the drawing-table layout.
    const std::vector<std::string> ndb = linesOf(r.file("TIRVELO.NDB"));
    EXPECT_EQ(static_cast<int>(ndb.size()), added);
    for (const std::string& l : ndb) {
        std::int16_t kh = 0, kk = 0, dir = -1;
        std::string type, nom;
        float bo = 1, ho = 1;
        ASSERT_EQ(core::read_record("(I4,I4,A4,I2,A30,F7.4,F7.4)", l,
                                    {core::into(kh), core::into(kk), core::into(type, 4), core::into(dir),
                                     core::into(nom, 30), core::into(bo), core::into(ho)}),
                  core::ReadStatus::ok);
        EXPECT_EQ(kh, 5);
        EXPECT_EQ(dir, 0);
        EXPECT_FLOAT_EQ(bo, 0.0f);
    }
    EXPECT_FALSE(linesOf(r.file("TIRVELO.RTB")).empty());
    EXPECT_FALSE(linesOf(r.file("TIRVELO.RTR")).empty());
}

// Without a runout pass no technology line has a calculated runout: the dimension file says
// so with the marker of a value not given, never with a base surface 0.
TEST(E2eShaft, DimensionFileWithoutRunoutPassNamesNoRunoutBase)
{
    SampleRun r("shaft");
    ASSERT_EQ(r.run().status, 0);
    int lines = 0;
    for (const std::string& l : linesOf(r.file("TIRVELO.DIM"))) {
        if (l.find("(\"BIENBASE\" . ") == std::string::npos) continue;
        ++lines;
        EXPECT_NE(l.find("(\"BIENBASE\" . -11111)"), std::string::npos) << l;
    }
    EXPECT_GT(lines, 5);
    // With the runout pass the runout lines carry their base.
    SampleRun runout("runout");
    ASSERT_EQ(runout.run().status, 0);
    const std::string dim = runout.file("TIRVELO.DIM");
    EXPECT_NE(dim.find("(\"BIENBASE\" . 2)"), std::string::npos) << dim;
}

// An options value whose number runs past the field is not read as its first six characters:
// the run stops and names the value as written.
TEST(E2eShaft, OptionNumberLongerThanItsFieldStopsAndIsNamedAsWritten)
{
    SampleRun r("shaft");
    r.set_option("ISO_OCT", "-2147483648");
    EXPECT_EQ(r.run().status, kCodedStop);
    EXPECT_EQ(trailer_code(r.file("TIRVELO.ERR")), "E999");
    EXPECT_NE(r.file("TIRVELO.REZ").find("ISO_OCT=-2147483648"), std::string::npos) << r.file("TIRVELO.REZ");
}

// The commented-out lines of the generated technology file: "*", the table line as read, then
// fifteen blanks, "Опт" and 76 blanks; the main program finds the mark in its columns.
TEST(E2eShaft, CommentedLinesOfTheGeneratedTechnologyFile)
{
    SampleRun r("pin_alternatives");
    ASSERT_EQ(r.run().status, 0);
    const std::string tail = std::string(15, ' ') + core::cp866("Опт") + std::string(76, ' ');
    const std::vector<std::string> ttp = linesOf(r.file("TIRVELO.TTP"));
    const std::vector<std::string> ttr = linesOf(r.file("TIRVELO.TTR"));
    int commented = 0;
    for (const std::string& l : ttp) {
        if (l.empty() || l[0] != '*') continue;
        ++commented;
        ASSERT_GT(l.size(), tail.size()) << l;
        EXPECT_EQ(l.substr(l.size() - tail.size()), tail) << "[" << l << "]";
        const std::string body = l.substr(1, l.size() - 1 - tail.size());
        EXPECT_EQ(body, std::string(core::trimr(body))) << "[" << l << "]";
        EXPECT_NE(std::find_if(ttr.begin(), ttr.end(),
                               [&](const std::string& t) { return std::string(core::trimr(t)) == body; }),
                  ttr.end())
            << "[" << body << "] is no line of the technology table";
    }
    EXPECT_EQ(commented, 2);
}

// A technology line is kept for the generated technology file to its first 255 columns: a
// mark written past them in every line of the table (where the lines are blank) is in none of
// the commented-out copies, each of which is its line's first 255 columns without their
// trailing blanks.
TEST(E2eShaft, CommentedLinesKeepTheFirst255ColumnsOfTheirLine)
{
    SampleRun r("pin_alternatives");
    constexpr std::size_t kMarkAt = 265;  // past the 255 columns kept
    std::vector<std::string> ttr = linesOf(r.file("TIRVELO.TTR"));
    std::string marked;
    for (std::string& l : ttr) {
        ASSERT_GT(l.size(), kMarkAt) << l;
        ASSERT_EQ(l[kMarkAt], ' ') << l;
        l[kMarkAt] = '#';
        marked += l + "\r\n";
    }
    tvl::testing::writeFileBytes(r.work() + "/TIRVELO.TTR", marked);
    ASSERT_EQ(r.run().status, 0);
    const std::string tail = std::string(15, ' ') + core::cp866("Опт") + std::string(76, ' ');
    int commented = 0;
    for (const std::string& l : linesOf(r.file("TIRVELO.TTP"))) {
        if (l.empty() || l[0] != '*') continue;
        ++commented;
        ASSERT_GT(l.size(), tail.size()) << l;
        const std::string body = l.substr(1, l.size() - 1 - tail.size());
        EXPECT_EQ(body.find('#'), std::string::npos) << "[" << body << "]";
        EXPECT_NE(std::find_if(ttr.begin(), ttr.end(),
                               [&](const std::string& t) {
                                   return std::string(core::trimr(std::string_view(t).substr(0, 255))) == body;
                               }),
                  ttr.end())
            << "[" << body << "] is no line's first 255 columns";
    }
    EXPECT_EQ(commented, 2);
}

// A control-card dimension closed by two technological dimensions: with LGAUSS 2 (two links
// or more) its deviations are narrowed by the probabilistic sum; with LGAUSS 3 it keeps the
// max-min sum of its links' tolerances.
TEST(E2eControlCard, ChainOfLgaussLinksIsNarrowedOneLinkShortIsNot)
{
    auto spread = [](const std::string& lgauss, float& links, float& control) {
        tvl::testing::ScratchDir dir;
        tvl_fixtures::WorkFolder w = tvl_fixtures::sampleProjects().front().folder;
        w.ttr.push_back({"25К", "", "", "2", "3", "", "", "", ""});
        w.options.push_back({"OPTIONS", "LGAUSS", lgauss});
        ASSERT_FALSE(tvl_fixtures::writeWorkFolder(dir / "work", w));
        ASSERT_EQ(tvltest::run_program(kCore, {dir / "work/", "TIRVELO.REZ", ""}, dir.path()).status, 0);
        const std::string rez = tvl::testing::readFileBytes(dir / "work/TIRVELO.REZ");
        // Results rows: operation (10), start and end surface (4 each), label, nominal, upper
        // and lower deviation (13 each).
        links = 0.0f;
        control = -1.0f;
        for (std::string l : linesOf(rez)) {
            l.resize(std::max<std::size_t>(l.size(), 70), ' ');
            const std::string op(core::trim(l.substr(1, 10)));
            const std::string th(core::trim(l.substr(11, 4))), tk(core::trim(l.substr(15, 4)));
            auto dev = [&](std::size_t at) {
                const std::string t(core::trim(l.substr(at, 13)));
                return t.empty() ? 0.0f : std::stof(t);
            };
            if (op == "20" && th == "1" && (tk == "2" || tk == "3")) links += dev(43) - dev(56);
            if (op == "25K" && th == "2" && tk == "3") control = dev(43) - dev(56);
        }
    };
    float links2 = 0, control2 = 0, links3 = 0, control3 = 0;
    spread("2", links2, control2);
    spread("3", links3, control3);
    ASSERT_GT(links3, 0.0f);
    EXPECT_NEAR(control3, links3, 1e-4);  // max-min: the sum of the links' tolerances
    EXPECT_GT(control2, 0.0f);
    EXPECT_LT(control2, links2 - 0.005f);  // narrowed
}

TEST(E2ePlan, PlanLinesHaveTheMainProgramsWidth)
{
    SampleRun r("cmd3_plan");
    ASSERT_EQ(r.run().status, 0);
    const std::vector<std::string> pln = linesOf(r.file("TIRVELO.PLN"));
    ASSERT_FALSE(pln.empty());
    for (const std::string& l : pln) EXPECT_EQ(l.size(), kPlanLineLength);
    EXPECT_NE(r.file("TIRVELO.REZ").find("*****************" + core::cp866("ПЛАН ЭТАПОВ ОБРАБОТКИ") + " "),
              std::string::npos);
}

// The main program's sequence: command 3 builds the plan, command 4 calculates on it.
TEST(E2ePlan, Command3ThenCommand4OnTheSameFolder)
{
    SampleRun r("cmd3_plan");
    ASSERT_EQ(r.run().status, 0);
    const std::string plan = r.file("TIRVELO.PLN");
    r.set_option("NORLITH-VX_cmd", "4");
    ASSERT_EQ(r.run().status, 0);
    EXPECT_EQ(r.file("TIRVELO.PLN"), plan);  // the plan is read, not rewritten
    expect_technology_lines(r.file("TIRVELO.TTP"));
    EXPECT_NE(r.file("TIRVELO.REZ").find(core::cp866(" Проектный расчет на основе этапов обработки.")),
              std::string::npos);
}

// A faulty drawing line stops the run with its coded message; the error file names the line
// (its row in the file, root rows included) and the column for the main program's grid.
TEST(E2eFaults, FaultyDrawingLineStopsWithRowAndColumn)
{
    tvl::testing::ScratchDir dir;
    tvl_fixtures::WorkFolder w = tvl_fixtures::sampleProjects().front().folder;
    w.tkr.insert(w.tkr.begin() + 1, {"2", "2", "ПР", "1", "40"});  // a dimension from 2 to 2
    ASSERT_FALSE(tvl_fixtures::writeWorkFolder(dir / "work", w));
    const tvltest::RunResult res = tvltest::run_program(kCore, {dir / "work/", "TIRVELO.REZ", ""}, dir.path());
    EXPECT_EQ(res.status, kCodedStop);
    const std::string err = tvl::testing::readFileBytes(dir / "work/TIRVELO.ERR");
    const std::size_t t = err.find(std::string(1, kErrTrailer) + "\r\n");
    ASSERT_NE(t, std::string::npos);
    EXPECT_EQ(err.substr(t + 3), "K118\r\n  2\r\n  4\r\n  0\r\n");
    const std::string rez = tvl::testing::readFileBytes(dir / "work/TIRVELO.REZ");
    EXPECT_NE(rez.find("\r\n K118 "), std::string::npos);
    EXPECT_NE(rez.find(core::cp866("   Ошибка. Расчет прекращен.  ")), std::string::npos);
}

TEST(E2ePlan, Command4WithoutPlanStopsWithEpln)
{
    SampleRun r("cmd4_plan_calculation");
    fs::remove(r.work() + "/TIRVELO.PLN");
    EXPECT_EQ(r.run().status, kCodedStop);
    EXPECT_EQ(trailer_code(r.file("TIRVELO.ERR")), "EPLN");
}

// With the pseudo-graphic dimension schemes switched on (option PRINCHEM) the report holds a
// scheme of every operation, each after its scheme font marker, and the run ends normally.
TEST(E2eShaft, PseudoGraphicSchemesGoToTheReport)
{
    SampleRun r("shaft");
    r.set_option("PRINCHEM", "1");
    ASSERT_EQ(r.run().status, 0);
    const std::string rez = r.file("TIRVELO.REZ");
    const std::size_t open = rez.find("\r\n $-1\r\n");
    ASSERT_NE(open, std::string::npos);
    EXPECT_NE(rez.find("\r\n @0\r\n", open), std::string::npos);  // the scheme font is closed
    EXPECT_TRUE(trailer_code(r.file("TIRVELO.ERR")).empty());
    expect_report_keys(rez);
}

// ---- Files the core cannot trust: cut off, not regular, or a disk without room -----------------

/// The file cut inside one of its middle lines: a table or options file left incomplete.
void cut_inside_a_line(const std::string& path)
{
    std::string text = tvl::testing::readFileBytes(path);
    std::size_t at = text.size() / 2;
    at = text.find("\r\n", at);
    ASSERT_NE(at, std::string::npos) << path;
    at = text.rfind("\r\n", at - 1) + 2 + 5;  // five bytes into the line
    tvl::testing::writeFileBytes(path, text.substr(0, at));
}

struct DamagedInput {
    const char* name;
    const char* file;
    const char* code;  ///< the coded message of the file's reader
};
const DamagedInput kDamagedInputs[] = {
    {"Technology", "TIRVELO.TTR", "E102"}, {"Drawing", "TIRVELO.TKR", "E101"}, {"Options", "TIRVELO.OPT", "E999"}};
void PrintTo(const DamagedInput& d, std::ostream* os) { *os << d.name; }
std::string damaged_name(const ::testing::TestParamInfo<DamagedInput>& i) { return i.param.name; }

// A table or options file that ends inside a record is damaged: the run stops with the coded
// message of its reader instead of calculating with what was left of it.
class CutInput : public ::testing::TestWithParam<DamagedInput> {};
TEST_P(CutInput, StopsWithTheReadersCodedMessage)
{
    SampleRun r("shaft");
    cut_inside_a_line(r.work() + "/" + GetParam().file);
    EXPECT_EQ(r.run().status, kCodedStop);
    EXPECT_EQ(trailer_code(r.file("TIRVELO.ERR")), GetParam().code);
}
INSTANTIATE_TEST_SUITE_P(Files, CutInput, ::testing::ValuesIn(kDamagedInputs), damaged_name);

// A FIFO in place of an input file is refused at once (opening it would wait for a writer).
class FifoInput : public ::testing::TestWithParam<DamagedInput> {};
TEST_P(FifoInput, IsRefusedWithoutWaiting)
{
    SampleRun r("shaft");
    const std::string path = r.work() + "/" + GetParam().file;
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const tvltest::RunResult res =
        tvltest::run_program(kCore, {r.work() + "/", "TIRVELO.REZ", ""}, r.dir().path(), {-1, 60});
    EXPECT_EQ(res.status, kCodedStop) << "killed after 60 s when -1";
    EXPECT_EQ(trailer_code(r.file("TIRVELO.ERR")), GetParam().code);
}
INSTANTIATE_TEST_SUITE_P(Files, FifoInput, ::testing::ValuesIn(kDamagedInputs), damaged_name);

// Files may grow only so far (as on a full disk; the write fails with EFBIG): the run stops with
// the status of a write without room and names the file on the console, never with success. The
// limits cut the first graph file, the report early, and the report near its end (about 5.5 KB).
class NoRoom : public ::testing::TestWithParam<long> {};
TEST_P(NoRoom, StopsWithTheStatusOfAWriteWithoutRoom)
{
    SampleRun r("shaft");
    const tvltest::RunResult res =
        tvltest::run_program(kCore, {r.work() + "/", "TIRVELO.REZ", ""}, r.dir().path(), {GetParam(), 120});
    EXPECT_EQ(res.status, 5);
    EXPECT_NE(res.out.find("Ошибка записи внутреннего файла системы: нет места на диске: " + r.work() + "/"),
              std::string::npos)
        << res.out;
}
INSTANTIATE_TEST_SUITE_P(Limits, NoRoom, ::testing::Values(500L, 1000L, 5000L),
                         [](const auto& i) { return "Bytes" + std::to_string(i.param); });

// A link planted at an output's name (by another user of a shared folder) is replaced by the
// output; the file it points to is never written.
struct PlantedLinks {
    const char* name;
    const char* sample;
    std::vector<std::string> written;  ///< outputs of the run, each planted as a link first
};
const PlantedLinks kPlantedLinks[] = {
    {"Calculation",
     "shaft",
     {"TIRVELO.REZ", "TIRVELO.REZ.err", "TIRVELO.TTP", "TIRVELO.GV0", "TIRVELO.GV1", "TIRVELO.DIM", "TIRVELO.LTR"}},
    {"Plan", "cmd3_plan", {"TIRVELO.REZ", "TIRVELO.REZ.err", "TIRVELO.PLN", "TIRVELO.CTR"}},
    {"Error", "shaft", {"TIRVELO.REZ", "TIRVELO.REZ.err", "TIRVELO.ERR"}},
};
void PrintTo(const PlantedLinks& c, std::ostream* os) { *os << c.name; }

class LinkAtOutput : public ::testing::TestWithParam<PlantedLinks> {};
TEST_P(LinkAtOutput, IsReplacedNotWrittenThrough)
{
    const PlantedLinks& c = GetParam();
    SampleRun r(c.sample);
    if (std::string(c.name) == "Error") cut_inside_a_line(r.work() + "/TIRVELO.TTR");
    const std::string victim = r.dir() / "victim.txt";
    tvl::testing::writeFileBytes(victim, "not yours");
    std::vector<std::string> planted = c.written;
    planted.push_back("TIRVELO.TTP.tmp");  // the generated table's name while it is written
    for (const std::string& o : planted) {
        fs::remove(r.work() + "/" + o);
        fs::create_symlink(victim, r.work() + "/" + o);
    }
    const tvltest::RunResult res = r.run();
    EXPECT_TRUE(res.status == 0 || res.status == kCodedStop) << res.status << "\n" << res.out;
    EXPECT_EQ(tvl::testing::readFileBytes(victim), "not yours");
    for (const std::string& o : c.written) {
        EXPECT_FALSE(fs::is_symlink(r.work() + "/" + o)) << o << " is still the planted link";
        EXPECT_TRUE(fs::is_regular_file(r.work() + "/" + o)) << o;
    }
}
INSTANTIATE_TEST_SUITE_P(Files, LinkAtOutput, ::testing::ValuesIn(kPlantedLinks),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- The samples are what the fixture writer writes ----------------------------------------

TEST(E2eSamples, CommittedSamplesMatchTheFixtureWriter)
{
    tvl::testing::ScratchDir dir;
    ASSERT_FALSE(tvl_fixtures::writeSamples(dir.path()));
    for (const tvl_fixtures::Sample& s : tvl_fixtures::sampleProjects()) {
        for (const std::string f : {"TIRVELO.OPT", "TIRVELO.TKR", "TIRVELO.TTR"}) {
            EXPECT_EQ(tvl::testing::readFileBytes(dir / (s.name + "/" + f)),
                      tvl::testing::readFileBytes(kSamples + "/" + s.name + "/" + f))
                << s.name << "/" << f << ": run tools/make-samples.sh";
        }
    }
    EXPECT_EQ(tvl::testing::readFileBytes(dir / "README.md"), tvl::testing::readFileBytes(kSamples + "/README.md"));
}

}  // namespace
