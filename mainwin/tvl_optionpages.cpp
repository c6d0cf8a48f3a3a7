// mainwin/tvl_optionpages.cpp: the parameter pages and the transfer of the option groups.
#include "mainwin/tvl_optionpages.h"

#include "chains/tvl_bien_det_zag.h"
#include "drafting/tvl_zorora.h"
#include "drafting/tvl_zorora_prn.h"
#include "gridsvc/tvl_decimal_comma.h"
#include "mainwin/tvl_mainwin.h"
#include "reports/notes_img_rtf_form.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_utils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <QWheelEvent>

namespace tvl {

namespace {

/// A radio group over a button group (the chuck class of the runout dialog).
class TButtonGroupControl : public TUIControl {
public:
    explicit TButtonGroupControl(QButtonGroup* g) : m_g(g) {}
    std::string className() const override { return "TRadioGroup"; }
    int itemCount() const override { return int(m_g->buttons().size()); }
    int itemIndex() const override { return m_g->checkedButton() ? m_g->buttons().indexOf(m_g->checkedButton()) : -1; }
    void setItemIndex(int i) override
    {
        const auto b = m_g->buttons();
        if (i >= 0 && i < b.size()) b[i]->setChecked(true);
    }

private:
    QButtonGroup* m_g;
};

/// A group of radio buttons or check boxes, one per item; `made`, when given, receives the buttons
/// in the order of the items.
QGroupBox* itemGroup(const QString& caption, const QStringList& items, bool radio, int columns, QWidget* parent,
                     QList<QAbstractButton*>* made = nullptr)
{
    auto* box = new QGroupBox(caption, parent);
    auto* lay = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        QAbstractButton* b = radio ? static_cast<QAbstractButton*>(new QRadioButton(items[i], box))
                                   : static_cast<QAbstractButton*>(new QCheckBox(items[i], box));
        lay->addWidget(b, i / columns, i % columns);
        if (made) made->append(b);
    }
    return box;
}

QStringList numbers(int from, int to)
{
    QStringList l;
    for (int i = from; i <= to; ++i) l << QString::number(i);
    return l;
}

QSpinBox* spin(int lo, int hi, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setRange(lo, hi);
    return s;
}

QDoubleSpinBox* fspin(double lo, double hi, double step, int decimals, QWidget* parent)
{
    auto* s = new QDoubleSpinBox(parent);
    // Numbers are written with "." whatever the desktop's language; the comma is taken as well.
    s->setLocale(QLocale::c());
    AcceptDecimalComma(s);
    s->setRange(lo, hi);
    s->setSingleStep(step);
    s->setDecimals(decimals);
    return s;
}

QComboBox* combo(const QStringList& items, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->addItems(items);
    // A stored text outside the list is shown as it is, so it is written back unchanged.
    c->setEditable(true);
    return c;
}

const QStringList kOstClasses{QStringLiteral("1"),  QStringLiteral("2"), QStringLiteral("2а"), QStringLiteral("3"),
                              QStringLiteral("3а"), QStringLiteral("4"), QStringLiteral("5"),  QStringLiteral("7"),
                              QStringLiteral("8"),  QStringLiteral("9"), QStringLiteral("10")};

const std::array<std::pair<const char*, const char*>, 12> kStageLayout{{{"Заготовка", "0"},
                                                                        {"Мех.обр.1", "5"},
                                                                        {"ТО1", "55"},
                                                                        {"Мех.обр.2", "60"},
                                                                        {"ХТО", "110"},
                                                                        {"Мех.обр.ХТО", "115"},
                                                                        {"ТО2", "120"},
                                                                        {"Мех.обр.3", "125"},
                                                                        {"Покрытие", "175"},
                                                                        {"Мех.обр.Покр.", "180"},
                                                                        {"Мех.обр.4", "185"},
                                                                        {"Гальваника", "235"}}};

}  // namespace

TOptionPages::TOptionPages(TMainWinController& ctl, QWidget* page5, QWidget* page6, QWidget* cbZminParent,
                           TOptionPagesHooks hooks)
    : QObject(page5),
      modified(std::move(hooks.modified)),
      sketchCommandsEnabled(std::move(hooks.sketchCommandsEnabled)),
      runoutColumns(std::move(hooks.runoutColumns)),
      notesWheel(std::move(hooks.notesWheel)),
      m_ctl(ctl),
      m_SET_DETAIL_3D_TYPE(std::move(hooks.SET_DETAIL_3D_TYPE)),
      m_draftingBoard(std::move(hooks.draftingBoard)),
      m_repaintBoard(std::move(hooks.repaintBoard))
{
    m_loading = true;
    cbZmin = new QCheckBox(cbZminParent);
    cbZmin->setObjectName(QStringLiteral("cbZmin"));
    cbZmin->setToolTip(QStringLiteral("Учет заданного припуска"));
    buildPage5(page5);
    buildPage6(page6);
    buildForeign();
    watchForEdits(page5);
    watchForEdits(page6);
    connect(cbZmin, &QCheckBox::toggled, this, [this] { setModified(); });
    for (QWidget* root : {page5, page6}) {
        for (QWidget* w : root->findChildren<QWidget*>())
            if (!w->objectName().isEmpty()) m_named[w->objectName()] = w;
    }
    m_named[cbZmin->objectName()] = cbZmin;
    // The controls bind to the options model: a change in either reaches the other at once.
    bindToModel(page5);
    bindToModel(page6);
    bindToModel(m_bien);
    bindWidgetToModel(cbZmin);
    const std::pair<QCheckBox*, TCalcSwitch> switches[] = {
        {cbNotShowKTMafterCLASSIC, TCalcSwitch::NotShowKTMafterCLASSIC},
        {cbTOPOLOGY_CONTROL, TCalcSwitch::TOPOLOGY_CONTROL},
        {CBIMPORTTTR, TCalcSwitch::IMPORTTTR}};
    for (const auto& [box, sw] : switches)
        connect(box, &QCheckBox::toggled, this, [this, sw = sw](bool on) {
            if (!m_loading) m_ctl.options().setCalcSwitch(sw, on);
        });
    m_listenId = m_ctl.options().listen([this](int row) { modelChanged(row); });
    mNotes->viewport()->installEventFilter(this);
    // Every control starts with its option's default: the defaults go through the same upload as
    // a project's values.
    TOptionsTable defaults = m_ctl.options();
    for (auto& row : defaults.tvlOPT) row.v = row.df;
    TOptionsTable& live = m_ctl.options();
    std::swap(live.tvlOPT, defaults.tvlOPT);
    UpLoad_All_Options();
    std::swap(live.tvlOPT, defaults.tvlOPT);
    showSwitches();
    m_loading = false;
    // The table holds what the controls show from the start.
    controlsChanged();
}

TOptionPages::~TOptionPages() { m_ctl.options().unlisten(m_listenId); }

void TOptionPages::bindWidgetToModel(QWidget* w)
{
    auto changed = [this] { controlsChanged(); };
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->isCheckable() && !(gbAfterCalc && gbAfterCalc->isAncestorOf(b)))
            connect(b, &QAbstractButton::toggled, this, changed);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        connect(e, &QLineEdit::textChanged, this, changed);
    } else if (auto* sb = qobject_cast<QSpinBox*>(w)) {
        connect(sb, &QSpinBox::valueChanged, this, changed);
    } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
        connect(d, &QDoubleSpinBox::valueChanged, this, changed);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        connect(c, &QComboBox::currentTextChanged, this, changed);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        connect(t, &QTextEdit::textChanged, this, changed);
    } else if (auto* tw = qobject_cast<QTableWidget*>(w)) {
        connect(tw, &QTableWidget::itemChanged, this, changed);
    }
}

void TOptionPages::bindToModel(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>()) bindWidgetToModel(w);
}

void TOptionPages::controlsChanged()
{
    if (m_loading || m_syncing) return;
    m_syncing = true;
    downloadControls();
    m_syncing = false;
    // What depends on the options (the sketch commands' enablement) follows them.
    if (modified) modified();
}

void TOptionPages::modelChanged(int row)
{
    if (m_loading || m_syncing) return;
    if (row == TOptionsTable::kSwitchesRow) {
        showSwitches();
        return;
    }
    // The controls show the table at once, a whole read project too (its other options, kept of
    // other modules' states, come in with `UpLoad_All_Options`): a control that changes before
    // then writes the project's values back, not those of the project before. A single option
    // puts only its own group into the controls, so the others keep what is being typed in them.
    m_loading = true;
    bool shown = true;
    if (row == TOptionsTable::kAllRows)
        uploadControls();
    else
        shown = uploadGroupOf(row);
    if (shown) followDependents();
    m_loading = false;
    if (!shown) return;
    // The table takes the values as the controls hold them.
    controlsChanged();
}

void TOptionPages::showSwitches()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    const TOptionsTable& t = m_ctl.options();
    cbNotShowKTMafterCLASSIC->setChecked(t.calcSwitch(TCalcSwitch::NotShowKTMafterCLASSIC));
    cbTOPOLOGY_CONTROL->setChecked(t.calcSwitch(TCalcSwitch::TOPOLOGY_CONTROL));
    CBIMPORTTTR->setChecked(t.calcSwitch(TCalcSwitch::IMPORTTTR));
    m_loading = wasLoading;
}

