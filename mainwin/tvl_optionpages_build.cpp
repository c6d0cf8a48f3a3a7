// mainwin/tvl_optionpages_build.cpp: the layout of the two parameter pages (see
// tvl_optionpages_controls.h).
#include "mainwin/tvl_optionpages_controls.h"

#include "chains/tvl_bien_det_zag.h"
#include "gridsvc/tvl_decimal_comma.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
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

namespace tvl {

namespace {

/// A group of radio buttons or check boxes, one per item; `made`, when given, receives the buttons
/// in the order of the items.
QGroupBox* itemGroup(const QString& caption, const QStringList& items, bool radio, int columns, QWidget* parent,
                     QList<QAbstractButton*>* made = nullptr)
{
    // Qt makes radio buttons exclusive among siblings with the same parent. Giving each group its
    // own box as parent keeps a choice in one group from clearing a choice in another. No button
    // is checked here, so a radio group starts with nothing selected until a value is set from
    // outside.
    auto* box = new QGroupBox(caption, parent);
    auto* lay = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        // The casts give both branches one common type: QRadioButton* and QCheckBox* do not
        // convert to each other, so the conditional would not compile without them.
        QAbstractButton* b = radio ? static_cast<QAbstractButton*>(new QRadioButton(items[i], box))
                                   : static_cast<QAbstractButton*>(new QCheckBox(items[i], box));
        // Items fill the grid row by row. With 2 columns, item 3 goes to row 3 / 2 = 1, column 3 %
        // 2 = 1. `columns` must therefore be at least 1, as zero would divide by zero.
        lay->addWidget(b, i / columns, i % columns);
        // Buttons are appended and the list is not cleared first, so an index in it matches the
        // item index only if the list was empty on entry. Building a page twice into the same
        // structure would leave the pointers of the first build in front.
        if (made) made->append(b);
    }
    return box;
}

// Both ends are included: numbers(1, 4) gives "1", "2", "3", "4", so the text and its index differ
// by `from`. If `from` is greater than `to`, the list is empty.
QStringList numbers(int from, int to)
{
    QStringList l;
    for (int i = from; i <= to; ++i) l << QString::number(i);
    return l;
}

// A new QSpinBox holds 0, and setting the range pulls that into the limits. The control therefore
// starts at `lo` when `lo` is positive: spin(5, 25, ...) shows 5 until a stored value is set.
// Values set later are clamped in the same way, without any error.
QSpinBox* spin(int lo, int hi, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setRange(lo, hi);
    return s;
}

// Shared by the fractional fields of both pages so that they read and write numbers alike. As with
// spin(), the initial 0 is clamped, so fspin(0.5, 3, 0.1, 1, ...) starts at 0.5. `decimals` also
// limits the stored value, not just the display: with 1 decimal, 1.26 becomes 1.3.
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

// The first item is current after the fill, so a combo box made here shows items[0] until told
// otherwise. Being editable, it can hold a text that matches no item, so its value has to be read
// as text and not as an index. With Qt's default insert policy, a new text confirmed with Enter is
// also added at the end of the list.
QComboBox* combo(const QStringList& items, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->addItems(items);
    // A stored text outside the list is shown as it is, so it is written back unchanged.
    c->setEditable(true);
    return c;
}

// The position in this list is not the class number: there are two lettered classes and no "6", so
// "5" is at index 6 while "10" is at index 10. Look classes up by text. The letter in "2а" and
// "3а" is Cyrillic, and a Latin "a" would not compare equal.
const QStringList kOstClasses{QStringLiteral("1"),  QStringLiteral("2"), QStringLiteral("2а"), QStringLiteral("3"),
                              QStringLiteral("3а"), QStringLiteral("4"), QStringLiteral("5"),  QStringLiteral("7"),
                              QStringLiteral("8"),  QStringLiteral("9"), QStringLiteral("10")};

// Each pair is a stage name and the initial number shown beside it, in the row order of the table
// that buildPlanGroup() fills. The numbers are kept as text because they go straight into editable
// cells. The array size is part of the type: an extra row without raising 12 does not compile,
// while a missing one would leave null pointers and show as an empty row.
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

// A page's controls sit in a grid inside a scroll area, so the page fits any window height.
QGridLayout* scrolledPageGrid(QWidget* page, QWidget*& body)
{
    auto* scroll = new QScrollArea(page);
    // Without this the body would keep its own preferred size; with it the body follows the width
    // of the view, and scroll bars appear only when the controls no longer fit.
    scroll->setWidgetResizable(true);
    // The body is created without a parent because setWidget() takes ownership of it just below.
    // It is handed back through the reference, as the caller needs it as parent for the groups it
    // puts in the grid.
    body = new QWidget;
    scroll->setWidget(body);
    // The page must already have a layout when this runs, because the pointer is used without a
    // check.
    page->layout()->addWidget(scroll);
    return new QGridLayout(body);
}

QGroupBox* buildContourGroup(QWidget* body, TOptionPageControls& c)
{
    auto* contours = new QGroupBox(QStringLiteral("Контуры детали"), body);
    auto* cl = new QGridLayout(contours);
    c.CBContour_Make = new QCheckBox(
        QStringLiteral("Использовать описание КОНТУРОВ детали (список поверхностей через запятые)"), contours);
    c.CBContourAsList = new QCheckBox(QStringLiteral("Перечень поверхностей вместо контура"), contours);
    // The grid has four columns: the contour's check box, its surfaces, the copies and the angle.
    // Rows 0 and 1 span all four, row 2 holds the column headings, and contour k takes row 3 + k.
    cl->addWidget(c.CBContour_Make, 0, 0, 1, 4);
    cl->addWidget(c.CBContourAsList, 1, 0, 1, 4);
    cl->addWidget(new QLabel(QStringLiteral("Поверхности"), contours), 2, 1);
    cl->addWidget(new QLabel(QStringLiteral("Копий"), contours), 2, 2);
    cl->addWidget(new QLabel(QStringLiteral("Угол"), contours), 2, 3);
    for (int k = 0; k < kContours; ++k) {
        // The caption and the object name both carry the contour's index, starting at 0. The
        // numbered controls get their names here, in the loop, and are therefore absent from the
        // table in nameControlsOfPage6().
        c.CBContour_Seq[std::size_t(k)] = new QCheckBox(QString::number(k), contours);
        c.CBContour_Seq[std::size_t(k)]->setObjectName(QStringLiteral("CBContour_Seq%1").arg(k));
        c.EContour_Seq[std::size_t(k)] = new QLineEdit(contours);
        c.EContour_Seq[std::size_t(k)]->setObjectName(QStringLiteral("EContour_Seq%1").arg(k));
        cl->addWidget(c.CBContour_Seq[std::size_t(k)], 3 + k, 0);
        cl->addWidget(c.EContour_Seq[std::size_t(k)], 3 + k, 1);
        // Contour 0 has no copies or angle field. Its elements in ECount_Seq and EAngle_Seq are
        // not assigned, so they stay null in a value-initialised structure, and loops over these
        // arrays must start at 1 or test the pointer.
        if (k > 0) {
            c.ECount_Seq[std::size_t(k)] = new QLineEdit(QStringLiteral("-1"), contours);
            c.ECount_Seq[std::size_t(k)]->setObjectName(QStringLiteral("ECount_Seq%1").arg(k));
            c.EAngle_Seq[std::size_t(k)] = new QLineEdit(QStringLiteral("0"), contours);
            c.EAngle_Seq[std::size_t(k)]->setObjectName(QStringLiteral("EAngle_Seq%1").arg(k));
            c.ECount_Seq[std::size_t(k)]->setMaximumWidth(60);
            c.EAngle_Seq[std::size_t(k)]->setMaximumWidth(60);
            cl->addWidget(c.ECount_Seq[std::size_t(k)], 3 + k, 2);
            cl->addWidget(c.EAngle_Seq[std::size_t(k)], 3 + k, 3);
        }
    }
    c.HintPanelForContour = new QLabel(
        QStringLiteral("Контур: номера поверхностей через запятые; \"-\" перед первым номером - зеркальное отражение,\n"
                       "\"+\" перед номером - сторона конуса. Копии и угол: число и расположение вырезов вокруг оси."),
        contours);
    // The hint is hidden explicitly, so it stays hidden when the page itself is shown, until
    // someone calls setVisible(true) on it. While hidden it takes no room in the grid.
    c.HintPanelForContour->setVisible(false);
    // Rows 8 and 9 are fixed, which leaves rows 3 to 7 for contours, that is five of them. If
    // kContours grows beyond 5, these two rows must move down, or contour 5 (3 + 5 = 8) shares its
    // cells with the hint.
    cl->addWidget(c.HintPanelForContour, 8, 0, 1, 4);
    c.EsurfList = new QLineEdit(contours);
    // Read-only and not disabled: the user cannot change the list but can still select and copy
    // surface numbers from it into the contour fields above.
    c.EsurfList->setReadOnly(true);
    c.EsurfList->setObjectName(QStringLiteral("EsurfList"));
    cl->addWidget(new QLabel(QStringLiteral("Список поверхностей модели:"), contours), 9, 0);
    cl->addWidget(c.EsurfList, 9, 1, 1, 3);
    return contours;
}

QGroupBox* buildSketchDimGroup(QWidget* body, TOptionPageControls& c)
{
    auto* dims = new QGroupBox(QStringLiteral("Размеры эскизов"), body);
    auto* dl = new QGridLayout(dims);
    c.CBDim_Make = new QCheckBox(QStringLiteral("Формировать графическую структуру РАЗМЕРОВ"), dims);
    c.CBDim_Mode = new QCheckBox(QStringLiteral("Разнесенная простановка размеров"), dims);
    c.CBDim_Ext = new QCheckBox(QStringLiteral("Размещать размеры за пределами контура"), dims);
    c.CBDim_Ovr = new QCheckBox(QStringLiteral("Допускать перекрытие размерной линией поверхностей детали"), dims);
    dl->addWidget(c.CBDim_Make, 0, 0, 1, 2);
    dl->addWidget(c.CBDim_Mode, 1, 0, 1, 2);
    dl->addWidget(c.CBDim_Ext, 2, 0, 1, 2);
    dl->addWidget(c.CBDim_Ovr, 3, 0, 1, 2);
    // Stepping starts from the lower limit, so the arrows give 0.1, 0.3, 0.5 and so on, and the
    // last step from 9.9 stops at 10. Typing reaches the values in between, such as 0.2.
    c.SEDim_Txt = fspin(0.1, 10, 0.2, 1, dims);
    c.SEDim_Lay = spin(5, 25, dims);
    c.SECanvasDecValue = spin(1, 8, dims);
    // These three captions are kept in the structure, unlike most labels on the page, so code
    // outside the builder can reach them together with the fields they describe.
    c.LDim_Txt = new QLabel(QStringLiteral("Высота текста:"), dims);
    c.LDim_Lay = new QLabel(QStringLiteral("Число слоев размерных линий:"), dims);
    c.LCanvasDecValue = new QLabel(QStringLiteral("Масштаб поля размещения:"), dims);
    dl->addWidget(c.LDim_Txt, 4, 0);
    dl->addWidget(c.SEDim_Txt, 4, 1);
    dl->addWidget(c.LDim_Lay, 5, 0);
    dl->addWidget(c.SEDim_Lay, 5, 1);
    dl->addWidget(c.LCanvasDecValue, 6, 0);
    dl->addWidget(c.SECanvasDecValue, 6, 1);
    c.CBContour_Draw_OBSOLETE = new QCheckBox(QStringLiteral("Рисовать контур"), dims);
    c.CBDim_Draw_OBSOLETE = new QCheckBox(QStringLiteral("Рисовать размеры"), dims);
    c.CBPlan_Draw = new QCheckBox(QStringLiteral("Рисовать этапы обработки"), dims);
    // Disabling blocks only the user. Both boxes still exist, have object names and can be checked
    // from code, so a stored state can be put into them and read back.
    c.CBContour_Draw_OBSOLETE->setEnabled(false);
    c.CBDim_Draw_OBSOLETE->setEnabled(false);
    dl->addWidget(c.CBContour_Draw_OBSOLETE, 7, 0);
    dl->addWidget(c.CBDim_Draw_OBSOLETE, 7, 1);
    dl->addWidget(c.CBPlan_Draw, 8, 0);

    return dims;
}

QGroupBox* buildPlanGroup(QWidget* body, TOptionPageControls& c)
{
    auto* plan = new QGroupBox(QStringLiteral("Этапы обработки"), body);
    auto* pl = new QGridLayout(plan);
    // Each profile is one text of four comma-separated numbers, and nothing here splits it. Since
    // combo() is editable, the user can also enter a combination that is not offered.
    c.CBPLAN_DIFFPROF = combo(
        {QStringLiteral("1,2,3,4"), QStringLiteral("2,3,3,4"), QStringLiteral("1,1,2,3"), QStringLiteral("3,4,4,4")},
        plan);
    c.CBPLAN_CUTITSTEP = combo(numbers(1, 4), plan);
    pl->addWidget(new QLabel(QStringLiteral("Профили точности:"), plan), 0, 0);
    pl->addWidget(c.CBPLAN_DIFFPROF, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("Шаг квалитета:"), plan), 1, 0);
    pl->addWidget(c.CBPLAN_CUTITSTEP, 1, 1);
    c.LEdimBASES = new QLineEdit(plan);
    pl->addWidget(new QLabel(QStringLiteral("Базы размеров:"), plan), 2, 0);
    pl->addWidget(c.LEdimBASES, 2, 1);
    // planStartButtons gets index 0 for the technology table and index 1 for the blank's surfaces.
    // The caption of the second choice ends in a colon because the field for those surfaces,
    // EzagSURFACES, follows directly in row 4.
    c.RGPLAN_USETTRZAG =
        itemGroup(QStringLiteral("Возможные начала технолог. размеров: "),
                  {QStringLiteral("из таблицы <Технология>"), QStringLiteral("поверхности заготовки:")}, true, 1, plan,
                  &c.planStartButtons);
    pl->addWidget(c.RGPLAN_USETTRZAG, 3, 0, 1, 2);
    c.EzagSURFACES = new QLineEdit(plan);
    pl->addWidget(c.EzagSURFACES, 4, 0, 1, 2);
    c.bTransDetToZag = new QPushButton(QStringLiteral("Задать ЗАГОТОВКУ по Чертежу детали"), plan);
    pl->addWidget(c.bTransDetToZag, 5, 0, 1, 2);
    c.ELeftSide = new QLineEdit(plan);
    pl->addWidget(new QLabel(QStringLiteral("Левый торец:"), plan), 6, 0);
    pl->addWidget(c.ELeftSide, 6, 1);
    c.CBaddBASES = new QCheckBox(QStringLiteral("Дополнительные базы"), plan);
    c.cbETtemplate = new QCheckBox(QStringLiteral("Использовать шаблон этапов обработки"), plan);
    c.cbAddZagotTurning = new QCheckBox(QStringLiteral("Добавить обработку заготовки"), plan);
    pl->addWidget(c.CBaddBASES, 7, 0, 1, 2);
    pl->addWidget(c.cbETtemplate, 8, 0, 1, 2);
    pl->addWidget(c.cbAddZagotTurning, 9, 0, 1, 2);
    c.bbOpeationsLayout = new QPushButton(QStringLiteral("Номера операций этапов"), plan);
    pl->addWidget(c.bbOpeationsLayout, 10, 0, 1, 2);
    // The row count is given up front because setItem() does not add rows: an item for a row
    // outside the table would not be shown.
    c.vleOperationsLayout = new QTableWidget(int(kStageLayout.size()), 2, plan);
    c.vleOperationsLayout->setHorizontalHeaderLabels({QStringLiteral("Этап"), QStringLiteral("Номер")});
    c.vleOperationsLayout->verticalHeader()->setVisible(false);
    for (int r = 0; r < int(kStageLayout.size()); ++r) {
        auto* name = new QTableWidgetItem(QString::fromUtf8(kStageLayout[std::size_t(r)].first));
        // Only the editable flag is removed, so a stage name can still be selected but not
        // retyped. The number beside it keeps the default flags and can be edited. The table owns
        // both items once they are set.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        c.vleOperationsLayout->setItem(r, 0, name);
        c.vleOperationsLayout->setItem(r, 1,
                                       new QTableWidgetItem(QString::fromUtf8(kStageLayout[std::size_t(r)].second)));
    }
    // The table starts hidden under its button in row 11 and takes no space there, so the rows
    // around it close up until it is shown.
    c.vleOperationsLayout->setVisible(false);
    pl->addWidget(c.vleOperationsLayout, 11, 0, 1, 2);
    // The stage-template editor and the name of the project's template (the CAD module binds them).
    c.bbETtemplate = new QPushButton(QStringLiteral("Шаблоны Этапов Обработки"), plan);
    // This button and the label after it are named on the spot. They are not in the table of
    // nameControlsOfPage6(), so a rename has to be made here.
    c.bbETtemplate->setObjectName(QStringLiteral("bbETtemplate"));
    c.lbCurrentETPname = new QLabel(plan);
    c.lbCurrentETPname->setObjectName(QStringLiteral("lbCurrentETPname"));
    pl->addWidget(c.bbETtemplate, 12, 0);
    pl->addWidget(c.lbCurrentETPname, 12, 1);

