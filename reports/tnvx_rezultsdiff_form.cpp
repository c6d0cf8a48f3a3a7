// reports/tnvx_rezultsdiff_form.cpp: the comparison window: the four-column grid, its counts, navigation and exports.
#include "reports/tnvx_rezultsdiff_form.h"

#include "reports/tnvx_rve_docx.h"
#include "reports/tnvx_office_utils.h"
#include "reports/tvl_docio.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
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
#include <QStyledItemDelegate>
#include <QStyleOptionFocusRect>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include "reports/reports_widgets_common.h"

namespace tvl::reports {

namespace {

/// `ResultGridDrawCell`: every cell drawn by the window: its background, its text 3 pixels right
/// and 2 below the corner, the column separators, and a focus frame round the current row.
class TResultGridDelegate : public QStyledItemDelegate {
public:
    explicit TResultGridDelegate(QTableWidget* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const int col = index.column();
        p->save();
        p->fillRect(r, index.data(Qt::BackgroundRole).value<QBrush>().color());
        p->setClipRect(r);
        p->setFont(option.font);
        p->setPen(Qt::black);
        const QFontMetrics fm(option.font);
        p->drawText(r.left() + 3, r.top() + 2 + fm.ascent(), index.data(Qt::DisplayRole).toString());
        p->setClipping(false);
        const auto text = [&](int c) { return index.sibling(index.row(), c).data(Qt::DisplayRole).toString(); };
        if (!text(1).isEmpty() || !text(3).isEmpty()) {
            if (col == 0 || col == 2) p->setPen(Qt::white);
            if (col == 1) p->setPen(QColor(51, 51, 51));
            if (col <= 2) p->drawLine(r.right(), r.top(), r.right(), r.bottom());
            if (col == 1 || col == 3) {
                p->setPen(QColor(192, 192, 192));
                p->drawLine(r.left(), r.top(), r.left(), r.bottom());
            }
        }
        if (col == 3 && index.row() == m_grid->currentRow()) {
            QStyleOptionFocusRect focus;
            focus.rect = QRect(0, r.top(), r.right() + 1, r.height());
            focus.backgroundColor = index.data(Qt::BackgroundRole).value<QBrush>().color();
            m_grid->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, m_grid);
        }
        p->restore();
    }

private:
    QTableWidget* m_grid;
};

}  // namespace

