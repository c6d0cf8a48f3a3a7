// board/tvl_ktm_config.cpp: the colour and size configuration dialog of the board.
#include "board/tvl_ktm_config.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "board/tvl_ktm_ports.h"
#include "board/tvl_plato_canvas.h"

namespace tvl {

namespace {
// The position in this table is the sample kind, 0 to 8. It must stay in step with TKTMshapeSet,
// kItemOfSample, shpArr and the radio button ids, because one integer indexes them all. Reordering
// one alone would make a caption edit the colour and size of another item.
const char* const kCaptions[kSampleKinds] = {"Линия отображения обычной поверхности",
                                             "Линия обрабатываемой поверхности",
                                             "Главная линия размера",
                                             "Стрелка конца размера",
                                             "Боковые линии размера",
                                             "Технологический маркер размера",
                                             "Осевая линия",
                                             "Идентификатор поверхности",
                                             "Текст размера"};
// Maps a sample kind to the index used in TColorGamma and TEntitySize. Kind 3, for example, edits
// the _dimArrow entry. Both the loading and the saving of colours and sizes rely on it.
const TTvlItemKind kItemOfSample[kSampleKinds] = {
    _surfTrace, _selectedSurftrace, _dimMainLineWithArrow, _dimArrow, _dimAuxLine, _dimTMAR, _axeLine, _surfID, _dimID};
// Each list item keeps its colour under this role, and the platform name sits one role higher, at
// UserRole + 2.
constexpr int kColorRole = Qt::UserRole + 1;

// Tells which side of a sample's rectangle stands for its size. Kinds 0, 1, 3, 4 and 5 are
// measured by width; the main dimension line, the axis and the two texts by height. sizeSampleKind
// and sampleSize must agree on this, or a size written to a sample would be read back from the
// wrong side.
bool sizeIsWidth(int kind) { return kind == 0 || kind == 1 || kind == 4 || kind == 5 || kind == 3; }
}  // namespace

// There is no range check: kind must be from 0 to kSampleKinds - 1.
TTvlItemKind ItemKindOfSample(int kind) { return kItemOfSample[kind]; }

std::vector<TKtmColorEntry> KtmColorListEntries()
{
    // Colours are stored with red in the low byte, so 0x000080 is a dark red and 0x800000 a dark
    // blue. Position matters: row 0 is treated as the custom entry by the dialog. Some values
    // repeat, such as 0x808080 at rows 8 and 17, and a search by colour stops at the first.
    return {{"clCustom", "Custom...", 0},
            {"clBlack", "Черный", 0x000000},
            {"clMaroon", "Бордовый", 0x000080},
            {"clGreen", "Зеленый", 0x008000},
            {"clOlive", "Оливковый", 0x008080},
            {"clNavy", "Темно-синий", 0x800000},
            {"clPurple", "Пурпур", 0x800080},
            {"clTeal", "Сине-зеленый", 0x808000},
            {"clGray", "Серый", 0x808080},
            {"clSilver", "Серебристый", 0xC0C0C0},
            {"clRed", "Красный", 0x0000FF},
            {"clLime", "Салатовый", 0x00FF00},
            {"clYellow", "Желтый", 0x00FFFF},
            {"clBlue", "Синий", 0xFF0000},
            {"clFuchsia", "Фуксин", 0xFF00FF},
            // The list's custom colours: entry 15 takes the board's light aqua.
            {"clAqua", "Бледно-голубой", _lightAqua_},
            {"clLtGray", "Светло-серый", 0xC0C0C0},
            {"clDkGray", "Темно-серый", 0x808080},
            {"clWhite", "Белый", 0xFFFFFF},
            {"clMoneyGreen", "Двести рублей", 0xC0DCC0},
            {"clSkyBlue", "Небесно-голубой", 0xF0CAA6},
            {"clCream", "Кремовый", 0xF0FBFF},
            {"clMedGray", "Серо-серый", 0xA4A0A0}};
}

// --- sample shape -----------------------------------------------------------------------------

TKtmSampleShape::TKtmSampleShape(QWidget* parent, Form f, int t) : QWidget(parent), m_form(f), m_tag(t) {}

void TKtmSampleShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Smoothing is kept to the round and slanted forms; straight lines a few pixels thick stay
    // sharp without it.
    p.setRenderHint(QPainter::Antialiasing, m_form == circle || m_form == triangleRight);
    QPen pen(WinColorToQColor(m_penColor));
    pen.setWidth(1);
    p.setPen(pen);
    if (m_brushClear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(WinColorToQColor(m_brushColor));
    // A one-pixel outline reaches one pixel beyond the QRect's width and height, so the rectangle
    // is reduced to fit the widget. A sample 2 pixels wide gives a rectangle 1 wide, whose outline
    // covers columns 0 and 1.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    switch (m_form) {
    case rectangle: p.drawRect(r); break;
    case triangleRight:
        p.drawPolygon(QPolygon({r.topLeft(), QPoint(r.right(), r.center().y()), r.bottomLeft()}));
        break;
    case circle:
        // The two-pixel pen is set again because the painter holds its own copy of the pen. The
        // ellipse is inset by one more pixel so that the thicker stroke is not clipped at the
        // widget's edge.
        pen.setWidth(2);
        p.setPen(pen);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        break;
    case dottedLine:
        pen.setStyle(Qt::DotLine);
        // The dots are half as thick as the widget is high, but at least one pixel: height 10
        // gives 5, while height 1 would give 0 and is raised to 1.
        pen.setWidth(std::max(1, height() / 2));
        p.setPen(pen);
        p.drawLine(0, height() / 2, width(), height() / 2);
        break;
    }
}

