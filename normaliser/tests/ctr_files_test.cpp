// normaliser/tests/ctr_files_test.cpp: reading the part block, the debug listing, the answers
// and the capacity limits of the file layer.
#include "normaliser/ctr_files.h"
#include "normaliser/tests/test_support.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using tvl::testing::readFileBytes;
using tvl::testing::writeFileBytes;

using nrm::FileCode;
using nrm::TGeomModel;
using nrm::TNormaliserFiles;

// Splits text at each CR LF and drops the terminators, so an empty text gives an empty list and a
// lone header gives one entry. A tail without its CR LF is not returned and fails the running
// test.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        // A fatal ASSERT needs a function returning void, so the check above is an EXPECT and this
        // break ends the loop. Without it, npos + 2 would wrap to 1 and the search would start
        // over inside the same text.
        if (end == std::string::npos) break;
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

std::string hdr(float x, float y, int op, int n) { return nrm::make_CTR_LTR_ETR_file_operHeader(x, y, op, n); }

/// A fixed-width part-block line with the given attribute and coordinates.
std::string seg(int id, int type, int attr, float x1, float y1, float x2, float y2)
{
    // Seven integers of width 7 take 49 characters, then the coordinates take 13, 17, 17 and 17,
    // which makes 113, the length the surface line test expects. The tests cut at column 49 to
    // compare the integer part alone.
    return nrm::FormatInt(id, 7) + nrm::FormatInt(0, 7) + nrm::FormatInt(1, 7) + nrm::FormatInt(type, 7) +
           nrm::FormatInt(attr, 7) + nrm::FormatInt(0, 7) + nrm::FormatInt(0, 7) + nrm::FormatFixed(x1, 13, 4) +
           nrm::FormatFixed(y1, 17, 4) + nrm::FormatFixed(x2, 17, 4) + nrm::FormatFixed(y2, 17, 4);
}

// Shared fixture: a scratch folder, one file layer and the model it works on. The model is owned
// here, while the file layer is handed a raw pointer to it, so whoever replaces the model must set
// the pointer again.
class FileLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Debug messages are collected in a vector, so a test can check the last one. The lambda
        // holds this, which works because the file layer is a member of the same fixture.
        files.DebugLog = [this](const std::string& s) { debug.push_back(s); };
    }
    std::string fixture(const char* name)
    {
        const fs::path to = dir / name;
        // Works on a copy because loading writes a ".dbg.txt" listing beside its input, which
        // would otherwise land in the test data folder. Without an overwrite option copy_file
        // throws when the target exists, so a test can fetch a given fixture once.
        fs::copy_file(fs::path(NORMALISER_TESTDATA) / name, to);
        return to.string();
    }
    /// Loads `path` into a fresh batch-style model (no veto).
    nrm::FileResult load(const std::string& path)
    {
        model = std::make_unique<TGeomModel>("UtilModel", 800, 600);
        // The assignment above has just destroyed the previous model, so the pointer must be
        // renewed before anything else uses the file layer.
        files.CurrentGeomModel = model.get();
        return files.LoadCtrModel(path);
    }
    // Must stay declared before dir: members are initialised in declaration order and dir takes
    // its path from here.
    tvl::testing::ScratchDir scratch{"nrm_files"};
    const fs::path dir = scratch.path();
    TNormaliserFiles files;
    std::unique_ptr<TGeomModel> model;
    std::vector<std::string> debug;
};

TEST(LineForms, HeaderAndSurfaceLineWidths)
{
    const std::string h = hdr(800, 600, -1000, 6);
    EXPECT_EQ(h, "  800.00           600.00           -1000      6");
    // The field widths are 8, 17, 16 and 7, together 48.
    EXPECT_EQ(h.size(), 48u);
    const std::string s = nrm::make_CTR_LTR_ETR_SurfLine(5, 7, 1.5f, -2, 3, 4);
    EXPECT_EQ(s.size(), 113u);
    EXPECT_EQ(s.substr(0, 49), "      5 -11111 -11111      7      1      0      0");
    EXPECT_EQ(s.substr(49, 13), "       1.5000");
    EXPECT_EQ(s.substr(62, 17), "          -2.0000");
}