    return plan;
}

QGroupBox* buildNotesGroup(QWidget* body, TOptionPageControls& c)
{
    auto* notes = new QGroupBox(QStringLiteral("Заметки"), body);
    auto* nl = new QVBoxLayout(notes);
    c.mNotes = new QTextEdit(notes);
    // Text pasted from other programs loses its formatting, so the notes hold plain text only.
    c.mNotes->setAcceptRichText(false);
    c.cbNotes = new QCheckBox(QStringLiteral("Печатать заметки"), notes);
    c.cbZororaPrint = new QCheckBox(QStringLiteral("Печатать Чертилку"), notes);
    c.fseZororaPrint = fspin(1, 3, 0.1, 1, notes);
    nl->addWidget(c.mNotes);
    nl->addWidget(c.cbNotes);
    // The row layout has no parent at first; addLayout() below hands it to the group's layout,
    // which then gives the check box and the number field their place side by side.
    auto* zl = new QHBoxLayout;
    zl->addWidget(c.cbZororaPrint);
    zl->addWidget(c.fseZororaPrint);
    nl->addLayout(zl);

    return notes;
}

/// The object names of page 6's controls (the settings and the tests know them by these).
void nameControlsOfPage6(TOptionPageControls& c)
{
    // Every member listed must already point to a widget, because the loop below uses each pointer
    // without a test. A control added to page 6 needs a row here, or setObjectName() in its
    // builder, before it can be found by name. The cast to QWidget* works because the full widget
    // classes are included above.
    const std::pair<QWidget*, const char*> names[] = {{c.CBContour_Make, "CBContour_Make"},
                                                      {c.CBContourAsList, "CBContourAsList"},
                                                      {c.CBDim_Make, "CBDim_Make"},
                                                      {c.CBDim_Mode, "CBDim_Mode"},
                                                      {c.CBDim_Ext, "CBDim_Ext"},
                                                      {c.CBDim_Ovr, "CBDim_Ovr"},
                                                      {c.SEDim_Txt, "SEDim_Txt"},
                                                      {c.SEDim_Lay, "SEDim_Lay"},
                                                      {c.SECanvasDecValue, "SECanvasDecValue"},
                                                      {c.CBPlan_Draw, "CBPlan_Draw"},
                                                      {c.CBContour_Draw_OBSOLETE, "CBContour_Draw_OBSOLETE"},
                                                      {c.CBDim_Draw_OBSOLETE, "CBDim_Draw_OBSOLETE"},
                                                      {c.CBPLAN_DIFFPROF, "CBPLAN_DIFFPROF"},
                                                      {c.CBPLAN_CUTITSTEP, "CBPLAN_CUTITSTEP"},
                                                      {c.LEdimBASES, "LEdimBASES"},
                                                      {c.RGPLAN_USETTRZAG, "RGPLAN_USETTRZAG"},
                                                      {c.EzagSURFACES, "EzagSURFACES"},
                                                      {c.ELeftSide, "ELeftSide"},
                                                      {c.bTransDetToZag, "bTransDetToZag"},
                                                      {c.CBaddBASES, "CBaddBASES"},
                                                      {c.cbETtemplate, "cbETtemplate"},
                                                      {c.cbAddZagotTurning, "cbAddZagotTurning"},
                                                      {c.vleOperationsLayout, "vleOperationsLayout"},
                                                      {c.mNotes, "mNotes"},
                                                      {c.cbNotes, "cbNotes"},
                                                      {c.cbZororaPrint, "cbZororaPrint"},
                                                      {c.fseZororaPrint, "fseZororaPrint"},
                                                      {c.HintPanelForContour, "HintPanelForContour"},
                                                      {c.LDim_Txt, "LDim_Txt"},
                                                      {c.LDim_Lay, "LDim_Lay"},
                                                      {c.LCanvasDecValue, "LCanvasDecValue"},
                                                      {c.bbOpeationsLayout, "bbOpeationsLayout"}};
    // The names are plain ASCII identifiers, so the Latin-1 conversion keeps them exactly as
    // written.
    for (const auto& [w, n] : names) w->setObjectName(QString::fromLatin1(n));
}

}  // namespace

