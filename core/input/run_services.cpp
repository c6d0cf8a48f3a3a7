// core/input/run_services.cpp: the structure services over the run's routines.
#include "core/input/run_services.h"

#include "core/base/codepage.h"
#include "core/base/run_stop.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/finddbf.h"
#include "core/base/fixed_text.h"
#include "core/input/test_k_t.h"
#include "core/structure/structure_blocks.h"

namespace core {

void RunStructureServices::errout(std::string_view code, std::vector<MsgParam> params, int row, int column)
{
    std::vector<ErrArg> args;
    for (std::size_t k = 0; k < params.size() && k < std::size_t(kErrParamMax); ++k) {
        const int pos = int(k) + 1;
        switch (params[k].type) {
        case 'R': args.push_back(ErrArg::R(pos, params[k].r)); break;
        case 'C': args.push_back(ErrArg::C(pos, params[k].c)); break;
        default: args.push_back(ErrArg::I(pos, params[k].i)); break;
        }
    }
    core::errout(run_, code, std::span<const ErrArg>(args.data(), args.size()), std::int16_t(row),
                 std::int16_t(column));
}

void RunStructureServices::fatalmsg1(std::string_view text) { core::fatalmsg1(run_, cp866(text)); }

RunStructureServices::RunStructureServices(RunContext& run, finddbf_state& tables) : run_(run), tables_(tables)
{
    followDebugSetting(run.common.debug_prn);
}

void RunStructureServices::debug(std::string_view line) { run_.units.write_record(run_.filesys.udbg, line); }

[[gnu::always_inline]] inline std::string_view RunStructureServices::layout(int level, int number, const Kept*& kept)
{
    // A listing alternates between a few layouts: the last two found are looked at first (while
    // the table they were found in stands).
    const std::uint32_t key = fout_key(level, number);
    if (run_.formats.loads == layoutsOfLoad_)
        for (const Recent& r : recent_)
            if (r.key == key && r.kept) {
                kept = r.kept;
                return kept->text;
            }
    return layoutLookedUp(level, number, kept);
}

std::string_view RunStructureServices::layoutLookedUp(int level, int number, const Kept*& kept)
{
    kept = nullptr;
    const fout_table& formats = run_.formats;
    if (formats.loads != layoutsOfLoad_) {
        layouts_.clear();
        recent_ = {};
        layoutsOfLoad_ = formats.loads;
    }
    const std::uint32_t key = fout_key(level, number);
    auto hit = layouts_.find(key);
    if (hit != layouts_.end()) {
        recent_[1] = recent_[0];
        recent_[0] = {key, &hit->second};
        kept = &hit->second;
        return kept->text;
    }
    std::string text = fout(formats, level, number);
    // A pair not loaded is asked for again each time (the run's handler of a missing format sees
    // every request).
    if (text.starts_with(kFoutErrorPrefix)) {
        missing_ = std::move(text);
        return missing_;
    }
    // The layout is kept without the blanks fout pads it with: the writer trims them anyway, and
    // a short text is matched against its recent layouts at the cost of its own bytes.
    text.resize(trimr(text).size());
    FmtLayout parsed(text);
    const std::size_t fixed = fixed_record_length(parsed);
    kept = &layouts_.emplace(key, Kept{std::move(text), std::move(parsed), fixed}).first->second;
    return kept->text;
}

void RunStructureServices::report(int level, int number, std::vector<FmtValue> values)
{
    reportValues(level, number, std::span<const FmtValue>(values.data(), values.size()));
}

template <class V>
void RunStructureServices::reportAny(int level, int number, std::span<const V> values)
{
    const Kept* kept = nullptr;
    const std::string_view text = layout(level, number, kept);
    // A record of fixed columns is written straight into the report's stream, where it goes
    // among the records pending there.
    if (kept && kept->fixed != 0 &&
        run_.units.write_record_in_place(run_.filesys.uout, kept->fixed + kRecordSlack,
                                         [&](char* to) { return write_fixed_record(kept->parsed, values, to); }))
        return;
    if (kept)
        format_records_into(kept->parsed, values, records_);
    else
        format_records_into(text, values, records_);
    for (std::size_t i = 0; i < records_.size(); ++i) run_.units.write_record(run_.filesys.uout, records_[i]);
}

void RunStructureServices::reportValues(int level, int number, std::span<const FmtValue> values)
{
    reportAny(level, number, values);
}

void RunStructureServices::reportArgs(int level, int number, std::span<const FmtArg> values)
{
    reportAny(level, number, values);
}

NormResult RunStructureServices::finddop(int system, int q, float size, int kind)
{
    std::int16_t err = 0;
    float t = 0.0f;
    core::finddop(run_, tables_, err, std::int16_t(system), std::int16_t(q), size, std::int16_t(kind), t);
    return {t, err};
}

NormResult RunStructureServices::findquell(int system, float size, float upper, float lower)
{
    std::int16_t err = 0;
    std::int16_t q = 0;
    core::findquell(tables_, err, std::int16_t(system), size, upper, lower, q);
    return {float(q), err};
}

void RunStructureServices::ztest(StructureContext& ctx) { core::ztest(run_, &ctx.tmr); }

}  // namespace core
