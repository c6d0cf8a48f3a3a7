// board/tvl_etaps_ktm.cpp: the stage board window.
#include "board/tvl_etaps_ktm.h"
#include "drafting/tvl_screen_fit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "board/tvl_ktm_ports.h"
#include "board/tvl_plato_canvas.h"

namespace tvl {

namespace {
const std::string kCaption = "Графическое плато этапов";
const std::string _etaps_plato_empty_error_ = "Плато оказалось пустым, не выбран ни один этап.";
const std::string _etaps_index_error_ = "Неожиданная внеутренняя ошибка индексации плато этпов";

/// Nearest integer, halves to the even neighbour.
int R(double v) { return int(std::nearbyint(v)); }

/// Width of a stage button, measured once per run on the first button made.
int g_buttonWidth = 0;
}  // namespace

// --- picture ----------------------------------------------------------------------------------

TEtapImage::TEtapImage(QWidget* parent) : QWidget(parent) {}

// The button's parent is the scroll box content, not the picture, so Qt would not free it along
// with the picture. This delete is what lets Make_etapImages drop a picture and its button in one
// step.
TEtapImage::~TEtapImage() { delete m_stageButton; }

void TEtapImage::paintEvent(QPaintEvent*)
{
    // The lines are already in m_bitmap by now, drawn by the board at exactly the widget's size. A
    // change to the drawing therefore needs a new bitmap and an update(), not code here.
    QPainter p(this);
    p.drawImage(0, 0, m_bitmap);
}

// The picture passes itself so that the board's handler can read the stage position from its tag.
void TEtapImage::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(this); }

void TETAPS_KTM::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Fitted before the rebuild below, because Make_etapImages measures the viewport and derives
    // each cell from it.
    FitWindowIntoScreen(*this);
    // The pictures were laid out before the window had its size: laid out again on the box as
    // shown, they are of a readable size at once (not only after "Обновить").
    if (Get_Not_Empty_Etaps() > 0) Make_etapImages();
}

// --- window -----------------------------------------------------------------------------------

TETAPS_KTM::TETAPS_KTM(TKtmMessages& messages, QWidget* parent) : QDialog(parent), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Плато этапов обработки"));
    resize(998, 578);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_ui.pnlLeft = new QWidget(this);
    m_ui.pnlLeft->setFixedWidth(112);
    auto* left = new QVBoxLayout(m_ui.pnlLeft);
    left->setContentsMargins(8, 8, 8, 8);
    left->setSpacing(12);
    m_ui.cgEtaps = new QGroupBox(QStringLiteral("Этапы"), m_ui.pnlLeft);
    // A layout built with the group box as its parent installs itself there. Create_etaps_plato
    // later reaches it through layout() to add the check boxes.
    new QVBoxLayout(m_ui.cgEtaps);
    left->addWidget(m_ui.cgEtaps);
    m_ui.rgEtapsLayout = new QGroupBox(QStringLiteral("Раскладка"), m_ui.pnlLeft);
    new QVBoxLayout(m_ui.rgEtapsLayout);
    m_ui.rgEtapsLayoutButtons = new QButtonGroup(this);
    left->addWidget(m_ui.rgEtapsLayout);
    left->addStretch(1);
    m_ui.btnRefreshEtaps = new QPushButton(QStringLiteral("Обновить"), m_ui.pnlLeft);
    left->addWidget(m_ui.btnRefreshEtaps, 0, Qt::AlignLeft | Qt::AlignBottom);
    outer->addWidget(m_ui.pnlLeft);

    m_ui.scrollBoxEtaps = new QScrollArea(this);
    m_ui.scrollBoxEtaps->setObjectName(QStringLiteral("scrollBoxEtaps"));
    m_ui.scrollBoxEtaps->setBackgroundRole(QPalette::Dark);
    // Only the Dark role of this palette copy is changed. The scroll area was told above to paint
    // its background with that role, so the grey shows around the pictures.
    QPalette pal = m_ui.scrollBoxEtaps->palette();
    pal.setColor(QPalette::Dark, WinColorToQColor(0x808080));
    m_ui.scrollBoxEtaps->setPalette(pal);
    // Make_etapImages sizes the content itself. If the area resized it to the viewport, cells
    // beyond the visible part could not be scrolled to.
    m_ui.scrollBoxEtaps->setWidgetResizable(false);
    m_ui.scrollBoxContent = new QWidget;
    m_ui.scrollBoxContent->setAutoFillBackground(false);
    m_ui.scrollBoxEtaps->setWidget(m_ui.scrollBoxContent);
    outer->addWidget(m_ui.scrollBoxEtaps, 1);

    connect(m_ui.btnRefreshEtaps, &QPushButton::clicked, this, [this] { btnRefreshEtapsClick(); });
    connect(m_ui.rgEtapsLayoutButtons, &QButtonGroup::idClicked, this, [this](int) { rgEtapsLayoutClick(); });

    // Comes last, since it fills the two group boxes and measures the scroll box made above.
    Create_etaps_plato();
}

