// chains/tvl_bien_det_zag.cpp: the dialog of the unspecified runouts.
#include "chains/tvl_bien_det_zag.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvl {

// Lets the user set the unspecified runouts of the part and the blank, along with the chuck class
// and the runout base list. The constructor has makePanel build the same set of controls twice and
// then adds the technology group. In each panel a checkable button chooses between an accuracy
// class and an explicit value, and modeChange enables the matching half. The settings live in the
// controls themselves and are not copied elsewhere here, so closing with Escape keeps them just as
// OK does.
Tfrm_BIEN_DET_ZAG::Tfrm_BIEN_DET_ZAG(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Параметры неуказанных отклонений расположения ДЕТАЛИ и ЗАГОТОВКИ"));
    // setWindowFlags replaces the whole set, so the title bar parts that are wanted must be listed
    // along with the dialog type.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* top = new QVBoxLayout(this);
    auto* panels = new QHBoxLayout;
    pnl_DET = new QGroupBox(QStringLiteral("ДЕТАЛЬ"), this);
    pnl_ZAG = new QGroupBox(QStringLiteral("ЗАГОТОВКА"), this);
    // makePanel creates the controls and fills the pointers listed here, so both calls must come
    // before the connects that use the mode buttons.
    makePanel(pnl_DET, QStringLiteral("отклонений расположения Детали"),
              {BIEN_DET_BASE, BIEN_DET_MODE, BIEN_DET_CLASS_HKL, BIEN_DET_CLASS_HKL_items, BIEN_DET_VALUE,
               lbl_BIEN_DET_CLASS_HKL, lbl_BIEN_DET_VALUE});
    makePanel(pnl_ZAG, QStringLiteral("отклонений расположения Заготовки"),
              {BIEN_ZAG_BASE, BIEN_ZAG_MODE, BIEN_ZAG_CLASS_HKL, BIEN_ZAG_CLASS_HKL_items, BIEN_ZAG_VALUE,
               lbl_BIEN_ZAG_CLASS_HKL, lbl_BIEN_ZAG_VALUE});
    connect(BIEN_DET_MODE, &QPushButton::toggled, this, &Tfrm_BIEN_DET_ZAG::BIEN_DET_MODEChange);
    connect(BIEN_ZAG_MODE, &QPushButton::toggled, this, &Tfrm_BIEN_DET_ZAG::BIEN_ZAG_MODEChange);
    panels->addWidget(pnl_DET);
    panels->addWidget(pnl_ZAG);
    top->addLayout(panels);

    auto* tech = new QGroupBox(QStringLiteral("Технология механообработки"), this);
    auto* techLayout = new QVBoxLayout(tech);
    auto* chuck =
        new QGroupBox(QStringLiteral("ПАТРОНЫ ТОКАРНЫЕ ОБЩЕГО НАЗНАЧЕНИЯ ГОСТ 1654-86 (нар. Ø 400..500 мм)"), tech);
    chuck->setToolTip(
        QStringLiteral("Допуски радиального биения патронов по ГОСТ 1654-86: "
                       "А 0.02, В 0.03, П 0.05, Н 0.08 мм"));
    auto* chuckLayout = new QGridLayout(chuck);
    BIEN_PATRON_CLASS = new QButtonGroup(this);
    const char* classes[] = {"А-0.02 (особо высокая)", "В-0.03 (высокая)", "П-0.05 (повышенная)",
                             "Н-0.08 (нормальная)."};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(classes[i]), chuck);
        // The button id is the index in classes, from 0 for А to 3 for Н. Reordering the captions
        // would change what a stored or compared id means.
        BIEN_PATRON_CLASS->addButton(b, i);
        chuckLayout->addWidget(b, 0, i);
    }
    // Н, with 0.08 mm, is the starting choice, so the group has a checked button from the outset.
    BIEN_PATRON_CLASS->button(3)->setChecked(true);
    techLayout->addWidget(chuck);
    // No validator, unlike the base surface fields, since the text is a list that may contain
    // minus signs.
    edBienBaseList = new QLineEdit(tech);
    edBienBaseList->setToolTip(
        QStringLiteral("Список поверхностей, предлагаемых первыми как базы технологических "
                       "биений; знак минус перед номером исключает поверхность из баз на всех операциях"));
    techLayout->addWidget(edBienBaseList);
    cbAutoGenerBienBase = new QCheckBox(QStringLiteral("Автоматическая генерация баз технологических биений"), tech);
    techLayout->addWidget(cbAutoGenerBienBase);
    top->addWidget(tech);

    BitBtn1 = new QPushButton(QStringLiteral("&ОК"), this);
    // Enter in the dialog presses this button.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(BitBtn1, 0, Qt::AlignRight);
}

