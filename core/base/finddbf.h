// core/base/finddbf.h: qualities, tolerances and runouts from the norm tables.
//
// Turns a quality into a tolerance and a tolerance into a quality for a nominal size through
// the query engine (ISO grades in "CTDOP0.DBF", the older accuracy classes in "CKLTOS.DBF" for
// holes and "CKLTWW.DBF" for shafts), translates quality designations, checks the deviations
// of a technology line, and holds the runout classes and standard runouts. Reals are 32-bit,
// qualities and flags 16-bit, as the result files show them.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/base/ipsfort.h"

namespace core {

inline constexpr std::int16_t kIsoSystem = 1;  ///< ISO_OCT 1: ISO grades
inline constexpr std::int16_t kOstSystem = 2;  ///< ISO_OCT 2: the older accuracy classes
inline constexpr int kQualityDesignations = 19;
inline constexpr std::int16_t kQualityBadDeviations = -213;
inline constexpr std::int16_t kQualityUnknown = -392;
/// finddop_warning's error word after its warning.
inline constexpr std::int16_t kFinddopWarned = -7;

// ---- Query helpers -----------------------------------------------------------------------

/// The nominal a lookup queries with: |x| cut to hundredths after a lift of a ten-thousandth of
/// a millimetre (trunc(|x| x 100 + 0.01) / 100, in extended precision), so that a value a hair
/// below a hundredth (2.9999) counts as that hundredth while a size on a range's upper bound
/// (120, 500) stays in that range at every size. The lift is a fixed amount, not a factor, so
/// that it never reaches the next hundredth at large sizes.
///
/// Worked in double, to the same bits for every single-precision x (every bit pattern was
/// compared with the extended-precision form): |x| x 100 is exact in double (24 + 7 bits), and so
/// is its fraction; the lift takes it to the next whole hundredth exactly when the fraction is at
/// least 0.99, and the quotient by 100 comes out as the extended-precision one rounded to double.
inline double queryNominal(float x)
{
    const double hundredths = static_cast<double>(std::fabs(x)) * 100.0;
    // Cut to a whole number by the conversion to an integer below 2^52, past which every double
    // is whole (infinity and NaN stay).
    constexpr double kWholeFrom = 4503599627370496.0;  // 2^52
    const double whole =
        hundredths < kWholeFrom ? static_cast<double>(static_cast<std::int64_t>(hundredths)) : hundredths;
    const double cut = hundredths - whole >= 0.99 ? whole + 1.0 : whole;
    return cut / 100.0;
}

// ---- Qualities and tolerances --------------------------------------------------------------

/// The quality of tolerance |bo - ho| at the nominal size in the given system (1 ISO, else the
/// older classes). err: 0; 1 for a nominal below 0.01 (no query); or the query's failure code
/// (the search stops, quality as it stood). Ties within 0.001 give the tabulated quality, a
/// tolerance between two tabulated ones the finer quality.
void findquell(Ipsfort& dbf, std::int16_t& err, std::int16_t system, float nominal, float bo, float ho,
               std::int16_t& quality);

/// How a tolerance lookup ended.
enum class FinddopResult { found, failed, zeroNominal };

/// The tolerance of a quality at the nominal size; `kind` (1 a hole's field, 0 symmetric, -1 a
/// shaft's field) chooses the table of the older classes. tolerance is 0 unless found.
/// err: 0 or the query's code. `zeroNominal`: the query failed for a query nominal below 1e-6;
/// the caller warns (WDBF) and sets err as finddop or finddop_warning do.
FinddopResult finddop_query(Ipsfort& dbf, std::int16_t& err, std::int16_t system, std::int16_t quality, float nominal,
                            std::int16_t kind, float& tolerance);

/// True when the deviations are acceptable: ho - bo <= 1e-6, |bo| <= 61, |ho| <= 61.
bool checkboho(float bo, float ho);

/// Quality number of a 2-character designation in the system (bytes exact, trailing blanks
/// ignored); err 0 when found, 1 when not (quality unchanged).
void isooct(std::int16_t& err, std::int16_t system, std::string_view designation, std::int16_t& quality);

/// The 2-character designation of a quality number; two blanks for quality 0.
std::string cquell(std::int16_t system, std::int16_t quality);

/// Latin "A" and "a" to the CP866 Cyrillic А (80 hex) and а (A0 hex), in place.
void normalizeoct_2a3a_codepage(std::string& text);

/// The quality number of a technology line: 0 no quality (the deviations give the
/// tolerance), kQualityBadDeviations, kQualityUnknown (ios then 1), else the quality.
/// `freedopZagQuality` is the quality of the option FREEDOP_ZAG.
std::int16_t testandfindqualitet(std::int16_t& ios, std::int16_t isoOct, std::int16_t prinbien,
                                 std::int16_t freedopZagQuality, std::string_view designation, float bo, float ho);

/// Returns x unchanged: no rounding is applied where it is called.
inline float roundreal(float x) { return x; }

/// Allowance coefficient of a quality 1..19; 0.1 for a surface number above 200.
float getcoprip(std::int16_t surface, std::int16_t quality);

// ---- Runout classes and standard runouts ---------------------------------------------------

inline constexpr int kStandardRunouts = 44;
inline constexpr std::int16_t kDefaultChuckClass = 3;

/// Runout of an HKL class (0 H 0.1, 1 K 0.2, 2 L 0.5; below 0 counts as 0, above 2 as 2).
float get_neubien_hkl_class(std::int16_t cls);
/// 12-character text of a runout setting: "Класс " + "H=0.1"/"K=0.2"/"L=0.5" + a blank, or the
/// value in F5.2 moved left (CP866).
std::string get_neubien_hkl_char_class_and_value(std::int16_t cls, float value);
/// The chuck class unchanged when 0..3, else 3.
std::int16_t normalize_bien_patron_class(std::int16_t cls);
/// Chuck runout of a class: 0.02, 0.03, 0.05, 0.08.
float get_bien_patron_via_class(std::int16_t cls);
/// The CP866 letter of chuck class 0..3 from "АВПН".
char get_bien_patron_class_char(std::int16_t cls);

/// Trace sink of the option normalisation (empty: debugging off).
using DebugLine = std::function<void(const std::string&)>;
/// One set of runout options: with mode not 0 and a value above 1e-5 the explicit value rules
/// (class -1); otherwise the value of the class.
void normalize_neurtb_classhkl_and_mode_options_settings(std::int16_t base, std::int16_t mode, std::int16_t& cls,
                                                         float& value, const DebugLine& debug = {});
/// The two neighbouring standard runouts around a value (0.0004 and 10 at the ends).
void neabien(float value, float& lower, float& upper);
/// Standard runout of grade 1..19.
float getnubien(std::int16_t grade);

/// The standard runout series `rtb` (44 values).
const std::array<float, kStandardRunouts>& rtb();

// ---- Lookups of a run ----------------------------------------------------------------------

struct RunContext;

/// The load of one table in the engine's slots (Ipsfort::loadOf), asked again only once another
/// table has been loaded: while the engine's latest load stays the same no slot has taken
/// another table, so the answer stays as it was.
struct TableLoad {
    std::uint64_t load = 0;
    std::uint64_t askedAt = ~std::uint64_t{0};
    std::uint64_t of(const Ipsfort& dbf, std::string_view table)
    {
        if (askedAt != dbf.lastLoad()) {
            load = dbf.loadOf(table);
            askedAt = dbf.lastLoad();
        }
        return load;
    }
};

/// Module state of the norm tables for one run: the query engine with its three table slots
/// and the chuck class of the run (option BIEN_PATRON_CLASS).
struct finddbf_state {
    Ipsfort dbf;
    std::int16_t bien_patron_class = kDefaultChuckClass;

