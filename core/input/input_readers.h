// core/input/input_readers.h: what the table readers of one direction work on.
//
// The drawing-table and technology-table readers fill the run's drawing and technology blocks
// and reach, besides them, the pre-read's surface lists, the blocks of the dimension-structure
// calculation (walk order, graph rows), the norm tables and the sketch items. Their own module
// data (running numbers kept for the whole run) lives here too. One per run.
#pragma once

#include <cstdint>
#include <string>

#include "core/input/fixed_array.h"
#include "core/input/fixed_text.h"

namespace core {

struct RunContext;
struct tvl_preread;
struct StructureContext;
struct finddbf_state;
struct contourdefs;

inline constexpr long kControlDimMax = 400;  ///< control-card dimension items

/// Module data of the drawing-table reader.
struct ekvotkr_vars {
    std::int32_t tmar = 0;  ///< running number of the dimension-file lines of the run
    /// Where each dimension's deviations came from (reading order), for the input-data print.
    FixedArray<std::string, 1, 100> ssource{"ssource", blanks(60)};
};

/// One control-card dimension as read (module list of the control-card builder).
struct Tdim_kk {
    std::int16_t NOP_KK = 0;
    std::int16_t DR_KK = 0;
    std::int16_t TH_KK = 0;
    std::int16_t TK_KK = 0;
    float NOM_KK = 0.0f;
    std::string SNOM_KK = blanks(12);
    float BO_KK = 0.0f;
    float HO_KK = 0.0f;
    std::int16_t RKT_KK = 0;
    std::string CKT4_KK = blanks(4);
    std::int16_t NIL_KK = 0;
    std::int16_t TTR_KK = 0;
    std::int16_t DIMTYPE_KK = 0;
    char DIMCHAR_KK = ' ';
};

/// Module data of the control-card builder.
struct ekvokk_vars {
    std::int16_t prevnopk = -10000;
    std::int16_t tmar_via_operk = 0;
    FixedArray<Tdim_kk, 1, kControlDimMax> dimkkseq{"dimkkseq"};
};

/// Working state the technology reader leaves for the end of its read.
struct ekvottr_work {
    long readIndex = 0;  ///< L
    bool freeRowsStopped = false;
    std::int16_t dirKR = -7;  ///< direction of the end surface of the last line that had one
};

struct ReaderContext {
    RunContext& run;
    tvl_preread& pr;
    StructureContext& sc;
    finddbf_state& st;
    contourdefs& cd;
    ekvotkr_vars tkr;
    ekvokk_vars kk;
    ekvottr_work ttrWork;
};

}  // namespace core
