// core/base/errout_m.cpp: coded messages (catalogue lookup, placeholders, output, stop
// decision) and the error files "TIRVELO.ERR" and "TVL_NVX.ERR".
#include "core/base/errout_m.h"
#include "core/base/tvl_filesys.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "core/base/codepage.h"
#include "core/base/fout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"

namespace core {
namespace {

// Fills the integer slots that no argument reaches. The type mark in mt, not this value, decides
// whether a slot may be printed.
constexpr std::int32_t kNoInteger = -77777;
// Level of a warning whose catalogue line has no readable digit after the point.
constexpr std::int16_t kNoLevel = -10000;
constexpr std::size_t kTextParamShown = 101;  ///< longer texts are shortened to 93 + " .."
// A text of 94 to 101 characters stays whole. One of 150 is cut to its first 93, loses its
// trailing blanks and gets " ..", so it takes 96 at most.
constexpr std::size_t kTextParamCut = 93;

// Keeps the length: leading blanks move to the end, so "  12" becomes "12  ". An all-blank text
// comes back unchanged.
std::string adjustl(std::string_view s)
{
    std::size_t k = s.find_first_not_of(' ');
    if (k == std::string_view::npos) return std::string(s);
    return std::string(s.substr(k)) + std::string(k, ' ');
}

// The value is narrowed to 32 bits before it is formatted, so callers must pass numbers that fit
// there.
std::string ifield(long long v, int w)
{
    FmtOutput o = format_records("(I" + std::to_string(w) + ")", {static_cast<std::int32_t>(v)});
    return o.records.empty() ? std::string() : o.records.front();
}

// ---- Error files ----------------------------------------------------------------------------

void open_error_files(RunContext& ctx)
{
    // The files stay open from one warning to the next, and filepos goes on counting. Only an
    // error, which closes them at the end of outtxt, lets this function start them again.
    if (ctx.units.is_open(kUnitErr)) return;
    const std::string root(trimr(ctx.filesys.prjroot));
    ctx.units.open(kUnitErr, root + "TIRVELO.ERR", Units::Mode::write);
    if (ctx.dwg.norlithmode == 1) ctx.units.open(kUnitNvxErr, root + "TVL_NVX.ERR", Units::Mode::write);
    ctx.errout.filepos = 1;
}

// The second file gets the same line passed through dostowin, so both hold the same message lines
// in the same order.
void write_error_line(RunContext& ctx, std::string_view line)
{
    ctx.units.write_record(kUnitErr, trimr(line));
    if (ctx.dwg.norlithmode == 1 && ctx.units.is_open(kUnitNvxErr))
        ctx.units.write_record(kUnitNvxErr, trimr(dostowin(line)));
}

// Closes an error's text with five records: the byte 0x1A, the code, then column, row and a zero,
// each three wide. Column comes before row, the reverse of the order errout takes them in.
void paserrunderfile(RunContext& ctx, std::string_view code, std::int16_t column, std::int16_t row)
{
    ctx.units.write_record(kUnitErr, std::string(1, '\x1A'));
    ctx.units.write_record(kUnitErr, fit(code, 4));
    ctx.units.write_record(kUnitErr, ifield(column, 3));
    ctx.units.write_record(kUnitErr, ifield(row, 3));
    ctx.units.write_record(kUnitErr, ifield(0, 3));
}

// Writes one parenthesised record of dotted pairs such as ("NOP" . 15). TVLSTEP is taken from the
// context, and the drawing name is quoted as it stands, with its padding.
void writenvxerror(RunContext& ctx, std::int16_t errtype, std::int16_t nop, std::int16_t base, std::int16_t nr,
                   std::int16_t kr, std::string_view dwgname)
{
    auto pair = [](const char* key, const std::string& value) {
        return std::string("(\"") + key + "\" . " + value + ")";
    };
    std::string line = " (" + pair("ERRTYPE", std::to_string(errtype)) +
                       pair("TVLSTEP", std::to_string(ctx.bin.tvlstep)) + pair("NOP", std::to_string(nop)) +
                       pair("BASE", std::to_string(base)) + pair("NR", std::to_string(nr)) +
                       pair("KR", std::to_string(kr)) + pair("DWGNAME", "\"" + std::string(dwgname) + "\"") + ")";
    ctx.units.write_record(kUnitNvxErr, line);
}

// Debug trace of the CAD-side error trailer: the row, then one record per list.
void trace_nvx_lists(RunContext& ctx, std::int16_t row)
{
    const int u = ctx.filesys.udbg;
    ctx.units.write_record(u, free_record({std::int32_t{row}}));
    // Takes an accessor rather than a list, so that single columns of the two-index tables and the
    // plain list go through the same loop. Indices start at 1.
    auto list = [&](auto get, long n) {
        std::vector<FmtValue> v;
        v.reserve(static_cast<std::size_t>(n));
        for (long i = 1; i <= n; ++i) v.emplace_back(static_cast<std::int32_t>(get(i)));
        ctx.units.write_record(u, free_record(v));
    };
    list([&](long i) { return ctx.dwg.nvxkh(i, 1); }, kNvxDrawingMax);
    list([&](long i) { return ctx.dwg.nvxkh(i, 2); }, kNvxDrawingMax);
    list([&](long i) { return ctx.dwg.nvxbase(i, 2); }, kDwgTechLineMax);
    list([&](long i) { return ctx.dwg.nvxbase(i, 3); }, kDwgTechLineMax);
    list([&](long i) { return ctx.dwg.nvxnop[i]; }, kDwgTechLineMax);
}

// Describes the error's place for the second file. It expects the code without the "W" of test
// mode, because the first letter chooses between the drawing table (K) and the technology table
// (any other letter). outtxt must have set filepos before the call, since it is written in the
// last record.
void pasnvxerrunderfile(RunContext& ctx, std::string_view own_code, std::int16_t column, std::int16_t row)
{
    if (ctx.common.debug_prn != 0) trace_nvx_lists(ctx, row);
    ctx.units.write_record(kUnitNvxErr, "@@@");
    // Row 0 means that the message has no place in a table: a zero record and error type -1 with
    // empty fields are written.
    if (row == 0) {
        ctx.units.write_record(kUnitNvxErr, free_record({std::int32_t{0}}));
        writenvxerror(ctx, -1, 0, 0, 0, 0, "");
    } else if (own_code[0] == 'K') {
        // The column picks the error type: 0 gives 0, 1 gives 1, 2 and 3 give 2, any other gives
        // 4. Column 3 therefore yields 2 and column 5 yields 4.
        std::int16_t errtype = column == 0 ? 0 : column == 1 ? 1 : (column == 2 || column == 3) ? 2 : 4;
        // Rows beyond the lists leave the surfaces and the name empty rather than stop the run.
        std::int16_t nr = 0, kr = 0;
        std::string dwg;
        if (row >= 1 && row <= kNvxDrawingMax) {
            nr = ctx.dwg.nvxkh(row, 1);
            kr = ctx.dwg.nvxkh(row, 2);
        }
        // Checked apart from the surfaces because the two lists have their own limits: a row may
        // lie within one and beyond the other.
        if (row >= 0 && row <= kDwgDrawingLineMax) dwg = fit(ctx.dwg.kdwg[row], kDwgNameLen);
        // Drawing rows supply no operation or base here, so the fixed values -1000 and -1 take
        // their places.
        writenvxerror(ctx, errtype, -1000, -1, nr, kr, dwg);
    } else {
        // Technology columns are mapped differently from drawing columns: 1 gives 3, 4 and 11 give
        // 5, 0 gives 0 and the rest give 4.
        std::int16_t errtype = column == 0 ? 0 : column == 1 ? 3 : (column == 4 || column == 11) ? 5 : 4;
        std::int16_t nop = 0, base = 0, nr = 0, kr = 0;
        std::string dwg;
        if (row >= 1 && row <= kDwgTechLineMax) {
            nop = ctx.dwg.nvxnop[row];
            base = ctx.dwg.nvxbase(row, 1);
            nr = ctx.dwg.nvxbase(row, 2);
            kr = ctx.dwg.nvxbase(row, 3);
            dwg = fit(ctx.dwg.tdwg[row], kDwgNameLen);
        }
        writenvxerror(ctx, errtype, nop, base, nr, kr, dwg);
    }
    // A rule of 34 equals signs parts the list record from the position, which is repeated as
    // column (x), row (y) and line of the main error file (pos).
    ctx.units.write_record(kUnitNvxErr, free_record({std::string(34, '=')}));
    ctx.units.write_record(kUnitNvxErr, free_record({std::string("  x="), std::int32_t{column}}));
    ctx.units.write_record(kUnitNvxErr, free_record({std::string("  y="), std::int32_t{row}}));
    ctx.units.write_record(kUnitNvxErr, free_record({std::string("pos="), std::int32_t{ctx.errout.filepos}}));
}

// ---- Output of one message ------------------------------------------------------------------

void outtxt(RunContext& ctx, const std::string& code, std::vector<std::string> lines, int list_line, std::int16_t row,
            std::int16_t column)
{
    // Writes one finished message to the results and the error files, then decides whether the run
    // may go on. A list_line of 0 means that no line stands for the additional list; otherwise it
    // is the 1-based number of that line.
    static const std::string kErrorLine = cp866(" При выполнении расчета возникла ошибка: ");
    static const std::string kSuppressed =
        cp866("В режиме \"Этапы обработки\" останов по ошибке связанности контура подавляется");
    static const std::string kNotice = cp866("Включен режим подавления останова при возникновении ошибки");

    ctx.dwg.khandle[0] = blanks(kHandleLen);
    ctx.dwg.kdwg[0] = blanks(kDwgNameLen);
    ctx.dwg.thandle[0] = blanks(kHandleLen);
    ctx.dwg.tdwg[0] = blanks(kDwgNameLen);

    // Judged on the caller's code, before test mode adds its "W". An error shown as a warning
    // therefore still gets the trailer, the closing of the files and the stop decision below.
    const bool warning = isitwarning(code);
    const bool test_mode = ctx.params.ierrout_test == 1;
    // Class E messages also show their first three lines through printmsg1, in test mode too, and
    // before the first line is replaced below.
    if (code[0] == 'E')
        for (std::size_t i = 0; i < lines.size() && i < 3; ++i) printmsg1(ctx, lines[i]);
    if (!warning && !test_mode) printmsg1(ctx, kErrorLine + code);

    // In test mode the first line becomes the marked code alone, so K601 is shown as WK601 and the
    // catalogue's first line is dropped. The original code is kept for the class tests further
    // down.
    std::string written_code = code;
    if (test_mode && !warning) {
        lines[0] = fit("W" + code, kMsgLineLen);
        written_code = "W" + code;
    }
    // A first line with a small "w" is a comment shown once per code. A repeat returns before
    // anything is written, so filepos still matches the file. On first use the four code
    // characters are blanked out of the text.
    if (!lines.empty() && isitwarningcomment(lines[0])) {
        if (trimr(ctx.errout.alreadyusedcomment).find(code) != std::string_view::npos) return;
        ctx.errout.alreadyusedcomment = fit(std::string(trimr(ctx.errout.alreadyusedcomment)) + code, 255);
        lines[0].replace(0, 4, "    ");
    }

    int written = 0;
    // Each line goes to the results and the error files together. The count must cover exactly the
    // lines put in the error file, because filepos is moved by it.
    auto emit = [&](std::string_view text) {
        ctx.units.write_record(ctx.filesys.uout, " " + std::string(trimr(text)));
        write_error_line(ctx, text);
        ++written;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line that held the "*" placeholder is not printed itself: the additional list takes
        // its place. The list ends at its "@@@" entry or after kAddListShown lines, whichever
        // comes first.
        if (static_cast<int>(i) + 1 == list_line) {
            for (long k = 1, shown = 0; k <= kAddListMax && shown < kAddListShown; ++k, ++shown) {
                if (ctx.err.addlist[k].rfind("@@@", 0) == 0) break;
                emit(ctx.err.addlist[k]);
            }
        } else {
            emit(lines[i]);
        }
    }
    // Marks the end of the message in the results only. It is not counted, as the error files do
    // not get it.
    ctx.units.write_record(ctx.filesys.uout, "~");

    // A warning leaves the files open for the next message and never stops the run. With filepos 1
    // and three lines written, the next position is 5.
    if (warning) {
        ctx.errout.filepos = static_cast<std::int16_t>(ctx.errout.filepos + written + 1);
        return;
    }
    // An error's position is counted back from the lines just written: filepos 10 with five lines
    // gives 12. A short first message, 1 + 2 - 3 = 0, is raised to 1 by the clamp.
    int pos = ctx.errout.filepos + written - 3;
    ctx.errout.filepos = static_cast<std::int16_t>(std::clamp(pos, 1, static_cast<int>(kFileposMax)));
    paserrunderfile(ctx, written_code, column, row);
    // Closing here makes the next message open the files anew and set filepos back to 1.
    ctx.units.close(kUnitErr);
    if (ctx.dwg.norlithmode == 1 && ctx.units.is_open(kUnitNvxErr)) {
        pasnvxerrunderfile(ctx, code, column, row);
        ctx.units.close(kUnitNvxErr);
    }

    const bool erroroff = ctx.errout.erroroff == 1;
    const bool fatal_class = code[0] == 'E';
    auto report_line = [&](const std::string& t) { ctx.units.write_record(ctx.filesys.uout, free_record({t})); };
    // The notice that stops are switched off appears only while its flag is 1, and printing it
    // clears the flag.
    auto notice_once = [&] {
        if (ctx.errout.firstmessageaboutturn_off_errout_halt == 1) {
            report_line(kNotice);
            ctx.errout.firstmessageaboutturn_off_errout_halt = 0;
        }
    };
    // An E999 reports a full fixed array or a missing options file: going on would write out
    // of bounds or compute from nothing, so it stops in every mode.
    if (code == "E999") {
        if (test_mode) report_line(kSuppressed);
        halt(ctx);
    }
    // From here the modes decide. With neither test mode nor erroroff each error stops the run.
    // Test mode goes on, except for class E when erroroff is also set. With erroroff alone class E
    // stops, and other errors go on after the notice.
    if (!test_mode && !erroroff) halt(ctx);
    if (test_mode) {
        report_line(kSuppressed);
        if (erroroff && fatal_class) halt(ctx);
        if (erroroff) notice_once();
        return;
    }
    if (fatal_class) halt(ctx);
    notice_once();
}

std::string param_name(char type, int pos) { return std::string(1, type) + std::to_string(pos); }

}  // namespace

// ---- Catalogue ----------------------------------------------------------------------------

std::vector<std::size_t> catalogue_line_ends(std::string_view bytes)
{
    // Each entry is the offset of a line's newline, or the size of the text for a last line
    // without one. "ab\ncd" gives 2 and 5, while "ab\n" gives only 2, with no empty line after it.
    std::vector<std::size_t> ends;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t eol = bytes.find('\n', pos);
        if (eol == std::string_view::npos) {
            ends.push_back(bytes.size());
            break;
        }
        ends.push_back(eol);
        pos = eol + 1;
    }
    return ends;
}

