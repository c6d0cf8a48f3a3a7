// core/sketches/dim_file.cpp: the dimension file.
#include "core/sketches/dim_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>

#include "core/base/fixed_text.h"
#include "core/base/errout_m.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/tvl_filesys.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/machining.h"
#include "core/sketches/sketch_tables.h"

namespace core {

namespace {

constexpr std::int16_t kNoSeqno = -11111;
/// The main program's value for the processing-stage board.
constexpr std::int16_t kGuiStageBoard = 5;

/// Appends ("key" . value) to out.
void append_pair(std::string& out, std::string_view key, std::string_view value)
{
    out += "(\"";
    out += key;
    out += "\" . ";
    out += value;
    out += ')';
}

std::string pair(std::string_view key, std::string_view value)
{
    std::string p;
    append_pair(p, key, value);
    return p;
}

std::string num(std::int32_t v) { return std::to_string(v); }

}  // namespace

std::string dim_text_value(std::string_view text)
{
    std::string v(trim(text));
    for (char& c : v) {
        if (c == '"')
            c = '\'';
        else if (c == ')')
            c = ']';
        else if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    }
    return "\"" + v + "\"";
}

std::string dim_real(float v, int width, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, static_cast<double>(v));
    return buf;
}

std::string dim_contour_line(SketchRun& s, Tdim_item& it)
{
    RunContext& ctx = s.ctx;
    if (it.dKTOper == ctx.common.zag_oper_number) it.seqNo = kNoSeqno;
    TtpBien bien;
    if (it.tableRow >= 1 && it.tableRow <= kTtrListMax) bien = load_calculated_ttp_bien(ctx, it.tableRow);
    std::string bienvalue = dim_real(bien.value, 9, 3);
    bienvalue.erase(bienvalue.find_last_not_of(' ') + 1);
    reconvertxtocoating(it.NR);
    reconvertxtocoating(it.KR);
    bool excluded = false;
    for (long k = 1; k <= s.cd.excludeparallelsdimviaidttrrawsize; ++k)
        if (s.cd.excludeparallelsdimviaidttrraw[k] == it.tableRow) excluded = true;
    const std::string name = excluded ? "*" + std::string(trim(it.dName)) : it.dName;
    std::int32_t tmar = 0;
    if (it.tableRow >= 1 && it.tableRow <= kTtrListMax) tmar = ctx.ttr.tmar_dimvianopsegments[it.tableRow];
    std::string l = " (";
    l += pair("NOP", num(it.dKTOper));
    l += pair("DNAME", dim_text_value(name));
    l += pair("DTYPE", num(it.dType));
    l += pair("BIENBASE", num(bien.base));
    l += pair("BIENVALUE", trim(bienvalue));
    l += pair("NR", num(it.NR));
    l += pair("KR", num(it.KR));
    l += pair("DIR", num(it.CoordDir - 1));
    l += pair("NOM", dim_text_value(trim(dim_real(it.rdNom, 9, 2))));
    l += pair("ZNAK", num(it.Znak));
    l += pair("BO", dim_text_value(it.dBO));
    l += pair("HO", dim_text_value(it.dHO));
    l += pair("IT", dim_text_value(it.dIT));
    l += pair("SEQNO", num(it.seqNo));
    l += pair("TMAR", num(tmar));
    l += pair("ZMIN", dim_text_value(it.zmin));
    l += pair("METRIX", dim_real(it.METRIX, 10, 1));
    l += pair("ABSMETRIX", dim_real(it.absMetrix, 10, 1));
    l += pair("DIMPREFIXED", num(it.dimPREFIXED));
    l += pair("DWGNAME", dim_text_value(it.fn_CAD));
    l += pair("IDTTRRAW", num(it.tableRow));
    l += pair("CMD", num(ctx.params.norlith_vx_cmd_set_by_gui));
    l += pair("MOD", "CONTOUR");
    l += ")";
    return l;
}

