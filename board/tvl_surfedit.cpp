// board/tvl_surfedit.cpp: the surface edit dialog's rules and window.
#include "board/tvl_surfedit.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "servicebase/tvl_utils.h"

namespace tvl {

// Moves one surface's parameters between a TSurfEditValues record, plain dialog state and Qt
// widgets. Loading puts the record into TSurfEditLogic as texts and item indexes, and showLogic
// then paints that state onto the controls. Reading back goes the other way: readControls fetches
// the three texts, and the logic converts them into a new record. Radio clicks write their index
// into the logic at once, so the logic holds the current choice between the two calls. The rules
// can run without a window because TSurfEditLogic touches no widget.
int TSurfEditLogic::_SetSurfType_To_SurfEditForm(int iSurfType)
{
    // Stays false unless the type is found, so an unknown type leaves the group disabled while
    // typeIndex keeps its earlier value.
    typeEnabled = false;
    for (std::size_t i = 0; i < _rgArr.size(); ++i)
        if (_rgArr[i] == iSurfType) {
            typeEnabled = true;
            // The index is the position in _rgArr, not the type code: type 7 is third in the array
            // and gives index 2.
            typeIndex = int(i);
            return int(i);
        }
    if (errorMessage) errorMessage("rgSetTypeIndexError");
    // 0 is also the valid index of type 1, so the return value alone does not tell failure;
    // typeEnabled does.
    return 0;
}

// Reverses the lookup of _SetSurfType_To_SurfEditForm: index 3 gives type 2. An index outside the
// array is reported through showMessage, if set, and gives 0, which is not among the types in
// _rgArr.
int TSurfEditLogic::_GetSurfType_Via_SurfEditForm()
{
    if (typeIndex >= 0 && typeIndex < int(_rgArr.size())) return _rgArr[std::size_t(typeIndex)];
    if (showMessage) showMessage("rgGetTypeIndexError");
    return 0;
}

// A direction is its own index, so 0 to 9 need no table. Both the refused case and direction 0
// return 0; dirEnabled tells them apart.
int TSurfEditLogic::_SetSurfDir_To_SurfEditForm(int iSurfDir)
{
    if (iSurfDir >= 0 && iSurfDir <= 9) {
        dirEnabled = true;
        dirIndex = iSurfDir;
        return iSurfDir;
    }
    dirEnabled = false;
    // -1 stands for no direction, the same value _GetSurfDir_Via_SurfEditForm gives, so it
    // disables the group without a message; 12, for instance, is reported.
    if (iSurfDir != -1 && errorMessage) errorMessage("rgSetDirIndexError");
    return 0;
}

int TSurfEditLogic::_GetSurfDir_Via_SurfEditForm() const { return dirIndex >= 0 && dirIndex <= 9 ? dirIndex : -1; }

void TSurfEditLogic::LoadSurf_To_EditForm(const TSurfEditValues& v)
{
    edSurfID = v.sID;
    _SetSurfType_To_SurfEditForm(v.iSurfType);
    _SetSurfDir_To_SurfEditForm(v.iSurfDir);
    edZmin = FloatToStrTVL(v.et_Zmin, "0.00");
    edIT = std::to_string(v.et_IT);
}

TSurfEditValues TSurfEditLogic::DownLoadSurf_From_EditForm()
{
    TSurfEditValues v;
    v.sID = edSurfID;
    v.iSurfType = _GetSurfType_Via_SurfEditForm();
    v.iSurfDir = _GetSurfDir_Via_SurfEditForm();
    // The number edits are held as text until here, so conversion happens only on reading back,
    // with 0 passed as the default.
    v.et_IT = StrToIntDefTVL(edIT, 0);
    v.et_Zmin = float(StrToFloatDefTVL(edZmin, 0));
    return v;
}

// The key arrives as UTF-8, where a Cyrillic letter takes two bytes, so keys are compared as whole
// strings. The size check before k[0] also keeps an empty key away from the index; it ends as a
// refused key.
std::string Digits_and_Dot_Comma_UTF8CharsOnly(const std::string& k)
{
    if (k == "," || k == "б" || k == "ю" || k == "Б" || k == "Ю") return ".";
    if (k == "-" || k == "+" || k == "." || k == "\b") return k;
    if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') return k;
    return {};
}

// --- window -------------------------------------------------------------------------------------
namespace {
// The order must follow _rgArr, since the position is the button id and the index into both:
// "Отверстие" at 3 pairs with type 2. Reordering one array alone would store wrong types.
const char* const kTypeNames[6] = {"Левая", "Правая", "Вал", "Отверстие", "Ось", "Поверхность"};
}

TTvl_KTM_SurfEditForm::TTvl_KTM_SurfEditForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Параметры поверхности"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_ui.edSurfID = new QLineEdit(this);
    m_ui.edSurfID->setStyleSheet(QStringLiteral("background-color: #C0DCC0;"));
    m_ui.edSurfID->setToolTip(
        QStringLiteral("Целое уникальное число в диапазоне 1..199. Не должно быть другой "
                       "поверхности с таким номером."));
    form->addRow(QStringLiteral("Номер поверхности"), m_ui.edSurfID);
    top->addLayout(form);
    auto* groups = new QHBoxLayout;
    m_ui.rgSurfType = new QGroupBox(QStringLiteral("Тип поверхности"), this);
    m_ui.rgSurfType->setToolTip(
        QStringLiteral("Тип поверхности задает, с какой стороны лежит припуск; "
                       "типы \"Ось\" и \"Поверхность\" припуска не имеют."));
    auto* tl = new QVBoxLayout(m_ui.rgSurfType);
    m_ui.typeButtons = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kTypeNames[i]), m_ui.rgSurfType);
        // The explicit id makes the button id equal the item index, which the click handler stores
        // and showLogic looks up.
        m_ui.typeButtons->addButton(r, i);
        tl->addWidget(r);
    }
    m_ui.rgSurfDir = new QGroupBox(QStringLiteral("Направление поверхности"), this);
    m_ui.rgSurfDir->setToolTip(
        QStringLiteral("Число, задающее в какое направление расчета размерного каркаса будет "
                       "включена поверхность."));
    auto* dl = new QVBoxLayout(m_ui.rgSurfDir);
    m_ui.dirButtons = new QButtonGroup(this);
    for (int i = 0; i <= 9; ++i) {
        auto* r = new QRadioButton(QString::number(i), m_ui.rgSurfDir);
        m_ui.dirButtons->addButton(r, i);
        dl->addWidget(r);
    }
    groups->addWidget(m_ui.rgSurfType);
    groups->addWidget(m_ui.rgSurfDir);
    top->addLayout(groups);
    auto* f2 = new QFormLayout;
    m_ui.edIT = new QLineEdit(this);
    m_ui.edIT->setValidator(new QIntValidator(0, 999, m_ui.edIT));
    m_ui.edIT->setToolTip(
        QStringLiteral("Целевой экономически-целесообразный квалитет точности при механообработке "
                       "на данном этапе"));
    m_ui.edZmin = new QLineEdit(this);
    // Key presses of the Zmin edit pass through eventFilter first, which can replace a character
    // before the edit sees it.
    m_ui.edZmin->installEventFilter(this);
    f2->addRow(QStringLiteral("Экономический квалитет - IT"), m_ui.edIT);
    f2->addRow(QStringLiteral("Минимальный припуск - Zmin"), m_ui.edZmin);
    top->addLayout(f2);
    auto* buttons = new QHBoxLayout;
    auto* bbSetParams = new QPushButton(QStringLiteral("Установить"), this);
    auto* bbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    buttons->addWidget(bbSetParams);
    buttons->addWidget(bbCancel);
    top->addLayout(buttons);
    // Accepting only closes the dialog; the caller fetches the values afterwards with
    // DownLoadSurf_From_EditForm.
    connect(bbSetParams, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // idClicked comes from user clicks, not from setChecked, so showLogic can set the buttons
    // without writing back into the logic.
    connect(m_ui.typeButtons, &QButtonGroup::idClicked, this, [this](int id) { logic.typeIndex = id; });
    connect(m_ui.dirButtons, &QButtonGroup::idClicked, this, [this](int id) { logic.dirIndex = id; });
    // Must come after the controls and button groups exist, as it dereferences them; it shows the
    // logic's initial state.
    showLogic();
}

