// core/structure/ffbien_m.cpp: runouts of the part and the blank.
#include "core/structure/ffbien_m.h"

#include "core/base/datetime.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/finddbf.h"
#include "core/base/fixed_text.h"
#include "core/base/tvl_preread.h"
#include "core/structure/isrt_m.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

// Stands for "no position" in nbaz, which no entry can clash with because positions start at 1. A
// bien_zag_base option holding this value is also dropped without the WBAZ message.
constexpr int kNotSet = -777;

/// Kind codes of the location deviations (`kls`).
constexpr int kKindRadial = 15;     // "РБ"
constexpr int kKindCoaxial = 18;    // "ПС"
constexpr int kKindRunoutEnd = 20;  // "ТБ"
constexpr int kKindParallel = 22;   // "ПЛ"
constexpr int kKindSquare = 24;     // "ПД"

/// First position of s among lk(1..n), 0 when absent.
int posIn(const StructureContext& ctx, int s, int n)
{
    // Counting starts at 1, so 0 is free to mean "absent". If a surface is dimensioned more than
    // once, the entry with the lowest position wins.
    for (int i = 1; i <= n; ++i)
        if (ctx.common.lk[i] == s) return i;
    return 0;
}

// Record lists are 1-based: slot 0 exists but is rejected here, as is an index past the end. New
// records therefore need reserveRecords before they are written through this accessor.
std::int16_t& at(std::vector<std::int16_t>& v, int i)
{
    if (i < 1 || i >= int(v.size())) bounds_failure("runout record", i, 1, long(v.size()) - 1);
    return v[std::size_t(i)];
}
float& at(std::vector<float>& v, int i)
{
    if (i < 1 || i >= int(v.size())) bounds_failure("runout record", i, 1, long(v.size()) - 1);
    return v[std::size_t(i)];
}

/// Work lists and scalars of one call.
struct Work {
    RunoutList16 indbaz{"indbaz"}, indbaz1{"indbaz1"}, bkv{"bkv"}, flagb{"flagb"};
    RunoutListR bienvalue{"bienvalue"};
    // Both ends of the blank records that arrived with a base. They are saved before complete()
    // fills the empty bases, because afterwards the given and the chosen bases look alike in the
    // table.
    FixedArray<i16, 1, kBlankBasedRecordsMax> zag_setbienh{"zag_setbienh"}, zag_setbienk{"zag_setbienk"};
    int ibaz = 0, ibaz1 = 0, zag_setbien_nums = 0, noBase = 0;
    int nbaz = kNotSet;
    bool no_set_bien = false;
};

// Keeps the order of first insertion, which matters because entry 1 becomes the root when the
// options name a base. Entries are distinct positions in 1..il and ffbien rejects il above
// kRunoutDimsMax, so the list has room for all of them.
void addCandidate(RunoutList16& list, int& count, int j)
{
    for (int i = 1; i <= count; ++i)
        if (list[i] == j) return;
    if (count < kRunoutDimsMax) ++count;
    list[count] = i16(j);
}