// The box is returned and not stored: neither page builder sets cbZmin in TOptionPageControls, so
// the caller has to assign it there if others are to find it. It has no caption, which leaves the
// tooltip as the only text that tells the user what it means.
QCheckBox* buildZminBox(QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QStringLiteral("cbZmin"));
    box->setToolTip(QStringLiteral("Учет заданного припуска"));
    return box;
}

// --- page 5 -----------------------------------------------------------------------------------------
void buildTvlOptionsPage(QWidget* page, TOptionPageControls& c)
{
    // scrolledPageGrid() sets this pointer, so it must be called before any group is created with
    // `body` as its parent.
    QWidget* body = nullptr;
    QGridLayout* lay = scrolledPageGrid(page, body);

    auto* calc = new QGroupBox(QStringLiteral("Параметры расчета"), body);
    auto* cf = new QFormLayout(calc);
    // The fields of this group start at their lower limits, here 2, and the builder loads no
    // settings. What the user sees as the current value must be set after the page is built.
    c.SELGAUSS = spin(2, 20, calc);
    cf->addRow(QStringLiteral("Коэффициент риска (LGAUSS):"), c.SELGAUSS);
    c.FSEPOGR = fspin(0.5, 3, 0.1, 1, calc);
    cf->addRow(QStringLiteral("Погрешность (POGR):"), c.FSEPOGR);
    // With one decimal and a step of 0.1 this field can hold just four values: 1.0, 1.1, 1.2 and
    // 1.3. A stored 1.25 would be rounded, and 1.5 would be cut to 1.3.
    c.FSEZKPR = fspin(1, 1.3, 0.1, 1, calc);
    cf->addRow(QStringLiteral("Коэффициент припуска (ZKPR):"), c.FSEZKPR);
    c.CBAPROXDOP = new QCheckBox(QStringLiteral("Округление допусков"), calc);
    c.CBAPROXNOM = new QCheckBox(QStringLiteral("Округление номиналов"), calc);
    cf->addRow(c.CBAPROXDOP);
    cf->addRow(c.CBAPROXNOM);
    c.seNomFormatSize = spin(1, 3, calc);
    cf->addRow(QStringLiteral("Знаков после точки в номинале:"), c.seNomFormatSize);
    c.cbSaveTTR_Z_use_Flag =
        new QCheckBox(QStringLiteral("Сохранение флага \"Учет заданного припуска\" в проекте"), calc);
    cf->addRow(c.cbSaveTTR_Z_use_Flag);
    c.seMAXOPTIM = spin(1, 10, calc);
    cf->addRow(QStringLiteral("Число вариантов оптимизации:"), c.seMAXOPTIM);
    c.cb_DETAIL_3D_TYPE = new QCheckBox(QStringLiteral("Тело вращения"), calc);
    cf->addRow(c.cb_DETAIL_3D_TYPE);
    c.bbSelectCalcMode = new QPushButton(QStringLiteral("Режимы расчета по операциям"), calc);
    // Named here and not in the table at the end of the function.
    c.bbSelectCalcMode->setObjectName(QStringLiteral("bbSelectCalcMode"));
    cf->addRow(c.bbSelectCalcMode);
    lay->addWidget(calc, 0, 0);

    auto* tol = new QGroupBox(QStringLiteral("Допуски и биения"), body);
    auto* tl = new QGridLayout(tol);
    // In isoOctButtons, index 0 is ISO and index 1 is ОСТ. Two columns put both in one row. The
    // two choices correspond to the two columns of combo boxes below: CBISO and CBISO_ZAG on the
    // left, CBOCT and CBOCT_ZAG on the right.
    c.RGISO_OCT = itemGroup(QStringLiteral("Неуказанные отклонения размеров"),
                            {QStringLiteral("ISO"), QStringLiteral("ОСТ")}, true, 2, tol, &c.isoOctButtons);
    tl->addWidget(c.RGISO_OCT, 0, 0, 1, 4);
    c.CBISO = combo(numbers(1, 17), tol);
    c.CBISO_ZAG = combo(numbers(1, 17), tol);
    c.CBOCT = combo(kOstClasses, tol);
    c.CBOCT_ZAG = combo(kOstClasses, tol);
    // On an editable combo box setCurrentText() changes the text of the edit field but not
    // currentIndex(), which stays at 0 here although "5" is shown. Read these boxes with
    // currentText(). The two ISO boxes get no such start value and show "1".
    c.CBOCT->setCurrentText(QStringLiteral("5"));
    c.CBOCT_ZAG->setCurrentText(QStringLiteral("10"));
    tl->addWidget(new QLabel(QStringLiteral("Деталь:"), tol), 1, 0);
    tl->addWidget(c.CBISO, 1, 1);
    tl->addWidget(c.CBOCT, 1, 2);
    tl->addWidget(new QLabel(QStringLiteral("Заготовка:"), tol), 2, 0);
    tl->addWidget(c.CBISO_ZAG, 2, 1);
    tl->addWidget(c.CBOCT_ZAG, 2, 2);
    c.CBBIEN = new QCheckBox(QStringLiteral("Учет биений"), tol);
    c.bt_ZAG_BIEN = new QPushButton(QStringLiteral("Параметры"), tol);
    tl->addWidget(c.CBBIEN, 3, 0);
    tl->addWidget(c.bt_ZAG_BIEN, 3, 1);
    // Made directly and not through combo(), so it is not editable and can hold only listed
    // entries. "Все" comes first, which shifts the digits by one: direction 0 is at index 1 and
    // direction 9 at index 10.
    c.CBDIR = new QComboBox(tol);
    c.CBDIR->addItems(QStringList{QStringLiteral("Все")} + numbers(0, 9));
    tl->addWidget(new QLabel(QStringLiteral("Направление:"), tol), 4, 0);
    tl->addWidget(c.CBDIR, 4, 1);
    // No button list is passed here, nor for CGOptim below, so their buttons can be reached only
    // as children of the group box. They are created in item order.
    c.rgZcheme =
        itemGroup(QStringLiteral("Схема учета задаваемого припуска"),
                  {QStringLiteral("Припуск на сторону"), QStringLiteral("Припуск по технологии")}, true, 1, tol);
    tl->addWidget(c.rgZcheme, 5, 0, 1, 4);
    lay->addWidget(tol, 0, 1);

    c.CBOptim = new QCheckBox(QStringLiteral("Оптимизация размерных связей"), body);
    lay->addWidget(c.CBOptim, 1, 0);
    // The captions count from 1 but the buttons from 0: "3. Учет минимальных припусков" is the
    // button at index 2. The order carries meaning for code that goes by position, so add new
    // options at the end.
    c.CGOptim =
        itemGroup(QStringLiteral("Оптимизация размерных связей. Параметры:"),
                  {QStringLiteral("1. Вес чертежного размера определяется квалитетом, а не допуском"),
                   QStringLiteral("2. Вес технологического размера определяется квалитетом"),
                   QStringLiteral("3. Учет минимальных припусков"), QStringLiteral("4. Учет отклонений расположения"),
                   QStringLiteral("5. Предпочтение размеров от баз"),
                   QStringLiteral("6. Минимизация числа звеньев размерных цепей"),
                   QStringLiteral("7. Оптимизация по кратчайшим цепям, замыкаемым чертежными размерами")},
                  false, 1, body);
    lay->addWidget(c.CGOptim, 2, 0);

    // printItems follows the order of these captions, 0 to 6. In two columns the seventh item,
    // index 6, stands alone in row 3. The group is created as a child of `body` and moves to `prn`
    // when it is added to that widget's layout.
    c.CGPRIN = itemGroup(QStringLiteral("Включить в состав файла результатов для печати:"),
                         {QStringLiteral("Данные чертежа и технологии"), QStringLiteral("Графическую схему"),
                          QStringLiteral("Размерные цепи"), QStringLiteral("Поверочные расчеты"),
                          QStringLiteral("Цех, шифр, разработчик"), QStringLiteral("Предупреждения системы"),
                          QStringLiteral("Параметры расчета")},
                         false, 2, body, &c.printItems);
    auto* prn = new QWidget(body);
    auto* pl = new QVBoxLayout(prn);
    pl->addWidget(c.CGPRIN);
    auto* gc = new QFormLayout;
    c.seGrChemaDecCoef = spin(1, 3, prn);
    gc->addRow(QStringLiteral("Масштаб графической схемы:"), c.seGrChemaDecCoef);
    pl->addLayout(gc);
    // The print block starts in row 1 and spans two rows, so it stands to the right of both
    // CBOptim (row 1) and CGOptim (row 2).
    lay->addWidget(prn, 1, 1, 2, 1);

    auto* who = new QGroupBox(QStringLiteral("Цех, шифр, разработчик"), body);
    auto* wf = new QFormLayout(who);
    c.EDTPDESIGNER = new QLineEdit(who);
    c.EDWORKSHOP = new QLineEdit(who);
    c.EDPARTNUMBER = new QLineEdit(who);
    wf->addRow(QStringLiteral("Разработчик:"), c.EDTPDESIGNER);
    wf->addRow(QStringLiteral("Цех:"), c.EDWORKSHOP);
    wf->addRow(QStringLiteral("Шифр детали:"), c.EDPARTNUMBER);
    lay->addWidget(who, 3, 0, 1, 2);

    c.gbAfterCalc = new QGroupBox(QStringLiteral("После размерного технологического расчета"), body);
    auto* al = new QVBoxLayout(c.gbAfterCalc);
    // This switch is worded in the negative: checked means the board is not built. The other two
    // in the group are positive, so take care not to treat all three alike.
    c.cbNotShowKTMafterCLASSIC =
        new QCheckBox(QStringLiteral("Не строить Dariz AZO после размерного технологического расчета"), c.gbAfterCalc);
    c.cbTOPOLOGY_CONTROL = new QCheckBox(QStringLiteral("Контроль топологии детали после расчета"), c.gbAfterCalc);
    c.CBIMPORTTTR = new QCheckBox(QStringLiteral("Импорт таблицы технологии после расчета"), c.gbAfterCalc);
    al->addWidget(c.cbNotShowKTMafterCLASSIC);
    al->addWidget(c.cbTOPOLOGY_CONTROL);
    al->addWidget(c.CBIMPORTTTR);
    lay->addWidget(c.gbAfterCalc, 4, 0, 1, 2);
    // Row 5 is empty and takes all the spare height, which keeps the groups packed at the top in a
    // tall window. A new group placed in row 5 would need the stretch moved to the row after it.
    lay->setRowStretch(5, 1);

    // This runs last because each entry copies the pointer as it is now: a control created after
    // this table would be entered as null or as a stale pointer, and the loop would use it
    // unchecked. cbZmin is left out because it is not created on this page.
    const std::pair<QWidget*, const char*> names[] = {{c.cb_DETAIL_3D_TYPE, "cb_DETAIL_3D_TYPE"},
                                                      {c.CBOptim, "CBOptim"},
                                                      {c.CGOptim, "CGOptim"},
                                                      {c.RGISO_OCT, "RGISO_OCT"},
                                                      {c.CBISO, "CBISO"},
                                                      {c.CBISO_ZAG, "CBISO_ZAG"},
                                                      {c.CBOCT, "CBOCT"},
                                                      {c.CBOCT_ZAG, "CBOCT_ZAG"},
                                                      {c.EDTPDESIGNER, "EDTPDESIGNER"},
                                                      {c.EDWORKSHOP, "EDWORKSHOP"},
                                                      {c.EDPARTNUMBER, "EDPARTNUMBER"},
                                                      {c.CBBIEN, "CBBIEN"},
                                                      {c.bt_ZAG_BIEN, "bt_ZAG_BIEN"},
                                                      {c.CBDIR, "CBDIR"},
                                                      {c.rgZcheme, "rgZcheme"},
                                                      {c.SELGAUSS, "SELGAUSS"},
                                                      {c.FSEPOGR, "FSEPOGR"},
                                                      {c.FSEZKPR, "FSEZKPR"},
                                                      {c.CBAPROXDOP, "CBAPROXDOP"},
                                                      {c.CBAPROXNOM, "CBAPROXNOM"},
                                                      {c.seNomFormatSize, "seNomFormatSize"},
                                                      {c.cbSaveTTR_Z_use_Flag, "cbSaveTTR_Z_use_Flag"},
                                                      {c.CGPRIN, "CGPRIN"},
                                                      {c.seGrChemaDecCoef, "seGrChemaDecCoef"},
                                                      {c.seMAXOPTIM, "seMAXOPTIM"},
                                                      {c.gbAfterCalc, "gbAfterCalc"},
                                                      {c.cbNotShowKTMafterCLASSIC, "cbNotShowKTMafterCLASSIC"},
                                                      {c.cbTOPOLOGY_CONTROL, "cbTOPOLOGY_CONTROL"},
                                                      {c.CBIMPORTTTR, "CBIMPORTTTR"}};
    for (const auto& [w, n] : names) w->setObjectName(QString::fromLatin1(n));
}