// Puts the board back to its starting state: no lines, the blank checked, layout r3c4. It deletes
// its earlier check boxes and radio buttons first, so it can be called again on a live window.
void TETAPS_KTM::Create_etaps_plato()
{
    // This value means that no stage is picked. A real pick is a stage position plus one, so the
    // two cannot be confused.
    m_Selected_ETAP = -65535;
    for (auto& l : m_etaps_lines) l.clear();
    // A square stand-by extent until Clear_etaps_plato_and_set_ratio brings the real one. It must
    // not be zero, because the cell calculation divides by the width.
    m_ktmWidth = m_ktmHeight = 100;
    m_ratioWH = 1;
    // One and a half text lines, rounded with halves to even: a font height of 15 gives 22.5 and
    // so 22, a height of 17 gives 25.5 and so 26.
    m_elevation_via_Button = R(1.5 * QFontMetrics(font()).height());
    m_xshift = 10;

    for (auto* c : m_ui.cgEtapsItems) delete c;
    m_ui.cgEtapsItems.clear();
    // The bound is inclusive, and the order of creation makes a box's place in cgEtapsItems equal
    // to its stage position. The handlers and the copies to and from m_checkedArr rely on that.
    for (int i = 0; i <= m_etapsConst._ETAPS_PLATO_MAX_; ++i) {
        auto* cb = new QCheckBox(QString::fromStdString(etaps::getETAPS_PLATO_ALIAS(i)), m_ui.cgEtaps);
        m_ui.cgEtaps->layout()->addWidget(cb);
        connect(cb, &QCheckBox::clicked, this, [this, i](bool) { cgEtapsItemClick(i); });
        m_ui.cgEtapsItems.push_back(cb);
    }
    // The array is filled first and then copied to the boxes. Make_etapImages reads the boxes
    // back, so a mark set in the array alone would be lost there.
    Load_etaps_to_checkedArr({_ZAGOT_PREF_});
    Set_cbEtaps_Items_via_checkedArr();

    // buttons() returns a list of its own, so removing buttons from the group inside the loop does
    // not disturb the iteration.
    for (auto* b : m_ui.rgEtapsLayoutButtons->buttons()) {
        m_ui.rgEtapsLayoutButtons->removeButton(b);
        delete b;
    }
    // The group id equals both the Tetaps_plato_layout value and the row of eplArr, which lets
    // rgEtapsLayoutClick cast the id straight back.
    for (int i = 0; i < 4; ++i) {
        auto* rb = new QRadioButton(QString::fromLatin1(eplArrS[i]), m_ui.rgEtapsLayout);
        m_ui.rgEtapsLayout->layout()->addWidget(rb);
        m_ui.rgEtapsLayoutButtons->addButton(rb, i);
    }
    m_ui.rgEtapsLayoutButtons->button(0)->setChecked(true);
    // Checking a radio button from code does not emit idClicked, so the rows and columns have to
    // be set here explicitly.
    Set_etaps_plato_layout(r3c4);
    Make_etapImages();
}

