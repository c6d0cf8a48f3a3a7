// mainwin/tests/sketch_options.h: the option page's switches a sketch run needs, set as a user
// sets them: each check box clicked only where it is not as wanted.
#pragma once

#include "mainwin/tvl_optionpages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

namespace tvl::test {

/// The part's contours described as a drawing (not as a list of surfaces), contours and dimensions
/// made, and the first outline in use. `outline` (the surfaces from the axis, comma-separated)
/// goes into the first outline's field; an empty one leaves the field as the project holds it.
/// The list switch goes first: while it is on, the outline's controls take no click.
inline void switchOnSketches(TOptionPages& pages, const QString& outline)
{
    auto tick = [&pages](const QString& name, bool on) {
        QCheckBox* b = pages.control<QCheckBox>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        if (b->isChecked() != on) b->click();
        EXPECT_EQ(b->isChecked(), on) << name.toStdString() << " took no click";
    };
    tick(QStringLiteral("CBContourAsList"), false);
    tick(QStringLiteral("CBContour_Make"), true);
    tick(QStringLiteral("CBDim_Make"), true);
    QLineEdit* seq = pages.control<QLineEdit>(QStringLiteral("EContour_Seq0"));
    ASSERT_NE(seq, nullptr);
    if (!outline.isEmpty()) seq->setText(outline);
    tick(QStringLiteral("CBContour_Seq0"), true);
}

}  // namespace tvl::test
