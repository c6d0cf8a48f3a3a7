// core/input/table_rows.cpp: the table readers' lines and fields, from the run's tables.
//
// Why one decoding serves readers whose targets differ: a formatted read walks the items of
// its layout in an order and at positions that depend only on the layout and the kinds of the
// targets, so long as every A field has its own width (an A without one takes the receiving
// length, which moves the fields after it). Each value depends only on the bytes of its field.
// An A field read into a text of length L gives the field's bytes blank-padded to L, or its
// last L bytes when the field is wider. So a line decoded once with texts at their fields'
// widths gives every read whose targets have the same leading kinds the values its own read
// would give: numbers as they are, texts cut or padded from the field's bytes. A read with
// fewer targets stops before the items after them, which it never reaches. A line that does not
// decode whole (a bad field, or a layout that wants more than one line holds) is read by each
// reader with its own targets, since how far such a read gets depends on the targets.
#include "core/input/table_rows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/base/fixed_text.h"
#include "core/base/run_context.h"

namespace core {
namespace {

/// Targets of the given kinds; texts of the given widths (none given: 0).
std::vector<FmtTarget> targetsFor(std::span<const FmtTarget::Kind> kinds, std::span<const std::size_t> widths,
                                  std::vector<TableRows::Receiver>& r)
{
    r.assign(kinds.size(), TableRows::Receiver{});
    std::vector<FmtTarget> t;
    t.reserve(kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        switch (kinds[k]) {
        case FmtTarget::Kind::i16: t.push_back(into(r[k].i16)); break;
        case FmtTarget::Kind::i32: t.push_back(into(r[k].i32)); break;
        case FmtTarget::Kind::r32: t.push_back(into(r[k].r32)); break;
        case FmtTarget::Kind::r64: t.push_back(into(r[k].r64)); break;
        case FmtTarget::Kind::text: t.push_back(into(r[k].text, k < widths.size() ? widths[k] : 0)); break;
        }
    }
    return t;
}

/// The leading kinds of `shape` that one line of the layout fills, with the text fields'
/// widths; whether every text field has a width of its own.
void describe(table_decoding& d)
{
    std::vector<TableRows::Receiver> r;
    for (std::size_t n = d.shape.size(); n > 0; --n) {
        const std::span<const FmtTarget::Kind> kinds(d.shape.data(), n);
        const std::vector<FmtTarget> t = targetsFor(kinds, {}, r);
        const auto widths = text_field_widths(d.layout, t);
        if (!widths) continue;
        d.kinds.assign(kinds.begin(), kinds.end());
        d.widths.assign(n, 0);
        d.by_field = true;
        std::size_t text = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (kinds[k] != FmtTarget::Kind::text) continue;
            const int w = (*widths)[text++];
            if (w < 0) d.by_field = false;
            d.widths[k] = w < 0 ? 0 : static_cast<std::size_t>(w);
        }
        return;
    }
}

bool serves(const table_decoding& d, std::span<const FmtTarget> targets)
{
    if (!d.by_field || targets.size() > d.kinds.size()) return false;
    for (std::size_t k = 0; k < targets.size(); ++k)
        if (targets[k].kind != d.kinds[k]) return false;
    return true;
}

/// The tables the core never writes: read once a run.
bool isInputTable(std::string_view name) { return name == "TIRVELO.TKR" || name == "TIRVELO.TTR"; }

table_lines& slotOf(input_tables& in, std::string_view name)
{
    if (name == "TIRVELO.TKR") return in.tkr;
    if (name == "TIRVELO.TTR") return in.ttr;
    return in.other;
}

/// The new lines of a table read again; the decodings of the lines that did not change stay.
void takeLines(table_lines& t, std::vector<std::string> fresh)
{
    for (table_decoding& d : t.decodings) {
        std::vector<decoded_line> lines(fresh.size());
        for (std::size_t i = 0; i < fresh.size() && i < t.lines.size() && i < d.lines.size(); ++i)
            if (t.lines[i] == fresh[i]) lines[i] = std::move(d.lines[i]);
        d.lines = std::move(lines);
    }
    t.lines = std::move(fresh);
}

}  // namespace

