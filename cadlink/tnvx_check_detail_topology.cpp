// cadlink/tnvx_check_detail_topology.cpp: part topology check.
#include "cadlink/tnvx_check_detail_topology.h"

#include "model/tvl_const.h"

#include <cmath>
#include <exception>

namespace tvl::cad {

namespace {

/// Moves both ends of a segment towards each other by `d`.
TSegmentF shortened(const TSegmentF& s, double d)
{
    // The angle points from p1 to p2, so `d` moves p1 forward and `-d` moves p2 back: (0,0)-(10,0)
    // with 0.9 becomes (0.9,0)-(9.1,0).
    const double a = angle2points(s.p1, s.p2);
    return {Polar(s.p1, a, d), Polar(s.p2, a, -d)};
}

/// Ascending selection sort: the smallest of the rest (the first of equals) is swapped in only
/// when strictly smaller, so equal values keep their order.
template <class T, class Key>
void selectionSort(std::vector<T>& v, Key key)
{
    // Written as `i + 1 < size` because `size() - 1` would wrap round to a huge number for an
    // empty vector.
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        std::size_t m = i;
        for (std::size_t j = i + 1; j < v.size(); ++j)
            if (key(v[j]) < key(v[m])) m = j;
        if (key(v[m]) < key(v[i])) std::swap(v[i], v[m]);
    }
}

}  // namespace

std::pair<int, int> CheckSelfCross(const std::vector<TSegmentF>& segs, int count)
{
    // A negative count means the whole vector; a count that is too large is cut to its size, so
    // the indices below stay in range.
    const int n = count < 0 ? int(segs.size()) : std::min(count, int(segs.size()));
    constexpr double kParallel = 0.001;
    for (int j = 0; j < n; ++j) {
        TSegmentF a = shortened(segs[std::size_t(j)], kOuterShorten);
        // Runs over every other segment, not just the later ones: the two are trimmed by different
        // amounts, so a pair can give another answer with the roles exchanged.
        for (int i = 0; i < n; ++i) {
            if (i == j) continue;
            TSegmentF b = shortened(segs[std::size_t(i)], kInnerShorten);
            const double cross =
                double(a.p2.x - a.p1.x) * double(b.p2.y - b.p1.y) - double(a.p2.y - a.p1.y) * double(b.p2.x - b.p1.x);
            // The cross product is near zero for parallel segments, which are skipped here even
            // when they overlap. It grows with length: two perpendicular segments of 10 give 9.8 *
            // 8.2 = 80.36.
            if (std::fabs(cross) <= kParallel) continue;
            // The inner index comes first. Callers use both as positions in `segs`, so the order
            // of that vector must match any list kept beside it.
            if (IsSegmentsIntersect(a.p1, a.p2, b.p1, b.p2)) return {i, j};
        }
    }
    return {-11111, -11111};
}

// Returns x of the first point for direction 0 and y for direction 1. An empty lookup or a surface
// it does not know gives kNotGivenCoord without an error text; another direction also fills MSG
// and DIR.
float TTopologyCheck::GetSURF_ELEVATION(std::int32_t sID, int dir)
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!m_lookup || !m_lookup(sID, x1, y1, x2, y2)) return float(kNotGivenCoord);
    if (dir == 0) return x1;
    if (dir == 1) return y1;
    ERROR_Check_Detail_Topology.MSG = "ERROR in Table DIR: " + std::to_string(dir) + " GetSURF_ELEVATION";
    ERROR_Check_Detail_Topology.DIR = dir;
    return float(kNotGivenCoord);
}