TUIControl& TOptionPages::ui(QWidget* w, TUIlist kind)
{
    auto it = m_byWidget.find(w);
    if (it != m_byWidget.end()) return *it->second;
    m_adapters.push_back(std::make_unique<TQtUIControl>(w, kind));
    m_byWidget[w] = m_adapters.back().get();
    return *m_adapters.back();
}

TOptionPages::THeldControl* TOptionPages::held(const std::string& name)
{
    auto it = m_held.find(name);
    return it == m_held.end() ? nullptr : it->second;
}

void TOptionPages::setModified()
{
    if (m_loading) return;
    m_ctl.setGRIDEDITFLAG_ON();
    if (modified) modified();
}

// A page's controls sit in a grid inside a scroll area, so the page fits any window height.
static QGridLayout* scrolledPageGrid(QWidget* page, QWidget*& body)
{
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    body = new QWidget;
    scroll->setWidget(body);
    page->layout()->addWidget(scroll);
    return new QGridLayout(body);
}

// --- page 5 -----------------------------------------------------------------------------------------
void TOptionPages::buildPage5(QWidget* page)
{
    QWidget* body = nullptr;
    QGridLayout* lay = scrolledPageGrid(page, body);

    auto* calc = new QGroupBox(QStringLiteral("Параметры расчета"), body);
    auto* cf = new QFormLayout(calc);
    SELGAUSS = spin(2, 20, calc);
    cf->addRow(QStringLiteral("Коэффициент риска (LGAUSS):"), SELGAUSS);
    FSEPOGR = fspin(0.5, 3, 0.1, 1, calc);
    cf->addRow(QStringLiteral("Погрешность (POGR):"), FSEPOGR);
    FSEZKPR = fspin(1, 1.3, 0.1, 1, calc);
    cf->addRow(QStringLiteral("Коэффициент припуска (ZKPR):"), FSEZKPR);
    CBAPROXDOP = new QCheckBox(QStringLiteral("Округление допусков"), calc);
    CBAPROXNOM = new QCheckBox(QStringLiteral("Округление номиналов"), calc);
    cf->addRow(CBAPROXDOP);
    cf->addRow(CBAPROXNOM);
    seNomFormatSize = spin(1, 3, calc);
    cf->addRow(QStringLiteral("Знаков после точки в номинале:"), seNomFormatSize);
    cbSaveTTR_Z_use_Flag =
        new QCheckBox(QStringLiteral("Сохранение флага \"Учет заданного припуска\" в проекте"), calc);
    cf->addRow(cbSaveTTR_Z_use_Flag);
    seMAXOPTIM = spin(1, 10, calc);
    cf->addRow(QStringLiteral("Число вариантов оптимизации:"), seMAXOPTIM);
    cb_DETAIL_3D_TYPE = new QCheckBox(QStringLiteral("Тело вращения"), calc);
    cf->addRow(cb_DETAIL_3D_TYPE);
    bbSelectCalcMode = new QPushButton(QStringLiteral("Режимы расчета по операциям"), calc);
    bbSelectCalcMode->setObjectName(QStringLiteral("bbSelectCalcMode"));
    cf->addRow(bbSelectCalcMode);
    lay->addWidget(calc, 0, 0);

    auto* tol = new QGroupBox(QStringLiteral("Допуски и биения"), body);
    auto* tl = new QGridLayout(tol);
    QList<QAbstractButton*> isoOct;
    RGISO_OCT = itemGroup(QStringLiteral("Неуказанные отклонения размеров"),
                          {QStringLiteral("ISO"), QStringLiteral("ОСТ")}, true, 2, tol, &isoOct);
    tl->addWidget(RGISO_OCT, 0, 0, 1, 4);
    CBISO = combo(numbers(1, 17), tol);
    CBISO_ZAG = combo(numbers(1, 17), tol);
    CBOCT = combo(kOstClasses, tol);
    CBOCT_ZAG = combo(kOstClasses, tol);
    CBOCT->setCurrentText(QStringLiteral("5"));
    CBOCT_ZAG->setCurrentText(QStringLiteral("10"));
    tl->addWidget(new QLabel(QStringLiteral("Деталь:"), tol), 1, 0);
    tl->addWidget(CBISO, 1, 1);
    tl->addWidget(CBOCT, 1, 2);
    tl->addWidget(new QLabel(QStringLiteral("Заготовка:"), tol), 2, 0);
    tl->addWidget(CBISO_ZAG, 2, 1);
    tl->addWidget(CBOCT_ZAG, 2, 2);
    CBBIEN = new QCheckBox(QStringLiteral("Учет биений"), tol);
    bt_ZAG_BIEN = new QPushButton(QStringLiteral("Параметры"), tol);
    tl->addWidget(CBBIEN, 3, 0);
    tl->addWidget(bt_ZAG_BIEN, 3, 1);
    CBDIR = new QComboBox(tol);
    CBDIR->addItems(QStringList{QStringLiteral("Все")} + numbers(0, 9));
    tl->addWidget(new QLabel(QStringLiteral("Направление:"), tol), 4, 0);
    tl->addWidget(CBDIR, 4, 1);
    rgZcheme = itemGroup(QStringLiteral("Схема учета задаваемого припуска"),
                         {QStringLiteral("Припуск на сторону"), QStringLiteral("Припуск по технологии")}, true, 1, tol);
    tl->addWidget(rgZcheme, 5, 0, 1, 4);
    lay->addWidget(tol, 0, 1);

    CBOptim = new QCheckBox(QStringLiteral("Оптимизация размерных связей"), body);
    lay->addWidget(CBOptim, 1, 0);
    CGOptim =
        itemGroup(QStringLiteral("Оптимизация размерных связей. Параметры:"),
                  {QStringLiteral("1. Вес чертежного размера определяется квалитетом, а не допуском"),
                   QStringLiteral("2. Вес технологического размера определяется квалитетом"),
                   QStringLiteral("3. Учет минимальных припусков"), QStringLiteral("4. Учет отклонений расположения"),
                   QStringLiteral("5. Предпочтение размеров от баз"),
                   QStringLiteral("6. Минимизация числа звеньев размерных цепей"),
                   QStringLiteral("7. Оптимизация по кратчайшим цепям, замыкаемым чертежными размерами")},
                  false, 1, body);
    lay->addWidget(CGOptim, 2, 0);

    QList<QAbstractButton*> printItems;
    CGPRIN = itemGroup(QStringLiteral("Включить в состав файла результатов для печати:"),
                       {QStringLiteral("Данные чертежа и технологии"), QStringLiteral("Графическую схему"),
                        QStringLiteral("Размерные цепи"), QStringLiteral("Поверочные расчеты"),
                        QStringLiteral("Цех, шифр, разработчик"), QStringLiteral("Предупреждения системы"),
                        QStringLiteral("Параметры расчета")},
                       false, 2, body, &printItems);
    // CGPRINItemClick: ticking "Предупреждения системы" asks for the warning levels left out of
    // printing; the other items only change their mark.
    connect(printItems[kPrintItemWarnings], &QAbstractButton::clicked, this, [this](bool checked) {
        if (checked) emit warningLevelsWanted();
    });
    auto* prn = new QWidget(body);
    auto* pl = new QVBoxLayout(prn);
    pl->addWidget(CGPRIN);
    auto* gc = new QFormLayout;
    seGrChemaDecCoef = spin(1, 3, prn);
    gc->addRow(QStringLiteral("Масштаб графической схемы:"), seGrChemaDecCoef);
    pl->addLayout(gc);
    lay->addWidget(prn, 1, 1, 2, 1);

    auto* who = new QGroupBox(QStringLiteral("Цех, шифр, разработчик"), body);
    auto* wf = new QFormLayout(who);
    EDTPDESIGNER = new QLineEdit(who);
    EDWORKSHOP = new QLineEdit(who);
    EDPARTNUMBER = new QLineEdit(who);
    wf->addRow(QStringLiteral("Разработчик:"), EDTPDESIGNER);
    wf->addRow(QStringLiteral("Цех:"), EDWORKSHOP);
    wf->addRow(QStringLiteral("Шифр детали:"), EDPARTNUMBER);
    lay->addWidget(who, 3, 0, 1, 2);

    gbAfterCalc = new QGroupBox(QStringLiteral("После размерного технологического расчета"), body);
    auto* al = new QVBoxLayout(gbAfterCalc);
    cbNotShowKTMafterCLASSIC =
        new QCheckBox(QStringLiteral("Не строить Dariz AZO после размерного технологического расчета"), gbAfterCalc);
    cbTOPOLOGY_CONTROL = new QCheckBox(QStringLiteral("Контроль топологии детали после расчета"), gbAfterCalc);
    CBIMPORTTTR = new QCheckBox(QStringLiteral("Импорт таблицы технологии после расчета"), gbAfterCalc);
    al->addWidget(cbNotShowKTMafterCLASSIC);
    al->addWidget(cbTOPOLOGY_CONTROL);
    al->addWidget(CBIMPORTTTR);
    lay->addWidget(gbAfterCalc, 4, 0, 1, 2);
    lay->setRowStretch(5, 1);

    const std::pair<QWidget*, const char*> names[] = {{cb_DETAIL_3D_TYPE, "cb_DETAIL_3D_TYPE"},
                                                      {CBOptim, "CBOptim"},
                                                      {CGOptim, "CGOptim"},
                                                      {RGISO_OCT, "RGISO_OCT"},
                                                      {CBISO, "CBISO"},
                                                      {CBISO_ZAG, "CBISO_ZAG"},
                                                      {CBOCT, "CBOCT"},
                                                      {CBOCT_ZAG, "CBOCT_ZAG"},
                                                      {EDTPDESIGNER, "EDTPDESIGNER"},
                                                      {EDWORKSHOP, "EDWORKSHOP"},
                                                      {EDPARTNUMBER, "EDPARTNUMBER"},
                                                      {CBBIEN, "CBBIEN"},
                                                      {bt_ZAG_BIEN, "bt_ZAG_BIEN"},
                                                      {CBDIR, "CBDIR"},
                                                      {rgZcheme, "rgZcheme"},
                                                      {SELGAUSS, "SELGAUSS"},
                                                      {FSEPOGR, "FSEPOGR"},
                                                      {FSEZKPR, "FSEZKPR"},
                                                      {CBAPROXDOP, "CBAPROXDOP"},
                                                      {CBAPROXNOM, "CBAPROXNOM"},
                                                      {seNomFormatSize, "seNomFormatSize"},
                                                      {cbSaveTTR_Z_use_Flag, "cbSaveTTR_Z_use_Flag"},
                                                      {CGPRIN, "CGPRIN"},
                                                      {seGrChemaDecCoef, "seGrChemaDecCoef"},
                                                      {seMAXOPTIM, "seMAXOPTIM"},
                                                      {gbAfterCalc, "gbAfterCalc"},
                                                      {cbNotShowKTMafterCLASSIC, "cbNotShowKTMafterCLASSIC"},
                                                      {cbTOPOLOGY_CONTROL, "cbTOPOLOGY_CONTROL"},
                                                      {CBIMPORTTTR, "CBIMPORTTTR"}};
    for (const auto& [w, n] : names) w->setObjectName(QString::fromLatin1(n));

    for (QAbstractButton* b : isoOct) connect(b, &QAbstractButton::clicked, this, [this] { RGISO_OCTClick(); });
    connect(CBBIEN, &QCheckBox::clicked, this, [this] { CBBIENClick(); });
    connect(bt_ZAG_BIEN, &QPushButton::clicked, this, [this] { bt_ZAG_BIENClick(); });
    connect(bbSelectCalcMode, &QPushButton::clicked, this, &TOptionPages::selectCalcModeWanted);
    connect(cb_DETAIL_3D_TYPE, &QCheckBox::clicked, this, [this] { cb_DETAIL_3D_TYPEClick(); });
    connect(cbZmin, &QCheckBox::clicked, this, [this] { cbZminClick(); });
    connect(CBOptim, &QCheckBox::clicked, this, [this] { CBOptimClick(); });
}

