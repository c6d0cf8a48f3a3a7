// core/base/option_prints.h: the options a run was computed with, at the head of its report.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/tvl_preread.h"

namespace core {

struct RunContext;

/// "  Да" for a flag that is not 0, " Нет" for 0 (CP866, 4 bytes).
std::string ret_yes_no_word(std::int32_t flag);

/// The calculation parameters (format (1,11), or (1,111) with the kind of part and the runout
/// settings when PRINBIEN is not 0) when PRINPARAMS is set, and the project data (1,42) when
/// PRININFO is 1.
void print_tvl_options(RunContext& ctx, const tvl_preread& pr);

/// The project notes (PRINNOTES 1) and the drafting-board picture (ZORORAPRN 1), each under its
/// caption, with "#13" turned into a new line.
void print_nvx_notes_and_zorora_dump(RunContext& ctx);

}  // namespace core
