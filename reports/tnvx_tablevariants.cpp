// reports/tnvx_tablevariants.cpp: the table-variant repository and its project-file storage.
#include "reports/tnvx_tablevariants.h"

#include "reports/tvl_docio.h"
#include "servicebase/tvl_inifile.h"
#include "servicebase/tvl_text.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

namespace tvl::reports {

namespace {

// Tells whether a cell has to be quoted so that ParseRepositText reads it back as one field. The
// loop variable is an unsigned char on purpose: the bytes of a Cyrillic letter in UTF-8 are 128 or
// more, and as signed chars they would be negative and pass the test for 32 or below.
bool needsQuotes(const std::string& s)
{
    for (unsigned char c : s)
        if (c <= 32 || c == '"' || c == '|') return true;
    return false;
}

void copyGrid(TRepositGrid& to, const TRepositGrid& from) { to = from; }

}  // namespace

// Writes the rows below the fixed ones, but starts at column 0, so the row labels in the fixed
// column are stored with the data. LoadRepositGridFromText puts them back on the same assumption.
// An empty cell adds nothing between its separators: the cells a, empty, b become a||b.
QByteArray GridToRepositText(const TRepositGrid& g)
{
    QByteArray out;
    for (int r = g.fixedRows; r < g.grid.rowCount(); ++r) {
        for (int c = 0; c < g.grid.colCount(); ++c) {
            if (c > 0) out.append('|');
            const std::string& t = g.grid.cell(c, r);
            const std::string field = needsQuotes(t) ? quoteField(t) : t;
            out.append(field.data(), qsizetype(field.size()));
        }
        out.append("\r\n");
    }
    return out;
}

// A scanner with one state flag, inQuotes. Inside quotes a separator or line end is plain text and
// a doubled quote stands for one; outside, a quote only switches the state, so quoted and unquoted
// pieces of a cell run together. Example: the text a|"b|c" gives one line with the two cells a and
// b|c.
std::vector<std::vector<std::string>> ParseRepositText(const QByteArray& text)
{
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> line;
    std::string field;
    bool inQuotes = false, lineStarted = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < n && text[i + 1] == '"') {
                    field.push_back('"');
                    // Steps over the second quote of the pair, which would otherwise be taken as
                    // the closing one.
                    ++i;
                } else
                    inQuotes = false;
            } else {
                field.push_back(c);
            }
            continue;
        }
        if (c == '"') {
            inQuotes = true;
            // Marks the line as begun even if the quotes turn out to be empty, so a final ""
            // without a line end still gives a line with one empty cell.
            lineStarted = true;
            continue;
        }
        if (c == '|') {
            line.push_back(std::move(field));
            // The string has just been moved from, so its content is unspecified until it is
            // cleared.
            field.clear();
            lineStarted = true;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end; a lone CR or a lone LF ends the line as well.
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            line.push_back(std::move(field));
            field.clear();
            lines.push_back(std::move(line));
            line.clear();
            lineStarted = false;
            continue;
        }
        field.push_back(c);
        lineStarted = true;
    }
    // Keeps a last line that has no line end. After a closing CR LF all three conditions are false
    // and no extra line appears, while a text ending in a| still yields the cells a and empty.
    if (lineStarted || !field.empty() || !line.empty()) {
        line.push_back(std::move(field));
        lines.push_back(std::move(line));
    }
    return lines;
}

// Runs from row 0, so the title row is blanked too. Code that still needs the titles has to take
// them into columnTitles before calling this.
void ClearRepositGrid(TRepositGrid& g)
{
    for (int r = 0; r < g.grid.rowCount(); ++r)
        for (int c = g.fixedCols; c < g.grid.colCount(); ++c) g.grid.setCell(c, r, {});
}

