// core/base/finddbf.cpp: quality and tolerance lookups, designations, runout classes.
#include "core/base/finddbf.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/base/fixed_text.h"
#include "core/base/codepage.h"
#include "core/base/fixed_array.h"

namespace core {

namespace {

/// Tolerances within this of a tabulated one take its quality (mm).
constexpr float kSameTolerance = 0.001f;
/// Nominals below this are not looked up (mm).
constexpr float kSmallestNominal = 0.01f;
/// A query nominal below this is 0: the nominal was below a hundredth, less the lift (mm).
constexpr float kZeroQueryNominal = 1e-6f;
/// Deviations within this count as zero (mm, the 32-bit 9.99999975e-06).
constexpr float kZeroDeviation = 1e-5f;
/// Largest deviation a technology line may carry (mm).
constexpr float kMaxDeviation = 61.0f;

/// One tolerance column of the size row holding the query nominal.
void querySizeRow(Ipsfort& dbf, std::int16_t& err, const char* table, int column, double qn, float& value)
{
    // The limits are open below and closed above, so a nominal equal to a row's NOMMAX belongs to
    // that row and not to the next: with rows 18 to 30 and 30 to 50, a nominal of 30 takes the
    // first.
    const DbfCondition cond[] = {{"NOMMIN", ".LT.", DbfCell::number(qn)}, {"NOMMAX", ".GE.", DbfCell::number(qn)}};
    // Starts from the caller's value, so a query that stores nothing leaves that value as it was.
    float out[1] = {value};
    dbf.choizi(err, table, column, 1, out, 2, cond);
    value = out[0];
}

/// Quality designations of the two systems (`isooctliter`, CP866, trailing blanks dropped) and
/// their quality numbers (`isooctindex`), in the order they are compared; index 0 ISO, 1 older.
struct IsoOctTables {
    std::array<std::array<std::string, kQualityDesignations>, 2> isooctliter;
    std::array<std::array<std::int16_t, kQualityDesignations>, 2> isooctindex;
};

// The tables are built on the first call and shared by reference afterwards; isooct and cquell
// must use the same ones so that a designation and its number convert back and forth.
const IsoOctTables& isooct_tables()
{
    static const IsoOctTables d = [] {
        IsoOctTables x;
        const char* iso[] = {"01", "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                             "9",  "10", "11", "12", "13", "14", "15", "16", "17"};
        // The letter in "2а" and "3а" is Cyrillic and becomes one CP866 byte below, so a Latin "a"
        // does not match until normalizeoct_2a3a_codepage has replaced it.
        const char* ost[] = {"1",  "2",  "2а", "3",  "3а", "4",  "5",  "7",  "8", "9",
                             "10", "02", "03", "04", "05", "06", "07", "08", "09"};
        for (int i = 0; i < kQualityDesignations; ++i) {
            const auto k = static_cast<std::size_t>(i);
            x.isooctliter[0][k] = iso[i];
            x.isooctliter[1][k] = cp866(ost[i]);
            // ISO numbers start at -1, so "01" is -1, "0" is 0 and "7" at index 8 is 7. The older
            // system simply counts from 1, so "2а" is 3 and "02" is 12.
            x.isooctindex[0][k] = static_cast<std::int16_t>(i - 1);
            x.isooctindex[1][k] = static_cast<std::int16_t>(i + 1);
        }
        return x;
    }();
    return d;
}

// Any system other than kIsoSystem is treated as the older one.
std::size_t systemIndex(std::int16_t system) { return system == kIsoSystem ? 0 : 1; }

}  // namespace

namespace {

/// The quality of the tolerance among the tolerances of one size row, quality by quality:
/// `column(n)` the tolerance of quality n, false when it cannot be had (the search stops there).
template <class Column>
void qualityFrom(std::int16_t& quality, int qualities, float tolerance, Column&& column)
{
    // Relies on tolerances growing with n, and stops at the first column not smaller than the
    // given tolerance. With 0.033 for quality 8 and 0.052 for quality 9, a tolerance of 0.040
    // gives 8, the coarsest that still keeps within it, while 0.0515 gives 9 because it is within
    // 0.001 of the column. If no column is large enough or one cannot be had, quality keeps the
    // value the caller preset.
    for (int n = 1; n <= qualities; ++n) {
        float t = 0;
        if (!column(n, t)) return;
        if (t >= tolerance) {
            quality = static_cast<std::int16_t>(n - 1);
            if (std::fabs(t - tolerance) <= kSameTolerance) quality = static_cast<std::int16_t>(n);
            // There is no quality below the first column, so a tolerance finer than it still gives
            // 1 and not 0.
            if (n == 1) quality = 1;
            return;
        }
    }
}

/// findquell, with the cells of the size row's tolerance columns from `cellsOf(table, first,
/// count, cond, qn)` when it has them (null otherwise), else the columns from
/// Ipsfort::choiziLoaded when it answers them all, else column by column from the engine.
template <class CellsOf>
void qualityOf(Ipsfort& dbf, std::int16_t& err, std::int16_t system, float nominal, float bo, float ho,
               std::int16_t& quality, CellsOf&& cellsOf)
{
    err = 0;
    const bool iso = system == kIsoSystem;
    const int qualities = iso ? 17 : 11;
    // In the older system a nonzero upper deviation selects the table; ISO has one table for both
    // cases.
    const char* table = iso ? "CTDOP0.DBF" : (std::fabs(bo) > 0 ? "CKLTOS.DBF" : "CKLTWW.DBF");
    // Columns that precede quality 1: it is column 5 in the ISO table and column 3 in the older
    // ones.
    const int offset = iso ? 4 : 2;
    // Preset to the coarsest quality, which is the answer when the tolerance exceeds every column
    // and also what remains beside a nonzero err.
    quality = static_cast<std::int16_t>(qualities);
    const float tolerance = std::fabs(bo - ho);
    if (std::fabs(nominal) < kSmallestNominal) {
        err = 1;
        return;
    }
    const double qn = queryNominal(nominal);
    // The size row is found once and every tolerance column taken from it when the table is
    // loaded and answers them all; else each column is asked on its own.
    const DbfCondition cond[] = {{"NOMMIN", ".LT.", DbfCell::number(qn)}, {"NOMMAX", ".GE.", DbfCell::number(qn)}};
    // The pointer must already stand on the column of quality 1, since quality n is read as
    // cells[n - 1].
    if (const DbfCell* cells = cellsOf(table, 1 + offset, qualities, cond, qn)) {
        // Read as far as the search goes, each in single precision as the query gives it.
        qualityFrom(quality, qualities, tolerance, [&](int n, float& t) {
            t = static_cast<float>(cells[n - 1].asReal());
            return true;
        });
        return;
    }
    // Sized for the 17 ISO columns; the older system fills only the first 11.
    std::array<float, 17> row{};
    if (dbf.choiziLoaded(table, 1 + offset, qualities, row, 2, cond)) {
        qualityFrom(quality, qualities, tolerance, [&](int n, float& t) {
            t = row[std::size_t(n - 1)];
            return true;
        });
        return;
    }
    // An engine error ends the search at that column and stays in err for the caller, with quality
    // still at its preset.
    qualityFrom(quality, qualities, tolerance, [&](int n, float& t) {
        querySizeRow(dbf, err, table, n + offset, qn, t);
        return err == 0;
    });
}

}  // namespace

void findquell(Ipsfort& dbf, std::int16_t& err, std::int16_t system, float nominal, float bo, float ho,
               std::int16_t& quality)
{
    // This overload has no prepared queries to draw on, so its source of cells always answers null
    // and the search goes on to the loaded table or the engine.
    qualityOf(dbf, err, system, nominal, bo, ho, quality,
              [](const char*, int, int, const DbfCondition(&)[2], double) -> const DbfCell* { return nullptr; });
}

namespace {

FinddopResult finddopQuery(Ipsfort& dbf, std::int16_t& err, std::int16_t system, std::int16_t quality, double qn,
                           std::int16_t kind, float& tolerance)
{
    err = 0;
    const char* table = kToleranceTables[toleranceTable(system, kind)];
    const int column = toleranceColumn(system, quality);
    // Cleared first, so a failed lookup hands back 0 and not an old tolerance.
    tolerance = 0;
    float t = 0;
    querySizeRow(dbf, err, table, column, qn, t);
    if (err == 0) {
        tolerance = t;
        return FinddopResult::found;
    }
    // Both outcomes leave err nonzero; the result only tells a nominal that was practically zero
    // from a lookup that failed for a real size.
    return qn >= static_cast<double>(kZeroQueryNominal) ? FinddopResult::failed : FinddopResult::zeroNominal;
}

}  // namespace

FinddopResult finddop_query(Ipsfort& dbf, std::int16_t& err, std::int16_t system, std::int16_t quality, float nominal,
                            std::int16_t kind, float& tolerance)
{
    // The nominal is converted here, whereas finddop_query_preparing expects one already converted
    // by its caller.
    return finddopQuery(dbf, err, system, quality, queryNominal(nominal), kind, tolerance);
}

FinddopResult finddop_query_preparing(finddbf_state& st, std::int16_t& err, std::int16_t system, std::int16_t quality,
                                      double qn, std::int16_t kind, float& tolerance)
{
    const std::size_t table = toleranceTable(system, kind);
    const int column = toleranceColumn(system, quality);
    const std::uint64_t load = st.toleranceTables[table].of(st.dbf, kToleranceTables[table]);
    Ipsfort::Prepared& prepared = st.toleranceQueries[table];
    // The prepared query is kept per table and rebuilt only when the table's load number changes,
    // so repeated lookups skip the preparation. The entry is shared with the findquell overload
    // that takes the state, so both must prepare it with the same first column and the same two
    // conditions.
    if (load != 0 && prepared.load != load) {
        const DbfCondition cond[] = {{"NOMMIN", ".LT.", DbfCell::number(qn)}, {"NOMMAX", ".GE.", DbfCell::number(qn)}};
        st.dbf.prepare(kToleranceTables[table], 1, 0, 2, cond, prepared);
    }
    // The cells begin at column 1 of the table, hence column - 1 below; a column outside the
    // prepared fields goes to the ordinary query instead of being read past the end.
    if (column >= 1 && column <= prepared.fields) {
        if (const DbfCell* row = st.dbf.record(prepared, qn)) {
            err = 0;
            tolerance = static_cast<float>(row[column - 1].asReal());
            return FinddopResult::found;
        }
    }
    // Reached when the prepared row cannot answer; this query sets err and tolerance afresh, so
    // nothing from the attempt above carries over.
    return finddopQuery(st.dbf, err, system, quality, qn, kind, tolerance);
}

void findquell(finddbf_state& st, std::int16_t& err, std::int16_t system, float nominal, float bo, float ho,
               std::int16_t& quality)
{
    qualityOf(st.dbf, err, system, nominal, bo, ho, quality,
              [&](const char* table, int first, int count, const DbfCondition(&cond)[2], double qn) -> const DbfCell* {
                  // The tables of findquell are those of finddop: the system, and a hole's field for
                  // an upper deviation in the older classes.
                  const std::size_t at = toleranceTable(system, std::fabs(bo) > 0 ? 1 : 0);
                  const std::uint64_t load = st.toleranceTables[at].of(st.dbf, table);
                  Ipsfort::Prepared& prepared = st.toleranceQueries[at];
                  if (load != 0 && prepared.load != load) st.dbf.prepare(table, 1, 0, 2, cond, prepared);
                  // The whole range of qualities must be present, that is 21 fields for ISO (5 +
                  // 17 - 1) and 13 for the older system (3 + 11 - 1); otherwise null sends the
                  // search to the other sources.
                  if (first + count - 1 > prepared.fields) return nullptr;
                  const DbfCell* cells = st.dbf.record(prepared, qn);
                  // Moves from column 1 to the column of quality 1, where the caller starts
                  // counting.
                  return cells == nullptr ? nullptr : cells + (first - 1);
              });
}

bool checkboho(float bo, float ho)
{
    // The lower deviation may exceed the upper by no more than a rounding error of 1e-6; equal
    // deviations pass, and testandfindqualitet judges those itself.
    return ho - bo <= 1e-6f && std::fabs(bo) <= kMaxDeviation && std::fabs(ho) <= kMaxDeviation;
}

void isooct(std::int16_t& err, std::int16_t system, std::string_view designation, std::int16_t& quality)
{
    err = 0;
    const IsoOctTables& t = isooct_tables();
    const std::size_t sys = systemIndex(system);
    const std::string_view d = trimr(designation);
    // The same text means different numbers in the two systems: "7" is quality 7 in ISO but 8 in
    // the older one. Only trailing blanks are ignored, and an unknown or blank designation sets
    // err to 1 and leaves quality untouched.
    for (std::size_t i = 0; i < kQualityDesignations; ++i) {
        if (t.isooctliter[sys][i] == d) {
            quality = t.isooctindex[sys][i];
            return;
        }
    }
    err = 1;
}

std::string cquell(std::int16_t system, std::int16_t quality)
{
    // Zero stands for no quality here and gives two blanks, even in ISO, where isooct reads "0" as
    // quality 0.
    if (quality == 0) return "  ";
    const bool iso = system == kIsoSystem;
    // Inverse of the numbering in isooct_tables, counted from 1: ISO -1 is position 1 ("01") and
    // ISO 7 is position 9 ("7"). Valid qualities are therefore -1 to 17 for ISO and 1 to 19 for
    // the older system.
    const int position = iso ? quality + 2 : quality;
    if (position < 1 || position > kQualityDesignations)
        bounds_failure("isooctliter", position, 1, kQualityDesignations);
    std::string d = isooct_tables().isooctliter[systemIndex(system)][static_cast<std::size_t>(position - 1)];
    // Callers get two characters whatever the designation, so "7" comes back with a trailing
    // blank.
    d.resize(2, ' ');
    return d;
}

void normalizeoct_2a3a_codepage(std::string& text)
{
    // Replaces every Latin A or a in the text, in place, by the Cyrillic letter of the same shape
    // in CP866, so "2a" typed in Latin matches the older table.
    for (char& c : text) {
        if (c == 'A')
            c = '\x80';
        else if (c == 'a')
            c = '\xA0';
    }
}

std::int16_t testandfindqualitet(std::int16_t& ios, std::int16_t isoOct, std::int16_t prinbien,
                                 std::int16_t freedopZagQuality, std::string_view designation, float bo, float ho)
{
    // Deviations are judged before the designation, so ios is not touched when they are bad; a
    // blank designation does not set it either.
    if (!checkboho(bo, ho)) return kQualityBadDeviations;
    std::int16_t g = 0;
    const bool blank = trimr(designation).empty();
    if (!blank) {
        isooct(ios, isoOct, designation, g);
        if (ios != 0) return kQualityUnknown;
    }
    // g is 0 for a blank designation and also for the ISO designation "0"; with prinbien 1 both
    // take the free-dimension quality, whatever the deviations are.
    if (g == 0 && prinbien == 1) return freedopZagQuality;
    // A real tolerance field takes the designation's quality only with prinbien 1; otherwise the
    // result is 0, even when a valid designation was given.
    if (bo - ho > kZeroDeviation) return prinbien == 1 ? g : 0;
    // Two zero deviations mean none were entered, so the quality comes from the designation or,
    // without one, from the free-dimension setting. What falls through is a pair of equal nonzero
    // deviations, such as 0.05 and 0.05, which leaves no tolerance.
    if (std::fabs(bo) <= kZeroDeviation && std::fabs(ho) <= kZeroDeviation) return blank ? freedopZagQuality : g;
    return kQualityBadDeviations;
}

float getcoprip(std::int16_t surface, std::int16_t quality)
{
    static constexpr std::array<float, 19> colprip = {0.0025f, 0.004f, 0.006f, 0.01f, 0.016f, 0.025f, 0.04f,
                                                      0.06f,   0.1f,   0.16f,  0.25f, 0.4f,   0.6f,   1.0f,
                                                      1.6f,    2.5f,   2.5f,   2.5f,  2.5f};
    // Surfaces numbered above 200 have a fixed value, and their quality is not even checked
    // against the table.
    if (surface > 200) return 0.1f;
    if (quality < 1 || quality > 19) bounds_failure("colprip", quality, 1, 19);
    // Quality 1 is the first entry, so quality 7 gives 0.04; from 16 on the value stays at 2.5.
    return colprip[static_cast<std::size_t>(quality - 1)];
}

// ---- Runouts --------------------------------------------------------------------------------

namespace {
constexpr std::array<float, 3> neu_rb_tb_hkl = {0.1f, 0.2f, 0.5f};
constexpr std::array<const char*, 3> hkl_char_class_and_value = {"H=0.1", "K=0.2", "L=0.5"};
constexpr std::array<float, 4> kChuckRunout = {0.02f, 0.03f, 0.05f, 0.08f};
constexpr std::array<float, 19> neurtb = {0.0025f, 0.004f, 0.006f, 0.01f, 0.016f, 0.025f, 0.04f, 0.06f, 0.1f, 0.16f,
                                          0.25f,   0.4f,   0.6f,   1.0f,  1.6f,   2.5f,   2.5f,  2.5f,  2.5f};
// Must stay in ascending order without gaps in the count, since neabien finds its interval by
// comparing neighbours.
constexpr std::array<float, kStandardRunouts> kRtb = {
    0.0004f, 0.0005f, 0.0006f, 0.0008f, 0.001f, 0.0012f, 0.0016f, 0.002f, 0.0025f, 0.003f, 0.004f,
    0.005f,  0.006f,  0.008f,  0.01f,   0.012f, 0.016f,  0.02f,   0.025f, 0.03f,   0.04f,  0.05f,
    0.06f,   0.08f,   0.1f,    0.12f,   0.16f,  0.2f,    0.25f,   0.3f,   0.4f,    0.5f,   0.6f,
    0.8f,    1.0f,    1.2f,    1.6f,    2.0f,   3.0f,    4.0f,    5.0f,   6.0f,    8.0f,   10.0f};

std::string traceLine(const char* label, std::int16_t base, std::int16_t mode, std::int16_t cls, float value)
{
    char b[160];
    std::snprintf(b, sizeof b, " %s %d BIEN_MODE: %d CLASS: %d VALUE: %g", label, base, mode, cls,
                  static_cast<double>(value));
    return b;
}
}  // namespace

const std::array<float, kStandardRunouts>& rtb() { return kRtb; }

float get_neubien_hkl_class(std::int16_t cls)
{
    // Classes outside 0 to 2 are drawn to the nearest end: -1 gives 0.1 and 7 gives 0.5.
    const int c = cls < 0 ? 0 : (cls > 2 ? 2 : cls);
    return neu_rb_tb_hkl[static_cast<std::size_t>(c)];
}

std::string get_neubien_hkl_char_class_and_value(std::int16_t cls, float value)
{
    static const std::string kClass = cp866("Класс ");
    std::string r;
    // A class in range prints its letter and fixed value and ignores the value argument; any other
    // class, such as the -1 set for an explicit runout, prints the number.
    if (cls >= 0 && cls <= 2) {
        r = kClass + hkl_char_class_and_value[static_cast<std::size_t>(cls)] + " ";
    } else {
        char b[64];
        std::snprintf(b, sizeof b, "%5.2f", static_cast<double>(value));
        std::string f = b;
        // 100 would print as "100.00", six characters, and so becomes five asterisks.
        if (f.size() > 5) f = "*****";  // F5.2 cannot hold the value
        f.erase(0, f.find_first_not_of(' '));
        r = f;
    }
    // Both forms fill the same 12 characters: the class text is exactly that long in CP866, and a
    // number such as "0.30" is padded.
    r.resize(12, ' ');
    return r;
}

std::int16_t normalize_bien_patron_class(std::int16_t cls) { return cls >= 0 && cls <= 3 ? cls : kDefaultChuckClass; }

float get_bien_patron_via_class(std::int16_t cls)
{
    // Normalizing first keeps the index within the four entries, so an unknown class gives the
    // default chuck's runout.
    return kChuckRunout[static_cast<std::size_t>(normalize_bien_patron_class(cls))];
}

char get_bien_patron_class_char(std::int16_t cls)
{
    // CP866 holds each letter in one byte, which lets the class index the string directly; in
    // UTF-8 the index would hit half a letter.
    static const std::string kLetters = cp866("АВПН");
    // Unlike get_bien_patron_via_class, this does not fall back to the default class; callers with
    // an unchecked class need normalize_bien_patron_class first.
    if (cls < 0 || cls > 3) bounds_failure("bien_patron_class", cls, 0, 3);
    return kLetters[static_cast<std::size_t>(cls)];
}

void normalize_neurtb_classhkl_and_mode_options_settings(std::int16_t base, std::int16_t mode, std::int16_t& cls,
                                                         float& value, const DebugLine& debug)
{
    if (debug) debug(traceLine("READ-  BIEN_BASE:", base, mode, cls, value));
    // An explicit runout counts only when the mode is nonzero and the value is above 1e-5; the
    // class then becomes -1 to mark it. Otherwise the class decides: mode 0 with class 1
    // overwrites any given value with 0.2, while cls itself stays as passed in.
    if (mode != 0 && value > kZeroDeviation) {
        cls = -1;
    } else {
        value = get_neubien_hkl_class(cls);
        if (debug) debug(traceLine("RESET- BIEN_BASE:", base, mode, cls, value));
    }
    if (debug) debug(traceLine("SETTED-BIEN_BASE:", base, mode, cls, value));
}

void neabien(float value, float& lower, float& upper)
{
    for (std::size_t i = 0; i + 1 < kRtb.size(); ++i) {
        // Both ends are included and the scan runs upward, so 0.07 gives 0.06 and 0.08, while a
        // tabulated 0.1 is returned as the upper end of 0.08 to 0.1. The first entry is the
        // exception, as it can only be a lower end.
        if (kRtb[i] <= value && value <= kRtb[i + 1]) {
            lower = kRtb[i];
            upper = kRtb[i + 1];
            return;
        }
        // Values outside the series are settled on the first pass, with both bounds set to the
        // nearest end: 12 gives 10 and 10.
        if (value < kRtb.front()) {
            lower = upper = kRtb.front();
            return;
        }
        if (value > kRtb.back()) {
            lower = upper = kRtb.back();
            return;
        }
    }
}

float getnubien(std::int16_t grade)
{
    // Grades count from 1, and one outside the 19 entries is reported as a bounds failure, not
    // clamped as the runout classes are.
    if (grade < 1 || grade > 19) bounds_failure("neurtb", grade, 1, 19);
    return neurtb[static_cast<std::size_t>(grade - 1)];
}

}  // namespace core
