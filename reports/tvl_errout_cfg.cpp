// reports/tvl_errout_cfg.cpp: the warning output dialog: the warning levels left out of the calculation report.
#include "reports/tvl_errout_cfg.h"

#include "reports/tnvx_rve_docx.h"
#include "reports/tnvx_office_utils.h"
#include "reports/tvl_docio.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include "reports/reports_widgets_common.h"

namespace tvl::reports {

Tfrm_Errout_Cfg::Tfrm_Errout_Cfg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Настройка вывода предупреждений в протокол расчета"));
    auto* lay = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Запретить вывод предупреждений следующих уровней:"), this);
    group->setToolTip(QStringLiteral(
        "Управление выводом предупреждающих сообщений в протокол расчета. При неудачном завершении расчетов рекомендуется \r\n"
        "снять запрет на вывод предупреждений, что может помочь в более точной диагностике ошибочных ситуаций."));
    auto* g = new QVBoxLayout(group);
    const char* items[] = {"0 - Информационные сообщения о контексте расчета",
                           "1 - Предупреждения, связанные с влиянием параметров расчета",
                           "2 - Тревожные предупреждения, предвосхищающие ошибочную ситуацию",
                           "3 - Рекомендации, связанные с парированием ошибочной ситуации"};
    // The position in the array is the warning level itself; checkedLevels() and
    // setCheckedLevels() depend on that, so the captions must stay in level order.
    for (int k = 0; k < 4; ++k) {
        cgNotPrintWarningLevel[std::size_t(k)] = new QCheckBox(QString::fromUtf8(items[k]), group);
        g->addWidget(cgNotPrintWarningLevel[std::size_t(k)]);
    }
    lay->addWidget(group);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(ok);
    // Has to follow the last addWidget(), since the size hint comes from the finished layout; the
    // dialog cannot be resized afterwards.
    setFixedSize(sizeHint());
}

// Levels come out in ascending order without blanks: ticks on 0 and 2 give "0,2", and no ticks
// give an empty string. A tick means that the level is suppressed.
QString Tfrm_Errout_Cfg::checkedLevels() const
{
    QStringList l;
    for (int k = 0; k < 4; ++k)
        if (cgNotPrintWarningLevel[std::size_t(k)]->isChecked()) l << QString::number(k);
    return l.join(QLatin1Char(','));
}

// Replaces the whole selection and does not add to it, so an empty option unticks every box.
void Tfrm_Errout_Cfg::setCheckedLevels(const QString& option)
{
    for (QCheckBox* c : cgNotPrintWarningLevel) c->setChecked(false);
    for (const QString& s : option.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = s.trimmed().toInt(&ok);
        // Entries that are not numbers or lie outside 0 to 3 are ignored, which also keeps the
        // array index in range. For " 2,7,x" just level 2 is ticked; a repeated level changes
        // nothing.
        if (ok && v >= 0 && v <= 3) cgNotPrintWarningLevel[std::size_t(v)]->setChecked(true);
    }
}

}  // namespace tvl::reports
