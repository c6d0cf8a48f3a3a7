// core/results/prchema.cpp: the dimension scheme of a direction and its Graphviz file.
#include "core/results/prchema.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/results/results_text.h"
#include "core/results/tolerances.h"
#include "core/structure/flagnl2.h"
#include "core/structure/getcep_m.h"
#include "core/structure/koord.h"

namespace core {
namespace {

std::int16_t subop(const com_ttr& t, long i) { return t.subnop[i] > 0 ? t.subnop[i] : 0; }

/// A row number per surface number over the range of surfaces given when it is made (0: none;
/// a surface outside the range has none). It holds what its owner puts in and is valid as long
/// as the rows it was filled from do not change.
class SurfaceRows {
public:
    void cover(std::int16_t s)
    {
        lo_ = std::min<int>(lo_, s);
        hi_ = std::max<int>(hi_, s);
    }
    void clear() { rows_.assign(hi_ >= lo_ ? std::size_t(hi_ - lo_ + 1) : 0, 0); }
    long get(std::int16_t s) const { return s >= lo_ && s <= hi_ ? rows_[std::size_t(s - lo_)] : 0; }
    void set(std::int16_t s, long row) { rows_[std::size_t(s - lo_)] = row; }
    /// Keeps the first row given for the surface.
    void setFirst(std::int16_t s, long row)
    {
        long& r = rows_[std::size_t(s - lo_)];
        if (r == 0) r = row;
    }

private:
    int lo_ = 32767, hi_ = -32768;
    std::vector<long> rows_;
};

/// The first entry number of every (surface, stage) pair of a list, found in a hash table of
/// the pairs (open addressing). It holds the pairs as they were added and is valid while the
/// list it was made from does not change (each user below says why that holds).
class PairIndex {
public:
    explicit PairIndex(long size) { added_.reserve(std::size_t(size > 0 ? size : 0)); }
    void add(std::int16_t surface, std::int16_t stage, long entry)
    {
        added_.push_back({key(surface, stage), std::int32_t(entry)});
    }
    /// Makes the table: the first entry added with a pair is the one kept.
    void finish()
    {
        std::size_t n = 16;
        int bits = 4;
        while (n < 2 * added_.size()) n *= 2, ++bits;
        slots_.assign(n, Slot{});
        mask_ = n - 1;
        shift_ = 32 - bits;
        for (const Slot& a : added_) {
            std::size_t i = slotOf(a.key);
            while (slots_[i].entry != 0 && slots_[i].key != a.key) i = (i + 1) & mask_;
            if (slots_[i].entry == 0) slots_[i] = a;
        }
        added_.clear();
    }
    /// The first entry with the pair, or 0 when none has it.
    long find(std::int16_t surface, std::int16_t stage) const
    {
        const std::uint32_t k = key(surface, stage);
        for (std::size_t i = slotOf(k);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.entry == 0) return 0;
            if (s.key == k) return s.entry;
        }
    }

private:
    struct Slot {
        std::uint32_t key = 0;
        std::int32_t entry = 0;  ///< 0: an empty slot (entries start at 1; a list's fit 16 bits)
    };
    static std::uint32_t key(std::int16_t surface, std::int16_t stage)
    {
        return std::uint32_t(std::uint16_t(surface)) << 16 | std::uint16_t(stage);
    }
    /// The high bits of the key times a large odd number: every bit of the key counts.
    std::size_t slotOf(std::uint32_t k) const { return std::size_t((k * 0x9E3779B1u) >> shift_) & mask_; }
    std::vector<Slot> added_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    int shift_ = 28;
};

/// The vertices 1..count by (surface `npov`, stage `et`), for the vertex numbering (step 5),
/// which looks up some thousand pairs. Made after the vertices are sorted; `npov` and `et` do
/// not change until the numbering ends.
PairIndex vertexIndex(const com_ttr& t, long count)
{
    PairIndex ix(count);
    for (long k = 1; k <= count; ++k) ix.add(t.npov[k], t.et[k], k);
    ix.finish();
    return ix;
}

/// The vertex of the pair through the index; a pair the index lacks goes to etnew, which
/// reports it as it always has.
std::int16_t vertexNumber(ResultsContext& rc, const PairIndex& ix, std::int16_t count, std::int16_t surface,
                          std::int16_t stage)
{
    const long k = ix.find(surface, stage);
    return k > 0 ? std::int16_t(k) : etnew(rc, count, surface, stage);
}

/// Vertices in the order of their coordinates, equal coordinates in their present order (what a
/// stable bubble sort over `x` gives).
void sortVertices(com_ttr& t, long count)
{
    bool anyNan = false;
    bool sorted = true;
    for (long k = 1; k <= count; ++k) {
        anyNan = anyNan || std::isnan(t.x[k]);
        if (k > 1 && t.x[k] < t.x[k - 1]) sorted = false;
    }
    if (sorted) return;
    if (anyNan) {
        // No order among the coordinates: the pairwise swaps alone say where each vertex ends.
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (long k = 1; k < count; ++k) {
                if (t.x[k + 1] < t.x[k]) {
                    std::swap(t.x[k], t.x[k + 1]);
                    std::swap(t.npov[k], t.npov[k + 1]);
                    std::swap(t.et[k], t.et[k + 1]);
                    swapped = true;
                }
            }
        }
        return;
    }
    struct Vertex {
        float x;
        std::int16_t npov, et;
    };
    std::vector<Vertex> v;
    v.reserve(std::size_t(count));
    for (long k = 1; k <= count; ++k) v.push_back({t.x[k], t.npov[k], t.et[k]});
    std::stable_sort(v.begin(), v.end(), [](const Vertex& a, const Vertex& b) { return a.x < b.x; });
    for (long k = 1; k <= count; ++k) {
        const Vertex& e = v[std::size_t(k - 1)];
        t.x[k] = e.x;
        t.npov[k] = e.npov;
        t.et[k] = e.et;
    }
}

