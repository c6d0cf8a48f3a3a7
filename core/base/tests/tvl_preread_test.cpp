// Tests of the surface vocabulary: numbering, kind classes, coating lists, directions, list
// texts, contour sequences, bases.
#include "core/base/tvl_preread.h"

#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <array>

#include "core/base/tests/run_fixture.h"

namespace {

using core::cp866;
using testing_run::RunTest;

// Pins the edges of the numbering. From 1000 up, the thousands come off (2005 gives 5, 1000 gives
// 0), while 999 and the negative -1500 come back unchanged. The cone range runs from 1000 to 2999
// inclusive.
TEST(TvlPreread, Numbering)
{
    EXPECT_EQ(core::getsurfnativecone(2005), 5);
    EXPECT_EQ(core::getsurfnativecone(1000), 0);
    EXPECT_EQ(core::getsurfnativecone(999), 999);
    EXPECT_EQ(core::getsurfnativecone(-1500), -1500);
    EXPECT_FALSE(core::issurfcone_cat(999));
    EXPECT_TRUE(core::issurfcone_cat(1000));
    EXPECT_TRUE(core::issurfcone_cat(2999));
    EXPECT_FALSE(core::issurfcone_cat(3000));
    // The sign tells which argument is the coated number: 1 when 405 is second, -1 when it is
    // first. 205 is also a twin of 5 but lies in the 200 series, so the pair gives 0.
    EXPECT_EQ(core::is_techcoating(5, 405), 1);
    EXPECT_EQ(core::is_techcoating(405, 5), -1);
    EXPECT_EQ(core::is_techcoating(5, 205), 0);
}

TEST(TvlPreread, KindClasses)
{
    for (int k : {2, 3, 10}) EXPECT_TRUE(core::istypeisotv(static_cast<std::int16_t>(k)));
    for (int k : {7, 8, 13, 14}) EXPECT_TRUE(core::istypeisval(static_cast<std::int16_t>(k)));
    for (int k : {4, 5, 11}) EXPECT_TRUE(core::istypeisaxe(static_cast<std::int16_t>(k)));
    EXPECT_FALSE(core::istypeisotv(7));
    EXPECT_FALSE(core::istypeisaxe(27));
    // Three results are told apart: 0 for kind 4, 1 for kind 6 and -1 for kind 11, although
    // istypeisaxe accepts 11 just as it does 4.
    EXPECT_EQ(core::getsurf_axe_rotate_flat_type(4), 0);
    EXPECT_EQ(core::getsurf_axe_rotate_flat_type(6), 1);
    EXPECT_EQ(core::getsurf_axe_rotate_flat_type(11), -1);
}

// Surface 5 stands in both lists, 7 in the coating list alone and 9 in neither. The expected
// values below depend on this split, so a changed entry shifts several tests at once.
class CoatingLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        c_.xtolist[1] = 5;
        c_.xtolistsize = 1;
        c_.coatinglist[1] = 5;
        c_.coatinglist[2] = 7;
        c_.coatinglistsize = 2;
        // The lists are 1-based, hence the inclusive bound. The copy has to equal the list before
        // a test removes anything, because the tests expect a restored list to be the original
        // one.
        for (long i = 1; i <= core::kSurfListMax; ++i) c_.coatinglistcopy[i] = c_.coatinglist[i];
    }
    core::tvl_common c_;
};

TEST_F(CoatingLists, TwinsAreFound)
{
    // The result is the offset of the series, not a flag: 205 - 200 = 5 is in xtolist, so 200
    // comes back, whereas 207 leads to 7, which is not there, and gives 0.
    EXPECT_EQ(core::is_surf_xto(c_, 205), 200);
    EXPECT_EQ(core::is_surf_xto(c_, 207), 0);
    EXPECT_EQ(core::is_surf_coating(c_, 405), 400);
    EXPECT_EQ(core::is_surf_xto_coating(c_, 205), 200);
    EXPECT_EQ(core::is_surf_xto_coating(c_, 407), 400);
    // This lookup takes the plain number. Surface 5 is in both lists and the answer is 200, so the
    // heat-treatment list wins over the coating list; 7 falls through to 400.
    EXPECT_EQ(core::is_realsurffor_xto_coating(c_, 5), 200);
    EXPECT_EQ(core::is_realsurffor_xto_coating(c_, 7), 400);
    EXPECT_EQ(core::is_realsurffor_xto_coating(c_, 9), 0);
}

