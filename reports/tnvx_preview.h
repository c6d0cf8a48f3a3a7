// reports/tnvx_preview.h: the print preview form: page navigation and zoom over QPrintPreviewWidget.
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
class Tfrm_Preview : public QDialog {
    Q_OBJECT
public:
    /// Shows the pages of the document as printed on the printer.
    Tfrm_Preview(QPrinter* printer, const QTextDocument* doc, ReportsUiPort& ui, QWidget* parent = nullptr);
    QPrintPreviewWidget* rvpp() const { return rvpp_; }
    QComboBox* cmb() const { return cmb_; }
    QLabel* label() const { return Label1; }
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void UpdateZoom();
    /// The combo's exit and item selection.
    void cmbExit() { UpdateZoom(); }
    /// A key in the zoom combo: Enter applies the zoom and is swallowed (true); other keys pass.
    bool cmbKeyDown(int key);
    /// The preview's zoom changed: the combo shows the new percentage.
    void rvppZoomChanged();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showPosition();
    QPrintPreviewWidget* rvpp_;
    QComboBox* cmb_;
    QLabel* Label1;
    ReportsUiPort& m_ui;
};

}  // namespace tvl::reports
