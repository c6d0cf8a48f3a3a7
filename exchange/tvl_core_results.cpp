// exchange/tvl_core_results.cpp: report and error-file read-back.
#include "exchange/tvl_core_results.h"

#include "exchange/tvl_core_input.h"

#include "model/tvl_const.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tvl {

namespace {

constexpr char kChar26 = 26;
constexpr std::size_t kReportLineWidth = 102;
// Cap on the bytes taken after the error code, applied before the continuation breaks are removed,
// so the stored message can end up shorter.
constexpr std::size_t kMaxErrMsgOnly = 4095;

// Leaves `out` untouched when the path is no regular file or cannot be opened; a caller that
// ignores the result then still has its own empty string.
bool readAll(const std::string& path, std::string& out)
{
    // Only a regular file that reads to its end is a report; a folder or a read error is not.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

}  // namespace

// The order is the search priority of ParsRezultString. The table is built once, on the first
// call.
const std::vector<TrezKeyWord>& rezKeyWord()
{
    static const std::vector<TrezKeyWord> k = {{"W", keyWarn},
                                               {"G", keyGerr},
                                               {"E", keyEerr},
                                               {"K", keyKerr},
                                               {"R", keyRerr},
                                               {"T", keyTerr},
                                               {std::string(1, kChar26), keyChar26},
                                               {"@", keyChar64},
                                               {"$", keyChar64G},
                                               {"~", keyChar00}};
    return k;
}

// A key counts at the first or second character. The earlier table entry wins, not the leftmost
// character: "GW" gives keyWarn. "@ -2" gives keyChar64 with "-2" in `sAfterkey`. Without a key,
// `sAfterkey` keeps its old value.
int ParsRezultString(const std::string& S, std::string& sAfterkey)
{
    const std::string head = S.substr(0, 2);
    for (const TrezKeyWord& k : rezKeyWord()) {
        const std::size_t p = head.find(k.keyWord);
        if (p == std::string::npos) continue;
        sAfterkey = std::string(tvl::trimBlanks(S.substr(p + k.keyWord.size())));
        return k.keyCode;
    }
    return keyNotFound;
}

char TProgressSpinner::retProgressChar()
{
    static constexpr char kChars[] = "|/-\\|/-\\";
    const char c = kChars[m_pos];
    // Wrapping at 8 keeps the index off the terminating zero of `kChars`.
    m_pos = (m_pos + 1) % 8;
    return c;
}

// On -1 the view is unchanged, since nothing is appended before the whole file has been read.
int LoadCalcRezults(TResultsView& view, const TRezultsLoad& load)
{
    std::string text;
    if (!readAll(load.fileName, text)) return -1;
    AppendCalcRezultsText(view, text, load);
    return 0;
}

void AppendCalcRezultsText(TResultsView& view, std::string_view bytes, const TRezultsLoad& load)
{
    const std::string text(bytes);
    const int normal = view.normalSize;
    // Colour and size live outside the loop: a key line sets them for itself and the lines after
    // it, until another key changes them.
    int colour = clDefault;
    int size = normal;
    int count = 0, interval = 100;
    TProgressSpinner spinner;
    for (std::string line : splitLines(text)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Pads short lines only; a longer one keeps its full length.
        if (line.size() < kReportLineWidth) line.resize(kReportLineWidth, ' ');
        std::string after;
        const int key = ParsRezultString(line, after);
        switch (key) {
        case keyWarn: colour = IsStringRezultHasRedColorWarning(line) ? kColourRed : kColourGreen; break;
        case keyGerr:
        case keyEerr:
        case keyKerr:
        case keyRerr:
        case keyTerr: colour = kColourRed; break;
        // `continue` leaves the switch and goes on with the next line, so the pure control lines
        // ("~", "@", "$") are neither shown nor counted.
        case keyChar00: colour = clDefault; continue;
        case keyChar64:
        case keyChar64G: {
            const int v = StrToIntDefTVL(after, 0);
            const int step = key == keyChar64 ? load.canvasDecValue : load.grChemeDecValue;
            // A positive value is the size itself, zero restores the normal size, and a negative
            // one counts steps down from it: normal 10, step 2 and "@-2" give 10 - 4 = 6.
            size = v < 0 ? normal + v * step : v == 0 ? normal : v;
            continue;
        }
        default: break;
        }
        view.lines.push_back({cp866ToText(line), colour, size, colour != clDefault});
        // The status text changes on the 101st line shown, then after 98 more, then 95, and so on;
        // once the interval drops below 0 it restarts at 10.
        if (++count > interval) {
            if (load.statusBar)
                load.statusBar(QStringLiteral("Анализ результатов расчета: ") + QChar(spinner.retProgressChar()));
            count = 0;
            interval -= 3;
            if (interval < 0) interval = 10;
        }
    }
    if (!view.lines.empty()) {
        QString& last = view.lines.back().text;
        // Trimming first removes the padding, so the version follows the text directly.
        last = last.trimmed() + QStringLiteral(" A'TIRVELO-Q ") + load.versionText;
    }
    if (load.statusBar) load.statusBar(QString());
}

int LoadTIRVELO_Warn_and_Err(const std::string& fn_TIRVELO_err, TWarnErrTIRVELO& w, const TErrRowMapping& map)
{
    w = TWarnErrTIRVELO{};
    w.errCol = 0;
    w.errRow = 0;
    w.Table = indTableTKR;
    std::string text;
    // The result is ignored on purpose: a missing file leaves `text` empty, which parses as "no
    // error description" and returns 0.
    readAll(fn_TIRVELO_err, text);
    return ParseTIRVELO_Warn_and_Err(text, w, map);
}

// Character 26 divides the text: messages before it, then code, column and row on the lines after
// it. Returns 1 when it is present, else 0 with the whole text as warnings and "***" as the error
// message.
int ParseTIRVELO_Warn_and_Err(std::string_view bytes, TWarnErrTIRVELO& w, const TErrRowMapping& map)
{
    w = TWarnErrTIRVELO{};
    w.errCol = 0;
    w.errRow = 0;
    w.Table = indTableTKR;
    const std::string text(bytes);
    w.warnMSG = text;
    const std::size_t p26 = text.find(kChar26);
    if (p26 == std::string::npos) {
        w.warn_errMSG = "***";
        return 0;
    }
    const std::string M = text.substr(0, p26);
    w.warnMSG = M;
    std::vector<std::string> pos = splitLines(text.substr(p26 + 1));
    // The line of the character 26 itself ends there; code, column and row follow.
    if (!pos.empty()) pos.erase(pos.begin());
    const std::string code = pos.size() > 0 ? std::string(tvl::trimBlanks(pos[0])).substr(0, 4) : std::string();
    w.errCODE = code;
    w.errCol = pos.size() > 1 ? StrToIntDefTVL(std::string(tvl::trimBlanks(pos[1])), 0) : 0;
    w.errRow = pos.size() > 2 ? StrToIntDefTVL(std::string(tvl::trimBlanks(pos[2])), 0) : 0;
    // The first occurrence of the code splits the messages: warnings before it, the error text
    // after it. If the code is empty or not found, both parts stay empty and only `warn_errMSG`
    // holds the text.
    const std::size_t pc = code.empty() ? std::string::npos : M.find(code);
    w.warnMSG = pc == std::string::npos ? std::string() : M.substr(0, pc);
    w.warn_errMSG = M;
    const char first = code.empty() ? ' ' : code[0];
    // An empty code falls to the drawing table.
    w.Table = (first == 'R' || first == 'T' || first == 'W') ? indTableTTR : indTableTKR;
    std::string after;
    w.errKEY = code.empty() ? keyNotFound : ParsRezultString(std::string(1, first), after);

    if (w.errRow != 0 && w.Table == indTableTKR && map.aTKR) {
        // The core counted the root rows first, then only the drawing rows it was given.
        const int n = w.errRow - map.rootCount;
        int row = 0;
        if (n > 0) {
            int counted = 0;
            for (int r = 1; r <= map.aTKR->maxRow; ++r) {
                row = r;
                if (isRowMarked(*map.aTKR, r)) continue;
                if (++counted == n) break;
            }
        }
        w.errRow = row;
    }
    // The flag holds back only this technology mapping; drawing rows are converted regardless.
    if (!map.NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load && w.errRow != 0 && w.Table == indTableTTR && map.aTTR)
        w.errRow = GetAbsoluteGridLineViaDimsolvDataSet(*map.aTTR, w.errRow, false);

    if (pc != std::string::npos) {
        std::string only = M.substr(pc + code.size(), kMaxErrMsgOnly);
        // Joins continuation lines by deleting the line break and four blanks, 6 bytes; a fifth
        // blank survives as the word gap.
        for (std::size_t q; (q = only.find("\r\n    ")) != std::string::npos;) only.erase(q, 6);
        w.errMSGonly = only;
    }
    return 1;
}

// Returns 1 in either case, so a failed run has an error to show even when the file describes
// none.
int LoadErrorsAfterFailedRun(const std::string& fn_TIRVELO_err, TWarnErrTIRVELO& w, const TErrRowMapping& map)
{
    if (LoadTIRVELO_Warn_and_Err(fn_TIRVELO_err, w, map) == 1) return 1;
    // Saved before the reset below clears it; here it holds all the text the file had.
    const std::string warnings = w.warnMSG;
    w = TWarnErrTIRVELO{};
    w.Table = indTableTKR;
    w.errCol = 0;
    w.errRow = 0;
    w.errCODE = kMissingErrorDescriptionCode;
    w.errKEY = keyEerr;
    w.warnMSG = warnings;
    // Converted to CP866 because it is joined to `warnings`, which holds the file's raw bytes.
    w.errMSGonly = UTF8ToCP866("Расчет завершился с ошибками, но файл ошибок \"" + std::string(kFileERR) +
                               "\" отсутствует или не содержит описания ошибки: " + fn_TIRVELO_err);
    w.warn_errMSG = warnings + w.errMSGonly;
    return 1;
}

}  // namespace tvl
