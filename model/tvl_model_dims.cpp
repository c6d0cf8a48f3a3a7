// model/tvl_model_dims.cpp: the checks of the part dimensions run when a project is read and
// before every calculation, their copies to and from the drawing grid, and the horizontal ordering
// of the dimension tree of each direction.
#include "model/tvl_model_dims.h"

#include "model/tnvx_ovek_horiz_graphsort.h"
#include "model/tvl_data.h"
#include "model/tvl_tnvx_tkr_graph_check.h"
#include "model/tvl_xto_coat.h"

#include <algorithm>

namespace tvl {

namespace {
// Checks the part-dimension rows against the surface table, copies them to and from the drawing
// grid, and orders the dimension tree of each direction from its root. The checks work on the rows
// in place: a "*" in cell 0 switches a row off, and both the later checks and the ordering skip
// it. The type of the second surface has to be filled in before the direction check and the
// ordering, because both recognise a runout by it. The ordering collects the dimensioned surfaces
// and the roots in members, which the list of surfaces without a frame and the project's options
// then use.
std::string itos(std::int32_t v) { return std::to_string(v); }
}  // namespace

TModelDimensions::TModelDimensions(const TModelPorts& ports, const TModelCodePage& codePage, TModelErrors& errors,
                                   TModelSurfaces& surfaces)
    : m_ports(ports), m_cp(codePage), m_errors(errors), m_surfaces(surfaces)
{
}

// ---- checks ------------------------------------------------------------------------------------

std::int32_t TModelDimensions::GetDimDIRviaSurfsID1_ID2(int row) const
{
    // A cell that is not a number is looked up as surface 0. The result may be the pair sentinel
    // instead of a direction, so a caller has to test for it before using the value, as
    // CheckDimsDirs does.
    const TModelRow& r = m_rows[std::size_t(row)];
    const std::int32_t a = m_surfaces.GetSurfDIRint(StrToIntDefTVL(r[indsurfID1], 0));
    const std::int32_t b = m_surfaces.GetSurfDIRint(StrToIntDefTVL(r[indsurfID2], 0));
    return a == b ? a : _badDimPairSurfDIR_;
}

bool TModelDimensions::_IsItDimBIEN(int row) const
{
    // The answer comes from the type text stored in the row, not from a lookup of the surface, so
    // it is only as good as what GetDimKRsurtTypeforTIRVELO or the grid copy put there.
    return m_surfaces.IsItSurfTypeBIEN(m_rows[std::size_t(row)][indsurfID2TYPE]);
}

void TModelDimensions::CheckDimSurfsID1_ID2forTIRVELO(int Start)
{
    // Both weight rows are zeroed in full, whatever Start is, because the axis weights are summed
    // with += below and a second run would otherwise add to the first.
    std::fill(m_surfaces.SurfWeightAndDir()[_idsurf_].begin(), m_surfaces.SurfWeightAndDir()[_idsurf_].end(), 0);
    std::fill(m_surfaces.SurfWeightAndDir()[_surfDir_].begin(), m_surfaces.SurfWeightAndDir()[_surfDir_].end(), 0);
    TIntArr reported;
    bool reportedFull = false;
    auto report = [&](std::int32_t n) {
        // The list of reported numbers is bounded. Once it is full, the overflow error is written
        // a single time and further numbers are not remembered, so a missing surface met after
        // that is reported again for each row naming it.
        if (int(reported.size()) < _MAX_REPORTED_SURFS_) {
            reported.push_back(n);
        } else if (!reportedFull) {
            reportedFull = true;
            m_errors.WriteError(_BadTableTooManyRows_, {"reported surfaces", itos(_MAX_REPORTED_SURFS_)});
        }
    };
    // Surface types are compared in the model's code page, so the axis word is converted once here
    // rather than for each row.
    const std::string axe = m_cp.FromUTF8toModelCodePage("ОСЬ");
    // Rows are numbered from 1, so count() itself is the last valid index.
    for (int i = Start; i <= m_rows.count(); ++i) {
        TModelRow& row = m_rows[std::size_t(i)];
        if (row[0] == "*") continue;
        std::int32_t ids[2];
        for (int k = 0; k < 2; ++k) {
            const int col = k == 0 ? indsurfID1 : indsurfID2;
            std::int32_t n = StrToIntDefTVL(row[std::size_t(col)], -999);
            // -999 stands for a cell that is not a number. The row stays switched on, the other
            // surface is still checked, and the -999 left in ids keeps the row out of the axis
            // exchange below.
            if (n == -999) {
                m_errors.WriteError(_BadSurfID_, {row[std::size_t(col)]});
                ids[k] = n;
                continue;
            }
            // A twin is judged by its native surface: the list search and the weights below use
            // the native number, while this step leaves the cell as written.
            if (IsSurfIsXTOorCOATviaDelta(n)) n = GetNativeSurfIDfromXTOorCOAT(n);
            ids[k] = n;
            bool listed = false;
            for (int s = 1; s <= m_surfaces.surfsPARAMarr().count() && !listed; ++s)
                listed = m_surfaces.surfsLISTarrInt(s) == n;
            const bool already = std::find(reported.begin(), reported.end(), n) != reported.end();
            if (!listed) {
                // The first row naming the missing surface is reported; every such row is
                // switched off.
                if (!already) {
                    m_errors.WriteError(_BadLinkDimSurfID_, {row[std::size_t(col)]}, {indTableTKR, col, i});
                    report(n);
                }
                // The loop still goes on to the second surface after this, so one row can report
                // two missing surfaces.
                row[0] = "*";
            } else if (n > maxSurfsNum4199) {
                // The surface number is an index into the weight rows, so a listed number above
                // maxSurfsNum4199 is only reported here and must not reach the branch below. The
                // row itself stays switched on.
                modelPlatformMessage(
                    m_ports, std::string(k == 0 ? "ERROR 1 of too big surf:" : "ERROR 2 of too big surf:") + itos(n));
                m_errors.WriteError(_BadLinkDimSurfID_is_too_BIG_, {row[std::size_t(col)]}, {indTableTKR, col, i});
                report(n);
            } else if (n >= 1) {
                // The weight adds up over every dimension end that names the surface, while the
                // direction is simply set again to the same lookup.
                m_surfaces.SurfWeightAndDir()[_idsurf_][std::size_t(n)] += m_surfaces.IsIt_MAIN_AXE_(n, axe);
                m_surfaces.SurfWeightAndDir()[_surfDir_][std::size_t(n)] = m_surfaces.GetSurfDIRint(n);
            }
        }
        // Axis exchange: a dimension to an axis starts at the axis.
        if (ids[1] != -999 && m_surfaces.IsItSurfTypeAXE(ids[1], axe)) {
            // The exchange needs a metal surface of rotation at the other end. A row from such a
            // surface 5 to axis 1 becomes a row from 1 to 5; with any other first surface the row
            // is left alone and only the protocol mentions it.
            if (ids[0] != -999 && m_surfaces.IsItSurfTypeMetalROTATE(ids[0])) {
                row[indsurfID1] = itos(ids[1]);
                row[indsurfID2] = itos(ids[0]);
                m_errors.WriteStoProtokolFile("Выполнена перестановка ОСИ " + itos(ids[1]) + "\r");
            } else {
                m_errors.WriteStoProtokolFile("Перестановка ОСИ " + itos(ids[1]) + " отброшена.\r");
            }
        }
    }
}

void TModelDimensions::GetDimKRsurtTypeforTIRVELO(int Start)
{
    for (int i = Start; i <= m_rows.count(); ++i) {
        TModelRow& row = m_rows[std::size_t(i)];
        if (row[0] == "*") continue;
        const std::int32_t kr = StrToIntDefTVL(row[indsurfID2], -999);
        if (kr == -999) {
            m_errors.WriteError(_BadSurfID_, {"-999"});
            continue;
        }
        // A type that is already present is kept, even if the surface table holds a different one;
        // only blank cells are filled.
        if (!TrimTVL(row[indsurfID2TYPE]).empty()) continue;
        // Index 0 means the surface table has no such number, which is the normal case for a twin.
        if (m_surfaces.GetSurfInd(kr) != 0) {
            row[indsurfID2TYPE] = m_surfaces.GetSurfType(kr);
        } else if (IsSurfIsXTOorCOATviaDelta(kr)) {
            // A twin has no entry of its own to take a type from, so it gets the type of the row's
            // first surface.
            const std::int32_t nr = StrToIntDefTVL(row[indsurfID1], -999);
            if (nr == -999)
                m_errors.WriteError(_BadSurfID_, {"-999"});
            else
                row[indsurfID2TYPE] = m_surfaces.GetSurfType(nr);
        } else {
            m_errors.WriteError(_badDimSurfType_, {row[indsurfID1], row[indsurfID2]});
        }
    }
}

void TModelDimensions::CheckDimsDirs(int Start)
{
    for (int i = Start; i <= m_rows.count(); ++i) {
        TModelRow& row = m_rows[std::size_t(i)];
        // Runouts are exempt: their two surfaces may lie in different directions without an error.
        if (row[0] == "*" || _IsItDimBIEN(i)) continue;
        const std::int32_t d = GetDimDIRviaSurfsID1_ID2(i);
        if (d == _badDimPairSurfDIR_) {
            // With no direction common to both surfaces there is nothing to correct the cell to,
            // so it keeps its text.
            m_errors.WriteError(_badDimPairSurfDIR_, {row[inddimDIR], row[indsurfID1], row[indsurfID2]},
                                {indTableTKR, 1, i, indTableTKR, 2, i});
            continue;
        }
        // A blank direction counts as 0. If both surfaces have direction 0, the row passes
        // silently; if both have direction 1, the mismatch is reported below and the cell becomes
        // "1". The surfaces decide, not the row.
        if (TrimTVL(row[inddimDIR]).empty()) row[inddimDIR] = "0";
        if (StrToIntDefTVL(TrimTVL(row[inddimDIR]), _badDimDIR_) != d) {
            m_errors.WriteError(_badDimDIR_, {row[indsurfID1], row[indsurfID2], row[inddimDIR]},
                                {indTableTKR, 1, i, indTableTKR, 2, i});
            row[inddimDIR] = itos(d);
        }
    }
}

// ---- the drawing grid ----------------------------------------------------------------------------

void TModelDimensions::CopyGridTKRtodimsPARAMarr(const TStringGridModel& grid)
{
    m_rows.clear();
    for (int g = 1; g <= grid.lastRow(); ++g) {
        // The limit is tested before the append, so the table never exceeds _MAX_DIMS_ rows, and
        // leaving the loop keeps the error to one.
        if (m_rows.count() >= _MAX_DIMS_) {
            m_errors.WriteError(_BadTableTooManyRows_, {"drawing", itos(_MAX_DIMS_)});
            break;
        }
        TModelRow& row = m_rows.append();
        // Only the surface type is held in the model's code page; the other cells are copied
        // unchanged.
        for (int c = 0; c <= inddimVAL; ++c)
            row[std::size_t(c)] = c == indsurfID2TYPE ? m_cp.FromUTF8toModelCodePage(grid.cell(c, g)) : grid.cell(c, g);
    }
}

void TModelDimensions::CopydimsPARAMarrToGridTKR(TStringGridModel& grid) const
{
    // The extra row is grid row 0, which the copy skips: 10 dimensions need 11 grid rows. The grid
    // is only enlarged here, never shortened.
    if (grid.lastRow() < m_rows.count()) grid.setRowCount(m_rows.count() + 1);
    for (int r = 1; r <= m_rows.count(); ++r) {
        const TModelRow& m = m_rows[std::size_t(r)];
        grid.setCell(0, r, m[0]);
        grid.setCell(1, r, m[1]);
        grid.setCell(2, r, m[2]);
        // The type goes back to UTF-8, the reverse of CopyGridTKRtodimsPARAMarr. Column 4 is not
        // written, so the grid keeps its own text there.
        grid.setCell(3, r, m_cp.FromModelCodePageToUTF8(m[3]));
        grid.setCell(5, r, m[5]);
    }
}

// ---- the dimension tree --------------------------------------------------------------------------

void TModelDimensions::Make_arrNONE_DIM_FRAME_SurfIDs_()
{
    // Relies on the surfaces gathered by HorizontalSortDimNR_KRforTIRVELO. Before any ordering
    // that set is empty, and every surface not marked with "*" would land in this list.
    m_noFrameSurfs.clear();
    for (int i = 1; i <= m_surfaces.surfsPARAMarr().count(); ++i) {
        const TModelRow& row = m_surfaces.surfsPARAMarr()[std::size_t(i)];
        if (row[0].find('*') != std::string::npos) continue;
        const std::int32_t n = StrToIntDefTVL(TrimTVL(row[iSURF_ID]), -999);
        if (std::find(m_dimSurfs.begin(), m_dimSurfs.end(), n) == m_dimSurfs.end()) m_noFrameSurfs.push_back(n);
    }
}

// Works on the rows of one direction gathered in m_work. Success returns a list holding just the
// root; failure returns an empty list, with the cause in errKind and the offending rows in
// arrgErr. The records in m_work are changed only after the graph check has passed.
TIntArr TModelDimensions::Check_TKR_DIM_TREE_for_CYCLE_CONNECTIVITY_and_Make_DimRoots_and_HORIZONTAL_SORT_NR_KR_ZNAK(
    int idir, TGraphErrKind& errKind, TIntArr& arrgErr)
{
    errKind = _gerr_NO_;
    arrgErr.clear();
    std::vector<std::size_t> kept;
    TIntArr aNR, aKR, aGridRow, nomSign, sign;
    for (std::size_t k = 0; k < m_work.size(); ++k) {
        const TModelDimensionSet& e = m_work[k];
        // Twins are not in the surface list: their direction is -1, and a dimension to a twin stays
        // in the tree through the twin rule below.
        const std::int32_t dNR = m_surfaces.Get_MainDETALUnicSurfList_SurfDir(e.iNR);
        const std::int32_t dKR = m_surfaces.Get_MainDETALUnicSurfList_SurfDir(e.iKR);
        // Rows left out here take no part in the graph, but their records stay in m_work unchanged
        // and the caller writes them back as they were.
        if (dNR != idir || IsItBien_SIGN_in_DIM_NOM(CP866ToUTF8(e.sNOM))) continue;
        if (dNR != dKR) {
            // A surface of direction 0 and its twin of direction -1 have a maximum of 0, so the
            // row is kept when direction 0 is being ordered.
            if (Is_Dim_XTO_COAT(e.iNR, e.iKR) && std::max(dNR, dKR) == idir) {
                // a dimension between a surface and its twin stays in the tree
            } else {
                // One dimension between different directions ends the whole direction: both
                // surface cells are marked and only this row is handed back.
                m_errors.CheckGRIDsCellsArr().set(indTableTKR, 1, e.iGRIDRAW);
                m_errors.CheckGRIDsCellsArr().set(indTableTKR, 2, e.iGRIDRAW);
                arrgErr.push_back(e.iGRIDRAW);
                errKind = _gerr_Diff_dir_;
                return {};
            }
        }
        // The arrays are shorter than m_work when rows were left out, so kept leads from an edge
        // back to its record. If record 1 of three is skipped, kept is {0, 2} and edge 1 belongs
        // to record 2.
        kept.push_back(k);
        aNR.push_back(e.iNR);
        aKR.push_back(e.iKR);
        aGridRow.push_back(e.iGRIDRAW);
        nomSign.push_back(e.sNOM.find('-') != std::string::npos ? -1 : 1);
        sign.push_back(1);
    }
    arrgErr = Check_DETAIL_DimTree_graph_CYCLE_and_CONNECT(aNR, aKR, aGridRow, errKind, m_errors.CheckGRIDsCellsArr());
    if (errKind != _gerr_NO_) return {};
    // The ordering answers through these arrays: the ends are read back from aNR and aKR, and a
    // sign of -1 marks a dimension whose nominal must change sign.
    const std::int32_t root = HorizontalSortDimensionTree(aNR, aKR, sign);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        TModelDimensionSet& e = m_work[kept[i]];
        e.iNR = aNR[i];
        e.iKR = aKR[i];
        e.iZNAK = sign[i];
        if (sign[i] == -1) {
            const bool negative = e.sNOM.find('-') != std::string::npos;
            // Every minus is removed first, then one is put in front if there was none: "12.5"
            // becomes "-12.5" and "-12.5" becomes "12.5".
            e.sNOM.erase(std::remove(e.sNOM.begin(), e.sNOM.end(), '-'), e.sNOM.end());
            if (!negative) e.sNOM = "-" + e.sNOM;
        }
    }
    return {root};
}