/// Steps 2 and 3 of the base choice; false when the part's call returns through fullset.
bool candidates(StructureContext& ctx, int tab, RunoutTable& t, Work& w, bool& fullset)
{
    // Pass 0 accepts the kind that suits detail_3d_type: vl 1 for type 0, vl -1 for type 1. If no
    // candidate results, one more pass also admits the other kind, but just for surfaces that
    // serve as a base in some record. If that fails too, the fallback below takes uncovered
    // dimensions. A base preset by the options already counts as a candidate, so pass 0 is then
    // the last, though it still sets the flags and grades used later.
    const auto& c = ctx.common;
    const int il = c.il;
    const int d3 = ctx.tvl.detail_3d_type;
    int pass = 0;
    for (;;) {
        if ((tab == 2 && t.iik > w.noBase) || (tab == 1 && t.iik > 0)) {
            for (int i = 1; i <= t.iik; ++i) {
                // A record without a base gets position 0 as well, so for the part K053 covers
                // both a missing base and a surface that has no dimension. The blank skips such
                // records silently, since complete() finds their bases later.
                const int j = at(t.bbkh, i) != 0 ? posIn(ctx, at(t.bbkk, i), il) : 0;
                if (j == 0) {
                    if (tab == 1) ctx.svc->errout("K053", {MsgParam::I(at(t.bbkk, i))}, at(t.ktkr, i), 0);
                    continue;
                }
                if (c.vl[j] == -1) {
                    w.flagb[j] = 1;
                    if (d3 == 1 || pass == -1) addCandidate(w.indbaz, w.ibaz, j);
                } else if (c.vl[j] == 1) {
                    w.flagb[j] = 1;
                    if (d3 == 0 || pass == 1) addCandidate(w.indbaz, w.ibaz, j);
                }
            }
            // A tree over il surfaces has il - 1 records, so 4 records for 5 dimensions leave
            // nothing to add. The part stops here, while the blank goes on because its records may
            // still lack bases or values.
            if (t.iik + 1 == il) {
                fullset = true;
                if (tab == 1) return false;
            }
            for (int i = 1; i <= t.iik; ++i) {
                if (at(t.bbkh, i) == 0) continue;
                for (int j = 1; j <= il; ++j) {
                    if (c.lk[j] != at(t.bbkh, i)) continue;
                    if ((c.vl[j] == -1 && (d3 == 1 || pass == 1)) || (c.vl[j] == 1 && (pass == -1 || d3 == 0)))
                        addCandidate(w.indbaz, w.ibaz, j);
                }
            }
        }
        for (int l = 1; l <= il; ++l) {
            // A flag of 1 means "covered": the fallback below passes the dimension over, and for
            // the part complete() adds no record for it. Entries with vl 0 count as covered from
            // the start.
            if (c.vl[l] == 0) {
                w.flagb[l] = 1;
            } else if (tab == 1 && w.bkv[l] == 0) {
                // A dimension without a grade borrows the highest one found on the same surface.
                // With surface 7 at two positions graded 0 and 9, the first also gets 9.
                int best = 0;
                for (int e = 1; e <= il; ++e)
                    if (c.lk[e] == c.lk[l]) best = std::max(best, int(w.bkv[e]));
                w.bkv[l] = i16(best);
            }
            if (tab == 2) {
                bool stopped = false;
                // The scan ends at the first record that mentions the surface in lhh or bbkk. A
                // surface mentioned by no record is flagged, which keeps it out of the fallback.
                // An lhh entry naming a vl 0 surface becomes -1, so complete() ignores it when
                // looking for kor.
                for (int j = 1; j <= t.iik && !stopped; ++j) {
                    if (at(t.lhh, j) == c.lk[l] && c.vl[l] == 0) at(t.lhh, j) = -1;
                    if (at(t.lhh, j) == c.lk[l] && w.bkv[l] == 0) w.bkv[l] = at(t.bbkv, j);
                    stopped = at(t.lhh, j) == c.lk[l] || at(t.bbkk, j) == c.lk[l];
                }
                if (!stopped) w.flagb[l] = 1;
            }
        }
        if (w.ibaz > 0) return true;
        if (pass != 0) break;
        // The sign selects which kind is let in by the base loop above: -1 adds the vl 1 bases, 1
        // adds the vl -1 bases.
        pass = d3 != 0 ? -1 : 1;
    }
    // Fallback: every dimension not covered, the preferred kind first.
    w.no_set_bien = true;
    for (int i = 1; i <= il; ++i) {
        if (w.flagb[i] == 1) continue;
        const bool flat = c.vl[i] == 1;
        // Type 0 prefers vl 1 and other types prefer the rest. The second list is used just when
        // the first stays empty, so the two kinds are never mixed here.
        if ((d3 == 0) == flat)
            addCandidate(w.indbaz, w.ibaz, i);
        else
            addCandidate(w.indbaz1, w.ibaz1, i);
    }
    if (w.ibaz == 0) {
        for (int i = 1; i <= w.ibaz1; ++i) w.indbaz[i] = w.indbaz1[i];
        w.ibaz = w.ibaz1;
    }
    return true;
}

