// core/base/nvx_options.h: the contour, dimension and stage-plan options of "TIRVELO.OPT".
//
// These are the option members of the sketch data (contour sequences, canvas, dimension
// placement) and of the stage-plan data (roughness lists, grade steps, bases, blank surfaces,
// stage numbers); the sketch and stage-plan subsystems read them from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/base/fixed_array.h"
#include "core/base/fixed_text.h"
#include "core/base/tvl_preread.h"

namespace core {

struct RunContext;

inline constexpr int kContourSequences = 10;
inline constexpr std::size_t kContourSeqLen = 600;
inline constexpr std::size_t kOptionTextLen = 20000;
inline constexpr int kStageNumbers = 13;

/// Options of the sketches (`contourdefs`).
struct contour_options {
    std::int16_t pseudographics = 0;
    std::int16_t contour_make = 0;
    std::int16_t contouraslist = 0;
    FixedArray<std::string, 1, kContourSequences> contour_seq_for_print{"contour_seq_for_print",
                                                                        blanks(kContourSeqLen)};
    FixedArray<std::string, 1, kContourSequences> contour_seq{"contour_seq", blanks(kContourSeqLen)};
    std::int16_t contour_draw = 0;
    std::int16_t shortcanvasside = 200;
    std::int16_t longcanvasside = 280;
    std::int16_t dim_make = 0;
    std::int16_t dim_data = 0;
    std::int16_t dim_draw = 0;
    std::int16_t dim_mode = 0;
    std::int16_t dim_ext = 0;
    std::int16_t dim_ovr = 0;
    float dim_txt = 1.0f;   ///< height of dimension texts, stored x 1.7
    float dim_dist = 3.0f;  ///< distance of dimension lines, stored as (value + 1) x dim_txt x 3.3
    std::int16_t dim_lay = 7;
};

/// Options of the stage plan (`planetdefs`, `sherr`).
struct plan_options {
    std::string s_detailsherr = blanks(kOptionTextLen);
    std::string s_zagotsherr = blanks(kOptionTextLen);
    std::string s_plan_diffprof = fit("3,2,1,1", kOptionTextLen);
    std::int16_t plan_cutitstep = 4;
    std::int16_t plan_operstep = 30;
    std::int16_t plan_usettrzag = 1;
    std::int16_t plan_leftside = 0;
    std::int16_t plan_draw = 0;
    std::string s_dimbases = blanks(kOptionTextLen);
    std::int16_t addbases = 0;
    std::string s_zagsurfaces = blanks(kOptionTextLen);
    std::int16_t maxoptim_variants = 10;
    std::string etptable = blanks(kOptionTextLen);
    std::string etptablename = fit("DEFAULT", 100);
    std::int16_t etpsystemuse = 1;
    std::int16_t etpaddzagturning = 0;
    std::string etoperationslayout = blanks(1000);
    std::array<std::int16_t, kStageNumbers> plan_etoperationnumbers = {0,   5,   55,  60,  110, 115, 120,
                                                                       125, 175, 180, 185, 235, 250};
};

struct nvx_options {
    contour_options contour;
    plan_options plan;
};

/// Reads PSEUDOGRAPHICS of section OPTIONS and the contour, dimension and stage-plan keys of
/// section NORLITH-VX (defaults when the section is missing), with their rules; GR90 for a
/// sketch command without contour making. Called after init_tvl_options.
void init_nvx_options(RunContext& ctx, tvl_preread& pr, nvx_options& o);

/// The contour, dimension and stage-plan options of the command, for the report.
void print_nvx_contour_options(RunContext& ctx, const nvx_options& o);

}  // namespace core