void fatalStop(ResultsContext& rc, std::string_view text)
{
    rc.sc.svc->fatalmsg1(text);
    rc.sc.svc->errout("E999");
}

void debugLine(ResultsContext& rc, std::initializer_list<FmtValue> v) { rc.sc.svc->debug(free_record(v)); }

void debugFormat(ResultsContext& rc, std::string_view layout, std::initializer_list<FmtValue> v)
{
    for (const std::string& r : format_records(layout, v).records) rc.sc.svc->debug(r);
}

/// The vertices of the finished part around the coordinate step.
void debugKoorddet(ResultsContext& rc, bool before)
{
    const StructureContext& sc = rc.sc;
    const com_ttr& t = sc.ttr;
    debugLine(rc, {std::string("PRCHEMA KoordDet****************************************** IK IT: "),
                   std::int32_t(sc.common.ik), std::int32_t(t.it)});
    std::string dirs;
    for (long d = 1; d <= kDirectionMax; ++d) dirs += " " + std::to_string(sc.tvl.dir[d]);
    debugLine(rc, {std::string("OptDrI, OptDr, Dr, Dir ")});
    debugLine(rc, {std::int32_t(sc.tvl.optimization), std::int32_t(sc.tvl.optimization_work),
                   std::int32_t(sc.tvl.direction), dirs, std::string("PrinBien:"), std::int32_t(sc.tvl.prinbien)});
    debugLine(rc, {std::string("NPOV(k), ET(k), X(k), MZLs(k)=GetKType(NPov(k)) ")});
    for (long k = 1; k <= sc.common.ik + 1; ++k)
        debugLine(rc, {std::string(before ? "0KoordDet:" : "KoordDet:"), std::int32_t(t.npov[k]), std::int32_t(t.et[k]),
                       double(t.x[k]), std::int32_t(getktype(sc, t.npov[k]))});
    if (sc.tvl.direction != 99) debugLine(rc, {std::string(before ? "0KOORDDET CALL" : "KOORDDET CALL")});
}

