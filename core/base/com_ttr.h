// core/base/com_ttr.h: the technology data blocks of the core.
//
// com_ttr holds the technological dimensions of the current coordinate direction as the
// technology-table reader leaves them, with the lists the structure calculation hangs on them;
// save_qualitet_postfix the qualities as read; save_bien_for_import the table lines and runouts
// kept for the output files; ekvottr_vars the module variables of the technology reader.
// One instance each lives in the run context for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/base/fixed_array.h"
#include "core/base/key_index.h"
#include "core/base/not_given.h"
#include "core/base/fixed_text.h"

namespace core {

/// Limits of the technology side (lists, graph rows, allowances, chain pairs).
inline constexpr long kTtrListMax = 4000;      ///< entries of the per-dimension lists
inline constexpr long kTtrGraphRowMax = 4002;  ///< rows of the graph lists (0..4002)
/// Edges of the graph of possible technological dimensions: the per-edge quality lists are
/// indexed by edge number, which runs up to the graph's own limit, not the line limit.
inline constexpr long kTtrGraphEdgeMax = 20000;
inline constexpr long kTtrNominalMax = 400;     ///< nominals `nomhard`
inline constexpr long kDrawingGraphMax = 500;   ///< `kh1`, `kk1`
inline constexpr long kAllowanceMax = 3500;     ///< allowance lists
inline constexpr long kChainPairMax = 7000;     ///< `vd`, `iv`
inline constexpr long kTtrReadIndexMax = 8000;  ///< read index L of the technology file

struct com_ttr {
    std::int16_t it = 0;  ///< technological dimensions of the current direction
    std::int16_t iz = 0;  ///< allowances
    /// Technology-table column of each field, for the cell position of a message:
    /// (1) operation, (2) base, (3) end surface, (4) direction, (5) minimum allowance,
    /// (6) quality, (7) runout, (8) lower deviation, (9) quality, (10) minimum allowance,
    /// (11) nominal, (12) start surface, (13) upper deviation.
    FixedArray<std::int16_t, 1, 20> tcol{"tcol"};
    FixedArray<std::int16_t, 1, kTtrListMax> ttr{"ttr"};
    FixedArray<std::int16_t, 1, kTtrListMax> nop{"nop", -1};
    FixedArray<std::int16_t, 1, kTtrListMax> th{"th"};
    FixedArray<std::int16_t, 0, kTtrGraphRowMax> tk{"tk"};
    FixedArray<std::int16_t, 1, kTtrListMax> subnop{"subnop", -77};
    FixedArray<std::int16_t, 1, kTtrListMax> tmar_dimvianopsegments{"tmar_dimvianopsegments"};
    FixedArray<float, 1, kTtrListMax> z{"z"};
    FixedArray<float, 1, kTtrListMax> wz{"wz"};
    FixedArray<float, 1, kTtrNominalMax> nomhard{"nomhard"};
    FixedArray<std::int16_t, 1, kTtrListMax> kt{"kt"};
    FixedArray<float, 1, kTtrListMax> boz{"boz"};
    FixedArray<float, 1, kTtrListMax> hoz{"hoz"};
    FixedArray<float, 1, kTtrListMax> tcoff{"tcoff"};
    FixedArray<float, 1, kTtrListMax> x{"x"};
    FixedArray<std::int16_t, 1, kTtrListMax> npov{"npov"};
    FixedArray<std::int16_t, 1, kTtrListMax> et{"et"};
    FixedArray<std::int16_t, 1, kDrawingGraphMax> kh1{"kh1"};
    FixedArray<std::int16_t, 1, kTtrListMax> th1{"th1"};
    FixedArray<std::int16_t, 1, kDrawingGraphMax> kk1{"kk1"};
    FixedArray<std::int16_t, 1, kTtrListMax> tk1{"tk1"};
    FixedArray<std::int16_t, 1, kAllowanceMax> zhet{"zhet"};
    FixedArray<std::int16_t, 1, kAllowanceMax> zket{"zket"};
    FixedArray<std::int16_t, 1, kAllowanceMax> zh{"zh"};
    FixedArray<std::int16_t, 1, kAllowanceMax> zk{"zk"};
    FixedArray<float, 1, kAllowanceMax> zt{"zt"};
    /// Pairs (chain, closing link) of the allowances and of the drawing dimensions; their
    /// indexes serve the chain look-up gettmri and follow every write.
    IndexedArray<1, kChainPairMax> vd{"vd"};
    IndexedArray<1, kChainPairMax> iv{"iv"};
    FixedArray<std::int16_t, 0, kTtrGraphRowMax> nl{"nl"};
    std::int16_t ndetcoord = 0;
    std::int16_t ntechcoord = 0;

