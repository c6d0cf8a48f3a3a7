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
struct TypeItem {
    const char* caption;
    int code;
    const char* letter;
};
// "Радиальный " ends with a blank.
const TypeItem kTypes[6] = {{"Линейный", 3, "L"},     {"Диаметральный", 4, "D"}, {"Радиальный ", 5, "R"},
                            {"Симметричный", 6, "T"}, {"Цементация", 200, "C"},  {"Покрытие", 400, "P"}};
const std::int32_t clMoneyGreen = 0xC0DCC0;

void setFieldColor(QLineEdit* e, std::int32_t c)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, WinColorToQColor(c));
    e->setPalette(p);
}
}  // namespace

bool check_valid_dim_surf_ID(const std::string& surfID)
{
    bool ok = false;
    const int v = QString::fromStdString(surfID).trimmed().toInt(&ok);
    return ok && !surfID.empty() && v > 0;
}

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

Ttvl_KTM_DimEditForm::Ttvl_KTM_DimEditForm(TKtmMessages& messages, QWidget* parent)
    : QDialog(parent), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Параметры размера"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(289, 454);
    auto* top = new QVBoxLayout(this);
    pnlAlias = new QWidget(this);
    auto* col = new QVBoxLayout(pnlAlias);
    col->setContentsMargins(4, 4, 4, 4);
    auto addField = [&](const char* caption, QLineEdit*& ed, const char* name) {
        auto* l = new QLabel(QString::fromUtf8(caption), pnlAlias);
        ed = new QLineEdit(pnlAlias);
        ed->setObjectName(QString::fromLatin1(name));
        l->setBuddy(ed);
        col->addWidget(l);
        col->addWidget(ed);
        return l;
    };
    addField("Имя размера", edDimID, "edDimID");
    addField("Начало размера", edSurfNR, "edSurfNR");
    addField("Конец размера", edSurfKR, "edSurfKR");
    addField("Номинальное значение", edDimNom, "edDimNom");
    addField("Верхнее отклонение", edDimBO, "edDimBO");
    addField("Нижнее отклонение", edDimHO, "edDimHO");
    addField("Минимальный припуск - Zmin", edZmin, "edZmin");
    addField("Экономический квалитет - IT", edIT, "edIT")
        ->setToolTip(QStringLiteral("Целевой экономически-целесообразный квалитет точности при "
                                    "механообработке на данной операции"));
    addField("Порядковый номер обработки", edSeqNo, "edSeqNo");
    top->addWidget(pnlAlias);

    edDimID->setReadOnly(true);
    setFieldColor(edDimID, clMoneyGreen);
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit* e : {edSurfNR, edSurfKR}) {
        e->setReadOnly(true);
        e->setValidator(digits);
    }
    edIT->setValidator(digits);
    edSeqNo->setValidator(digits);
    for (QLineEdit* e : {edDimNom, edDimBO, edDimHO, edZmin}) e->installEventFilter(this);

    rgDimType = new QGroupBox(QStringLiteral("Тип размера"), this);
    rgDimType->setToolTip(QStringLiteral("Тип размера, определяющий коэффициент для номинала и отклонений"));
    auto* tl = new QVBoxLayout(rgDimType);
    rgDimTypeButtons = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(kTypes[i].caption), rgDimType);
        tl->addWidget(rb);
        rgDimTypeButtons->addButton(rb, i);
    }
    top->addWidget(rgDimType);

    pnlManage = new QWidget(this);
    auto* ml = new QHBoxLayout(pnlManage);
    ml->addStretch(1);
    bbCancel = new QPushButton(QStringLiteral("Отмена"), pnlManage);
    bbSetParams = new QPushButton(QStringLiteral("Установить"), pnlManage);
    bbSetParams->setAutoDefault(false);
    bbCancel->setAutoDefault(false);
    ml->addWidget(bbCancel);
    ml->addWidget(bbSetParams);
    top->addWidget(pnlManage);

    // The field's designed colour is aqua.
    Good_surfID_color = 0xFFFF00;
    Bad_surfID_color = 0x00FFFF;
    setFieldColor(edSurfNR, Good_surfID_color);
    setFieldColor(edSurfKR, Good_surfID_color);

    connect(rgDimTypeButtons, &QButtonGroup::idClicked, this, [this](int) { rgDimTypeClick(); });
    connect(bbCancel, &QPushButton::clicked, this, [this] { done(kKtmCancel); });
    connect(bbSetParams, &QPushButton::clicked, this, [this] {
        // The window takes the button's modal result as its own before the handler runs.
        const int windowResult = bbSetParamsModalResult;
        bbSetParamsClick();
        done(windowResult);
    });
}

