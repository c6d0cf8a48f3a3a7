// reports/tnvx_rezultsdiff_form.h: the comparison window: the four-column grid, its counts, navigation and exports.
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
class QFileDialog;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QRadioButton;
class QStatusBar;
class QTableWidget;
class QTextEdit;
class QToolButton;

namespace tvl::reports {
class Tfrm_RezultsDiff : public QDialog {
    Q_OBJECT
public:
    /// `root` gives the project's root file name and folder when asked.
    Tfrm_RezultsDiff(TRezultsDiffModel& model, ReportsUiPort& ui, std::function<QString()> root,
                     std::function<QString()> tempDir, QWidget* parent = nullptr);
    /// Fills the grid from the model.
    void refresh();
    QTableWidget* grid() const { return ResultGrid; }
    QString statusText(int panel) const;
    void NextChanges1Click();
    void PreviousChanges1Click();
    void sbXLSExportClick();
    void sbDOCxRezultsDiffClick();
    void sbLoadCurrentRezultsClick();
    /// The open dialog of an RTF file to compare with, then `RTFfileOpenAccept`.
    void RTFfileOpenExecute();
    /// The save dialog starts in the project's folder with its root name and ".RTF".
    void RTFfileSaveAsBeforeExecute(QFileDialog& dlg);
    /// The save dialog, then `RTFfileSaveAsAccept`.
    void RTFfileSaveAsExecute();
    /// Compares the current results with an RTF file (the saved side stays).
    void RTFfileOpenAccept(const QString& fileName);
    /// Saves the current results as RTF.
    bool RTFfileSaveAsAccept(const QString& fileName);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    /// Column widths and the saved side's label position for the current size.
    void FormResize();
    TRezultsDiffModel& m_model;
    ReportsUiPort& m_ui;
    std::function<QString()> m_root, m_tempDir;
    QTableWidget* ResultGrid;
    QLabel* lblFile2;
    QWidget* m_top = nullptr;
    QWidget* m_leftPart = nullptr;
    QWidget* sbLoadCurrentRezults = nullptr;
    QAction* RTFfileOpen = nullptr;
    QAction* RTFfileSaveAs = nullptr;
    std::array<QLabel*, 4> m_status{};
    QString m_lblFile2Caption;
};

}  // namespace tvl::reports