// --- page 6 -----------------------------------------------------------------------------------------
void TOptionPages::buildPage6(QWidget* page)
{
    QWidget* body = nullptr;
    QGridLayout* lay = scrolledPageGrid(page, body);
    lay->addWidget(buildContourGroup(body), 0, 0);
    lay->addWidget(buildSketchDimGroup(body), 0, 1);
    lay->addWidget(buildPlanGroup(body), 1, 0);
    lay->addWidget(buildNotesGroup(body), 1, 1);
    nameControlsOfPage6();
}

QGroupBox* TOptionPages::buildContourGroup(QWidget* body)
{
    auto* contours = new QGroupBox(QStringLiteral("Контуры детали"), body);
    auto* cl = new QGridLayout(contours);
    CBContour_Make = new QCheckBox(
        QStringLiteral("Использовать описание КОНТУРОВ детали (список поверхностей через запятые)"), contours);
    CBContourAsList = new QCheckBox(QStringLiteral("Перечень поверхностей вместо контура"), contours);
    cl->addWidget(CBContour_Make, 0, 0, 1, 4);
    cl->addWidget(CBContourAsList, 1, 0, 1, 4);
    cl->addWidget(new QLabel(QStringLiteral("Поверхности"), contours), 2, 1);
    cl->addWidget(new QLabel(QStringLiteral("Копий"), contours), 2, 2);
    cl->addWidget(new QLabel(QStringLiteral("Угол"), contours), 2, 3);
    for (int k = 0; k < kContours; ++k) {
        CBContour_Seq[std::size_t(k)] = new QCheckBox(QString::number(k), contours);
        CBContour_Seq[std::size_t(k)]->setObjectName(QStringLiteral("CBContour_Seq%1").arg(k));
        EContour_Seq[std::size_t(k)] = new QLineEdit(contours);
        EContour_Seq[std::size_t(k)]->setObjectName(QStringLiteral("EContour_Seq%1").arg(k));
        cl->addWidget(CBContour_Seq[std::size_t(k)], 3 + k, 0);
        cl->addWidget(EContour_Seq[std::size_t(k)], 3 + k, 1);
        if (k > 0) {
            ECount_Seq[std::size_t(k)] = new QLineEdit(QStringLiteral("-1"), contours);
            ECount_Seq[std::size_t(k)]->setObjectName(QStringLiteral("ECount_Seq%1").arg(k));
            EAngle_Seq[std::size_t(k)] = new QLineEdit(QStringLiteral("0"), contours);
            EAngle_Seq[std::size_t(k)]->setObjectName(QStringLiteral("EAngle_Seq%1").arg(k));
            ECount_Seq[std::size_t(k)]->setMaximumWidth(60);
            EAngle_Seq[std::size_t(k)]->setMaximumWidth(60);
            cl->addWidget(ECount_Seq[std::size_t(k)], 3 + k, 2);
            cl->addWidget(EAngle_Seq[std::size_t(k)], 3 + k, 3);
            connect(ECount_Seq[std::size_t(k)], &QLineEdit::editingFinished, this,
                    [this, k] { ECount_SeqEditingDone(k); });
        }
        connect(CBContour_Seq[std::size_t(k)], &QCheckBox::clicked, this, [this, k] { CBContour_SeqClick(k); });
    }
    HintPanelForContour = new QLabel(
        QStringLiteral("Контур: номера поверхностей через запятые; \"-\" перед первым номером - зеркальное отражение,\n"
                       "\"+\" перед номером - сторона конуса. Копии и угол: число и расположение вырезов вокруг оси."),
        contours);
    HintPanelForContour->setVisible(false);
    cl->addWidget(HintPanelForContour, 8, 0, 1, 4);
    EsurfList = new QLineEdit(contours);
    EsurfList->setReadOnly(true);
    EsurfList->installEventFilter(this);
    EsurfList->setObjectName(QStringLiteral("EsurfList"));
    cl->addWidget(new QLabel(QStringLiteral("Список поверхностей модели:"), contours), 9, 0);
    cl->addWidget(EsurfList, 9, 1, 1, 3);
    return contours;
}

QGroupBox* TOptionPages::buildSketchDimGroup(QWidget* body)
{
    auto* dims = new QGroupBox(QStringLiteral("Размеры эскизов"), body);
    auto* dl = new QGridLayout(dims);
    CBDim_Make = new QCheckBox(QStringLiteral("Формировать графическую структуру РАЗМЕРОВ"), dims);
    CBDim_Mode = new QCheckBox(QStringLiteral("Разнесенная простановка размеров"), dims);
    CBDim_Ext = new QCheckBox(QStringLiteral("Размещать размеры за пределами контура"), dims);
    CBDim_Ovr = new QCheckBox(QStringLiteral("Допускать перекрытие размерной линией поверхностей детали"), dims);
    dl->addWidget(CBDim_Make, 0, 0, 1, 2);
    dl->addWidget(CBDim_Mode, 1, 0, 1, 2);
    dl->addWidget(CBDim_Ext, 2, 0, 1, 2);
    dl->addWidget(CBDim_Ovr, 3, 0, 1, 2);
    SEDim_Txt = fspin(0.1, 10, 0.2, 1, dims);
    SEDim_Lay = spin(5, 25, dims);
    SECanvasDecValue = spin(1, 8, dims);
    LDim_Txt = new QLabel(QStringLiteral("Высота текста:"), dims);
    LDim_Lay = new QLabel(QStringLiteral("Число слоев размерных линий:"), dims);
    LCanvasDecValue = new QLabel(QStringLiteral("Масштаб поля размещения:"), dims);
    dl->addWidget(LDim_Txt, 4, 0);
    dl->addWidget(SEDim_Txt, 4, 1);
    dl->addWidget(LDim_Lay, 5, 0);
    dl->addWidget(SEDim_Lay, 5, 1);
    dl->addWidget(LCanvasDecValue, 6, 0);
    dl->addWidget(SECanvasDecValue, 6, 1);
    CBContour_Draw_OBSOLETE = new QCheckBox(QStringLiteral("Рисовать контур"), dims);
    CBDim_Draw_OBSOLETE = new QCheckBox(QStringLiteral("Рисовать размеры"), dims);
    CBPlan_Draw = new QCheckBox(QStringLiteral("Рисовать этапы обработки"), dims);
    CBContour_Draw_OBSOLETE->setEnabled(false);
    CBDim_Draw_OBSOLETE->setEnabled(false);
    dl->addWidget(CBContour_Draw_OBSOLETE, 7, 0);
    dl->addWidget(CBDim_Draw_OBSOLETE, 7, 1);
    dl->addWidget(CBPlan_Draw, 8, 0);
    connect(CBDim_Make, &QCheckBox::clicked, this, [this] { CBDim_MakeClick(); });
    for (QCheckBox* b : {CBDim_Mode, CBDim_Ext, CBDim_Ovr})
        connect(b, &QCheckBox::clicked, this, [this] { CBContour_SeqClick(0); });
    connect(CBContour_Make, &QCheckBox::clicked, this, [this] { CBContour_MakeClick(); });
    CBContour_Make->installEventFilter(this);
    connect(CBContourAsList, &QCheckBox::clicked, this, [this] { CBContourAsListClick(); });

    return dims;
}