/// Step 5: the root of the table.
void chooseRoot(StructureContext& ctx, int tab, RunoutTable& t, Work& w)
{
    auto& m = ctx.mod.ffbien;
    const auto& c = ctx.common;
    const auto& opt = ctx.mod.runoutOptions();
    const auto& plan = ctx.plan;
    w.nbaz = kNotSet;
    // The base list of the plan takes precedence for the blank while there are fewer records than
    // candidates, or when the candidates came from the fallback. The first listed surface that has
    // a dimension wins; if none has, the normal choice below applies.
    if (tab == 2 && (t.iik < w.ibaz || w.no_set_bien) && plan.dopbasessize > 0) {
        // The surfaces of the base list are looked up among the dimensioned surfaces, so that
        // the root is always an entry of the dimension list.
        for (int b = 1; b <= plan.dopbasessize && w.nbaz == kNotSet; ++b) {
            const int s = plan.dopbases[b];
            const int pos = posIn(ctx, s, c.il);
            if (pos > 0) {
                m.bienroot = i16(s);
                w.nbaz = pos;
            }
        }
    }
    if (w.nbaz == kNotSet) {
        // With a base named in the options, entry 1 is that surface, because ffbien stored it
        // before candidates() appended others. Without one, the bazsrt functions choose by grade,
        // and for the blank by the given values too.
        if (tab == 1)
            w.nbaz = opt.bien_det_base != 0 ? w.indbaz[1] : bazsrt_det(ctx, w.indbaz, w.bkv, w.ibaz);
        else
            w.nbaz = opt.bien_zag_base != 0 ? w.indbaz[1]
                                            : bazsrt_zag_abs_bien_values(ctx, w.indbaz, w.bkv, w.bienvalue, w.ibaz);
    }
    if (w.nbaz < 1) bounds_failure("runout root (no candidate base)", w.nbaz, 1, c.il);
    // While firstcall is -1 the root is taken from this choice. After ffbien_order has squared
    // firstcall, a later call keeps the stored root unless the base list above replaces it.
    if (m.firstcall == -1) m.bienroot = c.lk[w.nbaz];
}

/// Step 6: the part gets a record for every uncovered surface, the blank a base for every
/// record without one.
void complete(StructureContext& ctx, int tab, RunoutTable& t, Work& w)
{
    const auto& c = ctx.common;
    const int il = c.il;
    const int root = c.lk[w.nbaz];
    if (tab == 1) {
        // The count is frozen because records are appended below and must not take part in this
        // marking.
        const int given = t.iik;
        for (int i = 1; i <= given; ++i) {
            bool f = false;
            // A base counts as covered just when it is itself the surface of some given record.
            // For one record 3 -> 8, surface 8 is covered but 3 is not, so 3 gets its own record
            // below unless it is the root.
            for (int j = 1; j <= given && !f; ++j) f = at(t.bbkk, j) == at(t.bbkh, i);
            for (int e = 1; e <= il; ++e) {
                if (c.lk[e] == at(t.bbkk, i)) w.flagb[e] = 1;
                if (f && c.lk[e] == at(t.bbkh, i)) w.flagb[e] = 1;
            }
        }
        for (int b = 1; b <= il; ++b) {
            if (c.lk[b] == root || w.flagb[b] == 1) continue;
            ++t.iik;
            t.reserveRecords(t.iik);
            const int s = c.lk[b];
            at(t.bbkk, t.iik) = i16(s);
            at(t.kp, t.iik) = 0.0f;
            at(t.ktkr, t.iik) = 0;
            // Surfaces 201..399 and 401..599 are tied to the surface with the number reduced by
            // 200 or 400, so both 205 and 405 get base 5. The others hang directly on the root.
            at(t.bbkh, t.iik) = i16((s >= 201 && s <= 399) ? s - 200 : (s >= 401 && s <= 599) ? s - 400 : root);
            std::vector<int> bases(std::size_t(t.iik)), surfaces(std::size_t(t.iik));
            for (int r = 1; r <= t.iik; ++r) {
                bases[std::size_t(r - 1)] = at(t.bbkh, r);
                surfaces[std::size_t(r - 1)] = at(t.bbkk, r);
            }
            // The new record is tested together with all earlier ones. A nonzero result withdraws
            // it by lowering the count, and the next uncovered surface reuses the slot.
            if (ctx.svc->ktest1(bases, surfaces, t.iik) != 0) --t.iik;
        }
        return;
    }
    // kor becomes the first lhh surface that is not the surface of any record. It stays -1 if
    // there is none, and a record given that base is then skipped by kindsAndValues.
    int kor = -1;
    for (int d = 1; d <= t.iik; ++d) {
        if (at(t.lhh, d) == -1) continue;
        for (int e = 1; e <= t.iik; ++e)
            if (at(t.bbkk, e) == at(t.lhh, d)) {
                at(t.lhh, d) = -1;
                break;
            }
        if (at(t.lhh, d) != -1) {
            kor = at(t.lhh, d);
            break;
        }
    }
    const auto& opt = ctx.mod.runoutOptions();
    auto inGiven = [&](int s) {
        for (int h = 1; h <= w.zag_setbien_nums; ++h)
            if (s == w.zag_setbienh[h] || s == w.zag_setbienk[h]) return true;
        return false;
    };
    for (int g = 1; g <= t.iik; ++g) {
        if (at(t.bbkh, g) > 0) continue;
        const int s = at(t.bbkk, g);
        at(t.bbkh, g) = i16(get_good_zag_base(ctx, s, root, kor, w.indbaz, w.ibaz));
        // The branches differ for the root's own record. With no base in the options and some
        // given records, it keeps the substitute found by get_good_zag_base; otherwise it is hung
        // on kor. In both cases a surface that already occurs in a given record goes to kor.
        if (opt.bien_zag_base == 0 && w.zag_setbien_nums > 0) {
            if (inGiven(s)) at(t.bbkh, g) = i16(kor);
        } else {
            if (root == s) at(t.bbkh, g) = i16(kor);
            if (inGiven(s)) at(t.bbkh, g) = i16(kor);
        }
    }
}