void TKtmSampleShape::mousePressEvent(QMouseEvent*) { emit pressed(this); }

// --- dialog -------------------------------------------------------------------------------------

Ttvl_KTMconfig::Ttvl_KTMconfig(TKtmColorState& state, TKtmColorStore& store, TKtmMessages& messages, QWidget* parent)
    : QDialog(parent), m_state(state), m_store(store), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Конфигурация графических примитивов dariz AZO"));
    auto* top = new QHBoxLayout(this);

    // The sample part: a stepped outline with one dimension above it and the axis below.
    m_ui.pnlSample = new QWidget(this);
    m_ui.pnlSample->setFixedSize(300, 230);
    m_ui.pnlSample->setAutoFillBackground(true);
    QPalette pal = m_ui.pnlSample->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_ui.pnlSample->setPalette(pal);
    using S = TKtmSampleShape;
    // The panel is the parent of each shape, so it owns them and their coordinates are relative to
    // it. The tag is the sample kind that the shape belongs to.
    auto mk = [this](S::Form f, int tag, int l, int t, int w, int h) {
        auto* s = new S(m_ui.pnlSample, f, tag);
        s->setGeometry(l, t, w, h);
        return s;
    };
    // Two shapes may share a tag: both side lines carry 4 and both outline lines carry 0.
    // Recolouring goes by tag, so such a pair changes together.
    m_ui.shpDimLine1 = mk(S::rectangle, 4, 60, 20, 2, 60);
    m_ui.shpDimLine2 = mk(S::rectangle, 4, 230, 20, 2, 60);
    m_ui.shpMainDimLine = mk(S::rectangle, 2, 62, 38, 150, 2);
    m_ui.shpDimArrow = mk(S::triangleRight, 3, 218, 34, 10, 10);
    m_ui.shpDimID = mk(S::rectangle, 8, 120, 10, 40, 18);
    m_ui.shpTMAR = mk(S::circle, 5, 166, 8, 24, 24);
    m_ui.shpLine2 = mk(S::rectangle, 0, 60, 80, 172, 2);
    m_ui.shpLine1 = mk(S::rectangle, 0, 60, 80, 2, 100);
    m_ui.shpLineBold = mk(S::rectangle, 1, 228, 80, 6, 100);
    m_ui.shpSurfID = mk(S::rectangle, 7, 90, 110, 30, 18);
    m_ui.shpAxe = mk(S::dottedLine, 6, 20, 190, 260, 1);
    // Tag -1 matches no sample kind, which keeps the pointer out of recolouring.
    m_ui.shpRedPointer = mk(S::circle, -1, 0, 0, 10, 10);
    m_ui.shpRedPointer->setPenColor(0x0000FF);
    m_ui.shpRedPointer->setBrushColor(0x0000FF);
    m_ui.shpRedPointer->setBrushClear(false);
    m_ui.shpRedPointer->hide();
    // The axis and the marker are drawn by pen alone, and the colour loading checks this flag
    // before it touches a brush.
    m_ui.shpAxe->setBrushClear(true);
    m_ui.shpTMAR->setBrushClear(true);
    // Indexed by sample kind. Where a kind has two shapes, the first one stands for it; for kinds
    // 0 and 4 that is an upright line, so its width is the thickness that sampleSize reads.
    m_ui.shpArr = {m_ui.shpLine1, m_ui.shpLineBold, m_ui.shpMainDimLine, m_ui.shpDimArrow, m_ui.shpDimLine1,
                   m_ui.shpTMAR,  m_ui.shpAxe,      m_ui.shpSurfID,      m_ui.shpDimID};
    for (int k = 0; k < kSampleKinds; ++k) shpArrHeight[std::size_t(k)] = m_ui.shpArr[std::size_t(k)]->height();
    // The axis and the pointer are left out of mouse selection; the axis is chosen through the
    // radio list.
    for (auto* s : allShapes())
        if (s != m_ui.shpAxe && s != m_ui.shpRedPointer)
            connect(s, &S::pressed, this, [this](S* self) { shpMouseDown(self); });

    auto* mid = new QVBoxLayout;
    mid->addWidget(m_ui.pnlSample);
    m_ui.cbDrawDETAILlines = new QCheckBox(QStringLiteral("Отрисовка контура детали на операционных эскизах"), this);
    m_ui.cbDrawDETAILlines->setChecked(true);
    m_ui.cbTMARdiamDrawEnd =
        new QCheckBox(QStringLiteral("Размещение техн.маркеров диам.размеров на линии размера"), this);
    m_ui.cbTMARdiamDrawEnd->setToolTip(
        QStringLiteral("Технологические маркеры диаметральных размеров ставятся в начале размерной линии"));
    mid->addWidget(m_ui.cbDrawDETAILlines);
    mid->addWidget(m_ui.cbTMARdiamDrawEnd);
    auto* sizeRow = new QHBoxLayout;
    m_ui.lbEntitySize = new QLabel(QStringLiteral("Ширина"), this);
    m_ui.speEntitySize = new QSpinBox(this);
    // The spin box clamps what it is given. A stored size of 1 is shown as 2, but as the value is
    // set under _lock_ the sample stays 1 pixel wide, and OK writes 1 back unless the user changes
    // the number.
    m_ui.speEntitySize->setRange(2, 40);
    m_ui.speEntitySize->setToolTip(QStringLiteral("Ширина/толщина геометрического примитива. Для текста - высота."));
    sizeRow->addWidget(m_ui.lbEntitySize);
    sizeRow->addWidget(m_ui.speEntitySize);
    sizeRow->addStretch(1);
    mid->addLayout(sizeRow);
    auto* presets = new QHBoxLayout;
    m_ui.btnBlackAndWhite = new QPushButton(QStringLiteral("Черно-белая гамма"), this);
    m_ui.btnColorGamma = new QPushButton(QStringLiteral("Цветная гамма"), this);
    presets->addWidget(m_ui.btnBlackAndWhite);
    presets->addWidget(m_ui.btnColorGamma);
    mid->addLayout(presets);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.bbOK = new QPushButton(QStringLiteral("&ОК"), this);
    m_ui.bbOK->setDefault(true);
    m_ui.bbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    buttons->addWidget(m_ui.bbOK);
    buttons->addWidget(m_ui.bbCancel);
    mid->addLayout(buttons);

    m_ui.RgEntityList = new QGroupBox(QStringLiteral("Примитивы отображения dariz AZO"), this);
    auto* rl = new QVBoxLayout(m_ui.RgEntityList);
    m_ui.RgEntityListButtons = new QButtonGroup(this);
    for (int k = 0; k < kSampleKinds; ++k) {
        auto* rb = new QRadioButton(QString::fromUtf8(kCaptions[k]), m_ui.RgEntityList);
        rl->addWidget(rb);
        // The button id is the sample kind, which is what lets selectedKind return checkedId
        // directly.
        m_ui.RgEntityListButtons->addButton(rb, k);
    }
    m_ui.RgEntityListButtons->button(0)->setChecked(true);

    m_ui.lboxColor = new QListWidget(this);
    for (const auto& e : KtmColorListEntries()) {
        QPixmap swatch(16, 12);
        swatch.fill(WinColorToQColor(e.color));
        auto* it = new QListWidgetItem(QIcon(swatch), QString::fromStdString(e.shownName));
        it->setData(kColorRole, e.color);
        it->setData(Qt::UserRole + 2, QString::fromStdString(e.platformName));
        m_ui.lboxColor->addItem(it);
    }
    // Makes room for the rows by font height: with 23 entries and a font 16 pixels high this is 23
    // * 16 + 4 = 372.
    m_ui.lboxColor->setFixedHeight(QFontMetrics(m_ui.lboxColor->font()).height() * m_ui.lboxColor->count() + 4);

    top->addWidget(m_ui.RgEntityList);
    top->addLayout(mid);
    top->addWidget(m_ui.lboxColor);

    connect(m_ui.RgEntityListButtons, &QButtonGroup::idClicked, this, [this](int) { RgEntityListClick(); });
    // Listens to clicks, not to changes of the current row. selectColor moves the current row from
    // code, and reacting to that would recolour samples while the dialog is only following the
    // selection.
    connect(m_ui.lboxColor, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        if (m_ui.lboxColor->row(it) == 0) {
            // The custom entry asks for any colour.
            const QColor c = QColorDialog::getColor(Qt::white, this);
            // A cancelled colour dialog returns an invalid colour; the custom entry and the sample
            // then stay as they were.
            if (!c.isValid()) return;
            // Packs the channels with red lowest, as in the colour list: red 255, green 128, blue
            // 0 becomes 0x0080FF.
            it->setData(kColorRole, int(c.red() | (c.green() << 8) | (c.blue() << 16)));
        }
        lboxColorSelectionChange();
    });
    connect(m_ui.speEntitySize, &QSpinBox::valueChanged, this, [this](int) { speEntitySizeChange(); });
    connect(m_ui.btnBlackAndWhite, &QPushButton::clicked, this, [this] { btnBlackAndWhiteClick(); });
    connect(m_ui.btnColorGamma, &QPushButton::clicked, this, [this] { btnColorGammaClick(); });
    connect(m_ui.bbOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_ui.bbCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // FormCreate
    SetCurrentKTMcolorSetToConfigPanel(m_state.GetCurrentKTMcolorSet());
    // Sizes are applied before the pointer is placed and the spin box filled, since both are
    // derived from the geometry of the samples.
    SetCurrentKTMsizeSetToConfigPanel(m_state.GetCurrentKTMentitySizeDef());
    _MoveRedPointer(0);
    // The lock makes speEntitySizeChange ignore values set from code, so that showing a size does
    // not resize the sample.
    _lock_ = true;
    m_ui.speEntitySize->setValue(sampleSize(0));
    _lock_ = false;
}

