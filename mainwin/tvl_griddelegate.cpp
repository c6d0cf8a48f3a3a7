// mainwin/tvl_griddelegate.cpp: cell drawing, cell editors and the wrapping header of the grids.
#include "mainwin/tvl_griddelegate.h"

#include "mainwin/tvl_gridcommands.h"
#include "gridsvc/componentscommfunc.h"
#include "servicebase/tvl_text.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>

namespace tvl {
using namespace gridcolor;

namespace {

// Pixels kept free on every side of a header title. Painting, title height and column width all
// use it, so a changed value keeps them in agreement.
constexpr int kTitleMargin = 4;
/// After a reset the idle measuring starts this much later, so the window paints what it shows
/// first.
constexpr int kIdleStartMs = 100;

}  // namespace

// The lowest byte is red and the third is blue, the reverse of the usual RRGGBB reading:
// 0x0000FFFF gives red 255, green 255, blue 0, which is yellow. The top byte is ignored.
QColor colorFromBGR(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// One filled column decides: 10 in the drawing grid, 14 in the technology grid. Other tables get
// -1 and answer false. The column is checked against the grid's width before the cell is read; the
// row is not checked here.
bool _IsIt_CAD_File_made_Row(const TStringGridModel& grid, int table, int row)
{
    const int col = table == indTableTKR ? 10 : table == indTableTTR ? 14 : -1;
    return col >= 0 && col < grid.colCount() && !trimBlanks(grid.cell(col, row)).empty();
}

// The rules run from weakest to strongest and each one that applies overwrites the colour before
// it, so their order is their priority. No value means that the caller keeps its base or selection
// colour.
std::optional<QColor> GridCellBackground(const TStringGridModel& grid, const TGridCellMarks* marks, int table, int col,
                                         int row)
{
    std::optional<QColor> c;
    const std::string& first = grid.cell(0, row);
    if (col == 0 && first.find('+') != std::string::npos) c = colorFromBGR(clMoneyGreen);
    if (col == 0 && row >= 1 && _IsIt_CAD_File_made_Row(grid, table, row)) c = colorFromBGR(clSkyBlue);
    // This rule has no column condition, so a lone "*" in column 0 greys the whole row; the next
    // one greys just the single data cell that contains a star.
    if (trimBlanks(first) == "*") c = colorFromBGR(clSilver);
    if (col > 0 && row > 0 && grid.cell(col, row).find('*') != std::string::npos) c = colorFromBGR(clSilver);
    // Column 9 is coloured by the text of column 5. Coming after the star rules, this also shows
    // in a commented row, and "@" wins when both signs are present.
    if (table == indTableTKR && col == 9) {
        const std::string& nominal = grid.cell(5, row);
        if (nominal.find('@') != std::string::npos)
            c = colorFromBGR(clSkyBlue);
        else if (nominal.find('#') != std::string::npos)
            c = colorFromBGR(clAqua);
    }
    // Last, so a faulty cell is yellow whatever else holds for it. `marks` may be null, and then
    // no cell is flagged.
    if (col > 0 && row > 0 && marks && marks->get(table, col, row) == 1) c = colorFromBGR(clYellow);
    return c;
}

TGridCellDelegate::TGridCellDelegate(const TStringGridModel& grid, const TGridCellMarks* marks, int table,
                                     const TGridCommState& state, QObject* parent)
    : QStyledItemDelegate(parent), m_grid(grid), m_marks(marks), m_table(table), m_state(state)
{
}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The model has no header row while the grid counts it as row 0, so model row 0 is grid row 1.
    const int col = index.column(), row = index.row() + 1;
    painter->save();
    QColor back = option.palette.color(QPalette::Base);
    if (option.state & QStyle::State_Selected) back = option.palette.color(QPalette::Highlight).lighter(170);
    // A state colour replaces the selection colour too: a selected cell that is flagged stays
    // yellow.
    if (const auto c = GridCellBackground(m_grid, m_marks, m_table, col, row)) back = *c;
    painter->setBrush(back);
    QColor pen = option.palette.color(QPalette::Text);
    // `cadMode` is a callback that may be unset, so it is tested before it is called.
    if (m_table == indTableTKR && (col == 3 || col == 4) && cadMode && cadMode()) pen = colorFromBGR(clGray);
    painter->setPen(pen);
    painter->setFont(option.font);
    StringGridDrawCell(m_state, *painter, QString::fromStdString(m_grid.cell(col, row)), col, row, option.rect, 0);
    // The focus frame is drawn after the cell so the cell cannot cover it, and without a brush,
    // which would fill the rectangle over the text. The right and bottom edges move in by one
    // pixel because drawRect's outline reaches one pixel past the rectangle.
    if (option.state & QStyle::State_HasFocus) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QWidget* TGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QWidget* w = nullptr;
    // The type column of the surfaces grid offers its kinds; every other cell a plain text editor.
    if (m_table == indTableSURF && index.column() == 2) {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(kSurfTypePickList);
        // The list is as wide as its longest kind, however narrow the column: no kind is cut.
        int widest = 0;
        for (const QString& k : kSurfTypePickList) widest = std::max(widest, box->fontMetrics().horizontalAdvance(k));
        box->view()->setMinimumWidth(widest + 4 * kTitleMargin + box->view()->verticalScrollBar()->sizeHint().width());
        w = box;
        // In an editable combo box the keys go to the inner line edit, so the key filter has to
        // sit there as well. The const_cast is needed because this method is const and
        // installEventFilter takes a non-const object.
        if (box->lineEdit()) box->lineEdit()->installEventFilter(const_cast<TGridCellDelegate*>(this));
    } else {
        w = QStyledItemDelegate::createEditor(parent, option, index);
    }
    if (w) {
        // eventFilter receives just the object and no index, so the editor carries its column
        // along as a property.
        w->setProperty("tvlColumn", index.column());
        w->installEventFilter(const_cast<TGridCellDelegate*>(this));
    }
    return w;
}

void TGridCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // A pick list needs room for its arrow besides the text: it may stand out of a narrow cell.
    if (auto* box = qobject_cast<QComboBox*>(editor))
        if (box->width() < box->sizeHint().width()) box->resize(box->sizeHint().width(), box->height());
}

void TGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The text is set directly rather than looked up in the list, so a cell whose value is not
        // one of the kinds still opens with that value.
        box->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

// Reads the old text before writing, filters the new one, stores it and then reports the edit, so
// the callback runs with the model already updated.
void TGridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString before = index.data(Qt::EditRole).toString();
    QString after;
    if (auto* box = qobject_cast<QComboBox*>(editor))
        after = box->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        after = line->text();
    else
        after = editor->property("text").toString();
    // A text pasted into the editor passes the same filter as typed keys.
    after = FilterGridText(m_table, index.column(), after);
    // The comparison uses the filtered text: where "," becomes ".", typing "1,5" over "1.5" writes
    // nothing. `editingDone` is called even then, with the grid row, which is one more than the
    // model row.
    if (after != before) model->setData(index, after, Qt::EditRole);
    if (editingDone) editingDone(index.column(), index.row() + 1, before, after);
}

// Swaps a typed character before the editor sees it: the original key press is swallowed and a new
// one with the translated text is sent to the same object. That event passes through here again,
// but "." and ";" are left unchanged by the translation, so it goes on to the base class and does
// not loop.
bool TGridCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        QWidget* w = qobject_cast<QWidget*>(object);
        int col = w ? w->property("tvlColumn").toInt() : 0;
        // The line edit inside a combo box has no column property of its own; its parent, the
        // combo box, has it.
        if (w && !w->property("tvlColumn").isValid() && w->parentWidget())
            col = w->parentWidget()->property("tvlColumn").toInt();
        const QString text = k->text();
        if (text.size() == 1) {
            const QString t = OnGridUTF8KeyPress(m_table, col, text);
            if (t != text) {
                // The key code is 0 because the line edit inserts the event's text, not its code.
                QKeyEvent translated(QEvent::KeyPress, 0, k->modifiers(), t);
                QApplication::sendEvent(object, &translated);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// --- header ---------------------------------------------------------------------------------------
TGridHeaderView::TGridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A header created by hand starts with clickable sections off, unlike the one QTableView
    // creates for itself.
    setSectionsClickable(true);
    setHighlightSections(false);
    // A column the user narrows may need more title lines: the header grows with it.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        const int h = titlesHeight();
        // Minimum and maximum are set to the same value, which fixes the height; the comparison
        // spares a new layout when the titles still need as much as before.
        if (h != height()) {
            setMinimumHeight(h);
            setMaximumHeight(h);
        }
    });
    // Single shot: each step starts the next one itself, so the chain ends once no row is left to
    // measure.
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &TGridHeaderView::measureStep);
    // Rows that come into view are measured before they are painted: on scrolling, on a new size
    // of the view, when the view is shown.
    if (auto* view = qobject_cast<QTableView*>(parent)) {
        connect(view->verticalScrollBar(), &QAbstractSlider::valueChanged, this, &TGridHeaderView::fitShown);
        view->viewport()->installEventFilter(this);
    }
}