QGroupBox* TOptionPages::buildPlanGroup(QWidget* body)
{
    auto* plan = new QGroupBox(QStringLiteral("Этапы обработки"), body);
    auto* pl = new QGridLayout(plan);
    CBPLAN_DIFFPROF = combo(
        {QStringLiteral("1,2,3,4"), QStringLiteral("2,3,3,4"), QStringLiteral("1,1,2,3"), QStringLiteral("3,4,4,4")},
        plan);
    CBPLAN_CUTITSTEP = combo(numbers(1, 4), plan);
    pl->addWidget(new QLabel(QStringLiteral("Профили точности:"), plan), 0, 0);
    pl->addWidget(CBPLAN_DIFFPROF, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("Шаг квалитета:"), plan), 1, 0);
    pl->addWidget(CBPLAN_CUTITSTEP, 1, 1);
    LEdimBASES = new QLineEdit(plan);
    pl->addWidget(new QLabel(QStringLiteral("Базы размеров:"), plan), 2, 0);
    pl->addWidget(LEdimBASES, 2, 1);
    QList<QAbstractButton*> planStarts;
    RGPLAN_USETTRZAG = itemGroup(QStringLiteral("Возможные начала технолог. размеров: "),
                                 {QStringLiteral("из таблицы <Технология>"), QStringLiteral("поверхности заготовки:")},
                                 true, 1, plan, &planStarts);
    pl->addWidget(RGPLAN_USETTRZAG, 3, 0, 1, 2);
    EzagSURFACES = new QLineEdit(plan);
    pl->addWidget(EzagSURFACES, 4, 0, 1, 2);
    bTransDetToZag = new QPushButton(QStringLiteral("Задать ЗАГОТОВКУ по Чертежу детали"), plan);
    pl->addWidget(bTransDetToZag, 5, 0, 1, 2);
    ELeftSide = new QLineEdit(plan);
    pl->addWidget(new QLabel(QStringLiteral("Левый торец:"), plan), 6, 0);
    pl->addWidget(ELeftSide, 6, 1);
    CBaddBASES = new QCheckBox(QStringLiteral("Дополнительные базы"), plan);
    cbETtemplate = new QCheckBox(QStringLiteral("Использовать шаблон этапов обработки"), plan);
    cbAddZagotTurning = new QCheckBox(QStringLiteral("Добавить обработку заготовки"), plan);
    pl->addWidget(CBaddBASES, 7, 0, 1, 2);
    pl->addWidget(cbETtemplate, 8, 0, 1, 2);
    pl->addWidget(cbAddZagotTurning, 9, 0, 1, 2);
    bbOpeationsLayout = new QPushButton(QStringLiteral("Номера операций этапов"), plan);
    pl->addWidget(bbOpeationsLayout, 10, 0, 1, 2);
    vleOperationsLayout = new QTableWidget(int(kStageLayout.size()), 2, plan);
    vleOperationsLayout->setHorizontalHeaderLabels({QStringLiteral("Этап"), QStringLiteral("Номер")});
    vleOperationsLayout->verticalHeader()->setVisible(false);
    for (int r = 0; r < int(kStageLayout.size()); ++r) {
        auto* name = new QTableWidgetItem(QString::fromUtf8(kStageLayout[std::size_t(r)].first));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        vleOperationsLayout->setItem(r, 0, name);
        vleOperationsLayout->setItem(r, 1,
                                     new QTableWidgetItem(QString::fromUtf8(kStageLayout[std::size_t(r)].second)));
        m_layoutBefore.push_back(kStageLayout[std::size_t(r)].second);
    }
    vleOperationsLayout->setVisible(false);
    pl->addWidget(vleOperationsLayout, 11, 0, 1, 2);
    // The stage-template editor and the name of the project's template (the CAD module binds them).
    bbETtemplate = new QPushButton(QStringLiteral("Шаблоны Этапов Обработки"), plan);
    bbETtemplate->setObjectName(QStringLiteral("bbETtemplate"));
    lbCurrentETPname = new QLabel(plan);
    lbCurrentETPname->setObjectName(QStringLiteral("lbCurrentETPname"));
    pl->addWidget(bbETtemplate, 12, 0);
    pl->addWidget(lbCurrentETPname, 12, 1);
    for (QAbstractButton* b : planStarts)
        connect(b, &QAbstractButton::clicked, this, [this] { RGPLAN_USETTRZAGClick(); });
    connect(bbOpeationsLayout, &QPushButton::clicked, this, [this] { bbOpeationsLayoutClick(); });
    connect(bTransDetToZag, &QPushButton::clicked, this, &TOptionPages::transDetToZagWanted);
    connect(bbETtemplate, &QPushButton::clicked, this, &TOptionPages::stageTemplateWanted);
    connect(EzagSURFACES, &QLineEdit::editingFinished, this, &TOptionPages::zagSurfacesEditingDone);
    EzagSURFACES->installEventFilter(this);
    connect(vleOperationsLayout, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->column() == 1) vleOperationsLayoutValidateEntry(it->row());
    });

    return plan;
}

QGroupBox* TOptionPages::buildNotesGroup(QWidget* body)
{
    auto* notes = new QGroupBox(QStringLiteral("Заметки"), body);
    auto* nl = new QVBoxLayout(notes);
    mNotes = new QTextEdit(notes);
    mNotes->setAcceptRichText(false);
    cbNotes = new QCheckBox(QStringLiteral("Печатать заметки"), notes);
    cbZororaPrint = new QCheckBox(QStringLiteral("Печатать Чертилку"), notes);
    fseZororaPrint = fspin(1, 3, 0.1, 1, notes);
    nl->addWidget(mNotes);
    nl->addWidget(cbNotes);
    auto* zl = new QHBoxLayout;
    zl->addWidget(cbZororaPrint);
    zl->addWidget(fseZororaPrint);
    nl->addLayout(zl);
    connect(fseZororaPrint, &QDoubleSpinBox::editingFinished, this, [this] { fseZororaPrintEditingDone(); });

    return notes;
}

void TOptionPages::nameControlsOfPage6()
{
    const std::pair<QWidget*, const char*> names[] = {{CBContour_Make, "CBContour_Make"},
                                                      {CBContourAsList, "CBContourAsList"},
                                                      {CBDim_Make, "CBDim_Make"},
                                                      {CBDim_Mode, "CBDim_Mode"},
                                                      {CBDim_Ext, "CBDim_Ext"},
                                                      {CBDim_Ovr, "CBDim_Ovr"},
                                                      {SEDim_Txt, "SEDim_Txt"},
                                                      {SEDim_Lay, "SEDim_Lay"},
                                                      {SECanvasDecValue, "SECanvasDecValue"},
                                                      {CBPlan_Draw, "CBPlan_Draw"},
                                                      {CBContour_Draw_OBSOLETE, "CBContour_Draw_OBSOLETE"},
                                                      {CBDim_Draw_OBSOLETE, "CBDim_Draw_OBSOLETE"},
                                                      {CBPLAN_DIFFPROF, "CBPLAN_DIFFPROF"},
                                                      {CBPLAN_CUTITSTEP, "CBPLAN_CUTITSTEP"},
                                                      {LEdimBASES, "LEdimBASES"},
                                                      {RGPLAN_USETTRZAG, "RGPLAN_USETTRZAG"},
                                                      {EzagSURFACES, "EzagSURFACES"},
                                                      {ELeftSide, "ELeftSide"},
                                                      {bTransDetToZag, "bTransDetToZag"},
                                                      {CBaddBASES, "CBaddBASES"},
                                                      {cbETtemplate, "cbETtemplate"},
                                                      {cbAddZagotTurning, "cbAddZagotTurning"},
                                                      {vleOperationsLayout, "vleOperationsLayout"},
                                                      {mNotes, "mNotes"},
                                                      {cbNotes, "cbNotes"},
                                                      {cbZororaPrint, "cbZororaPrint"},
                                                      {fseZororaPrint, "fseZororaPrint"},
                                                      {HintPanelForContour, "HintPanelForContour"},
                                                      {LDim_Txt, "LDim_Txt"},
                                                      {LDim_Lay, "LDim_Lay"},
                                                      {LCanvasDecValue, "LCanvasDecValue"},
                                                      {bbOpeationsLayout, "bbOpeationsLayout"}};
    for (const auto& [w, n] : names) w->setObjectName(QString::fromLatin1(n));
}