std::vector<TKtmSampleShape*> Ttvl_KTMconfig::allShapes() const
{
    return {m_ui.shpLine1,    m_ui.shpLine2,    m_ui.shpLineBold, m_ui.shpMainDimLine,
            m_ui.shpDimArrow, m_ui.shpDimLine1, m_ui.shpDimLine2, m_ui.shpTMAR,
            m_ui.shpAxe,      m_ui.shpSurfID,   m_ui.shpDimID,    m_ui.shpRedPointer};
}

int Ttvl_KTMconfig::selectedKind() const { return m_ui.RgEntityListButtons->checkedId(); }

// Changes only the samples, not m_state. The setters merely store the colour, hence the update
// call for each shape; both shapes of a pair are painted.
void Ttvl_KTMconfig::SetCurrentKTMcolorSetToConfigPanel(const TColorGamma& C)
{
    auto paint = [](TKtmSampleShape* s, TGraphicsColor c) {
        s->setPenColor(c);
        if (!s->brushClear()) s->setBrushColor(c);
        s->update();
    };
    paint(m_ui.shpLine1, C[_surfTrace]);
    paint(m_ui.shpLine2, C[_surfTrace]);
    paint(m_ui.shpLineBold, C[_selectedSurftrace]);
    paint(m_ui.shpAxe, C[_axeLine]);
    paint(m_ui.shpTMAR, C[_dimTMAR]);
    paint(m_ui.shpDimLine1, C[_dimAuxLine]);
    paint(m_ui.shpDimLine2, C[_dimAuxLine]);
    paint(m_ui.shpMainDimLine, C[_dimMainLineWithArrow]);
    paint(m_ui.shpDimArrow, C[_dimArrow]);
    paint(m_ui.shpSurfID, C[_surfID]);
    paint(m_ui.shpDimID, C[_dimID]);
}