// The text holds only data rows, so line k goes to row fixedRows + k: with one fixed row, three
// lines give four rows and fill rows 1 to 3. The column count follows the longest line, and
// shorter lines leave the rest of their row unset. Titles, visibility and colours are not touched.
void LoadRepositGridFromText(TRepositGrid& g, const QByteArray& text)
{
    ClearRepositGrid(g);
    if (text.isEmpty()) return;
    const auto lines = ParseRepositText(text);
    std::size_t cols = 0;
    for (const auto& l : lines) cols = std::max(cols, l.size());
    g.grid.setRowCount(g.fixedRows + int(lines.size()));
    g.grid.setColCount(std::max<int>(int(cols), 1));
    for (std::size_t k = 0; k < lines.size(); ++k)
        for (std::size_t c = 0; c < lines[k].size(); ++c) g.grid.setCell(int(c), g.fixedRows + int(k), lines[k][c]);
}

// Gives one entry for each paragraph, or an empty list when the text can't be read as RTF. At most
// one empty paragraph is dropped at the end, so further blank lines before it are kept.
QStringList RtfLines(const QByteArray& rtf)
{
    QTextDocument doc;
    if (!ReadRtfIntoDocument(rtf, doc)) return {};
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) lines << b.text();
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();  // the paragraph mark closing the text
    return lines;
}

// --- repository -----------------------------------------------------------------------------------

void TTableVariants::InitRepositTablesAndRezult(TRepositGrid* gtkr, TRepositGrid* gttr, TRepositGrid* gpln,
                                                TRezultText* mainRezult)
{
    // The binding has to come first, because ReInitRepositTablesAndRezult shapes the compartments
    // from the bound grids and takes the recorded stage colour.
    SetTirveloGridsToRepository(gtkr, gttr, gpln);
    SetTirveloRezultToRepository(mainRezult);
    ReInitRepositTablesAndRezult(true);
}

// Keeps the pointers without owning them, so the grids must outlive their use here; a null pointer
// leaves that kind unbound. The backgrounds are recorded now because a later copy from a
// compartment brings the compartment's colours into the project grid, and restoreProjectColours
// needs the original ones.
void TTableVariants::SetTirveloGridsToRepository(TRepositGrid* gtkr, TRepositGrid* gttr, TRepositGrid* gpln)
{
    ProjectTables = {gtkr, gttr, gpln};
    for (std::size_t k = 0; k < 3; ++k)
        ProjectTablesColor[k] = ProjectTables[k] ? ProjectTables[k]->background : QColor();
}

void TTableVariants::SetRepositPLNcolor(int iItem, const std::optional<QColor>& PLNColor)
{
    if (!PLNColor || iItem < 1 || iItem > 3) return;
    const TRepositGrid* pln = project(PLN_kind);
    // One colour for each column after the first: a stage grid of 6 columns gives 5 entries, entry
    // 0 being grid column 1. With no stage grid bound the list becomes empty.
    const int n = pln ? std::max(0, pln->grid.colCount() - 1) : 0;
    compartment(PLN_kind, iItem).columnColors.assign(std::size_t(n), *PLNColor);
}

// Repaints all nine compartments before marking the chosen one, which is how the previous choice
// loses its highlight. Item 0, or a kind outside 1 to 3, leaves nothing chosen and only the plain
// colours.
void TTableVariants::choose(int kind, int item)
{
    m_kind = kind;
    m_item = item;
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 3; ++i) {
            const TRepositGrid* p = project(k);
            compartment(k, i).background = p ? p->background : QColor();
        }
    for (int i = 1; i <= 3; ++i) SetRepositPLNcolor(i, ProjectTablesColor[std::size_t(PLN_kind - 1)]);
    if (chosen()) markChosenCompartment();
}

// Needs a valid choice: compartment() uses at(), which throws for item 0. The callers test
// chosen() first.
void TTableVariants::markChosenCompartment()
{
    compartment(m_kind, m_item).background = SelectionRepositTableColor;
    if (m_kind == PLN_kind) SetRepositPLNcolor(m_item, SelectionRepositTableColor);
}

