// ctrfile/tvl_ctrfile.cpp: contour-file lines and portions.
#include "ctrfile/tvl_ctrfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace tvl::ctr {

namespace {

// CR and LF count as separators, so a line may be split with its line end still on it. A comma
// does not, so "1,0" is one field and fails as a number.
bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// Whether a field opens its line: only a later field can run into the value before it.
enum class Place { first, later };

/// A value right-aligned in `width`. One wider than its field keeps a blank before it (a first
/// one only in a form that says so); a later one that fills its field exactly does too, or it
/// would be read as one number with the value before it.
std::string widened(const std::string& t, int width, Place place, const CtrLineForm& form)
{
    // With a width of 7, "12" gets five blanks before it, and a later "1234567" becomes eight
    // characters. Such a line is longer than its nominal widths, so its columns can't be relied on
    // and it has to be read free-format.
    const int n = int(t.size());
    if ((n > width && (place == Place::later || form.blankBeforeWideFirstValue)) ||
        (n == width && place == Place::later))
        return " " + t;
    // Reached only by a first value: one that fits exactly, or a wider one in a form without the
    // leading blank.
    if (n >= width) return t;
    return std::string(std::size_t(width - n), ' ') + t;
}

// The first field of a line must be passed as Place::first; with the default, a value that just
// fills it would gain a blank.
std::string fixedField(double v, int width, int decimals, const CtrLineForm& form, Place place = Place::later)
{
    return widened(FixedReal(v, decimals, form.rounding), width, place, form);
}

std::string intField(std::int32_t v, int width, const CtrLineForm& form, Place place = Place::later)
{
    return widened(std::to_string(v), width, place, form);
}

}  // namespace

// --- free-format values ------------------------------------------------------------------------
bool IsBlankLine(std::string_view line) { return std::all_of(line.begin(), line.end(), isSeparator); }

// The fields are views into the caller's bytes and hold only as long as those do.
std::vector<std::string_view> FreeFields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i])) ++i;
        const std::size_t b = i;
        while (i < line.size() && !isSeparator(line[i])) ++i;
        // Blanks at the end of the line leave an empty run here, which is not a value.
        if (i > b) out.push_back(line.substr(b, i - b));
    }
    return out;
}

bool ReadFreeInt(std::string_view s, std::int32_t& v)
{
    // std::from_chars takes a minus sign but no plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int32_t r = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), r);
    // The end pointer check refuses a partly read field: "1.5" stops at the point. 3000000000 is
    // refused by the error code as out of range. `v` is assigned only after these checks, so a
    // refusal leaves it as it was.
    if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
    v = r;
    return true;
}

bool ReadFreeReal(std::string_view s, double& v)
{
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double r = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), r);
    // std::from_chars accepts "inf" and "nan" as reals, so finiteness needs its own check.
    if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(r)) return false;
    v = r;
    return true;
}