void Ttvl_KTMconfig::SetConfigPanelToCurrentKTMcolorSet()
{
    // Starts from the current set so that item kinds without a sample keep their colours. The pen
    // colour is the one saved, as the axis and the marker have no filled brush.
    TColorGamma c = m_state.GetCurrentKTMcolorSet();
    for (int k = 0; k < kSampleKinds; ++k) c[kItemOfSample[k]] = m_ui.shpArr[std::size_t(k)]->penColor();
    m_state.SetCurrentKTMcolorSet(c);
}

// A zero width or height means "leave this side alone", so a stored size of 0 leaves the sample as
// it is. Height grows downwards from a fixed top.
void Ttvl_KTMconfig::reorganizeShape(TKtmSampleShape* s, int w, int h)
{
    QRect g = s->geometry();
    if (w != 0) {
        // The right edge stays, except for the marker circle.
        const int left = s->tag() == _shpTMAR ? g.left() : g.left() + g.width() - w;
        g = QRect(left, g.top(), w, g.height());
    }
    if (h != 0) g.setHeight(h);
    s->setGeometry(g);
}

void Ttvl_KTMconfig::sizeSampleKind(int kind, int size)
{
    TKtmSampleShape* s = m_ui.shpArr[std::size_t(kind)];
    // The arrow is tested first because sizeIsWidth is also true for it, and that branch would
    // leave its height unchanged.
    if (kind == _shpDimArrow)
        reorganizeShape(s, size, size);
    else if (sizeIsWidth(kind))
        reorganizeShape(s, size, 0);
    else
        reorganizeShape(s, 0, size);
}

