// reports/tvl_errout_cfg.h: the warning output dialog: the warning levels left out of the calculation report.
#pragma once

#include "reports/tnvx_imagelistmanage.h"
#include "reports/tnvx_reports_ports.h"
#include "reports/tnvx_rezultsdiff.h"
#include "reports/tnvx_rezultspagesetting.h"

#include <QDialog>
#include <QStringList>
#include <QTextDocument>

#include <functional>
#include <map>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QRadioButton;
class QStatusBar;
class QTableWidget;
class QTextEdit;
class QToolButton;

namespace tvl::reports {
class Tfrm_Errout_Cfg : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Errout_Cfg(QWidget* parent = nullptr);
    /// The option text of the ticked levels ("0,2").
    QString checkedLevels() const;
    void setCheckedLevels(const QString& option);
    QCheckBox* item(int level) const { return cgNotPrintWarningLevel[std::size_t(level)]; }

private:
    std::array<QCheckBox*, 4> cgNotPrintWarningLevel{};
};

}  // namespace tvl::reports
