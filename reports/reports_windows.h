// reports/reports_windows.h: the thin windows of the results subsystem: results viewer, print
// preview, page setting, warning output, comparison and icon-size forms. Each forwards to the
// logic classes of this folder and paints their state.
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

// --- print preview -----------------------------------------------------------------------------------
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

// --- results viewer ----------------------------------------------------------------------------------
class Tfrm_Results_view : public QDialog {
    Q_OBJECT
public:
    Tfrm_Results_view(TRezultsPageSetting& layout, ReportsUiPort& ui, QWidget* parent = nullptr);
    /// Assembles the document and writes the DOCX; the DOCX name or empty (after "MAKE DOCx ERROR!: ").
    QString InitMode_Names_and_Prepare_RVplato(bool viewMode, const QString& rtfFileName, const QStringList& pngFiles,
                                               const QString& layoutStr);
    /// View mode: shown; make-only mode: closed.
    void FormShow();
    QTextDocument& document() { return m_doc; }
    /// Saves in the format of the filter index (1..6); on success opens the file and closes.
    bool SaveAsFile(const QString& fileName, int filterIndex);
    /// The printer to use; none (the default when no printer is installed) makes print and
    /// preview do nothing.
    void setPrinter(QPrinter* printer) { m_printer = printer; }
    /// Prints without the dialog (the dialog's confirmation is the caller's); pages printed.
    int PrintConfirmed();
    void tbtnPrintClick();
    void tbtnPrintPreviewClick();
    void tbtnPrinterConfigClick();
    void SaveAs();

private:
    TRezultsPageSetting& m_layout;
    ReportsUiPort& m_ui;
    QTextDocument m_doc;
    QTextEdit* m_edit;
    QPrinter* m_printer = nullptr;
    QString m_rtfFileName;
    QString m_layoutStr = _LAYOUTSTR_;
    bool m_viewMode = false;
};

// --- page setting ------------------------------------------------------------------------------------
class Tfrm_RezultsPageSetting : public QDialog {
    Q_OBJECT
public:
    Tfrm_RezultsPageSetting(TRezultsPageSetting& layout, QWidget* parent = nullptr);
    /// Colours the panel of the current layout and states it in the label; false for an
    /// orientation that is neither portrait nor landscape.
    bool RefreshPageSettingFormData();
    QToolButton* GetPanelViaTag(int tag) const;
    QButtonGroup* rgA4_A3() const { return m_rgA4_A3; }
    QLabel* label() const { return m_label; }

private:
    TRezultsPageSetting& m_layout;
    std::map<int, QToolButton*> m_panels;
    QButtonGroup* m_rgA4_A3;
    QLabel* m_label;
};

// --- warning output ----------------------------------------------------------------------------------
class Tfrm_Errout_Cfg : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Errout_Cfg(QWidget* parent = nullptr);
    /// The option text of the ticked levels ("0,2").
    QString checkedLevels() const;
    void setCheckedLevels(const QString& option);
    QCheckBox* item(int level) const { return m_items[std::size_t(level)]; }

private:
    std::array<QCheckBox*, 4> m_items{};
};

// --- comparison --------------------------------------------------------------------------------------
class Tfrm_RezultsDiff : public QDialog {
    Q_OBJECT
public:
    /// `root` gives the project's root file name and folder when asked.
    Tfrm_RezultsDiff(TRezultsDiffModel& model, ReportsUiPort& ui, std::function<QString()> root,
                     std::function<QString()> tempDir, QWidget* parent = nullptr);
    /// Fills the grid from the model.
    void refresh();
    QTableWidget* grid() const { return m_grid; }
    QString statusText(int panel) const;
    void NextChanges1Click();
    void PreviousChanges1Click();
    void sbXLSExportClick();
    void sbDOCxRezultsDiffClick();
    void sbLoadCurrentRezultsClick();
    /// Compares the current results with an RTF file (the saved side stays).
    void RTFfileOpenAccept(const QString& fileName);
    /// Saves the current results as RTF.
    bool RTFfileSaveAsAccept(const QString& fileName);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TRezultsDiffModel& m_model;
    ReportsUiPort& m_ui;
    std::function<QString()> m_root, m_tempDir;
    QTableWidget* m_grid;
    QLabel* m_lblFile2;
    std::array<QLabel*, 4> m_status{};
    QString m_lblFile2Caption;
};

// --- icon size ---------------------------------------------------------------------------------------
class Tfrm_ImageListManage : public QDialog {
    Q_OBJECT
public:
    Tfrm_ImageListManage(TIconSizeManager& sizes, QWidget* parent = nullptr);
    QButtonGroup* sizesGroup() const { return m_group; }
    void apply();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void refreshInfo();
    TIconSizeManager& m_sizes;
    QButtonGroup* m_group;
    QLabel* m_info;
    QWidget* m_sample;
};

}  // namespace tvl::reports