int Ttvl_KTMconfig::sampleSize(int kind) const
{
    const TKtmSampleShape* s = m_ui.shpArr[std::size_t(kind)];
    return sizeIsWidth(kind) ? s->width() : s->height();
}

void Ttvl_KTMconfig::SetCurrentKTMsizeSetToConfigPanel(const TEntitySize& S)
{
    // The upright outline line takes the size as width and the horizontal one as height. These
    // pairs are sized here by hand and skipped in the loop, which handles one shape per kind.
    reorganizeShape(m_ui.shpLine1, S[_surfTrace], 0);
    reorganizeShape(m_ui.shpLine2, 0, S[_surfTrace]);
    reorganizeShape(m_ui.shpDimLine1, S[_dimAuxLine], 0);
    reorganizeShape(m_ui.shpDimLine2, S[_dimAuxLine], 0);
    for (int k = 0; k < kSampleKinds; ++k) {
        if (k == _shpLine || k == _shpDimLine) continue;
        sizeSampleKind(k, S[kItemOfSample[k]]);
    }
}

void Ttvl_KTMconfig::SetConfigPanelToCurrentKTMsizeSet()
{
    // As with colours, sizes of item kinds that have no sample are carried over from the current
    // set.
    TEntitySize s = m_state.GetCurrentKTMentitySizeDef();
    for (int k = 0; k < kSampleKinds; ++k) s[kItemOfSample[k]] = sampleSize(k);
    m_state.SetCurrentKTMentitySizeDef(s);
}