/// Step 7: kind and value of every record without a value.
void kindsAndValues(StructureContext& ctx, int tab, RunoutTable& t, Work& w)
{
    const auto& c = ctx.common;
    const auto& m = ctx.mod.ffbien;
    const int il = c.il;
    const int system = ctx.tvl.iso_oct;
    const int zagGrade = ctx.tvl.freedop_zag_quality;
    for (int ii = 1; ii <= t.iik; ++ii) {
        if (at(t.kp, ii) > 0.0f || at(t.bbkh, ii) == -1) continue;
        // All entries of the surface are visited, so if it is dimensioned twice the kind and value
        // from the last entry remain.
        for (int i = 1; i <= il; ++i) {
            if (c.lk[i] != at(t.bbkk, ii)) continue;
            const int nbaz1 = posIn(ctx, at(t.bbkh, ii), il);
            if (nbaz1 == 0) {
                // A base that is no dimensioned surface cannot be valued: say so (K054) and leave
                // the record without a value. Its position 0 would index the dimension lists below
                // their range, and the run would end at the bounds check with no word on which
                // base of the drawing is at fault.
                ctx.svc->errout("K054", {MsgParam::I(at(t.bbkk, ii)), MsgParam::I(at(t.bbkh, ii))}, at(t.ktkr, ii), 0);
                break;
            }
            // The kind follows from whether each end has vl -1 and whether the directions agree.
            // Two vl -1 ends give 15 in the same direction and 18 otherwise; one gives 22 or 20;
            // none gives 22 or 24.
            const bool rb = c.vl[nbaz1] == -1, rs = c.vl[i] == -1;
            const bool same = c.dirs[nbaz1] == c.dirs[i];
            int h;
            if (rb && rs)
                h = same ? kKindRadial : kKindCoaxial;
            else if (rb || rs)
                h = same ? kKindParallel : kKindRunoutEnd;
            else
                h = same ? kKindParallel : kKindSquare;
            // Indexed by the record number before sorting. ffbien_order moves the records
            // afterwards, and its nums array leads from the new place back to this number.
            if (tab == 1) ctx.common.mzls[ii] = i16(h);
            auto query = [&](int e, float nomReport) {
                int grade = w.bkv[e];
                if (tab == 2 && grade == 0) grade = zagGrade;
                // The lookup serves as a check: its error code can raise K002, but the runout
                // value below does not depend on it. A blank surface without a grade is looked up
                // with freedop_zag_quality, while the message still shows the original 0.
                const NormResult r = ctx.svc->finddop(system, grade, c.lp[e], 1);
                if (r.ierr != 0) ctx.svc->errout("K002", {MsgParam::I(w.bkv[e]), MsgParam::R(nomReport)});
            };
            query(i, tab == 1 ? 2.0f * c.lp[i] : c.lp[i]);
            query(nbaz1, c.lp[nbaz1]);
            float value =
                m.bien_current_mode != 0 ? m.bien_current_value : get_neubien_hkl_class(m.bien_current_class_hkl);
            // The blank's value changes sign, so 0.05 is stored as -0.05. Given values above zero
            // were skipped at the top and keep theirs.
            if (tab == 2) value = -value;
            at(t.kp, ii) = value;
        }
    }
}

