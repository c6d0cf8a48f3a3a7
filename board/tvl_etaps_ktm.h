// board/tvl_etaps_ktm.h: the stage board: one small picture per chosen processing stage (the part
// drawing in grey under the stage's own lines, framed in the stage's colour, with a button that
// carries the stage's alias). The board of operation sketches pushes the extent, the stages and
// the lines in while it is built in stage mode; the user checks stages, picks a layout, refreshes,
// and picks a stage by its button or a double click on its picture.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <array>
#include <vector>

#include "board/tvl_etaps_const.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "model/tvl_geom.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace tvl {

class TKtmMessages;

/// One line of a stage or of the part drawing, in model coordinates (Y up).
struct TEtapLine {
    T2FloatPoints LinePoints;
    bool bold = false;
    bool axe = false;
};
using TEtapLines = std::vector<TEtapLine>;
/// Line lists of positions -1..12 (index = position + 1).
using TAllEtapsLines = std::array<TEtapLines, 14>;
using TEtapsArrB = std::array<bool, _ETAPS_PLATO_NUM_>;

enum Tetaps_plato_layout : int { r3c4 = 0, r4c3 = 1, r6c2 = 2, r12c1 = 3 };
constexpr int _row = 1, _col = 2;
/// Rows and columns of each layout (every layout has twelve cells).
constexpr int eplArr[4][3] = {{0, 3, 4}, {0, 4, 3}, {0, 6, 2}, {0, 12, 1}};
inline const char* const eplArrS[4] = {"r3c4", "r4c3", "r6c2", "r12c1"};

/// One stage picture: a bitmap of its own size; its tag is the stage's position.
class TEtapImage : public QWidget {
    Q_OBJECT
public:
    explicit TEtapImage(QWidget* parent);
    ~TEtapImage() override;
    /// The stage's position.
    int tag() const { return m_tag; }
    const QImage& bitmap() const { return m_bitmap; }
    QToolButton* stageButton() const { return m_stageButton; }

signals:
    void doubleClicked(TEtapImage* self);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    friend class TETAPS_KTM;  // the stage board places, draws and tags its pictures
    int m_tag = 0;
    QImage m_bitmap;
    QToolButton* m_stageButton = nullptr;  ///< owned: freed with the picture
};

class TETAPS_KTM : public QDialog {
    Q_OBJECT
public:
    explicit TETAPS_KTM(TKtmMessages& messages, QWidget* parent = nullptr);

    // --- what the board of operation sketches pushes in, in its calling order -----------------
    void Clear_etaps_plato_and_set_ratio(float SurfsAndDimsMaxX, float SurfsAndDimsMaxY);
    void Load_etap_to_checkedArr(int ietap, bool etapExists);
    /// A negative position counts as the part drawing (-1); positions above 12 are refused.
    void Add_etap_line_to_plato(int ietap, const T2FloatPoints& etapLine, bool boldAttr, bool axe);

    /// Rebuilds the pictures and clears the pick (the loader then shows the window modally).
    void ReOrganaize_etaps_plato();

    // --- further operations -------------------------------------------------------------------
    void Create_etaps_plato();
    void Clear_checkedArr();
    void Load_etaps_to_checkedArr(const std::vector<int>& positions);
    void Get_checkedArr_via_cbEtaps_Items();
    void Set_cbEtaps_Items_via_checkedArr();
    bool Set_cbEtaps_Etap(int ietap, bool mode);
    int Get_Not_Empty_Etaps() const;
    void Set_etaps_plato_layout(Tetaps_plato_layout epl);
    void RestoreRatioWH();
    void Make_etapImages();
    void Calc_layout_coords_and_Scale(int w, int h);
    void Set_etap_Image_place_and_attr(int iImg, int ietap);
    void Draw_ETAPS_DETAIL_Image(int iImg);
    void Draw_etap_Image(int iImg);
    int _X(float x) const;
    int _Y(float y) const;
    void Get_Width_Height_scrollbox(int& w, int& h) const;
    bool check_Images_(int iImg) const;