template <class Items>
void writeitempartdimensionstofile(SketchRun& s, Items& items, std::int16_t n, std::int16_t, int unit)
{
    RunContext& ctx = s.ctx;
    if (n > kDimWriterMax) {
        errout(ctx, "E999");
        n = static_cast<std::int16_t>(kDimWriterMax);
    }
    std::vector<long> order(static_cast<std::size_t>(std::max<std::int16_t>(n, 0)));
    std::iota(order.begin(), order.end(), 1L);
    std::stable_sort(order.begin(), order.end(), [&](long a, long b) { return items[a].tableRow < items[b].tableRow; });
    for (long i = 1; i <= n; ++i) {
        Tdim_item& it = items[i];
        for (long k = 1; k <= s.pr.cone_cat_erased_surfsize; ++k)
            if (s.pr.cone_cat_erased_surf[k] == it.KR) {
                it.dName = fit("*" + it.dName.substr(0, 5), 6);
                break;
            }
    }
    std::vector<std::string> store(static_cast<std::size_t>(std::max<std::int16_t>(n, 0)));
    for (long i = 1; i <= n; ++i) store[static_cast<std::size_t>(i - 1)] = dim_contour_line(s, items[i]);
    for (const long i : order) ctx.units.write_record(unit, store[static_cast<std::size_t>(i - 1)]);
}

template void writeitempartdimensionstofile<FixedArray<Tdim_item, 1, kDimDetailMax>>(
    SketchRun&, FixedArray<Tdim_item, 1, kDimDetailMax>&, std::int16_t, std::int16_t, int);
template void writeitempartdimensionstofile<FixedArray<Tdim_item, 1, kDimTechMax>>(
    SketchRun&, FixedArray<Tdim_item, 1, kDimTechMax>&, std::int16_t, std::int16_t, int);

std::size_t find_quoted_key(std::string_view line, std::string_view quoted)
{
    const std::size_t n = quoted.size();
    if (n < 2 || line.size() < n) return line.find(quoted);
    // The key's first letter is rarer in a line than the quotes every key has: it is looked for,
    // then the whole key from the character before it, in ascending order (the first occurrence).
    const char letter = quoted[1];
    const std::size_t lastAt = line.size() - n + 1;  // where the letter of the last possible key stands
    for (std::size_t at = 1; at <= lastAt;) {
        const void* hit = std::memchr(line.data() + at, letter, lastAt - at + 1);
        if (hit == nullptr) return std::string_view::npos;
        const auto pos = std::size_t(static_cast<const char*>(hit) - line.data());
        // pos is at least 1 and at most lastAt: the key from pos - 1 lies inside the line.
        if (std::memcmp(line.data() + pos - 1, quoted.data(), n) == 0) return pos - 1;
        at = pos + 1;
    }
    return std::string_view::npos;
}

namespace {

/// The value of a key given in quotes (as `"NOP"`) in a field line, trimmed; a view into the line.
std::string_view field_of_quoted(std::string_view line, std::string_view quoted)
{
    const auto at = find_quoted_key(line, quoted);
    if (at == std::string_view::npos) return {};
    // The point and the closing parenthesis stand a few characters on in the file's lines: they
    // are looked for character by character (the first of each, as a search finds it).
    const char* const end = line.data() + line.size();
    const char* dot = line.data() + at + quoted.size();
    while (dot != end && *dot != '.') ++dot;
    if (dot == end) return {};
    const char* close = dot + 1;
    while (close != end && *close != ')') ++close;
    if (close == end) return {};
    return trim(std::string_view(dot + 1, static_cast<std::size_t>(close - dot - 1)));
}

}  // namespace

bool dim_int_field(std::string_view v, std::int32_t& r)
{
    // A plain number of up to nine digits (what the file's own lines hold) is read here: what
    // the list-directed read gives for it. Anything else goes to that read.
    const bool negative = !v.empty() && v.front() == '-';
    const std::string_view digits = negative ? v.substr(1) : v;
    if (!digits.empty() && digits.size() <= 9 &&
        std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        std::int32_t x = 0;
        for (const char ch : digits) x = x * 10 + (ch - '0');
        r = negative ? -x : x;
        return true;
    }
    return str2int(v, r) == 0;
}

