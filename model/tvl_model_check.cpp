// model/tvl_model_check.cpp: queries over the model's surface and dimension tables and the checks
// run when a project is read and before every calculation. Every finding goes to the model error
// list with its grid cells; no check stops at the first one.
#include "model/tvl_model.h"

#include "model/tvl_xto_coat.h"
#include "servicebase/tvl_errout.h"

#include <QString>

namespace tvl {

namespace {
// Looks up surfaces and dimensions by number and checks the tables the grids fill. Rows are
// matched by the number's text, and a row with "*" in column 0 is switched off. The surface checks
// build the item list and the root of each direction. The dimension check then switches off rows
// with missing surfaces and gathers the weights from which a root is chosen. Later steps fill in
// surface types and correct directions, reading the surface table through the lookups, so that
// table has to be loaded first.
std::string itos(std::int32_t v) { return std::to_string(v); }
}  // namespace

// ---- queries ------------------------------------------------------------------------------------

int TTvlModel::GetSurfInd(std::int32_t surf) const
{
    // The number is compared as text, so a cell holding "07" or " 7" is not found for surface 7.
    // With duplicate rows the first one wins, and 0 means not found because rows count from 1.
    const std::string s = itos(surf);
    for (int i = 1; i <= m_surfsPARAMarr.count(); ++i)
        if (m_surfsPARAMarr[std::size_t(i)][iSURF_ID] == s) return i;
    return 0;
}

std::string TTvlModel::GetSurfType(std::int32_t surf) const
{
    const int i = GetSurfInd(surf);
    return i == 0 ? std::string() : m_surfsPARAMarr[std::size_t(i)][iSURF_TYPE];
}

std::int32_t TTvlModel::GetSurfDIRint(std::int32_t surf) const
{
    int i = GetSurfInd(surf);
    // A surface without a row of its own takes the direction of its native surface when its number
    // marks it as an XTO or COAT one.
    if (i == 0 && IsSurfIsXTOorCOATviaDelta(surf)) i = GetSurfInd(GetNativeSurfIDfromXTOorCOAT(surf));
    if (i == 0) return _badSurfDIR_;
    const std::string d = TrimTVL(m_surfsPARAMarr[std::size_t(i)][iSURF_DIR]);
    // An empty direction cell counts as direction 0, while text that is no number gives
    // _badSurfDIR_ (-110), the same result as an unknown surface.
    if (d.empty()) return 0;
    return StrToIntDefTVL(d, _badSurfDIR_);
}

// Returns the direction as text, with an empty string in place of the error code, so -110 never
// reaches a cell or message as if it were a direction.
std::string TTvlModel::GetSurfDIR(std::int32_t surf) const
{
    const std::int32_t d = GetSurfDIRint(surf);
    return d == _badSurfDIR_ ? std::string() : itos(d);
}

// A dimension has a direction only when both its surfaces share one: 1 and 1 give 1, while 0 and 1
// give _badDimPairSurfDIR_ (-131).
std::int32_t TTvlModel::GetDimDIRviaSurfsID1_ID2(int row) const
{
    const TModelRow& r = m_dimsPARAMarr[std::size_t(row)];
    const std::int32_t a = GetSurfDIRint(StrToIntDefTVL(r[indsurfID1], 0));
    const std::int32_t b = GetSurfDIRint(StrToIntDefTVL(r[indsurfID2], 0));
    return a == b ? a : _badDimPairSurfDIR_;
}

// Gives "РБ" only when both surfaces are of the types ОТВ, ОСЬ or ВАЛ, and "ТБ" for any other
// pair, including one with an unknown surface. Types are compared in UTF-8, but the result is in
// the project code page, ready for a model cell.
std::string TTvlModel::Get_BienLiteralTypeVia2surfs(std::int32_t NR, std::int32_t KR) const
{
    auto round = [&](std::int32_t s) {
        const std::string t = FromModelCodePageToUTF8(GetSurfType(s));
        return t == "ОТВ" || t == "ОСЬ" || t == "ВАЛ";
    };
    return FromUTF8toModelCodePage(round(NR) && round(KR) ? "РБ" : "ТБ");
}

// The result is a weight, not a yes or no: 100 for the main axis when its row really has the axis
// type, else 1. Named in two dimensions, the main axis weighs 200 and outranks a surface named in
// fifty.
int TTvlModel::IsIt_MAIN_AXE_(std::int32_t surf, std::string_view axeLiteral) const
{
    return surf == _MAIN_AXE_ && GetSurfType(surf) == axeLiteral ? 100 : 1;
}

// Compares the raw cells, so the literal must already be in the project code page.
bool TTvlModel::IsItSurfTypeAXE(std::int32_t surf, std::string_view axeLiteral) const
{
    return GetSurfType(surf) == axeLiteral;
}

// Leaves out the axis type, unlike the test for "РБ", so the axis exchange never swaps two axes.
bool TTvlModel::IsItSurfTypeMetalROTATE(std::int32_t surf) const
{
    const std::string t = FromModelCodePageToUTF8(GetSurfType(surf));
    return t == "ОТВ" || t == "ВАЛ";
}

bool TTvlModel::IsItSurfTypeBIEN(std::string_view literal) const
{
    // Whole items of the list: "Б" or "РБ,ТБ" are no runout kinds.
    const std::string t = TrimTVL(literal);
    return !t.empty() && IsWholeItemOfList(t, PovTypeBienOnlyModelCodePage);
}

bool TTvlModel::_IsItDimBIEN(int row) const
{
    return IsItSurfTypeBIEN(m_dimsPARAMarr[std::size_t(row)][indsurfID2TYPE]);
}

// Picks the heaviest surface of a direction from the weights CheckDimSurfsID1_ID2forTIRVELO
// gathered, which must have run before. Surfaces named in no dimension have weight 0 and are
// passed over. On equal weights the lowest number stays, since only a greater weight replaces it;
// -1 means the direction has no candidate.
std::int32_t TTvlModel::FindBestRootInDir(std::int32_t dir) const
{
    std::int32_t best = -1, bestW = 0;
    for (int s = 1; s <= maxSurfsNum4199; ++s) {
        const std::int32_t w = m_SurfWeightAndDir[_idsurf_][std::size_t(s)];
        if (w > 0 && m_SurfWeightAndDir[_surfDir_][std::size_t(s)] == dir && w > bestW) {
            best = s;
            bestW = w;
        }
    }
    return best;
}

// Searches the item list built by CheckSurfsIDforTIRVELO. Not found is -1 here, whereas GetSurfInd
// returns 0.
int TTvlModel::Get_MainDETALUnicSurfList_SurfIndex(std::int32_t surf) const
{
    for (int i = 1; i <= m_surfaceItems.count(); ++i)
        if (m_surfaceItems[std::size_t(i)].id == surf) return i;
    return -1;
}

std::int32_t TTvlModel::Get_MainDETALUnicSurfList_SurfDir(std::int32_t surf) const
{
    const int i = Get_MainDETALUnicSurfList_SurfIndex(surf);
    return i < 0 ? -1 : m_surfaceItems[std::size_t(i)].dir;
}

void TTvlModel::SetError_to_CheckGRIDsCellsArr(int flag, int col, int row, int table)
{
    m_CheckGRIDsCellsArr.SetError_to_CheckGRIDsCellsArr(flag, col, row, table);
}

// ---- surface checks ------------------------------------------------------------------------------

void TTvlModel::CheckSurfsListViasurfsPARAM()
{
    for (int i = 1; i <= m_surfsLISTarr.count(); ++i) {
        const std::string& e = m_surfsLISTarr[std::size_t(i)];
        if (e.empty()) continue;
        bool match = false;
        for (int r = 1; r <= m_surfsPARAMarr.count() && !match; ++r)
            match = m_surfsPARAMarr[std::size_t(r)][iSURF_ID] == e;
        // Entries with "*" belong to switched-off surfaces and need no match, and a list of a
        // single entry is not reported either.
        if (!match && m_surfsLISTarr.count() > 1 && e.find('*') == std::string::npos)
            WriteError(_BadsurfsLISTandsurfsPARAM_, {e}, {indTableSURF, iSURF_ID, i});
    }
}

void TTvlModel::CheckSurfsIDforTIRVELO()
{
    m_surfaceItems.clear();
    for (int i = 1; i <= m_surfsPARAMarr.count(); ++i) {
        TModelRow& row = m_surfsPARAMarr[std::size_t(i)];
        // An item is appended for every row, even a skipped one, so item i always belongs to table
        // row i. Skipped rows keep the id -999.
        TSurfaceListItem& item = m_surfaceItems.append();
        if (row[0] == "*" || row[iSURF_ID].empty()) {
            item.id = -999;
            continue;
        }
        std::int32_t n = StrToIntDefTVL(TrimTVL(row[iSURF_ID]), -999);
        if (n == -999) WriteError(_BadSurfID_, {row[iSURF_ID]});
        if (n != -999) {
            bool seen = false;
            // Only earlier rows are compared, so the first of several duplicates stays on: with 5,
            // 7, 5 the third row gets "*" and its item the id -999.
            for (int k = 1; k < i && !seen; ++k) seen = m_surfaceItems[std::size_t(k)].id == n;
            if (seen) {
                row[0] = "*";
                // Under the warning lock the row is switched off without a word: the engineer
                // chose not to be told of duplicates.
                if (!lockOn(&TModelLocksQuery::IsWarnSurfTwiseLOCK))
                    WriteError(_WarnTwiseSurfID_, {row[iSURF_ID]}, {indTableSURF, iSURF_ID, i});
                n = -999;
            }
        }
        item.id = n;
        const std::string type = TrimTVL(row[iSURF_TYPE]);
        // A bad type or direction is reported but still stored in the item, so one pass finds all
        // faults of a row.
        if (type.empty() || !IsWholeItemOfList(type, PovTypeNoBienModelCodePage))
            WriteError(_BadSurfType_, {row[iSURF_ID], FromModelCodePageToUTF8(type)});
        item.type = type;
        std::string d = TrimTVL(row[iSURF_DIR]);
        if (d.empty()) d = "0";
        const std::int32_t dir = StrToIntDefTVL(d, -999);
        if (!CheckSurfDIR(dir)) WriteError(_badSurfDIR_, {row[iSURF_ID], FromModelCodePageToUTF8(row[iSURF_DIR])});
        item.dir = dir;
    }
}

// Fills the table from direction to root surface using the given roots. If two roots share a
// direction the later one stays, and 0 marks a direction without a root.
void TTvlModel::CheckAndLoadSurfsDirsFromSurfsROOT()
{
    m_SurfDirsArr.fill(0);
    for (std::int32_t r : m_roots) {
        const std::int32_t d = GetSurfDIRint(r);
        // The range check comes before the write because the direction is used as an array index.
        if (!CheckSurfDIR(d)) {
            WriteError(_badRootDIR_, {itos(r)});
            continue;
        }
        m_SurfDirsArr[std::size_t(d)] = r;
    }
}

// Writes the trimmed direction, or "0" for an empty one, back into each row. With MakeSurfDirsArr
// it also takes the first surface of each direction as its root; without it the root table is left
// zeroed and the result is true.
bool TTvlModel::CheckAndLoadSurfsDirsFromSurfPARAMarr(bool MakeSurfDirsArr)
{
    bool result = true;
    m_SurfDirsArr.fill(0);
    for (int i = 1; i <= m_surfsPARAMarr.count(); ++i) {
        TModelRow& row = m_surfsPARAMarr[std::size_t(i)];
        std::string d = TrimTVL(row[iSURF_DIR]);
        if (d.empty()) d = "0";
        row[iSURF_DIR] = d;
        if (!MakeSurfDirsArr) continue;
        const std::int32_t dir = StrToIntDefTVL(d, -999);
        if (CheckSurfDIR(dir)) {
            if (m_SurfDirsArr[std::size_t(dir)] == 0)
                m_SurfDirsArr[std::size_t(dir)] = StrToIntDefTVL(row[iSURF_ID], -1);
        } else {
            WriteError(_badSurfDIR_, {row[iSURF_ID], row[iSURF_DIR]});
            result = false;
        }
    }
    return result;
}

// ---- part-dimension checks ----------------------------------------------------------------------

void TTvlModel::CheckDimSurfsID1_ID2forTIRVELO(int Start)
{
    // Weights are counted afresh on each run, and only from row Start on, so earlier rows add
    // nothing to the choice of a root.
    std::fill(m_SurfWeightAndDir[_idsurf_].begin(), m_SurfWeightAndDir[_idsurf_].end(), 0);
    std::fill(m_SurfWeightAndDir[_surfDir_].begin(), m_SurfWeightAndDir[_surfDir_].end(), 0);
    TIntArr reported;
    bool reportedFull = false;
    auto report = [&](std::int32_t n) {
        if (int(reported.size()) < _MAX_REPORTED_SURFS_) {
            reported.push_back(n);
        } else if (!reportedFull) {
            reportedFull = true;
            WriteError(_BadTableTooManyRows_, {"reported surfaces", itos(_MAX_REPORTED_SURFS_)});
        }
    };
    const std::string axe = FromUTF8toModelCodePage("ОСЬ");
    for (int i = Start; i <= m_dimsPARAMarr.count(); ++i) {
        TModelRow& row = m_dimsPARAMarr[std::size_t(i)];
        if (row[0] == "*") continue;
        std::int32_t ids[2];
        for (int k = 0; k < 2; ++k) {
            const int col = k == 0 ? indsurfID1 : indsurfID2;
            std::int32_t n = StrToIntDefTVL(row[std::size_t(col)], -999);
            // An unreadable number is reported, but the row stays on and its other end is still
            // checked.
            if (n == -999) {
                WriteError(_BadSurfID_, {row[std::size_t(col)]});
                ids[k] = n;
                continue;
            }
            // Weights and the list lookup go by the native surface, so dimensions to its XTO or
            // COAT surfaces count for the native one.
            if (IsSurfIsXTOorCOATviaDelta(n)) n = GetNativeSurfIDfromXTOorCOAT(n);
            ids[k] = n;
            bool listed = false;
            for (int s = 1; s <= m_surfsPARAMarr.count() && !listed; ++s) listed = surfsLISTarrInt(s) == n;
            const bool already = std::find(reported.begin(), reported.end(), n) != reported.end();
            if (!listed) {
                // The first row naming the missing surface is reported; every such row is
                // switched off.
                if (!already) {
                    WriteError(_BadLinkDimSurfID_, {row[std::size_t(col)]}, {indTableTKR, col, i});
                    report(n);
                }
                row[0] = "*";
            } else if (n > maxSurfsNum4199) {
                platformMessage(std::string(k == 0 ? "ERROR 1 of too big surf:" : "ERROR 2 of too big surf:") +
                                itos(n));
                WriteError(_BadLinkDimSurfID_is_too_BIG_, {row[std::size_t(col)]}, {indTableTKR, col, i});
                report(n);
            } else if (n >= 1) {
                m_SurfWeightAndDir[_idsurf_][std::size_t(n)] += IsIt_MAIN_AXE_(n, axe);
                m_SurfWeightAndDir[_surfDir_][std::size_t(n)] = GetSurfDIRint(n);
            }
        }
        // Axis exchange: a dimension to an axis starts at the axis.
        if (ids[1] != -999 && IsItSurfTypeAXE(ids[1], axe)) {
            // For example, the pair 12, 1 becomes 1, 12 when 1 is an axis and 12 a hole. The type
            // cell is not changed here, so GetDimKRsurtTypeforTIRVELO, which fills it for the
            // second surface, belongs after this step.
            if (ids[0] != -999 && IsItSurfTypeMetalROTATE(ids[0])) {
                row[indsurfID1] = itos(ids[1]);
                row[indsurfID2] = itos(ids[0]);
                WriteStoProtokolFile("Выполнена перестановка ОСИ " + itos(ids[1]) + "\r");
            } else {
                WriteStoProtokolFile("Перестановка ОСИ " + itos(ids[1]) + " отброшена.\r");
            }
        }
    }
}

// Fills the type of the second surface where the cell is empty; a type already there, such as a
// runout kind, is kept.
void TTvlModel::GetDimKRsurtTypeforTIRVELO(int Start)
{
    for (int i = Start; i <= m_dimsPARAMarr.count(); ++i) {
        TModelRow& row = m_dimsPARAMarr[std::size_t(i)];
        if (row[0] == "*") continue;
        const std::int32_t kr = StrToIntDefTVL(row[indsurfID2], -999);
        if (kr == -999) {
            WriteError(_BadSurfID_, {"-999"});
            continue;
        }
        if (!TrimTVL(row[indsurfID2TYPE]).empty()) continue;
        if (GetSurfInd(kr) != 0) {
            row[indsurfID2TYPE] = GetSurfType(kr);
        } else if (IsSurfIsXTOorCOATviaDelta(kr)) {
            // An XTO or COAT surface without its own row takes the type of the dimension's first
            // surface.
            const std::int32_t nr = StrToIntDefTVL(row[indsurfID1], -999);
            if (nr == -999)
                WriteError(_BadSurfID_, {"-999"});
            else
                row[indsurfID2TYPE] = GetSurfType(nr);
        } else {
            WriteError(_badDimSurfType_, {row[indsurfID1], row[indsurfID2]});
        }
    }
}

void TTvlModel::CheckDimsDirs(int Start)
{
    for (int i = Start; i <= m_dimsPARAMarr.count(); ++i) {
        TModelRow& row = m_dimsPARAMarr[std::size_t(i)];
        // Runout rows are left out, as their two surfaces need not share a direction.
        if (row[0] == "*" || _IsItDimBIEN(i)) continue;
        const std::int32_t d = GetDimDIRviaSurfsID1_ID2(i);
        if (d == _badDimPairSurfDIR_) {
            WriteError(_badDimPairSurfDIR_, {row[inddimDIR], row[indsurfID1], row[indsurfID2]},
                       {indTableTKR, 1, i, indTableTKR, 2, i});
            continue;
        }
        // An empty cell is read as direction 0. If both surfaces lie in direction 1, it becomes
        // "0", is reported as differing, and is then set to "1".
        if (TrimTVL(row[inddimDIR]).empty()) row[inddimDIR] = "0";
        if (StrToIntDefTVL(TrimTVL(row[inddimDIR]), _badDimDIR_) != d) {
            WriteError(_badDimDIR_, {row[indsurfID1], row[indsurfID2], row[inddimDIR]},
                       {indTableTKR, 1, i, indTableTKR, 2, i});
            // Overwritten only after the error is written, so the message shows the direction as
            // it was entered.
            row[inddimDIR] = itos(d);
        }
    }
}

void TTvlModel::CheckDimTSurfsID1_ID2forTIRVELO()
{
    for (int i = 1; i <= m_dimsTPARAMarr.count(); ++i) {
        const TModelRow& row = m_dimsTPARAMarr[std::size_t(i)];
        // Any text in column 0 skips the row here, not only "*".
        if (!TrimTVL(row[0]).empty()) continue;
        std::int32_t s[2];
        for (int k = 0; k < 2; ++k) {
            const std::string t = TrimTVL(row[std::size_t(k == 0 ? indsurfTID1 : indsurfTID2)]);
            s[k] = t.empty() ? 0 : StrToIntDefTVL(t, -999);
            if (s[k] == -999) WriteError(_BadSurfID_, {t}, {indTableTTR, 4, i});
        }
        // A row without a second surface has no pair to compare.
        if (s[1] == 0) continue;
        if (GetSurfDIRint(s[0]) != GetSurfDIRint(s[1])) {
            platformMessage("ERROR! TechDIR:" + itos(s[0]) + " " + itos(s[1]));
            WriteError(_badDimDIR_, {row[indsurfTID1], row[indsurfTID2]}, {indTableTTR, 4, i});
        }
    }
}

// ---- grid copies -------------------------------------------------------------------------------------

std::string TTvlModel::CopyGridSURFtosurfsPARAMarr(const TStringGridModel& grid)
{
    m_surfsPARAMarr.clear();
    std::string list;
    for (int g = 1; g <= grid.lastRow(); ++g) {
        // Tested before appending, so at most 300 rows are kept; the rest are reported once and
        // are missing from the returned list too.
        if (m_surfsPARAMarr.count() >= _MAX_SURFS_) {
            WriteError(_BadTableTooManyRows_, {"surfaces", itos(_MAX_SURFS_)});
            break;
        }
        TModelRow& row = m_surfsPARAMarr.append();
        for (int c = 0; c <= iSURF_Param3; ++c) {
            if (c == iSURF_ROUGH) continue;
            std::string v = TrimTVL(grid.cell(c, g));
            row[std::size_t(c)] = c == iSURF_TYPE ? FromUTF8toModelCodePage(v) : v;
        }
        // The list keeps the row order and ends with a comma, for example "3,*5,7,", where surface
        // 5 is switched off. Rows without a number add no entry.
        if (!row[iSURF_ID].empty()) list += (row[0] == "*" ? "*" : "") + row[iSURF_ID] + ",";
    }
    return list;
}

void TTvlModel::CopyGridTKRtodimsPARAMarr(const TStringGridModel& grid)
{
    m_dimsPARAMarr.clear();
    for (int g = 1; g <= grid.lastRow(); ++g) {
        if (m_dimsPARAMarr.count() >= _MAX_DIMS_) {
            WriteError(_BadTableTooManyRows_, {"drawing", itos(_MAX_DIMS_)});
            break;
        }
        TModelRow& row = m_dimsPARAMarr.append();
        // Only columns 0 to 5 come from the grid; after the clear above, the deviations and later
        // columns are empty.
        for (int c = 0; c <= inddimVAL; ++c)
            row[std::size_t(c)] = c == indsurfID2TYPE ? FromUTF8toModelCodePage(grid.cell(c, g)) : grid.cell(c, g);
    }
}

void TTvlModel::CopydimsPARAMarrToGridTKR(TStringGridModel& grid) const
{
    // One row more than the model has, for the grid's heading row 0. The grid is never shortened,
    // so rows beyond the model's count keep their text.
    if (grid.lastRow() < m_dimsPARAMarr.count()) grid.setRowCount(m_dimsPARAMarr.count() + 1);
    for (int r = 1; r <= m_dimsPARAMarr.count(); ++r) {
        const TModelRow& m = m_dimsPARAMarr[std::size_t(r)];
        grid.setCell(0, r, m[0]);
        grid.setCell(1, r, m[1]);
        grid.setCell(2, r, m[2]);
        // Column 4, the direction, is not copied, so the grid keeps its own value there.
        grid.setCell(3, r, FromModelCodePageToUTF8(m[3]));
        grid.setCell(5, r, m[5]);
    }
}

}  // namespace tvl
