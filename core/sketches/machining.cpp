// core/sketches/machining.cpp: machining sets and operation sequences.
#include "core/sketches/machining.h"

#include <cstdlib>
#include <span>

#include "core/base/errout_m.h"
#include "core/base/run_context.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/sketch_geometry.h"
#include "core/sketches/sketch_tables.h"

namespace core {

namespace {

// Collects the machined surfaces and works out which surfaces of a contour exist, or are cut, at
// one operation. generatemachiningset fills the list that setmachiningsurfbold later scans, so it
// has to run first. makeoperseq starts a sequence and makeopernotctr extends it through the same
// seq and n. The lists searched here count from 1, which leaves 0 free to mean "not found".
long find_in(const auto& list, long n, std::int16_t v)
{
    for (long i = 1; i <= n; ++i)
        if (list[i] == v) return i;
    return 0;
}

}  // namespace

void generatemachiningset(SketchRun& s)
{
    sketchdefs& cd = s.cd;
    const com_ttr& t = s.ctx.ttr;
    // Read before the sort below, which may put another operation in front.
    const std::int16_t first = cd.operationSeq[1];
    for (long i = 1; i <= t.it; ++i) {
        if (t.nop[i] == first) continue;
        // A full list stops the collecting only; the sort and the dump still run on what was
        // stored.
        if (cd.MachinigListSize >= kMachiningMax) {
            errout(s.ctx, "E999");
            break;
        }
        // The size is not reset here, so rows of successive calls accumulate.
        ++cd.MachinigListSize;
        cd.surfMachinigList[cd.MachinigListSize] = t.tk[i];
        cd.surfMachinigListNR[cd.MachinigListSize] = t.th[i];
        cd.nopMachinigList[cd.MachinigListSize] = t.nop[i];
    }
    std::int16_t ops[kOperationMax];
    for (long i = 1; i <= cd.operationSeqSize; ++i) ops[i - 1] = cd.operationSeq[i];
    bublesortabs(std::span<std::int16_t>(ops, kOperationMax), cd.operationSeqSize);
    for (long i = 1; i <= cd.operationSeqSize; ++i) cd.operationSeq[i] = ops[i - 1];
    printdumptechnologicaldata(s);
}

void makeoperseq(SketchRun& s, std::int16_t oper, SurfSeqList& seq, std::int16_t& n)
{
    sketchdefs& cd = s.cd;
    const int a = std::abs(oper);
    seq.fill(0);
    n = 0;
    for (long k = 1; k <= cd.surfSeqSize; ++k) {
        const contour_item& it = cd.surfSeq[k];
        if (!testset(it.sAttr, attr_realSurf)) continue;
        const std::int16_t surf = it.sID;
        long ip = find_in(cd.surfListT, cd.ListTSize, surf);
        if (ip == 0) {
            errout(s.ctx, "GR32", {ErrArg::I(1, a), ErrArg::I(2, surf)});
            continue;  // the surface is named by no technological dimension: left out
        }
        // A listed twin decides when the surface appears: with 12 from operation 5 and 412 from
        // operation 20, operation 10 skips the surface and operation 20 stores it, still as 12.
        if (const long twin = find_in(cd.surfListT, cd.ListTSize, static_cast<std::int16_t>(surf + 400))) ip = twin;
        if (a < cd.nopListT[ip]) continue;
        if (n >= kItemMax) {
            errout(s.ctx, "E999");
            return;
        }
        seq[++n] = surf;
    }
}

void makeopernotctr(SketchRun& s, std::int16_t oper, SurfSeqList& seq, std::int16_t& n)
{
    sketchdefs& cd = s.cd;
    const int a = std::abs(oper);
    for (long j = 1; j <= cd.ListTSize; ++j) {
        if (cd.nopListT[j] > a) continue;
        // The search covers entries appended by this loop too, so a surface listed twice is added
        // once. Numbers are compared as they stand: 412 is added even if 12 is present.
        if (find_in(seq, n, cd.surfListT[j]) != 0) continue;
        if (n >= kItemMax) {
            errout(s.ctx, "E999");
            return;
        }
        seq[++n] = cd.surfListT[j];
    }
}

bool isitinmaincontourset(SketchRun& s, std::int16_t oper, const SurfSeqList& seq, std::int16_t n)
{
    const Tmaincontourbyoperset* entry = nullptr;
    for (const auto& e : s.cd.maincontourbyoperset)
        if (e.oper == oper) {
            entry = &e;
            break;
        }
    if (!entry) {
        errout(s.ctx, "GR31", {ErrArg::I(1, oper)});
        return false;  // no main contour to test against: the short sequence is refused
    }
    // Keeps only the last surface absent from the main contour: for main 3, 5, 7 and sequence 5,
    // 9, 11 it ends as 11, and 9 has no say. Zero means nothing is absent.
    std::int16_t last = 0;
    for (long i = 1; i <= n; ++i) {
        bool in_main = false;
        for (long k = 0; k < entry->size; ++k)
            if (entry->seq[static_cast<std::size_t>(k)] == seq[i]) in_main = true;
        if (!in_main) last = seq[i];
    }
    if (last == 0 || n == 0) return true;
    return isitaxe(s.ctx, s.pr, last);
}

void setmachiningsurfbold(SketchRun& s, std::int16_t oper)
{
    sketchdefs& cd = s.cd;
    for (long m = 1; m <= cd.MachinigListSize; ++m) {
        if (cd.nopMachinigList[m] != oper) continue;
        const std::int16_t nr = cd.surfMachinigListNR[m];
        std::int16_t surf = cd.surfMachinigList[m];
        const std::int16_t dp = static_cast<std::int16_t>(std::abs(is_dim_xto_coating(s.ctx, nr, surf, 1, 0)));
        // The contour carries the native number, so 212 is looked up as 12 when dp is 200.
        if (dp == 200) surf = static_cast<std::int16_t>(surf - 200);
        bool found = false;
        for (long k = 1; k <= cd.surfSeqSize && !found; ++k) found = cd.surfSeq[k].sID == surf;
        // Second try for a number above 400 absent from the contour: 412 becomes 12. A row still
        // unmatched marks nothing.
        if (!found && surf > 400) {
            surf = static_cast<std::int16_t>(surf - 400);
            for (long k = 1; k <= cd.surfSeqSize && !found; ++k) found = cd.surfSeq[k].sID == surf;
        }
        if (!found) continue;
        // No stop at the first match, since a surface may occupy several items.
        for (long k = 1; k <= cd.surfSeqSize; ++k) {
            contour_item& it = cd.surfSeq[k];
            if (it.sID != surf) continue;
            it.sAttr = addset(it.sAttr, attr_MACHINING);
            // An axis keeps the machining mark but gets neither bold nor layer marks.
            if (istypeisaxe(it.sType)) continue;
            it.sAttr = addset(it.sAttr, attr_BOLD);
            if (dp == 200) it.sAttr = addset(it.sAttr, attr_XTO_MAKE);
            if (dp == 400) it.sAttr = addset(it.sAttr, attr_COAT_MAKE);
        }
    }
}

void save_surfseq_contour(sketchdefs& cd)
{
    // Copies every slot, not just the used ones, into the single save area; a second save
    // overwrites the first.
    for (long i = 1; i <= kItemMax; ++i) cd.surfseqonecontour[i] = cd.surfSeq[i];
    cd.surfseqonecontoursize = cd.surfSeqSize;
}

void rest_surfseq_contour(sketchdefs& cd)
{
    for (long i = 1; i <= kItemMax; ++i) cd.surfSeq[i] = cd.surfseqonecontour[i];
    cd.surfSeqSize = cd.surfseqonecontoursize;
}

void reconvertxtocoating(std::int16_t& surf)
{
    // 212 and 412 both become 12; 200, 400 and numbers from 600 up stay unchanged.
    if (surf >= 201 && surf <= 399)
        surf = static_cast<std::int16_t>(surf - 200);
    else if (surf >= 401 && surf <= 599)
        surf = static_cast<std::int16_t>(surf - 400);
}

}  // namespace core
