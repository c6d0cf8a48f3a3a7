// model/tvl_model_tech.h: the technology of the open project: its technology rows (the dimensions
// of each operation) and the operation list, their check, their transfer into a grid table and the
// ordering of the blank's dimensions.
#pragma once

#include "model/tvl_model_defs.h"
#include "model/tvl_model_errors.h"
#include "model/tvl_model_surfaces.h"

#include <string>
#include <string_view>
#include <vector>

namespace tvl {

/// The technology table and the operation list.
class TModelTechnology {
public:
    /// Observes the model's ports, error list and surfaces (the directions of the rows' surfaces).
    TModelTechnology(const TModelPorts& ports, TModelErrors& errors, const TModelSurfaces& surfaces);

    /// The technology rows (1..1600) and the operation list (1..500).
    const TypeDimsPARAM& dimsTPARAMarr() const { return m_rows; }
    const TModelRows<TOperRow>& opersPARAMarr() const { return m_opers; }
    void clear() { m_rows.clear(); }

    /// "10.2" -> "10", "2"; "10" -> "10", ""; "" -> "0", "".
    static void _decomposeOper(std::string_view sOper, std::string& oper, std::string& subOper);
    /// Checks the surfaces of the technology rows: numbers, and one direction per row.
    void CheckDimTSurfsID1_ID2forTIRVELO();
    /// Fills a grid table (code page 866) from the technology rows; their number.
    int TransferModelToTTRarrViaNOP(TTKR_TTR& table, const std::string& operFilter = {}) const;
    /// The blank dimensions (the rows of the first operation) of the technology grid and its table,
    /// sorted and checked per direction. -1 a row joins two directions, otherwise the negated tree
    /// error of the first failed direction (-2 a cycle, -3 or -4 cut), else the number of rows turned.
    int Make_HORIZONTAL_SORT_ZAG_TH_TK_NO_ZNAK(TStringGridModel& GTTR, TTKR_TTR& table);

private:
    /// The section readers fill the tables; tests fill them by hand (model/tests/model_test_access.h).
    friend class TProjectSections;
    friend class TTvlModelTestAccess;

    const TModelPorts& m_ports;
    TModelErrors& m_errors;
    const TModelSurfaces& m_surfaces;

    TypeDimsPARAM m_rows;
    TModelRows<TOperRow> m_opers;
};

}  // namespace tvl
