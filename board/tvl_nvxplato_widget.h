// board/tvl_nvxplato_widget.h: the plato panel of the main window: paints the plato's shapes and
// forwards marker drags (Ctrl held) to it. Layout and events only.
#pragma once

#include <QWidget>

#include "board/tvl_nvxplato_view.h"

namespace tvl {

class TNvxPlatoWidget : public QWidget {
    Q_OBJECT
public:
    explicit TNvxPlatoWidget(TNvxPlato& plato, QWidget* parent = nullptr);

signals:
    /// Alt-click on a marker: show the dimension's table row (the marker's TableLine).
    void showDimensionInTable(int tableLine);

protected:
    /// The hint of the shape under the pointer: a dimension marker first, then the dimension's
    /// lines, then the surfaces.
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TNvxPlato& m_plato;
    int m_dragged = -1;
    QPoint m_last;
};

}  // namespace tvl