CatalogueRecord find_catalogue_record(std::string_view bytes, std::string_view code,
                                      std::span<const std::int16_t> suppressed_levels)
{
    // Convenience form that finds the line ends on each call. errout uses the other overload with
    // the ends it keeps beside the loaded catalogue.
    const std::vector<std::size_t> ends = catalogue_line_ends(bytes);
    return find_catalogue_record(bytes, ends, code, suppressed_levels);
}

// Finds the entry that begins with the code and collects its lines up to one starting with "@".
// The ends must have been computed from these same bytes, because lines are cut out by offset
// without further checks.
CatalogueRecord find_catalogue_record(std::string_view bytes, std::span<const std::size_t> line_ends,
                                      std::string_view code, std::span<const std::int16_t> suppressed_levels)
{
    CatalogueRecord rec;
    const std::string code4 = fit(code, 4);
    // The lines of the catalogue as they stand (without CR LF); a line used is taken fit to the
    // message line length, so only the few lines of the message are copied.
    struct Lines {
        std::string_view bytes;
        std::span<const std::size_t> ends;
        std::size_t size() const { return ends.size(); }
        bool empty() const { return ends.empty(); }
        std::string_view operator[](std::size_t k) const
        {
            const std::size_t from = k == 0 ? 0 : ends[k - 1] + 1;
            std::string_view l = bytes.substr(from, ends[k] - from);
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            return l;
        }
    };
    const Lines lines{bytes, line_ends};
    // An empty catalogue counts as one that could not be loaded, and the header is blank since
    // there is no first line to take.
    if (lines.empty()) {
        rec.result = CatalogueResult::load_failure;
        rec.header = blanks(kMsgLineLen);
        return rec;
    }
    auto line = [&](std::size_t k) { return fit(lines[k], kMsgLineLen); };
    // The first four bytes of a line fit to its length (blanks past its end) equal the code.
    auto starts_with_code = [&](std::string_view l) {
        for (std::size_t c = 0; c < 4; ++c)
            if ((c < l.size() && c < kMsgLineLen ? l[c] : ' ') != code4[c]) return false;
        return true;
    };
    rec.header = line(0);
    std::size_t i = 1;
    while (i < lines.size() && !starts_with_code(lines[i])) ++i;
    if (i >= lines.size()) {
        rec.result = CatalogueResult::not_found;
        return rec;
    }
    const std::string first = line(i);
    // A warning may carry a level right after its code and a point, as the 3 in "W123.3". Only
    // warnings are tested, so an error cannot be suppressed through the level list.
    if (isitwarning(code4) && first[4] == '.') {
        std::int16_t level = kNoLevel;
        if (std::isdigit(static_cast<unsigned char>(first[5]))) {
            std::int32_t v = 0;
            if (read_free(std::string_view(first).substr(5), {into(v)}) == ReadStatus::ok)
                level = static_cast<std::int16_t>(v);
        }
        if (std::find(suppressed_levels.begin(), suppressed_levels.end(), level) != suppressed_levels.end()) {
            rec.result = CatalogueResult::suppressed;
            return rec;
        }
    }
    rec.lines.push_back(first);
    for (int j = 2; j <= kMsgLinesMax; ++j) {
        std::size_t k = i + static_cast<std::size_t>(j) - 1;
        // The catalogue ended before the closing "@". The lines gathered so far stay in the
        // record, so that errout can still show them.
        if (k >= lines.size()) {
            rec.result = CatalogueResult::malformed;
            return rec;
        }
        if (!lines[k].empty() && lines[k][0] == '@') {
            rec.result = CatalogueResult::found;
            return rec;
        }
        // The last pass only looks for the "@". An entry can thus hold at most kMsgLinesMax - 1
        // lines of text, and a longer one is malformed.
        if (j == kMsgLinesMax) break;
        rec.lines.push_back(line(k));
    }
    rec.result = CatalogueResult::malformed;
    return rec;
}