// Reacts while rows are still unmeasured, and always hands the event on to the base class, so the
// viewport's own handling is not cut short.
bool TGridHeaderView::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && m_unmeasured > 0) {
        const auto* view = qobject_cast<QTableView*>(parentWidget());
        if (view && watched == view->viewport()) fitShown();
    }
    return QHeaderView::eventFilter(watched, event);
}

QString TGridHeaderView::title(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

int TGridHeaderView::reserved(int logicalIndex) const
{
    const auto it = m_reserved.find(logicalIndex);
    return it == m_reserved.end() ? 0 : it->second;
}

// Negative widths count as 0, and an unchanged width returns before the costly refit. The repaint
// is requested separately because the title shifts even when no section changes its size.
void TGridHeaderView::reserveLeft(int logicalIndex, int px)
{
    px = std::max(px, 0);
    if (reserved(logicalIndex) == px) return;
    m_reserved[logicalIndex] = px;
    fitTitles();
    viewport()->update();
}

// With 16 pixels reserved, a section 100 wide leaves the title 100 - 4 - 16 - 4 = 76 pixels,
// starting at 20.
QRect TGridHeaderView::titleArea(const QRect& section, int logicalIndex) const
{
    return section.adjusted(kTitleMargin + reserved(logicalIndex), kTitleMargin, -kTitleMargin, -kTitleMargin);
}

// Uses the same area and text flags as paintSection; change them together, or the rectangle no
// longer matches the drawn title.
QRect TGridHeaderView::titleRect(int logicalIndex) const
{
    const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
    const QRect area = titleArea(section, logicalIndex);
    return fontMetrics().boundingRect(area, int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap),
                                      title(logicalIndex));
}

// Wraps each visible title into its current section width and takes the tallest. If that one is 30
// pixels high, the header needs 30 + 2 * 4 = 38. Without a model it is one text line and the
// margins.
int TGridHeaderView::titlesHeight() const
{
    const QFontMetrics fm(font());
    int h = fm.height();
    if (!model()) return h + 2 * kTitleMargin;
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i)) continue;
        // At least 1, since a very narrow section would otherwise give a zero or negative width to
        // wrap in.
        const int w = std::max(sectionSize(i) - 2 * kTitleMargin - reserved(i), 1);
        const QRect r = fm.boundingRect(QRect(0, 0, w, 10000), int(Qt::AlignHCenter | Qt::TextWordWrap), title(i));
        h = std::max(h, r.height());
    }
    return h + 2 * kTitleMargin;
}

int TGridHeaderView::valueWidth(const QString& text) const
{
    // The cell drawing keeps this margin on both sides of a value (`deltaForMultiLinesHeader`).
    static const int margin = TGridCommState{}.deltaForMultiLinesHeader;
    const QWidget* view = parentWidget();
    // Values are drawn in the view's font, which may differ from the header's own.
    const QFontMetrics fm = view ? view->fontMetrics() : fontMetrics();
    return fm.horizontalAdvance(text) + 2 * margin + 2;
}

void TGridHeaderView::fitValues(int first, int last)
{
    if (!model()) return;
    followModelSize();
    fitShown();
    widenToValues(first, last);
}

// Takes an inclusive column range, cuts it to the existing sections and only ever widens, so a
// column the user made wider keeps its width.
void TGridHeaderView::widenToValues(int first, int last)
{
    for (int c = std::max(first, 0); c <= std::min(last, count() - 1); ++c) {
        // A column narrower than this is one the user has put out of view (the row filter's rule).
        if (isSectionHidden(c) || sectionSize(c) < 3 || c >= int(m_need.size())) continue;
        if (sectionSize(c) < m_need[std::size_t(c)]) widen(c, m_need[std::size_t(c)]);
    }
}

// Brings the two lists to the model's size. `m_unmeasured` must equal the number of zero flags in
// `m_measured`: added rows raise it, and of the dropped rows just the unmeasured ones lower it.
// Going from 10 rows to 7 with row 8 unmeasured takes off 1.
void TGridHeaderView::followModelSize()
{
    if (!model()) return;
    const int rows = model()->rowCount(), cols = model()->columnCount();
    if (int(m_need.size()) < cols) m_need.resize(std::size_t(cols), 0);
    if (int(m_measured.size()) == rows) return;
    if (int(m_measured.size()) < rows) {
        m_unmeasured += rows - int(m_measured.size());
        m_measured.resize(std::size_t(rows), 0);
    } else {
        for (std::size_t r = std::size_t(rows); r < m_measured.size(); ++r)
            if (!m_measured[r]) --m_unmeasured;
        m_measured.resize(std::size_t(rows));
    }
    if (m_unmeasured > 0) m_idle.start(kIdleStartMs);
}

