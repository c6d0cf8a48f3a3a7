// reports/reports_windows.cpp: the thin windows of the results subsystem.
#include "reports/reports_windows.h"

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

namespace tvl::reports {

namespace {

const QColor kSkyBlue(0xA6, 0xCA, 0xF0);  // BGR F0CAA6
const QColor kGrey(0x80, 0x80, 0x80);

/// A page with its sketch grid, drawn for the page-setting panels.
QIcon layoutPicture(bool portrait, int cols, int rows)
{
    // The picture's size is fixed at 42 by 60, turned on its side for landscape. The pixmap is 2
    // pixels larger each way because a one-pixel pen makes drawRect(0, 0, w, h) cover w + 1 by h +
    // 1 pixels, and the right and bottom edges would otherwise be cut off.
    const int w = portrait ? 42 : 60, h = portrait ? 60 : 42;
    QPixmap pm(w + 2, h + 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(0, 0, w, h);
    // Whole-pixel cell size inside a margin of 3 on each side. Portrait with 2 columns and 3 rows
    // gives 36 / 2 = 18 by 54 / 3 = 18, and each cell is drawn 16 by 16, inset by 1 to leave a
    // gap. Both cols and rows must be at least 1, since they are divisors.
    const int cw = (w - 6) / cols, ch = (h - 6) / rows;
    p.setBrush(QColor(200, 200, 200));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            p.drawRect(3 + c * cw + 1, 3 + r * ch + 1, cw - 2, ch - 2);
    return QIcon(pm);
}

// Sets both the Button and the Window role, so the same helper works for tool buttons and for
// labels. An invalid colour switches the automatic fill off and copies the application's palette
// colours back, which is how RefreshPageSettingFormData clears a highlight.
void setBackground(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(c.isValid());
    QPalette pal = w->palette();
    pal.setColor(QPalette::Button, c.isValid() ? c : QApplication::palette().color(QPalette::Button));
    pal.setColor(QPalette::Window, c.isValid() ? c : QApplication::palette().color(QPalette::Window));
    w->setPalette(pal);
}

}  // namespace

// --- print preview -----------------------------------------------------------------------------------

Tfrm_Preview::Tfrm_Preview(QPrinter* printer, const QTextDocument* doc, ReportsUiPort& ui, QWidget* parent)
    : QDialog(parent), m_ui(ui)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    m_cmb = new QComboBox(top);
    m_cmb->setEditable(true);
    m_cmb->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
                     QStringLiteral("50%"), QStringLiteral("25%"), QStringLiteral("10%"), QStringLiteral("Page width"),
                     QStringLiteral("Full page")});
    m_cmb->setMaxVisibleItems(20);
    // The filter lets eventFilter apply typed zoom text on Enter and when the box loses focus.
    // Picking a list entry goes through the activated signal instead.
    m_cmb->installEventFilter(this);
    row->addWidget(m_cmb);
    const char* captions[] = {"Первый", "Предыдущий", "Следующий", "Последний"};
    // Runs parallel to captions: the button made for index k shows captions[k] and calls
    // actions[k], so both arrays must keep the same order and length.
    std::array<void (Tfrm_Preview::*)(), 4> actions = {&Tfrm_Preview::Button1Click, &Tfrm_Preview::Button2Click,
                                                       &Tfrm_Preview::Button3Click, &Tfrm_Preview::Button4Click};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QPushButton(QString::fromUtf8(captions[k]), top);
        connect(b, &QPushButton::clicked, this, actions[std::size_t(k)]);
        row->addWidget(b);
    }
    m_label = new QLabel(QStringLiteral("Label1"), top);
    row->addWidget(m_label);
    row->addStretch();
    m_rvpp = new QPrintPreviewWidget(printer, this);
    // The preview widget asks for its pages through this signal. The document is captured as a
    // bare pointer, so it must outlive the dialog; a null one leaves the preview without content.
    connect(m_rvpp, &QPrintPreviewWidget::paintRequested, this, [doc](QPrinter* pr) {
        if (doc)
            PrintDocument(*doc, *pr);
    });
    // Writes the zoom really in use back into the box, so a factor of 0.75 reads 75% and a choice
    // such as Page width is replaced by its resulting percentage. Setting the edit text does not
    // emit activated, so this does not loop back into UpdateZoom.
    connect(m_rvpp, &QPrintPreviewWidget::previewChanged, this, [this] {
        m_cmb->setEditText(QString::number(qRound(m_rvpp->zoomFactor() * 100)) + QLatin1Char('%'));
    });
    connect(m_cmb, &QComboBox::activated, this, [this] { UpdateZoom(); });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(top);
    lay->addWidget(m_rvpp, 1);
    resize(900, 700);
    // Generates the first pages, so it has to come after paintRequested is connected; otherwise
    // nobody would draw them.
    m_rvpp->updatePreview();
}