TEST(LineForms, WideValuesWidenTheirField)
{
    // "-65535.00" has nine characters for a first field of eight, so the line grows by one and the
    // later fields shift right instead of digits being cut.
    EXPECT_EQ(hdr(-65535, -65535, -1000, 0), "-65535.00        -65535.00           -1000      0");
    EXPECT_EQ(nrm::FormatFixed(123456789.1234, 13, 4), "123456789.1234");
}

TEST(LineForms, OverflowingValuesStaySeparateWhenReadBack)
{
    // Written column by column these would run into the field before them.
    const std::string text =
        hdr(0, 0, -1000, 1) + "\r\n" + nrm::make_CTR_LTR_ETR_SurfLine(12345678, 7, -123456792.0f, 2, 3, 4) + "\r\n";
    // The first coordinate needs 15 characters where its field has 13, so a single blank is put
    // before it to keep it apart from the integer 0. The value is a multiple of 8, the spacing of
    // floats of this size, so it survives the round trip exactly.
    EXPECT_NE(text.find("      0 -123456792.0000"), std::string::npos) << text;
    TNormaliserFiles files;
    const nrm::FileResult r = files.ReadCtrOperationText(text, "wide.ctr", -1000);
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_EQ(files.LoadedCtrLineCount(), 1);
    const nrm::TCTRline& L = files.LoadedCtrLines[0];
    EXPECT_EQ(L.sID, 12345678);
    EXPECT_EQ(L.sExtAxeLineID, 0);
    EXPECT_FLOAT_EQ(L.x1, -123456792.0f);
    EXPECT_FLOAT_EQ(L.y1, 2.0f);
    EXPECT_FLOAT_EQ(L.y2, 4.0f);
    // The header follows the same rule: a nine-digit count overflows its width of 7 and still gets
    // one blank before it.
    EXPECT_EQ(hdr(0, 0, 7, 700000000), "    0.00             0.00               7 700000000");
}

TEST(LineForms, TiesRoundAwayFromZeroAndZeroHasNoSign)
{
    // 0.125 is exact in binary, so this is a true tie; rounding halves to the even digit would
    // give 0.12.
    EXPECT_EQ(nrm::FormatFixed(0.125, 6, 2), "  0.13");
    EXPECT_EQ(nrm::FormatFixed(-0.125, 6, 2), " -0.13");
    EXPECT_EQ(nrm::FormatFixed(-0.001, 6, 2), "  0.00");
    EXPECT_EQ(nrm::FormatFixed(-0.0, 6, 2), "  0.00");
}

TEST_F(FileLayer, ReadsOnlyTheFirstPartBlockPastOtherBlocks)
{
    const std::string path = fixture("stepped_shaft.ctr");
    const nrm::FileResult r = files.ReadCtrOperation(path, -1000);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.count, 11);
    // Asserted rather than expected, because the lines below index up to 10 and would read past
    // the end of a shorter list.
    ASSERT_EQ(files.LoadedCtrLineCount(), 11);
    EXPECT_EQ(files.LoadedCtrLines[0].sID, 2);
    EXPECT_EQ(files.LoadedCtrLines[10].sID, 1);
    // The core's free form reads like the fixed form.
    EXPECT_EQ(files.LoadedCtrLines[5].sID, 5);
    EXPECT_FLOAT_EQ(files.LoadedCtrLines[5].x2, 80.0f);
    EXPECT_EQ(files.ReadCtrOperation(path, 7).count, 2);
    // An operation number with no block in the file gives a count of 0, and the two lines left by
    // the previous read are cleared, so stale lines cannot pass for the result.
    EXPECT_EQ(files.ReadCtrOperation(path, 42).count, 0);
    EXPECT_EQ(files.LoadedCtrLineCount(), 0);
}

