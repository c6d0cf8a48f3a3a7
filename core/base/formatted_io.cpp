// core/base/formatted_io.cpp: formatted records on the run's streams.
#include "core/base/formatted_io.h"

#include "core/base/run_context.h"

namespace core {

namespace {

// The records of a write to the stream, through one buffer for every write of the run.
template <class L, class V>
void write_records(RunContext& ctx, int unit, const L& layout, std::span<const V> values)
{
    thread_local FmtRecords out;
    format_records_into(layout, values, out);
    for (std::size_t i = 0; i < out.size(); ++i) ctx.units.write_record(unit, out[i]);
}

// The same with a layout parsed once: a record of fixed columns is made in place among the
// stream's pending records, where it goes there.
template <class V>
void write_parsed(RunContext& ctx, int unit, const FmtLayout& layout, std::span<const V> values)
{
    if (const std::size_t fixed = fixed_record_length(layout);
        fixed != 0 && ctx.units.write_record_in_place(unit, fixed + kRecordSlack,
                                                      [&](char* to) { return write_fixed_record(layout, values, to); }))
        return;
    write_records(ctx, unit, layout, values);
}

}  // namespace

void write_formatted(RunContext& ctx, int unit, std::string_view layout, std::span<const FmtValue> values)
{
    write_records(ctx, unit, layout, values);
}

void write_formatted(RunContext& ctx, int unit, std::string_view layout, std::span<const FmtArg> values)
{
    write_records(ctx, unit, layout, values);
}

void write_formatted(RunContext& ctx, int unit, const FmtLayout& layout, std::span<const FmtValue> values)
{
    write_parsed(ctx, unit, layout, values);
}

void write_formatted(RunContext& ctx, int unit, const FmtLayout& layout, std::span<const FmtArg> values)
{
    write_parsed(ctx, unit, layout, values);
}

void write_formatted(RunContext& ctx, int unit, std::string_view layout, std::initializer_list<FmtValue> values)
{
    write_formatted(ctx, unit, layout, std::span<const FmtValue>(values.begin(), values.size()));
}

void write_free(RunContext& ctx, int unit, std::initializer_list<FmtValue> values)
{
    ctx.units.write_record(unit, free_record(values));
}

ReadStatus read_formatted(RunContext& ctx, int unit, std::string_view layout, std::span<const FmtTarget> targets)
{
    bool read_error = false;
    std::function<bool(std::string&)> next = [&](std::string& record) {
        int st = ctx.units.read_line(unit, record);
        if (st == 2) read_error = true;
        return st == 0;
    };
    ReadStatus st = read_records(layout, next, targets);
    return read_error ? ReadStatus::bad : st;
}

ReadStatus read_formatted(RunContext& ctx, int unit, std::string_view layout, std::initializer_list<FmtTarget> targets)
{
    return read_formatted(ctx, unit, layout, std::span<const FmtTarget>(targets.begin(), targets.size()));
}

}  // namespace core