// Page numbers count from 1. The label is refreshed by the four navigation buttons, so code that
// moves the page in another way has to call this too.
void Tfrm_Preview::showPosition()
{
    m_label->setText(QString::asprintf("%d of %d", m_rvpp->currentPage(), m_rvpp->pageCount()));
}

void Tfrm_Preview::Button1Click() { m_rvpp->setCurrentPage(1); showPosition(); }
// Stepping back stops at page 1.
void Tfrm_Preview::Button2Click() { m_rvpp->setCurrentPage(std::max(1, m_rvpp->currentPage() - 1)); showPosition(); }
void Tfrm_Preview::Button3Click()
{
    // Stepping forward stops at the last page, so repeated clicks there leave the position
    // unchanged.
    m_rvpp->setCurrentPage(std::min(m_rvpp->pageCount(), m_rvpp->currentPage() + 1));
    showPosition();
}
void Tfrm_Preview::Button4Click() { m_rvpp->setCurrentPage(m_rvpp->pageCount()); showPosition(); }

// Turns the text of the box into a zoom mode. Text that cannot be parsed brings up a message and
// leaves the current zoom as it is.
void Tfrm_Preview::UpdateZoom()
{
    const TZoomChoice z = ParseZoomText(m_cmb->currentText());
    switch (z.mode) {
    case TZoomChoice::Mode::PageWidth: m_rvpp->fitToWidth(); break;
    case TZoomChoice::Mode::FullPage: m_rvpp->fitInView(); break;
    case TZoomChoice::Mode::Percent:
        m_rvpp->setZoomMode(QPrintPreviewWidget::CustomZoom);
        // The widget takes a factor rather than a percentage: 150 becomes 1.5.
        m_rvpp->setZoomFactor(z.percent / 100.0);
        break;
    case TZoomChoice::Mode::Invalid:
        m_ui.message(QStringLiteral("Please enter number from 10 to 500"));
        break;
    }
}

bool Tfrm_Preview::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_cmb && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            UpdateZoom();
            // Swallows the key, because a dialog would otherwise treat Enter as a click on its
            // default button.
            return true;
        }
    }
    // Leaving the box applies the text as well, but the event is still passed on so that normal
    // focus handling takes place.
    if (o == m_cmb && e->type() == QEvent::FocusOut)
        UpdateZoom();
    return QDialog::eventFilter(o, e);
}

// --- results viewer ----------------------------------------------------------------------------------

Tfrm_Results_view::Tfrm_Results_view(TRezultsPageSetting& layout, ReportsUiPort& ui, QWidget* parent)
    : QDialog(parent), m_layout(layout), m_ui(ui)
{
    auto* tb = new QToolBar(this);
    auto add = [&](const QString& hint, QStyle::StandardPixmap icon, void (Tfrm_Results_view::*slot)()) {
        QAction* a = tb->addAction(style()->standardIcon(icon), hint);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
    };
    add(QStringLiteral("Сохранить/экспортировать документ в популярном формате."), QStyle::SP_DialogSaveButton,
        &Tfrm_Results_view::SaveAs);
    add(QStringLiteral("Предварительный просмотр печати"), QStyle::SP_FileDialogContentsView,
        &Tfrm_Results_view::tbtnPrintPreviewClick);
    add(QStringLiteral("Печать документа"), QStyle::SP_DialogApplyButton, &Tfrm_Results_view::tbtnPrintClick);
    add(QStringLiteral("Настройка принтера"), QStyle::SP_FileDialogDetailedView,
        &Tfrm_Results_view::tbtnPrinterConfigClick);
    m_edit = new QTextEdit(this);
    // The editor shows the member document itself, not a copy, so what
    // InitMode_Names_and_Prepare_RVplato assembles in m_doc is what the user sees, and what
    // printing, preview and saving use.
    m_edit->setDocument(&m_doc);
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(tb);
    lay->addWidget(m_edit, 1);
    m_doc.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Demo File"));
    // The window starts minimized; FormShow clears that state when the document is to be viewed.
    setWindowState(Qt::WindowMinimized);
    resize(900, 700);
}

