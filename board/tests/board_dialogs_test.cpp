// board/tests/board_dialogs_test.cpp: the dimension edit dialog and the colour and size dialog of
// the board, driven through their widgets offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "testsupport/tvl_qt_app.h"

namespace {
/// Makes the application before any widget member of a fixture.
struct AppFirst {
    // A fixture's constructor body runs only after all its members are built, which is too late
    // for a form held as a member. Members are built in the order of declaration, so a fixture
    // declares this one first; a QWidget made without a QApplication aborts the program.
    AppFirst() { tvl::testing::qtApp(); }
};
}  // namespace
#include "board/tvl_dimedit.h"
#include "board/tvl_ktm_config.h"
#include "board/tvl_ktm_ports.h"
#include "board/tvl_plato_canvas.h"
#include "testsupport/tvl_test_dialogs.h"

namespace {

using tvl::testing::answerNextDialog;

// --- dimension edit dialog ------------------------------------------------------------------

struct SurfIdCase {
    const char* name;
    const char* text;
    bool valid;
};
// The whole text has to read as a number above zero: "12a" is refused although it starts with a
// good number, and so are zero and the empty text.
const SurfIdCase kSurfIds[] = {{"positive", "12", true},
                               {"zero", "0", false},
                               {"negative", "-12", false},
                               {"trailing_letter", "12a", false},
                               {"empty", "", false}};
class SurfIdValidity : public ::testing::TestWithParam<SurfIdCase> {};
TEST_P(SurfIdValidity, Rule) { EXPECT_EQ(tvl::check_valid_dim_surf_ID(GetParam().text), GetParam().valid); }
INSTANTIATE_TEST_SUITE_P(DimEdit, SurfIdValidity, ::testing::ValuesIn(kSurfIds),
                         [](const auto& i) { return std::string(i.param.name); });

struct DimEditFixture : ::testing::Test {
    AppFirst app;
    DimEditFixture() { tvl::testing::qtApp(); }
    // Declared before the form, whose initialiser takes it; members are destroyed in reverse, so
    // the form goes first.
    tvl::TKtmRecordingMessages messages;
    tvl::Ttvl_KTM_DimEditForm form{messages};
    // Only the type and the first-time flag vary. The blanks around "D12" and "15" are there for
    // the trimming test, "-7" is a start surface that fails the identifier rule and "9" an end
    // surface that passes it.
    void load(int type, bool first)
    {
        form.LoadDimParamsInEdittor(type, " D12 ", "-7", "9", " 15 ", "+0.1", "-0.1", "0.2", "9", "3", first);
    }
    // The form marks a field through the Base role of its palette, so the mark is read back from
    // there.
    QColor base(QLineEdit* e) { return e->palette().color(QPalette::Base); }
};

TEST_F(DimEditFixture, LoadTrimsFieldsAndMarksBadSurfacesYellow)
{
    load(200, false);
    EXPECT_EQ(form.selectedTypeIndex(), 4);  // "Цементация"
    EXPECT_EQ(form.ui().edDimNom->text(), "15");
    EXPECT_EQ(form.ui().edDimID->text(), "D12");
    // These colour numbers hold blue, green and red from the high byte down: 0x00FFFF has no blue
    // and full green and red, 0xFFFF00 has full blue and green and no red.
    EXPECT_EQ(base(form.ui().edSurfNR), tvl::WinColorToQColor(0x00FFFF));  // -7: yellow
    EXPECT_EQ(base(form.ui().edSurfKR), tvl::WinColorToQColor(0xFFFF00));  // 9: aqua
    // Type 7 has no button in the group. The selection must go to -1 and not stay on index 4 from
    // the load before.
    load(7, false);
    EXPECT_EQ(form.selectedTypeIndex(), -1);
}

TEST_F(DimEditFixture, TypeChoiceGivesProvisionalIdentifier)
{
    load(3, false);
    // Each click replaces the identifier in the field, first the loaded "D12" and then the "P*" of
    // the first click.
    form.ui().rgDimTypeButtons->button(5)->click();
    EXPECT_EQ(form.ui().edDimID->text(), "P*");
    form.ui().rgDimTypeButtons->button(0)->click();
    EXPECT_EQ(form.ui().edDimID->text(), "L*");
}

TEST_F(DimEditFixture, NumberFilterTurnsCommaIntoPointAndDropsLetters)
{
    load(3, false);
    form.show();
    form.ui().edDimNom->clear();
    form.ui().edDimNom->setFocus();
    // Characters as the keyboard sends them, Cyrillic ones included.
    for (QChar ch : QStringLiteral("1,5б2x")) {
        // Only digits get a real key code; the rest arrive as Key_unknown, so the filter has to
        // judge the text of the event.
        QKeyEvent press(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_unknown, Qt::NoModifier,
                        QString(ch));
        // sendEvent delivers before it returns, which is why an event on the stack is enough here.
        QCoreApplication::sendEvent(form.ui().edDimNom, &press);
    }
    // The Cyrillic letter shares its key with the comma in the Russian layout and also becomes a
    // point, while the x is dropped: 1 , 5 б 2 x gives 1 . 5 . 2. A second point is not refused.
    EXPECT_EQ(form.ui().edDimNom->text(), "1.5.2");
    form.hide();
}

TEST_F(DimEditFixture, NewDimensionNeedsATypeBeforeItIsSet)
{
    load(3, true);  // just made on the board: no type selected
    EXPECT_EQ(form.selectedTypeIndex(), -1);
    // The answer is set up before exec, since exec blocks until the dialog closes and the lambda
    // has to run inside it.
    answerNextDialog<tvl::Ttvl_KTM_DimEditForm>([&](tvl::Ttvl_KTM_DimEditForm* d) {
        d->ui().bbSetParams->click();  // refused: the notice, the dialog stays
        EXPECT_TRUE(d->isVisible());
        d->ui().rgDimTypeButtons->button(1)->click();
        d->ui().bbSetParams->click();
    });
    // The result of an accepted dialog is no fixed code: this run gives 4 and the next one 6,
    // while cancelling gives 2. A caller cannot test for one accepted value.
    const int r = form.exec();
    EXPECT_EQ(r, 4);  // the set button's value at the moment of the second press
    // One message for two presses: the refused press reports, the accepted one is silent.
    ASSERT_EQ(messages.all.size(), 1u);
    EXPECT_EQ(messages.all[0].text, "Не выбран тип размера. Установка на плато невозможна.");
    int type = 0;
    std::string id, nr, kr, nom, bo, ho, zmin, it, seq;
    // Button 1 stands for type 4 and replaced both the loaded type 3 and the identifier "D12". The
    // start surface comes back as "-7": a surface that fails the identifier rule does not stop the
    // parameters from being set.
    form.UnLoadDimParamsFromEdittor(type, id, nr, kr, nom, bo, ho, zmin, it, seq);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(id, "D*");
    EXPECT_EQ(nom, "15");
    EXPECT_EQ(nr, "-7");
    // The next accepted press closes with 6.
    answerNextDialog<tvl::Ttvl_KTM_DimEditForm>([](tvl::Ttvl_KTM_DimEditForm* d) { d->ui().bbSetParams->click(); });
    // Nothing is loaded in between, so the type chosen in the first run is still selected and one
    // press is enough.
    EXPECT_EQ(form.exec(), 6);
}

TEST_F(DimEditFixture, EscapeAndCancelAnswerTwo)
{
    load(3, false);
    // QDialog by itself answers Escape with Rejected, which is 0; this form gives the same 2 as
    // its cancel button.
    answerNextDialog<tvl::Ttvl_KTM_DimEditForm>(
        [](tvl::Ttvl_KTM_DimEditForm* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(form.exec(), 2);
    answerNextDialog<tvl::Ttvl_KTM_DimEditForm>([](tvl::Ttvl_KTM_DimEditForm* d) { d->ui().bbCancel->click(); });
    EXPECT_EQ(form.exec(), 2);
}

// --- colour and size configuration -----------------------------------------------------------

struct ConfigFixture : ::testing::Test {
    AppFirst app;
    ConfigFixture() { tvl::testing::qtApp(); }
    tvl::TKtmColorState state;
    tvl::TKtmRecordingMessages messages;
    /// The project's options as the dialog's OK hands the colours to them.
    struct Store : tvl::TKtmColorStore {
        // One entry for each call, so the size counts the handovers and the entries show what was
        // handed over.
        std::vector<tvl::TKtmColorState> handed;
        tvl::TKtmColorState boardColors() override { return {}; }
        void setBoardColors(const tvl::TKtmColorState& c) override { handed.push_back(c); }
    } store;
    // Declared last because its initialiser takes the three members above, which also outlive it.
    tvl::Ttvl_KTMconfig form{state, store, messages};
    template <class F>
    int run(F f)
    {
        answerNextDialog<tvl::Ttvl_KTMconfig>(f);
        return form.exec();
    }
    // The buttons are numbered by the _shp constants, while the colour and size sets are indexed
    // by other ones: a choice of _shpLine is read back under _surfTrace, and _shpDimID under
    // _dimID.
    void selectKind(int k) { form.ui().RgEntityListButtons->button(k)->click(); }
    // setCurrentRow moves the selection but emits no click, so the signal is emitted by hand. An
    // unknown name fails the test without throwing, so the calling lambda can still press OK and
    // let exec return.
    void pickColor(const std::string& name)
    {
        for (int i = 0; i < form.ui().lboxColor->count(); ++i)
            if (form.ui().lboxColor->item(i)->text().toStdString() == name) {
                form.ui().lboxColor->setCurrentRow(i);
                emit form.ui().lboxColor->itemClicked(form.ui().lboxColor->item(i));
                return;
            }
        ADD_FAILURE() << "no colour " << name;
    }
};

TEST_F(ConfigFixture, OkAfterAProjectLoadKeepsTheDrawingSwitches)
{
    // A project load set the switches against the dialog's start states.
    state.DrawDETAILlinesMode = false;
    state.DrawTMARdiamDimsMode = true;
    EXPECT_EQ(run([](tvl::Ttvl_KTMconfig* d) { d->ui().bbOK->click(); }), QDialog::Accepted);
    EXPECT_FALSE(state.DrawDETAILlinesMode);
    EXPECT_TRUE(state.DrawTMARdiamDimsMode);
    // The box has to follow the state when the dialog opens; otherwise OK would write the box's
    // old value back over the loaded switch.
    EXPECT_FALSE(form.ui().cbDrawDETAILlines->isChecked());
}

TEST_F(ConfigFixture, SwitchesChangedInTheDialogTakeEffectOnOk)
{
    run([](tvl::Ttvl_KTMconfig* d) {
        d->ui().cbDrawDETAILlines->click();
        d->ui().cbTMARdiamDrawEnd->click();
        d->ui().bbOK->click();
    });
    EXPECT_FALSE(state.DrawDETAILlinesMode);
    EXPECT_FALSE(state.DrawTMARdiamDimsMode);
}

// OK hands what the dialog made current to the project's options, once; Cancel hands nothing.
TEST_F(ConfigFixture, OkHandsTheColoursSizesAndSwitchesToTheProjectAndCancelNothing)
{
    run([this](tvl::Ttvl_KTMconfig* d) {
        selectKind(tvl::_shpLine);
        pickColor("Красный");
        selectKind(tvl::_shpDimID);
        d->ui().speEntitySize->setValue(30);
        d->ui().cbDrawDETAILlines->click();
        d->ui().bbOK->click();
    });
    ASSERT_EQ(store.handed.size(), 1u);
    EXPECT_EQ(store.handed[0].GetCurrentKTMcolorSet()[tvl::_surfTrace], 0x0000FF);
    EXPECT_EQ(store.handed[0].GetCurrentKTMentitySizeDef()[tvl::_dimID], 30);
    EXPECT_FALSE(store.handed[0].DrawDETAILlinesMode);
    EXPECT_EQ(store.handed[0].GetCurrentKTMcolorSet(), state.GetCurrentKTMcolorSet());

    // This run starts from the colours and sizes accepted above. Cancel has to bring back exactly
    // those, not the defaults, and the store still holds only the first handover.
    run([this](tvl::Ttvl_KTMconfig* d) {
        d->ui().btnBlackAndWhite->click();
        selectKind(tvl::_shpDimID);
        d->ui().speEntitySize->setValue(8);
        d->ui().bbCancel->click();
    });
    EXPECT_EQ(store.handed.size(), 1u);
    EXPECT_EQ(state.GetCurrentKTMcolorSet()[tvl::_surfTrace], 0x0000FF);
    EXPECT_EQ(state.GetCurrentKTMentitySizeDef()[tvl::_dimID], 30);
}

TEST_F(ConfigFixture, CancelAfterAPresetRestoresTheColourSet)
{
    // Held by value, because the preset changes the state while the dialog is still open.
    const tvl::TColorGamma before = state.GetCurrentKTMcolorSet();
    run([this](tvl::Ttvl_KTMconfig* d) {
        d->ui().btnBlackAndWhite->click();
        EXPECT_EQ(state.GetCurrentKTMcolorSet(), tvl::ColorGammaBW);  // at once, before OK
        d->ui().bbCancel->click();
    });
    EXPECT_EQ(state.GetCurrentKTMcolorSet(), before);
}

TEST_F(ConfigFixture, PresetsReplaceEveryKindIncludingThoseWithoutASample)
{
    run([](tvl::Ttvl_KTMconfig* d) {
        d->ui().btnColorGamma->click();
        d->ui().bbOK->click();
    });
    // Whole sets are compared, so a kind that has no sample in the dialog is covered too. Both
    // presets are run in turn, so at least one of them has to change the set.
    EXPECT_EQ(state.GetCurrentKTMcolorSet(), tvl::ColorGammaColor);
    run([](tvl::Ttvl_KTMconfig* d) {
        d->ui().btnBlackAndWhite->click();
        d->ui().bbOK->click();
    });
    EXPECT_EQ(state.GetCurrentKTMcolorSet(), tvl::ColorGammaBW);
    EXPECT_EQ(form.ui().shpLine1->penColor(), tvl::ColorGammaBW[tvl::_surfTrace]);
}

TEST_F(ConfigFixture, ColourOfExtensionLinesRecoloursBothSamples)
{
    run([this](tvl::Ttvl_KTMconfig*) {
        selectKind(tvl::_shpDimLine);
        pickColor("Красный");
        form.ui().bbOK->click();
    });
    // One kind drives two samples, and the second takes the colour for its fill as well as its
    // outline.
    EXPECT_EQ(form.ui().shpDimLine1->penColor(), 0x0000FF);
    EXPECT_EQ(form.ui().shpDimLine2->penColor(), 0x0000FF);
    EXPECT_EQ(form.ui().shpDimLine2->brushColor(), 0x0000FF);
    EXPECT_EQ(state.GetCurrentKTMcolorSet()[tvl::_dimAuxLine], 0x0000FF);
}

TEST_F(ConfigFixture, ColourOfMarkerChangesOnlyItsOutline)
{
    run([this](tvl::Ttvl_KTMconfig*) {
        selectKind(tvl::_shpTMAR);
        pickColor("Синий");
        form.ui().bbOK->click();
    });
    // Blue is 0xFF0000 here, as blue is the high byte. The fill has to stay clear after the
    // change.
    EXPECT_EQ(form.ui().shpTMAR->penColor(), 0xFF0000);
    EXPECT_TRUE(form.ui().shpTMAR->brushClear());
    EXPECT_EQ(state.GetCurrentKTMcolorSet()[tvl::_dimTMAR], 0xFF0000);
}

TEST_F(ConfigFixture, ArrowSizeSetsWidthAndHeight)
{
    run([this](tvl::Ttvl_KTMconfig*) {
        selectKind(tvl::_shpDimArrow);
        form.ui().speEntitySize->setValue(12);
        form.ui().bbOK->click();
    });
    EXPECT_EQ(form.ui().shpDimArrow->width(), 12);
    EXPECT_EQ(form.ui().shpDimArrow->height(), 12);
    EXPECT_EQ(state.GetCurrentKTMentitySizeDef()[tvl::_dimArrow], 12);
}

TEST_F(ConfigFixture, SizesWithoutASampleAndTheThinAxisSurviveOk)
{
    // Starts from the full current set and changes three entries before the dialog opens. OK must
    // keep them as they are, and the comparison of the whole set also catches an entry that was
    // reset to a default.
    tvl::TEntitySize s = state.GetCurrentKTMentitySizeDef();
    s[tvl::_axeLine] = 1;
    s[tvl::_coneDiag] = 7;
    s[tvl::_surfTMAR] = 19;
    state.SetCurrentKTMentitySizeDef(s);
    run([](tvl::Ttvl_KTMconfig* d) { d->ui().bbOK->click(); });
    EXPECT_EQ(state.GetCurrentKTMentitySizeDef(), s);
}

TEST_F(ConfigFixture, ColourListShowsRussianNames)
{
    const auto entries = tvl::KtmColorListEntries();
    // An ASSERT, since entry 15 is read right after it.
    ASSERT_GT(entries.size(), 15u);
    EXPECT_EQ(entries[15].color, tvl::_lightAqua_);
    EXPECT_EQ(form.ui().lboxColor->item(1)->text(), "Черный");
    EXPECT_EQ(form.ui().lboxColor->item(19)->text(), "Двести рублей");
}

}  // namespace
