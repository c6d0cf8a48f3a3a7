// reports/tnvx_results_view.cpp: the results viewer: assembles the results document, shows it, saves it in other formats, prints and previews it.
#include "reports/tnvx_results_view.h"

#include "reports/tnvx_preview.h"

#include "drafting/tvl_screen_fit.h"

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
#include <QRegularExpression>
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

Tfrm_Results_view::Tfrm_Results_view(TRezultsPageSetting& layout, ReportsUiPort& ui, QWidget* parent)
    : QDialog(parent), m_layout(layout), m_ui(ui)
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto add = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon,
                   void (Tfrm_Results_view::*slot)()) {
        QAction* a = ToolBar1->addAction(style()->standardIcon(icon), hint);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
    };
    add("tbtnSaveAs", QStringLiteral("Сохранить/экспортировать документ в популярном формате."),
        QStyle::SP_DialogSaveButton, &Tfrm_Results_view::SaveAs);
    add("tbtnPrintPreview", QStringLiteral("Предварительный просмотр печати"), QStyle::SP_FileDialogContentsView,
        &Tfrm_Results_view::tbtnPrintPreviewClick);
    add("tbtnPrint", QStringLiteral("Печать документа"), QStyle::SP_DialogApplyButton,
        &Tfrm_Results_view::tbtnPrintClick);
    add("tbtnPrinterConfig", QStringLiteral("Настройка принтера"), QStyle::SP_FileDialogDetailedView,
        &Tfrm_Results_view::tbtnPrinterConfigClick);
    RichViewEdit1 = new QTextEdit(this);
    RichViewEdit1->setObjectName(QStringLiteral("RichViewEdit1"));
    RichViewEdit1->setDocument(&m_doc);
    RichViewEdit1->setReadOnly(true);
    RichViewEdit1->setLineWrapMode(QTextEdit::NoWrap);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(ToolBar1);
    lay->addWidget(RichViewEdit1, 1);
    m_doc.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Demo File"));
    setWindowState(Qt::WindowMinimized);
    resize(900, 700);
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        m_systemPrinter = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    } else {
        // No printer on this computer: the document is printed into a PDF file, which any printer
        // or reader takes, and the preview shows its pages.
        m_systemPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_systemPrinter->setOutputFormat(QPrinter::PdfFormat);
        m_systemPrinter->setPageSize(QPageSize(QPageSize::A4));
        m_printsToPdf = true;
    }
    m_printer = m_systemPrinter.get();
    pdfFileDialog = [this](const QString& suggested) {
        QFileDialog dlg(this, QStringLiteral("Печать документа в файл PDF"));
        dlg.setObjectName(QStringLiteral("PdfFileDialog"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setNameFilters({QStringLiteral("PDF (*.pdf)")});
        dlg.setDefaultSuffix(QStringLiteral("pdf"));
        dlg.selectFile(suggested);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
        return dlg.selectedFiles().first();
    };
}

Tfrm_Results_view::~Tfrm_Results_view() = default;

QString Tfrm_Results_view::InitMode_Names_and_Prepare_RVplato(bool _viewMode, const QString& rtfFileName,
                                                              const QStringList& pngFiles, const QString& layoutStr)
{
    MakeAndViewMode = _viewMode;
    RezultRTFfileName = rtfFileName;
    // The viewer works on its own copy of the caller's list while it assembles the document.
    RezultPNGfileNameList = pngFiles;
    RezultPNGLayOut = layoutStr;
    const QString docx = DocxNameForRtf(rtfFileName);
    setWindowTitle(docx);
    const QString written =
        RVE_plato_FormCreate(m_doc, RezultRTFfileName, docx, RezultPNGfileNameList, RezultPNGLayOut, m_layout, m_ui);
    RezultPNGfileNameList.clear();
    if (written.isEmpty()) {
        m_ui.message(QStringLiteral("MAKE DOCx ERROR!: ") + docx);
        close();
    }
    return written;
}

void Tfrm_Results_view::FormShow()
{
    if (!MakeAndViewMode) {
        close();
        return;
    }
    setWindowState(Qt::WindowNoState);
    // The assembly leaves the caret at the end of the document: the reader starts at the top.
    QTextCursor start(&m_doc);
    start.movePosition(QTextCursor::Start);
    RichViewEdit1->setTextCursor(start);
    show();
    RichViewEdit1->verticalScrollBar()->setValue(0);
    RichViewEdit1->horizontalScrollBar()->setValue(0);
    // The document the user asked for comes up over the windows that made it (the board).
    raise();
    activateWindow();
    RichViewEdit1->setFocus();
}

void Tfrm_Results_view::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FitWindowIntoScreen(*this);
}