Tfrm_RezultsDiff::Tfrm_RezultsDiff(TRezultsDiffModel& model, ReportsUiPort& ui, std::function<QString()> root,
                                   std::function<QString()> tempDir, QWidget* parent)
    : QDialog(parent), m_model(model), m_ui(ui), m_root(std::move(root)), m_tempDir(std::move(tempDir))
{
    setWindowTitle(QStringLiteral("Сравнение результатов расчета (текущих и сохраненных)"));
    auto* top = new QWidget(this);
    m_top = top;
    auto* h = new QHBoxLayout(top);
    h->setSpacing(6);
    // The current side's label and the two navigation buttons fill the panel's left part; the
    // saved side's label starts near the middle (see resizeEvent).
    m_leftPart = new QWidget(top);
    auto* lh = new QHBoxLayout(m_leftPart);
    lh->setContentsMargins(0, 0, 0, 0);
    auto* lbl1 = new QLabel(QStringLiteral("  Результаты текущего расчета"), m_leftPart);
    lbl1->setObjectName(QStringLiteral("lblFile1"));
    lbl1->setToolTip(QStringLiteral("Результат выполненного в текущем сеансе расчета"));
    lh->addWidget(lbl1, 1);
    auto* prev = new QToolButton(m_leftPart);
    prev->setObjectName(QStringLiteral("sbPrevious"));
    prev->setArrowType(Qt::UpArrow);
    prev->setToolTip(QStringLiteral("Вернуться к предыдущему несовпадению"));
    connect(prev, &QToolButton::clicked, this, &Tfrm_RezultsDiff::PreviousChanges1Click);
    auto* next = new QToolButton(m_leftPart);
    next->setObjectName(QStringLiteral("sbNext"));
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(QStringLiteral("Перейти к следующему несовпадению"));
    connect(next, &QToolButton::clicked, this, &Tfrm_RezultsDiff::NextChanges1Click);
    lh->addWidget(prev);
    lh->addWidget(next);
    h->addWidget(m_leftPart);
    m_lblFile2Caption = QStringLiteral("  Ранее сохраненные результаты");
    lblFile2 = new QLabel(m_lblFile2Caption, top);
    lblFile2->setObjectName(QStringLiteral("lblFile2"));
    lblFile2->setToolTip(QStringLiteral("Ранее сохраненные результаты расчета"));
    h->addWidget(lblFile2, 1);
    auto* tb = new QToolBar(top);
    auto add = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon, std::function<void()> f) {
        QAction* a = tb->addAction(style()->standardIcon(icon), hint);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    QAction* load = add("sbLoadCurrentRezults", QStringLiteral("Загрузить результаты текущего расчета в репозиторий"),
                        QStyle::SP_ArrowRight, [this] { sbLoadCurrentRezultsClick(); });
    RTFfileOpen = add("RTFfileOpen", QStringLiteral("Открыть RTF-файл результатов"), QStyle::SP_DialogOpenButton,
                      [this] { RTFfileOpenExecute(); });
    RTFfileOpen->setText(QStringLiteral("О&ткрыть ..."));
    RTFfileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    RTFfileSaveAs = add("RTFfileSaveAs", QStringLiteral("Сохранить Результаты расчетов в RFT-файл"),
                        QStyle::SP_DialogSaveButton, [this] { RTFfileSaveAsExecute(); });
    RTFfileSaveAs->setText(QStringLiteral("Сохранить &как ..."));
    add("sbDOCxRezultsDiff",
        QStringLiteral("Запись сравнения результатов текущего расчета и ранее сохраненных результатов в DOCx-файл"),
        QStyle::SP_FileIcon, [this] { sbDOCxRezultsDiffClick(); });
    add("sbCSVExport",
        QStringLiteral("Экспорт текущей таблицы данных в файл формата Excel 97-2003 для \r\nпоследующей загрузки "
                       "в среду MS Excel или Open Office Calc."),
        QStyle::SP_DriveHDIcon, [this] { sbXLSExportClick(); });
    h->addWidget(tb);
    sbLoadCurrentRezults = tb->widgetForAction(load);
    top->installEventFilter(this);

    ResultGrid = new QTableWidget(this);
    ResultGrid->setObjectName(QStringLiteral("ResultGrid"));
    ResultGrid->setItemDelegate(new TResultGridDelegate(ResultGrid));
    ResultGrid->setColumnCount(4);
    ResultGrid->horizontalHeader()->hide();
    ResultGrid->verticalHeader()->hide();
    ResultGrid->verticalHeader()->setDefaultSectionSize(18);
    ResultGrid->setShowGrid(false);
    ResultGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ResultGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ResultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(10);
    ResultGrid->setFont(mono);
    ResultGrid->horizontalHeader()->setMinimumSectionSize(0);
    ResultGrid->setColumnWidth(0, 20);
    ResultGrid->setColumnWidth(2, 20);
    ResultGrid->viewport()->installEventFilter(this);

    auto* status = new QWidget(this);
    auto* sh = new QHBoxLayout(status);
    sh->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < 4; ++k) {
        m_status[std::size_t(k)] = new QLabel(status);
        m_status[std::size_t(k)]->setFixedWidth(112);
        m_status[std::size_t(k)]->setAlignment(Qt::AlignCenter);
        setBackground(m_status[std::size_t(k)], _colors_[std::size_t(k)]);
        sh->addWidget(m_status[std::size_t(k)]);
    }
    sh->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(top);
    lay->addWidget(ResultGrid, 1);
    lay->addWidget(status);
    resize(1000, 600);
}

void Tfrm_RezultsDiff::refresh()
{
    ResultGrid->setUpdatesEnabled(false);
    ResultGrid->clearContents();
    ResultGrid->setRowCount(m_model.rowCount());
    for (int r = 0; r < m_model.rowCount(); ++r)
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(m_model.cell(c, r));
            item->setBackground(m_model.cellBackground(c, r));
            ResultGrid->setItem(r, c, item);
        }
    ResultGrid->setUpdatesEnabled(true);
    const auto texts = m_model.statusTexts();
    for (int k = 0; k < 4; ++k)
        m_status[std::size_t(k)]->setText(
            texts[std::size_t(k)].isEmpty() ? QString() : QLatin1Char(' ') + texts[std::size_t(k)] + QLatin1Char(' '));
}

QString Tfrm_RezultsDiff::statusText(int panel) const { return m_status.at(std::size_t(panel))->text(); }

void Tfrm_RezultsDiff::NextChanges1Click()
{
    const int visible = std::max(1, ResultGrid->viewport()->height() / 18);
    int top = ResultGrid->rowAt(0) < 0 ? 0 : ResultGrid->rowAt(0);
    const int r = m_model.NextChange(std::max(0, ResultGrid->currentRow()), top, visible);
    ResultGrid->verticalScrollBar()->setValue(top);
    ResultGrid->setCurrentCell(r, 1);
}

void Tfrm_RezultsDiff::PreviousChanges1Click()
{
    const int visible = std::max(1, ResultGrid->viewport()->height() / 18);
    int top = ResultGrid->rowAt(0) < 0 ? 0 : ResultGrid->rowAt(0);
    const int r = m_model.PreviousChange(std::max(0, ResultGrid->currentRow()), top, visible);
    ResultGrid->verticalScrollBar()->setValue(top);
    ResultGrid->setCurrentCell(r, 1);
}