bool inReached(const ffbien_module& m, int s)
{
    for (int i = 1; i <= m.existbbasessize; ++i)
        if (m.existbbases[i] == s) return true;
    return false;
}

// Adding a surface twice has no effect, so existbbases stays a set and its size counts distinct
// surfaces.
void addReached(ffbien_module& m, int s)
{
    if (inReached(m, s)) return;
    ++m.existbbasessize;
    m.existbbases[m.existbbasessize] = i16(s);
}

}  // namespace

// Sorts the records so that a base is reached from the root before the records that build on it.
// With root 1 and records 3 -> 4, 1 -> 3, the first is deferred because 3 is not reached yet; the
// second moves to slot 1 and the deferred one follows in slot 2, giving nums = 2, 1. Needs a root
// set by chooseRoot.
void ffbien_order(StructureContext& ctx, RunoutTable& t)
{
    auto& m = ctx.mod.ffbien;
    if (m.bienroot == -1) {
        ctx.svc->fatalmsg1(" FFBIEN: Неожиданная ситуация с поиском корня для неуказанных биений. FFBIEN");
        ctx.svc->errout("E999");
        return;
    }
    const int iik = t.iik;
    m.existbbasessize = 0;
    addReached(m, m.bienroot);
    std::vector<int> deferred;
    for (int d = 1; d <= iik; ++d) {
        m.nums[d] = i16(d);
        const int h = at(t.bbkh, d), k = at(t.bbkk, d);
        // A record is kept if its base is already reached, or if its surface is the root, in which
        // case the base becomes reached. Anything else waits, and its negative number marks the
        // slot as vacated.
        if (inReached(m, h)) {
            addReached(m, k);
        } else if (k == m.bienroot) {
            addReached(m, h);
        } else {
            m.nums[d] = i16(-d);
            deferred.push_back(d);
        }
    }
    const int nd = int(deferred.size());
    // Deferred records are parked behind the count while the front is rebuilt, so the table
    // briefly needs room for both groups. With 10 records and 4 deferred, slots 11..14 are used.
    if (iik + nd > kRunoutRecordsMax)
        bounds_failure("runout records and deferred records", iik + nd, 1, kRunoutRecordsMax);
    t.reserveRecords(iik + nd);
    // Deferred records, from the last to the first, behind the count.
    for (int mth = 1; mth <= nd; ++mth) {
        const int d = deferred[std::size_t(nd - mth)];
        const int p = iik + mth;
        at(t.bbkh, p) = at(t.bbkh, d);
        at(t.bbkk, p) = at(t.bbkk, d);
        at(t.kp, p) = at(t.kp, d);
        at(t.ktkr, p) = at(t.ktkr, d);
        m.nums[p] = i16(d);
        at(t.bbkh, d) = 0;
        at(t.bbkk, d) = 0;
        at(t.kp, d) = 0.0f;
        at(t.ktkr, d) = 0;
    }
    // The kept records close up at the front.
    int next = 0;
    // next never runs ahead of d, so copying upward in place overwrites no record that is still to
    // be read.
    for (int d = 1; d <= iik; ++d) {
        if (m.nums[d] < 0) continue;
        ++next;
        at(t.bbkh, next) = at(t.bbkh, d);
        at(t.bbkk, next) = at(t.bbkk, d);
        at(t.kp, next) = at(t.kp, d);
        at(t.ktkr, next) = at(t.ktkr, d);
        m.nums[next] = m.nums[d];
    }
    // Deferred records whose surface is already reached are reversed.
    for (int p = iik + 1; p <= iik + nd; ++p)
        if (inReached(m, at(t.bbkk, p))) std::swap(at(t.bbkh, p), at(t.bbkk, p));
    std::vector<bool> placed(std::size_t(nd) + 1, false);
    auto copyTo = [&](int from, int to) {
        at(t.bbkh, to) = at(t.bbkh, from);
        at(t.bbkk, to) = at(t.bbkk, from);
        at(t.kp, to) = at(t.kp, from);
        at(t.ktkr, to) = at(t.ktkr, from);
        m.nums[to] = m.nums[from];
    };
    // A record placed in a pass can release later ones in the same pass, while earlier ones wait
    // for the next. The loop ends with a pass that places nothing. Targets stay within 1..iik, so
    // parked copies that are still waiting are not overwritten.
    for (int passes = 1;; ++passes) {
        if (passes >= kOrderingPassesMax) {
            ctx.svc->fatalmsg1(" FFBIEN: Неожиданная ситуация с сортировкой неуказанных биений. FFBIEN");
            ctx.svc->errout("E999");
            return;
        }
        bool any = false;
        for (int q = 1; q <= nd; ++q) {
            if (placed[std::size_t(q)]) continue;
            const int p = iik + q;
            if (!inReached(m, at(t.bbkh, p))) continue;
            copyTo(p, ++next);
            addReached(m, at(t.bbkk, p));
            placed[std::size_t(q)] = true;
            any = true;
        }
        if (!any) break;
    }
    // Records whose base never becomes reachable keep their place in the list, after the
    // placed ones, so that no record is lost.
    for (int q = 1; q <= nd; ++q)
        if (!placed[std::size_t(q)]) copyTo(iik + q, ++next);
    // Squaring turns the first-call mark -1 into 1 and leaves 0 and 1 alone. From then on
    // chooseRoot no longer derives bienroot from its own choice.
    m.firstcall = i16(m.firstcall * m.firstcall);
}