void TOptionPages::watchForEdits(QWidget* root)
{
    // Any change a user makes on the pages marks the project modified.
    for (auto* b : root->findChildren<QAbstractButton*>())
        // The switches after a calculation belong to the session, not to the project.
        if (b->isCheckable() && !(gbAfterCalc && gbAfterCalc->isAncestorOf(b)))
            connect(b, &QAbstractButton::toggled, this, [this] { setModified(); });
    for (auto* e : root->findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, [this] { setModified(); });
    for (auto* s : root->findChildren<QSpinBox*>())
        connect(s, &QSpinBox::valueChanged, this, [this] { setModified(); });
    for (auto* s : root->findChildren<QDoubleSpinBox*>())
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { setModified(); });
    for (auto* c : root->findChildren<QComboBox*>())
        connect(c, &QComboBox::currentTextChanged, this, [this] { setModified(); });
    for (auto* t : root->findChildren<QTextEdit*>())
        connect(t, &QTextEdit::textChanged, this, [this] { setModified(); });
}

// --- controls of other forms ------------------------------------------------------------------------
void TOptionPages::buildForeign()
{
    m_bien = new Tfrm_BIEN_DET_ZAG(qobject_cast<QWidget*>(parent()));
    m_bien->setObjectName(QStringLiteral("frm_BIEN_DET_ZAG"));
    for (QDoubleSpinBox* s : {m_bien->BIEN_DET_VALUE, m_bien->BIEN_ZAG_VALUE}) {
        s->setLocale(QLocale::c());
        AcceptDecimalComma(s);
    }
    m_patronClass = std::make_unique<TButtonGroupControl>(m_bien->BIEN_PATRON_CLASS);
    m_detClass = std::make_unique<TButtonGroupControl>(m_bien->BIEN_DET_CLASS_HKL_items);
    m_zagClass = std::make_unique<TButtonGroupControl>(m_bien->BIEN_ZAG_CLASS_HKL_items);
    // The controls of the other forms, each kept in memory until its form binds its widget.
    const auto keep = [this](THeldControl& h, const std::string& name, const std::string& cls,
                             std::vector<std::string> items = {}) {
        m_held[name] = &h;
        h.standIn = std::make_unique<TUIPlainControl>(cls, std::move(items));
        return h.standIn.get();
    };
    keep(m_cgNotPrintWarningLevel, "cgNotPrintWarningLevel", "TCheckGroup", {"0", "1", "2", "3"});
    keep(m_CbUseProjectDWT, "CbUseProjectDWT", "TCheckBox");
    keep(m_lbDWTfile, "lbDWTfile", "TLabeledEdit");
    keep(m_SE_maxDWGbak, "SE_maxDWGbak", "TSpinEdit")->setIntRange(0, 1000);
    keep(m_seScaleOpenSCAD, "seScaleOpenSCAD", "TSpinEdit")->setIntRange(0, 100000);
    keep(m_CBautoLinkPlatoNVX, "CBautoLinkPlatoNVX", "TCheckBox");
    keep(m_CBStretchZORORA, "CBStretchZORORA", "TCheckBox");
    keep(m_CBTryFindGapBandHorizontalZORORA, "CBTryFindGapBandHorizontalZORORA", "TCheckBox");
    keep(m_FSEkulmanScale, "FSEkulmanScale", "TFloatSpinEdit")->setFloatRange(0.0, 100000.0, 2);
    keep(m_cbErrorOff, "cbErrorOff", "TCheckBox");
}

bool TOptionPages::bind(const std::string& name, TUIControl* control)
{
    THeldControl* h = held(name);
    if (!h || !control) return false;
    // The value held so far goes into the bound control.
    TCompData into = TSaveRestoreFormOptions::GetComponentDataCopy(&**h);
    into.UIedit = control;
    TSaveRestoreFormOptions::RestoreComponentDataCopy(into);
    h->bound = control == h->standIn.get() ? nullptr : control;
    return true;
}

bool TOptionPages::bindWidget(const std::string& name, QWidget* widget, TUIlist kind)
{
    if (!widget || !held(name)) return false;
    const bool bound = bind(name, &ui(widget, kind));
    // Its changes reach the options at once.
    if (bound) bindWidgetToModel(widget);
    return bound;
}

void TOptionPages::unbindWidget(const std::string& name, QWidget* widget)
{
    THeldControl* h = held(name);
    auto adapter = m_byWidget.find(widget);
    if (!h || adapter == m_byWidget.end() || h->bound != adapter->second) return;
    disconnect(widget, nullptr, this, nullptr);
    bind(name, h->standIn.get());
    // The adapter stays owned (and unused); the widget's address may be taken by another widget.
    m_byWidget.erase(adapter);
}

// --- the groups -------------------------------------------------------------------------------------
TRunoutControls TOptionPages::runout()
{
    Tfrm_BIEN_DET_ZAG& d = *m_bien;
    return TRunoutControls{ui(CBBIEN, _TCHECKBOX),
                           ui(CBDIR, _TCOMBOBOX),
                           ui(rgZcheme, _TRADIOGROUP),
                           ui(d.cbAutoGenerBienBase, _TCHECKBOX),
                           ui(d.edBienBaseList, _TLABELEDEDIT),
                           *m_patronClass,
                           ui(d.BIEN_DET_BASE, _TLABELEDEDIT),
                           ui(d.BIEN_DET_MODE, _TCHECKBOX),
                           *m_detClass,
                           ui(d.BIEN_DET_VALUE, _TFLOATSPINEDIT),
                           ui(d.BIEN_ZAG_BASE, _TLABELEDEDIT),
                           ui(d.BIEN_ZAG_MODE, _TCHECKBOX),
                           *m_zagClass,
                           ui(d.BIEN_ZAG_VALUE, _TFLOATSPINEDIT)};
}

TCalcControls TOptionPages::calcControls()
{
    return TCalcControls{ui(SELGAUSS, _TSPINEDIT),
                         ui(FSEPOGR, _TFLOATSPINEDIT),
                         ui(FSEZKPR, _TFLOATSPINEDIT),
                         ui(CBAPROXDOP, _TCHECKBOX),
                         ui(CBAPROXNOM, _TCHECKBOX),
                         ui(seNomFormatSize, _TSPINEDIT),
                         ui(cbSaveTTR_Z_use_Flag, _TCHECKBOX),
                         ui(cbZmin, _TCHECKBOX)};
}

TContourControls TOptionPages::contourControls()
{
    TContourControls c{ui(CBContour_Make, _TCHECKBOX), ui(CBContourAsList, _TCHECKBOX), {}, {}, {}, {}};
    for (std::size_t k = 0; k < kContours; ++k) {
        c.CBContour_Seqi[k] = &ui(CBContour_Seq[k], _TCHECKBOX);
        c.EContour_Seqi[k] = &ui(EContour_Seq[k], _TLABELEDEDIT);
        c.ECount_Seqi[k] = k ? &ui(ECount_Seq[k], _TLABELEDEDIT) : nullptr;
        c.EAngle_Seqi[k] = k ? &ui(EAngle_Seq[k], _TLABELEDEDIT) : nullptr;
    }
    return c;
}

TDimControls TOptionPages::dimControls()
{
    return TDimControls{ui(CBDim_Make, _TCHECKBOX),      ui(CBDim_Mode, _TCHECKBOX),     ui(CBDim_Ext, _TCHECKBOX),
                        ui(CBDim_Ovr, _TCHECKBOX),       ui(SEDim_Txt, _TFLOATSPINEDIT), ui(SEDim_Lay, _TSPINEDIT),
                        ui(SECanvasDecValue, _TSPINEDIT)};
}

TPlanControls TOptionPages::planControls()
{
    return TPlanControls{ui(LEdimBASES, _TLABELEDEDIT),     ui(RGPLAN_USETTRZAG, _TRADIOGROUP),
                         ui(EzagSURFACES, _TLABELEDEDIT),   ui(ELeftSide, _TLABELEDEDIT),
                         ui(CBaddBASES, _TCHECKBOX),        ui(cbETtemplate, _TCHECKBOX),
                         ui(cbAddZagotTurning, _TCHECKBOX), ui(vleOperationsLayout, _TVALUELISTEDITOR)};
}