// Starts a new feed: old lines go and the new extent is stored before the ratio is taken from it.
// The stage marks stay as they were until Load_etap_to_checkedArr sets them one by one.
void TETAPS_KTM::Clear_etaps_plato_and_set_ratio(float SurfsAndDimsMaxX, float SurfsAndDimsMaxY)
{
    for (auto& l : m_etaps_lines) l.clear();
    m_ktmWidth = SurfsAndDimsMaxX;
    m_ktmHeight = SurfsAndDimsMaxY;
    RestoreRatioWH();
}

// Changes only the array; the check boxes follow in ReOrganaize_etaps_plato. An index out of range
// is reported to the user and leaves the marks unchanged.
void TETAPS_KTM::Load_etap_to_checkedArr(int ietap, bool etapExists)
{
    if (!etaps::check_Etap_index(ietap, m_etapsConst._ETAPS_PLATO_MAX_)) {
        m_messages.popUp(kCaption, _etaps_index_error_, kPopUpPeriod);
        return;
    }
    m_checkedArr[std::size_t(ietap)] = etapExists;
}

void TETAPS_KTM::Add_etap_line_to_plato(int ietap, const T2FloatPoints& etapLine, bool boldAttr, bool axe)
{
    if (ietap < 0) ietap = _ETAPS_DETAIL_PREF_;
    // The line store ends at position 12; a larger position has no list to go to.
    if (ietap > 12) return;
    // linesAt adds one to the position, so position 12 lands at index 13, the last of the 14
    // lists. The line becomes visible at the next Make_etapImages.
    linesAt(ietap).push_back({etapLine, boldAttr, axe});
}

void TETAPS_KTM::ReOrganaize_etaps_plato()
{
    // Must run before Make_etapImages, which reloads the array from the boxes. Without this copy
    // the stages pushed in by Load_etap_to_checkedArr would be overwritten by the old check marks.
    Set_cbEtaps_Items_via_checkedArr();
    // With no stage checked there would be no column to divide the width by: the blank is
    // checked and shown, as the refresh does.
    if (Get_Not_Empty_Etaps() == 0) {
        m_messages.popUp(kCaption, _etaps_plato_empty_error_, kPopUpPeriod);
        Set_cbEtaps_Etap(_ZAGOT_PREF_, true);
    }
    Make_etapImages();
    // Forgets the pick of an earlier showing, so that closing the window without choosing reads as
    // none.
    m_Selected_ETAP = -65535;
}

void TETAPS_KTM::Clear_checkedArr() { m_checkedArr.fill(false); }

// Replaces the whole set of marks. Positions out of range are skipped silently here, whereas
// Load_etap_to_checkedArr shows a message.
void TETAPS_KTM::Load_etaps_to_checkedArr(const std::vector<int>& positions)
{
    Clear_checkedArr();
    for (int p : positions)
        if (etaps::check_Etap_index(p, m_etapsConst._ETAPS_PLATO_MAX_)) m_checkedArr[std::size_t(p)] = true;
}

void TETAPS_KTM::Get_checkedArr_via_cbEtaps_Items()
{
    // Cleared first so that a position without a check box ends up false and does not keep an old
    // mark.
    Clear_checkedArr();
    for (std::size_t i = 0; i < m_ui.cgEtapsItems.size() && i < m_checkedArr.size(); ++i)
        m_checkedArr[i] = m_ui.cgEtapsItems[i]->isChecked();
}

void TETAPS_KTM::Set_cbEtaps_Items_via_checkedArr()
{
    for (std::size_t i = 0; i < m_ui.cgEtapsItems.size() && i < m_checkedArr.size(); ++i)
        m_ui.cgEtapsItems[i]->setChecked(m_checkedArr[i]);
}

// Sets the array and the check box together, so a later copy in either direction keeps the mark.
// Returns false and changes nothing when the position is out of range.
bool TETAPS_KTM::Set_cbEtaps_Etap(int ietap, bool mode)
{
    if (!etaps::check_Etap_index(ietap, m_etapsConst._ETAPS_PLATO_MAX_)) return false;
    m_checkedArr[std::size_t(ietap)] = mode;
    if (std::size_t(ietap) < m_ui.cgEtapsItems.size()) m_ui.cgEtapsItems[std::size_t(ietap)]->setChecked(mode);
    return true;
}