// A base of 0 leaves the root to chooseRoot. A mode other than 0 makes the value field apply; mode
// 0 derives the value from the class.
void setRunoutOptions(StructureContext& ctx, const runout_settings& s)
{
    runout_options& o = ctx.mod.bien;
    o.bien_det_mode = s.bien_det_mode;
    o.bien_det_class_hkl = s.bien_det_class_hkl;
    o.bien_det_base = s.bien_det_base;
    o.bien_det_value = s.bien_det_value;
    o.bien_zag_mode = s.bien_zag_mode;
    o.bien_zag_class_hkl = s.bien_zag_class_hkl;
    o.bien_zag_base = s.bien_zag_base;
    o.bien_zag_value = s.bien_zag_value;
}

// One slot more than n is needed because slot 0 is not used for records. Lists grow but never
// shrink, new slots are zero, and a negative n counts as 0.
void RunoutTable::reserveRecords(int n)
{
    const std::size_t need = std::size_t(std::max(n, 0)) + 1;
    for (auto* v : {&bbkh, &bbkk, &bbkv, &ktkr, &lhh})
        if (v->size() < need) v->resize(need, 0);
    if (kp.size() < need) kp.resize(need, 0.0f);
}

int get_good_zag_base(StructureContext& ctx, int s, int r, int k, const RunoutList16& c, int n)
{
    // Any surface other than the root simply hangs on the root. The root cannot be its own base,
    // so it takes the first candidate on a different surface: with root 3 and candidates on 3 and
    // 7 the answer is 7. Failing that it takes k, or 0 if k is the root itself.
    if (s != r) return r;
    for (int m = 1; m <= n; ++m) {
        const int e = c[m];
        if (e < 1) bounds_failure("runout candidate", e, 1, kRunoutDimsMax);
        if (ctx.common.lk[e] != s) return ctx.common.lk[e];
    }
    return k != s ? k : 0;
}