TEST_F(FileLayer, LoadsRealSurfacesOnlyAndListsThem)
{
    const std::string path = fixture("stepped_shaft.ctr");
    ASSERT_TRUE(load(path).ok());
    std::vector<std::int32_t> ids;
    for (const nrm::TLine& s : model->Surfaces) ids.push_back(s.ID);
    // Eleven lines were read from the block and five of them are left out, so six surfaces remain,
    // in file order and not sorted by ID.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 3, 4, 5, 6, 1}));  // attributes 0, 2, 32, 256, 259 left out
    EXPECT_EQ(readFileBytes(path + ".dbg.txt"),
              readFileBytes(fs::path(NORMALISER_TESTDATA) / "stepped_shaft.ctr.dbg.txt.expected"));
}

TEST_F(FileLayer, MissingCoordinatesGetPlaceholdersPerCoordinate)
{
    // In these lines a missing x1 becomes 10, 20 and 30 in turn, a missing x2 becomes 20 and 30,
    // and a missing y becomes 10. Coordinates that are present stay as they are, such as the 5 and
    // the 3.
    const fs::path p = dir / "placeholders.ctr";
    writeFileBytes(p, hdr(0, 0, -1000, 3) + "\r\n" + seg(1, 7, 1, -11111, -11111, -11111, 5) + "\r\n" +
                          seg(2, 7, 1, -11111, 3, -11111, -11111) + "\r\n" + seg(3, 7, 1, -11111.4f, 0, -11110.4f, 0) +
                          "\r\n");
    ASSERT_TRUE(load(p.string()).ok());
    const std::vector<std::string> listing = lines(readFileBytes(p.string() + ".dbg.txt"));
    ASSERT_EQ(listing.size(), 3u);
    EXPECT_EQ(listing[0], "   1   7       10.00       10.00       20.00        5.00");
    EXPECT_EQ(listing[1], "   2   7       20.00        3.00       30.00       10.00");
    // The marker is not compared exactly: -11111.4 still counts as missing and becomes 30, while
    // -11110.4 is kept as a real coordinate.
    EXPECT_EQ(listing[2], "   3   7       30.00        0.00   -11110.40        0.00");
}

TEST_F(FileLayer, ComplexConeLineIsSetAsideAndRestoredAfterItsSurface)
{
    const std::string path = fixture("complex_cone.ctr");
    ASSERT_TRUE(load(path).ok());
    EXPECT_EQ(model->SurfaceIndexbyID(3005), -1);
    EXPECT_TRUE(nrm::test::LogHas(*model, "Это ПОВЕРХНОСТЬ 3000 СЛОЖНОГО КОНУСА: 3005"));
    // The list records the surface before the cone line, 2005, and not the removed 3005 itself;
    // the restored line is later placed after that surface.
    EXPECT_EQ(files.ComplexConeIds, (std::vector<std::int32_t>{2005}));
    EXPECT_NE(readFileBytes(path + ".dbg.txt").find("3005   0      120.00       30.00      140.00       50.00\r\n"),
              std::string::npos);

    const std::vector<std::string> txt = lines(files.ModelTxtText());
    ASSERT_EQ(txt.size(), 6u);
    EXPECT_EQ(txt[2], " 2005  0    800.00      0.00    800.00    300.00");
    // The restored line runs from the end of 2005 to the start of the next surface, with the
    // kind of the surface before 2005.
    EXPECT_EQ(txt[3], " 3005  6    800.00    300.00      0.00    600.00");
    EXPECT_TRUE(nrm::test::LogHas(*model, "Это УДАЛЕННАЯ ПОВЕРХНОСТЬ 3000 СЛОЖНОГО КОНУСА: 2005"));

    const std::vector<std::string> ctr = lines(files.ModelCtrText(true));
    ASSERT_EQ(ctr.size(), 7u);
    EXPECT_EQ(ctr[0], hdr(800, 600, -1000, 6));
    // Entry 0 is the header, so entry 4 here is entry 3 of the text answer. The two differ in
    // kind: this form keeps the 0 of the loaded line, while the text shows the 6 taken from the
    // preceding surface.
    EXPECT_EQ(ctr[4].substr(0, 49), "   3005      0      1      0    257      0      0");
}