// Counts the marks in the array, not the boxes. The loop stops at the smaller of the stage limit
// and the array size.
int TETAPS_KTM::Get_Not_Empty_Etaps() const
{
    int n = 0;
    for (int i = 0; i <= m_etapsConst._ETAPS_PLATO_MAX_ && i < _ETAPS_PLATO_NUM_; ++i)
        if (m_checkedArr[std::size_t(i)]) ++n;
    return n;
}

void TETAPS_KTM::Set_etaps_plato_layout(Tetaps_plato_layout epl)
{
    // Picks the row of eplArr by the enum value; r6c2 gives 6 rows and 2 columns. Existing
    // pictures keep their places until the next rebuild.
    m_etaps_plato_layout = epl;
    m_erow = eplArr[epl][_row];
    m_ecol = eplArr[epl][_col];
}

// Ratio of the bare drawing: 200 by 100 gives 2. Calc_layout_coords_and_Scale later overwrites it
// with the ratio of a cell that includes the button strip.
void TETAPS_KTM::RestoreRatioWH() { m_ratioWH = m_ktmWidth / m_ktmHeight; }

void TETAPS_KTM::Get_Width_Height_scrollbox(int& w, int& h) const
{
    // The viewport is measured because it leaves out the area's frame and any visible scroll bars.
    w = m_ui.scrollBoxEtaps->viewport()->width();
    h = m_ui.scrollBoxEtaps->viewport()->height();
}

bool TETAPS_KTM::check_Images_(int iImg) const { return iImg >= 0 && iImg < int(m_arrEtapImages.size()); }

// Rebuilds the pictures from nothing: frees the old ones, computes the cells, then makes one
// picture per checked stage in order of position. Callers keep the array and the boxes in step
// beforehand, since both are read here.
void TETAPS_KTM::Make_etapImages()
{
    for (auto* img : m_arrEtapImages) delete img;
    m_arrEtapImages.clear();
    m_imgCount = Get_Not_Empty_Etaps();
    // Slots start as null and are filled in the loop below. One that stays empty is skipped when
    // the content size is worked out.
    m_arrEtapImages.assign(std::size_t(m_imgCount), nullptr);
    int w = 0, h = 0;
    Get_Width_Height_scrollbox(w, h);
    // Leaves 6 pixels per column and per row: a viewport 880 wide with four columns gives 856, or
    // 214 per cell. With no pictures the call is skipped, because the column count would be zero
    // and is divided by.
    if (m_imgCount > 0) Calc_layout_coords_and_Scale(w - 6 * m_ecol, h - 6 * m_erow);
    Get_checkedArr_via_cbEtaps_Items();
    int k = 0;
    for (int p = 0; p <= m_etapsConst._ETAPS_PLATO_MAX_ && k < m_imgCount; ++p) {
        if (!m_checkedArr[std::size_t(p)]) continue;
        // The slot must be filled before the next call, which finds the picture through its index.
        m_arrEtapImages[std::size_t(k)] = new TEtapImage(m_ui.scrollBoxContent);
        Set_etap_Image_place_and_attr(k, p);
        ++k;
    }
    // The content widget spans every cell so that the box scrolls over them.
    QRect all;
    for (auto* img : m_arrEtapImages)
        if (img) all = all.united(img->geometry());
    // QRect's right() is x + width - 1, hence the added pixel: a picture at 0 that is 211 wide has
    // right() 210 and needs a content width of 211.
    m_ui.scrollBoxContent->resize(all.isNull() ? QSize(1, 1) : QSize(all.right() + 1, all.bottom() + 1));
}

namespace {
/// The cells and the drawing's scale and place in them for one column count.
struct StageCells {
    // The xshift of 10 survives when there are no finite lines to measure or the cell has no room
    // for a drawing. cellsFor replaces the other defaults in every case.
    int col = 1, ewidth = 0, eheight = 0, xshift = 10, yshift = 0;
    float ratioWH = 1, ImgScale = 1;
};
}  // namespace