// Replaces each vl -1 nominal by its distance from the vl 0 entry at the end of its chain, and
// makes that entry's surface the base. A dimension of 30 built on one of 20, which starts at a vl
// 0 entry of 0, becomes 50. Results are written in place, so later chains through a resolved
// dimension are shorter.
void ffnomrad(StructureContext& ctx)
{
    auto& c = ctx.common;
    const int il = c.il;
    for (int i = 1; i <= il; ++i) {
        if (c.vl[i] != -1) continue;
        float x = c.lp[i];
        int cur = i;
        std::string walked = std::to_string(c.lk[i]);
        // A chain of dimensions visits each dimension at most once; a longer walk has closed
        // on itself without reaching the axis.
        for (int steps = 0;; ++steps) {
            if (steps > il) {
                ctx.svc->errout("K015", {MsgParam::I(c.lk[i]), MsgParam::I(c.dirs[i]), MsgParam::C(fit(walked, 132))},
                                c.ltkr[i], 2);
                break;
            }
            int j = 0;
            // The next link must be dimensioned in the direction of the starting entry. If none
            // is, K011 is reported and this dimension keeps its nominal and base.
            for (int e = 1; e <= il && j == 0; ++e)
                if (c.lk[e] == c.lh[cur] && c.dirs[e] == c.dirs[i]) j = e;
            if (j == 0) {
                ctx.svc->errout("K011", {MsgParam::I(c.lk[i]), MsgParam::I(c.dirs[i]), MsgParam::I(c.lh[cur])},
                                c.ltkr[i], 2);
                break;
            }
            if (c.vl[j] == 0) {
                c.lp[i] = std::fabs(x - c.lp[j]);
                c.lh[i] = c.lk[j];
                break;
            }
            x += c.lp[j];
            cur = j;
            walked += " " + std::to_string(c.lk[j]);
        }
    }
}

void ffnomlin(StructureContext& ctx)
{
    auto& c = ctx.common;
    // Picks the nominal of largest magnitude, sign included, from entries with vl 0 or 1. All vl 1
    // entries then get half of it: 10, -80 and 40 all become -40. Their individual nominals are
    // lost.
    float m = 0.0f;
    for (int i = 1; i <= c.il; ++i)
        if (c.vl[i] != -1 && std::fabs(c.lp[i]) > std::fabs(m)) m = c.lp[i];
    for (int i = 1; i <= c.il; ++i)
        if (c.vl[i] == 1) c.lp[i] = m * 0.5f;
}

void ffdir(StructureContext& ctx)
{
    auto& c = ctx.common;
    auto& dir = ctx.tvl.dir;
    std::int16_t counts[10] = {};
    // -1 marks an empty slot. Its count stays 0, so its sort key is 0 while the keys of used
    // directions are negative.
    for (long k = 1; k <= 10; ++k) dir[k] = -1;
    int n = 0;
    for (int i = 1; i <= c.il; ++i) {
        if (c.lh[i] == 0) continue;
        int found = 0;
        for (int k = 1; k <= n && found == 0; ++k)
            if (dir[k] == c.dirs[i]) found = k;
        if (found != 0) {
            ++counts[found - 1];
            continue;
        }
        ++n;
        if (n > 10) bounds_failure("directions", n, 1, 10);
        // The message already comes with the tenth distinct direction, which is still stored; an
        // eleventh ends in the bounds failure above.
        if (n == 10) ctx.svc->errout("K006", {MsgParam::I(10)}, c.ltkr[i], 0);
        dir[n] = c.dirs[i];
        counts[n - 1] = 1;
    }
    std::int16_t a[10], keys[10], r[20];
    for (int k = 0; k < 10; ++k) {
        a[k] = dir[k + 1];
        // Counts are negated so that the most frequent direction has the smallest key.
        keys[k] = std::int16_t(-counts[k]);
    }
    isrt(a, keys, r, 10, 1, 0);
    for (int k = 0; k < 10; ++k) dir[k + 1] = r[k];
}

