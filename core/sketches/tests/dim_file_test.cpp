// Tests of the dimension file: the CONTOUR lines, their order and the end-of-run rewrite.
#include "core/sketches/dim_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/base/run_stop.h"
#include "core/base/strlib.h"

#include "core/sketches/tests/sketch_fixture.h"

namespace core {
namespace {

// Writes dimension items to TIRVELO.DIM and compares the resulting lines, either as whole text or
// key by key through dim_field. The first tests go through write(), which opens the unit, runs the
// writer, closes the unit and reads the file back. The end-of-run tests instead hand lines or a
// finished file to the rewrite, which adds guarantee fields to the part-drawing lines, those with
// operation -1000. That rewrite finds the file through the run's context, so its tests must use
// the same name in the test folder.
class DimFile : public sketchtest::SketchTest {
protected:
    // Fills one item with values that the expected lines repeat. METRIX and the absolute one are
    // left at their defaults, which the file shows as -11111.0, and CoordDir 1 is written as DIR
    // 0.
    Tdim_item dim(std::int16_t nr, std::int16_t kr, std::int16_t row, const char* name = "A1")
    {
        Tdim_item d;
        d.dKTOper = 20;
        d.dType = 3;
        d.CoordDir = 1;  // after the placement
        d.dName = fit(name, 6);
        d.NR = nr;
        d.KR = kr;
        d.rdNom = 12.5f;
        d.dBO = fit("+0.1", 10);
        d.dHO = fit("", 10);
        d.dIT = fit("12", 2);
        d.zmin = fit("0.3", 12);
        d.fn_CAD = fit("A'TIRVELO-Q", 100);
        d.seqNo = 4;
        d.tableRow = row;
        return d;
    }
    // The items come in by non-const reference because the writer changes them, for instance KR
    // 407 becomes 7. The file is read in binary mode, so the carriage return stays at the end of
    // the line; it is checked and then removed.
    std::vector<std::string> write(FixedArray<Tdim_item, 1, kDimTechMax>& items, std::int16_t n)
    {
        const std::string p = (dir_ / "TIRVELO.DIM").string();
        ctx_->units.open(kUnitDim, p, Units::Mode::write);
        writeitempartdimensionstofile(*s_, items, n, 20, kUnitDim);
        ctx_->units.close(kUnitDim);
        std::vector<std::string> lines;
        std::ifstream in(p, std::ios::binary);
        for (std::string l; std::getline(in, l);) {
            EXPECT_FALSE(l.empty());
            EXPECT_EQ(l.back(), '\r');
            l.pop_back();
            lines.push_back(l);
        }
        return lines;
    }
};

TEST_F(DimFile, ContourLineKeysInOrder)
{
    // This parameter comes out as the CMD field of the line, and entry 7 of the arrays below
    // supplies BIENBASE, BIENVALUE and TMAR.
    ctx_->params.norlith_vx_cmd_set_by_gui = 2;
    ctx_->bien.arrttpbien_base[7] = 3;
    ctx_->bien.arrttpbien_value[7] = 0.05f;
    ctx_->ttr.tmar_dimvianopsegments[7] = 2;
    FixedArray<Tdim_item, 1, kDimTechMax> items{"items"};
    items[1] = dim(7, 407, 7);
    const auto lines = write(items, 1);
    ASSERT_EQ(lines.size(), 1u);
    // The whole line is compared, so the order of the keys, the blanks and the number of decimals
    // are all fixed here. A new or moved key needs this text changed too.
    EXPECT_EQ(lines[0],
              " ((\"NOP\" . 20)(\"DNAME\" . \"A1\")(\"DTYPE\" . 3)(\"BIENBASE\" . 3)"
              "(\"BIENVALUE\" . 0.050)(\"NR\" . 7)(\"KR\" . 7)(\"DIR\" . 0)(\"NOM\" . \"12.50\")"
              "(\"ZNAK\" . 0)(\"BO\" . \"+0.1\")(\"HO\" . \"\")(\"IT\" . \"12\")(\"SEQNO\" . 4)"
              "(\"TMAR\" . 2)(\"ZMIN\" . \"0.3\")(\"METRIX\" .   -11111.0)(\"ABSMETRIX\" .   -11111.0)"
              "(\"DIMPREFIXED\" . 0)(\"DWGNAME\" . \"A'TIRVELO-Q\")(\"IDTTRRAW\" . 7)(\"CMD\" . 2)"
              "(\"MOD\" . CONTOUR))");
    EXPECT_EQ(dim_field(lines[0], "KR"), "7");
    // The number is padded on the left in the line, and dim_field returns it without those blanks.
    // Quotes around a text value do stay, as the DNAME checks in the next tests show.
    EXPECT_EQ(dim_field(lines[0], "METRIX"), "-11111.0");
    EXPECT_EQ(dim_field(lines[0], "ABSMETRIX"), "-11111.0");
    EXPECT_EQ(items[1].KR, 7);  // the item keeps the native surface
}

// The items have table rows 7, 3, 3 and 9, and the lines come out as rows 3, 3, 7 and 9. The two
// items of row 3 keep their order, C before A12345, so the sort must be stable.
TEST_F(DimFile, OrderByTableRowAndNameMarks)
{
    FixedArray<Tdim_item, 1, kDimTechMax> items{"items"};
    items[1] = dim(1, 2, 7, "B");
    items[2] = dim(1, 3, 3, "C");
    items[3] = dim(1, 1004, 3, "A12345");  // on an erased cone surface
    items[4] = dim(1, 5, 9, "P");
    // Two separate reasons put a star before the name: item 3 ends on the erased surface 1004, and
    // item 4 has table row 9, which is in the list of excluded rows.
    pr_->cone_cat_erased_surf[1] = 1004;
    pr_->cone_cat_erased_surfsize = 1;
    cd_->excludeparallelsdimviaidttrraw[1] = 9;
    cd_->excludeparallelsdimviaidttrrawsize = 1;
    // The items belong to operation 20, so this makes it the blank's operation, and SEQNO is
    // written as -11111 in place of the item's 4.
    ctx_->common.zag_oper_number = 20;
    const auto lines = write(items, 4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(dim_field(lines[0], "DNAME"), "\"C\"");
    // The name field holds six characters. The star takes the first place and pushes the last
    // character out, so A12345 becomes *A1234.
    EXPECT_EQ(dim_field(lines[1], "DNAME"), "\"*A1234\"");
    EXPECT_EQ(dim_field(lines[2], "DNAME"), "\"B\"");
    EXPECT_EQ(dim_field(lines[3], "DNAME"), "\"*P\"");
    EXPECT_EQ(dim_field(lines[0], "SEQNO"), "-11111");  // the blank's operation
}

// A value ends at the first closing parenthesis, and quotes delimit text, so either character
// inside a name would cut the field short for a reader. The writer turns ) into ] and the double
// quote into a single one; an opening parenthesis does no harm and stays.
TEST_F(DimFile, TextValuesCannotBreakTheLine)
{
    FixedArray<Tdim_item, 1, kDimTechMax> items{"items"};
    items[1] = dim(1, 2, 1, "A)\"1");
    items[1].fn_CAD = fit("C:\\dr (1)\".dwg", 100);
    items[1].METRIX = 0.5f;
    const auto lines = write(items, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(dim_field(lines[0], "DNAME"), "\"A]'1\"");
    EXPECT_EQ(dim_field(lines[0], "DWGNAME"), "\"C:\\dr (1]'.dwg\"");
    EXPECT_EQ(dim_field(lines[0], "IDTTRRAW"), "1");
    EXPECT_EQ(dim_field(lines[0], "METRIX"), "0.5");
}

TEST_F(DimFile, MoreItemsThanTheOldSortTable)
{
    FixedArray<Tdim_item, 1, kDimTechMax> items{"items"};
    // The table rows run down from 1200 to 1, so the sort has to reverse the whole list. The first
    // line must then be row 1 and the last one row 1200.
    for (long i = 1; i <= 1200; ++i) items[i] = dim(1, 2, static_cast<std::int16_t>(1201 - i));
    const auto lines = write(items, 1200);
    ASSERT_EQ(lines.size(), 1200u);
    EXPECT_EQ(dim_field(lines.front(), "IDTTRRAW"), "1");
    EXPECT_EQ(dim_field(lines.back(), "IDTTRRAW"), "1200");
}

TEST_F(DimFile, EndOfRunRewrite)
{
    // Operation 0 is the one whose lines get the stored strings put before them. The one string
    // below goes in ahead of the first line of operation 0.
    ctx_->common.zag_oper_via_bien = 0;
    ctx_->bien.arrzag_bienstrings[1] = fit(" ((\"NOP\" . 0)(\"MOD\" . EKVOTTR))", 255);
    ctx_->common.arrzag_bienstrings_size = 1;
    // With surface 3 in this list, the line's pair 3-3 is looked up as 3-203 and so meets the
    // second guarantee.
    ctx_->common.xtolist[1] = 3;
    ctx_->common.xtolistsize = 1;
    std::vector<std::string> in = {" ((\"NOP\" . -1000)(\"NR\" . 1)(\"KR\" . 2)(\"MOD\" . EKVOTKR))",
                                   " ((\"NOP\" . -1000)(\"NR\" . 3)(\"KR\" . 3)(\"MOD\" . EKVOTKR))",
                                   " ((\"NOP\" . 0)(\"NR\" . 1)(\"KR\" . 5)(\"MOD\" . PRINTREZ))",
                                   " ((\"NOP\" . 0)(\"NR\" . 1)(\"KR\" . 6)(\"MOD\" . PRINTREZ))"};
    // A guarantee reads as NR, KR, the GARANTGAUSS value and the GARANTMINMAX value. {1, 2, 1, 0}
    // thus gives the line of pair 1-2 a 1 and a 0.
    const auto out = rewrite_dim_lines(*ctx_, in, {{1, 2, 1, 0}, {3, 203, 0, 1}});
    // Four lines come in and one stored string is added. Two lines have operation 0, but the
    // string is inserted once and not before both.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0],
              " ((\"NOP\" . -1000)(\"NR\" . 1)(\"KR\" . 2)(\"MOD\" . EKVOTKR)"
              "(\"GARANTGAUSS\" . 1)(\"GARANTMINMAX\" . 0))");
    EXPECT_NE(out[1].find("(\"GARANTMINMAX\" . 1))"), std::string::npos);  // 3-3 made 3-203
    EXPECT_EQ(out[2], " ((\"NOP\" . 0)(\"MOD\" . EKVOTTR))");
    EXPECT_EQ(out[3], in[2]);
}

// Each part-drawing line takes the first guarantee of its pair, whatever the order of the
// guarantees; a pair no guarantee has (also one outside the surface numbers) keeps its line.
TEST_F(DimFile, EndOfRunRewriteTakesTheFirstGuaranteeOfEachPair)
{
    // No line below has operation 99, so no stored string is inserted and the output matches the
    // input line for line.
    ctx_->common.zag_oper_via_bien = 99;
    const auto line = [](const char* nr, const char* kr) {
        return std::string(" ((\"NOP\" . -1000)(\"NR\" . ") + nr + ")(\"KR\" . " + kr + "))";
    };
    const auto with = [&](const char* nr, const char* kr, int gauss, int minmax) {
        const std::string l = line(nr, kr);
        // Cutting one parenthesis leaves the one that closes the KR field; the new fields follow,
        // and the last "))" closes both the final field and the list.
        return l.substr(0, l.size() - 1) + "(\"GARANTGAUSS\" . " + std::to_string(gauss) + ")(\"GARANTMINMAX\" . " +
               std::to_string(minmax) + "))";
    };
    // Pair 1-2 occurs twice, and its line must take 1 and 0 from the first entry, not 9 and 9. The
    // entry 4464-1 is there for the line with 70000: 70000 - 65536 = 4464, so a number cut to 16
    // bits would match it. The negative pair -4-3 is an ordinary match, and 2-1 is a different
    // pair from 1-2.
    const std::vector<DimGuarantee> g{{5, 6, 7, 0}, {1, 2, 1, 0}, {-4, 3, 2, 2}, {1, 2, 9, 9}, {4464, 1, 3, 3}};
    const std::vector<std::string> in{line("1", "2"),  line("5", "6"),     line("2", "1"),
                                      line("-4", "3"), line("70000", "1"), line("6", "5")};
    const auto out = rewrite_dim_lines(*ctx_, in, g);
    const std::vector<std::string> expected{with("1", "2", 1, 0),  with("5", "6", 7, 0), line("2", "1"),
                                            with("-4", "3", 2, 2), line("70000", "1"),   line("6", "5")};
    EXPECT_EQ(out, expected);
}

TEST_F(DimFile, EndOfRunRewriteReadsTheWholeFile)
{
    const std::string p = (dir_ / "TIRVELO.DIM").string();
    {
        std::ofstream o(p, std::ios::binary);
        for (int i = 1; i <= 5000; ++i) o << " ((\"NOP\" . -1000)(\"NR\" . 1)(\"KR\" . " << i << "))\r\n";
    }
    // The matching pair stands on the line before the last, so it gets its fields only if the
    // rewrite reads that far. The count of 5000 line ends shows that no line is lost or added.
    rewritedimfile_at_end(*ctx_, {{1, 4999, 1, 1}});
    const std::string text = tvl::testing::readFileBytes(p);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5000);
    EXPECT_NE(text.find("(\"KR\" . 4999)(\"GARANTGAUSS\" . 1)(\"GARANTMINMAX\" . 1))\r\n"), std::string::npos);
    // With the value 5 the rewrite removes the file instead of writing it again, whatever the
    // guarantees are.
    ctx_->params.norlith_vx_cmd_set_by_gui = 5;
    rewritedimfile_at_end(*ctx_, {});
    EXPECT_FALSE(std::filesystem::exists(p));
}

// The records of the stream the run still has open (never written to the file) are the ones
// rewritten, and are written to the file once: the rewrite alone. A stop before the rewrite (too
// many guarantees) leaves them in the file as written.
TEST_F(DimFile, EndOfRunRewriteTakesTheRecordsOfTheOpenStream)
{
    const std::string p = (dir_ / "TIRVELO.DIM").string();
    const auto openKept = [&] {
        ASSERT_EQ(ctx_->units.open(kUnitDim, p, Units::Mode::write), 0);
        // Has the unit hold its records in memory. This is why the file exists but is still empty
        // after both writes, as the first check below shows.
        ctx_->units.keep_written(kUnitDim);
        ctx_->units.write_record(kUnitDim, " ((\"NOP\" . -1000)(\"NR\" . 1)(\"KR\" . 2)(\"MOD\" . EKVOTKR))");
        ctx_->units.write_record(kUnitDim, " ((\"NOP\" . 0)(\"MOD\" . EKVOTTR))");
    };
    openKept();
    EXPECT_EQ(tvl::testing::readFileBytes(p), "");
    rewritedimfile_at_end(*ctx_, {{1, 2, 1, 0}});
    // The rewrite closes the unit itself, so the caller must not go on writing to it.
    EXPECT_FALSE(ctx_->units.is_open(kUnitDim));
    EXPECT_EQ(tvl::testing::readFileBytes(p),
              " ((\"NOP\" . -1000)(\"NR\" . 1)(\"KR\" . 2)(\"MOD\" . EKVOTKR)(\"GARANTGAUSS\" . 1)(\"GARANTMINMAX\" . "
              "0))\r\n ((\"NOP\" . 0)(\"MOD\" . EKVOTTR))\r\n");
    // No file with this suffix may stay behind next to the finished one.
    EXPECT_FALSE(std::filesystem::exists(p + ".new"));

    // Opening for writing starts the file again from nothing, so the later comparison sees none of
    // the guarantee fields of the first rewrite.
    openKept();
    // One guarantee above the limit, which is enough to make the rewrite stop.
    const std::vector<DimGuarantee> tooMany(static_cast<std::size_t>(kGuaranteeMax) + 1, DimGuarantee{1, 2, 1, 0});
    EXPECT_THROW(rewritedimfile_at_end(*ctx_, tooMany), RunStop);
    // The stop leaves the unit's records unwritten until this close brings them to the file,
    // without guarantee fields.
    ctx_->units.close_all();
    EXPECT_EQ(
        tvl::testing::readFileBytes(p),
        " ((\"NOP\" . -1000)(\"NR\" . 1)(\"KR\" . 2)(\"MOD\" . EKVOTKR))\r\n ((\"NOP\" . 0)(\"MOD\" . EKVOTTR))\r\n");
}

// The rewrite takes the lines the run wrote from memory: the same file results as when it reads
// them from the disk, and a file changed behind the run is read from the disk.
TEST_F(DimFile, EndOfRunRewriteOfTheRunsOwnFileEqualsTheRewriteOfTheFileOnDisk)
{
    const std::string p = (dir_ / "TIRVELO.DIM").string();
    const std::vector<DimGuarantee> guarantees{{1, 2, 1, 0}};
    // Writes three records, the middle one empty, and closes the unit. After that the same lines
    // exist on disk and in the memory of the units, which is the state the memory path starts
    // from.
    const auto writeKept = [&](const std::string& last) {
        ASSERT_EQ(ctx_->units.open(kUnitDim, p, Units::Mode::write), 0);
        ctx_->units.keep_written(kUnitDim);
        ctx_->units.write_record(kUnitDim, " ((\"NOP\" . -1000)(\"NR\" . 1)(\"KR\" . 2)(\"MOD\" . EKVOTKR))");
        ctx_->units.write_record(kUnitDim, "");
        ctx_->units.write_record(kUnitDim, last);
        ctx_->units.close(kUnitDim);
    };
    writeKept(" ((\"NOP\" . 0)(\"MOD\" . EKVOTTR))");
    // Makes sure that the memory copy exists; without it the next rewrite would read the disk, and
    // the comparison of the two ways would prove nothing.
    ASSERT_NE(ctx_->units.written_contents(p), nullptr);
    // Must be taken before the rewrite, which replaces the contents of this same file.
    const std::string onDisk = tvl::testing::readFileBytes(p);
    rewritedimfile_at_end(*ctx_, guarantees);
    const std::string fromMemory = tvl::testing::readFileBytes(p);

    // The same bytes in another work folder, never written by the run: read from the disk.
    const std::filesystem::path other = dir_ / "other";
    std::filesystem::create_directory(other);
    tvl::testing::writeFileBytes(other / "TIRVELO.DIM", onDisk);
    const std::string root = ctx_->filesys.prjroot;
    // The rewrite takes no path, so the run's project root is pointed at the other folder for one
    // call. It is put back right after, because the last part of the test rewrites the file in the
    // first folder again.
    ctx_->filesys.prjroot = fit(other.string() + "/", kPathLen);
    rewritedimfile_at_end(*ctx_, guarantees);
    ctx_->filesys.prjroot = root;
    EXPECT_EQ(tvl::testing::readFileBytes(other / "TIRVELO.DIM"), fromMemory);
    // The empty record has to survive as an empty line, hence two line ends in a row before the
    // line of operation 0.
    EXPECT_NE(fromMemory.find("(\"GARANTGAUSS\" . 1)(\"GARANTMINMAX\" . 0))\r\n\r\n ((\"NOP\" . 0)"),
              std::string::npos);

    // Changed behind the run after its write: the changed lines are the ones rewritten.
    writeKept(" ((\"NOP\" . 0)(\"MOD\" . EKVOTTR))");
    // The new contents differ in the MOD value and in the number of lines. A rewrite from the
    // stale memory copy would bring back EKVOTKR and the line of operation 0.
    tvl::testing::writeFileBytes(p, " ((\"NOP\" . -1000)(\"NR\" . 1)(\"KR\" . 2)(\"MOD\" . OTHER))\r\n");
    rewritedimfile_at_end(*ctx_, guarantees);
    EXPECT_EQ(tvl::testing::readFileBytes(p),
              " ((\"NOP\" . -1000)(\"NR\" . 1)(\"KR\" . 2)(\"MOD\" . OTHER)(\"GARANTGAUSS\" . 1)(\"GARANTMINMAX\" . "
              "0))\r\n");
}

// The rewrite's own reading of whole numbers agrees with the list-directed read on every form,
// the plain numbers it reads itself and those it leaves to that read.
TEST(DimIntField, ReadsAsTheListDirectedRead)
{
    // The cases stand on both sides of likely limits: nine and ten digits, the largest 32-bit
    // number plus one, the smallest one, leading zeros, signs, an empty text, and numbers followed
    // by other characters.
    const char* const cases[] = {"0",     "7",   "-1000", "123456789", "1234567890", "-2147483648", "2147483648",
                                 "",      "-",   "+5",    "007",       "-0",         "1.5",         "1 2",
                                 "12abc", "1e3", "x",     "-00012",    "999999999",  "0000000001"};
    for (const char* c : cases) {
        // Both results start at the same odd value, and they are compared only where both reads
        // succeed. Where a read fails, the test asks no more than that the other one fails too.
        std::int32_t a = -77, b = -77;
        const bool fast = dim_int_field(c, a);
        const bool plain = str2int(c, b) == 0;
        EXPECT_EQ(fast, plain) << '"' << c << '"';
        if (fast && plain) {
            EXPECT_EQ(a, b) << '"' << c << '"';
        }
    }
    std::int32_t v = 0;
    ASSERT_TRUE(dim_int_field("-1000", v));
    EXPECT_EQ(v, -1000);
}

// The keys of a line are found where a plain search finds them first.
TEST(DimFileKeys, QuotedKeysAreFoundFirstWhereTheyStand)
{
    // The text NR in quotes occurs first as the value of DNAME, and that place is the one to be
    // found, because the search knows nothing of keys and values. The line ends in a cut-off quote
    // and K, so a partial match at the very end must not run past it.
    const std::string line = " ((\"NOP\" . 10)(\"DNAME\" . \"NR\")(\"NR\" . 1)(\"KR\" . 2)(\"NR\" . 3)\"K";
    const char* const keys[] = {"\"NOP\"", "\"NR\"", "\"KR\"", "\"DNAME\"", "\"ZMIN\"", "\"K",
                                "\"",      "\"N",    "R\"",    "",          " (("};
    for (const char* k : keys) EXPECT_EQ(find_quoted_key(line, k), line.find(k)) << k;
    // The lines here are shorter than the key, exactly as long as it, or empty. Where the key is
    // not found, both sides give npos.
    for (const std::string_view l :
         {std::string_view("\"NR"), std::string_view("\"NR\""), std::string_view("N\""), std::string_view("")})
        EXPECT_EQ(find_quoted_key(l, "\"NR\""), l.find("\"NR\"")) << l;
}

// The operation of a line is the number the key's search and the field's read give, for the
// lines the run writes and for every other way a line can begin, hold the key and its value, and
// be cut short.
TEST(DimFileKeys, OperationOfALineIsTheValueTheSearchReads)
{
    const std::string_view heads[] = {"", "(", "((", " ((", "  ((", "   ((", "\"\"((", "(\"NR\" . 3)("};
    // The first form is the one the run writes. A longer key such as NOPX must not count as NOP,
    // and a comma in place of the point does not end the search for a point.
    const std::string_view keys[] = {"\"NOP\" . ", "\"NOP\"  . ", "\"NOP\" .", "\"NOP\".", "\"NOPX\" . ", "\"NOP\" , "};
    const std::string_view values[] = {"-1000",      "0",          "-0",          "7",   "123456789", "-123456789",
                                       "1234567890", "9999999999", "-2147483648", "-",   "",          "12a",
                                       " 5",         "5 ",         "+5",          "--5", "007"};
    // The second tail holds another NOP with the value 4. After NOPX that later key is the one
    // found, so the result is 4. After NOP with a comma, the first point that follows is the one
    // of NR, so the result is 1.
    const std::string_view tails[] = {")", ")(\"NR\" . 1)(\"NOP\" . 4))", "", " )", ".)"};
    long checked = 0;
    for (const std::string_view head : heads)
        for (const std::string_view key : keys)
            for (const std::string_view value : values)
                for (const std::string_view tail : tails) {
                    const std::string whole =
                        std::string(head) + std::string(key) + std::string(value) + std::string(tail);
                    // Cuts the line at every length from nothing to the whole, so that it ends in
                    // turn inside the head, the key, the value and the tail.
                    for (std::size_t len = 0; len <= whole.size(); ++len) {
                        const std::string_view line = std::string_view(whole).substr(0, len);
                        std::int32_t fast = -77, plain = -77;
                        const bool hasFast = dim_line_operation(line, fast);
                        // The reference result: the field is found by the general search and then
                        // read as a number. The direct read must agree on success and on value.
                        const bool hasPlain = dim_int_field(dim_field(line, "NOP"), plain);
                        ASSERT_EQ(hasFast, hasPlain) << '[' << line << ']';
                        if (hasPlain) {
                            ASSERT_EQ(fast, plain) << '[' << line << ']';
                        }
                        ++checked;
                    }
                }
    // Guards against loops that run over too little. There are 8 * 6 * 17 * 5 = 4080 whole lines,
    // and each gives at least seven cut lengths.
    EXPECT_GT(checked, 10000);
    std::int32_t nop = 0;
    ASSERT_TRUE(dim_line_operation(" ((\"NOP\" . -1000)(\"NR\" . 1))", nop));
    EXPECT_EQ(nop, -1000);
}

// A key's value is what stands between the first point after the key and the first closing
// parenthesis after that point, without its outer blanks; nothing where either is missing.
TEST(DimFileKeys, ValuesAreTakenAsThePlainSearchTakesThem)
{
    // A second, simple statement of the rule to compare dim_field with. The search for the point
    // starts after the closing quote of the key, and it may pass into a later field when the key's
    // own field has no point.
    auto plain = [](const std::string& line, const std::string& key) {
        const std::string quoted = "\"" + key + "\"";
        const auto at = line.find(quoted);
        if (at == std::string::npos) return std::string();
        const auto dot = line.find('.', at + quoted.size());
        if (dot == std::string::npos) return std::string();
        const auto close = line.find(')', dot + 1);
        if (close == std::string::npos) return std::string();
        return std::string(trim(std::string_view(line).substr(dot + 1, close - dot - 1)));
    };
    // In the second line NOP gives 12.5, since only the first point separates, and NR gives
    // nothing because no parenthesis closes it. In the fifth line NOP and NR have no point of
    // their own, so both take the 2 of KR. In the seventh line NR gives (3, cut at the first
    // closing parenthesis.
    const std::string lines[] = {" ((\"NOP\" . -1000)(\"NR\" . 12)(\"KR\" .  7 ))",
                                 " ((\"NOP\" . 12.5)(\"NR\" . 1",
                                 " ((\"NOP\" . )(\"NR\" .)(\"KR\" 5)",
                                 " ((\"NOP\"",
                                 " ((\"NOP\" -1000)(\"NR\" 1)(\"KR\" . 2)",
                                 "(\"KR\".)",
                                 "(\"NR\" . (3)) (\"KR\" . \"a.b)\")",
                                 ""};
    for (const std::string& line : lines)
        for (const char* key : {"NOP", "NR", "KR"}) EXPECT_EQ(dim_field(line, key), plain(line, key)) << line << key;
}

}  // namespace
}  // namespace core
