// core/base/formatted_io.h: formatted and free-format records on the run's streams.
//
// The report, the protocol and the core's table files are written and read record by record
// with the layouts of fout_m (a numbered format from fout() or a layout in the code).
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "core/base/fout_m.h"

namespace core {

struct RunContext;

/// Writes the values with the layout to the stream (one or more records).
void write_formatted(RunContext& ctx, int unit, std::string_view layout, std::span<const FmtValue> values);
void write_formatted(RunContext& ctx, int unit, std::string_view layout, std::initializer_list<FmtValue> values);
/// The same for values that do not own their texts, and with a layout parsed once (a write with
/// it does not look its text up): the same records, without an allocation per value or a
/// comparison of the layout's text per write.
void write_formatted(RunContext& ctx, int unit, std::string_view layout, std::span<const FmtArg> values);
void write_formatted(RunContext& ctx, int unit, const FmtLayout& layout, std::span<const FmtValue> values);
void write_formatted(RunContext& ctx, int unit, const FmtLayout& layout, std::span<const FmtArg> values);
/// Writes one free-format record (leading blank) to the stream.
void write_free(RunContext& ctx, int unit, std::initializer_list<FmtValue> values);

/// Reads the next record(s) of the stream with the layout: ReadStatus::end at the end of the
/// file, ReadStatus::bad for a field that cannot be read or a read error.
ReadStatus read_formatted(RunContext& ctx, int unit, std::string_view layout, std::span<const FmtTarget> targets);
ReadStatus read_formatted(RunContext& ctx, int unit, std::string_view layout, std::initializer_list<FmtTarget> targets);

}  // namespace core