// Replaces each "[descriptor]" with a parameter formatted by that descriptor. Parameters are taken
// by order of appearance, counted through all lines and not per line: with "[I3]" on one line and
// "[A4]" on the next, the first takes slot 1 and the second slot 2.
Substitution substitute_placeholders(std::string_view code, std::vector<std::string> lines, const ErrParamTable& params)
{
    Substitution sub;
    const std::string code4 = fit(code, 4);
    int p = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        std::size_t from = 0;
        for (;;) {
            std::size_t ob = line.find('[', from);
            if (ob == std::string::npos) break;
            std::size_t cb = line.find(']', ob);
            // An unclosed bracket gives up the whole message. Lines before this one are returned
            // already filled in, this one as it was read.
            if (cb == std::string::npos) {
                sub.malformed = true;
                sub.lines = std::move(lines);
                return sub;
            }
            ++p;
            const std::string d = line.substr(ob + 1, cb - ob - 1);
            const std::string tag = std::string(trimr(fit(d, 5))) + "<>";
            const char letter = d.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
            // More placeholders than slots leave the type empty, which fails the checks below
            // instead of reading past the table.
            const std::string type = p >= 1 && p <= kErrParamMax ? std::string(trimr(params.mt[p])) : std::string();
            std::string value;
            bool bad = false;
            const std::string layout = "(" + d + ")";
            // The descriptor itself serves as the format, so "[F8.2]" is written with (F8.2). The
            // result is moved left but keeps its width, leaving the padding after the number.
            auto write = [&](const FmtValue& v) {
                FmtOutput o = format_records(layout, {v});
                if (!o.ok || o.records.empty())
                    bad = true;
                else
                    value = adjustl(o.records.front());
            };
            switch (letter) {
            case 'I':
                // The slot's type must agree with the descriptor's letter. Nothing is converted:
                // an integer given for an F descriptor is reported as bad, and so is a slot never
                // filled.
                if (type.size() == 2 && type[0] == 'I')
                    write(params.mip[p]);
                else
                    bad = true;
                break;
            case 'D':
            case 'E':
            case 'F':
                if (type.size() == 2 && type[0] == 'R')
                    write(static_cast<double>(params.mrp[p]));
                else
                    bad = true;
                break;
            case 'A':
                if (type.size() == 2 && type[0] == 'C') {
                    std::string t(trimr(params.mcp[p]));
                    if (t.size() > kTextParamShown) t = std::string(trimr(t.substr(0, kTextParamCut))) + " ..";
                    write(t);
                } else {
                    bad = true;
                }
                break;
            // Takes no parameter, so the count is stepped back and the next placeholder gets the
            // slot this one would have used. outtxt later puts the additional list in place of
            // this line; with several such lines the last one counts.
            case '*':
                value = "###";
                sub.list_line = static_cast<int>(i) + 1;
                --p;
                break;
            // An empty "[]" or an unknown letter makes the message malformed, unlike a type
            // mismatch, which only spoils one value.
            default:
                sub.malformed = true;
                sub.lines = std::move(lines);
                return sub;
            }
            // A mismatch is shown in the text and scanning goes on. A text parameter C1 met by
            // "[I4]" in K601 gives "ERR:K601:I4<>:C1". Complaints are added two at a time, and
            // errout reads them in such pairs.
            if (bad) {
                const std::string detail = code4 + ":" + tag + ":" + type;
                sub.complaints.push_back("ERROUT bad parm: type:");
                sub.complaints.push_back(detail);
                value = "ERR:" + detail;
            }
            const std::string before = line.substr(0, ob);
            const std::string after = line.substr(cb + 1);
            line = fit(before + value + after, kMsgLineLen);
            // Scanning goes on after the inserted value: brackets in a parameter's text are
            // never taken as placeholders.
            from = std::min(before.size() + value.size(), line.size());
        }
        lines[i] = line;
    }
    sub.lines = std::move(lines);
    return sub;
}

