// core/plan/planetdefs.h: the data of the processing-stage plan.
//
// The plan says, per part surface (row), in which of the fourteen stages the surface is
// machined, treated or coated, with which grade, roughness and minimum allowance. Beside it
// live the blank's surface items, the base lists of the generated technology, the stage table
// and the plan options, the roughness tables of part and blank, and the module state of the
// plan routines. One `planet` instance belongs to one run; tests build a fresh one per case.
// The part's surface numbers and kinds, the existing bases, the runout base lists and the
// drawing's root pairs are kept by the pre-read (`tvl_preread`) and shared with it.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/fixed_array.h"
#include "core/base/fixed_text.h"
#include "core/base/tvl_preread.h"

namespace core {

// ---- Stages --------------------------------------------------------------------------------

/// Fixed stage indices of the plan.
enum PlanStage : std::int16_t {
    etZAG = 1,   ///< the blank
    etM1 = 2,    ///< machining stage 1
    etTO1 = 3,   ///< heat treatment 1
    etM2 = 4,    ///< machining stage 2
    etXTO = 5,   ///< chemical-heat treatment
    etMxto = 6,  ///< machining after the chemical-heat treatment
    etTO2 = 7,   ///< heat treatment 2
    etM3 = 8,    ///< machining stage 3
    etCOAT = 9,  ///< coating
    etMc = 10,   ///< machining after coating
    etM4 = 11,   ///< machining stage 4
    etGLV = 12,  ///< galvanic coating
    etFin = 13,  ///< final stage
    etDET = 14,  ///< the finished part
};

inline constexpr long kPlanStages = 14;
inline constexpr long kPlanRowMax = 1000;  ///< rows (surfaces) of a stage column
inline constexpr std::int16_t kPlanEmpty = -10000;
inline constexpr float kPlanEmptyReal = -10000.0f;
inline constexpr float kZagRowAllowance = -777.0f;
inline constexpr long kPlanListMax = 500;      ///< base and surface lists of the plan
inline constexpr long kZagPairMax = 400;       ///< blank dimension pairs
inline constexpr long kTkthRows = 500;         ///< rows with a technology base list
inline constexpr long kTkthBases = 100;        ///< bases per row
inline constexpr long kCtrEtmMax = 100;        ///< contour values with machining slots
inline constexpr long kSherrMax = 500;         ///< entries of a roughness table
inline constexpr long kPlanSeqMax = 4200;      ///< positions of the plan's surface sequence
inline constexpr long kPlanFileRowsMax = 500;  ///< records read from the plan file
inline constexpr long kWarnedOnceMax = 500;
inline constexpr std::size_t kPlanLongText = 20000;

/// Short names of stages 1 to 12 (UTF-8; "MO1".."MO4", "TO1", "TO2", "XTO" and the "M" of
/// "MХТ" are Latin letters). Stored in code page 866, blank-padded to 8.
inline constexpr std::array<const char*, 12> kEtpAliasUtf8 = {"Заг", "MO1", "TO1", "MO2", "XTO", "MХТ",
                                                              "TO2", "MO3", "ПОК", "МПО", "MO4", "ГАЛ"};
/// Name used for stage 13 in messages (the stage has no short name of its own).
inline constexpr const char* kEtFinAliasUtf8 = "Фин";

inline constexpr std::array<std::int16_t, 5> etzag_mindexes = {etZAG, etM1, etM2, etM3, etM4};
inline constexpr std::array<std::int16_t, 4> etmindexes = {etM4, etM3, etM2, etM1};
inline constexpr std::array<std::int16_t, 13> defaultplan_etoperationnumbers = {0,   5,   55,  60,  110, 115, 120,
                                                                                125, 175, 180, 185, 235, 250};

/// A surface item of the part or of the blank.
struct Tsurfit {
    std::int16_t sID = kPlanEmpty;
    std::int16_t IT = 0;
    std::int16_t stype = 0;
    float coord = 0.0f;
};

/// Names of the heat-treatment operations: "TO1", "TO2" in Latin letters and "ТО1", "ТО2" in
/// Cyrillic ones (UTF-8 here).
inline constexpr std::array<const char*, 4> tonames = {"TO1", "TO2", "ТО1", "ТО2"};

/// One stage column of the plan.
struct Tplansurf {
    FixedArray<std::int16_t, 1, kPlanRowMax> sid{"arrplan.sid", kPlanEmpty};
    FixedArray<std::int16_t, 1, kPlanRowMax> it{"arrplan.it", kPlanEmpty};
    FixedArray<float, 1, kPlanRowMax> ra{"arrplan.ra", kPlanEmptyReal};
    FixedArray<float, 1, kPlanRowMax> zmin{"arrplan.zmin", kPlanEmptyReal};

