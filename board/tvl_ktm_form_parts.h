// board/tvl_ktm_form_parts.h: parts of the board window: the scroll box the board paints on, with
// the dimension information panel, the break-band marker and the board message label it holds, and
// the timer that blinks an identifier field or shows a timed board message.
#pragma once

#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "board/tvl_surf_and_dim_drawcontrol.h"

class QLabel;

namespace tvl {

class Ttvl_KTMplatoForm;
class TKtmDimsPanel;

/// The scroll box the board paints on (TVLScrollBox); forwards the mouse to the labels, the
/// window's editing and the board. It holds the dimension panel (pnlDimsInfo), the notice shown
/// while the drawing is rescaled (pnlWaitForModify), the break-band marker (pnlGapBand), the board
/// message label (lblSurfIDerror) and the help field (stHelpField).
class TKtmScrollBox : public QWidget {
    Q_OBJECT
public:
    explicit TKtmScrollBox(Ttvl_KTMplatoForm& form);
    /// The label under a point, the topmost first; none.
    TTvlLabel* labelAt(QPoint p) const;
    int horzPosition() const { return 0; }
    int vertPosition() const { return 0; }

    TKtmDimsPanel* pnlDimsInfo() const { return m_dimsPanel; }
    QLabel* pnlWaitForModify() const { return m_waitPanel; }
    QWidget* pnlGapBand() const { return m_gapBand; }
    QLabel* lblSurfIDerror() const { return m_messageLabel; }
    QLabel* stHelpField() const { return m_helpField; }
    /// Texts of the dimension panel: nominal, upper and lower deviation of each dimension of the
    /// active sketch, in that order.
    const std::vector<std::string>& arrNOM_BO_HO() const { return m_dimsTexts; }
    /// The panel placed on the board's panel frame and filled from the sketch (none: emptied).
    void fillDimsPanel(QRect frame, const TOperFrame* sketch);
    /// Clamps a point into the area a rubber line may reach (above the dimension panel).
    QPoint clampToDrawingArea(QPoint p) const;
    /// The pop-up menu of a field (its surface or dimension menu) at a point of the screen.
    void showPopupFor(TTvlLabel* label, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Ttvl_KTMplatoForm& m_form;
    TTvlLabel* m_pressed = nullptr;
    TKtmDimsPanel* m_dimsPanel = nullptr;
    QLabel* m_waitPanel = nullptr;
    QWidget* m_gapBand = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_helpField = nullptr;
    std::vector<std::string> m_dimsTexts;
};

/// The dimension information panel: nominal and deviations of each dimension of the sketch.
class TKtmDimsPanel : public QWidget {
    Q_OBJECT
public:
    TKtmDimsPanel(Ttvl_KTMplatoForm& form, TKtmScrollBox& box);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    Ttvl_KTMplatoForm& m_form;
    TKtmScrollBox& m_box;
};

/// TKTMPlatoTimer: blinks an identifier field or shows a timed board message on the scroll box,
/// one tick a second.
class TKTMPlatoTimer : public QTimer {
    Q_OBJECT
public:
    enum _TimerMode_ { _timer_off_ = 0, _timer_GapBandBlink_ = 1, _timer_DimIDblink_ = 2 };
    TKTMPlatoTimer(QObject* owner, TKtmScrollBox& box);
    _TimerMode_ mode = _timer_off_;
    TTvlLabel* ED = nullptr;
    TWinColor currEDcolor = 0;
    int numBlinks = 0;
    /// Limit of the current blink or board message: it ends at the first tick on which
    /// `numBlinks` exceeds it.
    int MaxnumBlinks = 10;

    void KTMTimerActivate();
    void SetGapBandBlinkMode(bool b);
    void SetDimIDBlinkMode(bool b, TTvlLabel* field, int n);
    void SetSurfIDBlinkMode(bool b, TTvlLabel* field, const std::string& text, int n);
    void _Show_Plato_Message(const std::string& text, int n);
    void _Hide_Plato_Message();
    /// Stops a blink of a field (the field goes away): it gets its colour back.
    void forgetField();

private:
    TKtmScrollBox& m_box;
};

}  // namespace tvl
