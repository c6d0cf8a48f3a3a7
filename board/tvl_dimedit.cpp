// board/tvl_dimedit.cpp: the dimension edit dialog.
#include "board/tvl_dimedit.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "board/tvl_ktm_ports.h"
#include "board/tvl_plato_canvas.h"
#include "board/tvl_surfedit.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {
// One row per radio button. The row number is also the button's id in the group, so the order of
// kTypes fixes both the display and the index conversions.
struct TypeItem {
    const char* caption;
    int code;
    const char* letter;
};
// "Радиальный " ends with a blank.
const TypeItem kTypes[6] = {{"Линейный", 3, "L"},     {"Диаметральный", 4, "D"}, {"Радиальный ", 5, "R"},
                            {"Симметричный", 6, "T"}, {"Цементация", 200, "C"},  {"Покрытие", 400, "P"}};
// Red and blue are both C0, so this value reads the same in either byte order.
const std::int32_t clMoneyGreen = 0xC0DCC0;

// Changes only the Base role, the background of a line edit, in a copy of the field's palette, so
// its other colours stay.
void setFieldColor(QLineEdit* e, std::int32_t c)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, WinColorToQColor(c));
    e->setPalette(p);
}
}  // namespace

// Blanks around the number are accepted: " 12 " passes. Empty text, "0", "-3", "1.5" and a number
// too large for int all fail.
bool check_valid_dim_surf_ID(const std::string& surfID)
{
    bool ok = false;
    const int v = QString::fromStdString(surfID).trimmed().toInt(&ok);
    return ok && !surfID.empty() && v > 0;
}

// The result serves as button id too: code 200 gives 4, and an unlisted code gives -1, which
// selectTypeIndex takes as "check none".
int _getrgDimTypeIndex_Via_DimType(int dimType)
{
    for (int i = 0; i < 6; ++i)
        if (kTypes[i].code == dimType) return i;
    return -1;
}

int _getDimType_Via_rgDimTypeIndex(int index) { return index >= 0 && index < 6 ? kTypes[index].code : -1; }

std::string _getDimTypeLetter_Via_rgDimTypeIndex(int index)
{
    return index >= 0 && index < 6 ? kTypes[index].letter : " ";
}