// Groups the real surfaces by contour and direction, sorts each group by computed coordinate and,
// if asked, compares that order with the order by table coordinate. The segments gathered on the
// way feed the crossing search at the end. The first problem found ends the check with its code.
int TTopologyCheck::Check_Detail_Topology(const std::string& file, bool use_CONTOUR, bool use_SURF_tbl_coords)
{
    if (!use_CONTOUR && !use_SURF_tbl_coords) return 0;
    _Topology_ERROR& E = ERROR_Check_Detail_Topology;
    // DIR is not reset here, so it keeps its earlier value unless a branch below writes it.
    E.MSG.clear();
    try {
        CtrDetailPortion part = Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(file);
        if (!part.found) {
            E.MSG = "err_Check_Detail_Topology_Files: " + file;
            return err_Check_Detail_Topology_Files;
        }
        struct Item {
            std::int32_t sID;
            float computed, table;
        };
        std::vector<TSegmentF> collected;
        std::vector<std::int32_t> collectedIDs;
        int lastDir = 0;
        // Without contours there is one pass in which the contour filter is off, so surfaces of
        // different contours are ordered together.
        const int firstContour = use_CONTOUR ? 1 : 0, lastContour = use_CONTOUR ? 5 : 0;
        for (int contour = firstContour; contour <= lastContour; ++contour) {
            for (int dir = 0; dir <= 9; ++dir) {
                std::vector<Item> group;
                for (const TCTRline& s : part.SurfsCTR_ONE_oper_Data) {
                    // Surfaces above attr_realSurf drop out before the direction test, so their
                    // direction cannot cause the TooManyDirs error.
                    if (s.coordDir != dir || s.sAttr > attr_realSurf) continue;
                    if (use_CONTOUR && s.sContour_ID != contour) continue;
                    if (dir != 0 && dir != 1) {
                        E.MSG = "ERROR in LTR DIR: " + std::to_string(dir) + " Check_Detail_Topology";
                        E.DIR = dir;
                        return err_Check_Detail_Topology_TooManyDirs;
                    }
                    group.push_back({s.sID, float(dir == 0 ? s.x1 : s.y1), 0});
                    collected.push_back({PointFloat(s.x1, s.y1), PointFloat(s.x2, s.y2)});
                    // Grows in step with `collected`, so an index returned by CheckSelfCross also
                    // finds the surface id.
                    collectedIDs.push_back(s.sID);
                }
                if (group.empty()) continue;
                lastDir = dir;
                selectionSort(group, [](const Item& i) { return i.computed; });
                // The table coordinates are needed only for the comparison with the table; a
                // table without coordinates must not stop the crossing test.
                if (!use_SURF_tbl_coords) continue;
                for (Item& it : group) {
                    it.table = GetSURF_ELEVATION(it.sID, dir);
                    // Catches the not-given value from GetSURF_ELEVATION before it can take part
                    // in the sort as if it were a real coordinate.
                    if (it.table <= kMissingTableCoord) {
                        E.MSG = "ERROR in coords of surf: " + std::to_string(it.sID) + " Check_Detail_Topology";
                        E.DIR = dir;
                        return err_Check_Detail_Topology_Internal;
                    }
                }
                // Starts from the computed order, so a tie in the table raises no false mismatch:
                // computed 1 2 3 with table values 0, 15, 15 needs no swap.
                std::vector<Item> tableOrder = group;
                selectionSort(tableOrder, [](const Item& i) { return i.table; });
                for (std::size_t k = 0; k < group.size(); ++k) {
                    // The ids are compared place by place. For 1 2 3 against 1 3 2 the loop stops
                    // at the second place and names surface 2, the one the computed order has
                    // there.
                    if (group[k].sID == tableOrder[k].sID) continue;
                    auto orderText = [](const std::vector<Item>& v) {
                        std::string t;
                        for (const Item& i : v) t += " " + std::to_string(i.sID);
                        return t;
                    };
                    E.DIR = dir;
                    E.MSG = "Ошибка в топологии облика детали. Поверхность: " + std::to_string(group[k].sID) +
                            "\r\n\"Координатная\" очередность поверхностей по направлению " + std::to_string(dir) +
                            " заданная в таблице \"Поверхности\":\r\n" + orderText(tableOrder) +
                            "\r\nПолученная при размерном анализе \"Расчетная\" очередность поверхностей:\r\n" +
                            orderText(group);
                    return err_Check_Detail_Topology_TOPOLOGY;
                }
            }
        }
        // The crossing search runs for contours without the table. With both flags set, the order
        // comparison alone decides.
        if (use_CONTOUR && !use_SURF_tbl_coords) {
            auto [i, j] = CheckSelfCross(collected);
            if (i != -11111) {
                E.DIR = lastDir;
                E.MSG = "Ошибка в топологии облика детали. Самопересечение поверхностей " +
                        std::to_string(collectedIDs[std::size_t(i)]) + " и " +
                        std::to_string(collectedIDs[std::size_t(j)]) +
                        " контура.\r\nВыполните расчет №2 - \"Генерация эскиза ДЕТАЛИ\" с запретом использования\r\n"
                        "координат (таблица \"Поверхности\") в модели интеграции размерного каркаса.";
                return err_Check_Detail_Topology_SelfCross;
            }
        }
        return 0;
    } catch (const std::exception&) {
        // Turns an exception from reading or checking into a return code, so the caller has no
        // std::exception to handle.
        E.MSG = "Внутренняя ошибка системы";
        E.DIR = err_Check_Detail_Topology_Failure;
        return err_Check_Detail_Topology_Failure;
    }
}

// Requires a part portion with at least one real surface, then looks up both surfaces of each
// dimension in the table until a sign is wrong. A missing portion gives -2, and one without real
// surfaces gives -1.
int TTopologyCheck::Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM(
    const std::string& ctr, const std::string& dim, const std::function<void(const std::string&)>& warn)
{
    ERROR_Check_Detail_Topology.MSG.clear();
    CtrDetailPortion part = Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(ctr);
    int last = -1;
    if (!part.found) {
        ERROR_Check_Detail_Topology.MSG = "err_Check_Detail_Topology_Files: " + ctr;
        last = -2;
    } else {
        // Keeps the one-based place of the last real surface; what matters below is whether there
        // was one.
        for (std::size_t i = 0; i < part.SurfsCTR_ONE_oper_Data.size(); ++i)
            if (part.SurfsCTR_ONE_oper_Data[i].sAttr <= attr_realSurf) last = int(i + 1);
    }
    if (last < 1) return last;
    DimDetailPortion dims = Read_DIM_DETAIL_PORTION_to_DimsDIM_ONE_oper_Data(dim);
    // A size of zero or less is handed on as the result, so an empty dimension portion with size 0
    // reads the same as no wrong sign.
    if (dims.segSize <= 0) return dims.segSize;
    for (const TDimensionSet& d : dims.DimsDIM_ONE_oper_Data) {
        const float a = GetSURF_ELEVATION(d.iNR, d.iDIR), b = GetSURF_ELEVATION(d.iKR, d.iDIR);
        // A positive sign is refused when surface NR lies above surface KR along the direction of
        // the dimension.
        if (a > b && d.iZNAK > 0) {
            if (warn)
                warn("Ошибка в знаке номинала размера: " + std::to_string(d.iNR) + " - " + std::to_string(d.iKR) +
                     " Номинал=" + d.sNOM);
            return d.iIDTTRRAW;
        }
    }
    return 0;
}

}  // namespace tvl::cad
