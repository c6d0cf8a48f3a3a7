// reports/reports_widgets_common.h: small helpers shared by the reports windows.
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace tvl::reports {

/// Sky blue (BGR F0CAA6) and grey of the selected layout panels.
inline const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
inline const QColor kGrey(0x80, 0x80, 0x80);

/// Fills the widget's background with the colour (an invalid colour gives the default back).
inline void setBackground(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(c.isValid());
    QPalette pal = w->palette();
    pal.setColor(QPalette::Button, c.isValid() ? c : QApplication::palette().color(QPalette::Button));
    pal.setColor(QPalette::Window, c.isValid() ? c : QApplication::palette().color(QPalette::Window));
    w->setPalette(pal);
}

}  // namespace tvl::reports