TEST_F(CoatingLists, RemoveAndRestore)
{
    core::remove_coating(c_, 5);
    EXPECT_EQ(core::add_coating_400(c_, 5), 0);
    EXPECT_EQ(core::is_surf_coating(c_, 405), 0);
    // Removal leaves the size at 2, so the list is not shortened. Code that walks it must cope
    // with an entry that no longer matches its surface.
    EXPECT_EQ(c_.coatinglistsize, 2);
    core::restore_coating(c_);
    EXPECT_EQ(core::add_coating_400(c_, 5), 400);
    EXPECT_EQ(core::is_surf_coating(c_, 405), 400);
}

TEST_F(CoatingLists, CorrectCoating)
{
    // Both numbers are passed by reference and may be rewritten. For a surface paired with its own
    // coated twin, the twin ends up in nr and the plain number in kr, whichever way round they
    // came, and the surface leaves the coating list.
    std::int16_t nr = 5, kr = 405;
    EXPECT_TRUE(core::correct_coating(c_, nr, kr));
    EXPECT_EQ(nr, 405);
    EXPECT_EQ(kr, 5);
    EXPECT_EQ(core::add_coating_400(c_, 5), 0);
    // The call above took 5 out of the list. Without restoring it, the later expectation of 0
    // would hold even if the second call removed nothing.
    core::restore_coating(c_);
    nr = 405;
    kr = 5;
    EXPECT_TRUE(core::correct_coating(c_, nr, kr));
    EXPECT_EQ(nr, 405);
    EXPECT_EQ(kr, 5);
    EXPECT_EQ(core::add_coating_400(c_, 5), 0);
    core::restore_coating(c_);
    nr = 7;
    kr = 3;
    // A false result does not mean the arguments are untouched: 7 is in the coating list, so nr
    // becomes 407, while 3 is not and kr stays as it was.
    EXPECT_FALSE(core::correct_coating(c_, nr, kr));
    EXPECT_EQ(nr, 407);  // still in the coating list: its coated twin
    EXPECT_EQ(kr, 3);
}

TEST_F(RunTest, LayerKindOfADimension)
{
    errorsDoNotStop();
    // The sign follows the kind passed fourth: for the twins 5 and 205, kind 2 (a hole) gives 200
    // and kind 7 (a shaft) gives -200.
    EXPECT_EQ(core::is_dim_xto_coating(*ctx_, 5, 205, 2, 3), 200);
    EXPECT_EQ(core::is_dim_xto_coating(*ctx_, 5, 205, 7, 3), -200);
    EXPECT_EQ(core::is_dim_xto_coating(*ctx_, 5, 405, 1, 3), 400);
    // Kind 4 fits neither sign, but 6 is not a twin of 5, so the result is a quiet 0. The same
    // kind with 205 also returns 0 and reports K014, which is why the report is checked between
    // the two calls.
    EXPECT_EQ(core::is_dim_xto_coating(*ctx_, 5, 6, 4, 3), 0);
    EXPECT_EQ(report().find("K014"), std::string::npos);
    EXPECT_EQ(core::is_dim_xto_coating(*ctx_, 5, 205, 4, 3), 0);
    std::string r = report();
    EXPECT_NE(r.find("K014"), std::string::npos) << r;
    EXPECT_EQ(r.find("WK53"), std::string::npos) << r;
    // The optional last argument adds the WK53 line naming the surface; the call without it must
    // not print that line.
    EXPECT_EQ(core::is_dim_xto_coating(*ctx_, 5, 205, 4, 3, 0.2f), 0);
    r = report();
    EXPECT_NE(r.find("WK53 Поверхность 5"), std::string::npos) << r;
    EXPECT_EQ(r.find("ERROUT"), std::string::npos) << r;  // no complaint about the parameters
}

