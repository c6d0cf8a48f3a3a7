// exchange/tvl_core_results.h: reading back what the core wrote: the report "TIRVELO.REZ" with its
// colour and font-size keywords into a headless results view, and the error file "TIRVELO.ERR"
// into the current error record with its row mapped back to the grid row.
#pragma once

#include "exchange/tvl_exchange_data.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

inline constexpr const char* kFileREZ = "TIRVELO.REZ";
inline constexpr const char* kFileREZerr = "TIRVELO.REZ.err";
inline constexpr const char* kFileERR = "TIRVELO.ERR";

/// Keyword codes of report lines.
constexpr int keyNotFound = -1, keyWarn = 100, keyGerr = 1001, keyEerr = 1002, keyKerr = 1003, keyRerr = 1004,
              keyTerr = 1005, keyChar26 = -10026, keyChar64 = -10064, keyChar64G = -20064, keyChar00 = -10000;

struct TrezKeyWord {
    std::string keyWord;
    int keyCode;
};
constexpr int Maxkeys = 10;
/// The keyword table in search order.
const std::vector<TrezKeyWord>& rezKeyWord();

/// Keyword code of a line (the first keyword found within its first two characters) and the
/// trimmed text behind it; keyNotFound leaves sAfterkey unchanged.
int ParsRezultString(const std::string& S, std::string& sAfterkey);

/// Colours as RGB values of the platform (red only is 255); clDefault lets the view use its own.
constexpr int kColourRed = 255, kColourGreen = 32768, kColourYellow = 65535, clDefault = -1;

/// One shown line of the results view.
struct TRezultLine {
    QString text;
    int colour = clDefault;
    int size = 0;
    bool yellowBackground = false;
};

/// The results view as a model: the Qt view paints these lines.
struct TResultsView {
    int normalSize = 10;
    std::vector<TRezultLine> lines;
};

/// What LoadCalcRezults needs besides the view.
struct TRezultsLoad {
    std::string fileName;                           ///< the report
    int canvasDecValue = 1;                         ///< option CANVASDECVALUE: size step of "@"
    int grChemeDecValue = 1;                        ///< option GRCHEMEDECVALUE: size step of "$"
    QString versionText;                            ///< appended to the last line
    std::function<void(const QString&)> statusBar;  ///< progress text; empty text clears it
};

/// Appends the report to the view; -1 (view unchanged) when the report cannot be opened.
int LoadCalcRezults(TResultsView& view, const TRezultsLoad& load);

/// The same on the report's bytes (the entry point of every report read).
void AppendCalcRezultsText(TResultsView& view, std::string_view bytes, const TRezultsLoad& load);

/// The next spinner character of "|/-\|/-\".
class TProgressSpinner {
public:
    char retProgressChar();

private:
    int m_pos = 0;
};

/// How the error file's row is mapped back to a grid row.
struct TErrRowMapping {
    const TTKR_TTR* aTKR = nullptr;
    const TTKR_TTR* aTTR = nullptr;
    int rootCount = 0;  ///< roots written in front of the drawing rows
    bool NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load = false;
};

/// Fills the error record from an error file; 1 when it has an error part, else 0 with
/// warn_errMSG "***".
int LoadTIRVELO_Warn_and_Err(const std::string& fn_TIRVELO_err, TWarnErrTIRVELO& WarnErr, const TErrRowMapping& map);

/// The same on the error file's bytes (the entry point of every error-file read).
int ParseTIRVELO_Warn_and_Err(std::string_view bytes, TWarnErrTIRVELO& WarnErr, const TErrRowMapping& map);

/// Code of the record made when a failed run left no error description.
inline constexpr const char* kMissingErrorDescriptionCode = "EERR";

/// After a run that ended with errors (status 243): an error file without an error part is an
/// error of its own, never "no error". Returns 1 when the record holds an error afterwards.
int LoadErrorsAfterFailedRun(const std::string& fn_TIRVELO_err, TWarnErrTIRVELO& WarnErr, const TErrRowMapping& map);

}  // namespace tvl