    com_ttr()
    {
        static constexpr std::array<std::int16_t, 14> kTcol = {1, 2, 5, 6, 11, 10, 3, 9, 10, 11, 7, 4, 8, 0};
        for (long i = 0; i < static_cast<long>(kTcol.size()); ++i) tcol[i + 1] = kTcol[i];
    }
};

/// Qualities as read by the technology reader.
struct save_qualitet_postfix {
    FixedArray<std::int16_t, 0, kTtrGraphEdgeMax> nlopt{"nlopt"};
    FixedArray<std::string, 1, kTtrListMax> cktarr{"cktarr", blanks(2)};             ///< text of 2
    FixedArray<std::string, 0, kTtrGraphEdgeMax> cktarropt{"cktarropt", blanks(2)};  ///< text of 2
};

/// Table lines and runouts kept for the output files (texts in code page 866).
struct save_bien_for_import {
    static constexpr std::size_t kBrLen = 4, kSbnomLen = 10, kTtrLineLen = 255, kDimLineLen = 1000;
    static constexpr long kZagBienMax = 500;

    FixedArray<std::string, 1, kTtrListMax> arrbr{"arrbr", blanks(kBrLen)};
    FixedArray<std::string, 1, kTtrListMax> arrsbnom{"arrsbnom", blanks(kSbnomLen)};
    // The line texts are written whole (fit to their widths) and read trimmed, so an entry never
    // written is held as an empty text, which reads as a blank line without taking the memory of
    // thousands of blank lines at every start.
    FixedArray<std::string, 1, kTtrListMax> arrttrstrings{"arrttrstrings"};
    FixedArray<std::string, 1, kTtrListMax> arrttpstrings{"arrttpstrings"};
    FixedArray<std::string, 1, kTtrListMax> arrdimstrings{"arrdimstrings"};
    FixedArray<std::string, 1, kZagBienMax> arrzag_bienstrings{"arrzag_bienstrings"};
    FixedArray<std::int16_t, 1, kTtrListMax> arrttpstrings_num{"arrttpstrings_num"};
    std::int16_t arrttrstrings_size = 0;  ///< count of `arrttrstrings`
    /// The calculated runout of each technology line: none until the runout pass records one,
    /// so that a run without that pass writes every line as one without a runout.
    FixedArray<std::int16_t, 1, kTtrListMax> arrttpbien_base{"arrttpbien_base", kNoRunoutBaseGiven};
    FixedArray<float, 1, kTtrListMax> arrttpbien_value{"arrttpbien_value", kNoCoord};
    std::int16_t arrttpbien_size = 0;  ///< number of calculated runouts

    /// Blanks the four line-text lists, as the core start does before the run.
    void reset_texts()
    {
        arrbr.fill(blanks(kBrLen));
        arrsbnom.fill(blanks(kSbnomLen));
        arrttpstrings.fill(std::string());
        arrdimstrings.fill(std::string());
    }
};

/// One line of the technology table as read with the layout (13, 45).
struct TtrLine {
    std::string rnop, sbnom, snom, ckt4, rz, handle, tag, dwg;
    std::int16_t br = 0, nr = 0, kr = 0, rdr = 0;
    float rbo = 0.0f, rho = 0.0f;

    /// The values of a new line; the texts keep their buffers.
    void clear()
    {
        for (std::string* t : {&rnop, &sbnom, &snom, &ckt4, &rz, &handle, &tag, &dwg}) t->clear();
        br = nr = kr = rdr = 0;
        rbo = rho = 0.0f;
    }
};

/// Module variables of the technology-table reader.
struct ekvottr_vars {
    std::int16_t zcheme = 0;     ///< option ZCHEME: allowances divided by |coefficient|
    std::int16_t w217_w004 = 0;  ///< all dimensions of a direction in the first operation
    FixedArray<std::int16_t, 1, kTtrNominalMax> ttrline{"ttrline"};
    FixedArray<std::int16_t, 1, kTtrListMax> kt_save{"kt_save"};
    std::int16_t nvxnoper = 0;
    std::int32_t usegridzminvalue = 1;  ///< option USEGRIDZMINVALUE
};

}  // namespace core