TZororaPort TOptionPages::zorora()
{
    TZororaPort port{[this] { return zororaSemantic; },
                     [this](const std::string& s) {
                         zororaSemantic = s;
                         return std::int32_t(0);
                     },
                     [this] { return zororaPrnDump; },
                     m_repaintBoard,
                     *m_CBautoLinkPlatoNVX,
                     *m_CBStretchZORORA,
                     *m_CBTryFindGapBandHorizontalZORORA,
                     *m_FSEkulmanScale};
    if (TZororaModel* board = m_draftingBoard ? m_draftingBoard() : nullptr) {
        port.SaveSemanticToStr = [board] { return board->SaveSemanticToStr(); };
        port.RestoreSemanticFromStr = [board](const std::string& s) { return board->RestoreSemanticFromStr(s); };
        // The picture is drawn at the coefficient stored before this download.
        port.MakeZororaPrnDump = [this, board] {
            return MakeZororaPrnDump(*board, m_ctl.options().value(iZORORAPRNCOEF));
        };
    }
    return port;
}

TZororaPort TOptionPages::zororaControlsOnly()
{
    TZororaPort port = zorora();
    port.SaveSemanticToStr = [this] { return m_ctl.options().value(iZORORA); };
    port.RestoreSemanticFromStr = {};
    port.MakeZororaPrnDump = [this] { return m_ctl.options().value(iZORORAPRNDUMP); };
    port.repaint = {};
    return port;
}

void TOptionPages::showContourOptions()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    UpLoad_NVX_opt_CONTOUR(m_ctl.options(), contourControls());
    FollowContourOptions();
    m_loading = wasLoading;
    controlsChanged();
}

void TOptionPages::uploadControls()
{
    const TOptionsTable& t = m_ctl.options();
    UpLoad_opt_DETAIL_3D_TYPE(t, ui(cb_DETAIL_3D_TYPE, _TCHECKBOX), m_SET_DETAIL_3D_TYPE);
    UpLoad_opt_OPTIMIZATION(t, ui(CBOptim, _TCHECKBOX), ui(CGOptim, _TCHECKGROUP));
    UpLoad_opt_ISO_OCT_FreeDop(t, ui(RGISO_OCT, _TRADIOGROUP), ui(CBISO, _TCOMBOBOX), ui(CBOCT, _TCOMBOBOX),
                               ui(CBISO_ZAG, _TCOMBOBOX), ui(CBOCT_ZAG, _TCOMBOBOX));
    UpLoad_opt_DESINER_WORKSHOP_PARTNUMBER(t, ui(EDTPDESIGNER, _TLABELEDEDIT), ui(EDWORKSHOP, _TLABELEDEDIT),
                                           ui(EDPARTNUMBER, _TLABELEDEDIT));
    UpLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(t, runout());
    UpLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(t, calcControls());
    UpLoad_opt_PRIN(t, ui(CGPRIN, _TCHECKGROUP), ui(seGrChemaDecCoef, _TSPINEDIT), *m_cgNotPrintWarningLevel);
    // The two plan combo boxes have no upload of their own; they show the project's values too, so
    // that a save writes back what was read.
    ui(CBPLAN_DIFFPROF, _TCOMBOBOX).setText(t.value(iPLAN_DIFFPROF));
    ui(CBPLAN_CUTITSTEP, _TCOMBOBOX).setText(t.value(iPLAN_CUTITSTEP));
    UpLoad_NVX_opt_CONTOUR(t, contourControls());
    UpLoad_NVX_opt_DIM(t, dimControls());
    UpLoad_NVX_opt_PLAN(t, planControls());
    UpLoad_NVX_opt_DRAW(t, ui(CBContour_Draw_OBSOLETE, _TCHECKBOX), ui(CBDim_Draw_OBSOLETE, _TCHECKBOX),
                        ui(CBPlan_Draw, _TCHECKBOX));
    UpLoad_NVX_opt_USEPROJECTDWT(t, *m_CbUseProjectDWT, *m_lbDWTfile);
    const std::int32_t fnt = UpLoad_NVX_opt_NOTES(t, ui(mNotes, _TMEMO), ui(cbNotes, _TCHECKBOX));
    if (fnt > 0) {
        QFont f = mNotes->font();
        f.setPixelSize(fnt);
        mNotes->setFont(f);
    }
    UpLoad_NVX_opt_ZORORA(t, ui(cbZororaPrint, _TCHECKBOX), ui(fseZororaPrint, _TFLOATSPINEDIT), zororaControlsOnly());
    UpLoad_NVX_opt_maxCADbackup(t, *m_SE_maxDWGbak);
    UpLoad_OPENSCAD_FN(t, *m_seScaleOpenSCAD);
    MAIN_DETAIL_AXE_OR_FLAT_SURF = std::int32_t(StrToFloatDefTVL(t.value(iMAIN_DETAIL_AXE_OR_FLAT_SURF), -11111));
    // The values that have only a download step are shown too, for the same reason.
    (*m_cbErrorOff).setChecked(t.value(iERROROFF) == "1");
    m_calcmodeselect_OPERS_msg = t.value(iCALCMODEOPERS);
    m_calcmodeselect_STATUS_msg = t.value(iCALCMODEINFO);
    seMAXOPTIM->setValue(StrToIntDefTVL(t.value(imaxOPTIM_VARIANTS), 1));
}

bool TOptionPages::uploadGroupOf(int row)
{
    const TOptionsTable& t = m_ctl.options();
    const auto in = [row](std::initializer_list<TOptIndex> rows) {
        return std::find(rows.begin(), rows.end(), TOptIndex(row)) != rows.end();
    };
    if (in({iDETAIL_3D_TYPE, iMAIN_DETAIL_AXE_OR_FLAT_SURF})) {
        UpLoad_opt_DETAIL_3D_TYPE(t, ui(cb_DETAIL_3D_TYPE, _TCHECKBOX), m_SET_DETAIL_3D_TYPE);
        MAIN_DETAIL_AXE_OR_FLAT_SURF = std::int32_t(StrToFloatDefTVL(t.value(iMAIN_DETAIL_AXE_OR_FLAT_SURF), -11111));
    } else if (in({iOPTIMIZATION, iOPTFL})) {
        UpLoad_opt_OPTIMIZATION(t, ui(CBOptim, _TCHECKBOX), ui(CGOptim, _TCHECKGROUP));
    } else if (in({iISO_OCT, iFREEDOP, iFREEDOP_ZAG})) {
        UpLoad_opt_ISO_OCT_FreeDop(t, ui(RGISO_OCT, _TRADIOGROUP), ui(CBISO, _TCOMBOBOX), ui(CBOCT, _TCOMBOBOX),
                                   ui(CBISO_ZAG, _TCOMBOBOX), ui(CBOCT_ZAG, _TCOMBOBOX));
    } else if (in({iTPDESIGNER, iWORKSHOP, iPARTNUMBER})) {
        UpLoad_opt_DESINER_WORKSHOP_PARTNUMBER(t, ui(EDTPDESIGNER, _TLABELEDEDIT), ui(EDWORKSHOP, _TLABELEDEDIT),
                                               ui(EDPARTNUMBER, _TLABELEDEDIT));
    } else if (in({iPRINBIEN, iNOMDIR, iBIEN_DET_BASE, iBIEN_DET_MODE, iBIEN_DET_CLASS_HKL, iBIEN_DET_VALUE,
                   iBIEN_ZAG_BASE, iBIEN_ZAG_MODE, iBIEN_ZAG_CLASS_HKL, iBIEN_ZAG_VALUE, iZCHEME, iAUTOGENERBIENBASE,
                   iBIENBASELIST, iBIEN_PATRON_CLASS})) {
        UpLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(t, runout());
    } else if (in({iLGAUSS, iPOGR, iZKPR, iAPROXDOP, iAPROXNOM, iNOMFORMATSIZE, iSAVETTR_Z_USE_FLAG})) {
        UpLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(t, calcControls());
    } else if (in({iPRINDAN, iPRINCHEM, iPRINEQV, iPRINCONTR, iPRININFO, iPRINWARN, iPRINPARAMS, iGRCHEMEDECVALUE,
                   iNOTPRINWARNLEVEL})) {
        UpLoad_opt_PRIN(t, ui(CGPRIN, _TCHECKGROUP), ui(seGrChemaDecCoef, _TSPINEDIT), *m_cgNotPrintWarningLevel);
    } else if (in({iPLAN_DIFFPROF, iPLAN_CUTITSTEP})) {
        ui(CBPLAN_DIFFPROF, _TCOMBOBOX).setText(t.value(iPLAN_DIFFPROF));
        ui(CBPLAN_CUTITSTEP, _TCOMBOBOX).setText(t.value(iPLAN_CUTITSTEP));
    } else if (in({iCONTOUR_MAKE, iCONTOURASLIST, iCONTOUR_SEQ0, iCONTOUR_SEQ1, iCONTOUR_SEQ2, iCONTOUR_SEQ3,
                   iCONTOUR_SEQ4})) {
        UpLoad_NVX_opt_CONTOUR(t, contourControls());
    } else if (in({iDIM_MAKE, iDIM_MODE, iDIM_EXT, iDIM_OVR, iDIM_TXT, iDIM_LAY, iCANVASDECVALUE})) {
        UpLoad_NVX_opt_DIM(t, dimControls());
    } else if (in({idimBASES, iPLAN_USETTRZAG, izagSURFACES, iaddBASES, iPLAN_LEFTSIDE, iETPSYSTEMUSE,
                   iETOPERATIONSLAYOUT, iETPADDZAGTURNING})) {
        UpLoad_NVX_opt_PLAN(t, planControls());
    } else if (in({iCONTOUR_DRAW, iDIM_DRAW, iPLAN_DRAW})) {
        UpLoad_NVX_opt_DRAW(t, ui(CBContour_Draw_OBSOLETE, _TCHECKBOX), ui(CBDim_Draw_OBSOLETE, _TCHECKBOX),
                            ui(CBPlan_Draw, _TCHECKBOX));
    } else if (in({iUSEPROJECTDWT, iPROJECTDWTFILE})) {
        UpLoad_NVX_opt_USEPROJECTDWT(t, *m_CbUseProjectDWT, *m_lbDWTfile);
    } else if (in({iNOTES, iNOTESFNT, iPRINNOTES})) {
        const std::int32_t fnt = UpLoad_NVX_opt_NOTES(t, ui(mNotes, _TMEMO), ui(cbNotes, _TCHECKBOX));
        if (fnt > 0) {
            QFont f = mNotes->font();
            f.setPixelSize(fnt);
            mNotes->setFont(f);
        }
    } else if (in({iZORORAUPDATEMODE, iZORORASTRETCH, iZORORAGAPBANDHOR, iZORORASCALE, iZORORAPRN, iZORORAPRNCOEF})) {
        UpLoad_NVX_opt_ZORORA(t, ui(cbZororaPrint, _TCHECKBOX), ui(fseZororaPrint, _TFLOATSPINEDIT),
                              zororaControlsOnly());
    } else if (in({iMAXDWGBACKUP})) {
        UpLoad_NVX_opt_maxCADbackup(t, *m_SE_maxDWGbak);
    } else if (in({iOPENSCAD_FN})) {
        UpLoad_OPENSCAD_FN(t, *m_seScaleOpenSCAD);
    } else if (in({iERROROFF, iCALCMODEOPERS, iCALCMODEINFO})) {
        (*m_cbErrorOff).setChecked(t.value(iERROROFF) == "1");
        m_calcmodeselect_OPERS_msg = t.value(iCALCMODEOPERS);
        m_calcmodeselect_STATUS_msg = t.value(iCALCMODEINFO);
    } else if (in({imaxOPTIM_VARIANTS})) {
        seMAXOPTIM->setValue(StrToIntDefTVL(t.value(imaxOPTIM_VARIANTS), 1));
    } else {
        // An option no control of the pages shows.
        return false;
    }
    return true;
}