// Undoes the colour part of a copy from a compartment, since copyGrid takes the whole structure,
// including the selection background.
void TTableVariants::restoreProjectColours(int kind)
{
    TRepositGrid* p = project(kind);
    if (!p) return;
    p->background = ProjectTablesColor[std::size_t(kind - 1)];
    // A stage grid's columns get the grid's own colour back, not the compartment's.
    if (kind == PLN_kind) p->columnColors.assign(p->columnColors.size(), ProjectTablesColor[std::size_t(kind - 1)]);
}

// Returns null for an unbound grid and for a kind outside 1 to 3, such as the 4 the window passes
// for its results page.
TRepositGrid* TTableVariants::project(int kind) const
{
    return kind >= 1 && kind <= 3 ? ProjectTables[std::size_t(kind - 1)] : nullptr;
}

// Copies each bound project grid in full to get its size, fixed parts and titles, then empties the
// cells. An unbound kind keeps the shape its compartments already have.
void TTableVariants::Init_RepositTables()
{
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 3; ++i) {
            TRepositGrid& c = compartment(k, i);
            if (TRepositGrid* p = project(k)) copyGrid(c, *p);
            // Saves the titles from row 0 before ClearRepositGrid blanks that row; titles that
            // came with the copy are kept.
            if (c.columnTitles.empty() && c.fixedRows > 0)
                for (int col = c.fixedCols; col < c.grid.colCount(); ++col)
                    c.columnTitles.push_back(c.grid.cell(col, 0));
            ClearRepositGrid(c);
        }
    // Comes last, so the stage compartments end up with the titles read from the project grid
    // itself.
    RestorePLNcolumnsCaptions();
}

void TTableVariants::RestorePLNcolumnsCaptions()
{
    const TRepositGrid* pln = project(PLN_kind);
    if (!pln) return;
    for (int i = 1; i <= 3; ++i) {
        TRepositGrid& c = compartment(PLN_kind, i);
        const int n = std::max(0, pln->grid.colCount() - 1);
        c.columnTitles.assign(std::size_t(n), {});
        c.columnVisible.assign(std::size_t(n), true);
        // Grid column col has the definition col - 1, because column 0 holds the row labels. A
        // column without a visibility entry in the project grid stays visible.
        for (int col = 1; col <= n; ++col) {
            c.columnTitles[std::size_t(col - 1)] = pln->grid.cell(col, 0);
            if (std::size_t(col - 1) < pln->columnVisible.size())
                c.columnVisible[std::size_t(col - 1)] = pln->columnVisible[std::size_t(col - 1)];
        }
    }
}

// Prepares an empty repository once. With false, a repository that already exists is left alone,
// so showing the window again doesn't wipe it; with true, everything is rebuilt and the saved
// result and notes are dropped.
void TTableVariants::ReInitRepositTablesAndRezult(bool ResetReinit)
{
    if (ResetReinit) AlreadyCreate = false;
    if (AlreadyCreate) return;
    m_savedRezult = TRezultText{};
    m_notes.clear();
    Init_RepositTables();
    // Drops the choice of compartment but keeps the kind.
    choose(m_kind, 0);
    m_compare.ClearCompareRezults();
    AlreadyCreate = true;
}

// Copies the project grid into the chosen compartment. Any answer but 6 leaves both as they were,
// and the result is then false. The copy brings the project's colours along, so the compartment
// has to be marked again.
bool TTableVariants::LoadCompartment(const QString& pageCaption)
{
    TRepositGrid* p = project(m_kind);
    if (!chosen() || !p) return false;
    if (m_ui.confirmation(
            kNorlithCaption,
            QStringLiteral(
                "Будет проведено копирование таблицы проекта в отсек репозитория.\rСодержимое выбранного отсека репозитория будет заменено таблицей ") +
                pageCaption) != 6)
        return false;
    copyGrid(compartment(m_kind, m_item), *p);
    markChosenCompartment();
    return true;
}

