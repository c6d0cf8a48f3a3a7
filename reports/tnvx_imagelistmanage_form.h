// reports/tnvx_imagelistmanage_form.h: the icon-size form: trying a size on sample controls and applying it to all windows.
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

// Declares the dialog that offers the icon sizes as radio buttons and passes each choice to a
// TIconSizeManager owned by the caller.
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
class Tfrm_ImageListManage : public QDialog {
    Q_OBJECT
public:
    Tfrm_ImageListManage(TIconSizeManager& sizes, QWidget* parent = nullptr);
    QButtonGroup* sizesGroup() const { return RadioGroup1; }
    // Ends with close, so closeEvent runs inside this call.
    void SetNewIconsSizeTo_TIRVELO_System();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void refreshInfo();
    // Clicks, show and close work on the caller's object, not on a copy.
    TIconSizeManager& m_sizes;
    // Its button ids are indexes into _RES_; the dialog is its parent and deletes it.
    QButtonGroup* RadioGroup1;
    QLabel* m_info;
    QWidget* m_sample;
};

}  // namespace tvl::reports