/// A part of surfaces 1 (face), 2 (shaft), 3 (axis), 4 (hole) in direction 1.
void smallPart(core::tvl_preread& pr)
{
    const std::int16_t kinds[] = {1, 7, 4, 2};
    for (std::int16_t s = 1; s <= 4; ++s) {
        pr.detailsurfit_surf[s] = s;
        pr.detailsurfit_kind[s] = kinds[s - 1];
        // Column 1 holds the surface and column 2 its direction. Surfaces 1 to 3 get direction 1
        // and surface 4 gets direction 2, which the direction test relies on.
        pr.savedsurflistcurrdir(s, 1) = s;
        pr.savedsurflistcurrdir(s, 2) = s == 4 ? 2 : 1;
    }
    pr.detailsurfitsize = 4;
    pr.savedsurflistcurrdirsize = 4;
}

TEST_F(RunTest, KindsAndDirectionsOfSurfaces)
{
    core::tvl_preread pr;
    smallPart(pr);
    EXPECT_EQ(core::getsurftype(*ctx_, pr, 2), 7);
    EXPECT_TRUE(core::isitrotate(*ctx_, pr, 4));
    EXPECT_FALSE(core::isitrotate(*ctx_, pr, 1));
    EXPECT_TRUE(core::isitaxe(*ctx_, pr, 3));
    EXPECT_EQ(core::getdirbysurf(pr, 4), 2);
    // An unknown surface is answered with -7 here, and the caller has to test for it. Asking for
    // the type of the same surface 9 stops the run with 243 instead.
    EXPECT_EQ(core::getdirbysurf(pr, 9), -7);
    EXPECT_STOP(core::getsurftype(*ctx_, pr, 9), 243, "");
}

TEST_F(RunTest, SketchListsAndCoordinates)
{
    core::tvl_preread pr;
    pr.surflistxy(1, 2) = 32012;  // taken by the contour builder
    pr.surfcoordxy(1, 2) = -3.7f;
    pr.surflistxy(2, 3) = 7;
    // A taken entry is still found under its plain number, 32012 - 32000 = 12, and the result is
    // its row. The last argument picks the column, so 7, which stands in column 3, is not found in
    // column 2.
    EXPECT_EQ(core::getsurfind(pr, 12, 2), 1);
    EXPECT_EQ(core::getsurfind(pr, 7, 2), 0);
    EXPECT_EQ(core::getcoorddir(*ctx_, pr, -12), 2);
    // The coordinate -3.7 is cut towards zero to -3, not rounded to -4. The line before shows that
    // the sign of the surface number is ignored in the search.
    EXPECT_EQ(core::getsurfcoord(*ctx_, pr, 12), -3);
    errorsDoNotStop();
    ctx_->tvl.nomdir_single = 1;
    // Surface 50 is in no list. The call returns 11 and leaves both WR03 and GR03 in the report,
    // so errors must be kept from stopping the run first.
    EXPECT_EQ(core::getcoorddir(*ctx_, pr, 50), 11);
    const std::string r = report();
    EXPECT_NE(r.find("WR03"), std::string::npos) << r;
    EXPECT_NE(r.find("GR03"), std::string::npos) << r;
}

TEST(TvlPreread, RunModes)
{
    core::com_tvl t;
    t.nomdir_single = -1;
    t.prinbien = 1;
    EXPECT_FALSE(core::isit_prefixed_dir_mode(t));
    t.nomdir_single = 2;
    EXPECT_TRUE(core::isit_prefixed_dir_mode(t));
    EXPECT_TRUE(core::isit_alien_dir_for_prefixed_dir_and_bien_mode(t, 1));
    EXPECT_FALSE(core::isit_alien_dir_for_prefixed_dir_and_bien_mode(t, 2));
    t.prinbien = 2;
    EXPECT_FALSE(core::isit_prefixed_dir_mode(t));
    // With prinbien at 2 the prefixed mode is off, yet direction 1 still counts as alien to a run
    // fixed on direction 2. The two checks therefore cannot stand in for each other.
    EXPECT_TRUE(core::isit_alien_dir_for_prefixed_dir_and_bien_mode(t, 1));
}

