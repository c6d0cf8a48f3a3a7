// core/sketches/notcontour.cpp: surfaces on no contour and the not-contour file.
#include "core/sketches/notcontour.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/contour_files.h"
#include "core/sketches/machining.h"
#include "core/sketches/sketch_geometry.h"

namespace core {

namespace {

/// Working lists of the ordering.
constexpr long kOrderMax = 200;

long find_in(const auto& list, long n, std::int16_t v)
{
    for (long i = 1; i <= n; ++i)
        if (list[i] == v) return i;
    return 0;
}

}  // namespace

void notcontourgenerate_ctr_no_coord(SketchRun& s)
{
    sketchdefs& cd = s.cd;
    const long n = cd.ListTSize;
    if (n > kOrderMax) {
        errout(s.ctx, "E999");
        return;
    }
    std::vector<std::int32_t> keys(static_cast<std::size_t>(n));
    std::vector<std::int16_t> index(static_cast<std::size_t>(n));
    for (long i = 1; i <= n; ++i) {
        keys[static_cast<std::size_t>(i - 1)] = getconeindexvalue(static_cast<std::int32_t>(i), cd.surfListT[i]);
        index[static_cast<std::size_t>(i - 1)] = static_cast<std::int16_t>(i);
    }
    bublesort_index(keys, index, static_cast<int>(n));
    std::vector<std::int16_t> surf(static_cast<std::size_t>(n)), nop(static_cast<std::size_t>(n));
    for (long i = 1; i <= n; ++i) {
        surf[static_cast<std::size_t>(i - 1)] = cd.surfListT[index[static_cast<std::size_t>(i - 1)]];
        nop[static_cast<std::size_t>(i - 1)] = cd.nopListT[index[static_cast<std::size_t>(i - 1)]];
    }
    for (long i = 1; i <= n; ++i) {
        cd.surfListT[i] = surf[static_cast<std::size_t>(i - 1)];
        cd.nopListT[i] = nop[static_cast<std::size_t>(i - 1)];
        cd.surfSeq[i].sID = cd.surfListT[i];
    }
    cd.surfSeqSize = static_cast<std::int16_t>(n);
}

void makenotcontoursurfscoords(std::int16_t, std::int16_t dir, float coord, float& x1, float& y1, float& x2, float& y2)
{
    if (dir == 2) {
        x1 = x2 = kNoCoord;
        y1 = y2 = coord;
    } else if (dir == 1) {
        y1 = y2 = kNoCoord;
        x1 = x2 = coord;
    }
}

std::int16_t calctechoitempartnotcontoursurfs(SketchRun& s, const SurfSeqList& surfs, std::int16_t count,
                                              std::int16_t oper)
{
    static const std::string kText = cp866(" CONTOUR: Ошибка обработки внеконтурной поверхности:");
    std::int16_t result = 0;
    for (long i = 1; i <= count; ++i) {
        const long p = find_in(s.cd.surfListT, s.cd.ListTSize, surfs[i]);
        if (p == 0) {
            fatalmsg1(s.ctx, kText);
            continue;
        }
        if (std::abs(oper) >= s.cd.nopListT[p]) ++result;
    }
    return result;
}

std::int16_t check_xto_coat_items(SketchRun& s)
{
    std::int16_t k = 0;
    for (long i = 1; i <= s.cd.surfSeqSize; ++i)
        if (is_surf_xto_coating(s.ctx.common, s.cd.surfSeq[i].sID) > 0) ++k;
    return k;
}

bool detail_coord(const SketchRun& s, std::int16_t surf, float& coord)
{
    for (long i = 1; i < s.pr.detailsurfitsize; ++i)
        if (s.pr.detailsurfit_surf[i] == surf) {
            coord = s.cd.detailsurfit_coord[i];
            return true;
        }
    coord = kNoCoord;
    return false;
}

SurfacePositions::SurfacePositions(std::span<const std::int16_t> values)
{
    const auto inTable = [](std::int16_t v) { return v >= 0 && v <= kTableMax; };
    int hi = -1;
    for (const std::int16_t v : values)
        if (inTable(v) && v > hi) hi = v;
    first_.assign(static_cast<std::size_t>(hi + 1), 0);
    // Backwards, so that the first of equal values is the one kept.
    for (std::size_t i = values.size(); i-- > 0;)
        if (inTable(values[i])) first_[static_cast<std::size_t>(values[i])] = static_cast<std::int32_t>(i + 1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::int16_t v = values[i];
        if (inTable(v) || std::any_of(others_.begin(), others_.end(), [v](const Other& o) { return o.value == v; }))
            continue;
        others_.push_back({v, static_cast<std::int32_t>(i + 1)});
    }
}

long SurfacePositions::find(std::int16_t v) const
{
    if (v >= 0 && static_cast<std::size_t>(v) < first_.size()) return first_[static_cast<std::size_t>(v)];
    for (const Other& o : others_)
        if (o.value == v) return o.first;
    return 0;
}

namespace {

/// The lookups of the writer by surface number: the detail surface items (coordinate and kind)
/// and the surface directions, as detail_coord, getsurftype and getdirbysurf find them (the
/// first matching entry). The lists do not change while the file is written; each index is
/// made at its first use, so a bounds stop of a list comes where the plain search would stop.
class LtrLookups {
public:
    explicit LtrLookups(SketchRun& s) : s_(s) {}