    /// The queries of the normal-size rows by kind of surface (0 END, 1 SHAFT, 2 HOLE), prepared
    /// from the load of the table the engine holds, and that load. A prepared query answers only
    /// while its load stays in the slot (Ipsfort::record); it is prepared again for a new load.
    std::array<Ipsfort::Prepared, 3> normalQueries;
    TableLoad normalTable;
    /// The same for the size rows of the tolerance tables (0 "CTDOP0.DBF", 1 "CKLTOS.DBF", 2
    /// "CKLTWW.DBF"): the row of a query nominal, every tolerance column taken from it.
    std::array<Ipsfort::Prepared, 3> toleranceQueries;
    std::array<TableLoad, 3> toleranceTables;
};

/// The tolerance tables of finddbf_state's queries (0 ISO grades, 1 a hole's field and 2 a
/// shaft's in the older classes), the one of a system and kind of field, and the column of a
/// quality in it.
inline constexpr std::array<const char*, 3> kToleranceTables = {"CTDOP0.DBF", "CKLTOS.DBF", "CKLTWW.DBF"};
inline std::size_t toleranceTable(std::int16_t system, std::int16_t kind)
{
    return system == kIsoSystem ? 0 : (kind > 0 ? 1 : 2);
}
inline int toleranceColumn(std::int16_t system, std::int16_t quality)
{
    return quality + (system == kIsoSystem ? 4 : 2);
}

/// finddop_query (below) for the query nominal qn: the table's query prepared again where the
/// engine holds another load of the table, then asked; the engine's query where it does not
/// answer.
FinddopResult finddop_query_preparing(finddbf_state& st, std::int16_t& err, std::int16_t system, std::int16_t quality,
                                      double qn, std::int16_t kind, float& tolerance);

/// finddop_query answered through st.toleranceQueries while the table is loaded (a query of a
/// loaded table that finds its record changes nothing in the engine); through the engine's query
/// otherwise, or when no row holds the nominal. The answer of a query prepared from the load the
/// table has is taken here, at every call of a run's tolerances; the rest is
/// finddop_query_preparing's.
inline FinddopResult finddop_query(finddbf_state& st, std::int16_t& err, std::int16_t system, std::int16_t quality,
                                   float nominal, std::int16_t kind, float& tolerance)
{
    const double qn = queryNominal(nominal);
    const std::size_t table = toleranceTable(system, kind);
    const int column = toleranceColumn(system, quality);
    const Ipsfort::Prepared& prepared = st.toleranceQueries[table];
    if (prepared.load != 0 && column >= 1 && column <= prepared.fields &&
        st.toleranceTables[table].of(st.dbf, kToleranceTables[table]) == prepared.load) {
        if (const DbfCell* row = st.dbf.record(prepared, qn)) {
            err = 0;
            tolerance = static_cast<float>(row[column - 1].asReal());
            return FinddopResult::found;
        }
    }
    return finddop_query_preparing(st, err, system, quality, qn, kind, tolerance);
}

/// findquell with the size row taken through st.toleranceQueries while the table is loaded.
void findquell(finddbf_state& st, std::int16_t& err, std::int16_t system, float nominal, float bo, float ho,
               std::int16_t& quality);

/// Sets the folder of the norm tables (the EXT folder beside the core) and sends the query
/// engine's diagnostics to the run's debug stream while DEBUG_PRN is set. `st` must live as
/// long as `ctx`.
void init_finddbf(RunContext& ctx, finddbf_state& st, std::string_view folder);

/// The tolerance of a quality at the nominal size (see finddop_query). A failure for a zero
/// nominal issues the warning WDBF ("FINDDOP-NOERR: " and the failure text) and leaves err 0;
/// any other failure leaves its code in err without a message.
void finddop(RunContext& ctx, finddbf_state& st, std::int16_t& err, std::int16_t system, std::int16_t quality,
             float nominal, std::int16_t kind, float& tolerance);
/// The same, with "FINDDOP-Warning: " and err kFinddopWarned after the warning.
void finddop_warning(RunContext& ctx, finddbf_state& st, std::int16_t& err, std::int16_t system, std::int16_t quality,
                     float nominal, std::int16_t kind, float& tolerance);

/// The normal sizes around a technological nominal (non-negative) of technological dimension
/// n: the greatest not above it, the nearer of the two, the least not below it. The kind of
/// row is "END" for a coefficient of exactly 1, "SHAFT" for an end surface among the shaft
/// surfaces, else "HOLE". The error word is cleared before the query, so a failure left by an
/// earlier lookup is not blamed on this table. A failed query is E431 (the three results are
/// then the nominal itself); a row that does not bracket the nominal is E999. Returns whether the
/// lookup wrote nothing (no message, no debug line).
bool findnormend(RunContext& ctx, finddbf_state& st, float nominal, int n, float& lower, float& nearest, float& upper);

}  // namespace core