/// The table of the technological dimensions with their stages and the allowances.
void debugStages(ResultsContext& rc, std::string_view title, std::string_view allowanceHead)
{
    const com_ttr& t = rc.sc.ttr;
    const tvl_common& c = rc.sc.common;
    debugLine(rc, {});
    rc.sc.svc->debug(blanks(10) + cp866s(title));
    rc.sc.svc->debug(blanks(10) + cp866s("БАЗОВАЯ  ОБРАБАТ. ИДЕНТ МИН.ЗН.  КВАЛИТЕТ  ВЕРХН. НИЖН."));
    rc.sc.svc->debug(blanks(10) + cp866s("ПОВЕРХН. ПОВЕРХН.       ПРИПУСКА ТОЧНОСТИ  ОТКЛ.  ОТКЛ."));
    for (long i = 1; i <= t.it; ++i)
        for (const std::string& r :
             format_records("(' ОП.',2I4,' -',2I4,' -',I2,'  L',I3,F9.3,I6,F10.3,F7.3)",
                            {std::int32_t(t.nop[i]), std::int32_t(t.th[i]), std::int32_t(rc.stages.the[i]),
                             std::int32_t(t.tk[i]), std::int32_t(rc.stages.tke[i]), std::int32_t(i), double(t.z[i]),
                             std::int32_t(t.kt[i]), double(t.boz[i]), double(t.hoz[i])})
                 .records)
            rc.sc.svc->debug(cp866s(r));
    debugLine(rc, {});
    rc.sc.svc->debug(cp866s("             ОПЕРАЦИОННЫЕ ПРИПУСКИ"));
    rc.sc.svc->debug(cp866s(allowanceHead));
    for (long j = 1; j <= t.iz; ++j)
        debugFormat(rc, "('  Z',I3,I5,' -',I3,I5,' -',I3,F8.3)",
                    {std::int32_t(j), std::int32_t(t.zh[j]), std::int32_t(rc.sc.ttr03.zhe[j]), std::int32_t(t.zk[j]),
                     std::int32_t(rc.sc.ttr03.zke[j]), double(t.zt[j])});
    auto list = [&](const char* name, const auto& l, long n) {
        std::vector<FmtValue> v;
        for (long k = 1; k <= n; ++k) v.emplace_back(std::int32_t(l[k]));
        rc.sc.svc->debug(name);
        for (const std::string& r : format_records("(1x,20I4)", std::span<const FmtValue>(v.data(), v.size())).records)
            rc.sc.svc->debug(r);
    };
    list("ZL=", c.zl, c.il);
    list("ZS=", c.zs, c.is);
    debugLine(rc, {});
}

}  // namespace

std::int16_t etnew(ResultsContext& rc, std::int16_t count, std::int16_t surface, std::int16_t stage)
{
    const com_ttr& t = rc.sc.ttr;
    for (long k = 1; k <= count; ++k)
        if (t.npov[k] == surface && t.et[k] == stage) return std::int16_t(k);
    if (rc.sc.svc->debugOn()) {
        const FmtOutput out = format_records(
            "(1X,'ДЛЯ ВЕРШИНЫ ',I4,' - ',I4,' НЕ НАЙДЕН НОВЫЙ НОМЕР Т.К. НЕПРАВИЛЬНО НАЙДЕН ЭТАП "
            "ОБРАБОТКИ. PRCHEMA ')",
            {std::int32_t(surface), std::int32_t(stage)});
        for (const std::string& r : out.records) rc.run.units.write_record(rc.run.filesys.uout, cp866s(r));
    }
    fatalStop(rc, " PRCHEMA: Для вершин не найден новый номер т.к. неверно найден этап обработки!");
    return -1;
}