    float coord(std::int16_t surf)
    {
        if (!items_) items_.emplace(list(s_.pr.detailsurfit_surf, s_.pr.detailsurfitsize));
        const long i = items_->find(surf);
        // detail_coord looks at the items before the count, getsurftype at the count too.
        return i != 0 && i < s_.pr.detailsurfitsize ? s_.cd.detailsurfit_coord[i] : kNoCoord;
    }
    std::int16_t type(std::int16_t surf)
    {
        if (!items_) items_.emplace(list(s_.pr.detailsurfit_surf, s_.pr.detailsurfitsize));
        if (const long i = items_->find(surf)) return s_.pr.detailsurfit_kind[i];
        return getsurftype(s_.ctx, s_.pr, surf);  // reports the surface not found
    }
    std::int16_t dir(std::int16_t surf)
    {
        if (!dirs_) {
            std::vector<std::int16_t> v;
            for (long i = 1; i <= s_.pr.savedsurflistcurrdirsize; ++i) v.push_back(s_.pr.savedsurflistcurrdir(i, 1));
            dirs_.emplace(v);
        }
        if (const long i = dirs_->find(surf)) return s_.pr.savedsurflistcurrdir(i, 2);
        return getdirbysurf(s_.pr, surf);
    }
    /// True when type(surf) and dir(dirSurf) are found in the lists (nothing reported: asking
    /// again gives the same answers); type and dir have been asked for once before.
    bool found(std::int16_t surf, std::int16_t dirSurf) const
    {
        return items_ && dirs_ && items_->find(surf) != 0 && dirs_->find(dirSurf) != 0;
    }

private:
    template <class List>
    static std::vector<std::int16_t> list(const List& l, long n)
    {
        std::vector<std::int16_t> v;
        for (long i = List::lo; i < List::lo + n && i <= List::hi; ++i) v.push_back(l[i]);
        return v;
    }