TEST(TvlPreread, HeatTreatmentOperations)
{
    EXPECT_TRUE(core::isittooperationid("  25 to2"));
    EXPECT_TRUE(core::isittooperationid(cp866("ТО1")));
    EXPECT_FALSE(core::isittooperationid(cp866("то1")));
    EXPECT_FALSE(core::isittooperationid("  25"));
    // Latin letters in either case, Cyrillic capitals only, the digit right after, anywhere.
    struct Case {
        std::string text;
        bool heat;
    };
    // The near misses matter most: a 3 after the letters, a gap between them, zeros in place of
    // the letter O, and a word mixing Latin and Cyrillic letters are each refused.
    const Case cases[] = {{"tO1", true},
                          {"To2 ", true},
                          {"xxTO2", true},
                          {"TO3", false},
                          {"T O1", false},
                          {"TO", false},
                          {"O1", false},
                          {"010", false},
                          {"0TO", false},
                          {"T" + cp866("О1"), false},
                          {cp866("Т") + "O1", false},
                          {cp866("ТО2"), true}};
    for (const Case& c : cases) EXPECT_EQ(core::isittooperationid(c.text), c.heat) << c.text;
}

TEST(TvlPreread, SortKeepsEqualValuesInOrder)
{
    std::array<std::int16_t, 5> v = {5, 2, 9, 2, 1};
    // The second argument limits the sort to the first four values: 5, 2, 9, 2 become 2, 2, 5, 9,
    // and the trailing 1 stays last although it is the smallest.
    core::bublesort2(v, 4);
    EXPECT_EQ(v, (std::array<std::int16_t, 5>{2, 2, 5, 9, 1}));
}

struct CleanCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    const char* text;
    const char* cleaned;  // trailing blanks removed
};

class ClearStars : public ::testing::TestWithParam<CleanCase> {};

TEST_P(ClearStars, Cleans)
{
    std::string t = core::fit(GetParam().text, 30);
    core::clearstarsbeforesurfandgaijin(t);
    // Cleaning blanks characters in place, so the field keeps its width and later numbers keep
    // their columns.
    EXPECT_EQ(t.size(), 30u);
    EXPECT_EQ(std::string(core::trimr(t)), GetParam().cleaned);
}