void TETAPS_KTM::Calc_layout_coords_and_Scale(int w, int h)
{
    // The drawing by the extent of its own lines: a turned part is drawn on both sides of its axis,
    // and mapped from model y = 0 upwards its lower half would lie under the stage button and below
    // the picture. The pictures fill the box's height where their rows leave it free, and the
    // drawing is scaled to fit its picture both ways, centred above the button strip, which is as
    // high as the button itself so that no stage name covers the drawing.
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // The first finite point sets all four bounds. Starting from the zeros would pull the origin
    // into the extent, so a drawing from x = 50 to 80 would measure 80 wide instead of 30.
    bool any = false;
    for (const auto& list : m_etaps_lines)
        for (const auto& l : list)
            for (const TPointF p : {l.LinePoints.p1, l.LinePoints.p2}) {
                // A NaN or infinite coordinate would spoil the extent and with it the scale of
                // every picture.
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
                x0 = any ? std::min(x0, p.x) : p.x;
                x1 = any ? std::max(x1, p.x) : p.x;
                y0 = any ? std::min(y0, p.y) : p.y;
                y1 = any ? std::max(y1, p.y) : p.y;
                any = true;
            }
    const int pad = 2 * _ETAP_FRAME_WIDTH_ + 2;
    // A temporary button is measured because the real ones are made only after the cells are
    // known. The larger of the two heights is kept free.
    const int strip = std::max(m_elevation_via_Button, QToolButton().sizeHint().height() + 2);
    const float dw = x1 - x0, dh = y1 - y0;
    // Works out a complete trial for one column count and writes no members, so several counts can
    // be compared before one is adopted.
    auto cellsFor = [&](int col) {
        StageCells c;
        c.col = col;
        c.ewidth = R(double(w) / double(col));
        const float s = float(c.ewidth) / m_ktmWidth;
        // The strip is turned into model units and added to the height. With a width of 200, a
        // height of 100, a cell 200 wide and a strip of 22, the scale is 1 and the cell becomes
        // 122 high.
        c.ratioWH = m_ktmWidth / (float(m_elevation_via_Button) / s + m_ktmHeight);
        c.eheight = R(float(c.ewidth) / c.ratioWH);
        c.ImgScale = float(double(s) * 0.9);
        c.yshift = c.eheight - m_elevation_via_Button;
        // Division rounded up: 5 pictures in 4 columns give (5 + 3) / 4 = 2 rows.
        const int rows = (m_imgCount + col - 1) / col;
        if (rows > 0 && rows <= m_erow) c.eheight = std::max(c.eheight, R(double(h) / double(rows)));
        // The 3 pixels are the gap between cells; Set_etap_Image_place_and_attr makes the picture
        // smaller than its cell by the same amount, so the two must change together.
        const int availW = c.ewidth - 3 - 2 * pad, availH = c.eheight - 3 - strip - 2 * pad;
        if (any && dw > 0 && availW > 0 && availH > 0) {
            // The smaller scale makes the drawing fit both ways. A drawing with no height, such as
            // a lone axis, is scaled by width alone to avoid dividing by zero.
            c.ImgScale = dh > 0 ? std::min(float(availW) / dw, float(availH) / dh) : float(availW) / dw;
            // As tall as the drawing needs: a cell that the width scale leaves half empty shrinks.
            const int need = R(dh * c.ImgScale) + 3 + strip + 2 * pad;
            if (need < c.eheight) c.eheight = std::max(need, R(float(c.ewidth) / c.ratioWH));
            const int h2 = c.eheight - 3 - strip - 2 * pad;
            // Subtracting the scaled x0 puts the left edge at the padding plus half the spare
            // width. With pad 6, 20 pixels spare and x0 at -20 scaled, the shift is 6 + 10 + 20 =
            // 36 and the edge lands at 16.
            c.xshift = pad + R((float(availW) - dw * c.ImgScale) / 2.0f) - R(x0 * c.ImgScale);
            c.yshift = pad + R((float(h2) - dh * c.ImgScale) / 2.0f) + R(y1 * c.ImgScale);
        }
        return c;
    };

    // Never more columns than pictures: two stages in r3c4 get two wide cells, not two of four
    // narrow ones.
    StageCells best = cellsFor(std::min(m_ecol, m_imgCount));
    // A long part in as many columns as the layout has comes as a strip of small pictures along the
    // top of the box (pictures of 210x65 in a box of 880x570): where the layout's rows of pictures
    // leave two thirds of the box's height empty, the pictures take fewer columns, as many as
    // give the largest drawing within the layout's rows.
    const int rowsNeeded = (m_imgCount + best.col - 1) / best.col;
    if (any && h > 0 && rowsNeeded * best.eheight * 3 < h)
        for (int col = best.col - 1; col >= 1; --col) {
            // Fewer columns only mean more rows, so the search can stop here. Twelve pictures in
            // r3c4 stop at once, as three columns would need four rows.
            if ((m_imgCount + col - 1) / col > m_erow) break;
            const StageCells c = cellsFor(col);
            const int rows = (m_imgCount + col - 1) / col;
            // The extra pixel per row allows for rounding: 555 over two rows gives cells of 278,
            // together 556.
            if (c.ImgScale > best.ImgScale && rows * c.eheight <= h + rows) best = c;
        }
    const int col = best.col;
    m_ewidth = best.ewidth;
    m_eheight = best.eheight;
    m_ratioWH = best.ratioWH;
    m_ImgScale = best.ImgScale;
    m_xshift = best.xshift;
    m_yshift = best.yshift;
    m_arrEtapImagesCoord.clear();
    // Cells are handed out row by row from the left, and picture k takes entry k.
    for (int r = 1; r <= m_erow && int(m_arrEtapImagesCoord.size()) < m_imgCount; ++r)
        for (int c = 1; c <= col && int(m_arrEtapImagesCoord.size()) < m_imgCount; ++c)
            m_arrEtapImagesCoord.push_back(QPoint((c - 1) * m_ewidth, (r - 1) * m_eheight));
}