void prchem_stages(ResultsContext& rc)
{
    com_ttr& t = rc.sc.ttr;
    StructureServices& svc = *rc.sc.svc;
    eq_ttr03_stages& st = rc.stages;
    const long it = t.it;
    const long count = t.ntechcoord;
    // Rows per surface: the last vertex, the first blank row starting at it and the last row so
    // far ending at it. Vertices and the technology rows do not change here; the last row
    // ending at a surface is moved on as each row gets its stages.
    SurfaceRows lastVertexOf, firstBlankFrom, lastEndingAt;
    for (long k = 1; k <= count; ++k) lastVertexOf.cover(t.npov[k]);
    lastVertexOf.clear();
    for (long k = 1; k <= count; ++k) lastVertexOf.set(t.npov[k], k);
    for (long i = 1; i <= it; ++i) {
        firstBlankFrom.cover(t.th[i]);
        lastEndingAt.cover(t.tk[i]);
    }
    firstBlankFrom.clear();
    lastEndingAt.clear();
    auto lastStage = [&](std::int16_t s) -> std::int16_t {
        const long k = lastVertexOf.get(s);
        return k > 0 ? t.et[k] : std::int16_t(0);
    };
    auto t606 = [&](long i) { svc.errout("T606", {MsgParam::I(t.tk[i]), MsgParam::I(t.nop[i])}, t.ttr[i], t.tcol[3]); };

    // Blank rows: the leading rows of the first operation, unless one of them removes an allowance.
    long izag = 0;
    while (izag < it && t.nop[izag + 1] == t.nop[1]) ++izag;
    for (long i = 1; i <= izag; ++i)
        if (t.z[i] > kAllowanceGiven) {
            izag = 0;
            break;
        }
    if (svc.debugOn()) svc.debug(TextLine() << " PRCHEMA izag begin: 1 " << izag);

    for (long i = 1; i <= izag; ++i) {
        if (lastVertexOf.get(t.th[i]) == 0 || lastVertexOf.get(t.tk[i]) == 0) {
            t606(i);
            return;
        }
        st.the[i] = lastStage(t.th[i]);
        st.tke[i] = lastStage(t.tk[i]);
        firstBlankFrom.setFirst(t.th[i], i);
        lastEndingAt.set(t.tk[i], i);
    }
    long first = 1;
    if (izag > 0) {
        if (izag == it) return;
        const long i = izag + 1;
        bool known = false;
        for (long j = 1; j < i && !known; ++j) known = t.tk[j] == t.th[i] || t.th[j] == t.th[i];
        if (!known) {
            svc.errout("T605", {MsgParam::I(t.nop[i])}, t.ttr[i], t.tcol[12]);
            t606(i);
            return;
        }
        first = izag + 1;
    }
    for (long i = first; i <= it; ++i) {
        // Start stage.
        long j = lastEndingAt.get(t.th[i]);
        if (j >= 1) {
            st.the[i] = st.tke[j];
        } else {
            const long b = firstBlankFrom.get(t.th[i]);
            if (b >= 1) {
                st.the[i] = st.the[b];
            } else {
                if (lastVertexOf.get(t.th[i]) == 0) {
                    t606(i);
                    return;
                }
                st.the[i] = lastStage(t.th[i]);
            }
        }
        // End stage: one allowance later than the surface's previous machining.
        auto fromBlankOrVertex = [&](bool& found) -> std::int16_t {
            const long b = firstBlankFrom.get(t.tk[i]);
            found = true;
            if (b >= 1) return std::int16_t(st.the[b] - 1);
            if (lastVertexOf.get(t.tk[i]) == 0) {
                found = false;
                return 0;
            }
            return lastStage(t.tk[i]);
        };
        j = lastEndingAt.get(t.tk[i]);
        bool found = true;
        std::int16_t e = j >= 1 ? std::int16_t(st.tke[j] - 1) : fromBlankOrVertex(found);
        if (!found) {
            t606(i);
            return;
        }
        if (e < 0) {
            svc.errout("T604", {MsgParam::I(t.tk[i])}, t.ttr[i], t.tcol[5]);
            // Taken afresh once from the blank or the vertex list; a second negative stage is
            // not retried (it would give the same answer for ever) but held at 0.
            e = fromBlankOrVertex(found);
            if (!found) {
                t606(i);
                return;
            }
            if (e < 0) e = 0;
        }
        st.tke[i] = e;
        lastEndingAt.set(t.tk[i], i);
    }
    if (svc.debugOn()) svc.debug(TextLine() << " PRCHEMA izag end: " << it << " " << izag);
    for (long i = 1; i <= izag; ++i) t.z[i] = kBlankRowAllowance;
}

