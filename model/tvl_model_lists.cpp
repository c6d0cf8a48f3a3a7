// model/tvl_model_lists.cpp: the lists the model derives from its surfaces and part dimensions
// (contour list, surface coordinates, operations in which a surface is hidden on the board, surfaces
// outside the dimension frame), the drawing-grid relink, and the horizontal ordering of the
// dimension trees of each direction.
#include "model/tvl_model.h"

#include "model/tnvx_ovek_horiz_graphsort.h"
#include "model/tvl_data.h"
#include "model/tvl_geom.h"
#include "model/tvl_oper.h"
#include "model/tvl_tnvx_tkr_graph_check.h"
#include "model/tvl_xto_coat.h"

#include <cmath>
#include <cstdlib>

namespace tvl {

namespace {
std::string itos(std::int32_t v) { return std::to_string(v); }
}  // namespace

// ---- contour list ------------------------------------------------------------------------------------

std::string TTvlModel::MakeGroupSurfList()
{
    // Each row adds one item: the surface text, with "*" in front when its weight entry is 0, and
    // brackets around a run of neighbouring rows that share a non-empty group. Rows 1, 2, 3, 4
    // with groups "", "A", "A", "" and a zero weight on 3 give "1,(2,*3),4".
    std::string list, prevGroup;
    bool open = false, prevMarked = false;
    for (int i = 1; i <= m_surfsPARAMarr.count(); ++i) {
        const TModelRow& row = m_surfsPARAMarr[std::size_t(i)];
        std::string item = row[iSURF_ID];
        const std::int32_t n = StrToIntDefTVL(item, -999);
        bool marked = prevMarked;  // numbers outside 1..4198 keep the marking of the row before
        if (n >= 1 && n < maxSurfsNum4199) {
            // The range test must come first, because the surface number itself is the index into
            // the weight array.
            marked = m_SurfWeightAndDir[_idsurf_][std::size_t(n)] == 0;
        } else if (n >= maxSurfsNum4199) {
            platformMessage("ERROR 0 of too big surf:" + itos(n));
            WriteError(_BadSurfID_is_too_BIG_, {itos(n)}, {indTableSURF, iSURF_ID, i});
        } else if (n == -999) {
            // Text that is no number ends the carried marking, so the rows after it do not inherit
            // a "*" from before it.
            marked = false;
        }
        prevMarked = marked;
        const std::string& group = row[iSURF_GROUP];
        std::string text;
        // Comparing with the previous row means a group that returns further down gets a second
        // pair of brackets. A group of one row opens and closes on the same item, as in "(5)".
        if (group != prevGroup && !open && !group.empty()) {
            text += "(";
            open = true;
        }
        if (marked) text += "*";
        text += item;
        if (open) {
            // The bracket is closed by looking one row ahead. The count test keeps the index
            // inside the array on the last row, where an open bracket is closed in any case.
            const std::string nextGroup =
                i < m_surfsPARAMarr.count() ? m_surfsPARAMarr[std::size_t(i + 1)][iSURF_GROUP] : "";
            if (nextGroup != group || i == m_surfsPARAMarr.count()) {
                text += ")";
                open = false;
            }
        }
        list += text + ",";
        prevGroup = group;
    }
    // Drops the comma left after the last item. Without rows the text is empty, and pop_back on an
    // empty string is undefined behaviour.
    if (!list.empty()) list.pop_back();
    // The whole list is kept: cutting it would lose surfaces of contour 0.
    return list;
}

// ---- surfaces from the drawing, relink ---------------------------------------------------------------

int TTvlModel::TransfertDetailDimsToDetailSurfs()
{
    // Rebuilds the surfaces table from the end surfaces of the drawing rows, in drawing order.
    // Skipped rows leave no gap, since n advances just for accepted ones, and an end surface named
    // by two dimensions gets two rows.
    ClearTABLEarr(m_aSURF);
    int n = 0;
    for (int r = 1; r <= m_aTKR.maxRow; ++r) {
        if (TrimTVL(m_aTKR.at(0, r)) == "*") continue;
        const std::int32_t kr = StrToIntDefTVL(m_aTKR.at(iTKR_KK, r), 0);
        if (IsSurfIsXTOorCOATviaDelta(kr)) continue;
        if (IsItSurfTypeBIEN(FromUTF8toModelCodePage(CP866ToUTF8(m_aTKR.at(iTKR_TPov_HIDEGRID, r))))) continue;
        // Tested before n grows, so exactly _MAX_SURFS_ rows can be stored. The next acceptable
        // row is reported once and ends the copy, and the rows already taken stay.
        if (n >= _MAX_SURFS_) {
            WriteError(_BadTableTooManyRows_, {"surfaces", itos(_MAX_SURFS_)});
            break;
        }
        ++n;
        // The three cells are copied as they are, still in CP866; the type was converted above
        // just for the runout test.
        m_aSURF.at(iSURF_ID, n) = m_aTKR.at(iTKR_KK, r);
        m_aSURF.at(iSURF_TYPE, n) = m_aTKR.at(iTKR_TPov_HIDEGRID, r);
        m_aSURF.at(iSURF_DIR, n) = m_aTKR.at(iTKR_Dir_HIDEGRID, r);
    }
    m_aSURF.maxRow = std::uint16_t(n);
    m_aSURF.maxCol = maxSURFCols;
    return 0;
}

// Copies direction and type of each end surface into the hidden columns of the drawing grid and
// checks that the surfaces exist and agree in direction. Returns 0 when all is well, otherwise
// minus the number of problems. Bad cells are marked whatever CheckAndShowError says; the flag
// controls the message box alone.
int TTvlModel::TransfertSURFdataToGridTKR(TStringGridModel& GTKR, bool CheckAndShowError)
{
    struct Entry {
        std::int32_t id, dir;
        int row;
    };
    std::vector<Entry> surfs;
    // Too many rows are reported but do not stop the relink: the loop below works with the first
    // _MAX_REPORTED_SURFS_ rows, and surfaces beyond them count as not found.
    if (m_aSURF.maxRow > _MAX_REPORTED_SURFS_)
        WriteError(_BadTableTooManyRows_, {"surfaces", std::to_string(_MAX_REPORTED_SURFS_)});
    for (int r = 1; r <= m_aSURF.maxRow && int(surfs.size()) < _MAX_REPORTED_SURFS_; ++r) {
        const bool commented = TrimTVL(m_aSURF.at(0, r)) == "*";
        const std::int32_t id = commented ? -999 : StrToIntDefTVL(TrimTVL(m_aSURF.at(iSURF_ID, r)), -999);
        surfs.push_back({id, StrToIntDefTVL(m_aSURF.at(iSURF_DIR, r), 0), r});
    }
    // The first entry wins when a number occurs twice. The returned pointer stays valid because
    // surfs is no longer changed after this point.
    auto find = [&](std::int32_t id) -> const Entry* {
        for (const Entry& e : surfs)
            if (e.id == id) return &e;
        return nullptr;
    };
    int problems = 0;
    TIntArr reportedNums;
    std::vector<std::string> reportedTexts;
    std::string dirMessages;
    // Every bad cell is marked and counted, but a number enters the message list once. If surface
    // 57 is missing in three rows, three cells are marked, problems grows by 3 and the list shows
    // 57 a single time.
    auto reportCell = [&](int col, int row, std::int32_t num, const std::string& text) {
        m_CheckGRIDsCellsArr.set(indTableTKR, col, row);
        if (std::find(reportedNums.begin(), reportedNums.end(), num) == reportedNums.end()) {
            reportedNums.push_back(num);
            reportedTexts.push_back(text);
        }
        ++problems;
    };
    for (int g = 1; g <= GTKR.lastRow(); ++g) {
        if (TrimTVL(GTKR.cell(0, g)) == "*") continue;
        std::string nom = GTKR.cell(iTKR_NOM, g);
        // The runout sign is the Latin "B" or the Cyrillic "Б", as everywhere else.
        const bool runout = IsItBien_SIGN_in_DIM_NOM(nom);
        const std::string nrText = TrimTVL(GTKR.cell(iTKR_KH, g)), krText = TrimTVL(GTKR.cell(iTKR_KK, g));
        // An empty cell reads as 0, meaning no surface, and unreadable text as -999, so that a
        // typo is reported instead of passing for an empty cell.
        std::int32_t nr = nrText.empty() ? 0 : StrToIntDefTVL(nrText, -999);
        std::int32_t kr = krText.empty() ? 0 : StrToIntDefTVL(krText, -999);
        if (nr == 0 && kr == 0) continue;
        // A twin takes direction and type from its native surface, so the number is replaced
        // before the lookup. The original cell texts are kept for the messages.
        if (IsSurfIsXTOorCOATviaDelta(kr)) kr = GetNativeSurfIDfromXTOorCOAT(kr);
        if (IsSurfIsXTOorCOATviaDelta(nr)) nr = GetNativeSurfIDfromXTOorCOAT(nr);
        const Entry* krE = kr == 0 ? nullptr : find(kr);
        const Entry* nrE = nr == 0 ? nullptr : find(nr);
        // A row with a start surface but no end surface also lands here, since kr of 0 leaves krE
        // null. The reverse case, an end surface without a start, is accepted.
        if (!krE) reportCell(iTKR_KK, g, kr, krText);
        // A start surface the surfaces table lacks (a typo) breaks the dimension tree: it is named
        // here, on its own cell, not left to the tree check that can only name the rows cut off.
        if (nr != 0 && (nr == -999 || !nrE)) reportCell(iTKR_KH, g, nr, nrText);
        // Runout rows keep their hidden cells unchanged and are not compared for direction, though
        // their surfaces have already been looked up above.
        if (krE && !runout) {
            // The surfaces grid shows direction 0 as an empty cell; the row shows the direction
            // as the surface has it (an empty one reads as 0), not an empty grey cell.
            const std::string dir = TrimTVL(CP866ToUTF8(m_aSURF.at(iSURF_DIR, krE->row)));
            GTKR.setCell(iTKR_Dir_HIDEGRID, g, dir.empty() ? std::string("0") : dir);
            GTKR.setCell(iTKR_TPov_HIDEGRID, g, CP866ToUTF8(m_aSURF.at(iSURF_TYPE, krE->row)));
            // Only this row's own start surface is compared with its end surface.
            if (nrE && nrE->dir != krE->dir) {
                // A direction conflict marks both cells but counts as one problem.
                m_CheckGRIDsCellsArr.set(indTableTKR, iTKR_KH, g);
                m_CheckGRIDsCellsArr.set(indTableTKR, iTKR_KK, g);
                dirMessages +=
                    "Опорные поверхности размера имеют разное направление: " + nrText + " - " + krText + "\r";
                ++problems;
            }
        }
    }
    if (problems > 0 && CheckAndShowError) {
        std::string list;
        for (std::size_t i = 0; i < reportedTexts.size(); ++i) list += (i ? ", " : "") + reportedTexts[i];
        if (!dirMessages.empty()) list += "\r" + dirMessages;
        errorBox(problems == 1
                     ? "В таблице \"Чертеж\" задана поверхность, которой нет в таблице \"Поверхности\":" + list
                     : "В таблице \"Чертеж\" заданы поверхности, которых нет в таблице \"Поверхности\".\rСписок: " +
                           list);
    }
    return -problems;
}

// ---- coordinates ---------------------------------------------------------------------------------------

int TTvlModel::MakeSurfCoordXYarr(bool CheckEmptyCoord)
{
    // The whole array is reset because GetSurfCoordXY takes the first zero sID as the end of the
    // list; leftovers of a longer earlier run would otherwise be found.
    for (auto& e : m_SurfCoordXYarr) e = {};
    int n = 0;
    for (int r = 1; r <= m_aSURF.maxRow; ++r) {
        if (TrimTVL(m_aSURF.at(0, r)) == "*") continue;
        const std::int32_t id = StrToIntDefTVL(m_aSURF.at(iSURF_ID, r), 0);
        // A zero number must not be stored, as it would end the list early for readers. Unreadable
        // and empty numbers read as 0 and are skipped here too.
        if (id == 0) continue;
        if (n >= 500) {
            WriteError(_BadTableTooManyRows_, {"coordinates", "500"});
            break;
        }
        // Entries start at index 1. The slot is filled before the row is judged, and n moves on
        // after acceptance, so a refused row can be wiped without leaving a hole.
        TCTRline& e = m_SurfCoordXYarr[std::size_t(n + 1)];
        e = {};
        e.sID = id;
        e.coordDir = StrToIntDefTVL(m_aSURF.at(iSURF_DIR, r), iNO_COORD);
        e.stype = GetSURFcodeType(TrimTVL(CP866ToUTF8(m_aSURF.at(iSURF_TYPE, r))));
        e.sContour_ID = iNO_COORD;
        e.sAttr = 1;
        // The grids show a zero coordinate as an empty cell: an empty cell reads as 0, and only a
        // text that is no number is "not given". A row without any coordinate thus makes a point
        // and is refused below as degenerate.
        auto coord = [&](int c) { return StrToFloatDefTVL(m_aSURF.at(c, r), iNO_COORD); };
        e.x1 = coord(iSURF_X1);
        e.y1 = coord(iSURF_Y1);
        e.x2 = coord(iSURF_X2);
        e.y2 = coord(iSURF_Y2);
        // All four values must be given and the two ends must differ: (5, 0) to (5, 0) is a point
        // and is not good, (5, 0) to (5, 10) is.
        const bool good = e.x1 != iNO_COORD && e.y1 != iNO_COORD && e.x2 != iNO_COORD && e.y2 != iNO_COORD &&
                          !(e.x1 == e.x2 && e.y1 == e.y2);
        // Without CheckEmptyCoord a bad row is stored and counted like the others. With it, the
        // first bad row that is not a special cone stops the work.
        if (CheckEmptyCoord && !good && !IsSurfCONE_SPEC(id)) {
            // Column 0 is read as the grid row to mark; a 0 there falls back to the table row.
            const std::int32_t gridRow = StrToIntDefTVL(m_aSURF.at(0, r), 1);
            for (int c = iSURF_X1; c <= iSURF_Y2; ++c)
                m_CheckGRIDsCellsArr.set(indTableSURF, c, gridRow == 0 ? r : gridRow);
            e = {};
            // A negative result names the refused table row, while a result of 0 or more is the
            // number of entries. Rows accepted before it remain in the array.
            return -r;
        }
        ++n;
    }
    return n;
}

// Depends on MakeSurfCoordXYarr having filled the array. On a miss it returns false and leaves the
// four outputs untouched, so callers must test the result. Values are narrowed to float.
bool TTvlModel::GetSurfCoordXY(std::int32_t surf, float& x1, float& y1, float& x2, float& y2) const
{
    for (std::size_t i = 1; i < m_SurfCoordXYarr.size() && m_SurfCoordXYarr[i].sID != 0; ++i) {
        const TCTRline& e = m_SurfCoordXYarr[i];
        if (e.sID != surf) continue;
        x1 = float(e.x1);
        y1 = float(e.y1);
        x2 = float(e.x2);
        y2 = float(e.y2);
        return true;
    }
    return false;
}

// ---- surfaces hidden on the board --------------------------------------------------------------------

TIntArr TTvlModel::Make_ONE_Surf_NON_KTM_VISIBLE_OpersPairs(std::string_view ranges)
{
    // The result is a flat list read two at a time, begin then end. A piece that is no number
    // becomes -1, which keeps the later pairs in step.
    TIntArr out;
    if (TrimTVL(ranges).empty()) return out;
    for (const std::string& s : Get_Begin_End_IntPairArr_fromStrList(ranges, ";")) out.push_back(StrToIntDefTVL(s, -1));
    return out;
}

// Fills two parallel lists from the roughness column: entry k of the first is the surface, entry k
// of the second its operation pairs. Both must grow together, because
// Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper uses one index for both.
int TTvlModel::Make_ALL_Surfs_NON_KTM_VISIBLE_OperPairs_via_SurfGrid_RzRa()
{
    Surfs_with_NON_KTM_VISIBLE_OpersPairs.clear();
    ALL_Surfs_NON_KTM_VISIBLE_OpersPairs.clear();
    for (int r = 1; r <= m_aSURF.maxRow; ++r) {
        if (TrimTVL(m_aSURF.at(0, r)) == "*") continue;
        const std::int32_t id = StrToIntDefTVL(m_aSURF.at(iSURF_ID, r), 0);
        const std::string text = CP866ToUTF8(m_aSURF.at(iSURF_ROUGH, r));
        if (id == 0 || text.empty()) continue;
        Surfs_with_NON_KTM_VISIBLE_OpersPairs.push_back(id);
        ALL_Surfs_NON_KTM_VISIBLE_OpersPairs.push_back(Make_ONE_Surf_NON_KTM_VISIBLE_OpersPairs(text));
    }
    return int(Surfs_with_NON_KTM_VISIBLE_OpersPairs.size());
}

// Returns attr_NON_KTM_VISIBLE when the operation lies in one of the surface's ranges, ends
// included, and 0 otherwise. The first entry for the surface decides; a second row with the same
// number is not consulted.
int TTvlModel::Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(std::int32_t surf, std::int32_t oper) const
{
    for (std::size_t k = 0; k < Surfs_with_NON_KTM_VISIBLE_OpersPairs.size(); ++k) {
        if (Surfs_with_NON_KTM_VISIBLE_OpersPairs[k] != surf) continue;
        const TIntArr& p = ALL_Surfs_NON_KTM_VISIBLE_OpersPairs[k];
        // The bound i + 1 < size ignores a last value without a partner and copes with an empty
        // list.
        for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
            auto alias = [](std::int32_t v) {
                return v == iDETAIL_PREF_MINUS_ONE_ALIAS_for_NON_KTM_VISIBLE ? iDETAIL_PREF : v;
            };
            const std::int32_t b = alias(p[i]), e = alias(p[i + 1]);
            // The operation is tried with and without its sign. For the pair 10, 20 operation -15
            // matches through its absolute value 15; a range with negative ends can still match
            // through the signed value.
            const std::int32_t a = std::abs(oper);
            if ((a >= b && a <= e) || (oper >= b && oper <= e)) return attr_NON_KTM_VISIBLE;
        }
        return 0;
    }
    return 0;
}