// In the first case the star, its number and the comma after it turn into blanks, and the text
// from @ on goes too. Inside a group the closing bracket stays, so "(1,*2),3" becomes "(1,  ),3".
INSTANTIATE_TEST_SUITE_P(TvlPreread, ClearStars,
                         ::testing::Values(CleanCase{"switched_off_and_comment", "1, 2, *3, 4 @ old: 7", "1, 2,     4"},
                                           CleanCase{"star_inside_group", "(1,*2),3", "(1,  ),3"},
                                           CleanCase{"plain", "5,6", "5,6"}, CleanCase{"all_comment", "@ 1,2", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, SurfaceListWithExclusions)
{
    std::string text = core::fit("5,-7,5,0,-7", 130);
    core::FixedArray<std::int16_t, 1, core::kBaseListMax> list{"l"}, excl{"x"};
    std::int16_t n = 0, ne = 0;
    // From "5,-7,5,0,-7" the list keeps a single 5: the repeat and the zero are dropped. Negative
    // numbers go to the exclusions without their sign, and there repeats are kept, giving 7 twice.
    // The text is rewritten to match the list.
    core::init_surf_list(*ctx_, text, list, n, "sWARN", &excl, &ne);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(list[1], 5);
    EXPECT_EQ(ne, 2);
    EXPECT_EQ(excl[1], 7);
    EXPECT_EQ(excl[2], 7);
    EXPECT_EQ(std::string(core::trimr(text)), "5");
    EXPECT_EQ(text.size(), 130u);
}

TEST_F(RunTest, SurfaceListThatDoesNotReadIsReported)
{
    errorsDoNotStop();
    std::string text = core::fit("1,x,3", 130);
    core::FixedArray<std::int16_t, 1, core::kBaseListMax> list{"l"};
    std::int16_t n = 0;
    core::init_surf_list(*ctx_, text, list, n, "WP01", nullptr, nullptr);
    EXPECT_NE(report().find("WP01"), std::string::npos);
    std::string many;
    // One number more than the list takes: the count ends at 500 and the overflow is reported
    // rather than written past the end.
    for (int i = 1; i <= 501; ++i) many += std::to_string(i) + ",";
    text = many;
    core::init_surf_list(*ctx_, text, list, n, "sWARN", nullptr, nullptr);
    // The report is searched for the first four characters of the code passed in, "sWARN".
    EXPECT_NE(report().find("sWAR"), std::string::npos);
    EXPECT_EQ(n, 500);
}

TEST_F(RunTest, CheckSurfListDropsUnknownSurfacesAndAxes)
{
    errorsDoNotStop();
    core::tvl_preread pr;
    smallPart(pr);
    core::FixedArray<std::int16_t, 1, core::kBaseListMax> list{"l", core::kNoSurface};
    list[1] = 2;
    list[2] = 3;
    list[3] = 8;
    core::check_surf_list(*ctx_, pr, "WP09", "dopBASES", "2,3,8", list, 3, true);
    // Surface 2 is a shaft of the part and stays. The axis 3 and the unknown 8 are overwritten
    // with kNoSurface where they stand, so positions do not shift and readers must skip the gaps.
    EXPECT_EQ(list[1], 2);
    EXPECT_EQ(list[2], core::kNoSurface);
    EXPECT_EQ(list[3], core::kNoSurface);
    const std::string r = report();
    EXPECT_NE(r.find("WPBZ"), std::string::npos) << r;
    EXPECT_NE(r.find("WP09"), std::string::npos) << r;
}

TEST_F(RunTest, CheckSurfListStopsAfter21BadSurfaces)
{
    core::tvl_preread pr;
    smallPart(pr);
    core::FixedArray<std::int16_t, 1, core::kBaseListMax> list{"l", core::kNoSurface};
    // Fills the list with 101 to 125, none of which the part has. The check gives up after the
    // 21st, so entry 22 still holds 100 + 22 = 122: a long bad list is left partly unchecked.
    for (long i = 1; i <= 25; ++i) list[i] = static_cast<std::int16_t>(100 + i);
    core::check_surf_list(*ctx_, pr, "****", "x", "", list, 25, false);
    EXPECT_EQ(list[21], core::kNoSurface);
    EXPECT_EQ(list[22], 122);
    EXPECT_EQ(report().find("****"), std::string::npos);
}

TEST_F(RunTest, SingleDirectionRunNamesTheListOnce)
{
    core::tvl_preread pr;
    smallPart(pr);
    ctx_->tvl.nomdir_single = 2;
    core::FixedArray<std::int16_t, 1, core::kBaseListMax> list{"l", core::kNoSurface};
    list[1] = 9;
    core::check_surf_list(*ctx_, pr, "****", "BIENBASELIST", "9", list, 1, true);
    std::string r = report();
    EXPECT_NE(r.find("WPZ1"), std::string::npos) << r;
    EXPECT_EQ(r.find("****"), std::string::npos) << r;
    // The first call may have overwritten the entry, so the unknown surface is put back before the
    // second.
    list[1] = 9;
    core::check_surf_list(*ctx_, pr, "WP08", "dimBASES", "9", list, 1, false);
    r = report();
    // The report still includes the lines of the first call, so equal first and last positions
    // mean that WPZ1 was printed once, by that call.
    EXPECT_EQ(r.find("WPZ1"), r.rfind("WPZ1")) << r;  // a warning code gets no WPZ1
    EXPECT_NE(r.find("WP08"), std::string::npos) << r;
}

TEST_F(RunTest, ContourSequencesWithGroups)
{
    core::tvl_preread pr;
    std::string result;
    core::findsetsurfgroup_clearpairscobs(*ctx_, pr, result, "1,2,(3,4),5", 1);
    ASSERT_EQ(pr.surfunicaslistsize, 5);
    // A group number is ten times the sequence number plus the number of the bracket pair, with 0
    // outside brackets: in sequence 1, surfaces 3 and 4 get 11 and the others 10.
    const std::int16_t surfaces[] = {1, 2, 3, 4, 5}, groups[] = {10, 10, 11, 11, 10};
    for (long i = 1; i <= 5; ++i) {
        EXPECT_EQ(pr.surfunicaslist[i], surfaces[i - 1]);
        EXPECT_EQ(pr.surfunicaslistgroup[i], groups[i - 1]);
    }
    // Brackets are replaced by blanks, not cut out, so the text keeps its length.
    EXPECT_EQ(std::string(core::trimr(result)), "1,2, 3,4 ,5");
    core::findsetsurfgroup_clearpairscobs(*ctx_, pr, result, "(5, 6), 7", 2);
    // Sequence 2 names three surfaces but adds two, because 5 is already listed: 5 + 2 = 7.
    ASSERT_EQ(pr.surfunicaslistsize, 7);
    EXPECT_EQ(pr.surfunicaslist[6], 6);
    EXPECT_EQ(pr.surfunicaslistgroup[6], 21);
    EXPECT_EQ(pr.surfunicaslist[7], 7);
    EXPECT_EQ(pr.surfunicaslistgroup[7], 20);
    EXPECT_EQ(pr.surfunicaslistgroup[5], 10);  // the first sequence keeps surface 5
}

TEST_F(RunTest, LaterSequenceStartsAfterTheFirst)
{
    core::tvl_preread pr;
    std::string result;
    core::findsetsurfgroup_clearpairscobs(*ctx_, pr, result, "9", 1);
    core::findsetsurfgroup_clearpairscobs(*ctx_, pr, result, "4,5", 2);
    EXPECT_EQ(pr.surfunicaslistsize, 3);
    EXPECT_EQ(pr.surfunicaslist[1], 9);
    EXPECT_EQ(pr.surfunicaslist[2], 4);
    EXPECT_EQ(pr.surfunicaslist[3], 5);
}

TEST_F(RunTest, BadBracketsAreTpgr)
{
    errorsDoNotStop();
    // One text lacks its closing bracket, the other closes before it opens. In both cases the
    // caller's result must stay as it was.
    for (const char* text : {"(1,2", "1),(2"}) {
        core::tvl_preread pr;
        std::string result = "untouched";
        core::findsetsurfgroup_clearpairscobs(*ctx_, pr, result, text, 1);
        EXPECT_EQ(result, "untouched") << text;
    }
    EXPECT_NE(report().find("TPGR"), std::string::npos);
    // An empty group is accepted.
    core::tvl_preread pr;
    std::string result;
    core::findsetsurfgroup_clearpairscobs(*ctx_, pr, result, "3,()", 1);
    EXPECT_EQ(pr.surfunicaslist[1], 3);
}

class Bases : public RunTest {
protected:
    void SetUp() override
    {
        // The override replaces the SetUp of RunTest, so that one is called explicitly, before
        // anything here uses the run context.
        RunTest::SetUp();
        for (std::int16_t s = 1; s <= 8; ++s) {
            pr_.detailsurfit_surf[s] = s;
            pr_.detailsurfit_kind[s] = s == 6 ? 4 : 7;  // 6 is an axis
        }
        pr_.detailsurfitsize = 8;
    }
    // Records the existing bases in the order given, then loads the list text. Run parameters that
    // affect loading must be set before this call.
    void bases(std::initializer_list<std::int16_t> existing, const char* list)
    {
        for (std::int16_t s : existing) core::add_existbases(*ctx_, pr_, s, "test");
        pr_.bien.s_bienbaselist = core::fit(list, 130);
        core::load_bienbaselist(*ctx_, pr_, "test");
    }
    core::tvl_preread pr_;
};

TEST_F(Bases, ListedBaseMustExist)
{
    bases({7, 5}, "3,5");
    // The list is tried before the existing bases: 3 is listed but does not exist, so 5 is taken,
    // although 7 was recorded first.
    EXPECT_EQ(core::getbienbase_from_bienbaselist_and_existsurfs(*ctx_, pr_, 1, 2, "t"), 5);
}

TEST_F(Bases, PairSurfaceIsNotItsOwnBase)
{
    bases({5, 8}, "5");
    // The listed 5 is the start of the pair itself, so the choice falls back to the other existing
    // base, 8.
    EXPECT_EQ(core::getbienbase_from_bienbaselist_and_existsurfs(*ctx_, pr_, 5, 2, "t"), 8);
}

TEST_F(Bases, LastResortIsTheStartSurface)
{
    bases({5}, "");
    EXPECT_EQ(core::getbienbase_from_bienbaselist_and_existsurfs(*ctx_, pr_, 5, 2, "t"), 5);
    // The last resort applies to the start surface alone. With 5 as the end of the pair, the same
    // data gives 0, meaning no base.
    EXPECT_EQ(core::getbienbase_from_bienbaselist_and_existsurfs(*ctx_, pr_, 2, 5, "t"), 0);
}

TEST_F(Bases, AxesAreNeverChosen)
{
    errorsDoNotStop();
    bases({6, 4}, "6,4");
    // The axis is already struck out while the list loads, although it exists as a base; the
    // choice then moves on to 4.
    EXPECT_EQ(pr_.dopbases[1], core::kNoSurface);
    EXPECT_EQ(core::getbienbase_from_bienbaselist_and_existsurfs(*ctx_, pr_, 1, 2, "t"), 4);
}

TEST_F(Bases, RestrictedRunoutPassKeepsItsDirection)
{
    pr_.savedsurflistcurrdir(1, 1) = 5;
    pr_.savedsurflistcurrdir(1, 2) = 1;
    pr_.savedsurflistcurrdirsize = 1;
    ctx_->tvl.nomdir_single = 2;
    ctx_->tvl.prinbien = 1;
    bases({5, 8}, "5");
    // Surface 5 has direction 1 while the run is fixed on direction 2, so the listed base is
    // dropped although it exists.
    EXPECT_EQ(pr_.dopbases[1], core::kNoSurface);
}

TEST_F(Bases, ExistingBasesAndStandardRunouts)
{
    EXPECT_EQ(core::add_existbases(*ctx_, pr_, 5, "t"), 1);
    EXPECT_EQ(core::add_existbases(*ctx_, pr_, 7, "t"), 2);
    // The result is the position in the list. Adding 5 again returns its old position 1 and the
    // size stays at 2.
    EXPECT_EQ(core::add_existbases(*ctx_, pr_, 5, "t"), 1);
    EXPECT_EQ(pr_.existbasessize, 2);
    EXPECT_TRUE(core::isin_existbases(pr_, 7));
    pr_.detailsurfit_kind[1] = 1;  // a face
    // The text depends on the kinds of both surfaces: a shaft with a face, two shafts, and a face
    // with an axis each give their own. Each is padded to three characters, so comparisons must
    // include the blank.
    EXPECT_EQ(core::get_std_bien_via_isitrotate(*ctx_, pr_, 2, 1), cp866("ТБ "));
    EXPECT_EQ(core::get_std_bien_via_isitrotate(*ctx_, pr_, 2, 3), cp866("РБ "));
    EXPECT_EQ(core::get_std_bien_via_isitrotate(*ctx_, pr_, 1, 6), cp866("ПЛ "));
    core::load_tkrbases(pr_, 1, 2);
    EXPECT_EQ(pr_.savedkksize, 1);
    EXPECT_EQ(pr_.savedkk[1], 2);
}

}  // namespace
