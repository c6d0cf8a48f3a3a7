// board/tvl_ktm_config.h: the colour and size configuration of the board ("Конфигурация
// графических примитивов dariz AZO"): a miniature sample sketch whose shapes carry the colour and
// size of each kind of board item, the black-and-white and colour presets, and the two drawing
// switches. OK makes the samples the program's current colours and sizes and hands them, with the
// switches, to the store of the project's options; Cancel restores them.
#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "board/tvl_ktm_program.h"
#include "exchange/tnvx_colorgamma.h"

class QCheckBox;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace tvl {

class TKtmMessages;

/// The editable sample kinds, in list order.
enum TKTMshapeSet : int {
    _shpLine = 0,
    _shpLineBold,
    _shpMainDimLine,
    _shpDimArrow,
    _shpDimLine,
    _shpTMAR,
    _shpAxe,
    _shpSurfID,
    _shpDimID
};
constexpr int kSampleKinds = 9;
/// The board item kind each sample kind edits.
TTvlItemKind ItemKindOfSample(int kind);

/// One sample shape of the panel.
class TKtmSampleShape : public QWidget {
    Q_OBJECT
public:
    enum Form { rectangle, triangleRight, circle, dottedLine };
    TKtmSampleShape(QWidget* parent, Form form, int tag);
    Form form() const { return m_form; }
    int tag() const { return m_tag; }
    TGraphicsColor penColor() const { return m_penColor; }
    TGraphicsColor brushColor() const { return m_brushColor; }
    bool brushClear() const { return m_brushClear; }
    /// The colours and the clear brush are painted at the next repaint.
    void setPenColor(TGraphicsColor c) { m_penColor = c; }
    void setBrushColor(TGraphicsColor c) { m_brushColor = c; }
    void setBrushClear(bool clear) { m_brushClear = clear; }

signals:
    void pressed(TKtmSampleShape* self);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    Form m_form;
    int m_tag;
    TGraphicsColor m_penColor = 0;
    TGraphicsColor m_brushColor = 0;
    bool m_brushClear = false;
};

/// A colour list entry: the name shown and the stored colour.
struct TKtmColorEntry {
    std::string platformName, shownName;
    TGraphicsColor color;
};
/// The colour list: the custom entry first, then the standard and extended colours, with their
/// Russian names; entry 15 carries the light aqua of the board.
std::vector<TKtmColorEntry> KtmColorListEntries();

class Ttvl_KTMconfig : public QDialog {
    Q_OBJECT
public:
    /// Edits `state` (the board window's working copy); OK hands it to `store`.
    Ttvl_KTMconfig(TKtmColorState& state, TKtmColorStore& store, TKtmMessages& messages, QWidget* parent = nullptr);

    void SetCurrentKTMcolorSetToConfigPanel(const TColorGamma& colorSet);
    void SetConfigPanelToCurrentKTMcolorSet();
    void SetCurrentKTMsizeSetToConfigPanel(const TEntitySize& EntitySizeSet);
    void SetConfigPanelToCurrentKTMsizeSet();
    /// Size of a sample kind as its shape carries it.
    int sampleSize(int kind) const;

    // --- handlers ---------------------------------------------------------------------------
    void FormShowState();
    void RgEntityListClick();
    void shpMouseDown(TKtmSampleShape* shape);
    void lboxColorSelectionChange();
    void speEntitySizeChange();
    void btnBlackAndWhiteClick();
    void btnColorGammaClick();
    void done(int r) override;

    int selectedKind() const;
    void selectColor(TGraphicsColor c);
    TGraphicsColor selectedColor() const;

    /// The dialog's controls.
    struct Controls {
        QWidget* pnlSample = nullptr;
        TKtmSampleShape *shpLine1 = nullptr, *shpLine2 = nullptr, *shpLineBold = nullptr, *shpMainDimLine = nullptr,
                        *shpDimArrow = nullptr, *shpDimLine1 = nullptr, *shpDimLine2 = nullptr, *shpTMAR = nullptr,
                        *shpAxe = nullptr, *shpSurfID = nullptr, *shpDimID = nullptr, *shpRedPointer = nullptr;
        std::array<TKtmSampleShape*, kSampleKinds> shpArr{};
        QGroupBox* RgEntityList = nullptr;
        QButtonGroup* RgEntityListButtons = nullptr;
        QSpinBox* speEntitySize = nullptr;
        QLabel* lbEntitySize = nullptr;
        QListWidget* lboxColor = nullptr;
        QPushButton* btnBlackAndWhite = nullptr;
        QPushButton* btnColorGamma = nullptr;
        QCheckBox* cbDrawDETAILlines = nullptr;
        QCheckBox* cbTMARdiamDrawEnd = nullptr;
        QPushButton* bbOK = nullptr;
        QPushButton* bbCancel = nullptr;
    };
    const Controls& ui() const { return m_ui; }

protected:
    void showEvent(QShowEvent* e) override;

public:
    void _MoveRedPointer(int i);

private:
    void reorganizeShape(TKtmSampleShape* s, int w, int h);
    void sizeSampleKind(int kind, int size);
    std::vector<TKtmSampleShape*> allShapes() const;

    Controls m_ui;
    std::array<int, kSampleKinds> shpArrHeight{};
    TKtmColorState& m_state;
    TKtmColorStore& m_store;
    TKtmMessages& m_messages;
    TColorGamma saved_ColorGamma{};
    TEntitySize saved_EntitySize{};
    bool saved_DrawDETAILlinesMode = true;
    bool saved_DrawTMARdiamDimsMode = false;
    bool _lock_ = false;
};

}  // namespace tvl