bool TTvl_KTM_SurfEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui.edZmin && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->text().isEmpty()) return false;  // navigation and editing keys
        // Backspace is recognised by key code and given one fixed text, so the filter need not
        // depend on what text the event carries.
        const std::string key = k->key() == Qt::Key_Backspace ? std::string("\b") : k->text().toStdString();
        const std::string out = Digits_and_Dot_Comma_UTF8CharsOnly(key);
        // Returning true consumes the event, so a refused character does not reach the edit.
        if (out.empty()) return true;
        // Backspace goes on to the edit, which does the deleting itself.
        if (out == "\b") return false;
        // The event still carries the original character, so the replacement is inserted by hand
        // and the event consumed: typing "ю" puts "." at the cursor or over the selection.
        m_ui.edZmin->insert(QString::fromStdString(out));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TTvl_KTM_SurfEditForm::showLogic()
{
    m_ui.edSurfID->setText(QString::fromStdString(logic.edSurfID));
    m_ui.edIT->setText(QString::fromStdString(logic.edIT));
    m_ui.edZmin->setText(QString::fromStdString(logic.edZmin));
    m_ui.rgSurfType->setEnabled(logic.typeEnabled);
    if (auto* b = m_ui.typeButtons->button(logic.typeIndex)) b->setChecked(true);
    m_ui.rgSurfDir->setEnabled(logic.dirEnabled);
    // With the initial dirIndex of -1 no button has that id, so button() gives null and no
    // direction is checked.
    if (auto* b = m_ui.dirButtons->button(logic.dirIndex)) b->setChecked(true);
}

// Copies only the texts; type and direction already reached the logic through the click handlers.
void TTvl_KTM_SurfEditForm::readControls()
{
    logic.edSurfID = m_ui.edSurfID->text().toStdString();
    logic.edIT = m_ui.edIT->text().toStdString();
    logic.edZmin = m_ui.edZmin->text().toStdString();
}

void TTvl_KTM_SurfEditForm::LoadSurf_To_EditForm(const TSurfEditValues& v)
{
    logic.LoadSurf_To_EditForm(v);
    showLogic();
}

TSurfEditValues TTvl_KTM_SurfEditForm::DownLoadSurf_From_EditForm()
{
    // Must run before the conversion, otherwise the logic would convert the texts of the last load
    // instead of what the user typed.
    readControls();
    return logic.DownLoadSurf_From_EditForm();
}

}  // namespace tvl