// Compares against dimSurfsListArr, which HorizontalSortDimNR_KRforTIRVELO fills, so that must run
// first. With an empty list every uncommented surface would count as outside the frame.
void TTvlModel::Make_arrNONE_DIM_FRAME_SurfIDs_()
{
    m_arrNONE_DIM_FRAME_SurfIDs_.clear();
    for (int i = 1; i <= m_surfsPARAMarr.count(); ++i) {
        const TModelRow& row = m_surfsPARAMarr[std::size_t(i)];
        if (row[0].find('*') != std::string::npos) continue;
        const std::int32_t n = StrToIntDefTVL(TrimTVL(row[iSURF_ID]), -999);
        if (std::find(dimSurfsListArr.begin(), dimSurfsListArr.end(), n) == dimSurfsListArr.end())
            m_arrNONE_DIM_FRAME_SurfIDs_.push_back(n);
    }
}

// ---- horizontal ordering of the part-dimension trees -----------------------------------------------

TIntArr TTvlModel::Check_TKR_DIM_TREE_for_CYCLE_CONNECTIVITY_and_Make_DimRoots_and_HORIZONTAL_SORT_NR_KR_ZNAK(
    int idir, TGraphErrKind& errKind, TIntArr& arrgErr)
{
    // Works on the dimensions of one direction that the caller put into DimSetArrTKR. Success
    // returns a list holding just the root; failure returns an empty list with errKind and the
    // offending rows set. The set is not altered until all checks have passed.
    errKind = _gerr_NO_;
    arrgErr.clear();
    // Remembers which entry of DimSetArrTKR each position of the parallel arrays came from, since
    // skipped dimensions make the two indexes drift apart.
    std::vector<std::size_t> kept;
    TIntArr aNR, aKR, aGridRow, nomSign, sign;
    for (std::size_t k = 0; k < DimSetArrTKR.size(); ++k) {
        const TModelDimensionSet& e = DimSetArrTKR[k];
        // Twins are not in the surface list: their direction is -1, and a dimension to a twin stays
        // in the tree through the twin rule below.
        const std::int32_t dNR = Get_MainDETALUnicSurfList_SurfDir(e.iNR);
        const std::int32_t dKR = Get_MainDETALUnicSurfList_SurfDir(e.iKR);
        if (dNR != idir || IsItBien_SIGN_in_DIM_NOM(CP866ToUTF8(e.sNOM))) continue;
        if (dNR != dKR) {
            // The start already has direction idir here, so the maximum test accepts a twin's -1
            // and refuses a higher direction. With idir 2, directions 2 and -1 pass, while 2 and 3
            // are an error.
            if (Is_Dim_XTO_COAT(e.iNR, e.iKR) && std::max(dNR, dKR) == idir) {
                // a dimension between a surface and its twin stays in the tree
            } else {
                m_CheckGRIDsCellsArr.set(indTableTKR, 1, e.iGRIDRAW);
                m_CheckGRIDsCellsArr.set(indTableTKR, 2, e.iGRIDRAW);
                arrgErr.push_back(e.iGRIDRAW);
                errKind = _gerr_Diff_dir_;
                return {};
            }
        }
        kept.push_back(k);
        aNR.push_back(e.iNR);
        aKR.push_back(e.iKR);
        aGridRow.push_back(e.iGRIDRAW);
        nomSign.push_back(e.sNOM.find('-') != std::string::npos ? -1 : 1);
        sign.push_back(1);
    }
    // The graph is checked before sorting, so that a cycle or a cut-off part is reported by row
    // and never reaches the sort.
    arrgErr = Check_DETAIL_DimTree_graph_CYCLE_and_CONNECT(aNR, aKR, aGridRow, errKind, m_CheckGRIDsCellsArr);
    if (errKind != _gerr_NO_) return {};
    // The sort works in place on the arrays; a sign of -1 marks a dimension whose nominal must
    // change sign below.
    const std::int32_t root = HorizontalSortDimensionTree(aNR, aKR, sign);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        TModelDimensionSet& e = DimSetArrTKR[kept[i]];
        e.iNR = aNR[i];
        e.iKR = aKR[i];
        e.iZNAK = sign[i];
        if (sign[i] == -1) {
            // The old sign is noted before the minus is erased, then the opposite one is written:
            // "25" becomes "-25" and "-25" becomes "25".
            const bool negative = e.sNOM.find('-') != std::string::npos;
            e.sNOM.erase(std::remove(e.sNOM.begin(), e.sNOM.end(), '-'), e.sNOM.end());
            if (!negative) e.sNOM = "-" + e.sNOM;
        }
    }
    return {root};
}