void Tfrm_RezultsDiff::sbXLSExportClick()
{
    TRezultsDiffCommands cmd(m_model, m_ui);
    std::vector<int> widths;
    for (int c = 0; c < 4; ++c) widths.push_back(ResultGrid->columnWidth(c));
    cmd.ExportXls(m_root ? m_root() : QString(), widths, 18,
                  TExportFont{ResultGrid->font().family(),
                              ResultGrid->font().pointSizeF() > 0 ? ResultGrid->font().pointSizeF() : 8});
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
    lblFile2->setText(m_lblFile2Caption);
    refresh();
}

void Tfrm_RezultsDiff::RTFfileOpenExecute()
{
    QFileDialog dlg(this);
    dlg.setObjectName(QStringLiteral("RTFfileOpenDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("RTF"));
    dlg.setNameFilter(QStringLiteral(".RTF (*.RTF *.rtf)"));
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        RTFfileOpenAccept(dlg.selectedFiles().first());
}

void Tfrm_RezultsDiff::RTFfileSaveAsBeforeExecute(QFileDialog& dlg)
{
    // The project's folder and root name.
    const QString root = m_root ? m_root() : QString();
    if (root.isEmpty()) return;
    const QFileInfo info(root);
    dlg.setDirectory(info.absolutePath());
    dlg.selectFile(info.fileName() + QStringLiteral(".RTF"));
}

void Tfrm_RezultsDiff::RTFfileSaveAsExecute()
{
    QFileDialog dlg(this);
    dlg.setObjectName(QStringLiteral("RTFfileSaveAsDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("RTF"));
    dlg.setNameFilter(QStringLiteral("RTF-файл (*.RTF)"));
    RTFfileSaveAsBeforeExecute(dlg);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        RTFfileSaveAsAccept(dlg.selectedFiles().first());
}

void Tfrm_RezultsDiff::RTFfileOpenAccept(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        m_ui.message(QStringLiteral("_LoadFromRTF:") + fileName);
        m_ui.message(QStringLiteral("ERROR @@@@@@@"));
        return;
    }
    const QByteArray rtf = f.readAll();
    QTextDocument doc;
    TRezultText side;
    if (!ReadRtfIntoDocument(rtf, doc)) m_ui.message(QStringLiteral("ERROR RTFfileOpenAccept: ") + fileName);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) side.lines << b.text();
    if (!side.lines.isEmpty() && side.lines.back().isEmpty()) side.lines.removeLast();
    m_model.ExecCompareRezults(m_model._RMRezults, side);
    lblFile2->setText(QStringLiteral("Результаты из RTF-файла"));
    refresh();
}

bool Tfrm_RezultsDiff::RTFfileSaveAsAccept(const QString& fileName)
{
    // Results held as lines only (the placeholder before the first run) are written as the rich
    // text of those lines, never as an empty file.
    QByteArray rtf = m_model._RMRezults.richText();
    if (rtf.isEmpty()) {
        QTextDocument doc;
        QTextCursor(&doc).insertText(m_model._RMRezults.lines.join(QLatin1Char('\n')));
        rtf = WriteDocumentToRtf(doc);
    }
    if (!ChangeAndSaveRTF(rtf, fileName, false, m_ui)) {
        m_ui.message(QStringLiteral("ERROR RTFfileSaveAsAccept: ") + fileName);
        return false;
    }
    return true;
}

void Tfrm_RezultsDiff::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_model.FormActivate();
    refresh();
}

void Tfrm_RezultsDiff::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    FormResize();
}

void Tfrm_RezultsDiff::FormResize()
{
    // The text columns share the grid's client width less 80 pixels.
    const int w = (ResultGrid->viewport()->width() - 80) / 2;
    ResultGrid->setColumnWidth(1, std::max(w, 0));
    ResultGrid->setColumnWidth(3, std::max(w, 0));
    // The saved side's label starts a third of the load button's width right of the panel's middle.
    if (sbLoadCurrentRezults) {
        const int left = sbLoadCurrentRezults->width() / 3 + m_top->width() / 2;
        const auto* h = static_cast<QHBoxLayout*>(m_top->layout());
        m_leftPart->setFixedWidth(std::max(0, left - h->contentsMargins().left() - h->spacing()));
    }
}

bool Tfrm_RezultsDiff::eventFilter(QObject* o, QEvent* e)
{
    // The widths follow the sizes the layout has given the grid and the top panel.
    if ((o == ResultGrid->viewport() || o == m_top) && e->type() == QEvent::Resize) FormResize();
    if (o == ResultGrid->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        if (w->modifiers() & Qt::ControlModifier) {
            QFont f = ResultGrid->font();
            const int size = std::clamp(QFontInfo(f).pointSize() + (w->angleDelta().y() > 0 ? 1 : -1), 5, 16);
            f.setPointSize(size);
            ResultGrid->setFont(f);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace tvl::reports