    /// Empties entry r: surface and grade -10000, allowance -10000.0 (roughness untouched).
    void clear_entry(long r)
    {
        sid[r] = kPlanEmpty;
        it[r] = kPlanEmpty;
        zmin[r] = kPlanEmptyReal;
    }
};

/// One row of the stage table.
struct Tettable {
    std::int32_t ITmin = 0, ITmax = 0;
    float RAmin = 0.0f, RAmax = 0.0f, Zmin = 0.0f;
};

/// The built-in stage table (rows not listed are zero).
std::array<Tettable, kPlanStages + 1> t_technologyet();

/// One entry of a roughness table.
struct Tsherr {
    std::int16_t sID = kPlanEmpty;
    std::string notation = blanks(10);
    float value = 0.0f;
};

/// Roughness tables of the part (dSHERR) and the blank (zSHERR).
struct sherr_tables {
    std::string s_detailsherr = blanks(1);
    std::string s_zagotsherr = blanks(1);
    FixedArray<Tsherr, 1, kSherrMax> detailsherr{"detailsherr"};
    std::int16_t detailsherrsize = 0;
    FixedArray<Tsherr, 1, kSherrMax> zagotsherr{"zagotsherr"};
    std::int16_t zagotsherrsize = 0;
    FixedArray<std::int16_t, 1, kSherrMax> detid_sherr{"detid_sherr"};
    FixedArray<std::int16_t, 1, kSherrMax> zagid_sherr{"zagid_sherr"};
};

/// The surface sequence of the part's contours as the plan reads it. The contour builder of
/// the sketches fills it; without contours (CONTOUR_MAKE 0) it stays empty.
struct plan_contour_view {
    std::int16_t contour_make = 0;   ///< option CONTOUR_MAKE
    std::int16_t contouraslist = 0;  ///< option CONTOURASLIST
    /// Surfaces contour by contour, 0 after each contour, then the surfaces on no contour.
    FixedArray<std::int16_t, 1, kPlanSeqMax> surfseqforplan{"surfseqforplan"};
    std::int16_t surfseqforplansize = 0;
    FixedArray<std::int16_t, 1, kPlanSeqMax> surfdirforplan{"surfdirforplan"};
    FixedArray<std::int16_t, 1, kPlanSeqMax> opersubstepforplan{"opersubstepforplan"};
    std::int16_t surfseqforplanpuremainctrsize = 0;
    /// Cone sides in pairs (positions 1 and 2, 3 and 4, ...).
    FixedArray<std::int16_t, 1, kPlanSeqMax> conesidesurf{"conesidesurf"};
    std::int16_t conesidesurfsize = 0;
    /// Contour items of the part in contour order: surface, contour number, attribute word.
    FixedArray<std::int16_t, 1, kPlanSeqMax> item_sid{"surfseqdetail.sID"};
    FixedArray<std::int16_t, 1, kPlanSeqMax> item_contour{"surfseqdetail.sContour_ID"};
    FixedArray<std::int16_t, 1, kPlanSeqMax> item_attr{"surfseqdetail.sAttr"};
    std::int16_t surfseqdetailsize = 0;
    /// The contour builder's check of a surface sequence (contour id, surfaces, operation);
    /// empty: the builder of this build (`makecoord_mirror_extaxe`), which is not available yet.
    std::function<void(std::int16_t, std::span<const std::int16_t>, std::int16_t)> contour_check;
};

/// The technology base lists, by row (`tkthbasesarr`): every entry -10000 until written. Only
/// the plan commands use them, so the table (100 KB, every entry filled) is made at its first
/// use rather than with the plan: a run without a plan never fills it. Reads and writes go to
/// the same checked table, made once; a fill to -10000 before it is made leaves it as it reads.
class PlanBaseTable {
public:
    using Table = FixedArray2<std::int16_t, 1, kTkthRows, 1, kTkthBases>;

    PlanBaseTable() = default;
    PlanBaseTable(const PlanBaseTable& o) : t_(o.t_ ? std::make_unique<Table>(*o.t_) : nullptr) {}
    PlanBaseTable& operator=(const PlanBaseTable& o)
    {
        if (this != &o) t_ = o.t_ ? std::make_unique<Table>(*o.t_) : nullptr;
        return *this;
    }
    PlanBaseTable(PlanBaseTable&&) noexcept = default;
    PlanBaseTable& operator=(PlanBaseTable&&) noexcept = default;

    std::int16_t& operator()(long i, long j) { return table()(i, j); }
    const std::int16_t& operator()(long i, long j) const { return table()(i, j); }
    void fill(std::int16_t value)
    {
        if (t_ || value != kPlanEmpty) table().fill(value);
    }
    /// Whether the table has been made (a read or write reached it).
    bool made() const { return t_ != nullptr; }

private:
    Table& table() const
    {
        if (!t_) t_ = std::make_unique<Table>("tkthbasesarr", kPlanEmpty);
        return *t_;
    }
    mutable std::unique_ptr<Table> t_;
};

/// Plan data, options, and the module state of the plan routines (`planetdefs`, `planet`).
struct planet {
    // The plan.
    FixedArray<Tplansurf, 1, kPlanStages> arrplan{"arrplan"};
    std::int16_t bsid = 0, bit = 0;
    float bra = 0.0f;