bool dim_line_operation(std::string_view line, std::int32_t& nop)
{
    // The lines the run writes begin with this key, after two parentheses (and a blank): where
    // the line's first quote opens the key, its point and a plain number closed by a parenthesis,
    // that number is the value the search would give (the key cannot stand before the line's
    // first quote, and the point and the parenthesis are the first after it), read here at once.
    static constexpr std::string_view kKey = "\"NOP\" . ";
    std::size_t at = 0;
    while (at < 4 && at < line.size() && line[at] != '"') ++at;
    if (line.substr(at, kKey.size()) == kKey) {
        std::size_t i = at + kKey.size();
        const bool negative = i < line.size() && line[i] == '-';
        if (negative) ++i;
        const std::size_t first = i;
        std::int32_t x = 0;
        for (; i < line.size() && i - first < 9 && line[i] >= '0' && line[i] <= '9'; ++i) x = x * 10 + (line[i] - '0');
        if (i > first && i < line.size() && line[i] == ')') {
            nop = negative ? -x : x;
            return true;
        }
    }
    return dim_int_field(field_of_quoted(line, "\"NOP\""), nop);
}

namespace {

/// Rewrites one line of the file (see rewrite_dim_lines), handing every line that stands for it
/// to `emit`: the blank's runout lines first when the line is the first of that operation
/// (`inserted` is set then), then the line itself, with the guarantee pairs when it has them
/// (built in `scratch`; a line without them is handed over as it is).
/// The first guarantee of each (start, end surface) pair, found by binary search; made from
/// the guarantees of one rewrite, which do not change while it runs.
class GuaranteeIndex {
public:
    explicit GuaranteeIndex(const std::vector<DimGuarantee>& g) : g_(g)
    {
        keys_.reserve(g.size());
        for (std::size_t i = 0; i < g.size(); ++i) keys_.push_back(pairKey(g[i].nr, g[i].kr) << 32 | i);
        std::sort(keys_.begin(), keys_.end());
    }
    /// The first guarantee with the pair, nullptr when none has it.
    const DimGuarantee* find(std::int32_t nr, std::int32_t kr) const
    {
        if (nr < INT16_MIN || nr > INT16_MAX || kr < INT16_MIN || kr > INT16_MAX) return nullptr;
        const std::uint64_t k = pairKey(static_cast<std::int16_t>(nr), static_cast<std::int16_t>(kr));
        const auto it = std::lower_bound(keys_.begin(), keys_.end(), k << 32);
        return it != keys_.end() && (*it >> 32) == k ? &g_[static_cast<std::size_t>(*it & 0xFFFFFFFFu)] : nullptr;
    }

private:
    /// The pair as one number that sorts as (nr, kr) do.
    static std::uint64_t pairKey(std::int16_t nr, std::int16_t kr)
    {
        return std::uint64_t(std::uint16_t(nr) ^ 0x8000u) << 16 | (std::uint16_t(kr) ^ 0x8000u);
    }
    const std::vector<DimGuarantee>& g_;
    std::vector<std::uint64_t> keys_;  ///< the pair's key, then the guarantee's place in g_
};

template <class Emit>
void rewrite_dim_line(const RunContext& ctx, std::string_view line, const GuaranteeIndex& guarantees, bool& inserted,
                      std::string& scratch, Emit&& emit)
{
    const tvl_common& c = ctx.common;
    auto int_of = [](std::string_view v, std::int32_t& r) { return dim_int_field(v, r); };
    std::int32_t nop = 0;
    const bool has_nop = dim_line_operation(line, nop);
    if (!inserted && has_nop && nop == c.zag_oper_via_bien) {
        for (long k = 1; k <= c.arrzag_bienstrings_size; ++k) emit(trimr(ctx.bien.arrzag_bienstrings[k]));
        inserted = true;
    }
    std::int32_t nr = 0, kr = 0;
    if (has_nop && nop == kDetailOper && int_of(field_of_quoted(line, "\"NR\""), nr) &&
        int_of(field_of_quoted(line, "\"KR\""), kr)) {
        if (nr == kr) {
            if (is_surf_xto_coating(c, static_cast<std::int16_t>(kr + 200)) == 200)
                kr += 200;
            else if (is_surf_xto_coating(c, static_cast<std::int16_t>(kr + 400)) == 400)
                kr += 400;
        }
        if (const DimGuarantee* g = guarantees.find(nr, kr)) {
            const auto last = line.find_last_of(')');
            if (last != std::string_view::npos) {
                // The line up to its last parenthesis, the two pairs and the parenthesis, put
                // together in the scratch text in one piece.
                char pairs[96];
                char* o = pairs;
                for (const auto& [key, v] :
                     {std::pair<std::string_view, std::int32_t>{"(\"GARANTGAUSS\" . ", g->gauss},
                      std::pair<std::string_view, std::int32_t>{")(\"GARANTMINMAX\" . ", g->minmax}}) {
                    std::memcpy(o, key.data(), key.size());
                    o = std::to_chars(o + key.size(), pairs + sizeof pairs, v).ptr;
                }
                *o++ = ')';
                *o++ = ')';
                const std::size_t n = static_cast<std::size_t>(o - pairs);
                scratch.resize(last + n);
                std::memcpy(scratch.data(), line.data(), last);
                std::memcpy(scratch.data() + last, pairs, n);
                emit(std::string_view(scratch));
                return;
            }
        }
    }
    emit(line);
}

}  // namespace

