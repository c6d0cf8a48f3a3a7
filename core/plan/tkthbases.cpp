// core/plan/tkthbases.cpp: the base lists of the technology generated from the plan: per plan
// row the candidate bases, best first, from the drawing pairs, the blank pairs, dimBASES, the
// existing bases and the machined surfaces; the repair of drawing pairs without a start
// surface; the warned-once list.
#include <algorithm>

#include "core/base/errout_m.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/plan/planet.h"

namespace core {

namespace {

// Fills, for each plan row, a short list of candidate base surfaces in which the position is the
// rank. maketkthlist first completes the drawing pairs, then lets the drawing pairs, the blank
// pairs and dimbases add candidates in that order. A new candidate takes the first free slot of
// its row, so an earlier source ranks ahead of a later one; only the main-root call changes the
// front. add_base_tkthlist is also called while the stage lines are written, so the lists can
// still grow then. The lists, the pairs and the warned surfaces live in planet and tvl_preread and
// are shared by these steps.
constexpr const char* kBuildDate = __DATE__;

bool is_twin(const RunContext& ctx, std::int16_t s) { return is_surf_xto_coating(ctx.common, s) != 0; }

/// The row's list up to its first free slot, as a comma list.
std::string row_list_text(const planet& pl, long r)
{
    std::vector<std::int16_t> v;
    for (long b = 1; b <= kTkthBases && pl.tkthbasesarr(r, b) != kPlanEmpty; ++b) v.push_back(pl.tkthbasesarr(r, b));
    return set_intarr_to_strlist(v, static_cast<std::int16_t>(v.size()));
}

// Returns a position counted from 1, and 0 when the row is full. Slots are filled from the front
// and not emptied here, so the first empty slot is also the end of the list.
long free_slot(const planet& pl, long r)
{
    for (long b = 1; b <= kTkthBases; ++b)
        if (pl.tkthbasesarr(r, b) == kPlanEmpty) return b;
    return 0;
}

long position_in_row(const planet& pl, long r, std::int16_t s)
{
    for (long b = 1; b <= kTkthBases; ++b)
        if (pl.tkthbasesarr(r, b) == s) return b;
    return 0;
}

bool in_notdimbases(const planet& pl, std::int16_t s)
{
    for (long i = 1; i <= pl.notdimbasessize; ++i)
        if (pl.notdimbases[i] == s) return true;
    return false;
}

bool in_contour_list(const planet& pl, std::int16_t s)
{
    for (long j = 1; j <= pl.surfuniclistbycontoursize; ++j)
        if (pl.surfuniclistbycontour[j] == s) return true;
    return false;
}

}  // namespace

// The list is shared by WPK7, WP06 and WP07: a surface recorded for one of them is silent for the
// other two as well.
bool isalreadywarn(const planet& pl, std::int16_t surface)
{
    for (long i = 1; i <= kWarnedOnceMax; ++i)
        if (pl.onlyonewarning[i] == surface) return true;
    return false;
}

void addalreadywarn(planet& pl, std::int16_t surface)
{
    if (isalreadywarn(pl, surface)) return;
    // When all kWarnedOnceMax slots are taken the surface is not remembered, and its warning can
    // then be repeated.
    for (long i = 1; i <= kWarnedOnceMax; ++i) {
        if (pl.onlyonewarning[i] == kPlanEmpty) {
            pl.onlyonewarning[i] = surface;
            return;
        }
    }
}

void printdebugtkthbasearr(RunContext& ctx, const tvl_preread& pr, const planet& pl, std::string_view title,
                           std::string_view text)
{
    if (ctx.common.debug_prn == 0) return;
    const int u = ctx.filesys.udbg;
    ctx.units.write_record(u, "---------------------PHASE begin: " + fit(text, 100));
    for (long r = 1; r <= pr.detailsurfitsize && r <= kTkthRows; ++r) {
        std::string line = fit(title, 100) + " " + std::to_string(pl.arrplan[etDET].sid[r]) + " TKTHbasesArr:";
        for (long b = 1; b <= kTkthBases; ++b) line += " " + std::to_string(pl.tkthbasesarr(r, b));
        ctx.units.write_record(u, line);
    }
    ctx.units.write_record(u, std::string(60, '-'));
}

// A pair leads from a start surface (savedkh) to an end surface (savedkk), and a start of 0 is
// missing. The gap is closed by turning round another pair that starts at the same end surface.
// With the pairs 0 to 12 and 12 to 30, the first one becomes 30 to 12.
void repair_tkrbases(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    long search_from = 1;
    // One round fills one gap or rejects one candidate, so the limit of 500 covers both together.
    // It also ends a search that makes no progress, such as a pair whose end is 0 too and which
    // only finds itself.
    for (int round = 1;; ++round) {
        if (round > 500) {
            // The second argument tells the two exits apart: 2 is the round limit, 1 a pair for
            // which no start was found. Starts filled before either exit stay filled.
            errout(ctx, "ESYS",
                   {ErrArg::C(1, "tkthbases.cpp:repair_tkrbases"), ErrArg::I(2, 2), ErrArg::C(3, fit(kBuildDate, 11))});
            return;
        }
        long pair = 0;
        for (long i = 1; i <= pr.savedkksize && pair == 0; ++i)
            if (pr.savedkh[i] == 0) pair = i;
        if (pair == 0) break;
        const std::int16_t e = pr.savedkk[pair];
        long from = 0;
        for (long i = search_from; i <= pr.savedkksize && from == 0; ++i)
            if (pr.savedkh[i] == e) from = i;
        if (from == 0) {
            // Without a start surface the repair cannot go on; the missing pair is not used.
            errout(ctx, "ESYS",
                   {ErrArg::C(1, "tkthbases.cpp:repair_tkrbases"), ErrArg::I(2, 1), ErrArg::C(3, fit(kBuildDate, 11))});
            return;
        }
        const std::int16_t c = pr.savedkk[from];
        // A candidate from the contour list is taken at once, and the search returns to the first
        // pair for the next gap.
        if (in_contour_list(pl, c)) {
            pr.savedkh[pair] = c;
            search_from = 1;
        } else if (in_contour_list(pl, e)) {
            // The end is on the contour list but the candidate is not, so the same gap is tried
            // again with the pairs after this one.
            search_from = from + 1;
        } else {
            // Neither surface is on the contour list, so the first candidate found will do.
            // search_from is still 1 here, as only the branch above moves it.
            pr.savedkh[pair] = c;
        }
    }
    if (ctx.common.debug_prn != 0) {
        std::string h = " savedKH:", k = " savedKK:";
        for (long i = 1; i <= pr.savedkksize; ++i) {
            h += " " + std::to_string(pr.savedkh[i]);
            k += " " + std::to_string(pr.savedkk[i]);
        }
        ctx.units.write_record(ctx.filesys.udbg, h);
        ctx.units.write_record(ctx.filesys.udbg, k);
    }
}

// Adds at most one candidate to each row: the start of the first pair whose end is the row's
// surface in the given stage. Lists are indexed by row and not by stage, so drawing and blank
// candidates of a row share one list.
void add_det_zag_tkthlist(RunContext& ctx, tvl_preread& pr, planet& pl, std::int16_t stage,
                          std::span<const std::int16_t> ends, std::span<const std::int16_t> starts, std::int16_t count,
                          bool flexist)
{
    const long n = std::min<long>({count, static_cast<long>(ends.size()), static_cast<long>(starts.size())});
    for (long r = 1; r <= pr.detailsurfitsize && r <= kTkthRows; ++r) {
        const std::int16_t surf = pl.arrplan[stage].sid[r];
        if (surf == kPlanEmpty) continue;
        long pos = 0;
        // Positions count from 1 and the spans from 0, hence the i - 1; 0 is left free to mean
        // that no pair was found.
        for (long i = 1; i <= n && pos == 0; ++i)
            if (ends[static_cast<std::size_t>(i - 1)] == surf) pos = i;
        if (pos == 0) {
            errout(ctx, "TPLN", {ErrArg::I(1, surf)});
            continue;
        }
        const std::int16_t cand = starts[static_cast<std::size_t>(pos - 1)];
        if (position_in_row(pl, r, cand) != 0) continue;
        const long slot = free_slot(pl, r);
        if (slot == 0) {
            if (!isalreadywarn(pl, surf)) {
                errout(ctx, "WPK7",
                       {ErrArg::I(1, surf), ErrArg::I(2, kTkthBases), ErrArg::C(3, fit(row_list_text(pl, r), 132))});
                addalreadywarn(pl, surf);
            }
            return;
        }
        if (flexist && !isin_existbases(pr, cand)) continue;
        // A surface barred by notdimbases is still accepted when is_realsurffor_xto_coating gives
        // a nonzero result for it.
        if (in_notdimbases(pl, cand) && is_realsurffor_xto_coating(ctx.common, cand) == 0) continue;
        pl.tkthbasesarr(r, slot) = cand;
    }
}

// Offers every base to every row whose surface has the same direction. An n of -1 selects the
// main-root mode, which takes only the first base and puts it at the head of the row; any other n
// below 1 does nothing.
void add_base_tkthlist(RunContext& ctx, tvl_preread& pr, planet& pl, std::span<const std::int16_t> bases,
                       std::int16_t n, std::string_view label)
{
    const bool mainroot = n == -1;
    const long count = std::min<long>(mainroot ? 1 : n, static_cast<long>(bases.size()));
    if (count < 1) return;
    for (long r = 1; r <= pr.detailsurfitsize && r <= kTkthRows; ++r) {
        const std::int16_t face = pl.arrplan[etDET].sid[r];
        if (face == kPlanEmpty || is_twin(ctx, face) || isitaxe(ctx, pr, face) || isitrotate(ctx, pr, face)) continue;
        const std::int16_t dir = getdirbysurf(pr, face);
        int counter = 0;
        for (long j = 1; j <= count; ++j) {
            const std::int16_t cand = bases[static_cast<std::size_t>(j - 1)];
            if (cand == kPlanEmpty || is_twin(ctx, cand)) continue;
            if (cand == face || getdirbysurf(pr, cand) != dir) continue;
            // Counts suitable candidates, not stored ones: those already in the row or barred by
            // notdimbases count too. The limit can therefore be reached while the row has free
            // slots.
            ++counter;
            if (counter > kTkthBases) {  // WP06
                if (!isalreadywarn(pl, face)) {
                    pl.surfbaseslist = fit(row_list_text(pl, r), 80);
                    // Tested before the increment, so the faces met at counts 0 to 19 are listed,
                    // 20 in all; later ones are only counted.
                    if (pl.numwp06 <= 19)
                        pl.surflistwp06 = fit(std::string(trimr(pl.surflistwp06)) + std::to_string(face) + ",", 80);
                    ++pl.numwp06;
                    addalreadywarn(pl, face);
                }
                break;
            }
            for (long b = 1; b <= kTkthBases; ++b) pl.buftkthbasesarr[b] = pl.tkthbasesarr(r, b);
            const long p = position_in_row(pl, r, cand);
            if (p != 0) {
                // Main root already in the row: it changes places with the first entry, so 5, 7, 9
                // with root 9 becomes 9, 7, 5.
                if (mainroot && p > 1) std::swap(pl.tkthbasesarr(r, 1), pl.tkthbasesarr(r, p));
                continue;
            }
            const long slot = free_slot(pl, r);
            if (slot == 0) {  // WP07
                if (!isalreadywarn(pl, face)) {
                    // WP07 is only collected here, in addlist and numwp07; this function does not
                    // issue the message itself.
                    ctx.err.addlist[3] = fit(fit(row_list_text(pl, r), 132), 255);
                    ++pl.numwp07;
                    if (pl.numwp07 <= 19)
                        ctx.err.addlist[1] =
                            fit(std::string(trimr(ctx.err.addlist[1])) + std::to_string(face) + ",", 255);
                    addalreadywarn(pl, face);
                }
                break;
            }
            if (in_notdimbases(pl, cand)) continue;
            if (mainroot) {
                // The old first entry must move to the free slot before it is overwritten: 5, 7
                // with root 9 becomes 9, 7, 5. In an empty row the slot is 1, and the root simply
                // lands there.
                pl.tkthbasesarr(r, slot) = pl.tkthbasesarr(r, 1);
                pl.tkthbasesarr(r, 1) = cand;
            } else {
                pl.tkthbasesarr(r, slot) = cand;
            }
        }
    }
    (void)label;
}

void maketkthlist(RunContext& ctx, tvl_preread& pr, planet& pl, bool tkronly, bool flexist, std::string_view caption)
{
    // Must come before phase 1, which reads savedkh as the candidates; a start filled later would
    // not reach the lists.
    repair_tkrbases(ctx, pr, pl);
    // Copies a table counted from 1 into a vector counted from 0, the form the two add functions
    // expect.
    auto span_of = [](const auto& a, long n) {
        std::vector<std::int16_t> v;
        for (long i = 1; i <= n; ++i) v.push_back(a[i]);
        return v;
    };
    {
        const auto ends = span_of(pr.savedkk, pr.savedkksize), starts = span_of(pr.savedkh, pr.savedkksize);
        add_det_zag_tkthlist(ctx, pr, pl, etDET, ends, starts, pr.savedkksize, flexist);
        printdebugtkthbasearr(ctx, pr, pl, caption, "PHASE 1 (drawing)");
    }
    if (!tkronly) {
        const auto ends = span_of(pl.savedzagk, pl.savedzagksize), starts = span_of(pl.savedzagh, pl.savedzagksize);
        add_det_zag_tkthlist(ctx, pr, pl, etZAG, ends, starts, pl.savedzagksize, flexist);
        printdebugtkthbasearr(ctx, pr, pl, caption, "PHASE 2 (blank)");
    }
    const auto bases = span_of(pl.dimbases, pl.dimbasessize);
    // flexist is not passed on, so dimbases candidates are not checked against the existing bases,
    // unlike those of the pairs.
    add_base_tkthlist(ctx, pr, pl, bases, pl.dimbasessize, caption);
    printdebugtkthbasearr(ctx, pr, pl, caption, "PHASE 3 (dimBASES)");
}

}  // namespace core