void ffbien(StructureContext& ctx, int tab, RunoutTable& t, bool& fullset)
{
    auto& m = ctx.mod.ffbien;
    auto& opt = ctx.mod.runoutOptions();
    const auto& c = ctx.common;
    if (tab == 2) m.detzag = "ZAG ";
    fullset = false;
    // The work lists hold kRunoutDimsMax entries and are indexed by dimension, so a longer list
    // has to be refused before anything is filled.
    if (c.il > kRunoutDimsMax) {
        ctx.svc->errout("E999");
        return;
    }
    const int il = c.il;
    auto w = std::make_unique<Work>();
    t.reserveRecords(std::max(t.iik, il));
    // Step 2: set-up of the table.
    if (tab == 1) {
        // For the part, bbkv holds one grade per dimension, which is why the table was reserved
        // for at least il slots. For the blank it holds one grade per record and is spread over
        // the dimensions by the rule below.
        for (int i = 1; i <= il; ++i) w->bkv[i] = at(t.bbkv, i);
        if (opt.bien_det_base != 0) {
            const int k = posIn(ctx, opt.bien_det_base, il);
            if (k == 0) {
                ctx.svc->errout("WBAD", {MsgParam::I(opt.bien_det_base)});
                // Clearing the option makes chooseRoot fall back to bazsrt_det instead of reading
                // entry 1 as the named base.
                opt.bien_det_base = 0;
            } else {
                w->ibaz = 1;
                w->indbaz[1] = i16(k);
            }
        }
        m.bien_current_class_hkl = opt.bien_det_class_hkl;
        m.bien_current_mode = opt.bien_det_mode;
        m.bien_current_value = opt.bien_det_value;
    } else if (tab == 2) {
        if (opt.bien_zag_base != 0) {
            const int k = posIn(ctx, opt.bien_zag_base, il);
            const auto& tt = ctx.ttr;
            // Counts the leading rows that share the nop of row 1. The named base must occur in
            // kh1 or tk within that group and also have a dimension, otherwise it is dropped.
            int n = 0;
            while (n < tt.it && tt.nop[n + 1] == tt.nop[1]) ++n;
            bool found = false;
            for (int j = 1; j <= n && !found; ++j) found = tt.kh1[j] == opt.bien_zag_base;
            for (int j = 0; j <= n - 1 && !found; ++j) found = tt.tk[j] == opt.bien_zag_base;
            if (k > 0 && found) {
                w->ibaz = 1;
                w->indbaz[1] = i16(k);
            } else {
                if (opt.bien_zag_base != kNotSet) ctx.svc->errout("WBAZ", {MsgParam::I(opt.bien_zag_base)});
                opt.bien_zag_base = 0;
            }
        }
        m.bien_current_class_hkl = opt.bien_zag_class_hkl;
        m.bien_current_mode = opt.bien_zag_mode;
        m.bien_current_value = opt.bien_zag_value;
        auto rule = [&](int d, int b) {
            // The lowest positive grade wins, and the value comes from the same record. Records
            // graded 14, 12 and 16 on one surface leave 12 with that record's kp.
            if ((at(t.bbkv, b) > 0 && w->bkv[d] > at(t.bbkv, b)) || w->bkv[d] == 0) {
                w->bkv[d] = at(t.bbkv, b);
                w->bienvalue[d] = at(t.kp, b);
            }
        };
        for (int b = 1; b <= t.iik; ++b) {
            if (at(t.bbkh, b) > 0) {
                ++w->zag_setbien_nums;
                w->zag_setbienh[w->zag_setbien_nums] = at(t.bbkh, b);
                w->zag_setbienk[w->zag_setbien_nums] = at(t.bbkk, b);
            }
            if (at(t.bbkh, b) != 0) {
                for (int d = 1; d <= il; ++d)
                    if (c.lk[d] == at(t.bbkh, b)) rule(d, b);
            } else {
                // candidates() compares this count with iik to see whether any record brings a
                // base at all.
                ++w->noBase;
            }
            for (int d = 1; d <= il; ++d)
                if (c.lk[d] == at(t.bbkk, b)) rule(d, b);
        }
    } else {
        ctx.svc->fatalmsg1("FFBIEN tab=" + int2_to_str(std::int16_t(tab)));
        ctx.svc->errout("E999");
        return;
    }
    // Step 3: candidate bases.
    if (!candidates(ctx, tab, t, *w, fullset)) return;
    // Step 4: nominals and directions of the part.
    if (tab == 1) {
        // The radial chains go first because they add up nominals of other entries in the same
        // direction, and ffnomlin overwrites those with vl 1.
        ffnomrad(ctx);
        ffnomlin(ctx);
        ffdir(ctx);
    }
    chooseRoot(ctx, tab, t, *w);         // step 5
    complete(ctx, tab, t, *w);           // step 6
    kindsAndValues(ctx, tab, t, *w);     // step 7
    // Sorting comes last because it needs the completed bases and carries the values along with
    // their records. The blank's records keep their order.
    if (tab == 1) ffbien_order(ctx, t);  // step 8
    if (ctx.svc->debugOn()) {
        for (int i = 1; i <= t.iik; ++i)
            ctx.svc->debug(TextLine() << m.detzag << " record " << i << ": " << int(at(t.bbkh, i)) << " -> "
                                      << int(at(t.bbkk, i)) << " value " << at(t.kp, i));
    }
}

}  // namespace core