// ---- Public routines ------------------------------------------------------------------------

void initerrout(RunContext& ctx, std::string_view folder, std::string_view name)
{
    // The folder gets its delimiter here because errout joins folder and name directly. A change
    // of either alters the joined path and makes the next message load the catalogue again.
    ctx.err.msgfiledir = adddelimitertopath(folder);
    ctx.err.msgfilename = fit(name, 20);
}

bool isitwarning(std::string_view code) { return !code.empty() && (code[0] == 'W' || code[0] == 'w'); }
// Only the small letter marks a comment to be shown once; isitwarning accepts both cases.
bool isitwarningcomment(std::string_view line) { return !line.empty() && line[0] == 'w'; }

void errout(RunContext& ctx, std::string_view code, std::initializer_list<ErrArg> args, std::int16_t row,
            std::int16_t column)
{
    errout(ctx, code, std::span<const ErrArg>(args.begin(), args.size()), row, column);
}

// Reports one coded message: drops unwanted warnings, puts the arguments into numbered slots,
// finds the code in the catalogue, fills in its lines and hands them to outtxt. Depending on the
// modes the run may stop inside that last call, so a caller can't count on getting control back
// after an error.
void errout(RunContext& ctx, std::string_view code_in, std::span<const ErrArg> args_in, std::int16_t row,
            std::int16_t column)
{
    const std::string code = fit(code_in, 4);
    const bool debug = ctx.common.debug_prn != 0;
    if (debug) ctx.units.write_record(ctx.filesys.udbg, " CALL ERROUT(" + code + ")");
    // Warnings switched off leave before any state changes, so errtype4 keeps the code of the last
    // message that got past these two tests.
    if (ctx.errout.prinwarn == 0 && isitwarning(code)) return;
    // W000 is skipped while the flag is set, which happens when a warning was suppressed by its
    // level. The next message found in the catalogue, or missing from it, clears the flag.
    if (code == "W000" && ctx.errout.notcall_w000 == 1) return;
    ctx.errout.errtype4 = code;

    // Parameters, walked as the keyword arguments I1, R1, C1, I2, ... C9.
    ErrParamTable P;
    // Slot 0 is filled but stays unused, as parameters are numbered from 1. The blank type marks a
    // slot as not given.
    for (int k = 0; k <= kErrParamMax; ++k) {
        P.mip[k] = kNoInteger;
        P.mrp[k] = 0.0f;
        P.mcp[k] = blanks(kMsgLineLen);
        P.mt[k] = "  ";
    }
    std::vector<ErrArg> args(args_in.begin(), args_in.end());
    auto order = [](char t) { return t == 'I' ? 0 : t == 'R' ? 1 : 2; };
    // Callers may pass arguments in any order. They are sorted by position, and within a position
    // integers come before reals and reals before texts.
    std::stable_sort(args.begin(), args.end(), [&](const ErrArg& a, const ErrArg& b) {
        return a.pos != b.pos ? a.pos < b.pos : order(a.type) < order(b.type);
    });
    int c = 0;
    for (const ErrArg& a : args) {
        const std::string name = param_name(a.type, a.pos);
        if (a.pos < 1 || a.pos > kErrParamMax) {
            fatalmsg2(ctx, "ERROUT bad parm: type:", code + ":" + name);
            continue;
        }
        // Slots are filled without gaps, whatever the positions say. Arguments I1 and C3 bring
        // this complaint at C3, which still goes into slot 2 under the name C3.
        if (c != a.pos - 1) fatalmsg1(ctx, "ERROUT bad sequence of params:" + code + ":" + name);
        if (c >= kErrParamMax) {
            // A tenth value has no place: it is a bad parameter, never a write past the table.
            fatalmsg2(ctx, "ERROUT bad parm: type:", code + ":" + name);
            continue;
        }
        ++c;
        if (a.type == 'I')
            P.mip[c] = a.i;
        else if (a.type == 'R')
            P.mrp[c] = a.r;
        else
            P.mcp[c] = fit(a.c, kMsgLineLen);
        P.mt[c] = name;
    }
    if (debug) {
        for (int k = 1; k <= c; ++k) {
            std::string l = free_record({std::int32_t{k}}) + " T:" + P.mt[k];
            if (P.mt[k][0] == 'I')
                l += " Ival=" + std::to_string(P.mip[k]);
            else if (P.mt[k][0] == 'R')
                l += " Rval=" + free_record({static_cast<double>(P.mrp[k])}).substr(1);
            else
                l += " Cval=" + std::string(trimr(P.mcp[k]));
            ctx.units.write_record(ctx.filesys.udbg, l);
        }
    }

    // Opened before the catalogue is looked at, because a failure to load it is itself written to
    // these files.
    open_error_files(ctx);

    static const std::string kNotRecognised = cp866(" Сообщение об ошибке не распознано!");
    static const std::string kLoadFailure = cp866(" Сбой при загрузке файла описания ошибок: ");
    const std::string path = std::string(trimr(ctx.err.msgfiledir)) + std::string(trimr(ctx.err.msgfilename));
    auto& es = ctx.errout;
    // The catalogue is read once and kept until the path changes. After a failed read
    // catalogueLoaded stays false, so the next message tries again.
    if (!es.catalogueLoaded || es.cataloguePath != path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            outtxt(ctx, code, {fit(code + kNotRecognised, kMsgLineLen), fit(kLoadFailure + path, kMsgLineLen)}, 0, 0,
                   0);
            return;
        }
        es.catalogueLoaded = read_regular_file(path, es.catalogue);
        es.catalogueLineEnds = catalogue_line_ends(es.catalogue);
        es.cataloguePath = path;
    }
    std::vector<std::int16_t> levels;
    for (long k = 1; k <= 10; ++k) levels.push_back(ctx.errout.notprinwarnlevel[k]);
    CatalogueRecord rec = es.catalogueLoaded ? find_catalogue_record(es.catalogue, es.catalogueLineEnds, code, levels)
                                             : CatalogueRecord{CatalogueResult::load_failure, blanks(kMsgLineLen), {}};

    // Fallback for an entry that can't be used: the code joined to the catalogue's header line,
    // then up to nine lines as far as they were read. Row and column are given as 0, so the
    // trailers name no place.
    auto malformed = [&](const std::vector<std::string>& read_so_far) {
        std::vector<std::string> lines;
        lines.push_back(fit(code + std::string(trimr(rec.header)), kMsgLineLen));
        for (std::size_t k = 0; k < read_so_far.size() && k < 9; ++k) lines.push_back(read_so_far[k]);
        outtxt(ctx, code, lines, 0, 0, 0);
    };
    switch (rec.result) {
    // Remembering the suppression keeps a W000 that follows the hidden warning from being printed
    // on its own.
    case CatalogueResult::suppressed: ctx.errout.notcall_w000 = 1; return;
    case CatalogueResult::load_failure:
    case CatalogueResult::missing_file:
        outtxt(ctx, code, {fit(code + rec.header, kMsgLineLen), fit(kLoadFailure + path, kMsgLineLen)}, 0, 0, 0);
        return;
    case CatalogueResult::not_found:
        ctx.errout.notcall_w000 = 0;
        malformed({});
        return;
    case CatalogueResult::malformed:
        ctx.errout.notcall_w000 = 0;
        malformed(rec.lines);
        return;
    case CatalogueResult::found: break;
    }
    ctx.errout.notcall_w000 = 0;
    Substitution sub = substitute_placeholders(code, rec.lines, P);
    for (std::size_t k = 0; k + 1 < sub.complaints.size(); k += 2)
        fatalmsg2(ctx, sub.complaints[k], sub.complaints[k + 1]);
    if (sub.malformed) {
        malformed(sub.lines);
        return;
    }
    // W000 continues the previous output: stepping back one record lets it replace the last one,
    // which is the "~" when a message was written just before. A console is left alone.
    if (code == "W000" && !ctx.units.is_console(ctx.filesys.uout)) ctx.units.backspace(ctx.filesys.uout);
    outtxt(ctx, code, sub.lines, sub.list_line, row, column);
}

