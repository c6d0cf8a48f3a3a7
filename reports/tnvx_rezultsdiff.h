// reports/tnvx_rezultsdiff.h: comparison of the current and a saved results text line by line:
// the line hash, the difference engine (Myers' O(ND) shortest edit script in linear space, with
// the pairing of removed and added lines into modifications), the four-column comparison grid,
// block navigation, the change marks of the spreadsheet export and the DOCX of differences.
#pragma once

#include "reports/tnvx_office_utils.h"
#include "reports/tnvx_reports_ports.h"
#include "reports/tvl_docio.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tvl::reports {

enum class TChangeKind : int { ckNone = 0, ckAdd = 1, ckDelete = 2, ckModify = 3 };

struct TCompareRec {
    TChangeKind Kind = TChangeKind::ckNone;
    int oldIndex1 = 0;  ///< line of the left (current) text
    int oldIndex2 = 0;  ///< line of the right (saved) text
};
struct TDiffStats {
    int matches = 0, adds = 0, deletes = 0, modifies = 0;
};

/// The difference engine over two sequences of 32-bit integers.
class TDiff {
public:
    void Execute(const std::vector<std::uint32_t>& ints1, const std::vector<std::uint32_t>& ints2);
    int Count() const { return int(m_compares.size()); }
    const TCompareRec& Compares(int i) const { return m_compares.at(std::size_t(i)); }
    const std::vector<TCompareRec>& compares() const { return m_compares; }
    TDiffStats DiffStats() const { return m_stats; }
    void Clear();

private:
    std::vector<TCompareRec> m_compares;
    TDiffStats m_stats;
};

/// CRC-32 of the line in code page 1251 with blanks and tabs removed and letters lower-cased;
/// 0 for an empty or all-blank line.
std::uint32_t HashLine(const QString& line);

/// A results text as the memos hold it: its lines, its rich text (RTF) and the memo's tag.
struct TRezultText {
    QStringList lines;
    QByteArray rtf;
    int tag = 0;
    /// Builds the rich text of results whose `rtf` was left empty: the results page still holds
    /// them, and only a command that saves them needs their rich text. Empty when the page holds
    /// other results by then (the lines are all that is left).
    std::function<QByteArray()> makeRtf = {};
    /// The rich text, built now when it was left for later.
    QByteArray richText() const { return rtf.isEmpty() && makeRtf ? makeRtf() : rtf; }
};
constexpr int rm_EMPTY_TAG = 0;
constexpr int rm_RepositorySavedResults_TAG = 101;
constexpr int rm__FromRepositoryLoadedResults_TAG = 102;
/// Blanks that stand for an empty cell in the DOCX of differences.
constexpr int lenREZstr = 83;
/// Row backgrounds by kind (index = kind value); index 0 is the button face on screen.
inline const std::array<QColor, 4> kDiffKindColors = {QColor(240, 240, 240), QColor(223, 255, 252), QColor(255, 255, 0),
                                                      QColor(192, 220, 192)};
/// Status panel backgrounds, indexed by panel.
inline const std::array<QColor, 4> _colors_ = {QColor(240, 240, 240), QColor(192, 220, 192), QColor(255, 255, 0),
                                               QColor(223, 255, 252)};
/// Most left numbers the spreadsheet export marks.
constexpr int kMaxMarkedRows = 65536;

/// The comparison window's data: both sides, their hashes, the entries and the 4-column grid.
class TRezultsDiffModel {
public:
    void LoadRezult1(const QStringList& lines);
    void LoadRezult2(const QStringList& lines);
    /// Empties the lines and hashes of the chosen sides and the entries; the counts go blank.
    void Clear(bool left, bool right);
    /// Fills the hash lists of the chosen sides from their lines.
    void BuildHashList(bool left, bool right);
    /// Compares the loaded sides; nothing when either is empty.
    void Compare();
    /// Empties every grid cell; rows, entries and counts stay.
    void ClearCompareRezults();

    int rowCount() const { return int(ResultGrid.size()); }
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    bool hasEntries() const { return Diff.Count() > 0; }
    const TDiff& diff() const { return Diff; }
    /// The kind of a grid row, or ckNone beyond the entries.
    TChangeKind rowKind(int row) const;
    /// The four status texts, empty while blank.
    std::array<QString, 4> statusTexts() const;
    /// The background of a cell (white without entries, the kind's colour in columns 1 and 3).
    QColor cellBackground(int col, int row) const;

    /// Next / previous block of differences. `visibleRows` rows from `topRow` are on screen; the
    /// new current row is returned and `topRow` updated.
    int NextChange(int currentRow, int& topRow, int visibleRows) const;
    int PreviousChange(int currentRow, int& topRow, int visibleRows) const;

    /// Marks column 0 for the spreadsheet export and restores it.
    void MakeChanhesInCols0();
    void RestoreChanhesInCols0();
    /// The grid as the spreadsheet export takes it (no fixed rows).
    TExportGrid exportGrid(const std::vector<int>& colWidthsPx, int rowHeightPx) const;
    /// The DOCX of differences: A4 landscape, one table row per entry.
    DocxDocument Make_DIFF_DOCx_from_Grid(const QString& caption) const;

    // --- the window's two memos -----------------------------------------------------------------
    /// The window's copy of the current results ("**" until first filled).
    TRezultText _RMRezults{QStringList{QStringLiteral("**")}, {}, 0};
    /// The saved side ("*" until first filled); its tag tells where it came from.
    TRezultText _rmSavedRezult{QStringList{QStringLiteral("*")}, {}, 0};
    bool FormActivateFirst = true;
    /// Loads both sides and compares (`ExecCompareRezults`).
    void ExecCompareRezults(const TRezultText& rm1, const TRezultText& rm2);
    /// After every calculation: the current results are copied and compared with the saved side.
    void RefreshAndCompareRezults(const TRezultText& current);
    /// The current results become the saved side (tag kept) and are compared.
    void sbLoadCurrentRezultsClick();
    /// The first activation rule: without repository results the current results become saved.
    void FormActivate();

    const QStringList& source1() const { return m_source1; }
    const QStringList& source2() const { return m_source2; }

private:
    void resizeGrid();
    QStringList m_source1, m_source2;
    std::vector<std::uint32_t> m_hash1, m_hash2;
    TDiff Diff;
    bool m_countsShown = false;
    std::vector<std::array<QString, 4>> ResultGrid;
    std::vector<QString> Pchng;
};

/// Writes the DOCX of differences; false with the reason in *error.
bool WriteDiffDocx(const TRezultsDiffModel& model, const QString& caption, const QString& fileName,
                   QString* error = nullptr);

/// The comparison's commands that go through files and messages.
class TRezultsDiffCommands {
public:
    TRezultsDiffCommands(TRezultsDiffModel& model, ReportsUiPort& ui) : m_model(model), m_ui(ui) {}
    /// The spreadsheet export to `rootFileName` + "_Сравнение.xlsx"; returns the written name.
    QString ExportXls(const QString& rootFileName, const std::vector<int>& colWidthsPx, int rowHeightPx,
                      const std::optional<TExportFont>& font);
    /// The DOCX of differences in the temporary folder; returns the written name.
    QString ExportDiffDocx(const QString& tempDir, const QString& caption);

private:
    TRezultsDiffModel& m_model;
    ReportsUiPort& m_ui;
};

}  // namespace tvl::reports