TIntArr TModelDimensions::HorizontalSortDimNR_KRforTIRVELO(std::int32_t& errCode)
{
    errCode = 0;
    m_dimSurfs.clear();
    m_roots.clear();
    for (int d = _MIN_DIR_; d <= _MAX_DIR_; ++d) {
        if (m_surfaces.SurfDirsArr()[std::size_t(d)] == 0) continue;
        m_work.clear();
        for (int i = 1; i <= m_rows.count(); ++i) {
            TModelRow& row = m_rows[std::size_t(i)];
            if (row[inddimVAL].find('@') != std::string::npos || row[0] == "*" || _IsItDimBIEN(i)) continue;
            const std::string nrT = TrimTVL(row[indsurfID1]), krT = TrimTVL(row[indsurfID2]);
            if (nrT.empty() && krT.empty()) continue;
            std::string dirT = TrimTVL(row[inddimDIR]);
            if (dirT.empty()) dirT = "0";
            const std::int32_t dir = StrToIntDefTVL(dirT, NotFindInSet);
            if (dir == NotFindInSet) {
                m_errors.WriteError(_badDimDIR_, {row[indsurfID1], row[indsurfID2], row[inddimDIR]},
                                    {indTableTKR, 1, i, indTableTKR, 2, i});
                continue;
            }
            if (dir != d || StrToIntDefTVL(nrT, NotFindInSet) == NotFindInSet || nrT.empty()) continue;
            TModelDimensionSet e;
            e.iNR = StrToIntDefTVL(nrT, -999);
            e.iKR = StrToIntDefTVL(krT, -999);
            e.sNOM = row[inddimVAL];
            // The row index travels with the record, since skipped rows make positions in m_work
            // differ from those in m_rows.
            e.iGRIDRAW = i;
            e.iDIR = d;
            m_work.push_back(e);
            // Both ends are gathered once each over all directions, for the warning below and for
            // Make_arrNONE_DIM_FRAME_SurfIDs_.
            for (std::int32_t s : {e.iNR, e.iKR})
                if (std::find(m_dimSurfs.begin(), m_dimSurfs.end(), s) == m_dimSurfs.end()) m_dimSurfs.push_back(s);
        }
        if (m_work.empty()) continue;
        // The place is taken before the check, so the roots stay in step with the directions that
        // have dimensions; a failed direction leaves 0 there.
        m_roots.push_back(0);
        TGraphErrKind kind = _gerr_NO_;
        TIntArr offending;
        const TIntArr root = Check_TKR_DIM_TREE_for_CYCLE_CONNECTIVITY_and_Make_DimRoots_and_HORIZONTAL_SORT_NR_KR_ZNAK(
            d, kind, offending);
        if (root.empty()) {
            m_errors.WriteError(_BadDimTreeSurfs_);
            m_errors.setLastErrorTable(indTableTKR);
            // The first failure stops the ordering. Directions already finished keep their
            // reordered rows, and the roots so far, with the 0 of this one, still go to the
            // options.
            errCode = -std::int32_t(kind);
            m_work.clear();
            rootsToOptions();
            return offending;
        }
        m_roots.back() = root[0];
        for (const TModelDimensionSet& e : m_work) {
            TModelRow& row = m_rows[std::size_t(e.iGRIDRAW)];
            row[indsurfID1] = itos(e.iNR);
            row[indsurfID2] = itos(e.iKR);
            row[inddimVAL] = e.sNOM;
            // Exchanged ends can make another surface the second one, so its type is looked up
            // afresh, by the native number for a twin.
            row[indsurfID2TYPE] = m_surfaces.GetSurfType(GetNativeSurfIDfromXTOorCOATorClearID(e.iKR));
        }
        m_work.clear();
    }
    // Unused surfaces give a single warning listing them all, and the ordering still counts as
    // successful.
    if (!modelLockOn(m_ports, &TModelLocksQuery::IsSurfCheckLOCK)) {
        std::string list;
        for (int i = 1; i <= m_surfaces.checkedCount(); ++i) {
            const std::int32_t s = m_surfaces.surfsLISTarrInt(i);
            if (s > 0 && std::find(m_dimSurfs.begin(), m_dimSurfs.end(), s) == m_dimSurfs.end()) list += " " + itos(s);
        }
        if (!list.empty()) m_errors.WriteError(_WarnSurfsInDims_, {list});
    }
    rootsToOptions();
    return {};
}

void TModelDimensions::rootsToOptions() const
{
    // Without an ordering that found roots they are unknown: the project's list stays as it was.
    if (m_ports.options && !m_roots.empty()) m_ports.options->SetGenericRoots(m_roots);
}

}  // namespace tvl