int TETAPS_KTM::_X(float x) const { return R(x * m_ImgScale) + m_xshift; }
// Model Y grows upwards and pixels grow downwards, hence the subtraction: scale 2, yshift 100 and
// y = 30 give row 40.
int TETAPS_KTM::_Y(float y) const { return m_yshift - R(y * m_ImgScale); }

void TETAPS_KTM::Set_etap_Image_place_and_attr(int iImg, int ietap)
{
    if (!check_Images_(iImg)) return;
    TEtapImage* img = m_arrEtapImages[std::size_t(iImg)];
    // Set first, because the button and the stage drawing below both read the tag.
    img->m_tag = ietap;
    const QPoint at = m_arrEtapImagesCoord.at(std::size_t(iImg));
    // At least one pixel each way, since an image of zero size is null and cannot be painted on.
    const int width = std::max(1, m_ewidth - 3), height = std::max(1, m_eheight - 3);
    img->setGeometry(at.x(), at.y(), width, height);
    img->m_bitmap = QImage(width, height, QImage::Format_RGB32);
    img->m_bitmap.fill(Qt::white);
    {
        // The inner block ends this painter before drawLines opens its own; an image takes one
        // active painter at a time.
        QPainter p(&img->m_bitmap);
        QPen pen(WinColorToQColor(etaps::getETAPS_PLATO_COLOR(ietap)));
        pen.setWidth(_ETAP_FRAME_WIDTH_);
        p.setPen(pen);
        p.setBrush(Qt::white);
        p.drawRect(0, 0, width, height);
    }
    // A child widget added to a window already on screen stays hidden until it is shown
    // explicitly.
    img->setVisible(true);
    connect(img, &TEtapImage::doubleClicked, this,
            [this](TEtapImage* self) { SpeedButtonClickOrImageDblClick(self->m_tag); });
    img->m_stageButton = _makeSpeedButton(img);
    // The part is drawn before the stage, so the stage's lines cover it where they coincide.
    Draw_ETAPS_DETAIL_Image(iImg);
    Draw_etap_Image(iImg);
    img->update();
}