std::string dim_field(std::string_view line, std::string_view key)
{
    const std::string quoted = "\"" + std::string(key) + "\"";
    return std::string(field_of_quoted(line, quoted));
}

std::vector<std::string> rewrite_dim_lines(const RunContext& ctx, const std::vector<std::string>& lines,
                                           const std::vector<DimGuarantee>& guarantees)
{
    std::vector<std::string> out;
    out.reserve(lines.size());
    bool inserted = false;
    std::string scratch;
    const GuaranteeIndex index(guarantees);
    for (const std::string& line : lines)
        rewrite_dim_line(ctx, line, index, inserted, scratch, [&](std::string_view l) { out.emplace_back(l); });
    return out;
}

void rewritedimfile_at_end(RunContext& ctx, const std::vector<DimGuarantee>& guarantees)
{
    namespace fs = std::filesystem;
    const std::string path = std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.DIM";
    if (ctx.params.norlith_vx_cmd_set_by_gui == kGuiStageBoard) {
        std::string dropped;
        if (!ctx.units.take_unwritten(kUnitDim, dropped)) ctx.units.close(kUnitDim);
        deletefile(path);
        return;
    }
    // (Checked while the file's records are still with their stream: a stop here leaves the file
    // as the run wrote it.)
    if (static_cast<long>(guarantees.size()) > kGuaranteeMax) errout(ctx, "E999");
    // The table readers, the contour writers and the generated technology table keep the file
    // open between them (a run of the stage board has nothing that closes it before this step):
    // that is their normal hand-over, not a fault, so it is taken over without a word on the
    // console (the main program shows any console text of a run as a warning box). Records its
    // stream still holds (none of them written to the file yet) are taken as they stand; a
    // stream whose records are in the file is closed and the file read anew.
    std::string unwritten;
    const bool held = ctx.units.take_unwritten(kUnitDim, unwritten);
    if (!held && ctx.units.is_open(kUnitDim)) ctx.units.close(kUnitDim);
    if (!is_regular_file(path)) return;
    // The lines as views into the file's bytes: taken from the stream, or from what the run wrote
    // itself and closed, else read whole; split as a read of the file splits them.
    // The written copy stays where it is while the temporary file is written: opening a new
    // file takes only a copy kept for that file's own identity, and the file at `path` stays.
    std::string read;
    std::string_view all;
    if (held) {
        all = unwritten;
    } else if (const std::string* written = ctx.units.written_contents(path)) {
        all = *written;
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        read.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        all = read;
    }
    // Records that were never written leave nothing whole at `path` to keep while the new
    // contents are written (only what earlier closes of the run wrote): they are written there
    // at once. A file the run closed is kept whole until its replacement is: that one is written
    // beside it and put in its place.
    const std::string tmp = held ? path : path + ".new";
    {
        // Written through a stream of the run: a failed write or close stops it (a full disk).
        if (ctx.units.open(kUnitDim, tmp, Units::Mode::write) != 0) {
            open_write_check(ctx, kUnitDim, tmp);  // reports the failure and ends the run
            return;
        }
        try {
            bool inserted = false;
            std::string scratch;
            const GuaranteeIndex index(guarantees);
            for (std::size_t at = 0; at < all.size();) {
                const std::size_t nl = all.find('\n', at);
                std::string_view line = all.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
                at = nl == std::string_view::npos ? all.size() : nl + 1;
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                rewrite_dim_line(ctx, line, index, inserted, scratch,
                                 [&](std::string_view l) { ctx.units.write_record(kUnitDim, l); });
            }
            ctx.units.close(kUnitDim);
        } catch (...) {
            std::error_code ec;
            if (!held) fs::remove(tmp, ec);
            throw;
        }
    }
    if (held) return;
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) open_write_check(ctx, kUnitDim, path);
}

}  // namespace core
