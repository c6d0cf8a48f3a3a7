// board/tvl_gapband.h: break bands of the board. A band marks a model interval (Y for a
// horizontal band, X for a vertical one) that the board cuts out of its sketches. TGapBand is the
// on-screen band, a hatched rectangle over the board's drawing area whose two edge strips the user
// drags; TGapBandSetting is the non-modal dialog that creates, applies, changes or erases the
// band settings and rebuilds the board.
#pragma once

#include <QDialog>
#include <QWidget>

#include <functional>
#include <string>

#include "model/tvl_geom.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tvl {

enum TGapBandKind : int { _GapBand_Horizontal_ = 0, _GapBand_VertiCal_ = 1 };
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

class TGapBand;

/// The visible rectangle of a band; paints itself and hands its mouse events to the band.
class TShapeGap : public QWidget {
    Q_OBJECT
public:
    TShapeGap(QWidget* parent, TGapBand* band);
    TGapBand* pGapBand;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class TGapBand {
public:
    /// CreateGapBand: a hidden band over a quarter-to-three-quarters of the owner's client area.
    TGapBand(QWidget* AOwner, TGapBandKind GapKind);
    ~TGapBand();
    TGapBand(const TGapBand&) = delete;
    TGapBand& operator=(const TGapBand&) = delete;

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

    TShapeGap* GapBand = nullptr;
    TGapBandKind GapBandKind;
    Qt::CursorShape GapCursor;
    Qt::CursorShape prevCursor = Qt::ArrowCursor;
    TGapRect aRect1, aRect2;
    int State = 0;
    int xx = 0, yy = 0;
    TProcShowGapBandParams ShowGapBandParamOnGapBandSettingForm;
    int _init_shift_ = 0;

    int Top() const;
    int Left() const;
    int Width() const;
    int Height() const;
};

/// The four band settings in model millimetres; a height or width of 0 means no band.
struct TGapBandSettings {
    float gapbandHorizontalYshift = 0, gapbandHorizontalHeight = 0;
    float gapbandVerticalXshift = 0, gapbandVerticalWidth = 0;
};

/// What the settings dialog needs of the board and its window.
class TGapBandHost {
public:
    virtual ~TGapBandHost() = default;
    virtual TGapBandSettings& gapBandSettings() = 0;
    /// The board's band of that kind (FrameGapBandHorizontal / FrameGapBandVertical), or none.
    virtual TGapBand* gapBand(TGapBandKind kind) = 0;
    /// The board creates the band of that kind from the settings and keeps it.
    virtual TGapBand* createGapBand(TGapBandKind kind) = 0;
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

    /// Set by the board window before it shows the dialog.
    TGapBandKind CurrentGapBandKind = _GapBand_Horizontal_;

    float GetEdParamHorizontal(int iParam);
    float GetEdParamVertical(int iParam);
    void ShowGapBandParamsOn2Edits(int iParam1, int iParam2, TGapBandKind gbKind);

    // --- handlers ---------------------------------------------------------------------------
    void FormShow();
    void bbGapBandCreateClick();
    void bbGapBandSetClick();
    void bbGapBandChangeClick();
    void bbGapBandEraseClick();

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

    bool gbWasSetAfterCreate = false;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void readEditsIntoSettings();
    void writeSettingsToEdits();
    TGapBandHost& m_host;
    QPoint p;
};

}  // namespace tvl