TEST_F(FileLayer, LoadedFormKeepsTheFieldsOfTheLoadedLine)
{
    ASSERT_TRUE(load(fixture("stepped_shaft.ctr")).ok());
    const std::vector<std::string> ctr = lines(files.ModelCtrText(true));
    ASSERT_EQ(ctr.size(), 7u);
    // Fields two and three, 1 and 3, come from the loaded line of surface 5. The plain form below
    // has no source for them and writes -11111 in both places.
    EXPECT_EQ(ctr[4].substr(0, 49), "      5      1      3      7      1      0      0");
    const std::vector<std::string> plain = lines(files.ModelCtrText(false));
    EXPECT_EQ(plain[4].substr(0, 49), "      5 -11111 -11111      7      1      0      0");
}

TEST_F(FileLayer, SurfaceWithoutALoadedLineIsWrittenInThePlainForm)
{
    ASSERT_TRUE(load(fixture("stepped_shaft.ctr")).ok());
    // Added after loading, so no input line carries the ID 77. The answer must still include it
    // and count it in the header, whose last seven characters hold the count.
    model->AddSurface(77, 0, 0, 0, 10, 0);
    const std::vector<std::string> ctr = lines(files.ModelCtrText(true));
    ASSERT_EQ(ctr.size(), 8u);
    EXPECT_EQ(ctr[0].substr(ctr[0].size() - 7), "      7");
    EXPECT_EQ(ctr[7].substr(0, 49), "     77 -11111 -11111      0      1      0      0");
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ(
        debug.back(),
        "make_CTR_LTR_ETR_SurfLine_via_Loaded_CTR_file: no loaded line for surface 77, written in the plain form");
}

TEST_F(FileLayer, InclinedSurfacesAreWrittenInNeitherAnswer)
{
    model = std::make_unique<TGeomModel>("M", 800, 600);
    files.CurrentGeomModel = model.get();
    model->AddSurface(1, 7, 0, 0, 10, 0);
    // Surface 2 runs from (10, 0) to (20, 10), neither horizontal nor vertical. The contour answer
    // has three lines because its header comes on top of the two surfaces written. A restored cone
    // line, by contrast, is written although it is inclined.
    model->AddSurface(2, 0, 10, 0, 20, 10);
    model->AddSurface(3, 1, 20, 10, 20, 20);
    EXPECT_EQ(lines(files.ModelTxtText()).size(), 2u);
    EXPECT_EQ(lines(files.ModelCtrText(false)).size(), 3u);
}

TEST_F(FileLayer, EmptyPartBlockGivesEmptyAnswers)
{
    const fs::path p = dir / "no_part.ctr";
    // The file holds a block, but with number 5, so the part block is absent. That is a success
    // with no surfaces, not an error.
    writeFileBytes(p, hdr(1, 1, 5, 1) + "\r\n" + seg(1, 7, 1, 0, 0, 1, 1) + "\r\n");
    ASSERT_TRUE(load(p.string()).ok());
    EXPECT_TRUE(model->Surfaces.empty());
    EXPECT_EQ(readFileBytes(p.string() + ".dbg.txt"), "");
    EXPECT_EQ(files.ModelTxtText(), "");
    // Even without surfaces the contour answer has its header, with a count of 0 and -65535 in the
    // two size fields.
    EXPECT_EQ(files.ModelCtrText(true), "-65535.00        -65535.00           -1000      0\r\n");
}

TEST_F(FileLayer, LastSurfaceRestoredConeLineEndsWhereItStarts)
{
    const fs::path p = dir / "cone_last.ctr";
    writeFileBytes(p, hdr(0, 0, -1000, 2) + "\r\n" + seg(2005, 1, 1, 0, 0, 0, 30) + "\r\n" +
                          seg(3005, 0, 1, 0, 30, 20, 50) + "\r\n");
    ASSERT_TRUE(load(p.string()).ok());
    const nrm::TLine r = files.GetRemovedConeLine(0);
    EXPECT_EQ(r.ID, 3005);
    // With no next surface to run to, the restored line shrinks to a point at its start.
    EXPECT_FLOAT_EQ(r.x1, r.x2);
    EXPECT_FLOAT_EQ(r.y1, r.y2);
}