void Tfrm_BIEN_DET_ZAG::makePanel(QGroupBox* box, const QString& baseLabel2, Panel p)
{
    auto* l = new QGridLayout(box);
    l->addWidget(new QLabel(QStringLiteral("Базовая поверхность неуказанных\n") + baseLabel2, box), 0, 0);
    p.base = new QLineEdit(QStringLiteral("0"), box);
    // Accepts whole numbers from 0 to 99999. The field is the validator's parent and deletes it.
    p.base->setValidator(new QIntValidator(0, 99999, p.base));
    p.base->setAlignment(Qt::AlignRight);
    p.base->setToolTip(QStringLiteral("Базовая поверхность неуказанных биений Заготовки"));
    l->addWidget(p.base, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Выбор режима: «Класс точности» или\n«Значение» неуказанных биений"), box),
                 1, 0);
    p.mode = new QPushButton(QStringLiteral("Значение"), box);
    // Starts unchecked, which stands for the class mode. The caption given above lasts until
    // modeChange replaces it, at the latest when the window is shown.
    p.mode->setCheckable(true);
    l->addWidget(p.mode, 1, 1);
    p.classLabel = new QLabel(QStringLiteral("«Класс точности» (H=0.1, K=0.2, L=0.5) неуказанных\n"
                                             "радиальных и торцевых биений по ГОСТ 30893.2-2002"),
                              box);
    l->addWidget(p.classLabel, 2, 0, 1, 2);
    p.classGroup = new QGroupBox(box);
    auto* cl = new QHBoxLayout(p.classGroup);
    // The group makes the three buttons exclusive and gives them the ids 0 for H, 1 for K and 2
    // for L.
    p.classItems = new QButtonGroup(box);
    const char* hkl[] = {"H", "K", "L"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(hkl[i], p.classGroup);
        p.classItems->addButton(b, i);
        cl->addWidget(b);
    }
    // K is the starting class.
    p.classItems->button(1)->setChecked(true);
    l->addWidget(p.classGroup, 3, 0, 1, 2);
    p.valueLabel = new QLabel(QStringLiteral("Явно заданное «Значение» неуказанных биений, мм"), box);
    l->addWidget(p.valueLabel, 4, 0);
    p.value = new QDoubleSpinBox(box);
    // Set before the value, as the spin box clamps to its range: 0.05 would become 0.1 and 7 would
    // become 5.
    p.value->setRange(0.1, 5.0);
    p.value->setSingleStep(0.1);
    // The arrows move by 0.1, but two decimals let the user type a value such as 0.15.
    p.value->setDecimals(2);
    p.value->setValue(0.1);
    l->addWidget(p.value, 4, 1);
}

void Tfrm_BIEN_DET_ZAG::modeChange(QPushButton* mode, QGroupBox* classGroup, QDoubleSpinBox* value, QLabel* classLabel,
                                   QLabel* valueLabel)
{
    // Checked means the explicit value, unchecked the class, so exactly one half and its label are
    // enabled. A disabled control keeps its setting, and switching back brings it up again.
    value->setEnabled(mode->isChecked());
    classGroup->setEnabled(!mode->isChecked());
    // The caption names the mode now in force, not the one a click would switch to.
    mode->setText(!mode->isChecked() ? QStringLiteral("Класс HKL") : QStringLiteral("Значение"));
    classLabel->setEnabled(!mode->isChecked());
    valueLabel->setEnabled(mode->isChecked());
}

void Tfrm_BIEN_DET_ZAG::BIEN_DET_MODEChange()
{
    // Runs on a toggle of the button and from FormShow; the blank's handler below does the same
    // with its own controls.
    modeChange(BIEN_DET_MODE, BIEN_DET_CLASS_HKL, BIEN_DET_VALUE, lbl_BIEN_DET_CLASS_HKL, lbl_BIEN_DET_VALUE);
}

void Tfrm_BIEN_DET_ZAG::BIEN_ZAG_MODEChange()
{
    modeChange(BIEN_ZAG_MODE, BIEN_ZAG_CLASS_HKL, BIEN_ZAG_VALUE, lbl_BIEN_ZAG_CLASS_HKL, lbl_BIEN_ZAG_VALUE);
}

void Tfrm_BIEN_DET_ZAG::FormShow()
{
    // toggled is emitted only on a change, so a mode button nobody has pressed would leave both
    // halves enabled and the first caption in place. Calling both handlers brings the panels in
    // line with the buttons.
    BIEN_DET_MODEChange();
    BIEN_ZAG_MODEChange();
}

void Tfrm_BIEN_DET_ZAG::showEvent(QShowEvent* e)
{
    // Done before the base class handles the event, so the panels are already consistent when the
    // window appears.
    FormShow();
    QDialog::showEvent(e);
}

void Tfrm_BIEN_DET_ZAG::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();  // the controls keep what the user set, as after OK
        return;
    }
    // Other keys keep the usual dialog behaviour, such as Enter for the default button.
    QDialog::keyPressEvent(e);
}

}  // namespace tvl