// For each direction in use, gathers its dimensions, has them checked and sorted, and writes them
// back to m_dimsPARAMarr. Success returns an empty list with errCode 0. A bad tree returns the
// offending rows and a negative errCode; directions handled before it keep their new order.
TIntArr TTvlModel::HorizontalSortDimNR_KRforTIRVELO(std::int32_t& errCode)
{
    errCode = 0;
    // This list collects surfaces over all directions, so it is cleared once here and not in the
    // loop. The warning at the end and Make_arrNONE_DIM_FRAME_SurfIDs_ both read it.
    dimSurfsListArr.clear();
    m_chkRoots_from_tvl_model.clear();
    for (int d = _MIN_DIR_; d <= _MAX_DIR_; ++d) {
        if (m_SurfDirsArr[std::size_t(d)] == 0) continue;
        DimSetArrTKR.clear();
        for (int i = 1; i <= m_dimsPARAMarr.count(); ++i) {
            TModelRow& row = m_dimsPARAMarr[std::size_t(i)];
            if (row[inddimVAL].find('@') != std::string::npos || row[0] == "*" || _IsItDimBIEN(i)) continue;
            const std::string nrT = TrimTVL(row[indsurfID1]), krT = TrimTVL(row[indsurfID2]);
            if (nrT.empty() && krT.empty()) continue;
            std::string dirT = TrimTVL(row[inddimDIR]);
            // An empty direction cell means direction 0, so it has to be filled in before the
            // conversion that treats non-numbers as errors.
            if (dirT.empty()) dirT = "0";
            const std::int32_t dir = StrToIntDefTVL(dirT, NotFindInSet);
            if (dir == NotFindInSet) {
                WriteError(_badDimDIR_, {row[indsurfID1], row[indsurfID2], row[inddimDIR]},
                           {indTableTKR, 1, i, indTableTKR, 2, i});
                continue;
            }
            if (dir != d || StrToIntDefTVL(nrT, NotFindInSet) == NotFindInSet || nrT.empty()) continue;
            TModelDimensionSet e;
            e.iNR = StrToIntDefTVL(nrT, -999);
            e.iKR = StrToIntDefTVL(krT, -999);
            e.sNOM = row[inddimVAL];
            // Holds the index into m_dimsPARAMarr; the write-back below uses it to find the row
            // again.
            e.iGRIDRAW = i;
            e.iDIR = d;
            DimSetArrTKR.push_back(e);
            for (std::int32_t s : {e.iNR, e.iKR})
                if (std::find(dimSurfsListArr.begin(), dimSurfsListArr.end(), s) == dimSurfsListArr.end())
                    dimSurfsListArr.push_back(s);
        }
        if (DimSetArrTKR.empty()) continue;
        // The 0 is a placeholder for this direction. It is replaced by the root after a successful
        // check and stays 0 if the tree is refused.
        m_chkRoots_from_tvl_model.push_back(0);
        TGraphErrKind kind = _gerr_NO_;
        TIntArr offending;
        const TIntArr root = Check_TKR_DIM_TREE_for_CYCLE_CONNECTIVITY_and_Make_DimRoots_and_HORIZONTAL_SORT_NR_KR_ZNAK(
            d, kind, offending);
        if (root.empty()) {
            WriteError(_BadDimTreeSurfs_);
            m_LAST_ERROR_TABLE_INDEX = indTableTKR;
            errCode = -std::int32_t(kind);
            DimSetArrTKR.clear();
            return offending;
        }
        m_chkRoots_from_tvl_model.back() = root[0];
        for (const TModelDimensionSet& e : DimSetArrTKR) {
            TModelRow& row = m_dimsPARAMarr[std::size_t(e.iGRIDRAW)];
            row[indsurfID1] = itos(e.iNR);
            row[indsurfID2] = itos(e.iKR);
            row[inddimVAL] = e.sNOM;
            // The sort may have changed which surface is the end one, so its type is looked up
            // again, for a twin through the native surface.
            row[indsurfID2TYPE] = GetSurfType(GetNativeSurfIDfromXTOorCOATorClearID(e.iKR));
        }
        DimSetArrTKR.clear();
    }
    // Surfaces that no dimension uses give a warning unless the lock is on; errCode stays 0 and
    // the result is still empty.
    if (!lockOn(&TModelLocksQuery::IsSurfCheckLOCK)) {
        std::string list;
        for (int i = 1; i <= m_surfaceItems.count(); ++i) {
            const std::int32_t s = m_surfaceItems[std::size_t(i)].id;
            if (s > 0 && std::find(dimSurfsListArr.begin(), dimSurfsListArr.end(), s) == dimSurfsListArr.end())
                list += " " + itos(s);
        }
        if (!list.empty()) WriteError(_WarnSurfsInDims_, {list});
    }
    return {};
}