std::string getzedgename(std::int16_t surface, std::int16_t operation, std::int16_t suboperation,
                         std::string_view prefix)
{
    std::string s = "\"" + std::string(trimr(prefix)) + std::to_string(surface) + ":" + std::to_string(operation);
    if (suboperation != 0) s += "." + std::to_string(suboperation);
    return s + "\"";
}

std::int16_t getoperforz(const dot_allowance_index& ix, std::int16_t surface, std::int16_t stage)
{
    for (long k = 1; k <= ix.izz; ++k)
        if (ix.zsurf[k] == surface && ix.zcount[k] == stage) return ix.zoper[k];
    return -1;
}

std::int16_t getoperforzdot(const dot_allowance_index& ix, std::int16_t surface, std::int16_t stage)
{
    for (long k = 1; k <= ix.izz; ++k)
        if (ix.zsurf[k] == surface && ix.zcount[k] == stage) return ix.zdotoper[k];
    return -1;
}

void getoperforctrl(const ResultsContext& rc, std::int16_t surface, std::int16_t operation, std::int16_t& opOut,
                    std::int16_t& stageOut)
{
    const com_ttr& t = rc.sc.ttr;
    opOut = -1;
    stageOut = -1;
    for (long i = 1; i <= t.it && i <= kSchemeDimMax; ++i) {
        if (t.nop[i] > operation) break;
        if (t.tk[i] == surface) {
            opOut = t.nop[i];
            stageOut = rc.stages.tke[i];
        }
        if (t.th[i] == surface) {
            opOut = t.nop[i];
            stageOut = rc.stages.the[i];
        }
    }
}