// Must run before FormShow, which decides by the mode stored here; without it m_viewMode is still
// false and FormShow closes the window. The file name is kept as the print job's name and the
// layout string for later saves.
QString Tfrm_Results_view::InitMode_Names_and_Prepare_RVplato(bool viewMode, const QString& rtfFileName,
                                                             const QStringList& pngFiles, const QString& layoutStr)
{
    m_viewMode = viewMode;
    m_rtfFileName = rtfFileName;
    m_layoutStr = layoutStr;
    const QString docx = DocxNameForRtf(rtfFileName);
    setWindowTitle(docx);
    const QString written = RVE_plato_FormCreate(m_doc, rtfFileName, docx, pngFiles, layoutStr, m_layout, m_ui);
    // An empty name means that the DOCX was not produced. The user is told, the window closes, and
    // the caller receives the same empty string.
    if (written.isEmpty()) {
        m_ui.message(QStringLiteral("MAKE DOCx ERROR!: ") + docx);
        close();
    }
    return written;
}

// In view mode the minimized state from the constructor is lifted before showing.
void Tfrm_Results_view::FormShow()
{
    if (m_viewMode) {
        setWindowState(Qt::WindowNoState);
        show();
    } else {
        close();
    }
}

bool Tfrm_Results_view::SaveAsFile(const QString& fileName, int filterIndex)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = SaveDocumentAs(m_doc, fileName, filterIndex, m_layoutStr);
    // The wait cursor is removed before the result is looked at, so it is gone on both paths and
    // does not hang over the error message.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        m_ui.message(QStringLiteral("Ошибка сохранения файла: ") + fileName);
        return false;
    }
    m_ui.openDocument(fileName);
    // Reached after a successful save; a failed one returns earlier and keeps the viewer open, so
    // the user can try another name or format.
    close();
    return true;
}

