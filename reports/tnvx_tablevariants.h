// reports/tnvx_tablevariants.h: the table-variant repository: three compartments for each of the
// drawing, technology and stage tables, a saved calculation result and notes, kept in the project
// file's section "REPOSITTABLES" as upper-case hexadecimal of their bytes.
#pragma once

#include "model/tvl_data_grid.h"
#include "reports/tnvx_reports_ports.h"
#include "reports/tnvx_rezultsdiff.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tvl::reports {

constexpr int TKR_kind = 1, TTR_kind = 2, PLN_kind = 3;
constexpr int tabREZULTS = 3;
inline const char* const _REPOSITTABLES_ = "REPOSITTABLES";
inline const char* const _REZULT_ = "REZULT";
inline const char* const _NOTES_ = "NOTES";
/// Background of the chosen compartment (BGR 12639424).
inline const QColor SelectionRepositTableColor = QColor(0xC0, 0xDC, 0xC0);

/// A string grid with its fixed rows and columns (a compartment or a bound project grid).
struct TRepositGrid {
    TStringGridModel grid{1, 1};
    int fixedRows = 1;
    int fixedCols = 1;
    /// Column definitions: titles and visibility (index = column - fixedCols). The titles are
    /// shown in place of the title row's cells when set, so they survive a clearing.
    std::vector<std::string> columnTitles;
    std::vector<bool> columnVisible;
    /// The grid's background; invalid for the window's default.
    QColor background;
    /// Colours of the column definitions (index = column - fixedCols): stage grids colour by
    /// column; an invalid colour leaves the column to the background.
    std::vector<QColor> columnColors;
};

/// The grid's data rows as text: cells joined by "|", quoted when they hold a character of code 32
/// or below, a double quote or "|"; every line ends with CR LF; UTF-8.
QByteArray GridToRepositText(const TRepositGrid& g);
/// Parses such a text into lines of cells. The CR LF after the last line ends it (no empty line is
/// added); empty lines inside are kept; unbalanced quotes run to the end of the text.
std::vector<std::vector<std::string>> ParseRepositText(const QByteArray& text);
/// Empties every cell except those of the fixed columns; counts stay.
void ClearRepositGrid(TRepositGrid& g);
/// Reads a compartment text into the grid (cleared first; an empty text leaves it cleared).
void LoadRepositGridFromText(TRepositGrid& g, const QByteArray& text);

class TTableVariants {
public:
    TTableVariants(TRezultsDiffModel& compare, ReportsUiPort& ui) : m_compare(compare), m_ui(ui) {}

    /// Binds the project grids and the main results text (`InitRepositTablesAndRezult`).
    void InitRepositTablesAndRezult(TRepositGrid* gtkr, TRepositGrid* gttr, TRepositGrid* gpln,
                                    TRezultText* mainRezult);
    void SetTirveloGridsToRepository(TRepositGrid* gtkr, TRepositGrid* gttr, TRepositGrid* gpln);
    void SetTirveloRezultToRepository(TRezultText* rezult) { m_mainRezult = rezult; }
    void ReInitRepositTablesAndRezult(bool ResetReinit);
    bool alreadyCreated() const { return AlreadyCreate; }

    TRepositGrid& compartment(int kind, int item) { return RepositTables.at(kind - 1).at(item - 1); }
    TRezultText& savedRezult() { return m_savedRezult; }
    QStringList& notes() { return m_notes; }
    /// The compartment choice: kind 1..3, item 1..3 or 0 for none. Every compartment takes the
    /// background of its kind's project grid (the stage compartments in their columns), the chosen
    /// one `SelectionRepositTableColor`.
    void choose(int kind, int item);
    bool chosen() const { return m_item >= 1 && m_item <= 3 && m_kind >= 1 && m_kind <= 3; }

    // --- compartment commands (each asks first; acts on Да only) ---------------------------------
    bool LoadCompartment(const QString& pageCaption);
    bool ExchangeCompartment(const QString& pageCaption);
    bool UnloadCompartment(const QString& pageCaption);
    bool ClearCompartment();

    // --- saved results ---------------------------------------------------------------------------
    void bbLoadRezultClick();
    void bbClearRezultClick();
    /// Loads an RTF file as the saved results; false after the warning.
    bool LoadSavedRezultFromRtf(const QString& fileName);

    // --- project file ----------------------------------------------------------------------------
    bool SaveRepositTablesToTVLxProjectFileIni(const std::string& iniFileName);
    bool SaveRepositRezultToTVLxProjectFileIni(const std::string& iniFileName);
    bool LoadRepositTablesFromTVLxProjectFileIni(const std::string& iniFileName);
    bool LoadRepositRezultFromTVLxProjectFileIni(const std::string& iniFileName);

    /// The stage compartments take the project stage grid's column titles and visibility.
    void RestorePLNcolumnsCaptions();
    /// Colours the columns of stage compartment `iItem`; no colour changes nothing.
    void SetRepositPLNcolor(int iItem, const std::optional<QColor>& PLNColor);
    /// The project grids' backgrounds at binding.
    const std::array<QColor, 3>& projectTablesColor() const { return ProjectTablesColor; }

private:
    void Init_RepositTables();
    TRepositGrid* project(int kind) const;
    /// The chosen compartment's colours after a copy into it; the project grid's own colours after
    /// a copy into it.
    void markChosenCompartment();
    void restoreProjectColours(int kind);

    TRezultsDiffModel& m_compare;
    ReportsUiPort& m_ui;
    std::array<std::array<TRepositGrid, 3>, 3> RepositTables;
    std::array<TRepositGrid*, 3> ProjectTables{};
    std::array<QColor, 3> ProjectTablesColor{};
    TRezultText* m_mainRezult = nullptr;
    TRezultText m_savedRezult;
    QStringList m_notes;
    int m_kind = 1, m_item = 0;
    bool AlreadyCreate = false;
};

/// The lines of an RTF text (its paragraphs).
QStringList RtfLines(const QByteArray& rtf);

}  // namespace tvl::reports