bool TTableVariants::ExchangeCompartment(const QString& pageCaption)
{
    TRepositGrid* p = project(m_kind);
    if (!chosen() || !p) return false;
    if (m_ui.confirmation(
            kNorlithCaption,
            QStringLiteral(
                "Будет проведен обмен содержимым таблицы проекта и отсека репозитория.\rТаблица проекта будет заменена выбранным отсеком репозитория.\rСодержимое выбранного отсека репозитория будет заменено таблицей ") +
                pageCaption) != 6)
        return false;
    // Holds the compartment's content, which the next line overwrites. The copy includes the
    // selection colours, so both sides need recolouring after the exchange.
    TRepositGrid tmp = compartment(m_kind, m_item);
    copyGrid(compartment(m_kind, m_item), *p);
    copyGrid(*p, tmp);
    markChosenCompartment();
    restoreProjectColours(m_kind);
    return true;
}

// The reverse of LoadCompartment. The compartment itself doesn't change and keeps its highlight;
// only the project grid needs its colours back.
bool TTableVariants::UnloadCompartment(const QString& pageCaption)
{
    TRepositGrid* p = project(m_kind);
    if (!chosen() || !p) return false;
    if (m_ui.confirmation(
            kNorlithCaption,
            QStringLiteral(
                "Будет проведено копирование выбранного отсека репозитория в таблицу проекта.\rСодержимое текущей таблицы проекта будет заменено. Целевая таблица ") +
                pageCaption) != 6)
        return false;
    copyGrid(*p, compartment(m_kind, m_item));
    restoreProjectColours(m_kind);
    return true;
}

// Needs no bound project grid. Size, row labels and colours stay, so nothing has to be repainted.
bool TTableVariants::ClearCompartment()
{
    if (!chosen()) return false;
    if (m_ui.confirmation(kNorlithCaption, QStringLiteral("Будет проведена очистка выбранного отсека репозитория")) !=
        6)
        return false;
    ClearRepositGrid(compartment(m_kind, m_item));
    return true;
}

// Stores the main results twice, here and in the comparison model, whose copy is tagged as coming
// from the repository. Without a bound results text nothing happens.
void TTableVariants::bbLoadRezultClick()
{
    if (!m_mainRezult) return;
    m_savedRezult.lines = m_mainRezult->lines;
    m_savedRezult.rtf = m_mainRezult->richText();
    m_compare._rmSavedRezult.lines = m_savedRezult.lines;
    m_compare._rmSavedRezult.rtf = m_savedRezult.rtf;
    m_compare._rmSavedRezult.tag = rm__FromRepositoryLoadedResults_TAG;
}

void TTableVariants::bbClearRezultClick()
{
    m_savedRezult.lines.clear();
    m_savedRezult.rtf.clear();
    // Compares again at once, now against an empty saved result.
    if (m_mainRezult) m_compare.ExecCompareRezults(*m_mainRezult, m_savedRezult);
}

// The two failures differ: if the file can't be opened, the previous saved result stays; if it
// opens but can't be read as RTF, the saved result is left empty. The document probe serves only
// as a test of the content.
bool TTableVariants::LoadSavedRezultFromRtf(const QString& fileName)
{
    const QString warn = QStringLiteral("Ошибка открытия RTF-файла сохраненных результатов расчета:\r") + fileName;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        m_ui.warning(QString(), warn);
        return false;
    }
    const QByteArray rtf = f.readAll();
    m_savedRezult.lines.clear();
    m_savedRezult.rtf.clear();
    QTextDocument probe;
    if (!ReadRtfIntoDocument(rtf, probe)) {
        m_ui.warning(QString(), warn);
        return false;
    }
    m_savedRezult.rtf = rtf;
    m_savedRezult.lines = RtfLines(rtf);
    return true;
}