QToolButton* TETAPS_KTM::_makeSpeedButton(TEtapImage* img)
{
    auto* b = new QToolButton(m_ui.scrollBoxContent);
    const int tag = img->m_tag;
    if (g_buttonWidth == 0) g_buttonWidth = QFontMetrics(b->font()).horizontalAdvance(QStringLiteral("#MOб.покр#")) + 1;
    b->setText(QString::fromStdString(etaps::getETAPS_PLATO_ALIAS(tag)));
    b->setProperty("tag", tag);
    const int h = b->sizeHint().height();
    const QRect g = img->geometry();
    // Sets the button flush with the picture's lower right corner, in content coordinates. For a
    // picture at 0 that is 211 wide and a button of 80, x is 210 + 1 - 80 = 131.
    b->setGeometry(g.right() + 1 - g_buttonWidth, g.bottom() + 1 - h, g_buttonWidth, h);
    b->setVisible(true);
    b->raise();
    // The tag is captured by value, so the click does not need the picture.
    connect(b, &QToolButton::clicked, this, [this, tag] { SpeedButtonClickOrImageDblClick(tag); });
    return b;
}

namespace {
void drawLines(QImage& bitmap, const TEtapLines& lines, std::int32_t colour, bool detail, const TETAPS_KTM& w)
{
    QPainter p(&bitmap);
    for (const auto& l : lines) {
        QPen pen(WinColorToQColor(colour));
        if (detail) {
            pen.setWidth(_WIDE_DETAIL_);
            pen.setStyle(l.axe ? Qt::DashDotLine : Qt::SolidLine);
        } else {
            pen.setWidth(l.bold ? _WIDE_BOLD_ : _WIDE_NORMAL_);
            // The axis width replaces the bold width, so a line marked both ways is drawn as an
            // axis.
            if (l.axe) {
                pen.setStyle(Qt::DashDotLine);
                pen.setWidth(_WIDE_AXE_);
            }
        }
        p.setPen(pen);
        p.drawLine(w._X(l.LinePoints.p1.x), w._Y(l.LinePoints.p1.y), w._X(l.LinePoints.p2.x), w._Y(l.LinePoints.p2.y));
    }
}
}  // namespace

void TETAPS_KTM::Draw_ETAPS_DETAIL_Image(int iImg)
{
    if (!check_Images_(iImg)) return;
    drawLines(m_arrEtapImages[std::size_t(iImg)]->m_bitmap, lines(_ETAPS_DETAIL_PREF_),
              etaps::getETAPS_PLATO_COLOR(_ETAPS_DETAIL_PREF_), true, *this);
}

void TETAPS_KTM::Draw_etap_Image(int iImg)
{
    if (!check_Images_(iImg)) return;
    TEtapImage* img = m_arrEtapImages[std::size_t(iImg)];
    drawLines(img->m_bitmap, lines(img->m_tag), etaps::getETAPS_PLATO_COLOR(img->m_tag), false, *this);
}

// Keeps the array in step with the box. The pictures change only on refresh.
void TETAPS_KTM::cgEtapsItemClick(int Index)
{
    if (Index >= 0 && std::size_t(Index) < m_ui.cgEtapsItems.size())
        m_checkedArr[std::size_t(Index)] = m_ui.cgEtapsItems[std::size_t(Index)]->isChecked();
}

void TETAPS_KTM::rgEtapsLayoutClick()
{
    const int id = m_ui.rgEtapsLayoutButtons->checkedId();
    if (id >= 0 && id < 4) Set_etaps_plato_layout(Tetaps_plato_layout(id));
}

void TETAPS_KTM::btnRefreshEtapsClick()
{
    // The last layout left the cell ratio in m_ratioWH, so the drawing's own ratio is put back
    // first.
    RestoreRatioWH();
    if (Get_Not_Empty_Etaps() == 0) {
        m_messages.popUp(kCaption, _etaps_plato_empty_error_, kPopUpPeriod);
        Set_cbEtaps_Etap(_ZAGOT_PREF_, true);
        Make_etapImages();
    } else {
        ReOrganaize_etaps_plato();
    }
}

void TETAPS_KTM::SpeedButtonClickOrImageDblClick(int senderTag)
{
    // Stored one higher than the position, so position 0 reads as 1. It is set before accept(), so
    // the caller finds it once the modal window returns.
    m_Selected_ETAP = senderTag + 1;
    accept();
}

}  // namespace tvl
