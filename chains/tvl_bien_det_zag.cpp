// chains/tvl_bien_det_zag.cpp: the dialog of the unspecified runouts.
#include "chains/tvl_bien_det_zag.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvl {

Tfrm_BIEN_DET_ZAG::Tfrm_BIEN_DET_ZAG(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Параметры неуказанных отклонений расположения ДЕТАЛИ и ЗАГОТОВКИ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* top = new QVBoxLayout(this);
    auto* panels = new QHBoxLayout;
    auto* det = new QGroupBox(QStringLiteral("ДЕТАЛЬ"), this);
    auto* zag = new QGroupBox(QStringLiteral("ЗАГОТОВКА"), this);
    BIEN_DET = makePanel(det, QStringLiteral("отклонений расположения Детали"));
    BIEN_ZAG = makePanel(zag, QStringLiteral("отклонений расположения Заготовки"));
    BIEN_DET.base->setObjectName("BIEN_DET_BASE");
    BIEN_ZAG.base->setObjectName("BIEN_ZAG_BASE");
    panels->addWidget(det);
    panels->addWidget(zag);
    top->addLayout(panels);

    auto* tech = new QGroupBox(QStringLiteral("Технология механообработки"), this);
    auto* techLayout = new QVBoxLayout(tech);
    auto* chuck = new QGroupBox(QStringLiteral("ПАТРОНЫ ТОКАРНЫЕ ОБЩЕГО НАЗНАЧЕНИЯ ГОСТ 1654-86 (нар. Ø 400..500 мм)"), tech);
    auto* chuckLayout = new QGridLayout(chuck);
    BIEN_PATRON_CLASS = new QButtonGroup(this);
    const char* classes[] = {"А-0.02 (особо высокая)", "В-0.03 (высокая)", "П-0.05 (повышенная)", "Н-0.08 (нормальная)."};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(classes[i]), chuck);
        BIEN_PATRON_CLASS->addButton(b, i);
        chuckLayout->addWidget(b, 0, i);
    }
    BIEN_PATRON_CLASS->button(3)->setChecked(true);
    techLayout->addWidget(chuck);
    edBienBaseList = new QLineEdit(tech);
    edBienBaseList->setToolTip(QStringLiteral("Список баз технологических биений; знак минус перед номером "
                                              "исключает поверхность из баз на всех операциях"));
    techLayout->addWidget(edBienBaseList);
    cbAutoGenerBienBase = new QCheckBox(QStringLiteral("Автоматическая генерация баз технологических биений"), tech);
    techLayout->addWidget(cbAutoGenerBienBase);
    top->addWidget(tech);

    auto* ok = new QPushButton(QStringLiteral("&ОК"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(ok, 0, Qt::AlignRight);
}

TBienPanel Tfrm_BIEN_DET_ZAG::makePanel(QGroupBox* box, const QString& baseLabel2)
{
    TBienPanel p;
    auto* l = new QGridLayout(box);
    l->addWidget(new QLabel(QStringLiteral("Базовая поверхность неуказанных\n") + baseLabel2, box), 0, 0);
    p.base = new QLineEdit(QStringLiteral("0"), box);
    p.base->setValidator(new QIntValidator(0, 99999, p.base));
    p.base->setAlignment(Qt::AlignRight);
    p.base->setToolTip(QStringLiteral("Базовая поверхность неуказанных биений Заготовки"));
    l->addWidget(p.base, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Выбор режима: «Класс точности» или\n«Значение» неуказанных биений"), box), 1, 0);
    p.mode = new QPushButton(QStringLiteral("Значение"), box);
    p.mode->setCheckable(true);
    l->addWidget(p.mode, 1, 1);
    p.classLabel = new QLabel(QStringLiteral("«Класс точности» (H=0.1, K=0.2, L=0.5) неуказанных\n"
                                             "радиальных и торцевых биений по ГОСТ 30893.2-2002"),
                              box);
    l->addWidget(p.classLabel, 2, 0, 1, 2);
    p.classGroup = new QGroupBox(box);
    auto* cl = new QHBoxLayout(p.classGroup);
    p.classButtons = new QButtonGroup(box);
    const char* hkl[] = {"H", "K", "L"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(hkl[i], p.classGroup);
        p.classButtons->addButton(b, i);
        cl->addWidget(b);
    }
    p.classButtons->button(1)->setChecked(true);
    l->addWidget(p.classGroup, 3, 0, 1, 2);
    p.valueLabel = new QLabel(QStringLiteral("Явно заданное «Значение» неуказанных биений, мм"), box);
    l->addWidget(p.valueLabel, 4, 0);
    p.value = new QDoubleSpinBox(box);
    p.value->setRange(0.1, 5.0);
    p.value->setSingleStep(0.1);
    p.value->setDecimals(2);
    p.value->setValue(0.1);
    l->addWidget(p.value, 4, 1);
    connect(p.mode, &QPushButton::toggled, this, [this, box] { modeChange(box->title() == QStringLiteral("ДЕТАЛЬ") ? BIEN_DET : BIEN_ZAG); });
    return p;
}

void Tfrm_BIEN_DET_ZAG::modeChange(TBienPanel& p)
{
    p.value->setEnabled(p.mode->isChecked());
    p.classGroup->setEnabled(!p.value->isEnabled());
    p.mode->setText(p.classGroup->isEnabled() ? QStringLiteral("Класс HKL") : QStringLiteral("Значение"));
    p.classLabel->setEnabled(p.classGroup->isEnabled());
    p.valueLabel->setEnabled(p.value->isEnabled());
}

void Tfrm_BIEN_DET_ZAG::showEvent(QShowEvent* e)
{
    modeChange(BIEN_DET);
    modeChange(BIEN_ZAG);
    QDialog::showEvent(e);
}

}  // namespace tvl