    // Surface items: the part's numbers and kinds are in tvl_preread; grade and coordinate here.
    FixedArray<float, 1, kPlanRowMax> detailsurfit_coord{"detailsurfit.coord"};
    std::int16_t detailsurfitsizeviatkr = 1;
    std::int16_t detailsurfitbegin = 0;
    FixedArray<Tsurfit, 1, kPlanRowMax> zagotsurfit{"zagotsurfit"};
    std::int16_t zagotsurfitsize = 1;
    std::int16_t absentsurfitzag = 1;
    FixedArray<std::int16_t, 1, kZagPairMax> savedzagh{"savedzagh", kPlanEmpty};
    FixedArray<std::int16_t, 1, kZagPairMax> savedzagk{"savedzagk", kPlanEmpty};
    std::int16_t savedzagksize = 0;

    // Base lists of the options.
    FixedArray<std::int16_t, 1, kPlanListMax> dimbases{"dimbases", kPlanEmpty};
    std::int16_t dimbasessize = 0;
    FixedArray<std::int16_t, 1, kPlanListMax> notdimbases{"notdimbases", kPlanEmpty};
    std::int16_t notdimbasessize = 0;
    std::int16_t maxbaseslimit = 100;
    FixedArray<std::int16_t, 1, kPlanListMax> zagsurfaces{"zagsurfaces", kPlanEmpty};
    std::int16_t zagsurfacessize = 0;

    // Surfaces in contour order.
    FixedArray<std::int16_t, 1, kPlanRowMax> surfuniclistbycontour{"surfuniclistbycontour", kPlanEmpty};
    FixedArray<std::int16_t, 1, kPlanRowMax> surfuniclistbycontourcnt{"surfuniclistbycontourcnt", kPlanEmpty};
    std::int16_t surfuniclistbycontoursize = 0;

    // Technology base lists, machining slots per contour, operation profile.
    PlanBaseTable tkthbasesarr;
    FixedArray2<std::int16_t, 1, kCtrEtmMax, 0, 4> ctr_etm_set{"ctr_etm_set"};
    FixedArray<std::int16_t, 1, kPlanRowMax> noper_profile{"noper_profile"};
    FixedArray<float, 1, kPlanRowMax> inheritedzmin{"inheritedzmin"};

    // Stage table.
    std::array<Tettable, kPlanStages + 1> technologyet = t_technologyet();

    // Plan options (section NORLITH-VX).
    std::int16_t plan_usettrzag = 1;
    std::int16_t plan_draw = 0;
    std::string s_plan_diffprof = "3,2,1,1";
    FixedArray<std::int16_t, 1, 8> plan_diffprof{"plan_diffprof", kPlanEmpty};
    std::int16_t plan_cutitstep = 4;
    std::int16_t plan_operstep = 30;
    std::int16_t plan_leftside = 0;
    std::string s_dimbases = blanks(1);
    std::int16_t addbases = 0;
    std::string s_zagsurfaces = blanks(1);
    std::int16_t maxoptim_variants = 10;
    std::int16_t etpsystemuse = 1;
    std::string etptable = blanks(1);
    std::string etptablename = fit("DEFAULT", 100);
    std::int16_t etpaddzagturning = 0;
    std::string etoperationslayout = blanks(1);
    FixedArray<std::int16_t, 1, 13> plan_etoperationnumbers{"plan_etoperationnumbers"};
    std::int16_t plan_suboperstep = 5, plan_leftsidestep = 5, plan_groupstep = 5;
    std::int16_t plan_cntinc = 0;

    // Roughness and contour sequence.
    sherr_tables sherr;
    plan_contour_view ctr;

    // Module state of the plan routines.
    FixedArray<std::int16_t, 1, kWarnedOnceMax> onlyonewarning{"onlyonewarning", kPlanEmpty};
    std::string surflistwp06 = blanks(80);
    std::string surfbaseslist = blanks(80);
    std::int16_t numwp06 = 0, numwp07 = 0;
    std::int16_t summaopernumber = 0;
    FixedArray<std::int16_t, 1, kTkthBases> buftkthbasesarr{"buftkthbasesarr", kPlanEmpty};
    std::string level13f4545 = "*";
    bool drawingonly_trace = false;
    /// The generated technology table while it is written (a temporary name beside it).
    std::FILE* ttp_file = nullptr;
    std::string ttp_tmp_path;
    /// The stage each line of the generated table was written for (line n at n - 1), and the
    /// stage of the lines being written.
    std::vector<std::int16_t> ttp_stages;
    std::int16_t ttp_stage = 0;

    planet();
};

}  // namespace core
