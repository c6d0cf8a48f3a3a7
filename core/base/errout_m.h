// core/base/errout_m.h: coded messages of the core and the error files.
//
// errout(code, parameters, row, column) looks the code up in the message catalogue
// "ERRORS13.CNT" of the EXT folder (read anew for every message), fills its placeholders
// ([I4], [F8.3], [A20], [A], [*]) with the parameters and writes the lines to the report,
// the error protocol, "TIRVELO.ERR" and, with NORLITHMODE 1, "TVL_NVX.ERR". A code that does
// not begin with "W" or "w" ends the run with exit status -13 unless ERROROFF or the
// stop-suppression mode says otherwise.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/fixed_array.h"
#include "core/base/fixed_text.h"

namespace core {

struct RunContext;

inline constexpr int kErrParamMax = 9;           ///< parameter positions of one message
inline constexpr std::size_t kMsgLineLen = 132;  ///< length of a message line
inline constexpr int kMsgLinesMax = 10;          ///< lines of a record, its "@" line included
inline constexpr long kAddListMax = 40;          ///< lines of the extra list
inline constexpr int kAddListShown = 19;         ///< extra-list lines shown by one message
inline constexpr std::int16_t kFileposMax = 75;

/// The message state shared with the whole core (`com_err`).
struct com_err {
    std::string msgfilename = blanks(20);
    std::string msgfiledir = blanks(260);
    /// Extra lines of the next message with a list placeholder; the list ends before the first
    /// line that begins with "@@@".
    FixedArray<std::string, 1, kAddListMax> addlist{"addlist", blanks(255)};
};

/// Module state of the coded-message routine for the whole run.
struct errout_state {
    std::int16_t prinwarn = 1;
    FixedArray<std::int16_t, 1, 10> notprinwarnlevel{"notprinwarnlevel", -10000};
    std::string snotprinwarnlevel = fit("-1", 100);
    std::int16_t erroroff = 0;
    std::int32_t firstmessageaboutturn_off_errout_halt = 1;
    std::string alreadyusedcomment = blanks(255);
    std::int32_t notcall_w000 = 0;
    std::string errtype4 = blanks(4);
    std::int16_t filepos = 0;
    /// The message catalogue as first read in this run, and the path it was read from: every
    /// later message of the run looks its text up here instead of reading the file again.
    std::string catalogue;
    std::string cataloguePath;
    bool catalogueLoaded = false;
    /// Where each line of `catalogue` ends (catalogue_line_ends), made with it at its load: a
    /// lookup then splits nothing (the catalogue changes only by being read again).
    std::vector<std::size_t> catalogueLineEnds;
};

/// One parameter of a coded message: the integer Ik, the real Rk or the text Ck (k = 1..9).
struct ErrArg {
    char type;  ///< 'I', 'R' or 'C'
    int pos;
    std::int32_t i = 0;
    float r = 0.0f;
    std::string c;

    static ErrArg I(int pos, std::int32_t v) { return {'I', pos, v, 0.0f, {}}; }
    static ErrArg R(int pos, float v) { return {'R', pos, 0, v, {}}; }
    static ErrArg C(int pos, std::string_view v) { return {'C', pos, 0, 0.0f, std::string(v)}; }
};

/// Stores the folder (with a trailing "/") and the catalogue name; reads nothing.
void initerrout(RunContext& ctx, std::string_view folder, std::string_view name);

/// Issues one coded message. Parameters may be given in any order; they are taken as the
/// keyword arguments I1, R1, C1, I2, ... C9 would be. Row and column locate the faulty table
/// cell (0: none). May end the process through halt().
void errout(RunContext& ctx, std::string_view code, std::initializer_list<ErrArg> args = {}, std::int16_t row = 0,
            std::int16_t column = 0);
void errout(RunContext& ctx, std::string_view code, std::span<const ErrArg> args, std::int16_t row,
            std::int16_t column);

/// Writes the first n numbers into the extra list, 20 per line ("  5,12,104"), then "@@@".
void loadsurfseqtoaddlistforerrout(RunContext& ctx, std::span<const std::int16_t> itemseq, std::int16_t n);

bool isitwarning(std::string_view code);
bool isitwarningcomment(std::string_view line);

/// Font-size marker lines of the report: "@n" before text, "$n" before a scheme ("@0" for 0).
void changefontsizeinrezults(RunContext& ctx, std::int32_t n);
void changefontsizegraphchemeinrezults(RunContext& ctx, std::int32_t n);

/// Message test of the start-up: sets ERROUT_TEST back to 0 and prints nothing.
void print_all_errout(RunContext& ctx);

// ---- Catalogue access (also the entry point of the fuzz target) ----------------------------

/// How a catalogue lookup ended.
enum class CatalogueResult { found, suppressed, missing_file, load_failure, malformed, not_found };

struct CatalogueRecord {
    CatalogueResult result = CatalogueResult::not_found;
    std::string header;              ///< line 1 of the catalogue (132 characters)
    std::vector<std::string> lines;  ///< the record's lines (132 characters each)
};

/// Finds the record of the code in the catalogue's bytes; `suppressed_levels` are the warning
/// levels not to print.
CatalogueRecord find_catalogue_record(std::string_view bytes, std::string_view code,
                                      std::span<const std::int16_t> suppressed_levels);
/// Where each line of the catalogue's bytes ends (before its LF): the split of a lookup, made
/// once for a catalogue that serves many.
std::vector<std::size_t> catalogue_line_ends(std::string_view bytes);
/// The same lookup on a catalogue already split by catalogue_line_ends.
CatalogueRecord find_catalogue_record(std::string_view bytes, std::span<const std::size_t> line_ends,
                                      std::string_view code, std::span<const std::int16_t> suppressed_levels);

/// Fills the placeholders of the record's lines (the substitution of `errout`); complaints
/// about bad parameters are added to `complaints` as pairs of lines.
struct ErrParamTable {
    std::int32_t mip[kErrParamMax + 1];
    float mrp[kErrParamMax + 1];
    std::string mcp[kErrParamMax + 1];
    std::string mt[kErrParamMax + 1];  ///< "I1".."C9", blank where none was stored
};
struct Substitution {
    std::vector<std::string> lines;
    int list_line = 0;  ///< line replaced by the extra list (0: none)
    bool malformed = false;
    std::vector<std::string> complaints;
};
Substitution substitute_placeholders(std::string_view code, std::vector<std::string> lines,
                                     const ErrParamTable& params);

}  // namespace core