// Forgets all widths and flags, then measures the visible rows at once and leaves the others to
// the timer. The counters are set first because fitShown relies on them. Sections are not narrowed
// here.
void TGridHeaderView::valuesReset()
{
    m_need.assign(std::size_t(model() ? model()->columnCount() : 0), 0);
    m_measured.assign(std::size_t(model() ? model()->rowCount() : 0), 0);
    m_unmeasured = int(m_measured.size());
    m_nextRow = 0;
    fitShown();
    if (m_unmeasured > 0) m_idle.start(kIdleStartMs);
}

void TGridHeaderView::valuesChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!model() || !topLeft.isValid() || !bottomRight.isValid()) return;
    followModelSize();
    const int r0 = std::max(topLeft.row(), 0), r1 = std::min(bottomRight.row(), int(m_measured.size()) - 1);
    const int c0 = std::max(topLeft.column(), 0), c1 = std::min(bottomRight.column(), int(m_need.size()) - 1);
    if (r0 > r1 || c0 > c1) return;
    // A few cells (an edit, a paste) are measured at once; a large range waits as after a reset.
    constexpr int kCellsAtOnce = 2000;
    // The limit counts cells: 100 rows by 20 columns is 2000 and is measured now, 101 rows is 2020
    // and waits.
    if ((r1 - r0 + 1) * (c1 - c0 + 1) <= kCellsAtOnce) {
        // The row flags stay as they are: a row not measured yet still has other cells to look at.
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) measureCell(r, c);
    } else {
        // Only rows that were measured are reset and counted; counting an already open row twice
        // would put `m_unmeasured` ahead of the flags.
        for (int r = r0; r <= r1; ++r)
            if (m_measured[std::size_t(r)]) {
                m_measured[std::size_t(r)] = 0;
                ++m_unmeasured;
            }
        // Moves the idle pass back so that it reaches the changed rows soon.
        m_nextRow = std::min(m_nextRow, r0);
        fitShown();
        m_idle.start(kIdleStartMs);
    }
    widenToValues(c0, c1);
}

// Measures the rows now in view and widens the columns to them. Measured rows are skipped, so
// frequent calls from scrolling and resizing cost little.
void TGridHeaderView::fitShown()
{
    if (!model() || m_unmeasured <= 0) return;
    followModelSize();
    const int rows = int(m_measured.size());
    if (rows == 0) return;
    const auto* view = qobject_cast<QTableView*>(parentWidget());
    if (!view) {
        // No view tells what is shown: every row is.
        measureRows(0, rows - 1);
    } else {
        // A hidden view is left alone; its Show event calls this again.
        if (!view->isVisible()) return;
        const int height = view->viewport()->height();
        // rowAt answers -1 where no row lies at that height.
        int first = view->rowAt(0), last = view->rowAt(std::max(height - 1, 0));
        if (first < 0) first = 0;
        if (last < 0) {
            // Below the last row, or a view not laid out yet: as many rows as its height holds.
            const int rowHeight = std::max(view->verticalHeader()->defaultSectionSize(), 1);
            // A height of 300 with rows of 30 gives last = first + 11, slightly more than fits;
            // the call below cuts it to the last existing row.
            last = first + height / rowHeight + 1;
        }
        measureRows(first, std::min(last, rows - 1));
    }
    widenToValues(0, count() - 1);
}

// One slice of the idle measuring: blocks of 8 rows until about 4 ms have passed, then the columns
// are widened and the timer is restarted if rows remain. The loop trusts `m_unmeasured`; a count
// above the real number of open rows would keep the timer going without end.
void TGridHeaderView::measureStep()
{
    if (!model()) return;
    followModelSize();
    QElapsedTimer clock;
    clock.start();
    // A step takes a few milliseconds, so the window answers between steps.
    constexpr qint64 kStepNs = 4'000'000;
    constexpr int kRowsBetweenClockReads = 8;
    const int rows = int(m_measured.size());
    if (rows == 0) return;
    while (m_unmeasured > 0 && clock.nsecsElapsed() < kStepNs) {
        // Wraps to the top, because rows before this point may still be open and the model may
        // have shrunk below it.
        if (m_nextRow >= rows) m_nextRow = 0;
        const int last = std::min(m_nextRow + kRowsBetweenClockReads - 1, rows - 1);
        measureRows(m_nextRow, last);
        m_nextRow = last + 1;
    }
    widenToValues(0, count() - 1);
    // A delay of 0 still returns to the event loop first, so waiting input and painting get their
    // turn.
    if (m_unmeasured > 0) m_idle.start(0);
}

