// core/base/tvl_preread.h: surface numbering, surface predicates, surface lists and bases.
//
// The core's vocabulary for surfaces: native surfaces 1..199, heat-treated twins +200, coated
// twins +400, cone sides +1000/+2000 (+3000 marks an erased side); predicates over surface-kind
// codes; the coating and heat-treatment lists while the tables are read; the option texts that
// list surfaces (BIENBASELIST, contour sequences) with their syntax; existing bases and the
// choice of a runout base.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/fixed_array.h"
#include "core/base/key_index.h"
#include "core/base/fixed_text.h"

namespace core {

struct RunContext;
struct tvl_common;
struct com_tvl;

inline constexpr std::int16_t kNoSurface = -10000;  ///< empty entry of a surface list
inline constexpr std::int16_t kNoDirectionOfSurface = -7;
inline constexpr std::int16_t kTakenSurface = 32000;  ///< sketch lists: surface already taken
inline constexpr long kSurfItemMax = 1000;            ///< `detailsurfit`
inline constexpr long kSurfDirRowMax = 1010;          ///< `savedsurflistcurrdir`
inline constexpr long kSurfXYMax = 101;               ///< `surflistxy` entries per direction: the
                                                      ///< root and up to 100 drawing dimensions
inline constexpr long kDirections = 10;
inline constexpr long kBaseListMax = 500;      ///< base lists, drawing surface pairs
inline constexpr long kContourSurfMax = 1000;  ///< `surfunicaslist`
inline constexpr long kGroupSurfMax = 100;     ///< group surfaces of one contour sequence
inline constexpr int kBadSurfacesShown = 21;
inline constexpr std::int16_t kNoBase = -777;       ///< runout base not given
inline constexpr long kConeErasedMax = 33;          ///< erased category-2 cone sides
inline constexpr long kPrereadTkrLines = 502;       ///< surface lines of the drawing table
inline constexpr long kTechnologyLinesRead = 8000;  ///< lines the technology reads look at
inline constexpr int kUnitTkr = 51;                 ///< stream of the drawing table
inline constexpr int kUnitTtr = 52;                 ///< stream of the technology table

/// Runout settings of the part and the blank, and the runout base list (options of TIRVELO.OPT).
struct runout_settings {
    std::string s_bienbaselist = blanks(130);
    std::int16_t autogenerbienbase = 1;
    std::int16_t bien_det_mode = 0;
    std::int16_t bien_det_class_hkl = 2;
    std::int16_t bien_det_base = kNoBase;
    float bien_det_value = 0.5f;
    std::int16_t bien_zag_mode = 0;
    std::int16_t bien_zag_class_hkl = 1;
    std::int16_t bien_zag_base = kNoBase;
    float bien_zag_value = 1.0f;
};

/// The module data of the pre-read and the surface lists it shares with the stage plan and the
/// sketches (their blocks take these members over when those subsystems are built).
struct tvl_preread {
    runout_settings bien;

    // Surfaces of the part with their kind codes (stage plan data).
    FixedArray<std::int16_t, 1, kSurfItemMax> detailsurfit_surf{"detailsurfit", kNoSurface};
    FixedArray<std::int16_t, 1, kSurfItemMax> detailsurfit_kind{"detailsurfit.type"};
    // The grade of each part surface: written with the part's coordinates by the sketches
    // (`savedetailcoord`), read by the stage plan.
    FixedArray<std::int16_t, 1, kSurfItemMax> detailsurfit_it{"detailsurfit.IT"};
    std::int16_t detailsurfitsize = 0;
    // Surface and coordinate direction of each surface line (sketch data).
    /// Its index serves getdirbysurf and follows every write.
    IndexedArray2<1, kSurfDirRowMax, 1, 2> savedsurflistcurrdir{"savedsurflistcurrdir"};
    std::int16_t savedsurflistcurrdirsize = 0;
    // Surfaces per direction with their coordinates (filled by the sketches).
    FixedArray2<std::int16_t, 1, kSurfXYMax, 1, kDirections> surflistxy{"surflistxy"};
    FixedArray2<float, 1, kSurfXYMax, 1, kDirections> surfcoordxy{"surfcoordxy"};

    // Bases (stage plan data).
    FixedArray<std::int16_t, 1, kBaseListMax> existbases{"existbases", kNoSurface};
    std::int16_t existbasessize = 0;
    FixedArray<std::int16_t, 1, kBaseListMax> dopbases{"dopbases", kNoSurface};
    std::int16_t dopbasessize = 0;
    FixedArray<std::int16_t, 1, kBaseListMax> notdopbases{"notdopbases", kNoSurface};
    std::int16_t notdopbasessize = 0;
    FixedArray<std::int16_t, 1, kBaseListMax> savedkh{"savedkh", kNoSurface};
    FixedArray<std::int16_t, 1, kBaseListMax> savedkk{"savedkk", kNoSurface};
    std::int16_t savedkksize = 0;