// --- page 6 -----------------------------------------------------------------------------------------
void buildNvxOptionsPage(QWidget* page, TOptionPageControls& c)
{
    QWidget* body = nullptr;
    QGridLayout* lay = scrolledPageGrid(page, body);
    // Each builder fills its own members of `c` and returns the finished group, so the four can be
    // reordered or moved to other cells freely. No row has a stretch here, unlike page 5, so the
    // groups themselves share any spare height.
    lay->addWidget(buildContourGroup(body, c), 0, 0);
    lay->addWidget(buildSketchDimGroup(body, c), 0, 1);
    lay->addWidget(buildPlanGroup(body, c), 1, 0);
    lay->addWidget(buildNotesGroup(body, c), 1, 1);
    // Must stay after the four builders, since it names controls from all of them.
    nameControlsOfPage6(c);
}

Tfrm_BIEN_DET_ZAG* buildRunoutDialog(QWidget* parent)
{
    auto* d = new Tfrm_BIEN_DET_ZAG(parent);
    d->setObjectName(QStringLiteral("frm_BIEN_DET_ZAG"));
    // These two fields are created by the dialog and not by fspin(), so the same number handling
    // is applied to them afterwards. Only locale and comma are touched; range, step and decimals
    // stay as the dialog set them. A further fractional field in the dialog has to be added to
    // this list to read numbers in the same way.
    for (QDoubleSpinBox* s : {d->BIEN_DET_VALUE, d->BIEN_ZAG_VALUE}) {
        s->setLocale(QLocale::c());
        AcceptDecimalComma(s);
    }
    return d;
}

}  // namespace tvl