TGraphicsColor Ttvl_KTMconfig::selectedColor() const
{
    const auto* it = m_ui.lboxColor->currentItem();
    // With no current row the result is 0, which is black.
    return it ? it->data(kColorRole).toInt() : 0;
}

void Ttvl_KTMconfig::selectColor(TGraphicsColor c)
{
    // Row 0 is skipped because its colour is variable and could hide a named entry. For 0x808080
    // the search ends at row 8.
    for (int i = 1; i < m_ui.lboxColor->count(); ++i)
        if (m_ui.lboxColor->item(i)->data(kColorRole).toInt() == c) {
            m_ui.lboxColor->setCurrentRow(i);
            return;
        }
    // A colour not in the list is carried by the custom entry.
    m_ui.lboxColor->item(0)->setData(kColorRole, c);
    m_ui.lboxColor->setCurrentRow(0);
}

void Ttvl_KTMconfig::_MoveRedPointer(int i)
{
    // An index of -1, which selectedKind returns when no button is checked, ends here with a
    // message and leaves the pointer where it was.
    if (i < 0 || i >= kSampleKinds) {
        m_messages.errorBox("", "ErrIndex");
        return;
    }
    m_ui.shpRedPointer->hide();
    const QRect g = m_ui.shpArr[std::size_t(i)]->geometry();
    // Centres the pointer on the sample. For the bold line at 228, 80 sized 6 by 100, the 10 pixel
    // pointer goes to 228 + 3 - 5 = 226 and 80 + 50 - 5 = 125.
    m_ui.shpRedPointer->move(g.left() + g.width() / 2 - m_ui.shpRedPointer->width() / 2,
                             g.top() + g.height() / 2 - m_ui.shpRedPointer->height() / 2);
    m_ui.shpRedPointer->show();
    m_ui.shpRedPointer->raise();
    selectColor(m_ui.shpArr[std::size_t(i)]->penColor());
}

void Ttvl_KTMconfig::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShowState();
}

void Ttvl_KTMconfig::FormShowState()
{
    // Cancel restores these copies, so they must be taken before the user can edit anything. A
    // rejected done relies on this method having run first.
    saved_ColorGamma = m_state.GetCurrentKTMcolorSet();
    saved_EntitySize = m_state.GetCurrentKTMentitySizeDef();
    // The switches show the flags in force (a project load may have changed them), so that OK
    // keeps them unless the user changes them here.
    m_ui.cbDrawDETAILlines->setChecked(m_state.DrawDETAILlinesMode);
    m_ui.cbTMARdiamDrawEnd->setChecked(m_state.DrawTMARdiamDimsMode);
    saved_DrawDETAILlinesMode = m_state.DrawDETAILlinesMode;
    saved_DrawTMARdiamDimsMode = m_state.DrawTMARdiamDimsMode;
    SetCurrentKTMcolorSetToConfigPanel(saved_ColorGamma);
    SetCurrentKTMsizeSetToConfigPanel(saved_EntitySize);
    // Falls back to kind 0 when no button is checked, since -1 would index outside shpArr.
    const int k = std::max(0, selectedKind());
    _lock_ = true;
    m_ui.speEntitySize->setValue(sampleSize(k));
    _lock_ = false;
    _MoveRedPointer(k);
}

