// model/tvl_model_tech.cpp: the check of the technology rows, their transfer into a grid table
// and the ordering of the blank's dimensions.
#include "model/tvl_model_tech.h"

#include "model/tnvx_ovek_horiz_graphsort.h"
#include "model/tvl_data.h"
#include "model/tvl_oper.h"
#include "model/tvl_tnvx_tkr_graph_check.h"

#include <cmath>

namespace tvl {

namespace {
// Checks the technology rows, copies them into a grid table and turns rows of the blank so that
// each direction forms an ordered dimension tree. Surface directions come from m_surfaces, errors
// go to m_errors and messages to m_ports. The transfer reads m_rows, which must be filled before,
// and leaves them unchanged. The ordering works on a grid and a table that must share the same row
// numbers, because it swaps cells in both.
std::string itos(std::int32_t v) { return std::to_string(v); }
}  // namespace

TModelTechnology::TModelTechnology(const TModelPorts& ports, TModelErrors& errors, const TModelSurfaces& surfaces)
    : m_ports(ports), m_errors(errors), m_surfaces(surfaces)
{
}

// The split is at the first dot, so "10.2.3" gives "10" and "2.3". The default "0" applies only
// without a dot: ".2" gives an empty operation.
void TModelTechnology::_decomposeOper(std::string_view sOper, std::string& oper, std::string& subOper)
{
    const auto p = sOper.find('.');
    if (p == std::string_view::npos) {
        oper = sOper.empty() ? "0" : std::string(sOper);
        subOper.clear();
        return;
    }
    oper = std::string(sOper.substr(0, p));
    subOper = std::string(sOper.substr(p + 1));
}

void TModelTechnology::CheckDimTSurfsID1_ID2forTIRVELO()
{
    for (int i = 1; i <= m_rows.count(); ++i) {
        const TModelRow& row = m_rows[std::size_t(i)];
        // A row with text in field 0 takes no part in the check.
        if (!TrimTVL(row[0]).empty()) continue;
        std::int32_t s[2];
        for (int k = 0; k < 2; ++k) {
            const std::string t = TrimTVL(row[std::size_t(k == 0 ? indsurfTID1 : indsurfTID2)]);
            // A blank cell counts as surface 0. The value -999 marks text that is no number, so a
            // cell that reads "-999" is reported too.
            s[k] = t.empty() ? 0 : StrToIntDefTVL(t, -999);
            if (s[k] == -999) m_errors.WriteError(_BadSurfID_, {t}, {indTableTTR, 4, i});
        }
        // Without a second surface there is no pair whose directions could differ.
        if (s[1] == 0) continue;
        if (m_surfaces.GetSurfDIRint(s[0]) != m_surfaces.GetSurfDIRint(s[1])) {
            modelPlatformMessage(m_ports, "ERROR! TechDIR:" + itos(s[0]) + " " + itos(s[1]));
            m_errors.WriteError(_badDimDIR_, {row[indsurfTID1], row[indsurfTID2]}, {indTableTTR, 4, i});
        }
    }
}

int TModelTechnology::TransferModelToTTRarrViaNOP(TTKR_TTR& table, const std::string& /*operFilter*/) const
{
    table.maxCol = maxTTRCols;
    table.maxRow = std::uint16_t(m_rows.count());
    for (int r = 1; r <= m_rows.count(); ++r) {
        const TModelRow& m = m_rows[std::size_t(r)];
        table.at(0, r) = m[0];
        // Joins what _decomposeOper splits: "10" and "2" become "10.2", while an empty
        // sub-operation adds no dot.
        table.at(1, r) = m[indoperID] + (m[indsuboperSEQ].empty() ? "" : "." + m[indsuboperSEQ]);
        // Two model fields share table column 1, so the rest shift by one: table column 2 takes
        // model field 3.
        for (int c = 2; c <= iTTR_CADid; ++c) table.at(c, r) = m[std::size_t(c + 1)];
    }
    // An empty technology still gives a table with one row of blanks, but the result stays 0, so
    // take the row count from the result and not from maxRow.
    if (m_rows.count() == 0) {
        table.maxRow = 1;
        for (int c = 1; c <= maxTTRCols; ++c) table.at(c, 1) = " ";
    }
    return m_rows.count();
}

int TModelTechnology::Make_HORIZONTAL_SORT_ZAG_TH_TK_NO_ZNAK(TStringGridModel& GTTR, TTKR_TTR& table)
{
    m_errors.OpenProtokolFile({});
    std::vector<TModelDimensionSet> DimSetArrTTR;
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
            s[k] = t.empty() ? 0 : StrToIntDefTVL(t, -999);
            if (s[k] == -999) m_errors.WriteError(_BadSurfID_, {t}, {indTableTTR, 4, r});
        }
        // The scan goes on after a mismatch so that further bad rows are reported as well; the
        // count makes the method return before anything is turned.
        if (m_surfaces.GetSurfDIRint(s[0]) != m_surfaces.GetSurfDIRint(s[1])) {
            modelPlatformMessage(m_ports, "ERROR! TechDIR:" + itos(s[0]) + " " + itos(s[1]));
            m_errors.WriteError(_badDimDIR_, {table.at(iTTR_TH, r), table.at(iTTR_TK, r)}, {indTableTTR, 4, r});
            ++dirErrors;
        }
        // A dimension is an edge between two surfaces, so a row that lacks one cannot enter the
        // tree.
        if (s[0] == 0 || s[1] == 0) continue;
        // The table holds code page 866, while the mark search compares UTF-8 text, so the
        // conversion must come first. A control operation becomes negative and differs from the
        // plain one.
        const std::string op = GetClearFromCtrl_K_NOP(TrimTVL(CP866ToUTF8(table.at(iTTR_NOP, r))));
        // Dropping the fraction puts "10" and "10.2" into the same operation.
        const std::int32_t oper = std::int32_t(std::trunc(StrToFloatDefTVL(op, 0)));
        if (first) {
            blankOper = oper;
            first = false;
        } else if (oper != blankOper) {
            stopped = true;
            break;
        }
        TModelDimensionSet e;
        e.iDIR = m_surfaces.GetSurfDIRint(s[0]);
        e.iNR = s[0];
        e.iKR = s[1];
        e.iNOP = oper;
        e.iGRIDRAW = r;
        collected.push_back(e);
    }
    if (stopped) DimSetArrTTR = collected;
    // Closed ahead of the returns below, so the protocol file is not left open on an error.
    m_errors.CloseProtokolFile();
    if (dirErrors > 0) return -1;
    int turns = 0;
    std::string messages;
    for (int d = _MIN_DIR_; d <= _MAX_DIR_; ++d) {
        // The four arrays run in parallel: index i is the same dimension in each, and rows leads
        // back to the grid.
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
        const TGraphErrKind kind =
            Check_ZAG_DimTree_graph_CYCLE_and_CONNECT(th, tk, rows, err, m_errors.CheckGRIDsCellsArr());
        if (kind != _gerr_NO_) return -int(kind);
        // Sorting relies on a tree without cycles or cuts, hence the check before it. A -1 in sign
        // marks a dimension whose two surfaces change places.
        HorizontalSortDimensionTree(th, tk, sign);
        for (std::size_t i = 0; i < sign.size(); ++i) {
            if (sign[i] != -1) continue;
            const int r = rows[i];
            messages +=
                "Перестановка размера Заготовки: " + GTTR.cell(iTTR_TH, r) + " <> " + GTTR.cell(iTTR_TK, r) + "\r";
            // Both texts are saved first, since the first setCell overwrites one of them. The
            // table may have more rows than the grid, so only the grid write is guarded.
            const std::string g4 = GTTR.cell(iTTR_TH, r), g5 = GTTR.cell(iTTR_TK, r);
            if (r <= GTTR.lastRow()) {
                GTTR.setCell(iTTR_TH, r, g5);
                GTTR.setCell(iTTR_TK, r, g4);
            }
            std::swap(table.at(iTTR_TH, r), table.at(iTTR_TK, r));
            ++turns;
        }
    }
    if (!messages.empty()) modelPopUp(m_ports, "A'TIRVELO", messages);
    return turns;
}

}  // namespace tvl