std::string FixedReal(double v, int decimals, Rounding rounding)
{
    if (rounding == Rounding::tiesAwayFromZero) {
        // -0.0 compares equal to 0.0, so this replaces it by the unsigned zero.
        if (v == 0.0) v = 0.0;  // no "-0.00"
        // The tie is found by scaling: 0.125 at two decimals gives 12.5, whose fraction is exactly
        // one half. Moving `v` to the next double away from zero breaks the tie, and the
        // conversion below then gives 0.13 where it would have given 0.12.
        const long double scaled = static_cast<long double>(v) * std::pow(10.0L, decimals);
        if (std::fabs(scaled - std::trunc(scaled)) == 0.5L) v = std::nextafter(v, v > 0 ? HUGE_VAL : -HUGE_VAL);
    }
    // The digits whatever the locale ("." always); the same as printf's in the C locale.
    char buf[400];
    // The largest double has 309 digits before the point, so with sign and point the buffer has
    // room for 89 decimals; the line writers ask for 2 or 4.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // std::to_chars writes no terminating zero, so the text ends at the returned pointer.
    std::string s(buf, r.ptr);
    // A value that rounds to zero is written without a sign.
    if (rounding == Rounding::tiesAwayFromZero && s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

// --- single lines --------------------------------------------------------------------------------
std::optional<CtrHeaderLine> read_CTR_header(std::string_view line)
{
    const auto w = FreeFields(line);
    CtrHeaderLine h;
    // The number of fields is tested first because the tests after it index up to w[3]. A negative
    // count passes here and is refused by nextHeader.
    if (w.size() < 4 || !ReadFreeReal(w[0], h.xm) || !ReadFreeReal(w[1], h.ym) || !ReadFreeInt(w[2], h.operationID) ||
        !ReadFreeInt(w[3], h.segSize))
        return std::nullopt;
    return h;
}

bool read_CTR_LTR_ETR_file_SurfLine(std::string_view line, TCTRline& OneSurf)
{
    const auto w = FreeFields(line);
    if (w.size() < 11) return false;
    // The values are gathered here and copied to `OneSurf` only once all eleven have read, which
    // is what keeps a refused line from changing it.
    std::int32_t iv[7];
    double rv[4];
    for (int i = 0; i < 7; ++i)
        if (!ReadFreeInt(w[std::size_t(i)], iv[i])) return false;
    for (int i = 0; i < 4; ++i)
        if (!ReadFreeReal(w[std::size_t(7 + i)], rv[i])) return false;
    OneSurf.sID = iv[0];
    OneSurf.coordDir = iv[1];
    OneSurf.sContour_ID = iv[2];
    OneSurf.stype = iv[3];
    OneSurf.sAttr = iv[4];
    OneSurf.sOwnerID = iv[5];
    OneSurf.sExtAxeLineID = iv[6];
    OneSurf.x1 = rv[0];
    OneSurf.y1 = rv[1];
    OneSurf.x2 = rv[2];
    OneSurf.y2 = rv[3];
    return true;
}

std::string write_CTR_LTR_ETR_file_operHeader(float MAXpointX, float MAXpointY, std::int32_t operationID,
                                              std::int32_t segSize, const CtrLineForm& f)
{
    // The widths add up to 48 characters when no value needs an extra blank.
    return fixedField(MAXpointX, 8, 2, f, Place::first) + fixedField(MAXpointY, 17, 2, f) +
           intField(operationID, 16, f) + intField(segSize, 7, f);
}

std::string write_CTR_LTR_ETR_file_SurfLine(const TCTRline& s, const CtrLineForm& f)
{
    // The widths add up to 113 characters when no value needs an extra blank. The operation id is
    // left out; in a file it stands in the portion's header.
    return intField(s.sID, 7, f, Place::first) + intField(s.coordDir, 7, f) + intField(s.sContour_ID, 7, f) +
           intField(s.stype, 7, f) + intField(s.sAttr, 7, f) + intField(s.sOwnerID, 7, f) +
           intField(s.sExtAxeLineID, 7, f) + fixedField(s.x1, 13, 4, f) + fixedField(s.y1, 17, 4, f) +
           fixedField(s.x2, 17, 4, f) + fixedField(s.y2, 17, 4, f);
}

void write_CTR_LTR_ETR_file_operHeader(std::ostream& OutFile, float MAXpointX, float MAXpointY,
                                       std::int32_t operationID, std::int32_t segSize)
{
    // The CR is written explicitly, so the stream should be binary: on Windows a text stream would
    // turn the LF into CR LF and the line would end in CR CR LF.
    OutFile << write_CTR_LTR_ETR_file_operHeader(MAXpointX, MAXpointY, operationID, segSize) << "\r\n";
}

void write_CTR_LTR_ETR_file_SurfLine(std::ostream& OutFile, const TCTRline& OneSurf)
{
    OutFile << write_CTR_LTR_ETR_file_SurfLine(OneSurf) << "\r\n";
}

// --- the cursor ----------------------------------------------------------------------------------
CtrLineCursor::CtrLineCursor(std::string_view bytes, BlankLines blanks) : m_bytes(bytes), m_blanks(blanks) {}

// The position, the last line and the line number move together, and only here. At the end of the
// bytes none of them changes, so an error raised then carries the number of the last line there
// was.
bool CtrLineCursor::takeLine(std::string_view& line)
{
    if (m_pos >= m_bytes.size()) return false;
    const std::size_t nl = m_bytes.find('\n', m_pos);
    // The last line may lack its LF.
    const std::size_t end = nl == std::string_view::npos ? m_bytes.size() : nl;
    line = m_bytes.substr(m_pos, end - m_pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    m_pos = nl == std::string_view::npos ? m_bytes.size() : nl + 1;
    m_last = line;
    ++m_lineNo;
    return true;
}

bool CtrLineCursor::atEnd() const { return IsBlankLine(m_bytes.substr(m_pos)); }

std::optional<CtrHeaderLine> CtrLineCursor::nextHeader(CtrReadStatus& st)
{
    std::string_view line;
    // At least one line is taken. Under refuseBeforeHeader a blank line leaves the loop, has no
    // fields and so becomes a bad header.
    do {
        if (!takeLine(line)) {
            st = {CtrReadCode::shortPortion, m_lineNo};
            return std::nullopt;
        }
    } while (m_blanks == BlankLines::skipBeforeHeader && IsBlankLine(line));
    auto h = read_CTR_header(line);
    // readPortionLines converts the count to an unsigned size and depends on this test: -1 would
    // become a huge number.
    if (!h || h->segSize < 0) {
        st = {CtrReadCode::badHeader, m_lineNo};
        return std::nullopt;
    }
    return h;
}

bool CtrLineCursor::nextSegment(TCTRline& seg, CtrReadStatus& st)
{
    std::string_view line;
    if (!takeLine(line)) {
        st = {CtrReadCode::shortPortion, m_lineNo};
        return false;
    }
    // The rule on blank lines applies before headers only; inside a portion a blank line is a bad
    // line under either setting.
    if (!read_CTR_LTR_ETR_file_SurfLine(line, seg)) {
        st = {CtrReadCode::badLine, m_lineNo};
        return false;
    }
    return true;
}

// The lines are counted and not parsed, so a damaged segment in a skipped portion goes unnoticed
// here, while ReadAllCtrPortions would report it. A count of zero takes nothing and succeeds.
bool CtrLineCursor::skipLines(std::int32_t count, CtrReadStatus& st)
{
    std::string_view line;
    for (std::int32_t i = 0; i < count; ++i)
        if (!takeLine(line)) {
            st = {CtrReadCode::shortPortion, m_lineNo};
            return false;
        }
    return true;
}

// --- whole files ---------------------------------------------------------------------------------
namespace {

/// Reads the segment lines of a portion whose header was just read.
bool readPortionLines(CtrLineCursor& c, const CtrHeaderLine& h, std::vector<TCTRline>& lines, CtrReadStatus& st)
{
    // The count comes from the file: never reserve more lines than the bytes left can hold (a
    // segment line has eleven values, so at least 21 characters).
    constexpr std::size_t kShortestSegmentLine = 21;
    // A header that claims 700000000 lines with 42 bytes left reserves 42 / 21 + 1 = 3.
    lines.reserve(std::min(std::size_t(h.segSize), c.bytesLeft() / kShortestSegmentLine + 1));
    for (std::int32_t i = 0; i < h.segSize; ++i) {
        // A fresh record for each line keeps the stage fields, which no line sets, at zero.
        TCTRline s;
        if (!c.nextSegment(s, st)) return false;
        s.operationID = h.operationID;
        lines.push_back(s);
    }
    return true;
}

}  // namespace

CtrPortionFind ReadCtrPortion(std::string_view bytes, std::int32_t operationID, BlankLines blanks)
{
    CtrPortionFind r;
    CtrLineCursor c(bytes, blanks);
    // Testing for the end first tells a file that simply lacks the operation (not found, status
    // ok) from one that breaks off or is damaged.
    while (!c.atEnd()) {
        auto h = c.nextHeader(r.status);
        if (!h) break;
        // Stored before the id is compared, so after a failure the caller still sees which portion
        // was being read or skipped.
        r.header = *h;
        if (h->operationID == operationID) {
            if (!readPortionLines(c, *h, r.lines, r.status)) {
                // The segments read before the fault are dropped, so a caller never gets part of a
                // portion.
                r.lines.clear();
                return r;
            }
            r.found = true;
            // The rest of the file is not looked at, so later damage does not show in the status.
            return r;
        }
        if (!c.skipLines(h->segSize, r.status)) return r;
    }
    return r;
}

CtrPortions ReadAllCtrPortions(std::string_view bytes, BlankLines blanks)
{
    CtrPortions r;
    CtrLineCursor c(bytes, blanks);
    while (!c.atEnd()) {
        auto h = c.nextHeader(r.status);
        if (!h) break;
        CtrPortion p{*h, {}};
        // Leaving here drops `p` with whatever lines it had; only whole portions reach the result.
        if (!readPortionLines(c, *h, p.lines, r.status)) break;
        r.portions.push_back(std::move(p));
    }
    return r;
}

}  // namespace tvl::ctr
