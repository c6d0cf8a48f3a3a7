// model/tvl_model_surfaces.h: the surfaces of the open project: the surface list and rows as read,
// the roots, what the surface check read of each row, the lists derived from them (contour list,
// directions and their roots, weights, coordinates, operations in which a surface is hidden on the
// board), the queries over them and the surface checks.
#pragma once

#include "model/tvl_model_codepage.h"
#include "model/tvl_model_defs.h"
#include "model/tvl_model_errors.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

class TProjectSections;

/// The surface table of a project and what the checks derive from it.
class TModelSurfaces {
public:
    /// Observes the model's ports, code page, error list and surface grid table (`surfGrid`, code
    /// page 866), which the coordinates and the board's hidden surfaces are read from.
    TModelSurfaces(const TModelPorts& ports, const TModelCodePage& codePage, TModelErrors& errors,
                   const TTKR_TTR& surfGrid);

    // ---- the tables as read (rows and entries count from 1) ------------------------------------
    /// The surface list of the project ("*" before a repeated entry).
    const TModelRows<std::string>& surfsLISTarr() const { return m_list; }
    /// The surface rows (1..300).
    const TModelRows<TModelRow>& surfsPARAMarr() const { return m_rows; }
    /// The roots the project file gives (at most 600).
    const std::vector<std::int32_t>& _roots() const { return m_roots; }
    /// The surface number of a surface row as the surface check read it (-999: none; 0 for a row
    /// the last check did not see).
    std::int32_t surfsLISTarrInt(int row) const
    {
        return row >= 1 && row <= m_items.count() ? m_items[std::size_t(row)].id : 0;
    }
    /// How many surface rows the last surface check saw.
    int checkedCount() const { return m_items.count(); }
    /// The contour list built from the surface rows.
    const std::string& surfsGROUPlist() const { return m_groupList; }
    void setGroupList(std::string list) { m_groupList = std::move(list); }
    /// Empties the list, the rows, the roots and the contour list (a new project is read).
    void clear();

    // ---- the lists the checks derive -------------------------------------------------------------
    /// The root surface number of each direction 0..9 (0: the direction is not used). The board's
    /// drawing export fills it and the weights below afresh.
    const std::array<std::int32_t, 10>& SurfDirsArr() const { return m_dirRoots; }
    std::array<std::int32_t, 10>& SurfDirsArr() { return m_dirRoots; }
    /// Weight (row 0) and direction (row 1) by surface number 1..4199; the part-dimension check
    /// fills them.
    const std::array<std::vector<std::int32_t>, 2>& SurfWeightAndDir() const { return m_weightAndDir; }
    std::array<std::vector<std::int32_t>, 2>& SurfWeightAndDir() { return m_weightAndDir; }
    /// The surface lines with coordinates (1..500, up to the first without a surface); the outline
    /// export completes the axis and the cone marks in place.
    const std::vector<TCTRline>& SurfCoordXYarr() const { return m_coords; }
    std::vector<TCTRline>& SurfCoordXYarr() { return m_coords; }

    // ---- queries ----------------------------------------------------------------------------------
    /// The row of a surface number (0: none).
    int GetSurfInd(std::int32_t surf) const;
    /// The type literal of a surface (project code page; "" when there is no such row).
    std::string GetSurfType(std::int32_t surf) const;
    static bool CheckSurfDIR(std::int32_t dir) { return dir >= _MIN_DIR_ && dir <= _MAX_DIR_; }
    /// The direction of a surface (a twin's is its native surface's); `_badSurfDIR_` when unknown.
    std::int32_t GetSurfDIRint(std::int32_t surf) const;
    std::string GetSurfDIR(std::int32_t surf) const;
    /// The runout literal of a dimension between two surfaces: "РБ" between round ones, else "ТБ".
    std::string Get_BienLiteralTypeVia2surfs(std::int32_t NR, std::int32_t KR) const;
    int IsIt_MAIN_AXE_(std::int32_t surf, std::string_view axeLiteral) const;
    bool IsItSurfTypeAXE(std::int32_t surf, std::string_view axeLiteral) const;
    bool IsItSurfTypeMetalROTATE(std::int32_t surf) const;
    /// Whether a type literal (project code page) is one of the runout kinds.
    bool IsItSurfTypeBIEN(std::string_view literal) const;
    /// The heaviest surface of a direction (-1: none).
    std::int32_t FindBestRootInDir(std::int32_t dir) const;
    int Get_MainDETALUnicSurfList_SurfIndex(std::int32_t surf) const;
    std::int32_t Get_MainDETALUnicSurfList_SurfDir(std::int32_t surf) const;

    // ---- checks -----------------------------------------------------------------------------------
    void CheckSurfsListViasurfsPARAM();
    void CheckSurfsIDforTIRVELO();
    void CheckAndLoadSurfsDirsFromSurfsROOT();
    bool CheckAndLoadSurfsDirsFromSurfPARAMarr(bool MakeSurfDirsArr);
    /// Fills the surface rows from the surface grid (UTF-8); the list of its surfaces.
    std::string CopyGridSURFtosurfsPARAMarr(const TStringGridModel& grid);
    std::string MakeGroupSurfList();

    // ---- from the surface grid table ------------------------------------------------------------
    /// Relinks the drawing grid with the surface grid table: marks the cells naming a surface the
    /// table lacks or pairing two directions; minus the number of problems.
    int TransfertSURFdataToGridTKR(TStringGridModel& GTKR, bool CheckAndShowError);
    int MakeSurfCoordXYarr(bool CheckEmptyCoord);
    bool GetSurfCoordXY(std::int32_t surf, float& x1, float& y1, float& x2, float& y2) const;
    static TIntArr Make_ONE_Surf_NON_KTM_VISIBLE_OpersPairs(std::string_view ranges);
    int Make_ALL_Surfs_NON_KTM_VISIBLE_OperPairs_via_SurfGrid_RzRa();
    int Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(std::int32_t surf, std::int32_t oper) const;

private:
    /// The section readers fill the tables; tests fill them by hand (model/tests/model_test_access.h).
    friend class TProjectSections;
    friend class TTvlModelTestAccess;

    const TModelPorts& m_ports;
    const TModelCodePage& m_cp;
    TModelErrors& m_errors;
    const TTKR_TTR& m_grid;

    TModelRows<std::string> m_list;
    TModelRows<TModelRow> m_rows;
    /// What the surface check read of a surface row: its number, direction and type literal.
    struct TSurfaceListItem {
        std::int32_t id = 0, dir = 0;
        std::string type;
    };
    TModelRows<TSurfaceListItem> m_items;
    std::vector<std::int32_t> m_roots;
    std::string m_groupList;
    std::array<std::int32_t, 10> m_dirRoots{};
    std::array<std::vector<std::int32_t>, 2> m_weightAndDir;
    std::vector<TCTRline> m_coords;
    TIntArr m_hiddenSurfs;
    std::vector<TIntArr> m_hiddenOperPairs;
};

}  // namespace tvl