void generatedotforgraphviz(ResultsContext& rc, std::string_view title, std::string_view prefix)
{
    RunContext& run = rc.run;
    com_ttr& t = rc.sc.ttr;
    dot_allowance_index& ix = rc.zindex;
    generateheadportion(run);
    const std::string_view pre = trimr(prefix);
    // One line at a time, with room for the longest line below (the allowances' lines hold the
    // prefix): made where it is written, or in the buffer when it goes as a record of its own.
    const std::size_t room = kDotEdgeBeginRoom + 192 + pre.size();
    std::string buffer(room, ' ');
    char* const l = buffer.data();
    auto put = [](char* p, std::string_view v) { return std::copy(v.begin(), v.end(), p); };
    auto write = [&](auto&& make) { writeGraphRecord(run.units, room, l, make); };
    for (long i = 1; i <= t.it; ++i) {
        if (t.z[i] > kAllowancePresent) {
            if (ix.izz >= kDotAllowanceIndexMax)
                return fatalStop(rc, " PRCHEMA: Переполнение внутреннего массива припусков графа!");
            ++ix.izz;
            ix.zsurf[ix.izz] = t.tk[i];
            ix.zcount[ix.izz] = rc.stages.tke[i];
            ix.zoper[ix.izz] = t.nop[i];
            ix.zdotoper[ix.izz] = subop(t, i);
        }
        // The label's first four characters, blank-padded (byte by byte: a copy of a length
        // known only here would be a call).
        const std::string label = dimLabel(rc.sc, int(i));
        write([&](char* p) {
            p = putEdgeLineBegin(p, t.th[i], rc.stages.the[i], t.tk[i], rc.stages.tke[i]);
            p = put(p, "[label=");
            for (std::size_t c = 0; c < 4; ++c) *p++ = c < label.size() ? label[c] : ' ';
            return put(p, "];");
        });
    }
    // The allowance index is complete here and does not change below: its entries are found
    // by (surface, stage) as getoperforz and getoperforzdot find them (the first entry).
    PairIndex entries(ix.izz);
    for (long k = 1; k <= ix.izz; ++k) entries.add(ix.zsurf[k], ix.zcount[k], k);
    entries.finish();
    for (long j = 1; j <= t.iz; ++j) {
        const std::int16_t zhe = rc.sc.ttr03.zhe[j], zke = rc.sc.ttr03.zke[j];
        const long e = entries.find(t.zh[j], zhe);
        const std::int16_t op = e > 0 ? ix.zoper[e] : std::int16_t(-1);
        const std::int16_t sub = e > 0 ? ix.zdotoper[e] : std::int16_t(-1);
        write([&](char* p) {
            p = putEdgeLineBegin(p, t.zh[j], zhe, t.zk[j], zke);
            p = put(p, "[label=\"");
            for (const char ch : pre) *p++ = ch;  // a byte or two: no call for the copy
            // Three signed 16-bit numbers and two separators at most.
            p = putDotNumber(p, t.zh[j]);
            *p++ = ':';
            p = putDotNumber(p, op);
            if (sub != 0) {
                *p++ = '.';
                p = putDotNumber(p, sub);
            }
            return put(p, "\", arrowhead=tee, style=dotted];");
        });
    }
    generatekh_kkportion(run);
    const com_bin& b = rc.sc.bin;
    for (long j = 1; j <= b.CNTRL_K_ALL; ++j) {
        if (b.drk[j] != rc.sc.tvl.direction) continue;
        std::int16_t op = 0, s1 = 0, s2 = 0;
        getoperforctrl(rc, b.thk[j], b.nopk[j], op, s1);
        getoperforctrl(rc, b.tkk[j], b.nopk[j], op, s2);
        write([&](char* p) {
            p = putEdgeLineBegin(p, b.thk[j], s1, b.tkk[j], s2);
            p = put(p, "[label=");
            p = putKEdgeName(p, b.thk[j], b.tkk[j], "k");
            return put(p, ", penwidth=2.0, color=\"red\", arrowhead=empty,fontcolor=\"red\"];");
        });
    }
    const tvl_common& c = rc.sc.common;
    auto filled = [&](std::int16_t surface) {
        write([&](char* p) {
            p = put(p, "  ");
            p = putNodeName(p, surface, 0);
            return put(p, "[style=filled];");
        });
    };
    if (c.ik > 0) filled(c.kh[1]);
    for (long i = 1; i <= c.ik; ++i) filled(c.kk[i]);
    generateendportion(run, title);
}

std::string graphFileName(const ResultsContext& rc)
{
    std::string name = std::string(trimr(rc.sc.files.prjroot)) + "TIRVELO.GV";
    if (rc.sc.tvl.prinbien != 1) name += char('0' + rc.sc.tvl.direction % 10);
    return name;
}

