// mainwin/tests/option_states_test.cpp: the enabled state of every control of the two option pages
// and of the sketch commands follows the options from the moment a shipped project opens: ticking
// and unticking any box that others depend on leaves every state as it was after opening.
#include "mainwin/tests/shipped_projects.h"
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::testing;

/// "class name|object name|text=enabled" of every widget of both option pages, in page order, and
/// of the two sketch commands.
std::vector<std::string> enabledStates(TTVLMainForm& form)
{
    std::vector<std::string> out;
    for (int page : {indPageTVLOptions, indPageNVXOptions})
        for (QWidget* w : form.page(page)->findChildren<QWidget*>()) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
            out.push_back(std::string(w->metaObject()->className()) + "|" + w->objectName().toStdString() + "|" +
                          text.toStdString() + "=" + (w->isEnabled() ? "on" : "off"));
        }
    for (const char* c : {"MakeCalc_1", "MakeCalc_2"})
        out.push_back(std::string(c) + "=" +
                      (form.commands().action(QString::fromLatin1(c))->isEnabled() ? "on" : "off"));
    return out;
}

class OptionStates : public ::testing::TestWithParam<ShippedProject> {};

TEST_P(OptionStates, FollowTheOptionsFromTheMomentTheProjectOpens)
{
    const ShippedProject& p = GetParam();
    ASSERT_FALSE(p.action.empty()) << p.file;
    Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "optstates_" + p.name);
    ASSERT_TRUE(w.trigger(p.action.c_str()));
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.ctl().names().file().empty());
    const std::vector<std::string> opened = enabledStates(*w.form);

    TOptionPages& pages = *editModule(*w.form)->pages;
    std::vector<QCheckBox*> boxes{pages.control<QCheckBox>("CBContourAsList"),
                                  pages.control<QCheckBox>("CBContour_Make"), pages.control<QCheckBox>("CBDim_Make"),
                                  pages.control<QCheckBox>("CBBIEN"), pages.control<QCheckBox>("CBOptim")};
    for (int k = 0; k < kContours; ++k)
        boxes.push_back(pages.control<QCheckBox>(QStringLiteral("CBContour_Seq%1").arg(k)));
    std::vector<bool> ticks;
    for (QCheckBox* b : boxes) ticks.push_back(b->isChecked());
    for (QCheckBox* b : boxes) {
        if (!b->isEnabled()) continue;
        b->click();
        b->click();
        // A box may carry another's tick along (the surface-list box hands its tick to the box
        // that makes the contours): the ticks are put back as the project opened them.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i]->isChecked() != ticks[i] && boxes[i]->isEnabled()) boxes[i]->click();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            ASSERT_EQ(boxes[i]->isChecked(), ticks[i]) << boxes[i]->text().toStdString();
        EXPECT_EQ(enabledStates(*w.form), opened)
            << "after ticking and unticking \"" << b->text().toStdString() << "\"";
    }

    // The sketches can be reached: the list box greys the box that makes the contours, and freeing
    // it lets the engineer switch the sketch commands on.
    if (pages.control<QCheckBox>("CBContourAsList")->isChecked()) {
        EXPECT_FALSE(pages.control<QCheckBox>("CBContour_Make")->isEnabled());
        EXPECT_FALSE(w.form->commands().action(QStringLiteral("MakeCalc_1"))->isEnabled());
        pages.control<QCheckBox>("CBContourAsList")->click();
    }
    ASSERT_TRUE(pages.control<QCheckBox>("CBContour_Make")->isEnabled());
    if (!pages.control<QCheckBox>("CBContour_Make")->isChecked()) pages.control<QCheckBox>("CBContour_Make")->click();
    EXPECT_TRUE(w.form->commands().action(QStringLiteral("MakeCalc_1"))->isEnabled());
    EXPECT_TRUE(w.form->commands().action(QStringLiteral("MakeCalc_2"))->isEnabled());
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(pages.control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(std::size_t(k)))->isEnabled(),
                  pages.control<QCheckBox>(QStringLiteral("CBContour_Seq%1").arg(std::size_t(k)))->isChecked())
            << "contour row " << k;
}

INSTANTIATE_TEST_SUITE_P(Shipped, OptionStates, ::testing::ValuesIn(shippedProjects()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