QString Tfrm_Results_view::dialogFolder() const
{
    if (!saveFolder.isEmpty()) return saveFolder;
    return RezultRTFfileName.isEmpty() ? QString() : QFileInfo(RezultRTFfileName).absolutePath();
}

bool Tfrm_Results_view::SaveAsFile(const QString& fileName, int filterIndex)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = SaveDocumentAs(m_doc, fileName, filterIndex, RezultPNGLayOut);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        m_ui.warning(QStringLiteral("Сохранение"), QStringLiteral("Ошибка сохранения файла: ") + fileName);
        return false;
    }
    // The saved file goes to the system's program; the viewer stays, so the document the user
    // reads does not vanish when that program cannot show it (or is slow to come up).
    m_ui.openDocument(fileName);
    return true;
}

void Tfrm_Results_view::SaveAs()
{
    QFileDialog SaveDialog1(this, QStringLiteral("Сохранение/экспорт"));
    SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1.setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1.setNameFilters(kSaveAsFilter.split(QStringLiteral(";;")));
    SaveDialog1.setDirectory(dialogFolder());
    if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty()) return;
    const QString filter = SaveDialog1.selectedNameFilter();
    // A name typed without an extension takes the one of the chosen format, so an RTF is never
    // written under a ".docx" name.
    QString file = SaveDialog1.selectedFiles().first();
    if (QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + SaveFilterSuffix(filter);
    SaveAsFile(file, int(SaveDialog1.nameFilters().indexOf(filter)) + 1);
}

QString SaveFilterSuffix(const QString& nameFilter)
{
    // "RTF Files (*.rtf)" -> "rtf": the first pattern's extension.
    const qsizetype open = nameFilter.indexOf(QStringLiteral("(*."));
    if (open < 0) return {};
    QString rest = nameFilter.mid(open + 3);
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[ )]")));
    return end < 0 ? rest : rest.left(end);
}

int Tfrm_Results_view::PrintConfirmed()
{
    // Printing into a PDF needs the file the user named: without one nothing is printed.
    if (!m_printer || (printsToPdf() && m_printer->outputFileName().isEmpty())) return 0;
    m_printer->setDocName(RezultRTFfileName);
    m_printer->setCopyCount(1);
    m_printer->setCollateCopies(false);
    return PrintDocument(m_doc, *m_printer);
}

int Tfrm_Results_view::printToPdfFile()
{
    QString suggested = RezultRTFfileName.isEmpty() ? windowTitle() : RezultRTFfileName;
    const QFileInfo fi(suggested);
    const QString folder = dialogFolder().isEmpty() ? fi.path() : dialogFolder();
    suggested = folder + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".pdf");
    const QString file = pdfFileDialog ? pdfFileDialog(suggested) : QString();
    if (file.isEmpty()) return 0;
    m_printer->setOutputFileName(file);
    const int pages = PrintConfirmed();
    // The preview prints to no file: the name is dropped once the file is written.
    m_printer->setOutputFileName(QString());
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    return pages;
}

void Tfrm_Results_view::tbtnPrintClick()
{
    if (!m_printer) return;
    if (printsToPdf()) {
        // Said before the file dialog: the user asked for paper and gets a file.
        m_ui.information(QStringLiteral("Печать документа"),
                         QStringLiteral("Принтер не найден: документ будет напечатан в файл PDF."));
        printToPdfFile();
        return;
    }
    QPrintDialog dlg(m_printer, this);
    dlg.setWindowTitle(QStringLiteral("Печать документа"));
    if (dlg.exec() == QDialog::Accepted) PrintConfirmed();
}

void Tfrm_Results_view::tbtnPrintPreviewClick()
{
    if (!m_printer) return;
    Tfrm_Preview preview(m_printer, &m_doc, m_ui, this);
    preview.Button1Click();
    preview.exec();
}

void Tfrm_Results_view::tbtnPrinterConfigClick()
{
    if (!m_printer) {
        m_ui.message(QStringLiteral("PRINT ERROR!"));
        return;
    }
    QPageSetupDialog dlg(m_printer, this);
    dlg.setWindowTitle(QStringLiteral("Настройка принтера"));
    dlg.exec();
}

}  // namespace tvl::reports