// Keeps a reference to messages, so that object must outlive the dialog. Controls are built first
// and signals connected last.
Ttvl_KTM_DimEditForm::Ttvl_KTM_DimEditForm(TKtmMessages& messages, QWidget* parent)
    : QDialog(parent), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Параметры размера"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(289, 454);
    auto* top = new QVBoxLayout(this);
    m_ui.pnlAlias = new QWidget(this);
    auto* col = new QVBoxLayout(m_ui.pnlAlias);
    col->setContentsMargins(4, 4, 4, 4);
    // The edit pointer is taken by reference, so each call fills its member of m_ui. The label is
    // returned so that a caller can add to it, as the grade field does with its tooltip. The order
    // of the calls is the order on screen.
    auto addField = [&](const char* caption, QLineEdit*& ed, const char* name) {
        auto* l = new QLabel(QString::fromUtf8(caption), m_ui.pnlAlias);
        ed = new QLineEdit(m_ui.pnlAlias);
        ed->setObjectName(QString::fromLatin1(name));
        l->setBuddy(ed);
        col->addWidget(l);
        col->addWidget(ed);
        return l;
    };
    addField("Имя размера", m_ui.edDimID, "edDimID");
    addField("Начало размера", m_ui.edSurfNR, "edSurfNR");
    addField("Конец размера", m_ui.edSurfKR, "edSurfKR");
    addField("Номинальное значение", m_ui.edDimNom, "edDimNom");
    addField("Верхнее отклонение", m_ui.edDimBO, "edDimBO");
    addField("Нижнее отклонение", m_ui.edDimHO, "edDimHO");
    addField("Минимальный припуск - Zmin", m_ui.edZmin, "edZmin");
    addField("Экономический квалитет - IT", m_ui.edIT, "edIT")
        ->setToolTip(QStringLiteral("Целевой экономически-целесообразный квалитет точности при "
                                    "механообработке на данной операции"));
    addField("Порядковый номер обработки", m_ui.edSeqNo, "edSeqNo");
    top->addWidget(m_ui.pnlAlias);

    m_ui.edDimID->setReadOnly(true);
    setFieldColor(m_ui.edDimID, clMoneyGreen);
    // The pattern also matches empty text, so the grade and the sequence number may be left blank.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit* e : {m_ui.edSurfNR, m_ui.edSurfKR}) {
        e->setReadOnly(true);
        e->setValidator(digits);
    }
    m_ui.edIT->setValidator(digits);
    m_ui.edSeqNo->setValidator(digits);
    // These four take decimals, so their keys pass through eventFilter, which turns a comma into a
    // point, instead of the digit validator.
    for (QLineEdit* e : {m_ui.edDimNom, m_ui.edDimBO, m_ui.edDimHO, m_ui.edZmin}) e->installEventFilter(this);

    m_ui.rgDimType = new QGroupBox(QStringLiteral("Тип размера"), this);
    m_ui.rgDimType->setToolTip(QStringLiteral("Тип размера, определяющий коэффициент для номинала и отклонений"));
    auto* tl = new QVBoxLayout(m_ui.rgDimType);
    m_ui.rgDimTypeButtons = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(kTypes[i].caption), m_ui.rgDimType);
        tl->addWidget(rb);
        // The explicit id ties the button to its row in kTypes; without it Qt would assign
        // negative ids and the conversions would fail.
        m_ui.rgDimTypeButtons->addButton(rb, i);
    }
    top->addWidget(m_ui.rgDimType);

    m_ui.pnlManage = new QWidget(this);
    auto* ml = new QHBoxLayout(m_ui.pnlManage);
    ml->addStretch(1);
    m_ui.bbCancel = new QPushButton(QStringLiteral("Отмена"), m_ui.pnlManage);
    m_ui.bbSetParams = new QPushButton(QStringLiteral("Установить"), m_ui.pnlManage);
    // Push buttons in a dialog are auto-default, so Enter in a field would press one of them.
    // Switching this off for both makes Enter harmless while typing.
    m_ui.bbSetParams->setAutoDefault(false);
    m_ui.bbCancel->setAutoDefault(false);
    ml->addWidget(m_ui.bbCancel);
    ml->addWidget(m_ui.bbSetParams);
    top->addWidget(m_ui.pnlManage);

    // The field's designed colour is aqua.
    Good_surfID_color = 0xFFFF00;
    // Colours are stored as blue, green, red, so this is yellow. It marks a base surface whose
    // number fails check_valid_dim_surf_ID.
    Bad_surfID_color = 0x00FFFF;
    setFieldColor(m_ui.edSurfNR, Good_surfID_color);
    setFieldColor(m_ui.edSurfKR, Good_surfID_color);

    // idClicked comes from a real click and not from setChecked, so selecting the type during a
    // load does not overwrite the loaded identifier.
    connect(m_ui.rgDimTypeButtons, &QButtonGroup::idClicked, this, [this](int) { rgDimTypeClick(); });
    connect(m_ui.bbCancel, &QPushButton::clicked, this, [this] { done(kKtmCancel); });
    connect(m_ui.bbSetParams, &QPushButton::clicked, this, [this] {
        // The window takes the button's modal result as its own before the handler runs.
        const int windowResult = bbSetParamsModalResult;
        // The handler may change the stored result, and done() then checks the new value. First
        // press without a type: 6 is passed, 4 is stored, the dialog stays open. Next press with a
        // type: 4 is passed, 6 is stored, and it closes with 4. A caller should therefore test for
        // Cancel and not for 6.
        bbSetParamsClick();
        done(windowResult);
    });
}

// Gives -1 when no button is checked, the same "no item" value that the conversion functions
// accept.
int Ttvl_KTM_DimEditForm::selectedTypeIndex() const { return m_ui.rgDimTypeButtons->checkedId(); }

// A negative index clears the choice. An index from 6 up has no button and leaves the current
// choice as it is.
void Ttvl_KTM_DimEditForm::selectTypeIndex(int index)
{
    if (index < 0) {
        // A button group keeps one button checked; leaving none checked needs exclusivity off.
        m_ui.rgDimTypeButtons->setExclusive(false);
        for (auto* b : m_ui.rgDimTypeButtons->buttons()) b->setChecked(false);
        m_ui.rgDimTypeButtons->setExclusive(true);
    } else if (auto* b = m_ui.rgDimTypeButtons->button(index)) {
        b->setChecked(true);
    }
}

std::string Ttvl_KTM_DimEditForm::_getDimTypeFrom_rgDimType() const
{
    return _getDimTypeLetter_Via_rgDimTypeIndex(selectedTypeIndex());
}