    SketchRun& s_;
    std::optional<SurfacePositions> items_, dirs_;
};

/// The coating list of the writer: entries 1..kLtrListMax, 0 where none was put, and the
/// first entry holding a value as first_position finds it. The entries that are not 0 are
/// kept in order of their positions, and set() keeps them so (every change of the list goes
/// through it), so a value other than 0 is found among the few entries put, not over the
/// whole list.
class CoatingMarks {
public:
    CoatingMarks() : v_(static_cast<std::size_t>(kLtrListMax + 1), 0) {}
    void set(long j, std::int16_t value)
    {
        std::int16_t& e = v_.at(static_cast<std::size_t>(j));
        const auto at = std::lower_bound(put_.begin(), put_.end(), j);
        if (e == 0 && value != 0) put_.insert(at, j);
        if (e != 0 && value == 0) put_.erase(at);
        e = value;
    }
    /// The 1-based position of the first entry equal to v, 0 when none.
    long first(std::int16_t v) const
    {
        if (v == 0) return first_position(v_.data() + 1, kLtrListMax, v);
        for (const long j : put_)
            if (v_[static_cast<std::size_t>(j)] == v) return j;
        return 0;
    }

private:
    std::vector<std::int16_t> v_;  ///< by position; 0 unused
    std::vector<long> put_;        ///< the positions of the entries other than 0, in order
};

/// The number of entries of the machining list by (operation, surface), in a hash table with
/// open addressing made at the first question from the list as it stands then (it does not
/// change while the file is written). count() is the number of entries of the surface at the
/// operation.
class MachinedByOperation {
public:
    explicit MachinedByOperation(const sketchdefs& cd) : cd_(cd) {}
    long count(std::int16_t op, long surf)
    {
        if (surf < INT16_MIN || surf > INT16_MAX) return 0;
        if (slots_.empty()) make();
        const std::uint32_t k = key(op, static_cast<std::int16_t>(surf));
        for (std::size_t i = slotOf(k);; i = (i + 1) & mask_) {
            const Slot& e = slots_[i];
            if (e.count == 0) return 0;
            if (e.key == k) return e.count;
        }
    }

private:
    struct Slot {
        std::uint32_t key = 0;
        std::int32_t count = 0;  ///< 0: an empty slot
    };
    static std::uint32_t key(std::int16_t op, std::int16_t surf)
    {
        return std::uint32_t(std::uint16_t(op)) << 16 | std::uint16_t(surf);
    }
    std::size_t slotOf(std::uint32_t k) const { return std::size_t((k * 0x9E3779B1u) >> shift_) & mask_; }
    void make()
    {
        const long n = std::max<long>(cd_.MachinigListSize, 0);
        std::size_t size = 16;
        int bits = 4;
        while (size < 2 * static_cast<std::size_t>(n)) size *= 2, ++bits;
        slots_.assign(size, Slot{});
        mask_ = size - 1;
        shift_ = 32 - bits;
        for (long m = 1; m <= n; ++m) {
            const std::uint32_t k = key(cd_.nopMachinigList[m], cd_.surfMachinigList[m]);
            std::size_t i = slotOf(k);
            while (slots_[i].count != 0 && slots_[i].key != k) i = (i + 1) & mask_;
            slots_[i].key = k;
            ++slots_[i].count;
        }
    }

    const sketchdefs& cd_;
    std::vector<Slot> slots_;  ///< empty until the first question
    std::size_t mask_ = 0;
    int shift_ = 28;
};

/// What is kept of a surface's line (see writenotcontoursurfstofile): where its text stands
/// in the kept texts, the lengths of the parts before its attribute, of the attribute and after
/// it, and the attribute the kept text holds; and the same line with a second attribute, once
/// the surface has had one (`second`).
struct KeptLine {
    std::uint32_t at = 0;
    std::uint16_t headLen = 0, attrLen = 0, tailLen = 0;
    std::int16_t attr = 0;
    bool second = false;
    std::uint32_t at2 = 0;
    std::uint16_t attrLen2 = 0;
    std::int16_t attr2 = 0;
};

/// The kept lines by a 32-bit key, in a hash table with open addressing that grows as lines
/// are added (entries are only added, never changed or taken out).
class KeptLines {
public:
    KeptLine* find(std::uint32_t key)
    {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = slotOf(key);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.key == key) return &s.line;
        }
    }
    /// Adds the line of a key not yet added.
    void add(std::uint32_t key, const KeptLine& line)
    {
        if (2 * (size_ + 1) > slots_.size()) grow();
        place(key, line);
        ++size_;
    }

private:
    struct Slot {
        std::uint32_t key = 0;
        bool used = false;
        KeptLine line;
    };
    std::size_t slotOf(std::uint32_t k) const { return std::size_t((k * 0x9E3779B1u) >> shift_) & mask_; }
    void place(std::uint32_t key, const KeptLine& line)
    {
        std::size_t i = slotOf(key);
        while (slots_[i].used) i = (i + 1) & mask_;
        slots_[i] = Slot{key, true, line};
    }
    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t n = old.empty() ? 256 : 2 * old.size();
        slots_.assign(n, Slot{});
        mask_ = n - 1;
        shift_ = 32 - std::countr_zero(n);
        for (const Slot& s : old)
            if (s.used) place(s.key, s.line);
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0, mask_ = 0;
    int shift_ = 24;
};

}  // namespace