    // --- handlers ---------------------------------------------------------------------------
    void cgEtapsItemClick(int Index);
    void rgEtapsLayoutClick();
    void btnRefreshEtapsClick();
    void SpeedButtonClickOrImageDblClick(int senderTag);

    // --- state, read by the board loader and the tests ---------------------------------------
    const TAllEtapsLines& etaps_lines() const { return m_etaps_lines; }
    /// The line list of a position -1..12.
    const TEtapLines& lines(int position) const { return m_etaps_lines[std::size_t(position + 1)]; }
    float ktmWidth() const { return m_ktmWidth; }
    float ktmHeight() const { return m_ktmHeight; }
    Tetaps_plato_layout etaps_plato_layout() const { return m_etaps_plato_layout; }
    int erow() const { return m_erow; }
    int ecol() const { return m_ecol; }
    int ewidth() const { return m_ewidth; }
    int eheight() const { return m_eheight; }
    const TEtapsArrB& checkedArr() const { return m_checkedArr; }
    const std::vector<TEtapImage*>& arrEtapImages() const { return m_arrEtapImages; }
    const std::vector<QPoint>& arrEtapImagesCoord() const { return m_arrEtapImagesCoord; }
    int imgCount() const { return m_imgCount; }
    float ratioWH() const { return m_ratioWH; }
    float ImgScale() const { return m_ImgScale; }
    int elevation_via_Button() const { return m_elevation_via_Button; }
    int xshift() const { return m_xshift; }
    /// Picture row of model y = 0 (the drawing stands by its own extent above the button strip).
    int yshift() const { return m_yshift; }
    /// The stage picked (1..12); -65535 when none.
    int Selected_ETAP() const { return m_Selected_ETAP; }

    /// The window's controls.
    struct Controls {
        QWidget* pnlLeft = nullptr;
        QGroupBox* cgEtaps = nullptr;
        std::vector<QCheckBox*> cgEtapsItems;
        QGroupBox* rgEtapsLayout = nullptr;
        QButtonGroup* rgEtapsLayoutButtons = nullptr;
        QPushButton* btnRefreshEtaps = nullptr;
        QScrollArea* scrollBoxEtaps = nullptr;
        QWidget* scrollBoxContent = nullptr;
    };
    const Controls& ui() const { return m_ui; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QToolButton* _makeSpeedButton(TEtapImage* img);
    TEtapLines& linesAt(int position) { return m_etaps_lines[std::size_t(position + 1)]; }

    TAllEtapsLines m_etaps_lines;
    float m_ktmWidth = 100, m_ktmHeight = 100;
    Tetaps_plato_layout m_etaps_plato_layout = r3c4;
    int m_erow = 3, m_ecol = 4;
    int m_ewidth = 0, m_eheight = 0;
    TEtapsArrB m_checkedArr{};
    std::vector<TEtapImage*> m_arrEtapImages;
    std::vector<QPoint> m_arrEtapImagesCoord;
    int m_imgCount = 0;
    float m_ratioWH = 1;
    float m_ImgScale = 1;
    int m_elevation_via_Button = 0;
    int m_xshift = 10;
    int m_yshift = 0;
    int m_Selected_ETAP = -65535;
    TEtapsConst m_etapsConst;
    Controls m_ui;
    TKtmMessages& m_messages;
};

/// The stage board as the board of operation sketches feeds it while it is built in stage mode;
/// the stage tables' grades and allowances are the deriving class's (the program's stage plan).
class TEtapsKtmStagePort : public TKTMStagePort {
public:
    explicit TEtapsKtmStagePort(TETAPS_KTM& w) : m_w(w) {}
    void Clear_etaps_plato_and_set_ratio(float width, float height) override
    {
        m_w.Clear_etaps_plato_and_set_ratio(width, height);
    }
    void Load_etap_to_checkedArr(int stageIndex, bool checked) override
    {
        m_w.Load_etap_to_checkedArr(stageIndex, checked);
    }
    void Add_etap_line_to_plato(int stageIndex, const T2FloatPoints& l, bool bold, bool axe) override
    {
        m_w.Add_etap_line_to_plato(stageIndex, l, bold, axe);
    }

private:
    TETAPS_KTM& m_w;
};

}  // namespace tvl