TEST_F(FileLayer, ConeLineOpeningTheBlockIsReportedNotRestored)
{
    const fs::path p = dir / "cone_first.ctr";
    writeFileBytes(
        p, hdr(0, 0, -1000, 2) + "\r\n" + seg(3005, 0, 1, 0, 30, 20, 50) + "\r\n" + seg(1, 7, 1, 0, 0, 10, 0) + "\r\n");
    // Loading still succeeds: a cone line with nothing before it has no surface to be restored
    // after, so it is logged and not recorded.
    ASSERT_TRUE(load(p.string()).ok());
    EXPECT_TRUE(files.ComplexConeIds.empty());
    EXPECT_TRUE(nrm::test::LogHas(
        *model, "cone line 3005 opens the part block: it has no line before it and is left out of the answers"));
}

// One refused input. A line of 0 means the reported line number is not checked. The name becomes
// part of the test name, so it may hold just letters, digits and underscores and must be unique.
struct BadFileCase {
    const char* name;
    std::string text;
    FileCode code;
    int line;
};

// GoogleTest finds this through the namespace of the type; without it a failing case would be
// shown as raw bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

std::string manyLines(int n, int firstId, int attr)
{
    std::string s = hdr(0, 0, -1000, n) + "\r\n";
    // Each segment starts where the one before it ends, and the header count equals the number of
    // lines, so nothing but the quantity can be at fault.
    for (int k = 0; k < n; ++k) s += seg(firstId + k, 7, attr, float(k), 0, float(k) + 1, 0) + "\r\n";
    return s;
}

// Writes n pairs whose IDs differ by 1000, such as 2001 and 3001. With 32 pairs the block has 64
// lines, far below the limit of 300, so it is the cone limit that refuses it.
std::string manyCones(int n)
{
    std::string s = hdr(0, 0, -1000, 2 * n) + "\r\n";
    for (int k = 0; k < n; ++k) {
        s += seg(2001 + k, 1, 1, float(k), 0, float(k), 10) + "\r\n";
        s += seg(3001 + k, 0, 1, float(k), 10, float(k) + 1, 20) + "\r\n";
    }
    return s;
}

// Line numbers start at 1 with the header, so a bad first data line is reported as 2, while too
// many lines is reported at the header.
const BadFileCase kBadFiles[] = {
    {"field_is_not_a_number",
     hdr(0, 0, -1000, 1) + "\r\n      1      0      1      7      1      0      0   1,5 0 0 0\r\n", FileCode::notNumber,
     2},
    {"integer_field_holds_a_real", hdr(0, 0, -1000, 1) + "\r\n   1.5 0 1 7 1 0 0 0 0 0 0\r\n", FileCode::notNumber, 2},
    {"block_shorter_than_its_count", hdr(0, 0, -1000, 2) + "\r\n" + seg(1, 7, 1, 0, 0, 1, 0) + "\r\n",
     FileCode::endsInsidePortion, 0},
    {"more_than_300_lines", manyLines(301, 1, 1), FileCode::tooManyLines, 1},
    {"more_than_31_cone_lines", manyCones(32), FileCode::tooManyConeLines, 0},
};

// Takes the parameter interface alone, because TestWithParam would bring in a second Test base
// beside the one from FileLayer.
class BadFiles : public FileLayer, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFiles, AreRefusedWithoutTouchingTheModelOrWritingAnything)
{
    const BadFileCase& c = GetParam();
    const fs::path p = dir / "bad.ctr";
    writeFileBytes(p, c.text);
    const nrm::FileResult r = load(p.string());
    EXPECT_EQ(r.code, c.code) << r.message;
    EXPECT_FALSE(r.message.empty());
    if (c.line > 0) {
        EXPECT_EQ(r.line, c.line);
    }
    // Matters most for the short block, whose first line is valid: it must not reach the model
    // before the whole block has been read.
    EXPECT_TRUE(model->Surfaces.empty());
    EXPECT_FALSE(fs::exists(p.string() + ".dbg.txt"));
}

