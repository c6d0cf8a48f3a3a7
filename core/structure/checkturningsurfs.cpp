// core/structure/checkturningsurfs.cpp: turning checks and the extra lines of chain messages.
#include "core/structure/checkturningsurfs.h"

#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/fixed_text.h"
#include "core/structure/getcep_m.h"
#include "core/structure/row_scan.h"

#include <algorithm>
#include <type_traits>

namespace core {

namespace {

constexpr std::size_t kListText = 132;
constexpr std::size_t kAddLine = 255;

/// A surface number as written with I4, left-adjusted.
std::string num(int n)
{
    // Sign included, four characters at most fit: 1234 and -123 come out as they are, 12345 and
    // -1234 as "****".
    std::string s = std::to_string(n);
    return s.size() > 4 ? std::string(4, '*') : s;
}

/// The last row of the blank's operation (the operation of row 1).
int blankRows(const StructureContext& ctx)
{
    // The walk covers the whole table and keeps the last match, so the rows of that operation need
    // not stand together. An empty table gives 0, and a scan from nb + 1 then begins at row 1.
    const auto& t = ctx.ttr;
    int nb = 0;
    for (int i = 1; i <= t.it; ++i)
        if (t.nop[i] == t.nop[1]) nb = i;
    return nb;
}

bool inList(int s, const auto& list, int from, int to)
{
    // Four entries at a time; an answer 0 of the scan is "none" only from entry 1 on.
    if (from >= 1) return firstIndexOf(list, from, to, s) != 0;
    for (int i = from; i <= to; ++i)
        if (list[i] == s) return true;
    return false;
}

}  // namespace

std::string checkall_not_turningsurfs(StructureContext& ctx)
{
    const auto& t = ctx.ttr;
    const auto& c = ctx.common;
    const int nb = blankRows(ctx);
    std::string text;
    auto test = [&](int s, int zcCount) {
        // A surface is listed only when both lookups miss: the column tk below the blank's rows,
        // and the first zcCount entries of zc.
        if (!inList(s, t.tk, nb + 1, t.it) && !inList(s, c.zc, 1, zcCount)) {
            text += ' ';
            text += num(s);
        }
    };
    // kh(1) is looked up in one more entry of zc than the kk(i): with ik = 3 it is compared with
    // zc(1..4), each kk(i) with zc(1..3).
    test(c.kh[1], c.ik + 1);
    for (int i = 1; i <= c.ik; ++i) test(c.kk[i], c.ik);
    std::string_view v = trimr(text);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    return std::string(v.substr(0, kListText));
}

std::string checkturningsurfsbefore(StructureContext& ctx, int op, int base, int /*surf*/, int j)
{
    const auto& t = ctx.ttr;
    const std::string answer = num(base);
    if (op == t.nop[1]) return answer;
    const int nb = blankRows(ctx);
    // Row j itself takes part: with nb = 3 and j = 7 the rows 4..7 are searched in both columns.
    if (inList(base, t.th, nb + 1, j) || inList(base, t.tk, nb + 1, j)) return {};
    return answer;
}

int issurfturningbeforeorexistinzag(const StructureContext& ctx, int row, int surf)
{
    const auto& t = ctx.ttr;
    const int p1 = firstIndexOf(t.tk, 1, row - 1, surf);
    const int p2 = firstIndexOf(t.th, 1, row - 1, surf);
    // With 0 for "not found", the maximum is nonzero as soon as either column has the surface.
    // Found first at row 3 of tk and row 5 of th, it gives 5, not the earliest row.
    return std::max(p1, p2);
}

// Must be called with ascending rows: the first note of a surface stays and later ones are
// ignored, which is what makes the kept row the first one.
void TurningRowIndex::FirstRows::note(int surf, long row)
{
    if (surf < 0) {
        for (const auto& [s, r] : below)
            if (s == surf) return;
        below.emplace_back(surf, static_cast<std::int16_t>(row));
        return;
    }
    const auto key = static_cast<std::size_t>(surf);
    // The new slots are 0, "none yet". The vector reaches up to the largest surface number noted,
    // so its size follows the numbers, not how many surfaces there are.
    if (key >= byNumber.size()) byNumber.resize(key + 1, 0);
    if (byNumber[key] == 0) byNumber[key] = static_cast<std::int16_t>(row);
}

int TurningRowIndex::FirstRows::of(int surf) const
{
    if (surf < 0) {
        for (const auto& [s, r] : below)
            if (s == surf) return r;
        return 0;
    }
    const auto key = static_cast<std::size_t>(surf);
    // A number past the end was never noted, so it answers 0 without growing the vector.
    return key < byNumber.size() ? byNumber[key] : 0;
}

void TurningRowIndex::FirstRows::clear()
{
    // The vector keeps its size, so the next walk over similar surface numbers need not grow it
    // again.
    std::fill(byNumber.begin(), byNumber.end(), std::int16_t(0));
    below.clear();
}

// Notes only the rows between walked_ and row - 1, so questions with growing rows read each row
// once. A question about an earlier row needs no new walk, because the answer is cut to its range
// at the end.
int TurningRowIndex::position(const StructureContext& ctx, int row, int surf)
{
    const auto& t = ctx.ttr;
    const long to = long(row) - 1;
    using Th = std::remove_cvref_t<decltype(t.th)>;
    using Tk = std::remove_cvref_t<decltype(t.tk)>;
    // Rows beyond either column (the bounds check stops the run there) are left to the scan.
    if (to > Th::hi || to > Tk::hi) return issurfturningbeforeorexistinzag(ctx, row, surf);
    if (to < 1) return 0;
    for (; walked_ < to; ++walked_) {
        tk_.note(t.tk[walked_ + 1], walked_ + 1);
        th_.note(t.th[walked_ + 1], walked_ + 1);
    }
    const int p1 = tk_.of(surf), p2 = th_.of(surf);
    // The walk may have gone past this question. A first row beyond `to` means the surface is
    // absent from 1..to: after walking to row 10, a question for row 6 has to = 5, and a surface
    // first met at row 8 counts as 0.
    return std::max(p1 <= to ? p1 : 0, p2 <= to ? p2 : 0);
}

void TurningRowIndex::clear()
{
    tk_.clear();
    th_.clear();
    // Has to be reset together with the two lists: otherwise the rows already walked would not be
    // noted again and their surfaces would answer 0.
    walked_ = 0;
}

void msg_chain_err_1_line(StructureContext& ctx, int& h, int& k2, int k, float /*sum*/, float runout, bool isallowance)
{
    auto& add = ctx.run.err.addlist;
    const std::string equation = getcep(ctx, k);
    const std::string values = getcepval(ctx, k);
    add[1] = fit(equation, kAddLine);
    add[2] = fit(values, kAddLine);
    if (runout != 0.0f) {
        // For an allowance the caller's h and k2 are overwritten before getbien reads them, so the
        // runout terms are those of the chain's last link; h becomes 0 when getlastmember gives no
        // row.
        if (isallowance) {
            const int last = getlastmember(ctx, k);
            h = last > 0 ? ctx.ttr.ttr[last] : 0;
            k2 = 0;
        }
        std::string terms(trimr(getbien(ctx, h, k2)));
        while (!terms.empty() && terms.front() == ' ') terms.erase(0, 1);
        // The first character after the leading blanks is dropped as well, since the line built
        // below puts its own " +[" before the terms.
        if (!terms.empty()) terms.erase(0, 1);
        add[5] = fit(terms, kAddLine);
        add[1] = fit("    " + std::string(trimr(equation)) + " +[" + std::string(trimr(terms)) + "]", kAddLine);
        ctx.mod.w420_bien_warn[k] = runout;
        std::string r = rformat(runout, "F10.3", false, false).substr(0, 10);
        std::string_view rv = trimr(r);
        while (!rv.empty() && rv.front() == ' ') rv.remove_prefix(1);
        add[2] = fit("    " + std::string(trimr(values)) + " +[" + std::string(rv) + "]", kAddLine);
    }
    add[3] = fit("@@@", kAddLine);
}

bool checkfirsttimewarn(StructureContext& ctx, int pass, int k)
{
    const bool answer = pass == 0 || ctx.mod.alreadywarn[k] == 0;
    // Pass 0 sets the mark too, so a chain warned there is not warned again in a later pass; pass
    // 0 itself answers true however often it is asked.
    if (answer) ctx.mod.alreadywarn[k] = 1;
    return answer;
}

}  // namespace core
