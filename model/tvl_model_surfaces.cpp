// model/tvl_model_surfaces.cpp: the queries over the surface rows, the surface checks run when a
// project is read and before every calculation, the contour list, and what the surface grid table
// gives: the relink of the drawing grid, the coordinates, the surfaces hidden on the board.
#include "model/tvl_model_surfaces.h"

#include "model/tvl_data.h"
#include "model/tvl_oper.h"
#include "model/tvl_xto_coat.h"

#include <algorithm>
#include <cstdlib>

namespace tvl {

namespace {
std::string itos(std::int32_t v) { return std::to_string(v); }
}  // namespace

// Holds references to the model's objects, so they must outlive this one. The weight table and the
// coordinate list get their full size here and are then used by index.
TModelSurfaces::TModelSurfaces(const TModelPorts& ports, const TModelCodePage& codePage, TModelErrors& errors,
                               const TTKR_TTR& surfGrid)
    : m_ports(ports), m_cp(codePage), m_errors(errors), m_grid(surfGrid)
{
    m_weightAndDir[_idsurf_].assign(maxSurfsNum4199 + 1, 0);
    m_weightAndDir[_surfDir_].assign(maxSurfsNum4199 + 1, 0);
    m_coords.resize(501);
}

// What the checks derive (the checked items, direction roots, weights, coordinates and hidden
// surfaces) is not emptied here; it stays until the method that builds it runs again.
void TModelSurfaces::clear()
{
    m_list.clear();
    m_rows.clear();
    m_roots.clear();
    m_groupList.clear();
}

// ---- queries ------------------------------------------------------------------------------------

int TModelSurfaces::GetSurfInd(std::int32_t surf) const
{
    // The number is compared as text with the untrimmed cell, so a row holding "05" is not found
    // for 5. The first matching row wins, and rows switched off with "*" are found as well.
    const std::string s = itos(surf);
    for (int i = 1; i <= m_rows.count(); ++i)
        if (m_rows[std::size_t(i)][iSURF_ID] == s) return i;
    return 0;
}

std::string TModelSurfaces::GetSurfType(std::int32_t surf) const
{
    const int i = GetSurfInd(surf);
    return i == 0 ? std::string() : m_rows[std::size_t(i)][iSURF_TYPE];
}

std::int32_t TModelSurfaces::GetSurfDIRint(std::int32_t surf) const
{
    int i = GetSurfInd(surf);
    // A row of the surface's own comes first; only without one does an XTO or coating twin take
    // the direction of its native surface.
    if (i == 0 && IsSurfIsXTOorCOATviaDelta(surf)) i = GetSurfInd(GetNativeSurfIDfromXTOorCOAT(surf));
    if (i == 0) return _badSurfDIR_;
    const std::string d = TrimTVL(m_rows[std::size_t(i)][iSURF_DIR]);
    // An empty cell means direction 0, while a text that is no number gives the bad-direction
    // mark. A number outside the allowed range is returned as it is, so callers must test it with
    // CheckSurfDIR before using it as an index.
    if (d.empty()) return 0;
    return StrToIntDefTVL(d, _badSurfDIR_);
}

std::string TModelSurfaces::GetSurfDIR(std::int32_t surf) const
{
    // Direction 0 comes back as "0" and an unknown one as "", so the two stay distinguishable in
    // text form.
    const std::int32_t d = GetSurfDIRint(surf);
    return d == _badSurfDIR_ ? std::string() : itos(d);
}

std::string TModelSurfaces::Get_BienLiteralTypeVia2surfs(std::int32_t NR, std::int32_t KR) const
{
    // Types are stored in the project code page and the literals here are UTF-8, hence the
    // conversion before comparing. A surface without a row has an empty type, counts as not round
    // and so leads to "ТБ".
    auto round = [&](std::int32_t s) {
        const std::string t = m_cp.FromModelCodePageToUTF8(GetSurfType(s));
        return t == "ОТВ" || t == "ОСЬ" || t == "ВАЛ";
    };
    return m_cp.FromUTF8toModelCodePage(round(NR) && round(KR) ? "РБ" : "ТБ");
}

int TModelSurfaces::IsIt_MAIN_AXE_(std::int32_t surf, std::string_view axeLiteral) const
{
    // Both results are non-zero, so a caller has to compare the value and cannot use it as a
    // condition.
    return surf == _MAIN_AXE_ && GetSurfType(surf) == axeLiteral ? 100 : 1;
}

// The literal is compared without conversion and must already be in the project code page.
bool TModelSurfaces::IsItSurfTypeAXE(std::int32_t surf, std::string_view axeLiteral) const
{
    return GetSurfType(surf) == axeLiteral;
}

bool TModelSurfaces::IsItSurfTypeMetalROTATE(std::int32_t surf) const
{
    const std::string t = m_cp.FromModelCodePageToUTF8(GetSurfType(surf));
    // Unlike the round test for the runout literal, an axis ("ОСЬ") does not count here.
    return t == "ОТВ" || t == "ВАЛ";
}

bool TModelSurfaces::IsItSurfTypeBIEN(std::string_view literal) const
{
    // Whole items of the list: "Б" or "РБ,ТБ" are no runout kinds.
    const std::string t = TrimTVL(literal);
    return !t.empty() && IsWholeItemOfList(t, m_cp.runoutTypes());
}

std::int32_t TModelSurfaces::FindBestRootInDir(std::int32_t dir) const
{
    // Depends on the weight table being filled beforehand. Weights of 0 or less are passed over,
    // and the strict comparison keeps the lowest number on a tie: with surfaces 12 and 40 both at
    // weight 5, the result is 12.
    std::int32_t best = -1, bestW = 0;
    for (int s = 1; s <= maxSurfsNum4199; ++s) {
        const std::int32_t w = m_weightAndDir[_idsurf_][std::size_t(s)];
        if (w > 0 && m_weightAndDir[_surfDir_][std::size_t(s)] == dir && w > bestW) {
            best = s;
            bestW = w;
        }
    }
    return best;
}

int TModelSurfaces::Get_MainDETALUnicSurfList_SurfIndex(std::int32_t surf) const
{
    // Searches what the last CheckSurfsIDforTIRVELO read, not the rows themselves, so that check
    // must have run. No match is -1 here, whereas GetSurfInd answers 0.
    for (int i = 1; i <= m_items.count(); ++i)
        if (m_items[std::size_t(i)].id == surf) return i;
    return -1;
}

std::int32_t TModelSurfaces::Get_MainDETALUnicSurfList_SurfDir(std::int32_t surf) const
{
    const int i = Get_MainDETALUnicSurfList_SurfIndex(surf);
    // The stored direction may be out of range, because the check reports a bad direction but
    // still keeps it.
    return i < 0 ? -1 : m_items[std::size_t(i)].dir;
}

// ---- surface checks ------------------------------------------------------------------------------

void TModelSurfaces::CheckSurfsListViasurfsPARAM()
{
    for (int i = 1; i <= m_list.count(); ++i) {
        const std::string& e = m_list[std::size_t(i)];
        if (e.empty()) continue;
        bool match = false;
        for (int r = 1; r <= m_rows.count() && !match; ++r) match = m_rows[std::size_t(r)][iSURF_ID] == e;
        // Entries with "*" are repeats and are exempt, and a list of a single entry is not
        // reported at all.
        if (!match && m_list.count() > 1 && e.find('*') == std::string::npos)
            m_errors.WriteError(_BadsurfsLISTandsurfsPARAM_, {e}, {indTableSURF, iSURF_ID, i});
    }
}

// Reads number, type and direction of each row into the item list and reports what is wrong. It
// also changes the rows: a repeated surface is switched off with "*" in column 0.
void TModelSurfaces::CheckSurfsIDforTIRVELO()
{
    m_items.clear();
    for (int i = 1; i <= m_rows.count(); ++i) {
        TModelRow& row = m_rows[std::size_t(i)];
        // An item is appended even for a row that is skipped, so item i belongs to row i;
        // surfsLISTarrInt and the duplicate search below rely on that.
        TSurfaceListItem& item = m_items.append();
        if (row[0] == "*" || row[iSURF_ID].empty()) {
            item.id = -999;
            continue;
        }
        std::int32_t n = StrToIntDefTVL(TrimTVL(row[iSURF_ID]), -999);
        if (n == -999) m_errors.WriteError(_BadSurfID_, {row[iSURF_ID]});
        if (n != -999) {
            bool seen = false;
            // Only earlier items are searched, so the first occurrence stays valid. With rows 10,
            // 20, 10 the third row gets "*" and the number -999, and the first keeps 10.
            for (int k = 1; k < i && !seen; ++k) seen = m_items[std::size_t(k)].id == n;
            if (seen) {
                // The mark also makes a later run skip this row at the top of the loop, so the
                // same duplicate is not reported again.
                row[0] = "*";
                // Under the warning lock the row is switched off without a word: the engineer
                // chose not to be told of duplicates.
                if (!modelLockOn(m_ports, &TModelLocksQuery::IsWarnSurfTwiseLOCK))
                    m_errors.WriteError(_WarnTwiseSurfID_, {row[iSURF_ID]}, {indTableSURF, iSURF_ID, i});
                n = -999;
            }
        }
        item.id = n;
        const std::string type = TrimTVL(row[iSURF_TYPE]);
        if (type.empty() || !IsWholeItemOfList(type, m_cp.surfaceTypes()))
            m_errors.WriteError(_BadSurfType_, {row[iSURF_ID], m_cp.FromModelCodePageToUTF8(type)});
        // The type is stored even when it was just reported as unknown, and a duplicate row has
        // its type and direction checked too.
        item.type = type;
        std::string d = TrimTVL(row[iSURF_DIR]);
        if (d.empty()) d = "0";
        const std::int32_t dir = StrToIntDefTVL(d, -999);
        if (!CheckSurfDIR(dir))
            m_errors.WriteError(_badSurfDIR_, {row[iSURF_ID], m_cp.FromModelCodePageToUTF8(row[iSURF_DIR])});
        item.dir = dir;
    }
}

void TModelSurfaces::CheckAndLoadSurfsDirsFromSurfsROOT()
{
    m_dirRoots.fill(0);
    for (std::int32_t r : m_roots) {
        const std::int32_t d = GetSurfDIRint(r);
        // The direction indexes a ten-entry array below, so a root with a bad or unknown one has
        // to be skipped.
        if (!CheckSurfDIR(d)) {
            m_errors.WriteError(_badRootDIR_, {itos(r)});
            continue;
        }
        // When two roots share a direction, the later one in the list replaces the earlier.
        m_dirRoots[std::size_t(d)] = r;
    }
}

// Normalizes the direction cells and, if asked, takes the root of each direction from the rows.
// With the flag off the roots are still reset to 0, nothing is checked and the result is true.
bool TModelSurfaces::CheckAndLoadSurfsDirsFromSurfPARAMarr(bool MakeSurfDirsArr)
{
    bool result = true;
    m_dirRoots.fill(0);
    for (int i = 1; i <= m_rows.count(); ++i) {
        TModelRow& row = m_rows[std::size_t(i)];
        std::string d = TrimTVL(row[iSURF_DIR]);
        if (d.empty()) d = "0";
        // The trimmed text is written back, with "0" for an empty cell, so later readers of the
        // row find an explicit direction.
        row[iSURF_DIR] = d;
        if (!MakeSurfDirsArr) continue;
        const std::int32_t dir = StrToIntDefTVL(d, -999);
        if (CheckSurfDIR(dir)) {
            // The first row of a direction becomes its root and later ones leave it alone, the
            // reverse of loading from the root list.
            if (m_dirRoots[std::size_t(dir)] == 0) m_dirRoots[std::size_t(dir)] = StrToIntDefTVL(row[iSURF_ID], -1);
        } else {
            m_errors.WriteError(_badSurfDIR_, {row[iSURF_ID], row[iSURF_DIR]});
            result = false;
        }
    }
    return result;
}

// Replaces the rows by those of the grid and returns their numbers with a comma after each: a row
// 10 and a switched-off row 20 give "10,*20,". A row without a number is copied but left out of
// the list.
std::string TModelSurfaces::CopyGridSURFtosurfsPARAMarr(const TStringGridModel& grid)
{
    m_rows.clear();
    std::string list;
    for (int g = 1; g <= grid.lastRow(); ++g) {
        // Testing before the append caps the table at the limit; the grid rows beyond it are
        // reported once and dropped.
        if (m_rows.count() >= _MAX_SURFS_) {
            m_errors.WriteError(_BadTableTooManyRows_, {"surfaces", itos(_MAX_SURFS_)});
            break;
        }
        TModelRow& row = m_rows.append();
        for (int c = 0; c <= iSURF_Param3; ++c) {
            // The roughness cell of the row stays empty; the hidden-surface lists read that column
            // straight from the surface grid table.
            if (c == iSURF_ROUGH) continue;
            std::string v = TrimTVL(grid.cell(c, g));
            // Only the type is converted to the project code page, which is why the type queries
            // compare or convert on that basis.
            row[std::size_t(c)] = c == iSURF_TYPE ? m_cp.FromUTF8toModelCodePage(v) : v;
        }
        if (!row[iSURF_ID].empty()) list += (row[0] == "*" ? "*" : "") + row[iSURF_ID] + ",";
    }
    return list;
}

// Joins the surface numbers in row order, with brackets around neighbouring rows of one group and
// "*" before a surface of weight 0. Rows 1, 2, 3, 4 with 2 and 3 in one group and 3 weightless
// give "1,(2,*3),4". The weights must be filled first, or the numbers come out marked.
std::string TModelSurfaces::MakeGroupSurfList()
{
    std::string list, prevGroup;
    bool open = false, prevMarked = false;
    for (int i = 1; i <= m_rows.count(); ++i) {
        const TModelRow& row = m_rows[std::size_t(i)];
        std::string item = row[iSURF_ID];
        const std::int32_t n = StrToIntDefTVL(item, -999);
        bool marked = prevMarked;  // numbers outside 1..4198 keep the marking of the row before
        // The bound is strict: 4199 itself has a slot in the weight table but is reported as too
        // big.
        if (n >= 1 && n < maxSurfsNum4199) {
            marked = m_weightAndDir[_idsurf_][std::size_t(n)] == 0;
        } else if (n >= maxSurfsNum4199) {
            modelPlatformMessage(m_ports, "ERROR 0 of too big surf:" + itos(n));
            m_errors.WriteError(_BadSurfID_is_too_BIG_, {itos(n)}, {indTableSURF, iSURF_ID, i});
        } else if (n == -999) {
            marked = false;
        }
        prevMarked = marked;
        const std::string& group = row[iSURF_GROUP];
        std::string text;
        if (group != prevGroup && !open && !group.empty()) {
            text += "(";
            open = true;
        }
        if (marked) text += "*";
        text += item;
        if (open) {
            // Looking one row ahead closes the bracket on the last row of a group, so two adjacent
            // groups give "(1),(2)" and a group of one row still gets both brackets.
            const std::string nextGroup = i < m_rows.count() ? m_rows[std::size_t(i + 1)][iSURF_GROUP] : "";
            if (nextGroup != group || i == m_rows.count()) {
                text += ")";
                open = false;
            }
        }
        list += text + ",";
        prevGroup = group;
    }
    if (!list.empty()) list.pop_back();
    // The whole list is kept: cutting it would lose surfaces of contour 0.
    return list;
}

// ---- from the surface grid table --------------------------------------------------------------------

int TModelSurfaces::TransfertSURFdataToGridTKR(TStringGridModel& GTKR, bool CheckAndShowError)
{
    struct Entry {
        std::int32_t id, dir;
        int row;
    };
    std::vector<Entry> surfs;
    if (m_grid.maxRow > _MAX_REPORTED_SURFS_)
        m_errors.WriteError(_BadTableTooManyRows_, {"surfaces", std::to_string(_MAX_REPORTED_SURFS_)});
    for (int r = 1; r <= m_grid.maxRow && int(surfs.size()) < _MAX_REPORTED_SURFS_; ++r) {
        const bool commented = TrimTVL(m_grid.at(0, r)) == "*";
        // A commented row keeps its place but loses its number, so a search for the real number
        // does not find it.
        const std::int32_t id = commented ? -999 : StrToIntDefTVL(TrimTVL(m_grid.at(iSURF_ID, r)), -999);
        surfs.push_back({id, StrToIntDefTVL(m_grid.at(iSURF_DIR, r), 0), r});
    }
    auto find = [&](std::int32_t id) -> const Entry* {
        for (const Entry& e : surfs)
            if (e.id == id) return &e;
        return nullptr;
    };
    int problems = 0;
    TIntArr reportedNums;
    std::vector<std::string> reportedTexts;
    std::string dirMessages;
    auto reportCell = [&](int col, int row, std::int32_t num, const std::string& text) {
        m_errors.CheckGRIDsCellsArr().set(indTableTKR, col, row);
        // Each bad cell is marked and counted, but a number is listed once in the message. Texts
        // that are no number share -999, so only the first of them is named.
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
        // An empty cell becomes 0, meaning no surface given, while an unreadable text becomes -999
        // and is treated as a wrong surface.
        std::int32_t nr = nrText.empty() ? 0 : StrToIntDefTVL(nrText, -999);
        std::int32_t kr = krText.empty() ? 0 : StrToIntDefTVL(krText, -999);
        if (nr == 0 && kr == 0) continue;
        // Twins are replaced by their native surfaces before the search, since the native number
        // is the one looked up in the surface table.
        if (IsSurfIsXTOorCOATviaDelta(kr)) kr = GetNativeSurfIDfromXTOorCOAT(kr);
        if (IsSurfIsXTOorCOATviaDelta(nr)) nr = GetNativeSurfIDfromXTOorCOAT(nr);
        const Entry* krE = kr == 0 ? nullptr : find(kr);
        const Entry* nrE = nr == 0 ? nullptr : find(nr);
        // The row has at least one surface by now, so an empty end cell beside a given start is
        // reported as well.
        if (!krE) reportCell(iTKR_KK, g, kr, krText);
        // A start surface the surfaces table lacks (a typo) breaks the dimension tree: it is named
        // here, on its own cell, not left to the tree check that can only name the rows cut off.
        if (nr != 0 && (nr == -999 || !nrE)) reportCell(iTKR_KH, g, nr, nrText);
        // Runout rows keep their hidden direction and type cells as they were and are not compared
        // for direction.
        if (krE && !runout) {
            // The surfaces grid shows direction 0 as an empty cell; the row shows the direction
            // as the surface has it (an empty one reads as 0), not an empty grey cell.
            const std::string dir = TrimTVL(CP866ToUTF8(m_grid.at(iSURF_DIR, krE->row)));
            GTKR.setCell(iTKR_Dir_HIDEGRID, g, dir.empty() ? std::string("0") : dir);
            GTKR.setCell(iTKR_TPov_HIDEGRID, g, CP866ToUTF8(m_grid.at(iSURF_TYPE, krE->row)));
            // Only this row's own start surface is compared with its end surface.
            if (nrE && nrE->dir != krE->dir) {
                m_errors.CheckGRIDsCellsArr().set(indTableTKR, iTKR_KH, g);
                m_errors.CheckGRIDsCellsArr().set(indTableTKR, iTKR_KK, g);
                dirMessages +=
                    "Опорные поверхности размера имеют разное направление: " + nrText + " - " + krText + "\r";
                ++problems;
            }
        }
    }
    // The flag governs only the message box; the cells are marked and the problems counted in
    // either case.
    if (problems > 0 && CheckAndShowError) {
        std::string list;
        for (std::size_t i = 0; i < reportedTexts.size(); ++i) list += (i ? ", " : "") + reportedTexts[i];
        if (!dirMessages.empty()) list += "\r" + dirMessages;
        modelErrorBox(
            m_ports,
            problems == 1
                ? "В таблице \"Чертеж\" задана поверхность, которой нет в таблице \"Поверхности\":" + list
                : "В таблице \"Чертеж\" заданы поверхности, которых нет в таблице \"Поверхности\".\rСписок: " + list);
    }
    return -problems;
}

// Returns the number of lines built, or minus the table row of the first bad line when the check
// is on. With the check off, incomplete or degenerate lines are kept and counted.
int TModelSurfaces::MakeSurfCoordXYarr(bool CheckEmptyCoord)
{
    // Clearing all entries leaves surface number 0 after the last line built, which is where
    // GetSurfCoordXY stops.
    for (auto& e : m_coords) e = {};
    int n = 0;
    for (int r = 1; r <= m_grid.maxRow; ++r) {
        if (TrimTVL(m_grid.at(0, r)) == "*") continue;
        const std::int32_t id = StrToIntDefTVL(m_grid.at(iSURF_ID, r), 0);
        if (id == 0) continue;
        if (n >= 500) {
            m_errors.WriteError(_BadTableTooManyRows_, {"coordinates", "500"});
            break;
        }
        TCTRline& e = m_coords[std::size_t(n + 1)];
        e = {};
        e.sID = id;
        e.coordDir = StrToIntDefTVL(m_grid.at(iSURF_DIR, r), iNO_COORD);
        e.stype = GetSURFcodeType(TrimTVL(CP866ToUTF8(m_grid.at(iSURF_TYPE, r))));
        e.sContour_ID = iNO_COORD;
        e.sAttr = 1;
        // The grids show a zero coordinate as an empty cell: an empty cell reads as 0, and only a
        // text that is no number is "not given". A row without any coordinate thus makes a point
        // and is refused below as degenerate.
        auto coord = [&](int c) { return StrToFloatDefTVL(m_grid.at(c, r), iNO_COORD); };
        e.x1 = coord(iSURF_X1);
        e.y1 = coord(iSURF_Y1);
        e.x2 = coord(iSURF_X2);
        e.y2 = coord(iSURF_Y2);
        const bool good = e.x1 != iNO_COORD && e.y1 != iNO_COORD && e.x2 != iNO_COORD && e.y2 != iNO_COORD &&
                          !(e.x1 == e.x2 && e.y1 == e.y2);
        // Special cones are let through without complete coordinates.
        if (CheckEmptyCoord && !good && !IsSurfCONE_SPEC(id)) {
            const std::int32_t gridRow = StrToIntDefTVL(m_grid.at(0, r), 1);
            for (int c = iSURF_X1; c <= iSURF_Y2; ++c)
                m_errors.CheckGRIDsCellsArr().set(indTableSURF, c, gridRow == 0 ? r : gridRow);
            // The entry was already filled with this surface; emptying it makes the list end at
            // the last good line.
            e = {};
            return -r;
        }
        ++n;
    }
    return n;
}

bool TModelSurfaces::GetSurfCoordXY(std::int32_t surf, float& x1, float& y1, float& x2, float& y2) const
{
    // The first line of the surface wins. When none is found, the four outputs keep whatever the
    // caller had in them.
    for (std::size_t i = 1; i < m_coords.size() && m_coords[i].sID != 0; ++i) {
        const TCTRline& e = m_coords[i];
        if (e.sID != surf) continue;
        x1 = float(e.x1);
        y1 = float(e.y1);
        x2 = float(e.x2);
        y2 = float(e.y2);
        return true;
    }
    return false;
}

TIntArr TModelSurfaces::Make_ONE_Surf_NON_KTM_VISIBLE_OpersPairs(std::string_view ranges)
{
    TIntArr out;
    if (TrimTVL(ranges).empty()) return out;
    // The result is a flat list of begin and end numbers in turn; a part that is no number becomes
    // -1.
    for (const std::string& s : Get_Begin_End_IntPairArr_fromStrList(ranges, ";")) out.push_back(StrToIntDefTVL(s, -1));
    return out;
}

int TModelSurfaces::Make_ALL_Surfs_NON_KTM_VISIBLE_OperPairs_via_SurfGrid_RzRa()
{
    m_hiddenSurfs.clear();
    m_hiddenOperPairs.clear();
    for (int r = 1; r <= m_grid.maxRow; ++r) {
        if (TrimTVL(m_grid.at(0, r)) == "*") continue;
        const std::int32_t id = StrToIntDefTVL(m_grid.at(iSURF_ID, r), 0);
        const std::string text = CP866ToUTF8(m_grid.at(iSURF_ROUGH, r));
        if (id == 0 || text.empty()) continue;
        // The two lists are parallel: entry k of the pairs belongs to surface k, so they must be
        // cleared and extended together.
        m_hiddenSurfs.push_back(id);
        m_hiddenOperPairs.push_back(Make_ONE_Surf_NON_KTM_VISIBLE_OpersPairs(text));
    }
    return int(m_hiddenSurfs.size());
}

int TModelSurfaces::Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(std::int32_t surf, std::int32_t oper) const
{
    for (std::size_t k = 0; k < m_hiddenSurfs.size(); ++k) {
        if (m_hiddenSurfs[k] != surf) continue;
        const TIntArr& p = m_hiddenOperPairs[k];
        // Stepping by two with the i + 1 test ignores a last begin that has no end.
        for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
            auto alias = [](std::int32_t v) {
                return v == iDETAIL_PREF_MINUS_ONE_ALIAS_for_NON_KTM_VISIBLE ? iDETAIL_PREF : v;
            };
            const std::int32_t b = alias(p[i]), e = alias(p[i + 1]);
            const std::int32_t a = std::abs(oper);
            // The operation matches by absolute value or by its signed value. The pair 10..30
            // covers both 20 and -20, while -5..-3 covers -4 only through the signed test.
            if ((a >= b && a <= e) || (oper >= b && oper <= e)) return attr_NON_KTM_VISIBLE;
        }
        // The first entry of a surface decides; a second row with the same number is not
        // consulted.
        return 0;
    }
    return 0;
}

}  // namespace tvl