void writenotcontoursurfstofile(SketchRun& s, const ItemTable& items, std::int16_t n)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    const tvl_common& c = ctx.common;
    open_write_check(ctx, kUnitLtr, std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.LTR");
    LtrLookups look(s);
    // One line buffer for the file; the single coordinate is formatted once for its four places.
    std::string text, coordText;
    text.reserve(160);
    auto line = [&](std::int16_t sid, std::int32_t dir, std::int16_t type, std::int16_t attr, float coord) {
        text.clear();
        append_ctr_segment_ints(text, sid, dir, kNoContour, type, attr, 0, 0);
        coordText.clear();
        append_ctr_real(coordText, coord);
        for (int k = 0; k < 4; ++k) text += coordText;
        ctx.units.write_record(kUnitLtr, text);
    };
    // The line of a surface differs between its portions only in its attribute: the rest (the
    // surface, its direction, kind and coordinate) is formatted at its first line and kept by
    // (surface written, surface of the direction). Kept only where the lookups found the
    // surface in the lists, which do not change while the file is written; a surface they
    // report is asked for again at every line, as before.
    // A line with an attribute of the kept texts is that text (written from where it is kept);
    // the first line with another attribute is kept as the second text.
    KeptLines keptAt;  ///< `at`, `at2` in `kept`
    std::string kept;
    auto surfaceLine = [&](std::int16_t written, std::int16_t dirSurf, std::int16_t attr) {
        const std::uint32_t key = std::uint32_t(std::uint16_t(written)) << 16 | std::uint16_t(dirSurf);
        if (KeptLine* f = keptAt.find(key)) {
            KeptLine& k = *f;
            const std::size_t around = std::size_t(k.headLen) + k.tailLen;
            if (attr == k.attr) {
                ctx.units.write_record(kUnitLtr, std::string_view(kept).substr(k.at, around + k.attrLen));
                return;
            }
            if (k.second && attr == k.attr2) {
                ctx.units.write_record(kUnitLtr, std::string_view(kept).substr(k.at2, around + k.attrLen2));
                return;
            }
            text.assign(kept, k.at, k.headLen);
            append_ctr_int(text, attr);
            text.append(kept, k.at + k.headLen + k.attrLen, k.tailLen);
            ctx.units.write_record(kUnitLtr, text);
            if (!k.second) {
                k.second = true;
                k.at2 = std::uint32_t(kept.size());
                k.attrLen2 = std::uint16_t(text.size() - around);
                k.attr2 = attr;
                kept.append(text);
            }
            return;
        }
        const float coord = look.coord(written);
        line(written, look.dir(dirSurf), look.type(written), attr, coord);
        if (!look.found(written, dirSurf)) return;
        // text is the line just written: its four leading numbers (each a blank and its
        // digits), the attribute, the rest.
        std::size_t headLen = 0;
        for (int field = 0; field < 4; ++field) headLen = text.find(' ', headLen + 1);
        std::string attrText;
        append_ctr_int(attrText, attr);
        const std::size_t tailAt = headLen + attrText.size();
        keptAt.add(key, KeptLine{std::uint32_t(kept.size()), std::uint16_t(headLen), std::uint16_t(attrText.size()),
                                 std::uint16_t(text.size() - tailAt), attr});
        kept.append(text);
    };
    auto header = [&](std::int32_t oper, std::int32_t count) {
        text.clear();
        append_ctr_header_line(text, kNoCoord, kNoCoord, oper, count);
        ctx.units.write_record(kUnitLtr, text);
    };
    // Part portion.
    std::int16_t layers = 0;
    for (long i = 1; i <= n; ++i)
        if (is_surf_xto_coating(c, items[i].sID) > 0) ++layers;
    header(kDetailOper, n - layers);
    for (long i = 1; i <= n; ++i) {
        const std::int16_t sid = items[i].sID;
        if (is_surf_xto_coating(c, sid) > 0) continue;
        std::int16_t attr = attr_realSurf;
        if (issurfcone_cat(sid)) attr = addset(attr, attr_CONESIDE);
        surfaceLine(sid, sid, attr);
    }
    // Operation portions, in the order of the absolute operation numbers.
    std::vector<std::int16_t> ops(static_cast<std::size_t>(cd.operationSeqSize));
    for (long i = 1; i <= cd.operationSeqSize; ++i) ops[static_cast<std::size_t>(i - 1)] = cd.operationSeq[i];
    bublesortabs(ops, static_cast<int>(ops.size()));
    CoatingMarks coating;
    MachinedByOperation machined(cd);
    std::vector<std::int16_t> surfs;
    surfs.reserve(static_cast<std::size_t>(kLtrListMax));
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const std::int16_t op = ops[k];
        surfs.clear();
        for (long j = 1; j <= cd.ListTSize; ++j) {
            if (cd.nopListT[j] > std::abs(op)) continue;
            const std::int16_t sj = cd.surfListT[j];
            if (is_surf_xto(c, sj) > 0) continue;
            if (sj <= 199 && is_surf_coating(c, static_cast<std::int16_t>(sj + 400)) > 0) {
                const auto twin = static_cast<std::int16_t>(-(sj + 400));
                const bool marked = coating.first(twin) != 0;
                if (!marked) {
                    if (j > kLtrListMax) {
                        errout(ctx, "E999");
                        return;
                    }
                    coating.set(j, static_cast<std::int16_t>(sj + 400));
                }
                continue;
            }
            if (static_cast<long>(surfs.size()) >= kLtrListMax) {
                errout(ctx, "E999");
                return;
            }
            surfs.push_back(sj);
        }
        header(op, static_cast<std::int32_t>(surfs.size()));
        // The entries of a surface (or of the base of a coating twin) machined at this
        // operation act alike, so only their number counts.
        const auto entries = [&](long surf) { return machined.count(op, surf); };
        for (const std::int16_t sx : surfs) {
            std::int16_t attr = attr_realSurf;
            const bool layer = is_surf_coating(c, sx) > 0;
            if (k != 0 && look.type(sx) != 4) {
                // Every entry takes one mark of the twin from the coating list; an entry left
                // without one makes the surface machined here.
                long n = entries(sx) + (layer ? entries(sx - 400) : 0);
                for (; n > 0; --n) {
                    if (const long q = coating.first(sx)) {
                        coating.set(q, static_cast<std::int16_t>(-sx));
                        continue;
                    }
                    attr = 25;
                    break;
                }
            }
            if (issurfcone_cat(sx)) attr = addset(attr, attr_CONESIDE);
            std::int16_t written = sx;
            if (layer) reconvertxtocoating(written);
            surfaceLine(written, sx, attr);
        }
    }
    ctx.units.close(kUnitLtr);
}

}  // namespace core