void TOptionPages::followDependents()
{
    m_layoutBefore.clear();
    for (int r = 0; r < vleOperationsLayout->rowCount(); ++r)
        m_layoutBefore.push_back(vleOperationsLayout->item(r, 1) ? vleOperationsLayout->item(r, 1)->text().toStdString()
                                                                 : "");
    RGISO_OCTClick();
    CBOptimClick();
    CBBIENClick();
    RGPLAN_USETTRZAGClick();
    CBContour_MakeClick();
}

void TOptionPages::UpLoad_All_Options()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    TOptionsTable& t = m_ctl.options();
    uploadControls();
    // The states of other modules the options keep.
    UpLoad_NVX_opt_ZORORA(t, ui(cbZororaPrint, _TCHECKBOX), ui(fseZororaPrint, _TFLOATSPINEDIT), zorora());
    UpLoad_KTMFrame_GapBandSettings(t, gapBand);
    m_pageLayout = UpLoad_PageAndPicturesLayOutSettings(t);
    UpLoad_KTM_CONFIG(t, m_ctl.colors());
    UpLoad_GENERIC_ROOTS(t, m_ctl.model().surfaces()._roots());
    genericRoots = t.value(iGENERIC_ROOTS);
    CADEXPORTMODE = StrToIntDefTVL(t.value(iCADEXPORTMODE), CADEXPORTMODE);
    CADFILEMODE = StrToIntDefTVL(t.value(iCADFILEMODE), CADFILEMODE);
    // The dependent controls follow the loaded options.
    followDependents();
    m_loading = wasLoading;
    // The table holds the values as the controls show them.
    controlsChanged();
}

void TOptionPages::downloadControls()
{
    TOptionsTable& t = m_ctl.options();
    DownLoad_opt_DETAIL_3D_TYPE(t, cb_DETAIL_3D_TYPE->isChecked(), MAIN_DETAIL_AXE_OR_FLAT_SURF);
    DownLoad_opt_OPTIMIZATION(t, ui(CBOptim, _TCHECKBOX), ui(CGOptim, _TCHECKGROUP));
    DownLoad_opt_ISO_OCT_FreeDop(t, ui(RGISO_OCT, _TRADIOGROUP), ui(CBISO, _TCOMBOBOX), ui(CBOCT, _TCOMBOBOX),
                                 ui(CBISO_ZAG, _TCOMBOBOX), ui(CBOCT_ZAG, _TCOMBOBOX));
    DownLoad_opt_DESINER_WORKSHOP_PARTNUMBER(t, ui(EDTPDESIGNER, _TLABELEDEDIT), ui(EDWORKSHOP, _TLABELEDEDIT),
                                             ui(EDPARTNUMBER, _TLABELEDEDIT));
    DownLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(t, runout());
    DownLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(t, calcControls());
    DownLoad_opt_PRIN(t, ui(CGPRIN, _TCHECKGROUP), ui(seGrChemaDecCoef, _TSPINEDIT), *m_cgNotPrintWarningLevel);
    DownLoad_NVX_opt_System_PLAN(t, ui(CBPLAN_DIFFPROF, _TCOMBOBOX), ui(CBPLAN_CUTITSTEP, _TCOMBOBOX));
    DownLoad_NVX_opt_CONTOUR(t, contourControls());
    DownLoad_NVX_opt_DIM(t, dimControls());
    DownLoad_NVX_opt_PLAN(t, planControls());
    DownLoad_NVX_opt_DRAW(t, ui(CBContour_Draw_OBSOLETE, _TCHECKBOX), ui(CBDim_Draw_OBSOLETE, _TCHECKBOX),
                          ui(CBPlan_Draw, _TCHECKBOX));
    DownLoad_NVX_opt_USEPROJECTDWT(t, *m_CbUseProjectDWT, *m_lbDWTfile);
    DownLoad_NVX_opt_NOTES(t, ui(mNotes, _TMEMO), mNotes->font().pixelSize() > 0 ? mNotes->font().pixelSize() : 0,
                           ui(cbNotes, _TCHECKBOX));
    DownLoad_NVX_opt_ZORORA(t, ui(cbZororaPrint, _TCHECKBOX), ui(fseZororaPrint, _TFLOATSPINEDIT),
                            zororaControlsOnly());
    DownLoad_NVX_opt_maxCADbackup(t, *m_SE_maxDWGbak);
    DownLoad_OPENSCAD_FN(t, *m_seScaleOpenSCAD);
    DownLoadOnly_CALCMODESELECT_PARAMS(t, *m_cbErrorOff, m_calcmodeselect_OPERS_msg, m_calcmodeselect_STATUS_msg);
    DownLoadOnly_MAXOPTIM(t, seMAXOPTIM->value());
    DownLoadOnly_USEGRIDZMINVALUE(t, cbZmin->isChecked());
}

void TOptionPages::DownLoad_ModuleStates()
{
    TOptionsTable& t = m_ctl.options();
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    DownLoad_opt_Sys(t, &m_ctl.project(), 1);
    DownLoad_NVX_opt_ZORORA_drawing(t, zorora());
    DownLoad_KTMFrame_GapBandSettings(t, gapBand);
    DownLoad_PageAndPicturesLayOutSettings(t, m_pageLayout);
    t.DownLoad_KTM_CONFIG();
    // Without a calculation the generated roots are unknown: the project's list stays as it was.
    if (!m_ctl.model().dimensions().chkRoots_from_tvl_model().empty())
        DownLoad_GENERIC_ROOTS(t, m_ctl.model().dimensions().chkRoots_from_tvl_model());
    else
        t.setValue(iGENERIC_ROOTS, genericRoots);
    DownLoadOnly_CADexportANDfileMODE(t, CADEXPORTMODE, CADFILEMODE);
    m_syncing = wasSyncing;
}

void TOptionPages::DownLoad_All_Options()
{
    controlsChanged();
    DownLoad_ModuleStates();
}

void TOptionPages::setPageLayout(const std::string& layout)
{
    m_pageLayout = layout;
    DownLoad_PageAndPicturesLayOutSettings(m_ctl.options(), m_pageLayout);
}