    // Contour surfaces of all contour sequences with their group numbers (stage plan data).
    FixedArray<std::int16_t, 1, kContourSurfMax> surfunicaslist{"surfunicaslist", kNoSurface};
    FixedArray<std::int16_t, 1, kContourSurfMax> surfunicaslistgroup{"surfunicaslistgroup", kNoSurface};
    std::int16_t surfunicaslistsize = 1;
    bool anyContourSequence = false;  ///< a sequence was stored: the next starts after it

    // Results of the drawing-table pre-read.
    FixedArray<std::int16_t, 1, kDirections> allprereaddirs{"allprereaddirs", kNoDirectionOfSurface};
    std::int16_t allprereaddirssize = 0;
    FixedArray<std::int16_t, 1, kConeErasedMax> cone_cat_erased_surf{"cone_cat_erased_surf"};
    std::int16_t cone_cat_erased_surfsize = 0;
    FixedArray<std::int16_t, 1, kDirections> dirlist{"dirlist", kNoDirectionOfSurface};    ///< sketches
    FixedArray<std::int16_t, 1, kDirections> saveddir{"saveddir", kNoDirectionOfSurface};  ///< sketches
};

// ---- Kind classes --------------------------------------------------------------------------

bool istypeisotv(std::int16_t kind);  ///< hole: 2, 3, 10
bool istypeisval(std::int16_t kind);  ///< shaft: 7, 8, 13, 14
bool istypeisaxe(std::int16_t kind);  ///< axis: 4, 5, 11
/// 0 for kinds 4 and 5, 1 for kinds 1 and 6, -1 for every other kind.
std::int16_t getsurf_axe_rotate_flat_type(std::int16_t kind);

// ---- Numbering -----------------------------------------------------------------------------

std::int16_t getsurfnativecone(std::int16_t s);  ///< s mod 1000 for s >= 1000
bool issurfcone_cat(std::int16_t s);             ///< 1000..2999
/// 1 when second = first + 400, -1 when first = second + 400, else 0.
std::int16_t is_techcoating(std::int16_t first, std::int16_t second);

// ---- Coating and heat-treatment lists (of tvl_common) ----------------------------------------

std::int16_t is_surf_xto(const tvl_common& c, std::int16_t s);
std::int16_t is_surf_coating(const tvl_common& c, std::int16_t s);
std::int16_t is_surf_xto_coating(const tvl_common& c, std::int16_t s);
std::int16_t is_realsurffor_xto_coating(const tvl_common& c, std::int16_t s);
std::int16_t add_coating_400(const tvl_common& c, std::int16_t s);
/// Marks s's entry in the coating list as removed (the size stays).
void remove_coating(tvl_common& c, std::int16_t s);
/// Brings every entry of the coating list back from its saved copy.
void restore_coating(tvl_common& c);
/// Coating pair of a technology line: the coated twin becomes NR; other surfaces still in the
/// coating list become their coated twins. True for a coating layer dimension.
bool correct_coating(tvl_common& c, std::int16_t& nr, std::int16_t& kr);
/// Layer kind of a dimension between NR and KR (KR of the given kind): +-200, +-400 or 0;
/// K014 for an axis, WK53 for a surface that cannot carry a layer.
std::int16_t is_dim_xto_coating(RunContext& ctx, std::int16_t nr, std::int16_t kr, std::int16_t kind, std::int16_t row,
                                std::optional<float> nominal = std::nullopt);

// ---- Kinds, directions and coordinates -----------------------------------------------------

/// Kind code of a surface of the part; an unknown surface is ER03.
std::int16_t getsurftype(RunContext& ctx, const tvl_preread& pr, std::int16_t s);
bool isitrotate(RunContext& ctx, const tvl_preread& pr, std::int16_t s);
bool isitaxe(RunContext& ctx, const tvl_preread& pr, std::int16_t s);
/// Coordinate direction of a surface line, or -7.
/// The first row 1..`savedsurflistcurrdirsize` of `savedsurflistcurrdir` whose surface is s; 0
/// when there is none.
/// (In the header: the technology reader asks it for thousands of lines, and the look-up is a
/// few instructions once the index is made.)
inline long savedsurfrow(const tvl_preread& pr, std::int16_t s)
{
    // The rows are looked up through the list's index (kept valid by the list's writes); a
    // count past the list's end fails as the checked scan fails there, once no row inside holds s.
    const auto& list = pr.savedsurflistcurrdir;
    const long n = pr.savedsurflistcurrdirsize;
    const long inside = n < kSurfDirRowMax ? n : kSurfDirRowMax;
    const long row = list.index.find(inside, s, [&list](long i) { return list(i, 1); });
    if (row == 0 && n > inside) (void)list(inside + 1, 1);
    return row;
}
inline std::int16_t getdirbysurf(const tvl_preread& pr, std::int16_t s)
{
    const long row = savedsurfrow(pr, s);
    return row != 0 ? pr.savedsurflistcurrdir(row, 2) : kNoDirectionOfSurface;
}
/// Position 1..100 of s (or s + 32000) in the direction's list, 0 when absent.
std::int16_t getsurfind(const tvl_preread& pr, std::int16_t s, std::int16_t d);
/// Direction 1..10 whose list holds |s| or s; 11 after WR03/GR03.
std::int16_t getcoorddir(RunContext& ctx, const tvl_preread& pr, std::int16_t s);
/// Coordinate of a surface, truncated toward zero (0 when no direction holds it).
std::int32_t getsurfcoord(RunContext& ctx, const tvl_preread& pr, std::int16_t s);

// ---- Run modes and helpers -----------------------------------------------------------------

/// NOMDIR names a single direction and PRINBIEN is 1.
bool isit_prefixed_dir_mode(const com_tvl& t);
/// NOMDIR names a single direction, PRINBIEN is not 0 and d is another direction.
bool isit_alien_dir_for_prefixed_dir_and_bien_mode(const com_tvl& t, std::int16_t d);
/// True when the operation text holds "TO1", "TO2" (Latin, any case) or "ТО1", "ТО2" (Cyrillic).
bool isittooperationid(std::string_view text);
void swapint2(std::int16_t& a, std::int16_t& b);
/// Sorts the first n entries ascending; equal values keep their order.
void bublesort2(std::span<std::int16_t> list, int n);

// ---- Surface-list texts ----------------------------------------------------------------------

/// Drops the comment ("@" on) and the switched-off entries ("*" up to the next "," or ")").
void clearstarsbeforesurfandgaijin(std::string& text);
/// Appends contour sequence n to the contour surfaces with its bracket groups; result: the text
/// without blanks, brackets blanked (600). Bad brackets or numbers: TPGR, result untouched.
void findsetsurfgroup_clearpairscobs(RunContext& ctx, tvl_preread& pr, std::string& result, std::string_view text,
                                     std::int16_t n);
/// Distinct positive values into the list, negative ones (absolute) into the exclusion list.
std::int16_t check_unic_bases(std::span<const std::int16_t> values, FixedArray<std::int16_t, 1, kBaseListMax>& list,
                              FixedArray<std::int16_t, 1, kBaseListMax>* exclusion, std::int16_t* exclusionCount);
/// Fills the list from the option text, reports `code` for a text that does not read, and
/// rewrites the text as the cleaned list.
void init_surf_list(RunContext& ctx, std::string& text, FixedArray<std::int16_t, 1, kBaseListMax>& list,
                    std::int16_t& count, std::string_view code,
                    FixedArray<std::int16_t, 1, kBaseListMax>* exclusion = nullptr,
                    std::int16_t* exclusionCount = nullptr);
/// Removes from the list the surfaces the part does not have (and axes with `axes`), reporting
/// them with `code` (nothing for a code beginning with "*").
void check_surf_list(RunContext& ctx, const tvl_preread& pr, std::string_view code, std::string_view name,
                     std::string_view text, FixedArray<std::int16_t, 1, kBaseListMax>& list, std::int16_t count,
                     bool axes);

// ---- Pre-read of the tables -----------------------------------------------------------------

/// Reads "TIRVELO.TKR" once: directions, surfaces with their directions, coating and
/// heat-treatment lists, erased cone sides, surface pairs; settles the direction list `dir`
/// (W002 for requested directions the drawing lacks, K009 above 10 directions, GR10/GR11 for
/// the sketch commands with one direction). A missing or unreadable table is E101.
void prereadtkrfordirdefined(RunContext& ctx, tvl_preread& pr);
/// Numbers the technology lines within their operations (`tmar_dimvianopsegments`), up to the
/// first heat-treatment stage or unreadable line.
void prereadttrfortmargenerate(RunContext& ctx);
/// Counts the lines of the current technology file (`arrttrstrings_size`) and keeps as texts
/// (`arrttrstrings`, fit to 255) those the generated table writes commented out: the lines
/// whose `arrttpstrings_num` is 0. The text of a line the results replaced is not written (no
/// reader takes it: the generated table writes their text instead).
void postreadttpafterplanmake_andloadarrttrstrings(RunContext& ctx);

// ---- Bases ---------------------------------------------------------------------------------

bool isin_existbases(const tvl_preread& pr, std::int16_t s);
std::int16_t add_existbases(RunContext& ctx, tvl_preread& pr, std::int16_t s, std::string_view caller);
void load_tkrbases(tvl_preread& pr, std::int16_t nr, std::int16_t kr);
void load_bienbaselist(RunContext& ctx, tvl_preread& pr, std::string_view caller);
std::int16_t getbienbase_from_bienbaselist_and_existsurfs(RunContext& ctx, const tvl_preread& pr, std::int16_t nr,
                                                          std::int16_t kr, std::string_view caller);
/// "РБ " both surfaces of rotation, "ТБ " one of them, "ПЛ " neither (CP866).
std::string get_std_bien_via_isitrotate(RunContext& ctx, const tvl_preread& pr, std::int16_t s1, std::int16_t s2);

}  // namespace core
