// board/tests/surfedit_test.cpp: the surface edit dialog's rules, its key filter, the window
// offscreen, and the plato panel painting offscreen.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "board/tests/plato_fixture.h"
#include "testsupport/tvl_qt_app.h"
#include "board/tvl_nvxplato_widget.h"
#include "board/tvl_surfedit.h"

namespace {

using tvl::TSurfEditLogic;

// Both callbacks capture the address of this object, so an Edit must be used where it was built: a
// copy would still report into the original's vectors.
struct Edit {
    TSurfEditLogic l;
    std::vector<std::string> errors, shown;
    Edit()
    {
        l.errorMessage = [this](const std::string& t) { errors.push_back(t); };
        l.showMessage = [this](const std::string& t) { shown.push_back(t); };
    }
};

TEST(SurfEdit, LoadAndReadBack)
{
    Edit e;
    e.l.LoadSurf_To_EditForm({"12", 199, 3, 11, 0.1f});
    EXPECT_EQ(e.l.typeIndex, 5);  // "Поверхность"
    EXPECT_EQ(e.l.edZmin, "0.10");
    // Replaces the loaded grade 11 with a non-number, so the 0 read back comes from parsing and
    // not from the load.
    e.l.edIT = "x";
    const auto v = e.l.DownLoadSurf_From_EditForm();
    EXPECT_EQ(v.sID, "12");
    EXPECT_EQ(v.iSurfType, 199);
    EXPECT_EQ(v.iSurfDir, 3);
    EXPECT_EQ(v.et_IT, 0);  // not a number
    EXPECT_FLOAT_EQ(v.et_Zmin, 0.1f);
    EXPECT_TRUE(e.errors.empty());
}

// The first load leaves a valid type 7 selected. Code 3 is then refused with a message, the group
// is disabled, and 7 is still what gets read back.
TEST(SurfEdit, UnknownTypeIsReportedAndTheGroupKeepsItsChoice)
{
    Edit e;
    e.l.LoadSurf_To_EditForm({"5", 7, 1, 0, 0});
    EXPECT_EQ(e.l._SetSurfType_To_SurfEditForm(3), 0);
    EXPECT_EQ(e.errors, (std::vector<std::string>{"rgSetTypeIndexError"}));
    EXPECT_FALSE(e.l.typeEnabled);
    EXPECT_EQ(e.l._GetSurfType_Via_SurfEditForm(), 7);
}

// Two refusals that differ only in noise: -1 means no direction and adds no error, while 12 is out
// of range and reports one.
TEST(SurfEdit, DirectionMinusOneDisablesSilently)
{
    Edit e;
    EXPECT_EQ(e.l._SetSurfDir_To_SurfEditForm(-1), 0);
    EXPECT_FALSE(e.l.dirEnabled);
    EXPECT_EQ(e.l._GetSurfDir_Via_SurfEditForm(), -1);
    EXPECT_TRUE(e.errors.empty());
    EXPECT_EQ(e.l._SetSurfDir_To_SurfEditForm(12), 0);
    EXPECT_EQ(e.errors, (std::vector<std::string>{"rgSetDirIndexError"}));
}

struct KeyCase {
    const char* name;
    const char* key;
    const char* out;
};
// On a Russian layout the letters б and ю sit on the comma and point keys, so both must give a
// point. An empty result means the key is refused.
const KeyCase kKeys[] = {{"comma_is_point", ",", "."}, {"russian_be", "б", "."}, {"russian_yu", "ю", "."},
                         {"digit", "7", "7"},          {"minus", "-", "-"},      {"letter_refused", "a", ""}};
class ZminKey : public ::testing::TestWithParam<KeyCase> {};
TEST_P(ZminKey, Filter) { EXPECT_EQ(tvl::Digits_and_Dot_Comma_UTF8CharsOnly(GetParam().key), GetParam().out); }
// The case name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(SurfEdit, ZminKey, ::testing::ValuesIn(kKeys),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SurfEditWindow, ShowsAndFiltersOffscreen)
{
    // Qt needs the application object before the first widget is constructed.
    tvl::testing::qtApp();
    tvl::TTvl_KTM_SurfEditForm form;
    form.LoadSurf_To_EditForm({"4", 2, 0, 12, 0.5f});
    form.show();
    EXPECT_TRUE(form.ui().typeButtons->button(3)->isChecked());  // "Отверстие"
    EXPECT_TRUE(form.ui().dirButtons->button(0)->isChecked());
    // The load has already filled this field, so it is emptied to leave only the typed characters:
    // "0,3x" becomes "0.3", the comma turned into a point and the x dropped.
    form.ui().edZmin->clear();
    form.ui().edZmin->setFocus();
    QTest::keyClicks(form.ui().edZmin, "0,3x");
    EXPECT_EQ(form.ui().edZmin->text(), QStringLiteral("0.3"));
    form.ui().dirButtons->button(4)->click();
    const auto v = form.DownLoadSurf_From_EditForm();
    EXPECT_EQ(v.iSurfDir, 4);
    EXPECT_FLOAT_EQ(v.et_Zmin, 0.3f);
}

TEST(PlatoWidget, PaintsTheShapesOffscreen)
{
    tvl::testing::qtApp();
    boardtest::RecordingMessages messages;
    tvl::TNvxPlatoModel model;
    tvl::TNvxPlato plato(model, messages);
    tvl::TNVXShape bold;
    bold.DirXY = 2;
    bold.brushClear = false;
    plato.Set_SHAPE_surfLineType(bold, tvl::TsurfLineType::sltBOLDsurf);
    bold.Color = tvl::shpSURFBOLDColor;
    plato.Draw_SHAPE(10, 20, 90, 20, bold, tvl::No_Wide, tvl::No_Color, tvl::No_Color);
    plato.shpSURFarr.push_back(bold);
    tvl::TNvxPlatoWidget w(plato);
    w.resize(100, 50);
    QImage img(100, 50, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. White also makes sure that the blue found below was
    // painted by the widget.
    img.fill(Qt::white);
    // render() paints straight into the image, so the widget need not be shown. The pixel checked
    // lies halfway between x 10 and 90, one row below y 20.
    w.render(&img);
    // Stored colour $800000 is blue 128 in Qt's order.
    EXPECT_EQ(img.pixelColor(50, 21), QColor(0, 0, 128));
}

}  // namespace
