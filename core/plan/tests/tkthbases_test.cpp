// Tests of the base lists of the technology: drawing pairs, existing bases, the main-root
// mode, exclusions and the repair of pairs without a start surface.
#include <gtest/gtest.h>

#include "plan_fixture.h"

namespace {

using namespace core;

class Bases : public plantest::PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        // Faces 1..9 (kind 1), shaft 20 (kind 7), axis 21 (kind 4), all in direction 0.
        std::vector<std::array<int, 3>> surfaces;
        for (int s = 1; s <= 9; ++s) surfaces.push_back({s, 1, 10});
        surfaces.push_back({20, 7, 8});
        surfaces.push_back({21, 4, 8});
        part(surfaces);
        for (long i = 1; i <= pr_.detailsurfitsize; ++i) {
            pr_.savedsurflistcurrdir(i, 1) = pr_.detailsurfit_surf[i];
            pr_.savedsurflistcurrdir(i, 2) = 0;
        }
        pr_.savedsurflistcurrdirsize = pr_.detailsurfitsize;
        makedraftplan(*ctx_, pr_, *pl_);
        errorsDoNotStop();  // surfaces that end no pair of a test are reported (TPLN) and skipped
    }
    std::vector<int> list(long row) const
    {
        std::vector<int> v;
        for (long b = 1; b <= kTkthBases && pl_->tkthbasesarr(row, b) != kPlanEmpty; ++b)
            v.push_back(pl_->tkthbasesarr(row, b));
        return v;
    }
    void set_list(long row, std::initializer_list<int> v)
    {
        long b = 0;
        for (int s : v) pl_->tkthbasesarr(row, ++b) = static_cast<std::int16_t>(s);
    }
};

TEST_F(Bases, MainRootBecomesTheFirstBase)
{
    set_list(5, {7, 9});
    const std::int16_t nine[1] = {9};
    add_base_tkthlist(*ctx_, pr_, *pl_, nine, -1, "root");
    EXPECT_EQ(list(5), (std::vector<int>{9, 7}));
    set_list(5, {7, 9});
    const std::int16_t four[1] = {4};
    add_base_tkthlist(*ctx_, pr_, *pl_, four, -1, "root");
    EXPECT_EQ(list(5), (std::vector<int>{4, 9, 7}));
}

TEST_F(Bases, ExistingBasesOfTheDirectionAreAddedInOrder)
{
    const std::int16_t bases[6] = {3, 8, 2, 21, 6, 1};
    set_list(5, {8});
    add_base_tkthlist(*ctx_, pr_, *pl_, bases, 6, "exist");
    EXPECT_EQ(list(5), (std::vector<int>{8, 3, 2, 21, 6, 1}));
    EXPECT_TRUE(list(10).empty());  // a shaft gets no bases from the list
    EXPECT_TRUE(list(11).empty());  // nor does an axis
}

TEST_F(Bases, ExcludedBaseIsNeverOffered)
{
    pl_->notdimbases[1] = 3;
    pl_->notdimbasessize = 1;
    const std::int16_t bases[2] = {3, 4};
    add_base_tkthlist(*ctx_, pr_, *pl_, bases, 2, "exist");
    EXPECT_EQ(list(5), (std::vector<int>{4}));
}

TEST_F(Bases, DrawingPairsGiveTheStartOfTheFirstPairOnly)
{
    const std::int16_t ends[3] = {5, 5, 6}, starts[3] = {1, 2, 5};
    add_det_zag_tkthlist(*ctx_, pr_, *pl_, etDET, ends, starts, 3, false);
    EXPECT_EQ(list(5), (std::vector<int>{1}));
    EXPECT_EQ(list(6), (std::vector<int>{5}));
}

TEST_F(Bases, ExcludedStartFromPairsOnlyWithATwin)
{
    pl_->notdimbases[1] = 1;
    pl_->notdimbases[2] = 2;
    pl_->notdimbasessize = 2;
    ctx_->common.xtolist[1] = 2;
    ctx_->common.xtolistsize = 1;
    const std::int16_t ends[2] = {5, 6}, starts[2] = {1, 2};
    add_det_zag_tkthlist(*ctx_, pr_, *pl_, etDET, ends, starts, 2, false);
    EXPECT_TRUE(list(5).empty());
    EXPECT_EQ(list(6), (std::vector<int>{2}));  // 2 has a heat-treated twin
}