table_lines* read_table(RunContext& ctx, std::string_view name, int unit)
{
    table_lines& t = slotOf(ctx.inputs, name);
    if (isInputTable(name) && t.filled) return &t;
    const std::string path = std::string(trimr(ctx.filesys.prjroot)) + std::string(name);
    if (ctx.units.open(unit, path, Units::Mode::read_records) != 0) return nullptr;
    std::vector<std::string> lines;
    std::string line;
    int status = 0;
    while ((status = ctx.units.read_line(unit, line)) == 0) lines.push_back(line);
    const int after = ctx.units.read_line(unit, line);
    ctx.units.close(unit);
    if (t.name != name) {
        t = table_lines{};
        t.name = std::string(name);
    }
    takeLines(t, std::move(lines));
    t.end_status = status;
    t.after_end_status = after;
    t.filled = true;
    return &t;
}

TableRows::TableRows(table_lines& table, std::string_view layout, std::span<const FmtTarget::Kind> shape) : t_(table)
{
    const std::string_view trimmed = trimr(layout);
    for (std::size_t i = 0; i < t_.decodings.size(); ++i) {
        const table_decoding& d = t_.decodings[i];
        if (d.layout == trimmed && std::equal(d.shape.begin(), d.shape.end(), shape.begin(), shape.end())) {
            decoding_ = i;
            return;
        }
    }
    table_decoding d;
    d.layout = std::string(trimmed);
    d.shape.assign(shape.begin(), shape.end());
    describe(d);
    d.lines.resize(t_.lines.size());
    decoding_ = t_.decodings.size();
    t_.decodings.push_back(std::move(d));
}

void TableRows::decode(decoded_line& l)
{
    const table_decoding& d = t_.decodings[decoding_];
    if (decodeTargets_.empty()) decodeTargets_ = targetsFor(d.kinds, d.widths, receivers_);
    if (read_record(d.layout, line(), decodeTargets_) != ReadStatus::ok) {
        l.state = decoded_line::State::not_whole;
        return;
    }
    l.fields.resize(receivers_.size());
    for (std::size_t k = 0; k < receivers_.size(); ++k) {
        decoded_field& f = l.fields[k];
        Receiver& r = receivers_[k];
        switch (d.kinds[k]) {
        case FmtTarget::Kind::i16: f.i = r.i16; break;
        case FmtTarget::Kind::i32: f.i = r.i32; break;
        case FmtTarget::Kind::r32: f.r = r.r32; break;
        case FmtTarget::Kind::r64: f.r = r.r64; break;
        // The receiver's text is made anew by every read: its buffer is taken, not copied.
        case FmtTarget::Kind::text: f.text = std::move(r.text); break;
        }
    }
    l.state = decoded_line::State::ok;
}

int TableRows::next()
{
    if (at_ < t_.lines.size() && ends_ == 0) {
        ++at_;
        return 0;
    }
    return ends_++ == 0 ? t_.end_status : t_.after_end_status;
}

std::string_view TableRows::line() const
{
    if (at_ == 0 || ends_ != 0) return {};
    return t_.lines[at_ - 1];
}

ReadStatus TableRows::read(std::span<const FmtTarget> targets)
{
    const std::string_view text = line();
    table_decoding& d = t_.decodings[decoding_];
    if (at_ == 0 || ends_ != 0 || !serves(d, targets)) return read_record(d.layout, text, targets);
    decoded_line& l = d.lines[at_ - 1];
    if (l.state == decoded_line::State::not_yet) decode(l);
    if (l.state != decoded_line::State::ok) return read_record(d.layout, text, targets);
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const FmtTarget& t = targets[k];
        const decoded_field& f = l.fields[k];
        switch (t.kind) {
        case FmtTarget::Kind::i16: *static_cast<std::int16_t*>(t.p) = static_cast<std::int16_t>(f.i); break;
        case FmtTarget::Kind::i32: *static_cast<std::int32_t*>(t.p) = f.i; break;
        case FmtTarget::Kind::r32: *static_cast<float*>(t.p) = static_cast<float>(f.r); break;
        case FmtTarget::Kind::r64: *static_cast<double*>(t.p) = f.r; break;
        case FmtTarget::Kind::text: {
            auto* s = static_cast<std::string*>(t.p);
            const std::size_t w = f.text.size();
            if (t.len < w) {
                s->assign(f.text, w - t.len, t.len);
            } else {
                s->assign(f.text);
                s->resize(t.len, ' ');
            }
            break;
        }
        }
    }
    return ReadStatus::ok;
}

}  // namespace core
