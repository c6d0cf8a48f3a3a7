// model/tvl_model_dims.h: the part dimensions of the open project and their dimension tree: the
// rows as read, the checks of their surfaces and directions, the copies to and from the drawing
// grid, and the horizontal ordering of the tree of each direction with the roots it finds.
#pragma once

#include "model/tvl_model_codepage.h"
#include "model/tvl_model_defs.h"
#include "model/tvl_model_errors.h"
#include "model/tvl_model_surfaces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvl {

/// The part-dimension table and its dimension tree.
class TModelDimensions {
public:
    /// Observes the model's ports, code page, error list and surfaces; the dimension check fills
    /// the surfaces' weights.
    TModelDimensions(const TModelPorts& ports, const TModelCodePage& codePage, TModelErrors& errors,
                     TModelSurfaces& surfaces);

    /// The part-dimension rows (1..1600).
    const TypeDimsPARAM& dimsPARAMarr() const { return m_rows; }
    void clear() { m_rows.clear(); }

    // ---- checks -----------------------------------------------------------------------------------
    /// The direction both surfaces of a row share, else `_badDimPairSurfDIR_`.
    std::int32_t GetDimDIRviaSurfsID1_ID2(int row) const;
    /// Whether the row is a runout.
    bool _IsItDimBIEN(int row) const;
    void CheckDimSurfsID1_ID2forTIRVELO(int Start = 1);
    void GetDimKRsurtTypeforTIRVELO(int Start = 1);
    void CheckDimsDirs(int Start = 1);

    // ---- the drawing grid -------------------------------------------------------------------------
    void CopyGridTKRtodimsPARAMarr(const TStringGridModel& grid);
    void CopydimsPARAMarrToGridTKR(TStringGridModel& grid) const;

    // ---- the dimension tree -----------------------------------------------------------------------
    /// Checks and orders the tree of every direction with a root; the offending grid rows of the
    /// first failed direction (errCode the negated tree error), else empty.
    TIntArr HorizontalSortDimNR_KRforTIRVELO(std::int32_t& errCode);
    /// The root of each direction with part dimensions, in direction order, from the last ordering;
    /// each ordering that finds roots writes them into the project's options (GENERIC_ROOTS).
    const TIntArr& chkRoots_from_tvl_model() const { return m_roots; }
    /// Surfaces the board draws without a dimension frame: those of no dimension of the last ordering.
    const TIntArr& _arrNONE_DIM_FRAME_SurfIDs_() const { return m_noFrameSurfs; }
    void Make_arrNONE_DIM_FRAME_SurfIDs_();
    void Clear_arrNONE_DIM_FRAME_SurfIDs_() { m_noFrameSurfs.clear(); }

private:
    /// The section readers fill the rows; tests fill them by hand (model/tests/model_test_access.h).
    friend class TProjectSections;
    friend class TTvlModelTestAccess;

    TIntArr Check_TKR_DIM_TREE_for_CYCLE_CONNECTIVITY_and_Make_DimRoots_and_HORIZONTAL_SORT_NR_KR_ZNAK(
        int idir, TGraphErrKind& errKind, TIntArr& arrgErr);
    /// The roots of the ordering just ended into the project's options.
    void rootsToOptions() const;

    const TModelPorts& m_ports;
    const TModelCodePage& m_cp;
    TModelErrors& m_errors;
    TModelSurfaces& m_surfaces;

    TypeDimsPARAM m_rows;
    TIntArr m_dimSurfs;
    TIntArr m_roots;
    TIntArr m_noFrameSurfs;
    std::vector<TModelDimensionSet> m_work;
};

}  // namespace tvl