void prchem(ResultsContext& rc)
{
    StructureContext& sc = rc.sc;
    com_ttr& t = sc.ttr;
    const bool pass1 = sc.tvl.prinbien == 1;

    // The scheme's stage arrays hold fewer rows than the technology table.
    if (t.it > kSchemeDimMax)
        return fatalStop(rc,
                         " PRCHEMA: Переполнение внутренних массивов по количеству технологических размеров схемы!");
    long allowances = 0;
    for (long i = 1; i <= t.it; ++i)
        if (t.z[i] > kAllowanceGiven) ++allowances;
    if (allowances > kSchemeAllowanceMax)
        return fatalStop(rc, " PRCHEMA: Переполнение внутренних массивов по количеству припусков схемы!");

    // 1. Coordinates.
    const bool debug = sc.svc->debugOn();
    if (debug) debugKoorddet(rc, true);
    koorddet(sc);
    if (debug) debugKoorddet(rc, false);
    if (sc.tvl.direction != 99 && sc.params.norlith_vx_cmd == 0) rc.sdc = rc.nb.savedetailcoord(rc);
    koordprip(sc);

    // 2, 3. Blank rows and stages.
    prchem_stages(rc);
    if (debug) debugStages(rc, "      ТЕХНОЛОГИЧЕСКИЕ БИЕНИЯ", "          НАЧАЛО   КОНЕЦ   МИН.ЗНАЧЕНИЕ");

    // 4. Vertices in the order of their coordinates (a stable bubble sort).
    const long count = t.ntechcoord;
    if (!pass1) sortVertices(t, count);

    if (debug) {
        rc.sc.svc->debug(cp866s("РАСПЕЧАТКА КООРДИНАТ ВЕРШИН"));
        rc.sc.svc->debug(cp866s("НОМЕРА     КООРДИНАТЫ   НОМЕРА"));
        rc.sc.svc->debug(cp866s("ПОВ-СТЕЙ                ВЕРШИН"));
        for (long k = 1; k <= count; ++k)
            debugLine(rc, {std::int32_t(t.npov[k]), std::int32_t(t.et[k]), double(t.x[k]), std::int32_t(k)});
    }

    // 5. Vertex numbers.
    const std::int16_t n = std::int16_t(count);
    {
        const PairIndex vx = vertexIndex(t, n);
        for (long i = 1; i <= sc.common.ik; ++i) {
            t.kh1[i] = vertexNumber(rc, vx, n, sc.common.kh[i], 0);
            t.kk1[i] = vertexNumber(rc, vx, n, sc.common.kk[i], 0);
        }
        for (long i = 1; i <= t.it; ++i) {
            t.th1[i] = vertexNumber(rc, vx, n, t.th[i], rc.stages.the[i]);
            t.tk1[i] = vertexNumber(rc, vx, n, t.tk[i], rc.stages.tke[i]);
        }
        for (long j = 1; j <= t.iz; ++j) {
            t.zhet[j] = vertexNumber(rc, vx, n, t.zh[j], sc.ttr03.zhe[j]);
            t.zket[j] = vertexNumber(rc, vx, n, t.zk[j], sc.ttr03.zke[j]);
        }
    }

    if (debug)
        debugStages(rc, "      ТЕХНОЛОГИЧЕСКИЕ РАЗМЕРЫ С ЭТАПАМИ ОБРАБОТКИ", "     НАЧАЛО   КОНЕЦ   МИН.ЗНАЧЕНИЕ");

    // 6. Allowance-location flags not given. Every row asks for the first drawing dimension of
    // its pair of surfaces: the pairs are indexed once (the drawing dimensions do not change here).
    if (!pass1) {
        const DimensionPairs pairs(sc.common);
        for (long i = 1; i <= t.it; ++i) {
            const int flag = flagnl2(sc, pairs, t.th[i], t.tk[i], float(t.th1[i]), float(t.tk1[i]));
            if (t.nl[i] == -10000) t.nl[i] = std::int16_t(flag);
        }
    }

    // 7. Graph file.
    if (sc.common.makedotfile != 0) {
        rc.zindex.clear();
        open_write_check(rc.run, kUnitGraphFile, graphFileName(rc));
        std::string title;
        if (pass1) {
            title = replacestr(trimr(sfout(rc.run.formats, 4, 1000)), "#13", std::string(1, '\r'));
        } else {
            title = replacestr(trimr(sfout(rc.run.formats, 4, 1001)), "#DIR",
                               std::string(1, char('0' + sc.tvl.direction % 10)));
        }
        generatedotforgraphviz(rc, trimr(title), pass1 ? "wZ" : "Z");
        rc.run.units.close(kUnitGraphFile);
    }
}

}  // namespace core
