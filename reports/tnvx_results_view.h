// reports/tnvx_results_view.h: the results viewer: assembles the results document, shows it, saves it in other formats, prints and previews it.
#pragma once

#include "reports/tnvx_imagelistmanage.h"
#include "reports/tnvx_reports_ports.h"
#include "reports/tnvx_rezultsdiff.h"
#include "reports/tnvx_rezultspagesetting.h"

#include <QDialog>
#include <QStringList>
#include <QTextDocument>

#include <functional>
#include <memory>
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
class QToolBar;
class QToolButton;

namespace tvl::reports {
/// The extension of a save-dialog filter's first pattern ("RTF Files (*.rtf)" gives "rtf").
QString SaveFilterSuffix(const QString& nameFilter);

class Tfrm_Results_view : public QDialog {
    Q_OBJECT
public:
    Tfrm_Results_view(TRezultsPageSetting& layout, ReportsUiPort& ui, QWidget* parent = nullptr);
    ~Tfrm_Results_view() override;
    /// Assembles the document and writes the DOCX; the DOCX name or empty (after "MAKE DOCx ERROR!: ").
    QString InitMode_Names_and_Prepare_RVplato(bool _viewMode, const QString& rtfFileName, const QStringList& pngFiles,
                                               const QString& layoutStr);
    /// View mode: shown on top with the focus, at the document's first page; make-only mode: closed.
    void FormShow();
    QTextDocument& document() { return m_doc; }
    /// Saves in the format of the filter index (1..6); on success opens the file with the system's
    /// program and stays open.
    bool SaveAsFile(const QString& fileName, int filterIndex);
    /// The printer to use; none makes print and preview do nothing. Without a printer installed
    /// the viewer prints into a PDF file.
    void setPrinter(QPrinter* printer)
    {
        m_printer = printer;
        m_printsToPdf = false;
    }
    /// True while printing goes into a PDF file (no printer is installed).
    bool printsToPdf() const { return m_printsToPdf && m_printer; }
    /// Asks the name of the PDF file to print into (the suggested name given); empty cancels.
    /// Defaults to the program's save dialog.
    std::function<QString(const QString& suggested)> pdfFileDialog;
    /// The folder the save and PDF dialogs open in: the project's (empty: the results file's).
    QString saveFolder;
    /// Prints without the dialog (the dialog's confirmation is the caller's); pages printed.
    int PrintConfirmed();
    void tbtnPrintClick();
    void tbtnPrintPreviewClick();
    void tbtnPrinterConfigClick();
    void SaveAs();

protected:
    void showEvent(QShowEvent* e) override;

private:
    /// The folder the file dialogs open in.
    QString dialogFolder() const;
    TRezultsPageSetting& m_layout;
    ReportsUiPort& m_ui;
    QTextDocument m_doc;
    QToolBar* ToolBar1;
    QTextEdit* RichViewEdit1;
    QPrinter* m_printer = nullptr;
    std::unique_ptr<QPrinter> m_systemPrinter;  ///< the system's default printer, or a PDF file printer
    bool m_printsToPdf = false;
    /// Prints into a PDF file named by the user; the pages printed.
    int printToPdfFile();
    QString RezultRTFfileName;
    QStringList RezultPNGfileNameList;
    QString RezultPNGLayOut = _LAYOUTSTR_;
    bool MakeAndViewMode = false;
};

}  // namespace tvl::reports
