// core/base/run_context.h: everything one run of the calculation core owns.
//
// The core's routines pass nothing but data blocks; here each block is a member of one run
// context that `dimsolv` creates, so that a test builds a fresh context per case. Routines take
// the context (or the blocks they use) by reference. The context is large: create it with
// make_run_context().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/inifile.h"
#include "core/base/input_tables.h"
#include "core/base/prints.h"
#include "core/base/sets.h"
#include "core/base/tvl_filesys.h"
#include "core/base/tvl_params.h"
#include "core/base/com_bin.h"
#include "core/base/com_dwg.h"
#include "core/base/com_ttr.h"
#include "core/base/finddbf.h"
#include "core/base/nvx_options.h"
#include "core/base/tvl_preread.h"
#include "core/base/tvl_common.h"

namespace core {

/// Saved state of the main routine.
struct dimsolv_state {
    bool makettp_for_classic = false;
    bool emptytechnology = false;
    std::string emptytechnologydirs = blanks(30);
};

struct RunContext {
    std::vector<std::string> argv;  ///< the command line; argument 0 is the core's own path
    Units units;                    ///< open streams of the run

    // Run control: files, parameters, set scratch.
    tvl_filesys filesys;
    tvl_params params;
    com_tvl tvl;
    tvl_options_vars options;
    com_err err;
    errout_state errout;
    prints_state prints;
    datetime_state clock;
    fout_table formats;
    ini_state ini;
    dimsolv_state main;
    sets_scratch sets;

    // Drawing and technology data read from the tables.
    tvl_common common;
    com_dwg dwg;
    com_ttr ttr;
    save_qualitet_postfix qualities;
    save_bien_for_import bien;
    ekvottr_vars ekvottr;
    com_bin bin;
    finddbf_state tables;  ///< norm tables and the chuck class
    tvl_preread preread;   ///< pre-read surfaces, lists, bases and runout settings
    nvx_options nvx;       ///< contour, dimension and stage-plan options
    input_tables inputs;   ///< the drawing and technology tables as read
};

/// A fresh context with the given command line (argument 0 first).
std::unique_ptr<RunContext> make_run_context(std::vector<std::string> argv = {});

}  // namespace core