INSTANTIATE_TEST_SUITE_P(FileLayer, BadFiles, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileLayer, ExactlyTheCapacitiesAreAccepted)
{
    const fs::path p = dir / "full.ctr";
    // Attribute 0 keeps these lines out of the model, so this checks that the limit of 300 is
    // inclusive for lines read, whether or not they become surfaces.
    writeFileBytes(p, manyLines(300, 1, 0));
    EXPECT_TRUE(load(p.string()).ok());
    writeFileBytes(p, manyCones(31));
    const nrm::FileResult r = load(p.string());
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(files.ComplexConeCount(), 31);
}

TEST_F(FileLayer, HugeCountOfASkippedBlockStopsAtTheEndOfTheFile)
{
    const fs::path p = dir / "huge_count.ctr";
    // A skipped block that ends early is no error, unlike the wanted block, which gives
    // endsInsidePortion. The false count must neither be used to reserve space nor keep the reader
    // going after the end.
    writeFileBytes(p, hdr(0, 0, 7, 700000000) + "\r\n" + seg(1, 7, 1, 0, 0, 1, 0) + "\r\n");
    const nrm::FileResult r = files.ReadCtrOperation(p.string(), -1000);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.count, 0);
}

TEST_F(FileLayer, MissingFileCannotBeOpened)
{
    EXPECT_EQ(load((dir / "none.ctr").string()).code, FileCode::cannotOpen);
}

TEST_F(FileLayer, SegmentListIsReadToTheEndAndProcessed)
{
    const fs::path p = dir / "segments.txt";
    // This format has no header, and its fields are ID, kind and two end points. The four segments
    // close a 100 by 50 rectangle, hence one outline.
    writeFileBytes(p, "1 0 0 0 100 0\n2 0 100 0 100 50\n3 0 100 50 0 50\n4 0 0 50 0 0\n");
    model = std::make_unique<TGeomModel>("M", 800, 600);
    files.CurrentGeomModel = model.get();
    const nrm::FileResult r = files.LoadSegmentsFile(p.string());
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(model->Outlines.size(), 1u);
    EXPECT_EQ(files.LoadSegmentsFile((dir / "none.txt").string()).count, 0);
}

TEST_F(FileLayer, FailedWriteLeavesNoFileBehind)
{
    const fs::path target = dir / "no_such_folder" / "a.TXT";
    // The first file could be written, the second has no folder. The group succeeds or fails as a
    // whole, and the empty directory below shows that no temporary file stays either.
    const nrm::FileResult r = nrm::WriteFilesAtomically({{(dir / "b.TXT").string(), "x"}, {target.string(), "y"}});
    EXPECT_EQ(r.code, FileCode::cannotWrite);
    EXPECT_FALSE(fs::exists(dir / "b.TXT"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);
}

TEST_F(FileLayer, AnswerThatCannotBePutInPlaceTakesTheOtherWithIt)
{
    // The inner folder makes b.CTR non-empty, so it can be neither replaced by a file nor removed
    // by a plain delete. It is the single entry counted at the end, since the iterator does not
    // descend.
    fs::create_directories(dir / "b.CTR" / "inside");  // a folder where the answer should go
    const nrm::FileResult r =
        nrm::WriteFilesAtomically({{(dir / "a.TXT").string(), "x"}, {(dir / "b.CTR").string(), "y"}});
    EXPECT_EQ(r.code, FileCode::cannotWrite);
    EXPECT_FALSE(fs::exists(dir / "a.TXT"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FileLayer, SaveReplacesAnOldAnswerWhole)
{
    ASSERT_TRUE(load(fixture("stepped_shaft.ctr")).ok());
    const fs::path out = dir / "answer.txt";
    // Longer than the new answer, which is six lines of 50 bytes, or 300, so writing over it
    // without cutting the rest would leave a visible tail.
    writeFileBytes(out, std::string(5000, 'x'));
    const nrm::FileResult r = files.SaveModelTxt(out.string());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.count, 6);
    EXPECT_EQ(readFileBytes(out), readFileBytes(fs::path(NORMALISER_TESTDATA) / "stepped_shaft.ctr.out.txt.expected"));
}

}  // namespace