void loadsurfseqtoaddlistforerrout(RunContext& ctx, std::span<const std::int16_t> itemseq, std::int16_t n)
{
    constexpr int kPerLine = 20;
    constexpr long kListLines = kAddListMax - 1;  // the last line is kept for "@@@"
    if (ctx.common.debug_prn != 0)
        ctx.units.write_record(ctx.filesys.udbg,
                               free_record({std::string("LoadSurfSeqToAddListForERROUT"), std::int32_t{n}}));
    // A negative n counts as 0, and the count exceeds neither the sequence nor the room in the
    // list; numbers beyond that are left out.
    long count = std::min<long>(std::max<long>(n, 0), static_cast<long>(itemseq.size()));
    count = std::min(count, kListLines * kPerLine);
    long line = 0;
    std::string text;
    for (long j = 0; j < count; ++j) {
        if (j % kPerLine == 0) {
            // Every number is added with a comma before it, so the first character is dropped when
            // a line is stored: 7 and 12 give "  7,12".
            if (line > 0) ctx.err.addlist[line] = fit("  " + text.substr(1), 255);
            ++line;
            text.clear();
        }
        std::string num = ifield(itemseq[static_cast<std::size_t>(j)], 4);
        text += "," + num.substr(num.find_first_not_of(' ') == std::string::npos ? 0 : num.find_first_not_of(' '));
    }
    if (line > 0) ctx.err.addlist[line] = fit("  " + text.substr(1), 255);
    ctx.err.addlist[line + 1] = fit("@@@", 255);
}

void changefontsizeinrezults(RunContext& ctx, std::int32_t n)
{
    ctx.units.write_record(ctx.filesys.uout, " @" + std::to_string(n));
}

void changefontsizegraphchemeinrezults(RunContext& ctx, std::int32_t n)
{
    // Zero is written with the "@" mark of the plain font-size record, and other sizes with "$".
    ctx.units.write_record(ctx.filesys.uout, n == 0 ? std::string(" @0") : " $" + std::to_string(n));
}

// Leaves test mode, so later errors keep their catalogue first line and again stop the run unless
// erroroff allows it to go on.
void print_all_errout(RunContext& ctx) { ctx.params.ierrout_test = 0; }

}  // namespace core