void TOptionPages::setCalcModeSelection(bool errorOff, const std::string& opers, const std::string& info)
{
    m_calcmodeselect_OPERS_msg = opers;
    m_calcmodeselect_STATUS_msg = info;
    (*m_cbErrorOff).setChecked(errorOff);
    controlsChanged();
}

void TOptionPages::clearCalcModeSelection()
{
    (*m_cbErrorOff).setChecked(false);
    m_ctl.options().setValue(iERROROFF, "0");
}

void TOptionPages::setContourSeq0Text(const QString& text) { EContour_Seq[0]->setText(text); }
void TOptionPages::setSurfListText(const QString& text) { EsurfList->setText(text); }

QString TOptionPages::selectSurfList()
{
    EsurfList->selectAll();
    return EsurfList->text();
}

bool TOptionPages::takeZagSurfacesEdited()
{
    const bool edited = EzagSURFACES->isModified();
    EzagSURFACES->setModified(false);
    return edited;
}

int TOptionPages::zminBoxWidth() const { return cbZmin->sizeHint().width(); }

void TOptionPages::showNotesIn(reports::Tfrm_Notes_IMG_RTF& notesForm) { notesForm.Set_RTF_Notes(mNotes); }

// --- handlers ---------------------------------------------------------------------------------------
void TOptionPages::RGISO_OCTClick()
{
    const bool iso = ui(RGISO_OCT, _TRADIOGROUP).itemIndex() == 0;
    CBISO->setVisible(iso);
    CBISO_ZAG->setVisible(iso);
    CBOCT->setVisible(!iso);
    CBOCT_ZAG->setVisible(!iso);
    setModified();
}

void TOptionPages::CBBIENClick()
{
    if (runoutColumns) runoutColumns(CBBIEN->isChecked());
    bt_ZAG_BIEN->setEnabled(CBBIEN->isChecked());
    setModified();
}

void TOptionPages::bt_ZAG_BIENClick()
{
    UpLoad_opt_DETAIL_3D_TYPE(m_ctl.options(), ui(cb_DETAIL_3D_TYPE, _TCHECKBOX), m_SET_DETAIL_3D_TYPE);
    if (execRunoutDialog)
        execRunoutDialog(*m_bien);
    else
        m_bien->exec();
    DownLoad_opt_DETAIL_3D_TYPE(m_ctl.options(), cb_DETAIL_3D_TYPE->isChecked(), MAIN_DETAIL_AXE_OR_FLAT_SURF);
}

void TOptionPages::cb_DETAIL_3D_TYPEClick()
{
    m_ctl.options().setValue(iDETAIL_3D_TYPE, RetOne_or_Zerro(cb_DETAIL_3D_TYPE->isChecked()));
    if (m_SET_DETAIL_3D_TYPE) m_SET_DETAIL_3D_TYPE(cb_DETAIL_3D_TYPE->isChecked());
    setModified();
}

void TOptionPages::cbZminClick()
{
    m_ctl.options().setValue(iUSEGRIDZMINVALUE, RetOne_or_Zerro(cbZmin->isChecked()));
    setModified();
}

void TOptionPages::CBOptimClick()
{
    CGOptim->setEnabled(CBOptim->isChecked());
    setModified();
}

void TOptionPages::choosePlanStart(int itemIndex)
{
    TUIControl& starts = ui(RGPLAN_USETTRZAG, _TRADIOGROUP);
    if (itemIndex < 0 || itemIndex >= starts.itemCount()) return;
    starts.setItemIndex(itemIndex);
    RGPLAN_USETTRZAGClick();
}

void TOptionPages::ShowCurrentETPname()
{
    const std::string name = m_ctl.optionsPort().option("ETPTABLENAME");
    lbCurrentETPname->setText(name.empty() ? QStringLiteral("DEFAULT") : QString::fromStdString(name));
}

void TOptionPages::RGPLAN_USETTRZAGClick()
{
    EzagSURFACES->setEnabled(ui(RGPLAN_USETTRZAG, _TRADIOGROUP).itemIndex() == 1);
    bTransDetToZag->setEnabled(!EzagSURFACES->isEnabled());
    setModified();
}

void TOptionPages::CBContour_MakeClick()
{
    FollowContourOptions();
    CBDim_MakeClick();
    HintPanelForContour->setVisible(false);
    setModified();
}

void TOptionPages::CBContourAsListClick()
{
    // The contours are either given as surface lists or made: the list box takes the tick of the
    // box that makes them and greys it; unticking the list box hands the tick back.
    CBContour_Make->setChecked(!CBContourAsList->isChecked());
    FollowContourOptions();
    setModified();
}

void TOptionPages::FollowContourOptions()
{
    const bool asList = CBContourAsList->isChecked();
    CBContour_Make->setEnabled(!asList);
    // A greyed box says why, and what frees it.
    CBContour_Make->setToolTip(asList ? QStringLiteral("Недоступно, пока отмечен флажок \"Перечень поверхностей вместо "
                                                       "контура\".\nСнимите его, чтобы формировать контуры и эскизы.")
                                      : QString());
    const bool made = CBContour_Make->isChecked() && !asList;
    // The rows describe the contours to make, or the surface lists that stand for them.
    const bool rows = made || asList;
    for (QCheckBox* b : CBContour_Seq) b->setEnabled(rows);
    CBContour_Draw_OBSOLETE->setEnabled(false);
    CBDim_Draw_OBSOLETE->setEnabled(false);
    if (sketchCommandsEnabled) sketchCommandsEnabled(made);
    for (int k = 0; k < kContours; ++k) {
        const bool on = CBContour_Seq[std::size_t(k)]->isChecked() && CBContour_Seq[std::size_t(k)]->isEnabled();
        EContour_Seq[std::size_t(k)]->setEnabled(on);
        if (k > 0) {
            ECount_Seq[std::size_t(k)]->setEnabled(on);
            EAngle_Seq[std::size_t(k)]->setEnabled(on);
        }
    }
}

void TOptionPages::CBContour_SeqClick(int k)
{
    QCheckBox* b = CBContour_Seq[std::size_t(k)];
    const bool on = b->isChecked() && b->isEnabled();
    EContour_Seq[std::size_t(k)]->setEnabled(on);
    if (k > 0) {
        ECount_Seq[std::size_t(k)]->setEnabled(on);
        EAngle_Seq[std::size_t(k)]->setEnabled(on);
    }
    setModified();
}

void TOptionPages::CBDim_MakeClick()
{
    const bool d = CBDim_Make->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{CBDim_Mode, CBDim_Ext, CBDim_Ovr, SEDim_Txt, SEDim_Lay, SECanvasDecValue})
        w->setEnabled(d);
    LDim_Txt->setEnabled(SEDim_Txt->isEnabled());
    LDim_Lay->setEnabled(SEDim_Lay->isEnabled());
    LCanvasDecValue->setEnabled(SECanvasDecValue->isEnabled());
    setModified();
}

void TOptionPages::ECount_SeqEditingDone(int k)
{
    QLineEdit* e = ECount_Seq[std::size_t(k)];
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    if (!ok || v == 65535) e->setText(QStringLiteral("1"));
    setModified();
}

void TOptionPages::bbOpeationsLayoutClick() { vleOperationsLayout->setVisible(!vleOperationsLayout->isVisible()); }

void TOptionPages::fseZororaPrintEditingDone()
{
    m_ctl.options().setValue(iZORORAPRNCOEF, FloatToStrTVL(fseZororaPrint->value(), "0.00"));
    setModified();
}

void TOptionPages::vleOperationsLayoutValidateEntry(int row)
{
    QTableWidgetItem* it = vleOperationsLayout->item(row, 1);
    if (!it || row < 0) return;
    bool ok = false;
    const int v = it->text().trimmed().toInt(&ok);
    if (std::size_t(row) >= m_layoutBefore.size()) m_layoutBefore.resize(std::size_t(row) + 1);
    if (!ok || v < 0) {
        const QSignalBlocker block(vleOperationsLayout);
        it->setText(QString::fromStdString(m_layoutBefore[std::size_t(row)]));
        return;
    }
    m_layoutBefore[std::size_t(row)] = it->text().trimmed().toStdString();
    setModified();
}

bool TOptionPages::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mNotes->viewport() && event->type() == QEvent::Wheel && notesWheel) {
        const auto* w = static_cast<QWheelEvent*>(event);
        if (notesWheel(*mNotes, w->angleDelta().y(), w->modifiers())) {
            // The memo's font height is an option.
            controlsChanged();
            return true;
        }
    }
    if (watched == EsurfList && event->type() == QEvent::MouseButtonDblClick) {
        emit surfListDoubleClicked();
        return true;
    }
    if (watched == EzagSURFACES && event->type() == QEvent::Leave) emit zagSurfacesEditingDone();
    if (watched == CBContour_Make && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        HintPanelForContour->setVisible(event->type() == QEvent::Enter);
    return QObject::eventFilter(watched, event);
}

void TOptionPages::placeZminBox(int x, int y, int column11Width)
{
    cbZmin->move(x + 3, y + 3);
    cbZmin->setVisible(column11Width > 9);
    cbZmin->raise();
}

}  // namespace tvl
