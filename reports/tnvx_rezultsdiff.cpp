// reports/tnvx_rezultsdiff.cpp: the line comparison of results texts.
#include "reports/tnvx_rezultsdiff.h"

#include <QCoreApplication>
#include <QStringEncoder>

#include <zlib.h>

#include <algorithm>
#include <unordered_set>

namespace tvl::reports {

namespace {

using Seq = std::vector<std::uint32_t>;

/// Myers' linear-space algorithm: appends the matched pairs (a, b) of a longest common
/// subsequence of A[a0..a1) and B[b0..b1) in increasing order.
class Lcs {
public:
    Lcs(const Seq& a, const Seq& b) : A(a), B(b) {}
    std::vector<std::pair<int, int>> matches;

    // Works on half-open ranges of kept indices and appends to matches in increasing order: common
    // head, left part, middle run, right part, common tail. Execute walks the pairs in one pass,
    // so this order must hold.
    void run(int a0, int a1, int b0, int b1)
    {
        while (a0 < a1 && b0 < b1 && A[a0] == B[b0]) matches.emplace_back(a0++, b0++);
        // The tail is found from the back, so it waits here and goes in reversed once everything
        // before it has been appended.
        std::vector<std::pair<int, int>> tail;
        while (a0 < a1 && b0 < b1 && A[a1 - 1] == B[b1 - 1]) tail.emplace_back(--a1, --b1);
        // Both ranges still hold lines and differ at both ends. If either is empty there is
        // nothing left to match, which is what ends the recursion.
        if (a0 < a1 && b0 < b1) {
            int xs = 0, ys = 0, xe = 0, ye = 0;
            middleSnake(a0, a1, b0, b1, xs, ys, xe, ye);
            run(a0, a0 + xs, b0, b0 + ys);
            for (int x = xs, y = ys; x < xe; ++x, ++y) matches.emplace_back(a0 + x, b0 + y);
            run(a0 + xe, a1, b0 + ye, b1);
        }
        matches.insert(matches.end(), tail.rbegin(), tail.rend());
    }

private:
    void middleSnake(int a0, int a1, int b0, int b1, int& xs, int& ys, int& xe, int& ye)
    {
        const int N = a1 - a0, M = b1 - b0, delta = N - M;
        // The parity of delta decides which direction can notice the meeting first, so each
        // direction tests for it only in its own case.
        const bool odd = (delta & 1) != 0;
        // Each direction needs at most half of the N + M possible edits, rounded up.
        const int dmax = (N + M + 1) / 2;
        // Diagonals run from -dmax to dmax and their neighbours are read too, so indices are
        // shifted by dmax + 1 and the arrays hold 2 * dmax + 3 entries.
        const int off = dmax + 1;
        std::vector<int> vf(std::size_t(2 * dmax + 3), 0), vb(std::size_t(2 * dmax + 3), 0);
        for (int d = 0; d <= dmax; ++d) {
            // After d edits only diagonals of the same parity as d can be reached, hence the step
            // of 2. The neighbours k - 1 and k + 1 still hold the values of round d - 1, so one
            // array is enough.
            for (int k = -d; k <= d; k += 2) {
                // Extends the neighbour that got further: from k + 1 a line of B is skipped and x
                // stays, from k - 1 a line of A is skipped and x grows by one. The end diagonals
                // have one neighbour only.
                int x =
                    (k == -d || (k != d && vf[k - 1 + off] < vf[k + 1 + off])) ? vf[k + 1 + off] : vf[k - 1 + off] + 1;
                int y = x - k;
                const int x0 = x, y0 = y;
                while (x < N && y < M && A[a0 + x] == B[b0 + y]) {
                    ++x;
                    ++y;
                }
                vf[k + off] = x;
                const int kr = delta - k;
                // The backward array was last filled in round d - 1, so only diagonals within that
                // reach are compared. The paths meet when the forward x reaches the backward one,
                // which is counted from the end, hence N - vb.
                if (odd && kr >= -(d - 1) && kr <= d - 1 && vf[k + off] >= N - vb[kr + off]) {
                    xs = x0;
                    ys = y0;
                    xe = x;
                    ye = y;
                    return;
                }
            }
            for (int kr = -d; kr <= d; kr += 2) {
                // The same step seen from the ends of both ranges: x and y count lines already
                // passed from the back.
                int x = (kr == -d || (kr != d && vb[kr - 1 + off] < vb[kr + 1 + off])) ? vb[kr + 1 + off]
                                                                                       : vb[kr - 1 + off] + 1;
                int y = x - kr;
                const int x0 = x, y0 = y;
                while (x < N && y < M && A[a1 - 1 - x] == B[b1 - 1 - y]) {
                    ++x;
                    ++y;
                }
                vb[kr + off] = x;
                const int k = delta - kr;
                // Here the forward array already holds round d, so the whole span from -d to d may
                // be compared.
                if (!odd && k >= -d && k <= d && vf[k + off] >= N - vb[kr + off]) {
                    // Turns distances from the end into offsets from the start; the far end of the
                    // backward run becomes its beginning.
                    xs = N - x;
                    ys = M - y;
                    xe = N - x0;
                    ye = M - y0;
                    return;
                }
            }
        }
        // Not reached for non-empty ranges; fall back to "all different".
        xs = N;
        ys = M;
        xe = N;
        ye = M;
    }

