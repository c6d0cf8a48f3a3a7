// testsupport/tvl_paint_counter.h: counts the paint events a widget receives, so a test can see
// that a window keeps painting (for instance while it waits for a program).
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace tvl::testing {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

}  // namespace tvl::testing
