// reports/tnvx_office_utils.h: office files for the rest of the program: a string grid written into a
// named sheet of an XLSX workbook (the other sheets of an existing workbook are kept), the comparison
// grid with its caption row and change marks, and an RTF text written to a file with an optional
// font replacement. Also the office setting chosen in the settings dialog.
#pragma once

#include "model/tvl_data_grid.h"
#include "reports/tnvx_reports_ports.h"

#include <QByteArray>
#include <QColor>
#include <QPaintDevice>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tvl::reports {

enum class TofficeKind : int { SYSTEMOFFICEkind = 0, TIRVELOINTERNALkind = 1 };

/// The office setting of the settings dialog.
struct TOfficeSetting {
    QString OfficeSettingName = QStringLiteral("SYSTEMOFFICE");
    TofficeKind OfficeSettingKind = TofficeKind::SYSTEMOFFICEkind;
};

/// Change marks looked for in columns 0 and 2 of the comparison grid, and their backgrounds
/// (index 0: none).
inline constexpr std::array<char, 4> _char_in_0_2_columns = {' ', '*', '-', '+'};
inline const std::array<QColor, 4> kOfficeMarkColors = {QColor(), QColor(192, 220, 192), QColor(255, 255, 0),
                                                        QColor(166, 202, 240)};
/// The answer of the number conversions for a text that is not a number.
constexpr int kNotANumber = -65535;

/// A string grid as the exports see it: cells[row][col], column widths and the first row's
/// height in screen pixels.
struct TExportGrid {
    std::vector<std::vector<QString>> cells;
    std::vector<int> colWidthsPx;
    int row0HeightPx = 18;
    int colCount() const;
    QString cell(int col, int row) const;
};
/// A headless string grid (UTF-8 cells) as the exports take it.
struct TExportFont {
    QString name;
    double pointSize = 10;
};

/// Pixels per millimetre of a device, horizontally (x) and vertically (y).
void PixelsToMM(const QPaintDevice& device, double& x, double& y);

/// The cells of a headless string grid with the column widths and first-row height on screen.
TExportGrid ExportGridFromModel(const TStringGridModel& grid, const std::vector<int>& colWidthsPx, int row0HeightPx);

/// A cell value by the cell rule: empty (blank), a number, or a text.
struct TCellValue {
    enum class Kind { Blank, Number, Text } kind = Kind::Blank;
    double number = 0;
    QString text;
};
TCellValue CellValueOf(const QString& t);
/// A sheet name a workbook accepts: without []:*?/\ and control characters, no leading or
/// trailing apostrophe, at most 31 characters, never empty ("Sheet1").
QString CleanSheetName(const QString& name);
/// The background index (0..3) of a comparison mark cell: the first of " ", "*", "-", "+" met.
int MarkColorIndex(const QString& t);

/// Writes the grid into sheet `workSheetName` of the workbook (the file replaced atomically; its
/// other sheets kept with their values and formulas). False with the reason in *error when an
/// existing workbook cannot be read or the workbook cannot be written.
bool SaveStringGridToXLS(const TExportGrid& grid, const QString& xlsFileName, const QString& workSheetName,
                         const std::optional<TExportFont>& font, QString* error = nullptr);
/// The same for the comparison grid: caption row "Current Calc" / "Previos Calc", grid row r in
/// sheet row r + 1, every data row right-aligned, mark colours in columns 0 and 2.
bool SaveCompareStringGridToXLS(const TExportGrid& grid, const QString& xlsFileName, const QString& workSheetName,
                                const std::optional<TExportFont>& font, QString* error = nullptr);

/// The sheet names of a workbook in order (empty when it cannot be read).
std::vector<QString> XlsxSheetNames(const QString& xlsFileName);

/// The text with its first "Segoe UI Symbol" (any letter case) replaced by "Courier New".
QByteArray ReplaceFirstSymbolFont(const QByteArray& rtf);
/// Writes the RTF text to the file unchanged (after the font replacement when asked); false after
/// the standard message when the file cannot be created or written.
bool ChangeAndSaveRTF(const QByteArray& RM_Rtf, const QString& fNameRTF, bool ChangeFontFlag, ReportsUiPort& ui);

}  // namespace tvl::reports