// Orders the blank dimensions, taken from the leading rows that share one operation number, by
// swapping surfaces in both grid and table. Returns the number of swapped rows, or a negative
// value for a direction conflict or a bad tree.
int TTvlModel::Make_HORIZONTAL_SORT_ZAG_TH_TK_NO_ZNAK(TStringGridModel& GTTR, TTKR_TTR& table)
{
    OpenProtokolFile({});
    DimSetArrTTR.clear();
    int dirErrors = 0;
    bool stopped = false;
    std::int32_t blankOper = 0;
    bool first = true;
    std::vector<TModelDimensionSet> collected;
    for (int r = 1; r <= table.maxRow; ++r) {
        if (table.at(0, r).find('*') != std::string::npos) continue;
        std::int32_t s[2];
        for (int k = 0; k < 2; ++k) {
            const std::string t = TrimTVL(table.at(k == 0 ? iTTR_TH : iTTR_TK, r));
            // An empty cell gives 0 and the row is passed over further down; unreadable text gives
            // -999 and is reported at once.
            s[k] = t.empty() ? 0 : StrToIntDefTVL(t, -999);
            if (s[k] == -999) WriteError(_BadSurfID_, {t}, {indTableTTR, 4, r});
        }
        if (GetSurfDIRint(s[0]) != GetSurfDIRint(s[1])) {
            platformMessage("ERROR! TechDIR:" + itos(s[0]) + " " + itos(s[1]));
            WriteError(_badDimDIR_, {table.at(iTTR_TH, r), table.at(iTTR_TK, r)}, {indTableTTR, 4, r});
            // Conflicts are counted instead of ending the loop, so each one met is reported before
            // the function gives up with -1.
            ++dirErrors;
        }
        if (s[0] == 0 || s[1] == 0) continue;
        const std::string op = GetClearFromCtrl_K_NOP(TrimTVL(CP866ToUTF8(table.at(iTTR_NOP, r))));
        // The fraction is cut off, so numbers such as 5.1 and 5.2 both belong to operation 5.
        const std::int32_t oper = std::int32_t(std::trunc(StrToFloatDefTVL(op, 0)));
        if (first) {
            blankOper = oper;
            first = false;
        } else if (oper != blankOper) {
            stopped = true;
            break;
        }
        TModelDimensionSet e;
        e.iDIR = GetSurfDIRint(s[0]);
        e.iNR = s[0];
        e.iKR = s[1];
        e.iNOP = oper;
        e.iGRIDRAW = r;
        collected.push_back(e);
    }
    // The collected rows are taken over when a row of another operation ended the loop. If the
    // table holds a single operation, the set stays empty and the result is 0 turns.
    if (stopped) DimSetArrTTR = collected;
    CloseProtokolFile();
    if (dirErrors > 0) return -1;
    int turns = 0;
    std::string messages;
    for (int d = _MIN_DIR_; d <= _MAX_DIR_; ++d) {
        TIntArr th, tk, rows, sign;
        for (const TModelDimensionSet& e : DimSetArrTTR)
            if (e.iDIR == d) {
                th.push_back(e.iNR);
                tk.push_back(e.iKR);
                rows.push_back(e.iGRIDRAW);
                sign.push_back(1);
            }
        if (th.empty()) continue;
        TIntArr err;
        const TGraphErrKind kind = Check_ZAG_DimTree_graph_CYCLE_and_CONNECT(th, tk, rows, err, m_CheckGRIDsCellsArr);
        // Directions already processed stay swapped when a later one fails here, and their message
        // is not shown.
        if (kind != _gerr_NO_) return -int(kind);
        HorizontalSortDimensionTree(th, tk, sign);
        // The sorted th and tk are not read again: the sign alone tells which rows to turn, and
        // rows[i] leads back to the table row.
        for (std::size_t i = 0; i < sign.size(); ++i) {
            if (sign[i] != -1) continue;
            const int r = rows[i];
            messages +=
                "Перестановка размера Заготовки: " + GTTR.cell(iTTR_TH, r) + " <> " + GTTR.cell(iTTR_TK, r) + "\r";
            // Both texts are copied before writing, as the first setCell would overwrite the value
            // the second one needs.
            const std::string g4 = GTTR.cell(iTTR_TH, r), g5 = GTTR.cell(iTTR_TK, r);
            // The grid may have fewer rows than the table, so its cells are guarded, while the
            // table row is swapped in either case.
            if (r <= GTTR.lastRow()) {
                GTTR.setCell(iTTR_TH, r, g5);
                GTTR.setCell(iTTR_TK, r, g4);
            }
            std::swap(table.at(iTTR_TH, r), table.at(iTTR_TK, r));
            ++turns;
        }
    }
    if (!messages.empty()) popUp("A'TIRVELO", messages);
    return turns;
}

}  // namespace tvl