    const Seq& A;
    const Seq& B;
};

}  // namespace

void TDiff::Clear()
{
    m_compares.clear();
    m_stats = {};
}

// Takes the line hashes of both sides and rebuilds the entry list and the counts. The search sees
// only shared lines, and the gaps between matches then bring back the others at their original
// positions.
void TDiff::Execute(const std::vector<std::uint32_t>& ints1, const std::vector<std::uint32_t>& ints2)
{
    Clear();
    // A line found on one side only can never be matched, so it is taken out before the search and
    // the search runs over the lines both sides hold: every longest common subsequence consists of
    // those alone. Without this, a wholly changed report or a one-line side costs the search a pass
    // over every diagonal (quadratic in the lines); with it, such texts cost a pass over their lines.
    const std::unordered_set<std::uint32_t> inA(ints1.begin(), ints1.end()), inB(ints2.begin(), ints2.end());
    Seq keptA, keptB;
    // Original positions of the kept lines. For 7 8 9 against 9 7, keptA is 7 9 and fromA is 0 2.
    std::vector<int> fromA, fromB;
    for (std::size_t i = 0; i < ints1.size(); ++i)
        if (inB.count(ints1[i])) {
            keptA.push_back(ints1[i]);
            fromA.push_back(int(i));
        }
    for (std::size_t i = 0; i < ints2.size(); ++i)
        if (inA.count(ints2[i])) {
            keptB.push_back(ints2[i]);
            fromB.push_back(int(i));
        }
    Lcs lcs(keptA, keptB);
    lcs.run(0, int(keptA.size()), 0, int(keptB.size()));
    // Back to original line numbers. fromA and fromB are increasing, so the pairs stay in order.
    for (auto& [ma, mb] : lcs.matches) {
        ma = fromA[std::size_t(ma)];
        mb = fromB[std::size_t(mb)];
    }
    int a = 0, b = 0;
    // Emits the unmatched lines from a and b up to the given ends, then moves a and b there. With
    // 3 lines left on side A and 1 on side B it gives one modification and two deletions.
    auto gap = [&](int aEnd, int bEnd) {
        // Lines only in A directly followed by lines only in B: pairs become modifications.
        const int nA = aEnd - a, nB = bEnd - b, paired = std::min(nA, nB);
        for (int k = 0; k < paired; ++k) m_compares.push_back({TChangeKind::ckModify, a + k, b + k});
        // The 0 for the absent side is a filler, not a line index: check Kind before using either
        // index.
        for (int k = paired; k < nA; ++k) m_compares.push_back({TChangeKind::ckDelete, a + k, 0});
        for (int k = paired; k < nB; ++k) m_compares.push_back({TChangeKind::ckAdd, 0, b + k});
        a = aEnd;
        b = bEnd;
    };
    for (const auto& [ma, mb] : lcs.matches) {
        gap(ma, mb);
        m_compares.push_back({TChangeKind::ckNone, ma, mb});
        // gap has brought a and b to the matched pair, so one step each moves past it.
        ++a;
        ++b;
    }
    // Lines after the last match, or the whole of both texts when nothing matched.
    gap(int(ints1.size()), int(ints2.size()));
    for (const TCompareRec& r : m_compares) {
        switch (r.Kind) {
        case TChangeKind::ckNone: ++m_stats.matches; break;
        case TChangeKind::ckAdd: ++m_stats.adds; break;
        case TChangeKind::ckDelete: ++m_stats.deletes; break;
        case TChangeKind::ckModify: ++m_stats.modifies; break;
        }
    }
}

// Two lines count as equal when their hashes are equal. Blanks, tabs and letter case are dropped
// first, so "M = 5" and "m=5" match, and lines of blanks alone all give 0.
std::uint32_t HashLine(const QString& line)
{
    QString s = line;
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\t'));
    s = s.toLower();
    // One converter per thread: making one costs more than hashing a report line.
    thread_local QStringEncoder enc("windows-1251", QStringConverter::Flag::Default);
    // The encoder is shared by successive calls, so state left by the previous line must not reach
    // this one.
    enc.resetState();
    const QByteArray bytes = enc.encode(s);
    if (bytes.isEmpty()) return 0;
    return std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// --- model -----------------------------------------------------------------------------------------

void TRezultsDiffModel::resizeGrid()
{
    // As many rows as the longer text has, so neither side is cut while they stand side by side.
    const std::size_t n = std::size_t(std::max(m_source1.size(), m_source2.size()));
    ResultGrid.resize(n);
}

void TRezultsDiffModel::Clear(bool left, bool right)
{
    if (left) {
        m_source1.clear();
        m_hash1.clear();
    }
    if (right) {
        m_source2.clear();
        m_hash2.clear();
    }
    // The entries index into both texts, so replacing either one makes them void.
    Diff.Clear();
    m_countsShown = false;
}

void TRezultsDiffModel::BuildHashList(bool left, bool right)
{
    if (left) {
        m_hash1.clear();
        for (const QString& l : m_source1) m_hash1.push_back(HashLine(l));
    }
    if (right) {
        m_hash2.clear();
        for (const QString& l : m_source2) m_hash2.push_back(HashLine(l));
    }
}

// Fills columns 0 and 1 only; columns 2 and 3 keep what they held. The comparison is dropped until
// Compare runs again.
void TRezultsDiffModel::LoadRezult1(const QStringList& lines)
{
    Clear(true, false);
    m_source1 = lines;
    BuildHashList(true, false);
    resizeGrid();
    // Rows past the end of this text are blanked, since the grid may be longer or hold older
    // content.
    for (int i = 0; i < int(ResultGrid.size()); ++i) {
        ResultGrid[i][0] = i < m_source1.size() ? QString::number(i + 1) : QString();
        ResultGrid[i][1] = i < m_source1.size() ? m_source1[i] : QString();
    }
}

void TRezultsDiffModel::LoadRezult2(const QStringList& lines)
{
    Clear(false, true);
    m_source2 = lines;
    BuildHashList(false, true);
    resizeGrid();
    for (int i = 0; i < int(ResultGrid.size()); ++i) {
        ResultGrid[i][2] = i < m_source2.size() ? QString::number(i + 1) : QString();
        ResultGrid[i][3] = i < m_source2.size() ? m_source2[i] : QString();
    }
}

// With either text empty the grid stays as the loads left it, with no entries and no counts shown.
void TRezultsDiffModel::Compare()
{
    if (m_source1.isEmpty() || m_source2.isEmpty()) return;
    Diff.Execute(m_hash1, m_hash2);
    // From here grid row i is entry i of Diff; the row colours, the change navigation and the
    // exports rely on this.
    ResultGrid.assign(std::size_t(Diff.Count()), {});
    for (int i = 0; i < Diff.Count(); ++i) {
        const TCompareRec& r = Diff.Compares(i);
        // A line found only on the right leaves the left pair of cells empty, and the other way
        // round below.
        if (r.Kind != TChangeKind::ckAdd) {
            ResultGrid[i][0] = QString::number(r.oldIndex1 + 1);
            ResultGrid[i][1] = m_source1[r.oldIndex1];
        }
        if (r.Kind != TChangeKind::ckDelete) {
            ResultGrid[i][2] = QString::number(r.oldIndex2 + 1);
            ResultGrid[i][3] = m_source2[r.oldIndex2];
        }
    }
    m_countsShown = true;
}

// Blanks the cells but keeps the number of rows and the entries of Diff.
void TRezultsDiffModel::ClearCompareRezults()
{
    for (auto& row : ResultGrid) row = {};
}

QString TRezultsDiffModel::cell(int col, int row) const
{
    if (row < 0 || row >= int(ResultGrid.size()) || col < 0 || col > 3) return {};
    return ResultGrid[row][col];
}

void TRezultsDiffModel::setCell(int col, int row, const QString& text)
{
    if (row >= 0 && row < int(ResultGrid.size()) && col >= 0 && col <= 3) ResultGrid[row][col] = text;
}

// Rows without an entry count as unchanged.
TChangeKind TRezultsDiffModel::rowKind(int row) const
{
    return row >= 0 && row < Diff.Count() ? Diff.Compares(row).Kind : TChangeKind::ckNone;
}

// The left text is the current one and the right the saved one, so a ckDelete entry, a line found
// only on the left, is shown as added, and ckAdd as removed.
std::array<QString, 4> TRezultsDiffModel::statusTexts() const
{
    if (!m_countsShown) return {};
    const TDiffStats s = Diff.DiffStats();
    return {QStringLiteral(" Равных: ") + QString::number(s.matches),
            QStringLiteral(" Измененных: ") + QString::number(s.modifies),
            QStringLiteral(" Добавленных: ") + QString::number(s.deletes),
            QStringLiteral(" Удаленных: ") + QString::number(s.adds)};
}

QColor TRezultsDiffModel::cellBackground(int col, int row) const
{
    if (!hasEntries()) return Qt::white;
    if ((col == 1 || col == 3) && row < Diff.Count()) {
        const TChangeKind k = rowKind(row);
        return k == TChangeKind::ckNone ? QColor(Qt::white) : kDiffKindColors[int(k)];
    }
    return kDiffKindColors[0];
}

// Both loads must come before Compare, as each of them clears the previous comparison.
void TRezultsDiffModel::ExecCompareRezults(const TRezultText& rm1, const TRezultText& rm2)
{
    LoadRezult1(rm1.lines);
    LoadRezult2(rm2.lines);
    Compare();
}

void TRezultsDiffModel::RefreshAndCompareRezults(const TRezultText& current)
{
    _RMRezults.lines = current.lines;
    _RMRezults.rtf = current.rtf;
    _RMRezults.makeRtf = current.makeRtf;
    ExecCompareRezults(_RMRezults, _rmSavedRezult);
}

// Makes the current results the saved side, so later refreshes are compared with this snapshot.
void TRezultsDiffModel::sbLoadCurrentRezultsClick()
{
    _rmSavedRezult.lines = _RMRezults.lines;
    _rmSavedRezult.rtf = _RMRezults.richText();
    ExecCompareRezults(_RMRezults, _rmSavedRezult);
}

void TRezultsDiffModel::FormActivate()
{
    // The snapshot is taken on the first activation only, and saved results that carry the
    // repository tag are not overwritten.
    if (!FormActivateFirst || _rmSavedRezult.tag == rm__FromRepositoryLoadedResults_TAG) return;
    sbLoadCurrentRezultsClick();
    FormActivateFirst = false;
}

// Leaves the block of the current kind, then skips unchanged rows. With kinds none, modify,
// modify, none, delete, row 1 leads to row 4. If no change follows, it ends on the last row.
int TRezultsDiffModel::NextChange(int currentRow, int& topRow, int visibleRows) const
{
    const int last = Diff.Count() - 1;
    if (last < 0 || currentRow >= last) return currentRow;
    int r = std::max(currentRow, 0);
    const TChangeKind k = rowKind(r);
    while (r < last && rowKind(r) == k) ++r;
    if (rowKind(r) == TChangeKind::ckNone)
        while (r < last && rowKind(r) == TChangeKind::ckNone) ++r;
    // Scrolls only when the row is below the view, and no further than the last full page: row 95
    // of 100 with 20 visible gives top row 80.
    if (r > topRow + visibleRows - 1) topRow = std::max(std::min(r, Diff.Count() - visibleRows), 0);
    return r;
}

// The mirror of NextChange: going up, it lands on the last row of the earlier block, or on row 0
// if there is none.
int TRezultsDiffModel::PreviousChange(int currentRow, int& topRow, int visibleRows) const
{
    if (Diff.Count() == 0 || currentRow <= 0) return currentRow;
    int r = std::min(currentRow, Diff.Count() - 1);
    const TChangeKind k = rowKind(r);
    while (r > 0 && rowKind(r) == k) --r;
    if (rowKind(r) == TChangeKind::ckNone)
        while (r > 0 && rowKind(r) == TChangeKind::ckNone) --r;
    // A row above the view is put on its bottom line: row 50 with 20 visible gives top row 31.
    if (r < topRow) topRow = std::max(r - visibleRows + 1, 0);
    return r;
}

// Number 12 becomes " 12 " when equal, "*12*" when modified and "+12+" when only on the left. Pair
// each call with RestoreChanhesInCols0: a second call in a row would store the marked texts as the
// plain ones.
void TRezultsDiffModel::MakeChanhesInCols0()
{
    // Rows beyond the table's capacity keep their plain numbers.
    const int n = std::min(Diff.Count(), kMaxMarkedRows);
    Pchng.assign(std::size_t(n), {});
    for (int i = 0; i < n; ++i) {
        const QString num = ResultGrid[i][0];
        Pchng[i] = num;
        switch (Diff.Compares(i).Kind) {
        case TChangeKind::ckNone: ResultGrid[i][0] = QStringLiteral(" ") + num + QStringLiteral(" "); break;
        case TChangeKind::ckModify: ResultGrid[i][0] = QStringLiteral("*") + num + QStringLiteral("*"); break;
        case TChangeKind::ckDelete: ResultGrid[i][0] = QStringLiteral("+") + num + QStringLiteral("+"); break;
        case TChangeKind::ckAdd: ResultGrid[i][0] = QStringLiteral("-@-"); break;
        }
    }
}

void TRezultsDiffModel::RestoreChanhesInCols0()
{
    for (std::size_t i = 0; i < Pchng.size() && i < ResultGrid.size(); ++i) ResultGrid[i][0] = Pchng[i];
    Pchng.clear();
}

TExportGrid TRezultsDiffModel::exportGrid(const std::vector<int>& colWidthsPx, int rowHeightPx) const
{
    TExportGrid g;
    for (const auto& row : ResultGrid) g.cells.push_back({row[0], row[1], row[2], row[3]});
    g.colWidthsPx = colWidthsPx;
    // Missing widths are filled with 64 and extra ones dropped, to fit the four columns.
    g.colWidthsPx.resize(4, 64);
    g.row0HeightPx = rowHeightPx;
    return g;
}

DocxDocument TRezultsDiffModel::Make_DIFF_DOCx_from_Grid(const QString& caption) const
{
    DocxDocument d;
    d.page.widthTw = mmToTwips(297);
    d.page.heightTw = mmToTwips(210);
    d.page.landscape = true;
    d.page.marginLeftTw = d.page.marginTopTw = mmToTwips(10);
    // The margins are written as page size minus the far edge of the text area: 7 mm on the right
    // and 10 mm at the bottom.
    d.page.marginRightTw = mmToTwips(297 - 290);
    d.page.marginBottomTw = mmToTwips(210 - 200);
    DocxStyle body;
    body.id = QStringLiteral("TableBodyCentered");
    body.name = QStringLiteral("Table Body Centered");
    body.font = QStringLiteral("Courier New");
    body.pointSize = 7;
    body.align = DocxAlign::Left;
    // 0.35278 mm is one point.
    body.spaceBeforeTw = body.spaceAfterTw = mmToTwips(0.35278);
    d.styles.append(body);
    DocxParagraph cap;
    cap.runs.append(DocxRun(caption));
    d.body.append(cap);
    DocxTable t;
    const int colTw = mmToTwips(143);
    t.colWidthsTw = {colTw, colTw};
    t.widthTw = mmToTwips(286);
    t.outerBorders = false;
    t.innerBorders = true;
    t.borderColor = QColor(192, 192, 192);
    t.cellMarginTw = 0;
    // Rows come from the entries of Diff, so without a comparison the table has none.
    for (int i = 0; i < Diff.Count(); ++i) {
        const TChangeKind k = Diff.Compares(i).Kind;
        const QColor shade = k == TChangeKind::ckNone ? QColor(Qt::white) : kDiffKindColors[int(k)];
        QVector<DocxCell> row;
        // Only the text columns go into the document, not the line numbers.
        for (int col : {1, 3}) {
            QString text = cell(col, i);
            if (text.trimmed().isEmpty()) text = QString(lenREZstr, QLatin1Char(' '));
            DocxCell c;
            c.shading = shade;
            DocxParagraph p;
            p.styleId = body.id;
            p.runs.append(DocxRun(text));
            c.paragraphs.append(p);
            row.append(c);
        }
        t.rows.append(row);
    }
    d.body.append(t);
    return d;
}

bool WriteDiffDocx(const TRezultsDiffModel& model, const QString& caption, const QString& fileName, QString* error)
{
    return WriteDocx(model.Make_DIFF_DOCx_from_Grid(caption), fileName, error);
}

// Returns the name of the written file, or an empty string when the name check, the user or the
// save stops it.
QString TRezultsDiffCommands::ExportXls(const QString& rootFileName, const std::vector<int>& colWidthsPx,
                                        int rowHeightPx, const std::optional<TExportFont>& font)
{
    QString name = rootFileName + QStringLiteral("_Сравнение.xlsx");
    // Checked before the question, so that the user confirms the name really used, which may
    // differ from the one asked for.
    const std::string s = m_ui.checkFileIsWriteAble(name.toStdString(), QStringLiteral("XLS-файл уже открыт: "));
    if (s.empty()) return {};
    if (QString::fromStdString(s) != name) {
        name = QString::fromStdString(s);
        m_ui.warning(QString(), QStringLiteral("Имя файла было заменено на ") + name);
    }
    const int answer = m_ui.confirmation(
        kNorlithCaption,
        QStringLiteral(
            "Будет проведен экспорт выбранной таблицы в xls-файл.\rТаблица будет сохранена в каталоге проекта под именем:\r\n") +
            name);
    if (answer != 6) return {};
    m_model.MakeChanhesInCols0();
    QString error;
    const bool ok = SaveCompareStringGridToXLS(m_model.exportGrid(colWidthsPx, rowHeightPx), name,
                                               QStringLiteral("Сравнение результатов"), font, &error);
    // Restored before the result is examined, so a failed save also leaves the plain numbers in
    // the grid.
    m_model.RestoreChanhesInCols0();
    if (!ok) {
        m_ui.message(QStringLiteral("Ошибка сохранения файла: ") + name + QStringLiteral("\r") + error);
        return {};
    }
    m_ui.openDocument(name);
    return name;
}

// tempDir is joined to the name as it is, so it must end with a separator.
QString TRezultsDiffCommands::ExportDiffDocx(const QString& tempDir, const QString& caption)
{
    // One name per running program, so that two instances never write over each other.
    QString name = tempDir + QStringLiteral("$RezultDiff_%1.docx").arg(QCoreApplication::applicationPid());
    const std::string s = m_ui.checkFileIsWriteAble(name.toStdString(), QString());
    if (s.empty()) return {};
    if (QString::fromStdString(s) != name) {
        name = QString::fromStdString(s);
        m_ui.information(QString(), QStringLiteral("Имя файла было заменено на ") + name);
    }
    QString error;
    if (!WriteDiffDocx(m_model, caption, name, &error)) {
        m_ui.message(QStringLiteral("Ошибка сохранения файла: ") + name + QStringLiteral("\r") + error);
        return {};
    }
    m_ui.openDocument(name);
    return name;
}

}  // namespace tvl::reports
