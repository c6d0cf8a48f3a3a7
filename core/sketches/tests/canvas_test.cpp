// Tests of the character canvas and the sketch print.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/sketches/contour_drivers.h"
#include "core/sketches/sketch_canvas.h"
#include "core/sketches/sketch_placement.h"
#include "core/sketches/tests/sketch_fixture.h"

namespace core {
namespace {

// Checks the character canvas cell by cell, and then one whole sketch as text in the report. The
// fixture sets the drawing scale and vertical range directly, so most tests draw lines without
// defining a part. drawlineoncanvas takes its rows by reference and writes the compressed start
// row back, so tests pass named variables and set them again before drawing another line. The last
// test defines a part and options instead, and lets makeallcontoursondetail produce the print.
constexpr unsigned char kDoubleV = 186, kThinH = 196, kFull = 219, kJunction = 201;

class Canvas : public sketchtest::SketchTest {
protected:
    void SetUp() override
    {
        SketchTest::SetUp();
        // Rows count downward from the largest y: with this scale and range, y 0 falls on row (5 -
        // 0) x 2 = 10 and y 5 on row 0.
        cd_->coeffXY = 2.0f;
        cd_->MAXpointXY[2] = 5.0f;
        cd_->MINpointXY[2] = 0.0f;
    }
};

TEST_F(Canvas, VerticalSegmentWithCompressedRows)
{
    std::int32_t y1 = getcanvasy(*cd_, 0.0f), y2 = getcanvasy(*cd_, 5.0f);
    EXPECT_EQ(y1, 10);
    EXPECT_EQ(y2, 0);
    drawlineoncanvas(*cd_, getcanvasx(*cd_, 10.0f), y1, getcanvasx(*cd_, 10.0f), y2, 0, false);
    EXPECT_EQ(y1, 5);
    for (std::int32_t r = 0; r <= 5; ++r) EXPECT_EQ(canvas_cell(*cd_, 20, r), kDoubleV) << r;
    EXPECT_EQ(canvas_cell(*cd_, 20, 6), 0);
}

TEST_F(Canvas, AxisIsDashedBeyondItsEnds)
{
    std::int32_t y1 = 0, y2 = 0;
    // The axis is asked for in columns 2..6 but starts and ends one cell further out, at 1 and 7,
    // with the even columns left empty.
    drawlineoncanvas(*cd_, 2, y1, 6, y2, 0, true);
    for (std::int32_t x = 1; x <= 7; ++x) EXPECT_EQ(canvas_cell(*cd_, x, 0), x % 2 == 1 ? kThinH : 0) << x;
}

TEST_F(Canvas, DimensionLinesKeepContourCellsButArrowsDoNot)
{
    std::int32_t a = 0, b = 0;
    // Fills the row with bold contour cells one at a time, so the dimension line drawn next has
    // something to collide with in each column.
    for (std::int32_t x = 0; x <= 10; ++x) {  // a blank row
        std::int32_t y = 0;
        drawlineoncanvas(*cd_, x, y, x, y, attr_BOLD, false);
    }
    std::int32_t y = 0;
    drawlineoncanvas(*cd_, 0, y, 10, y, attr_DIMmainline, false);
    // The body of the dimension line gives way to the contour cell, while the arrowheads, one cell
    // inside each end (columns 1 and 9), overwrite it.
    EXPECT_EQ(canvas_cell(*cd_, 5, 0), kFull);
    EXPECT_EQ(canvas_cell(*cd_, 1, 0), '<');
    EXPECT_EQ(canvas_cell(*cd_, 9, 0), '>');
    (void)a;
    (void)b;
}

TEST_F(Canvas, SlantedSegmentRunsInTheRowOfItsStart)
{
    std::int32_t y1 = 17, y2 = 0;
    drawlineoncanvas(*cd_, 0, y1, 4, y2, 0, false);
    EXPECT_EQ(y1, 10);
    EXPECT_EQ(canvas_cell(*cd_, 4, 10), 205);
    EXPECT_EQ(canvas_cell(*cd_, 4, 0), 0);
}

TEST_F(Canvas, CornerJunction)
{
    std::int32_t a = 0, b = 0;
    drawlineoncanvas(*cd_, 0, a, 5, b, 0, false);  // row 0, columns 0..5
    a = 0;
    b = 10;
    drawlineoncanvas(*cd_, 0, a, 0, b, 0, false);  // column 0, rows 0..5
    // Only the neighbours to the right and below are filled, which gives the mask 6 and selects
    // the junction character.
    EXPECT_EQ(changecanvascrosspoint(*cd_, 0, 0), 6);
    EXPECT_EQ(canvas_cell(*cd_, 0, 0), kJunction);
}

TEST_F(Canvas, PatternPairReplacesAMatchingNeighbourhood)
{
    std::int32_t a = 0, b = 0;
    drawlineoncanvas(*cd_, -1, a, 1, b, 0, false);  // row 0, columns -1..1: three double lines
    const std::string line3(3, char(205));
    // The rows above and below are outside every window: NUL.
    const std::string nul3(3, '\0');
    // Both strings hold the 3 x 3 window row by row, nine characters each: the first is the
    // neighbourhood to match, the second what replaces it.
    ASSERT_TRUE(setcanvaspattern(*cd_, 7, nul3 + line3 + nul3, nul3 + std::string(3, '-') + nul3));
    EXPECT_FALSE(changecanvaspattern(*cd_, 7, 5, 0));  // no match there
    EXPECT_TRUE(changecanvaspattern(*cd_, 7, 0, 0));
    EXPECT_EQ(canvas_cell(*cd_, -1, 0), '-');
    EXPECT_EQ(canvas_cell(*cd_, 1, 0), '-');
    EXPECT_FALSE(setcanvaspattern(*cd_, 41, nul3 + nul3 + nul3, nul3 + nul3 + nul3));
    EXPECT_FALSE(changecanvaspattern(*cd_, 0, 0, 0));
}

TEST_F(Canvas, PartSketchInTheReport)
{
    bored_part();
    opt_->contour.contour_make = 1;
    opt_->contour.contour_seq[1] = fit("1,2,3,4,5,6", kContourSeqLen);
    opt_->contour.pseudographics = 1;
    makeallcontoursondetail(*s_, 1, 0);
    const std::string r = report();
    if (std::getenv("TVL_SHOW_SKETCH")) std::fputs(r.c_str(), stdout);
    // The later searches start at this title, so matching text printed earlier in the report
    // cannot satisfy them.
    const auto at = r.find("Эскиз ДЕТАЛИ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(r.find("@-1", at), std::string::npos);
    EXPECT_NE(r.find("@0", at), std::string::npos);
    EXPECT_NE(r.find("████", at), std::string::npos);   // bold contour lines
    EXPECT_NE(r.find("-----", at), std::string::npos);  // the frame
}

}  // namespace
}  // namespace core