void Ttvl_KTMconfig::RgEntityListClick()
{
    const int k = selectedKind();
    _MoveRedPointer(k);
    _lock_ = true;
    m_ui.speEntitySize->setValue(sampleSize(k));
    _lock_ = false;
}

void Ttvl_KTMconfig::shpMouseDown(TKtmSampleShape* shape)
{
    // Checking a button from code does not emit idClicked, so the pointer is moved here directly.
    if (auto* b = m_ui.RgEntityListButtons->button(shape->tag())) b->setChecked(true);
    _MoveRedPointer(shape->tag());
}

void Ttvl_KTMconfig::lboxColorSelectionChange()
{
    const int k = selectedKind();
    if (k < 0) return;
    const TGraphicsColor c = selectedColor();
    // Matching by tag reaches both shapes of a pair. The new colour lives only in the samples
    // until OK copies it to m_state.
    const int tag = m_ui.shpArr[std::size_t(k)]->tag();
    for (auto* s : allShapes()) {
        if (s->tag() != tag) continue;
        s->setPenColor(c);
        if (k != _shpTMAR && k != _shpAxe) s->setBrushColor(c);
        s->update();
    }
}

void Ttvl_KTMconfig::speEntitySizeChange()
{
    if (_lock_) return;
    const int k = selectedKind();
    if (k >= 0) sizeSampleKind(k, m_ui.speEntitySize->value());
}

// Unlike a single colour, a preset goes into m_state at once, before OK; Cancel undoes it from
// saved_ColorGamma. Sizes are not affected.
void Ttvl_KTMconfig::btnBlackAndWhiteClick()
{
    m_state.SetCurrentKTMcolorSet(ColorGammaBW);
    SetCurrentKTMcolorSetToConfigPanel(ColorGammaBW);
    // Moves the list to the selected sample's new colour, so that the highlighted row matches what
    // is shown.
    selectColor(m_ui.shpArr[std::size_t(std::max(0, selectedKind()))]->penColor());
}

void Ttvl_KTMconfig::btnColorGammaClick()
{
    m_state.SetCurrentKTMcolorSet(ColorGammaColor);
    SetCurrentKTMcolorSetToConfigPanel(ColorGammaColor);
    selectColor(m_ui.shpArr[std::size_t(std::max(0, selectedKind()))]->penColor());
}

// The OK and Cancel buttons both end here, as does Escape through QDialog::reject, so saving and
// restoring belong in this override.
void Ttvl_KTMconfig::done(int r)
{
    if (r == QDialog::Accepted) {
        // The samples and switches must be copied into m_state before setBoardColors, which is
        // handed that object.
        SetConfigPanelToCurrentKTMcolorSet();
        SetConfigPanelToCurrentKTMsizeSet();
        m_state.DrawDETAILlinesMode = m_ui.cbDrawDETAILlines->isChecked();
        m_state.DrawTMARdiamDimsMode = m_ui.cbTMARdiamDrawEnd->isChecked();
        // The window's copy alone would be lost with the project: its options keep them.
        m_store.setBoardColors(m_state);
    } else {
        // Needed because a preset button may already have changed the colours in m_state.
        m_state.SetCurrentKTMcolorSet(saved_ColorGamma);
        m_state.SetCurrentKTMentitySizeDef(saved_EntitySize);
        m_ui.cbDrawDETAILlines->setChecked(saved_DrawDETAILlinesMode);
        m_ui.cbTMARdiamDrawEnd->setChecked(saved_DrawTMARdiamDimsMode);
    }
    // The base call comes last: it closes the dialog and emits the finished signals, and by then
    // m_state already holds the final values.
    QDialog::done(r);
}

}  // namespace tvl