TEST_F(Bases, PlanSurfaceEndingNoPairIsTpln)
{
    errorsDoNotStop();
    const std::int16_t ends[1] = {5}, starts[1] = {1};
    add_det_zag_tkthlist(*ctx_, pr_, *pl_, etDET, ends, starts, 1, false);
    EXPECT_NE(report().find("TPLN"), std::string::npos);
}

TEST_F(Bases, FullListWarnsOnceAndEndsThePhase)
{
    for (long b = 1; b <= kTkthBases; ++b) pl_->tkthbasesarr(1, b) = static_cast<std::int16_t>(100 + b);
    const std::int16_t ends[2] = {1, 2}, starts[2] = {3, 4};
    add_det_zag_tkthlist(*ctx_, pr_, *pl_, etDET, ends, starts, 2, false);
    EXPECT_NE(report().find("WPK7"), std::string::npos);
    EXPECT_TRUE(list(2).empty());  // the phase ended at the full row
    EXPECT_TRUE(isalreadywarn(*pl_, 1));
}

TEST_F(Bases, FullListsAreCollectedForWp07AndReportedOnce)
{
    for (long b = 1; b <= kTkthBases; ++b) pl_->tkthbasesarr(5, b) = static_cast<std::int16_t>(100 + b);
    const std::int16_t one[1] = {3};
    add_base_tkthlist(*ctx_, pr_, *pl_, one, 1, "full");
    add_base_tkthlist(*ctx_, pr_, *pl_, one, 1, "full");
    EXPECT_EQ(pl_->numwp07, 1);  // the second offer finds the face warned already
    printwarnigs_wp06_wp07(*ctx_, *pl_);
    const std::string rep = report();
    EXPECT_NE(rep.find("WP07"), std::string::npos);
    EXPECT_NE(rep.find("     5,"), std::string::npos);
    EXPECT_EQ(pl_->numwp07, 0);
}

TEST_F(Bases, MoreThanHundredCandidatesOfTheDirectionAreCollectedForWp06)
{
    std::vector<std::int16_t> many(101, 3);
    add_base_tkthlist(*ctx_, pr_, *pl_, many, 101, "many");
    EXPECT_EQ(pl_->numwp06, 8);  // every face of direction 0 but 3 itself
    EXPECT_EQ(std::string(trimr(pl_->surflistwp06)), "1,2,4,5,6,7,8,9,");
    printwarnigs_wp06_wp07(*ctx_, *pl_);
    EXPECT_NE(report().find("WP06"), std::string::npos);
}

TEST_F(Bases, PairWithoutStartGetsASurfaceDimensionedFromIt)
{
    // Pairs (start, end): (0, 5), (5, 7), (5, 8); the contour list holds 8.
    const std::int16_t h[3] = {0, 5, 5}, k[3] = {5, 7, 8};
    for (long i = 1; i <= 3; ++i) {
        pr_.savedkh[i] = h[i - 1];
        pr_.savedkk[i] = k[i - 1];
    }
    pr_.savedkksize = 3;
    pl_->surfuniclistbycontour[1] = 8;
    pl_->surfuniclistbycontoursize = 1;
    repair_tkrbases(*ctx_, pr_, *pl_);
    EXPECT_EQ(pr_.savedkh[1], 7);  // 7 is not on the contour and neither is 5: the first found
}

TEST_F(Bases, PairWithoutStartPrefersTheContour)
{
    const std::int16_t h[3] = {0, 5, 5}, k[3] = {5, 7, 8};
    for (long i = 1; i <= 3; ++i) {
        pr_.savedkh[i] = h[i - 1];
        pr_.savedkk[i] = k[i - 1];
    }
    pr_.savedkksize = 3;
    pl_->surfuniclistbycontour[1] = 5;
    pl_->surfuniclistbycontour[2] = 8;
    pl_->surfuniclistbycontoursize = 2;
    repair_tkrbases(*ctx_, pr_, *pl_);
    EXPECT_EQ(pr_.savedkh[1], 8);  // 5 lies on the contour: only a contour surface is taken
}

}  // namespace
