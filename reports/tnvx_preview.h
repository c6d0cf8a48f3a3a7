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
    QPrintPreviewWidget* rvpp() const { return m_rvpp; }
    QComboBox* cmb() const { return m_cmb; }
    QLabel* label() const { return m_label; }
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void UpdateZoom();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showPosition();
    QPrintPreviewWidget* m_rvpp;
    QComboBox* m_cmb;
    QLabel* m_label;
    ReportsUiPort& m_ui;
};

}  // namespace tvl::reports
