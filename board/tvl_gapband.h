// board/tvl_gapband.h: break bands of the board. A band marks a model interval (Y for a
// horizontal band, X for a vertical one) that the board cuts out of its sketches. The board keeps
// each band's pixel rectangle (TGapBand); TGapBandView is that band on screen, a hatched rectangle
// over the board's drawing area whose two edge strips the user drags; TGapBandSetting is the
// non-modal dialog that creates, applies, changes or erases the band settings and rebuilds the
// board.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "model/tvl_geom.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tvl {

/// How a band reports its position (pixel level and size) while it is dragged.
using TProcShowGapBandParams = std::function<void(int iParam1, int iParam2, TGapBandKind gbKind)>;
/// Width in pixels of each edge strip and of the mouse tolerance around it.
constexpr int _GapTrace_ = 5;
/// The band colour (sky blue).
constexpr std::int32_t kGapBandColor = 0xF0CAA6;

/// A rectangle by its edges, right and bottom exclusive.
struct TGapRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TGapBandView;

/// The visible rectangle of a band; paints itself and hands its mouse events to the band.
class TShapeGap : public QWidget {
    Q_OBJECT
public:
    TShapeGap(QWidget* parent, TGapBandView* band);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TGapBandView* m_pGapBand;
};

/// A band on screen. The board's band record follows every change of the shape's rectangle.
class TGapBandView {
public:
    /// CreateGapBand: a hidden band over a quarter-to-three-quarters of the owner's client area;
    /// a band the board has placed already (a non-zero size) keeps its place on its own axis.
    TGapBandView(QWidget* AOwner, TGapBand& model);
    ~TGapBandView();
    TGapBandView(const TGapBandView&) = delete;
    TGapBandView& operator=(const TGapBandView&) = delete;

    /// Horizontal: Top and Height; vertical: Left and Width (pixels of the shape).
    void SetGeomParams(int GapBandPar1, int GapBandPar2);
    void SetVisibleON_OFF(bool VisMode);
    static bool IfGapBandBorderUnderMouse(const TGapRect& ARect, int x, int y, int Tol);

    // --- shape events (band coordinates) -----------------------------------------------------
    void MouseEnter();
    void MouseLeave();
    void MouseMove(int X, int Y);
    void MouseDown(int X, int Y);
    void MouseUp();
    void GapBandLinesDraw(QPainter& p) const;
    void SetMouseCursor();

    /// The band's shape on the owner.
    TShapeGap* GapBand() const { return m_GapBand; }
    /// 1 while the mouse button is held on the band, 0 otherwise.
    int State() const { return m_State; }
    /// The mouse's last position taken by a drag (band coordinates).
    int xx() const { return m_xx; }
    int yy() const { return m_yy; }
    /// Where the settings dialog made the band (the lower edge of a horizontal band, the left edge
    /// of a vertical one); a drag reports the band's size against it.
    int _init_shift_() const { return m_init_shift_; }
    void set_init_shift_(int shift) { m_init_shift_ = shift; }
    /// Called with the band's position and size after each drag step (the settings dialog's edits).
    void setShowGapBandParamOnGapBandSettingForm(TProcShowGapBandParams show)
    {
        m_ShowGapBandParamOnGapBandSettingForm = std::move(show);
    }

    int Top() const;
    int Left() const;
    int Width() const;
    int Height() const;

private:
    void setRect(int left, int top, int width, int height);

    TGapBand& m_model;
    TShapeGap* m_GapBand = nullptr;
    TGapBandKind m_GapBandKind;
    Qt::CursorShape m_GapCursor;
    Qt::CursorShape m_prevCursor = Qt::ArrowCursor;
    TGapRect m_aRect1, m_aRect2;
    int m_State = 0;
    int m_xx = 0, m_yy = 0;
    TProcShowGapBandParams m_ShowGapBandParamOnGapBandSettingForm;
    int m_init_shift_ = 0;
};

/// What the settings dialog needs of the board and its window.
class TGapBandHost {
public:
    virtual ~TGapBandHost() = default;
    /// The band settings of a kind in model millimetres (shift and height or width; a size of 0
    /// means no band), as the project options keep them.
    virtual void getGapBandSettings(TGapBandKind kind, float& shift, float& size) = 0;
    virtual void setGapBandSettings(TGapBandKind kind, float shift, float size) = 0;
    /// The board's band of that kind on screen (FrameGapBandHorizontal / FrameGapBandVertical),
    /// or none.
    virtual TGapBandView* gapBand(TGapBandKind kind) = 0;
    /// The board creates the band of that kind from the settings and keeps it.
    virtual TGapBandView* createGapBand(TGapBandKind kind) = 0;
    /// The board frees its band of that kind and clears its field.
    virtual void freeGapBand(TGapBandKind kind) = 0;
    /// The board's extent of everything drawn (SurfsAndDimsFrame).
    virtual TRectFloat surfsAndDimsFrame() = 0;
    /// The model point of a canvas point at the scale of the active sketch when the dialog was
    /// shown (_GetRealModelPointFromTvlDC with its OperFrameScale).
    virtual TPointF modelPointOfCanvas(int x, int y) = 0;
    /// Rebuilds the board with the current settings and shows it at its first sketch.
    virtual void rebuildAndShow() = 0;
};

class TGapBandSetting : public QDialog {
    Q_OBJECT
public:
    TGapBandSetting(TGapBandHost& host, QWidget* parent = nullptr);
    /// The dialog's controls.
    struct Controls {
        QLabel* lblHorizY = nullptr;
        QLineEdit* edPar1 = nullptr;
        QLabel* lblHorizH = nullptr;
        QLineEdit* edPar2 = nullptr;
        QWidget* pnlCreateSet = nullptr;
        QPushButton* bbGapBandCreate = nullptr;
        QPushButton* bbGapBandSet = nullptr;
        QWidget* pnlChangeErase = nullptr;
        QPushButton* bbGapBandChange = nullptr;
        QPushButton* bbGapBandErase = nullptr;
    };
    const Controls& ui() const { return m_ui; }
    /// The kind of band the dialog works on.
    TGapBandKind currentGapBandKind() const { return CurrentGapBandKind; }
    void setCurrentGapBandKind(TGapBandKind k) { CurrentGapBandKind = k; }

    float GetEdParamHorizontal(int iParam);
    float GetEdParamVertical(int iParam);
    void ShowGapBandParamsOn2Edits(int iParam1, int iParam2, TGapBandKind gbKind);

    // --- handlers ---------------------------------------------------------------------------
    void FormShow();
    void bbGapBandCreateClick();
    void bbGapBandSetClick();
    void bbGapBandChangeClick();
    void bbGapBandEraseClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Controls m_ui;
    /// Set by the board window before it shows the dialog.
    TGapBandKind CurrentGapBandKind = _GapBand_Horizontal_;
    bool gbWasSetAfterCreate = false;
    void readEditsIntoSettings();
    void writeSettingsToEdits();
    TGapBandHost& m_host;
    QPoint p;
};

}  // namespace tvl