bool TTableVariants::SaveRepositTablesToTVLxProjectFileIni(const std::string& iniFileName)
{
    // A repository that was never prepared has nothing to store, so the file is left alone and
    // this counts as success.
    if (!AlreadyCreate) return true;
    TIniFile ini(iniFileName);
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 3; ++i) {
            // The key is the kind times 10 plus the item: the second stage compartment is 3 * 10 +
            // 2, key 32. The loader builds its keys the same way, so both must change together.
            const QByteArray text = GridToRepositText(compartment(k, i));
            ini.writeBinary(_REPOSITTABLES_, std::to_string(k * 10 + i),
                            std::string_view(text.constData(), std::size_t(text.size())));
        }
    return ini.updateFile();
}

bool TTableVariants::SaveRepositRezultToTVLxProjectFileIni(const std::string& iniFileName)
{
    // The notes are stored whatever the saved results hold, and a cleared saved result removes the
    // stored one: otherwise typed notes were lost and a cleared result came back at the next load.
    TIniFile ini(iniFileName);
    QByteArray notes;
    for (const QString& l : m_notes) notes.append(l.toUtf8()).append("\r\n");
    ini.writeBinary(_REPOSITTABLES_, _NOTES_, std::string_view(notes.constData(), std::size_t(notes.size())));
    // A text of white space alone counts as no result.
    if (QString::fromUtf8(m_savedRezult.rtf).trimmed().isEmpty())
        ini.deleteKey(_REPOSITTABLES_, _REZULT_);
    else
        ini.writeBinary(_REPOSITTABLES_, _REZULT_,
                        std::string_view(m_savedRezult.rtf.constData(), std::size_t(m_savedRezult.rtf.size())));
    return ini.updateFile();
}

// Has to run before LoadRepositRezultFromTVLxProjectFileIni, because the rebuild on its first line
// also discards the saved result. A compartment with no stored text stays empty in the shape of
// the project grid. It returns true even when nothing was stored.
bool TTableVariants::LoadRepositTablesFromTVLxProjectFileIni(const std::string& iniFileName)
{
    ReInitRepositTablesAndRezult(true);
    const TIniFile ini(iniFileName);
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 3; ++i) {
            const auto bytes = ini.readBinary(_REPOSITTABLES_, std::to_string(k * 10 + i));
            if (bytes && !bytes->empty()) LoadRepositGridFromText(compartment(k, i), QByteArray::fromStdString(*bytes));
        }
    m_notes.clear();
    if (const auto notes = ini.readBinary(_REPOSITTABLES_, _NOTES_)) {
        QString text = QString::fromUtf8(QByteArray::fromStdString(*notes));
        // Removes the end of the last line, which the split would turn into an extra empty note: a
        // CR LF b CR LF gives a and b, not three entries.
        if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
        // Tests the stored bytes, not the shortened text, so that a single empty note, stored as
        // just CR LF, comes back as one empty line.
        if (!notes->empty()) m_notes = text.split(QStringLiteral("\r\n"));
    }
    return true;
}

bool TTableVariants::LoadRepositRezultFromTVLxProjectFileIni(const std::string& iniFileName)
{
    const TIniFile ini(iniFileName);
    const auto bytes = ini.readBinary(_REPOSITTABLES_, _REZULT_);
    // Both tags start as empty and change only when a stored result is found.
    m_compare._rmSavedRezult.tag = rm_EMPTY_TAG;
    m_savedRezult.tag = rm_EMPTY_TAG;
    if (bytes && !bytes->empty()) {
        m_savedRezult.rtf = QByteArray::fromStdString(*bytes);
        m_savedRezult.lines = RtfLines(m_savedRezult.rtf);
        m_savedRezult.tag = rm_RepositorySavedResults_TAG;
        m_compare._rmSavedRezult.lines = m_savedRezult.lines;
        m_compare._rmSavedRezult.rtf = m_savedRezult.rtf;
        m_compare._rmSavedRezult.tag = rm__FromRepositoryLoadedResults_TAG;
    }
    // Runs with or without a stored result, so the comparison matches the project just loaded.
    if (m_mainRezult) m_compare.ExecCompareRezults(*m_mainRezult, m_savedRezult);
    return true;
}

}  // namespace tvl::reports