// An unknown type code leaves no type checked. The surface numbers are coloured by validity on
// each load, so a colour from the previous dimension does not remain.
void Ttvl_KTM_DimEditForm::LoadDimParamsInEdittor(int dimType, const std::string& sDimID, const std::string& sNR,
                                                  const std::string& sKR, const std::string& sNOM,
                                                  const std::string& sBO, const std::string& sHO,
                                                  const std::string& sZmin, const std::string& sIT,
                                                  const std::string& sSeqNO, bool FirstTimeEdit)
{
    selectTypeIndex(_getrgDimTypeIndex_Via_DimType(dimType));
    // Even a valid dimType is dropped on a first edit, so the user has to pick a type:
    // bbSetParamsClick refuses to set without one.
    if (FirstTimeEdit) selectTypeIndex(-1);
    // Field texts: Qt's trim of the text itself (every Unicode space, as the fields are read back).
    auto q = [](const std::string& s) { return QString::fromStdString(s).trimmed(); };
    m_ui.edDimID->setText(q(sDimID));
    m_ui.edSurfNR->setText(q(sNR));
    setFieldColor(m_ui.edSurfNR, check_valid_dim_surf_ID(sNR) ? Good_surfID_color : Bad_surfID_color);
    m_ui.edSurfKR->setText(q(sKR));
    setFieldColor(m_ui.edSurfKR, check_valid_dim_surf_ID(sKR) ? Good_surfID_color : Bad_surfID_color);
    m_ui.edDimNom->setText(q(sNOM));
    m_ui.edDimBO->setText(q(sBO));
    m_ui.edDimHO->setText(q(sHO));
    m_ui.edZmin->setText(q(sZmin));
    m_ui.edIT->setText(q(sIT));
    m_ui.edSeqNo->setText(q(sSeqNO));
}

// Reads each field trimmed, the read-only ones included, and converts no numbers. With no type
// checked, dimType becomes -1.
void Ttvl_KTM_DimEditForm::UnLoadDimParamsFromEdittor(int& dimType, std::string& sDimID, std::string& sNR,
                                                      std::string& sKR, std::string& sNOM, std::string& sBO,
                                                      std::string& sHO, std::string& sZmin, std::string& sIT,
                                                      std::string& sSeqNO) const
{
    dimType = _getDimType_Via_rgDimTypeIndex(selectedTypeIndex());
    auto t = [](const QLineEdit* e) { return e->text().trimmed().toStdString(); };
    sDimID = t(m_ui.edDimID);
    sNR = t(m_ui.edSurfNR);
    sKR = t(m_ui.edSurfKR);
    sNOM = t(m_ui.edDimNom);
    sBO = t(m_ui.edDimBO);
    sHO = t(m_ui.edDimHO);
    sZmin = t(m_ui.edZmin);
    sIT = t(m_ui.edIT);
    sSeqNO = t(m_ui.edSeqNo);
}

// Replaces the whole identifier with the type letter and an asterisk, for example "L*". With no
// type the letter is a blank, which remove() strips, leaving "*".
void Ttvl_KTM_DimEditForm::rgDimTypeClick()
{
    m_ui.edDimID->setText(QString::fromStdString(_getDimTypeFrom_rgDimType() + "*").remove(' '));
}

// Only records the outcome and warns the user; closing is left to the done() call that follows in
// the click handler. A valid press must store 6 again, or an earlier refusal would keep the dialog
// open.
void Ttvl_KTM_DimEditForm::bbSetParamsClick()
{
    if (selectedTypeIndex() < 0) {
        bbSetParamsModalResult = 4;
        m_messages.popUp("Графическое плато этапов", "Не выбран тип размера. Установка на плато невозможна.",
                         kPopUpPeriod);
    } else {
        bbSetParamsModalResult = 6;
    }
}

void Ttvl_KTM_DimEditForm::done(int r)
{
    // Cancel is tested first, so the user can still leave after a refused press.
    if (r != kKtmCancel && bbSetParamsModalResult == 4) return;
    QDialog::done(r);
}

// The base class would finish with 0, which a caller testing for Cancel (2) would take as an
// accepted edit.
void Ttvl_KTM_DimEditForm::reject() { done(kKtmCancel); }

// Runs at each showing, so editing starts in the nominal value and not in the read-only identifier
// at the top.
void Ttvl_KTM_DimEditForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_ui.edDimNom->setFocus();
}

// Returning true swallows the key, and returning false lets the field handle it. Other objects and
// other events go to the base class.
bool Ttvl_KTM_DimEditForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* ed = qobject_cast<QLineEdit*>(watched);
    if (ed && event->type() == QEvent::KeyPress &&
        (ed == m_ui.edDimNom || ed == m_ui.edDimBO || ed == m_ui.edDimHO || ed == m_ui.edZmin)) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->text().isEmpty()) return false;  // navigation and editing keys
        // These keys carry text too, so without this test they would reach the character filter
        // instead of the field and the dialog.
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return false;
        // Gives Backspace one fixed form, whatever text the platform sends with it, so it can be
        // recognised after the filter.
        const std::string key = k->key() == Qt::Key_Backspace ? std::string("\b") : k->text().toStdString();
        const std::string out = Digits_and_Dot_Comma_UTF8CharsOnly(key);
        // An empty result means a refused character, such as a letter: the key is swallowed and
        // the field stays unchanged.
        if (out.empty()) return true;
        if (out == "\b") return false;
        // Inserts the filtered character in place of the typed one, so "," arrives as ".".
        // insert() also replaces selected text, as normal typing does, and returning true keeps
        // the original key from being added as well.
        ed->insert(QString::fromStdString(out));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tvl
