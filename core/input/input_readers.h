// core/input/input_readers.h: what the table readers of one direction work on.
//
// The drawing-table and technology-table readers fill the run's drawing and technology blocks
// and reach, besides them, the pre-read's surface lists, the blocks of the dimension-structure
// calculation (walk order, graph rows), the norm tables and the sketch items. Their own module
// data (running numbers kept for the whole run) lives here too. One per run.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/fixed_array.h"
#include "core/base/fixed_text.h"
#include "core/base/tdim_kk.h"

namespace core {

struct RunContext;
struct tvl_preread;
struct StructureContext;
struct finddbf_state;
struct contourdefs;

/// Module data of the drawing-table reader.
struct ekvotkr_vars {
    std::int32_t tmar = 0;  ///< running number of the dimension-file lines of the run
    /// Where each dimension's deviations came from (reading order), for the input-data print.
    FixedArray<std::string, 1, 100> ssource{"ssource", blanks(60)};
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