int Ttvl_KTM_DimEditForm::selectedTypeIndex() const { return rgDimTypeButtons->checkedId(); }

void Ttvl_KTM_DimEditForm::selectTypeIndex(int index)
{
    if (index < 0) {
        // A button group keeps one button checked; leaving none checked needs exclusivity off.
        rgDimTypeButtons->setExclusive(false);
        for (auto* b : rgDimTypeButtons->buttons()) b->setChecked(false);
        rgDimTypeButtons->setExclusive(true);
    } else if (auto* b = rgDimTypeButtons->button(index)) {
        b->setChecked(true);
    }
}

std::string Ttvl_KTM_DimEditForm::_getDimTypeFrom_rgDimType() const
{
    return _getDimTypeLetter_Via_rgDimTypeIndex(selectedTypeIndex());
}

void Ttvl_KTM_DimEditForm::LoadDimParamsInEdittor(int dimType, const std::string& sDimID, const std::string& sNR,
                                                  const std::string& sKR, const std::string& sNOM,
                                                  const std::string& sBO, const std::string& sHO,
                                                  const std::string& sZmin, const std::string& sIT,
                                                  const std::string& sSeqNO, bool FirstTimeEdit)
{
    selectTypeIndex(_getrgDimTypeIndex_Via_DimType(dimType));
    if (FirstTimeEdit) selectTypeIndex(-1);
    // Field texts: Qt's trim of the text itself (every Unicode space, as the fields are read back).
    auto q = [](const std::string& s) { return QString::fromStdString(s).trimmed(); };
    edDimID->setText(q(sDimID));
    edSurfNR->setText(q(sNR));
    setFieldColor(edSurfNR, check_valid_dim_surf_ID(sNR) ? Good_surfID_color : Bad_surfID_color);
    edSurfKR->setText(q(sKR));
    setFieldColor(edSurfKR, check_valid_dim_surf_ID(sKR) ? Good_surfID_color : Bad_surfID_color);
    edDimNom->setText(q(sNOM));
    edDimBO->setText(q(sBO));
    edDimHO->setText(q(sHO));
    edZmin->setText(q(sZmin));
    edIT->setText(q(sIT));
    edSeqNo->setText(q(sSeqNO));
}

void Ttvl_KTM_DimEditForm::UnLoadDimParamsFromEdittor(int& dimType, std::string& sDimID, std::string& sNR,
                                                      std::string& sKR, std::string& sNOM, std::string& sBO,
                                                      std::string& sHO, std::string& sZmin, std::string& sIT,
                                                      std::string& sSeqNO) const
{
    dimType = _getDimType_Via_rgDimTypeIndex(selectedTypeIndex());
    auto t = [](const QLineEdit* e) { return e->text().trimmed().toStdString(); };
    sDimID = t(edDimID);
    sNR = t(edSurfNR);
    sKR = t(edSurfKR);
    sNOM = t(edDimNom);
    sBO = t(edDimBO);
    sHO = t(edDimHO);
    sZmin = t(edZmin);
    sIT = t(edIT);
    sSeqNO = t(edSeqNo);
}

void Ttvl_KTM_DimEditForm::rgDimTypeClick()
{
    edDimID->setText(QString::fromStdString(_getDimTypeFrom_rgDimType() + "*").remove(' '));
}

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
    if (r != kKtmCancel && bbSetParamsModalResult == 4) return;
    QDialog::done(r);
}

void Ttvl_KTM_DimEditForm::reject() { done(kKtmCancel); }

void Ttvl_KTM_DimEditForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    edDimNom->setFocus();
}

bool Ttvl_KTM_DimEditForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* ed = qobject_cast<QLineEdit*>(watched);
    if (ed && event->type() == QEvent::KeyPress && (ed == edDimNom || ed == edDimBO || ed == edDimHO || ed == edZmin)) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->text().isEmpty()) return false;  // navigation and editing keys
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return false;
        const std::string key = k->key() == Qt::Key_Backspace ? std::string("\b") : k->text().toStdString();
        const std::string out = Digits_and_Dot_Comma_UTF8CharsOnly(key);
        if (out.empty()) return true;
        if (out == "\b") return false;
        ed->insert(QString::fromStdString(out));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tvl
