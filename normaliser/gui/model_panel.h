// normaliser/gui/model_panel.h: one drawing panel of the normaliser window. It paints the
// primitives the window logic computes and forwards mouse events to it; no rules here.
#pragma once

#include "normaliser/view_logic.h"

#include <QFrame>

namespace nrm {

class ModelPanel : public QFrame {
    Q_OBJECT
public:
    /// `scaled` selects the output panel (pick and drag) instead of the source panel.
    ModelPanel(TNormaliserWindowLogic& logic, bool scaled, QWidget* parent = nullptr);

signals:
    /// The model or a view changed: both panels repaint.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TNormaliserWindowLogic& m_logic;
    bool m_scaled;
};

}  // namespace nrm