void TGridHeaderView::measureRows(int first, int last)
{
    // The kept widths belong to the font they were measured in.
    const QWidget* view = parentWidget();
    const QFont font = view ? view->font() : this->font();
    // A new font empties the kept text widths, while the column needs in `m_need` keep their
    // earlier maxima.
    if (font != m_widthsFont) {
        m_widths.clear();
        m_widthsFont = font;
    }
    const int cols = int(m_need.size());
    for (int r = std::max(first, 0); r <= last && r < int(m_measured.size()); ++r) {
        if (m_measured[std::size_t(r)]) continue;
        for (int c = 0; c < cols; ++c) measureCell(r, c);
        m_measured[std::size_t(r)] = 1;
        --m_unmeasured;
    }
}

// Raises the column's need and never lowers it: when the widest value gets shorter, the need stays
// until valuesReset. `col` must lie within `m_need`.
void TGridHeaderView::measureCell(int row, int col)
{
    const QString t = model()->index(row, col).data(Qt::DisplayRole).toString();
    if (t.isEmpty()) return;
    int& need = m_need[std::size_t(col)];
    need = std::max(need, keptWidth(t));
}

int TGridHeaderView::keptWidth(const QString& text)
{
    // The texts of a grid repeat (operations, grades, deviations): most are measured once.
    constexpr int kKeptTexts = 50000;
    const auto it = m_widths.constFind(text);
    if (it != m_widths.constEnd()) return it.value();
    // A full store is emptied as a whole; the texts still in use are simply measured again.
    if (m_widths.size() >= kKeptTexts) m_widths.clear();
    const int w = valueWidth(text);
    m_widths.insert(text, w);
    return w;
}

// `m_fitting` is above zero exactly while this resize runs, including the sectionResized signal it
// sends. As a counter it stays right when calls nest.
void TGridHeaderView::widen(int logicalIndex, int size)
{
    ++m_fitting;
    resizeSection(logicalIndex, size);
    --m_fitting;
}

void TGridHeaderView::setModel(QAbstractItemModel* m)
{
    // Only the connections made here are cut, so those of the base class stay intact. valuesReset
    // comes last because it reads model(), which has to be the new one by then.
    for (const QMetaObject::Connection& c : m_modelConnections) disconnect(c);
    m_modelConnections.clear();
    QHeaderView::setModel(m);
    if (!m) return;
    // A value typed or loaded that is wider than its column widens the column.
    m_modelConnections << connect(m, &QAbstractItemModel::dataChanged, this, &TGridHeaderView::valuesChanged);
    m_modelConnections << connect(m, &QAbstractItemModel::modelReset, this, &TGridHeaderView::valuesReset);
    valuesReset();
}

// Makes each visible column at least as wide as the longest word of its title, so that titles
// break at spaces and not inside words. A word of 40 pixels with 16 reserved needs 40 + 8 + 2 + 16
// = 66.
void TGridHeaderView::fitTitles()
{
    if (!model()) return;
    const QFontMetrics fm(font());
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i)) continue;
        int word = 0;
        for (const QString& w : title(i).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            word = std::max(word, fm.horizontalAdvance(w));
        const int need = word + 2 * kTitleMargin + 2 + reserved(i);
        if (sectionSize(i) < need) widen(i, need);
    }
    // Widths come before heights: a wider column may need fewer title lines, so a height taken
    // earlier could be too large.
    fitValues(0, count() - 1);
    setMinimumHeight(titlesHeight());
    setMaximumHeight(titlesHeight());
    updateGeometry();
}

QSize TGridHeaderView::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(titlesHeight());
    return s;
}

// Gives the same height as sizeHint, so the size of a single section agrees with that of the whole
// header.
QSize TGridHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    s.setHeight(titlesHeight());
    return s;
}

// Draws the section entirely by itself without calling the base class, so the style's sort arrow
// and pressed look do not appear.
void TGridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid()) return;
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(titleArea(rect, logicalIndex), int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap),
                      title(logicalIndex));
    painter->restore();
}

}  // namespace tvl