void Tfrm_Results_view::SaveAs()
{
    QFileDialog dlg(this, QStringLiteral("Сохранение/экспорт"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // The order of the entries in kSaveAsFilter matters, as the position of the chosen one becomes
    // the format number below.
    dlg.setNameFilters(kSaveAsFilter.split(QStringLiteral(";;")));
    dlg.setDefaultSuffix(QStringLiteral("docx"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    // Format numbers start at 1 while list positions start at 0: the first filter gives 1 and the
    // third gives 3. A filter that is not found gives -1 + 1 = 0.
    const int index = int(dlg.nameFilters().indexOf(dlg.selectedNameFilter())) + 1;
    SaveAsFile(dlg.selectedFiles().first(), index);
}

// Returns the page count from PrintDocument, or 0 when no printer is set.
int Tfrm_Results_view::PrintConfirmed()
{
    if (!m_printer)
        return 0;
    // These settings are made at each print, after tbtnPrintClick's dialog has been accepted, so
    // one uncollated copy is requested whatever the printer held before.
    m_printer->setDocName(m_rtfFileName);
    m_printer->setCopyCount(1);
    m_printer->setCollateCopies(false);
    return PrintDocument(m_doc, *m_printer);
}

void Tfrm_Results_view::tbtnPrintClick()
{
    if (!m_printer)
        return;
    QPrintDialog dlg(m_printer, this);
    dlg.setWindowTitle(QStringLiteral("Печать документа"));
    if (dlg.exec() == QDialog::Accepted)
        PrintConfirmed();
}

void Tfrm_Results_view::tbtnPrintPreviewClick()
{
    if (!m_printer)
        return;
    Tfrm_Preview preview(m_printer, &m_doc, m_ui, this);
    // Moves to page 1 before the dialog appears, which also replaces the label's placeholder text
    // with the position, for example 1 of 12.
    preview.Button1Click();
    preview.exec();
}

void Tfrm_Results_view::tbtnPrinterConfigClick()
{
    // Unlike printing and preview, which return silently, the printer setup reports that there is
    // no printer.
    if (!m_printer) {
        m_ui.message(QStringLiteral("PRINT ERROR!"));
        return;
    }
    QPageSetupDialog dlg(m_printer, this);
    dlg.setWindowTitle(QStringLiteral("Настройка принтера"));
    // The result is not needed: accepted settings are stored in the printer object, which later
    // previews and prints share.
    dlg.exec();
}

// --- page setting ------------------------------------------------------------------------------------

Tfrm_RezultsPageSetting::Tfrm_RezultsPageSetting(TRezultsPageSetting& layout, QWidget* parent)
    : QDialog(parent), m_layout(layout)
{
    setWindowTitle(QStringLiteral("Выбор ориентации бумаги и размещения эскизов в протоколе расчета"));
    auto* lay = new QVBoxLayout(this);
    // The tag encodes the layout: 1 or 2 in front for portrait or landscape, then columns and rows
    // in the last two digits. For 10023, 10023 % 10000 = 23, so 23 / 10 = 2 columns and 10023 % 10
    // = 3 rows, six sketches to a sheet.
    struct P { int tag; const char* hint; };
    const P portrait[] = {{10011, "A4-портрет 1 эскиз на лист"}, {10012, "A4-портрет 2 эскиза на лист"},
                          {10022, "A4-портрет 4 эскиза на лист"}, {10023, "A4-портрет 6 эскизов на лист"}};
    const P landscape[] = {{20011, "A4-альбом 1 эскиз на лист"}, {20021, "A4-альбом 2 эскиза на лист"},
                           {20022, "A4-альбом 4 эскиза на лист"}, {20032, "A4-альбом 6 эскизов на лист"}};
    // Inside this list the arrays decay to pointers and lose their length, so the inner loop
    // states the count of 4 itself. A layout added to one row needs the loop bound changed as
    // well.
    for (const auto* set : {portrait, landscape}) {
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        for (int k = 0; k < 4; ++k) {
            const int tag = set[k].tag;
            const bool isPortrait = tag < 20000;
            auto* b = new QToolButton(row);
            b->setIcon(layoutPicture(isPortrait, (tag % 10000) / 10, tag % 10));
            b->setIconSize(QSize(64, 64));
            b->setToolTip(QString::fromUtf8(set[k].hint));
            b->setAutoRaise(true);
            // The tag is captured by value, giving each button its own. The paper-size group is
            // created further down, which works because a click cannot arrive before the
            // constructor has finished. With no size checked, checkedId is -1 and index 0, A4, is
            // passed.
            connect(b, &QToolButton::clicked, this, [this, tag] {
                m_layout.ApplyPanelTag(tag, m_rgA4_A3->checkedId() > 0 ? 1 : 0);
                RefreshPageSettingFormData();
            });
            m_panels[tag] = b;
            h->addWidget(b);
        }
        lay->addWidget(row);
    }
    auto* rg = new QGroupBox(QStringLiteral("Размер страницы протокола"), this);
    auto* rh = new QHBoxLayout(rg);
    m_rgA4_A3 = new QButtonGroup(this);
    auto* a4 = new QRadioButton(QStringLiteral("A4"), rg);
    auto* a3 = new QRadioButton(QStringLiteral("A3"), rg);
    // The ids double as the paper index passed to ApplyPaperIndex and ApplyPanelTag: 0 for A4 and
    // 1 for A3.
    m_rgA4_A3->addButton(a4, 0);
    m_rgA4_A3->addButton(a3, 1);
    (m_layout.GetValidPaperName_A4_A3() == QLatin1String("A3") ? a3 : a4)->setChecked(true);
    rh->addWidget(a4);
    rh->addWidget(a3);
    // idClicked reacts to the user's clicks and not to setChecked, so preselecting the current
    // paper above does not write to the layout.
    connect(m_rgA4_A3, &QButtonGroup::idClicked, this, [this](int id) {
        m_layout.ApplyPaperIndex(id);
        RefreshPageSettingFormData();
    });
    lay->addWidget(rg);
    m_label = new QLabel(this);
    m_label->setAutoFillBackground(true);
    setBackground(m_label, kSkyBlue);
    QFont f = m_label->font();
    f.setPointSize(14);
    m_label->setFont(f);
    lay->addWidget(m_label);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(ok);
    // Comes last because it needs the finished panel map and the label.
    RefreshPageSettingFormData();
}

// Gives null for a tag that has no panel, so callers have to check the result.
QToolButton* Tfrm_RezultsPageSetting::GetPanelViaTag(int tag) const
{
    const auto it = m_panels.find(tag);
    return it == m_panels.end() ? nullptr : it->second;
}

bool Tfrm_RezultsPageSetting::RefreshPageSettingFormData()
{
    // All panels are reset first, so at most one stays highlighted. If the caption cannot be
    // formed, the method stops after this reset: no panel is marked and the label keeps its
    // earlier text.
    for (auto& [tag, b] : m_panels) {
        setBackground(b, QColor());
        b->setAutoRaise(true);
    }
    QString caption;
    if (!m_layout.LayoutCaption(caption))
        return false;
    // A current layout without a matching panel is allowed; nothing is highlighted then, but the
    // label still states the layout.
    if (QToolButton* b = GetPanelViaTag(m_layout.CurrentPanelTag())) {
        setBackground(b, kSkyBlue);
        b->setAutoRaise(false);
    }
    m_label->setText(caption);
    return true;
}

// --- warning output ----------------------------------------------------------------------------------

Tfrm_Errout_Cfg::Tfrm_Errout_Cfg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Настройка вывода предупреждений в протокол расчета"));
    auto* lay = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Запретить вывод предупреждений следующих уровней:"), this);
    group->setToolTip(QStringLiteral("Управление выводом предупреждающих сообщений в протокол расчета. При неудачном завершении расчетов рекомендуется \r\n"
                                     "снять запрет на вывод предупреждений, что может помочь в более точной диагностике ошибочных ситуаций."));
    auto* g = new QVBoxLayout(group);
    const char* items[] = {"0 - Информационные сообщения о контексте расчета",
                           "1 - Предупреждения, связанные с влиянием параметров расчета",
                           "2 - Тревожные предупреждения, предвосхищающие ошибочную ситуацию",
                           "3 - Рекомендации, связанные с парированием ошибочной ситуации"};
    // The position in m_items is the warning level itself, and checkedLevels and setCheckedLevels
    // rely on that.
    for (int k = 0; k < 4; ++k) {
        m_items[std::size_t(k)] = new QCheckBox(QString::fromUtf8(items[k]), group);
        g->addWidget(m_items[std::size_t(k)]);
    }
    lay->addWidget(group);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(ok);
    // Fixes the size once the layout is complete, so the hint takes in all the controls.
    setFixedSize(sizeHint());
}

// Levels come out in ascending order, separated by commas without spaces; with nothing ticked the
// result is empty.
QString Tfrm_Errout_Cfg::checkedLevels() const
{
    QStringList l;
    for (int k = 0; k < 4; ++k)
        if (m_items[std::size_t(k)]->isChecked())
            l << QString::number(k);
    return l.join(QLatin1Char(','));
}

void Tfrm_Errout_Cfg::setCheckedLevels(const QString& option)
{
    // Clearing first makes the option replace the earlier ticks rather than add to them, so an
    // empty option leaves all levels unticked.
    for (QCheckBox* c : m_items)
        c->setChecked(false);
    for (const QString& s : option.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = s.trimmed().toInt(&ok);
        // Entries that are not numbers or lie outside 0 to 3 are skipped, which also keeps the
        // array index in range. From 1,7,x,3 the levels 1 and 3 are ticked.
        if (ok && v >= 0 && v <= 3)
            m_items[std::size_t(v)]->setChecked(true);
    }
}

// --- comparison --------------------------------------------------------------------------------------

Tfrm_RezultsDiff::Tfrm_RezultsDiff(TRezultsDiffModel& model, ReportsUiPort& ui, std::function<QString()> root,
                                   std::function<QString()> tempDir, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(ui), m_root(std::move(root)), m_tempDir(std::move(tempDir))
{
    setWindowTitle(QStringLiteral("Сравнение результатов расчета (текущих и сохраненных)"));
    auto* top = new QWidget(this);
    auto* h = new QHBoxLayout(top);
    auto* lbl1 = new QLabel(QStringLiteral("  Результаты текущего расчета"), top);
    lbl1->setToolTip(QStringLiteral("Результат выполненного в текущем сеансе расчета"));
    h->addWidget(lbl1, 1);
    auto* prev = new QToolButton(top);
    prev->setArrowType(Qt::UpArrow);
    prev->setToolTip(QStringLiteral("Вернуться к предыдущему несовпадению"));
    connect(prev, &QToolButton::clicked, this, &Tfrm_RezultsDiff::PreviousChanges1Click);
    auto* next = new QToolButton(top);
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(QStringLiteral("Перейти к следующему несовпадению"));
    connect(next, &QToolButton::clicked, this, &Tfrm_RezultsDiff::NextChanges1Click);
    h->addWidget(prev);
    h->addWidget(next);
    // Kept in a member because RTFfileOpenAccept changes the label, and sbLoadCurrentRezultsClick
    // needs the original wording to put it back.
    m_lblFile2Caption = QStringLiteral("  Ранее сохраненные результаты");
    m_lblFile2 = new QLabel(m_lblFile2Caption, top);
    m_lblFile2->setToolTip(QStringLiteral("Ранее сохраненные результаты расчета"));
    h->addWidget(m_lblFile2, 1);
    auto* tb = new QToolBar(top);
    // Returns the action so that a caller can go on to configure it, as is done below for the
    // keyboard shortcut.
    auto add = [&](const QString& hint, QStyle::StandardPixmap icon, std::function<void()> f) {
        QAction* a = tb->addAction(style()->standardIcon(icon), hint);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    add(QStringLiteral("Загрузить результаты текущего расчета в репозиторий"), QStyle::SP_ArrowRight,
        [this] { sbLoadCurrentRezultsClick(); });
    QAction* open = add(QStringLiteral("Открыть RTF-файл результатов"), QStyle::SP_DialogOpenButton, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral(".RTF (*.RTF *.rtf)"));
        if (!f.isEmpty())
            RTFfileOpenAccept(f);
    });
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    add(QStringLiteral("Сохранить Результаты расчетов в RFT-файл"), QStyle::SP_DialogSaveButton, [this] {
        // The root is asked for at each click, so the suggested name follows the project that is
        // current then. An unset callback counts as an empty name.
        const QString root = m_root ? m_root() : QString();
        const QString f = QFileDialog::getSaveFileName(this, QString(), root + QStringLiteral(".RTF"),
                                                       QStringLiteral("RTF-файл (*.RTF)"));
        if (!f.isEmpty())
            RTFfileSaveAsAccept(f);
    });
    add(QStringLiteral("Запись сравнения результатов текущего расчета и ранее сохраненных результатов в DOCx-файл"),
        QStyle::SP_FileIcon, [this] { sbDOCxRezultsDiffClick(); });
    add(QStringLiteral("Экспорт текущей таблицы данных в файл формата Excel 97-2003 для \r\nпоследующей загрузки в среду MS Excel или Open Office Calc."),
        QStyle::SP_DriveHDIcon, [this] { sbXLSExportClick(); });
    h->addWidget(tb);

    m_grid = new QTableWidget(this);
    // Columns 1 and 3 hold the wide text and get their width in resizeEvent; columns 0 and 2 are
    // narrow and fixed at 20 pixels.
    m_grid->setColumnCount(4);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // The row height of 18 pixels is repeated in the two change-navigation methods and in the XLS
    // export, so these values have to be changed together.
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->setShowGrid(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(10);
    m_grid->setFont(mono);
    m_grid->setColumnWidth(0, 20);
    m_grid->setColumnWidth(2, 20);
    // Wheel events reach the scroll area's viewport rather than the table, so the font zoom in
    // eventFilter has to listen there.
    m_grid->viewport()->installEventFilter(this);

    auto* status = new QWidget(this);
    auto* sh = new QHBoxLayout(status);
    sh->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < 4; ++k) {
        m_status[std::size_t(k)] = new QLabel(status);
        m_status[std::size_t(k)]->setFixedWidth(112);
        m_status[std::size_t(k)]->setAlignment(Qt::AlignCenter);
        // Each panel takes the colour with its own index, and refresh fills the texts by the same
        // index, so the model's statusTexts must keep to the order of _colors_.
        setBackground(m_status[std::size_t(k)], _colors_[std::size_t(k)]);
        sh->addWidget(m_status[std::size_t(k)]);
    }
    sh->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(top);
    lay->addWidget(m_grid, 1);
    lay->addWidget(status);
    resize(1000, 600);
}

void Tfrm_RezultsDiff::refresh()
{
    // Repainting is held back while the cells are rebuilt and switched on again after the last
    // one.
    m_grid->setUpdatesEnabled(false);
    m_grid->clearContents();
    m_grid->setRowCount(m_model.rowCount());
    for (int r = 0; r < m_model.rowCount(); ++r)
        for (int c = 0; c < 4; ++c) {
            // The table takes ownership of each item and deletes the old ones when its contents
            // are cleared, so nothing has to be freed here.
            auto* item = new QTableWidgetItem(m_model.cell(c, r));
            item->setBackground(m_model.cellBackground(c, r));
            m_grid->setItem(r, c, item);
        }
    m_grid->setUpdatesEnabled(true);
    const auto texts = m_model.statusTexts();
    for (int k = 0; k < 4; ++k)
        m_status[std::size_t(k)]->setText(texts[std::size_t(k)].isEmpty() ? QString() : QLatin1Char(' ') + texts[std::size_t(k)] + QLatin1Char(' '));
}

// Bounds-checked: a panel number outside 0 to 3, negative ones included, throws std::out_of_range.
QString Tfrm_RezultsDiff::statusText(int panel) const { return m_status.at(std::size_t(panel))->text(); }

void Tfrm_RezultsDiff::NextChanges1Click()
{
    // Number of whole rows that fit at 18 pixels each, so a height of 400 gives 22. The minimum of
    // 1 covers a very low window.
    const int visible = std::max(1, m_grid->viewport()->height() / 18);
    // rowAt gives -1 when there is no row at the top, as in an empty grid, and 0 is used instead.
    // The same is done below for a grid without a current row.
    int top = m_grid->rowAt(0) < 0 ? 0 : m_grid->rowAt(0);
    const int r = m_model.NextChange(std::max(0, m_grid->currentRow()), top, visible);
    // With scrolling by item, which is the table's usual mode, the scroll bar value is a row
    // number, so top can be set directly. Scrolling comes before the selection of the row found.
    m_grid->verticalScrollBar()->setValue(top);
    m_grid->setCurrentCell(r, 1);
}

// Mirrors NextChanges1Click, with the same starting row and window but the model's backward
// search.
void Tfrm_RezultsDiff::PreviousChanges1Click()
{
    const int visible = std::max(1, m_grid->viewport()->height() / 18);
    int top = m_grid->rowAt(0) < 0 ? 0 : m_grid->rowAt(0);
    const int r = m_model.PreviousChange(std::max(0, m_grid->currentRow()), top, visible);
    m_grid->verticalScrollBar()->setValue(top);
    m_grid->setCurrentCell(r, 1);
}

void Tfrm_RezultsDiff::sbXLSExportClick()
{
    TRezultsDiffCommands cmd(m_model, m_ui);
    std::vector<int> widths;
    // Takes the widths as they are on screen, so the exported sheet follows the present column
    // sizes in pixels.
    for (int c = 0; c < 4; ++c)
        widths.push_back(m_grid->columnWidth(c));
    // pointSizeF is -1 for a font sized in pixels, which is how the constructor sets it up, so 8
    // is exported until Ctrl and the wheel have given the grid a point size.
    cmd.ExportXls(m_root ? m_root() : QString(), widths, 18,
                  TExportFont{m_grid->font().family(), m_grid->font().pointSizeF() > 0 ? m_grid->font().pointSizeF() : 8});
    refresh();
}

void Tfrm_RezultsDiff::sbDOCxRezultsDiffClick()
{
    TRezultsDiffCommands cmd(m_model, m_ui);
    cmd.ExportDiffDocx(m_tempDir ? m_tempDir() : QString(), windowTitle());
}

void Tfrm_RezultsDiff::sbLoadCurrentRezultsClick()
{
    m_model.sbLoadCurrentRezultsClick();
    // Undoes the caption set by RTFfileOpenAccept, since the right-hand side no longer comes from
    // a file that was opened.
    m_lblFile2->setText(m_lblFile2Caption);
    refresh();
}

void Tfrm_RezultsDiff::RTFfileOpenAccept(const QString& fileName)
{
    QFile f(fileName);
    // A file that cannot be opened is reported, and the comparison on screen stays untouched.
    if (!f.open(QIODevice::ReadOnly)) {
        m_ui.message(QStringLiteral("_LoadFromRTF:") + fileName);
        m_ui.message(QStringLiteral("ERROR @@@@@@@"));
        return;
    }
    const QByteArray rtf = f.readAll();
    QTextDocument doc;
    TRezultText side;
    if (!ReadRtfIntoDocument(rtf, doc))
        m_ui.message(QStringLiteral("ERROR RTFfileOpenAccept: ") + fileName);
    // Each paragraph of the document becomes one line of the compared text.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        side.lines << b.text();
    // Removes a single empty paragraph at the end, so that a closing paragraph mark is not
    // compared as a line of its own. Further empty lines before it are kept.
    if (!side.lines.isEmpty() && side.lines.back().isEmpty())
        side.lines.removeLast();
    m_model.ExecCompareRezults(m_model._RMRezults, side);
    m_lblFile2->setText(QStringLiteral("Результаты из RTF-файла"));
    refresh();
}

bool Tfrm_RezultsDiff::RTFfileSaveAsAccept(const QString& fileName)
{
    if (!ChangeAndSaveRTF(m_model._RMRezults.rtf, fileName, false, m_ui)) {
        m_ui.message(QStringLiteral("ERROR RTFfileSaveAsAccept: ") + fileName);
        return false;
    }
    return true;
}

// Runs at each showing of the window: the model is activated first, because refresh copies the
// model's state into the grid.
void Tfrm_RezultsDiff::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_model.FormActivate();
    refresh();
}

void Tfrm_RezultsDiff::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Shares the width between the two text columns: at 1000 pixels each gets (1000 - 80) / 2 =
    // 460. The 80 covers the two 20-pixel columns and leaves 40 spare. The lower limit of 40 keeps
    // the columns visible, and the widths positive, in a narrow window.
    const int w = (m_grid->viewport()->width() - 80) / 2;
    m_grid->setColumnWidth(1, std::max(w, 40));
    m_grid->setColumnWidth(3, std::max(w, 40));
}

bool Tfrm_RezultsDiff::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_grid->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        if (w->modifiers() & Qt::ControlModifier) {
            QFont f = m_grid->font();
            // QFontInfo reports a real point size even when the font was set in pixels, where
            // QFont itself would give -1. Each wheel event changes the size by one point, within 5
            // to 16.
            const int size = std::clamp(QFontInfo(f).pointSize() + (w->angleDelta().y() > 0 ? 1 : -1), 5, 16);
            f.setPointSize(size);
            m_grid->setFont(f);
            // Consuming the event keeps the grid from scrolling while the font is being resized;
            // without Ctrl the wheel scrolls as usual.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// --- icon size ---------------------------------------------------------------------------------------

Tfrm_ImageListManage::Tfrm_ImageListManage(TIconSizeManager& sizes, QWidget* parent) : QDialog(parent), m_sizes(sizes)
{
    setWindowTitle(QStringLiteral("Настройка размеров иконок"));
    auto* lay = new QVBoxLayout(this);
    m_sample = new QToolBar(this);
    auto* sample = static_cast<QToolBar*>(m_sample);
    for (int k = 1; k <= 4; ++k)
        sample->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Действие %1").arg(k));
    lay->addWidget(m_sample);
    auto* box = new QGroupBox(QStringLiteral("Размер иконок"), this);
    auto* bl = new QHBoxLayout(box);
    m_group = new QButtonGroup(this);
    const char* items[] = {"Auto", "20", "24", "32", "40", "48"};
    // The button id is the index that the size manager works with, so the order of items has to
    // agree with Get_RGindex_via_IconsSize.
    for (int k = 0; k < 6; ++k) {
        auto* r = new QRadioButton(QString::fromLatin1(items[k]), box);
        m_group->addButton(r, k);
        bl->addWidget(r);
    }
    // Preselects the size now in force. The returned button is used without a check, so the index
    // has to be one of the ids 0 to 5.
    m_group->button(TIconSizeManager::Get_RGindex_via_IconsSize(m_sizes.Get_TIRVELO_System_IconsSize()))->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // The manager records the choice first, because SampleWidth and the caption are read from
        // it afterwards. Just this window is regenerated, as a trial; the rest of the system waits
        // for apply.
        m_sizes.RadioClick(id);
        _RegenOneFormComponents(this, m_sizes.SampleWidth(style()->pixelMetric(QStyle::PM_ToolBarIconSize)));
        refreshInfo();
    });
    lay->addWidget(box);
    m_info = new QLabel(this);
    lay->addWidget(m_info);
    auto* apply = new QPushButton(QStringLiteral("Установить размер для всей системы"), this);
    connect(apply, &QPushButton::clicked, this, &Tfrm_ImageListManage::apply);
    lay->addWidget(apply);
}

void Tfrm_ImageListManage::refreshInfo() { m_info->setText(m_sizes.sButtonCaption()); }

void Tfrm_ImageListManage::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The manager is prepared before its caption is read into the label.
    m_sizes.FormShow();
    refreshInfo();
}

void Tfrm_ImageListManage::apply()
{
    // The size is stored before it is read back for regenerating the image lists, so the two calls
    // cannot be swapped. Closing then runs closeEvent as well.
    m_sizes.ApplyToSystem(m_group->checkedId());
    _RegenAllImageListComponents(m_sizes.Get_TIRVELO_System_IconsSize());
    close();
}

void Tfrm_ImageListManage::closeEvent(QCloseEvent* e)
{
    // The manager decides which radio button is to be checked once the window is closed; an index
    // without a button is ignored. setChecked does not emit idClicked, so no icons are regenerated
    // here.
    if (QAbstractButton* b = m_group->button(m_sizes.FormCloseRadioIndex(m_group->checkedId())))
        b->setChecked(true);
    QDialog::closeEvent(e);
}

}  // namespace tvl::reports
