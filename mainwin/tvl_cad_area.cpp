// mainwin/tvl_cad_area.cpp: relink, drafting-board transfer, 3-D import, activation and the drawing
// normaliser of the main window's CAD area (its outline board: tvl_cad_area_outline.cpp).
#include "mainwin/tvl_cad_area.h"

#include "cadlink/tvl_ctr_dim_files.h"
#include "cadlink/tvl_load_expcad_file.h"
#include "drafting/tvl_zorora.h"
#include "exchange/tvl_core_input.h"
#include "mainwin/tvl_cad_area_detail.h"
#include "model/tvl_data.h"
#include "model/tvl_model_extgeom.h"
#include "model/tvl_oper.h"
#include "model/tvl_xto_coat.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_format.h"
#include "servicebase/tvl_qstr.h"
#include "servicebase/tvl_utils.h"
#include "services/tnvx_os_utils.h"

#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace tvl {

using namespace cad_area_detail;

// Moves surface and dimension data between the main window's grids and the model, the drafting
// board, imported CAD files and an external normaliser program. The surface grid GSURF and the
// dimension grid GTKR, both reached through ctl, are the shared state: the board transfer and the
// importers write to them, and the relink then turns them into model data. The relink works
// against a snapshot, so a failed run can put the grids back. File stamps taken on deactivation
// are compared on activation, which is how a project changed on disk is noticed. The normaliser
// route exports the surface table, runs the program, and reads coordinates back from its answer
// files.
int CeckNoUincSurfs(const std::string& surfsList)
{
    std::string seen = "@";
    // Counts only non-empty entries and returns the 1-based position of the first repeat, or 0
    // when there is none. For "10,20,,10" the blank is skipped and the result is 3, not 4. The
    // relink counts filled grid rows in the same way to find the row, so both loops must go on
    // skipping blanks.
    int i = 0;
    for (const std::string& raw : SplitFieldsTrimmed(surfsList, ',')) {
        if (raw.empty()) continue;
        ++i;
        // The "@" on both sides makes this a whole-number match: with "@110@" already seen, a
        // search for "@10@" finds nothing, while a bare "10" would match inside it.
        if (seen.find("@" + raw + "@") != std::string::npos) return i;
        seen += raw + "@";
    }
    return 0;
}

// A missing path, or one that is not a regular file, returns the default stamp.
// ApplicationPropertiesActivate recognises a file that could not be measured by a size of -1.
TFileStamp FileStampOf(const std::string& fileName)
{
    TFileStamp s;
    const QFileInfo fi(q(fileName));
    if (!fi.exists() || !fi.isFile()) return s;
    s.size = fi.size();
    s.time = fi.lastModified();
    return s;
}

// extGeometry refers to the object held by extGeometryOwner, so the owner has to be initialised
// before the reference and live as long as it does.
TCadArea::TCadArea(TMainWinController& c, TCadAreaWindowPort& w, TCadBoardPort& b)
    : ctl(c),
      window(w),
      board(b),
      extGeometryOwner(std::make_unique<TExtGeometry>(c.model())),
      extGeometry(*extGeometryOwner),
      programDir(c.names().systemDir()),
      cadSelect(c.names().systemDir(), cad::TCadSelectPorts{}),
      processPorts(cad::DefaultProcessPorts())
{
    // The normaliser's path is built by appending the program name straight to programDir, so
    // whichever directory is used here has to end with a path separator.
    if (programDir.empty()) programDir = c.model().TVLxSystemDir();
    // The handler captures this, so it must not be called after the window area is gone. It is set
    // here, before nvx() first hands processPorts to a TNvx.
    processPorts.warn = [this](const std::string& cap, const std::string& t) {
        ctl.messages().ShowTIRVELO_Warning(q(cap), q(t));
    };
}

TCadArea::~TCadArea() = default;

// Builds the TNvx on first use and again whenever the project file name differs from the one it
// was made for. A rebuild destroys the old object together with its state, such as the last loaded
// drawing and backup names, so callers should not keep the returned reference across a change of
// project.
cad::TNvx& TCadArea::nvx()
{
    const std::string file = ctl.names().file();
    if (!m_nvx || m_nvxProject != file) {
        m_nvx = std::make_unique<cad::TNvx>(cadSelect, cad::TProjectPaths::fromProjectFile(file), processPorts);
        m_nvxProject = file;
    }
    // Calculation mode and contour switch are copied on each call, not just on creation, because
    // both can change while the same project stays open.
    m_nvx->Last_TVL_CALC_MODE = ctl.calc().Last_TVL_CALC_MODE;
    // An unset or blank CONTOUR_MAKE counts as zero: only a non-blank value other than "0" turns
    // the flag on.
    m_nvx->contourMakeNotZero = trimBlanks(ctl.optionsPort().option("CONTOUR_MAKE")) != "0" &&
                                !trimBlanks(ctl.optionsPort().option("CONTOUR_MAKE")).empty();
    return *m_nvx;
}

void TCadArea::gridsChanged() { ctl.ports().view.gridsReloaded(); }

void TCadArea::showPage(int page) { ctl.ports().view.showPage(page); }

// =====================================================================================================
// relink
// =====================================================================================================

int TCadArea::ReBuildIntegrationModelViaReLinkSurGridAndDimsGrid(bool check, bool ShowGoodPopUp, bool ShowErrors)
{
    TTvlModel& m = ctl.model();
    TStringGridModel& GSURF = ctl.gridCells(indTableSURF);
    TStringGridModel& GTKR = ctl.gridCells(indTableTKR);
    // What a failed relink must give back untouched.
    const TStringGridModel surfBefore = GSURF, tkrBefore = GTKR;
    // The snapshot is full copies, not references, because the steps below write into the live
    // objects. It covers both grids and the surface table. A new step that changes another table
    // needs its own entry here and in restore().
    const TTKR_TTR aSURFBefore = m.aSURF();
    auto restore = [&] {
        GSURF = surfBefore;
        GTKR = tkrBefore;
        m.aSURF() = aSURFBefore;
        gridsChanged();
    };
    int result = relinkOK;
    m.errors().CheckGRIDsCellsArr().ClearGridsCellsErrors(0);
    m.errors().OpenProtokolFile(ctl.names().file());
    if (m.ports().view) m.ports().view->setSurfListField({});
    DownLoadGRIDtoTABLE(GSURF, m.aSURF(), -1);
    const std::string list = m.surfaces().CopyGridSURFtosurfsPARAMarr(GSURF);
    // n is a position among the filled entries, not a grid row. With surface cells 10, blank, 20,
    // 10 the repeat is entry 3, and the loop below stops at grid row 4.
    if (const int n = CeckNoUincSurfs(list); n != 0) {
        m.errors().CloseProtokolFile();
        // The list counts only rows that carry a surface number: find the grid row of entry n.
        int row = 0;
        for (int g = 1, k = 0; g <= GSURF.lastRow(); ++g)
            if (!trimBlanks(GSURF.cell(iSURF_ID, g)).empty() && ++k == n) {
                row = g;
                break;
            }
        m.errors().CheckGRIDsCellsArr().set(indTableSURF, iSURF_ID, row);
        if (check) {
            ctl.messages().ShowTIRVELO_Warning(
                kCaptionPreprocessor, QStringLiteral("ERROR!!! Surf is NOT UNIC: ") + QString::number(n) +
                                          QStringLiteral("\rСтрока таблицы \"Поверхности\": ") + QString::number(row));
            restore();
            return (relinkDuplicateSurface);
        }
        // Without check the repeat is not refused. The surface number in the model table gets a
        // leading "*", unless the row is already starred, and is cut to 128 bytes. The function
        // then returns relinkOK early, so none of the later steps have run.
        if (trimBlanks(m.aSURF().at(0, row)) != "*")
            m.aSURF().at(iSURF_ID, row) = ("*" + m.aSURF().at(iSURF_ID, row)).substr(0, 128);
        showPage(indPageSURF);
        return relinkOK;
    }
    m.surfaces().CheckSurfsIDforTIRVELO();
    m.RegenCONTOUR_SEQ0(m.surfaces().MakeGroupSurfList().substr(0, 128));
    // The protocol file is closed on each path that leaves the function early, before the message
    // is shown. A new early return has to do the same and call restore() if it reports failure.
    if (!m.surfaces().CheckAndLoadSurfsDirsFromSurfPARAMarr(true)) {
        m.errors().CloseProtokolFile();
        // The direction check only collects its errors: show them so the code reaches the user.
        const std::string text = m.errors().PrintAllErrors(false);
        ctl.messages().ShowTIRVELO_Warning(caption(), QStringLiteral("В таблице \"Поверхности\" задано направление "
                                                                     "поверхности вне диапазона 0..9.\r") +
                                                          q(text));
        restore();
        return (relinkBadDirection);
    }
    const bool lockXY = ctl.locks().IsUseProjectXYcoordLOCK();
    // The coordinate lock is passed on inverted, and a count below 1 stops the relink only when
    // the lock is off and ShowErrors is set. A silent relink therefore goes on without
    // coordinates.
    const int c = m.surfaces().MakeSurfCoordXYarr(!lockXY);
    if (check) m.surfaces().Make_ALL_Surfs_NON_KTM_VISIBLE_OperPairs_via_SurfGrid_RzRa();
    if (!lockXY && c < 1 && ShowErrors) {
        ctl.messages().ShowTIRVELO_Warning(kCaptionPreprocessor, kCoordinatesWarning);
        m.errors().CloseProtokolFile();
        restore();
        showPage(indPageSURF);
        return (relinkNoCoordinates);
    }
    if (ShowErrors) extGeometry.LoadExtNONESurfsGeomParamFromSurfPARAMarr();
    // The transfer fills the dimension grid from the surfaces, and the next line loads that grid
    // into the dimension array. The order matters: the sort below works on the array, and reading
    // the grid earlier would miss what the transfer has just written.
    result = m.surfaces().TransfertSURFdataToGridTKR(GTKR, check);
    m.dimensions().CopyGridTKRtodimsPARAMarr(GTKR);
    if (check) {
        std::int32_t errCode = 0;
        // An empty result means the dimensions could be put in order; any returned row means
        // failure, and errCode only selects the text. Codes -1 and -4 report a missing dimension,
        // -2 a cycle, positive values a total, and the rest a general message with the number.
        const TIntArr rows = m.dimensions().HorizontalSortDimNR_KRforTIRVELO(errCode);
        if (!rows.empty()) {
            QString text;
            if (errCode == -1 || errCode == -4)
                text = QStringLiteral(
                    "Дерево размеров детали не связано.\rДобавьте недостающий размер в таблицу "
                    "\"Чертеж\".");
            else if (errCode == -2)
                text = QStringLiteral(
                    "Дерево размеров детали содержит цикл.\rУдалите лишний размер в таблице "
                    "\"Чертеж\".");
            else if (errCode > 0)
                text = QStringLiteral("ERROR Swap DETAIL TREE Total: ") + QString::number(errCode);
            else
                text = QStringLiteral("Дерево размеров детали не может быть упорядочено (код ") +
                       QString::number(errCode) + QStringLiteral(").\rПроверьте таблицу \"Чертеж\".");
            m.errors().CloseProtokolFile();
            // The grids are put back before the message opens, so the user sees the table as it
            // was before the relink while reading what to correct.
            restore();
            showPage(indPageTKR);
            if (errCode > 0)
                ctl.messages().TNVX_ErrorMessage(text);
            else
                ctl.messages().ShowTIRVELO_Warning(caption(), text);
            return (relinkBadTree);
        }
    }
    // Writes the dimension array back to the grid, so that with check set the rows appear in the
    // order the sort has given them.
    m.dimensions().CopydimsPARAMarrToGridTKR(GTKR);
    if (ShowErrors) {
        if (lockXY)
            m.dimensions().Clear_arrNONE_DIM_FRAME_SurfIDs_();
        else
            m.dimensions().Make_arrNONE_DIM_FRAME_SurfIDs_();
    }
    const bool hadErrors = m.errors().IsError();
    const std::string errorText = hadErrors ? m.errors().PrintAllErrors(false) : std::string();
    m.errors().CloseProtokolFile();
    if (m.errors().IsNeedPrepareAndShowModelErrors(true, ShowErrors)) {
        // Without a results view the list goes to the user as a message.
        if (!m.ports().view)
            ctl.messages().ShowTIRVELO_Warning(QStringLiteral("«A'TIRVELO-Норлит ВХ» (Ошибки модели)"), q(errorText));
        // Model errors turn a clean transfer result of 0 into -1, which sends the run into the
        // restore branch below and keeps the success pop-up from showing.
        result -= 1;
    } else if (ShowGoodPopUp && result == 0) {
        QString text = QStringLiteral("Модель интеграции с Таврик успешно обновлена.");
        const std::string locks = ctl.locks().GetModelConfigLocks(TModelConfigLocks::Model_locks_ON);
        if (!locks.empty())
            text += QStringLiteral("\rБыли включены следующие режимы ЗАПРЕТА действий и проверок ошибок:") + q(locks);
        ctl.messages().ShowTIRVELO_PopUp(caption(), text, popUp_period / 2);
    }
    if (result != 0) {
        restore();
        return (result);
    }
    gridsChanged();
    return result;
}

int TCadArea::ReLinkSurfAndDimModelExecute()
{
    const int r = ReBuildIntegrationModelViaReLinkSurGridAndDimsGrid(true, !ctl.locks().IsShowConfigPanelLOCK(), true);
    if (r != 0) showPage(indPageTKR);
    return r;
}

// =====================================================================================================
// drafting board into the tables
// =====================================================================================================

namespace {
const std::array<std::string, 3> _arr_ROTATE_CTR_surf_type{"НИЗ", "ВАЛ", "ОТВ"};
const std::array<std::string, 3> _arr_FLAT_main_CTR_surf_type{"ЛВ", "ПР", "ЛВ"};
const std::array<std::string, 3> _arr_FLAT_sub_CTR_surf_type{"ПР", "ПР", "ЛВ"};

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Renames a rotation surface type for a flat part by looking it up in three parallel arrays, so
// their entries must stay aligned by index. "НИЗ" becomes "ЛВ" on the main contour and "ПР" on a
// converted sub-contour. Rotation parts, surfaces on neither contour and unknown types keep their
// text.
std::string flatType(const std::string& type, bool rotation, bool inMain, bool convertSub)
{
    if (rotation || (!inMain && !convertSub)) return type;
    for (std::size_t i = 0; i < _arr_ROTATE_CTR_surf_type.size(); ++i)
        if (trimBlanks(type) == _arr_ROTATE_CTR_surf_type[i])
            return inMain ? _arr_FLAT_main_CTR_surf_type[i] : _arr_FLAT_sub_CTR_surf_type[i];
    return type;
}

// Turns a diameter or radius nominal into a plain flat distance: "D50" gives "25.00", "R25" gives
// "25.00". Text with neither letter comes back in upper case but otherwise as it was. Only the
// first D and the first R are blanked, and whatever then fails to parse counts as 0.
std::string flatNominal(const std::string& nom, bool rotation, bool inMain, bool convertSub)
{
    if (rotation || (!inMain && !convertSub)) return nom;
    std::string up = QString::fromStdString(nom).toUpper().toStdString();
    const bool d = up.find('D') != std::string::npos;
    const bool r = up.find('R') != std::string::npos;
    if (!d && !r) return up;
    if (const auto p = up.find('D'); p != std::string::npos) up[p] = ' ';
    if (const auto p = up.find('R'); p != std::string::npos) up[p] = ' ';
    double v = StrToFloatDefTVL(trimBlanks(up), 0.0);
    if (d) v /= 2.0;
    return FormatFloat("0.00", v);
}
}  // namespace

// Copies the board's rows into the surface grid and, unless surfsOnly is set, its dimensions into
// the dimension grid. ClearTable rebuilds the surface grid; otherwise rows are matched by surface
// number. MainCTR holds plain surface numbers, while SubCTRs marks a surface for conversion by its
// negated number, so surface 12 is looked up there as -12.
void TCadArea::setRootsAndSurfListToSURFandTKR(const TZororaModel& z, bool ClearTable, bool surfsOnly,
                                               const std::vector<int>& MainCTR, const std::vector<int>& SubCTRs)
{
    TStringGridModel& GSURF = ctl.gridCells(indTableSURF);
    TStringGridModel& GTKR = ctl.gridCells(indTableTKR);
    const bool rotation = z._ROTATION_DETAIL_();
    // Numbers 201 to 399 and 401 to 599 are left out of the surface grid; 200, 400 and 600 are
    // not. The filter applies to the surface part only: the dimension loops further down do not
    // use it.
    auto twin = [](int s) { return (s >= 201 && s <= 399) || (s >= 401 && s <= 599); };
    // The normaliser's outline is a picture of the part: a surface the table already holds keeps
    // the part's own coordinates, only a new one takes the board's.
    std::map<std::string, std::array<std::string, 4>> real;
    // The map has to be filled before the grid is cleared below, since the grid is its only
    // source. Starred rows are left out, and emplace keeps the first row when a surface number
    // occurs twice.
    if (z.HoldsNormalisedOutline)
        for (int g = 1; g <= GSURF.lastRow(); ++g)
            if (trimBlanks(GSURF.cell(0, g)) != "*" && !trimBlanks(GSURF.cell(iSURF_ID, g)).empty())
                real.emplace(trimBlanks(GSURF.cell(iSURF_ID, g)),
                             std::array<std::string, 4>{GSURF.cell(iSURF_X1, g), GSURF.cell(iSURF_Y1, g),
                                                        GSURF.cell(iSURF_X2, g), GSURF.cell(iSURF_Y2, g)});
    auto coords = [&real](const TZororaRow& row) {
        const auto it = real.find(std::string(trimBlanks(row[tkrKR])));
        return it != real.end() ? it->second
                                : std::array<std::string, 4>{row[kulX1], row[kulY1], row[kulX2], row[kulY2]};
    };
    if (ClearTable) {
        GSURF.clearAndAddEmptyRows(1);
        for (int r = 1; r <= z.ZororaDataSize; ++r) {
            const TZororaRow& row = z.ZororaData[std::size_t(r - 1)];
            const int surf = StrToIntDefTVL(row[tkrKR], 0);
            if (twin(surf)) continue;
            const bool inMain = contains(MainCTR, surf), convertSub = contains(SubCTRs, -surf);
            const int at = GSURF.lastRow();
            // Inserting after at - 1 puts the new row in front of the spare empty one. With only
            // the spare row at 1, the new row becomes 1 and the spare moves to 2, so the grid
            // still ends with an empty row when the loop is done.
            GSURF.insertRowAfter(at - 1);
            const auto xy = coords(row);
            const std::vector<std::string> cells{std::to_string(r),
                                                 row[tkrKR],
                                                 flatType(row[tkrVP], rotation, inMain, convertSub),
                                                 row[tkrDR],
                                                 "",
                                                 "",
                                                 xy[0],
                                                 xy[1],
                                                 xy[2],
                                                 xy[3]};
            // Each value goes to the column equal to its position in the list, so the list must
            // follow the grid's column order. The two empty strings keep columns 4 and 5 blank and
            // must not be dropped.
            for (int c = 0; c < int(cells.size()); ++c) GSURF.setCell(c, at, cells[std::size_t(c)]);
        }
    } else {
        for (int r = 1; r <= z.ZororaDataSize; ++r) {
            const TZororaRow& row = z.ZororaData[std::size_t(r - 1)];
            const int surf = StrToIntDefTVL(row[tkrKR], 0);
            if (twin(surf)) continue;
            bool matched = false;
            // There is no break after a match, so each active row with this surface number is
            // updated. Starred rows do not count: a surface present only in a starred row is
            // treated as new and appended.
            for (int g = 1; g <= GSURF.lastRow(); ++g) {
                if (trimBlanks(GSURF.cell(0, g)) == "*" ||
                    trimBlanks(GSURF.cell(iSURF_ID, g)) != trimBlanks(row[tkrKR]))
                    continue;
                matched = true;
                GSURF.setCell(0, g, std::to_string(r));
                GSURF.setCell(iSURF_ID, g, std::string(trimBlanks(row[tkrKR])));
                // The user's own type has priority and is filled in only when blank. The direction
                // is taken from the board unless the board shows "*", which leaves the table's
                // value in place.
                if (trimBlanks(GSURF.cell(iSURF_TYPE, g)).empty()) GSURF.setCell(iSURF_TYPE, g, row[tkrVP]);
                if (trimBlanks(row[tkrDR]) != "*") GSURF.setCell(iSURF_DIR, g, row[tkrDR]);
                const auto xy = coords(row);
                GSURF.setCell(iSURF_X1, g, xy[0]);
                GSURF.setCell(iSURF_Y1, g, xy[1]);
                GSURF.setCell(iSURF_X2, g, xy[2]);
                GSURF.setCell(iSURF_Y2, g, xy[3]);
            }
            if (matched) continue;
            auto star = [](const std::string& s) { return trimBlanks(s) == "*" ? std::string() : s; };
            // Appended after the last filled row, before the spare empty row when there is one.
            int at = GSURF.lastRow();
            if (at >= 1 && isRowBlank(GSURF, at) && trimBlanks(GSURF.cell(0, at)).empty()) {
                GSURF.insertRowAfter(at - 1);
            } else {
                GSURF.setRowCount(GSURF.rowCount() + 1);
                at = GSURF.lastRow();
            }
            // The board's coordinates are used directly here. An unmatched surface has no active
            // row in the grid, so the map of kept coordinates has no entry for it either.
            const std::vector<std::string> cells{std::to_string(r),
                                                 std::string(trimBlanks(row[tkrKR])),
                                                 star(row[tkrVP]),
                                                 star(row[tkrDR]),
                                                 "",
                                                 "",
                                                 row[kulX1],
                                                 row[kulY1],
                                                 row[kulX2],
                                                 row[kulY2]};
            for (int c = 0; c < int(cells.size()); ++c) GSURF.setCell(c, at, cells[std::size_t(c)]);
        }
    }
    if (!surfsOnly) {
        // Collects the surfaces that the board's dimensions start from or end at. Rows without a
        // start are skipped, and zero is not stored. This list decides below which existing
        // dimension rows still have both ends on the board.
        std::vector<int> surfArr;
        for (int r = 1; r <= z.ZororaDataSize; ++r) {
            const TZororaRow& row = z.ZororaData[std::size_t(r - 1)];
            if (trimBlanks(row[tkrNR]).empty()) continue;
            for (int s : {StrToIntDefTVL(row[tkrNR], 0), StrToIntDefTVL(row[tkrKR], 0)})
                if (s != 0 && !contains(surfArr, s)) surfArr.push_back(s);
        }
        if (ClearTable) {
            // Runout rows stay; every other row goes (the last one is emptied instead).
            for (int g = GTKR.lastRow(); g >= 1; --g) {
                if (IsItBien_SIGN_in_DIM_NOM(GTKR.cell(iTKR_NOM, g))) continue;
                if (GTKR.rowCount() > 2)
                    GTKR.deleteRow(g);
                else
                    for (int c = 0; c < GTKR.colCount(); ++c) GTKR.setCell(c, g, {});
            }
        }
        std::vector<int> nrArr, krArr;
        for (int g = 1; g <= GTKR.lastRow(); ++g) {
            if (trimBlanks(GTKR.cell(0, g)) == "*") continue;
            const int NR = StrToIntDefTVL(trimBlanks(GTKR.cell(iTKR_KH, g)), 0),
                      KR = StrToIntDefTVL(trimBlanks(GTKR.cell(iTKR_KK, g)), 0);
            if (NR == 0 && KR == 0) continue;
            // A dimension with an end that the board no longer dimensions is starred, not deleted,
            // so its data stays in the table. With board surfaces 10 and 20, a row from 10 to 30
            // gets the "*". An end of 0 is not tested.
            if ((NR != 0 && !contains(surfArr, NR)) || (KR != 0 && !contains(surfArr, KR))) GTKR.setCell(0, g, "*");
            if (!contains(nrArr, NR)) nrArr.push_back(NR);
            if (!contains(krArr, KR)) krArr.push_back(KR);
        }
        for (int r = 1; r <= z.ZororaDataSize; ++r) {
            const TZororaRow& row = z.ZororaData[std::size_t(r - 1)];
            const int NR = StrToIntDefTVL(row[tkrNR], 0);
            if (NR == 0) continue;
            const int KR = StrToIntDefTVL(row[tkrKR], 0);
            // A surface is the end of at most one added dimension: if the grid or an earlier board
            // row already ends at KR, this row is skipped. Rows that were starred before the
            // transfer were not collected, so their end surface can be added anew.
            if (contains(krArr, KR)) continue;
            krArr.push_back(KR);
            const bool inMain = contains(MainCTR, KR), convertSub = contains(SubCTRs, -KR);
            int at = GTKR.lastRow();
            if (!(at >= 1 && isRowBlank(GTKR, at))) {
                GTKR.setRowCount(GTKR.rowCount() + 1);
                at = GTKR.lastRow();
            }
            const std::vector<std::string> cells{std::to_string(r),
                                                 std::string(trimBlanks(row[tkrNR])),
                                                 std::string(trimBlanks(row[tkrKR])),
                                                 row[tkrVP],
                                                 row[tkrDR],
                                                 flatNominal(row[tkrNOM], rotation, inMain, convertSub),
                                                 row[tkrBO]};
            for (int c = 0; c < int(cells.size()); ++c) GTKR.setCell(c, at, cells[std::size_t(c)]);
            // The row mark of an added row; the renumbering below keeps it.
            GTKR.setCell(0, at, "+");
        }
        GridNumeringFirstColsRow(GTKR);
        ctl.setGRIDEDITFLAG_ON();
    } else {
        GridNumeringFirstColsRow(GTKR);
        ctl.setGRIDEDITFLAG_ON();
    }
    GridNumeringFirstColsRow(GSURF);
    gridsChanged();
}

// Writes one CONTOUR_SEQ option; a leading "*" marks the contour as switched off. With k = 2, an
// old value "10,20@3 90" and the checked text "30,40", the result is "30,40@3 90". Without an old
// suffix, "@-1 0" is added. Contour 0 gets no suffix.
void TCadArea::setContourOption(int k, const std::string& text, bool checked)
{
    const std::string key = "CONTOUR_SEQ" + std::to_string(k);
    std::string value = checked ? text : "*" + text;
    if (k > 0) {
        // Sub-contours keep their copy count and angle after "@".
        const std::string old = ctl.optionsPort().option(key);
        const auto at = old.find('@');
        value += at == std::string::npos ? std::string("@-1 0") : old.substr(at);
    }
    ctl.optionsPort().setOption(key, value);
}

void TCadArea::setContourToParameters_Norlith_VX(int ctrNum, const std::string& sContour)
{
    ctl.optionsPort().setOption("CONTOUR_MAKE", "1");
    // A list of "*" or a number outside 0 to 4 leaves the contour options as they are; contour
    // making is still switched on and the window is still told.
    if (ctrNum >= 0 && ctrNum <= 4 && sContour != "*") setContourOption(ctrNum, sContour, true);
    window.contourOptionsChanged();
}

// Updates coordinates only, matching by surface number. The first segment with the number supplies
// the values and later ones are ignored. Starred rows, rows whose number is not a plain integer
// and surfaces without a segment keep what they have.
void TCadArea::Load_SURF_Coord_Only_from_SurfsCTR_ONE_oper_Data_to_GSURF_GRID(const std::vector<TCTRline>& segments)
{
    TStringGridModel& GSURF = ctl.gridCells(indTableSURF);
    for (int g = 1; g <= GSURF.lastRow(); ++g) {
        if (trimBlanks(GSURF.cell(0, g)) == "*") continue;
        bool ok = false;
        const int id = QString::fromStdString(std::string(trimBlanks(GSURF.cell(iSURF_ID, g)))).toInt(&ok);
        if (!ok) continue;
        for (const TCTRline& s : segments) {
            if (s.sID != id) continue;
            GSURF.setCell(iSURF_X1, g, FormatFloat("0.00", s.x1));
            GSURF.setCell(iSURF_Y1, g, FormatFloat("0.00", s.y1));
            GSURF.setCell(iSURF_X2, g, FormatFloat("0.00", s.x2));
            GSURF.setCell(iSURF_Y2, g, FormatFloat("0.00", s.y2));
            break;
        }
    }
    gridsChanged();
}

// =====================================================================================================
// import of a 3-D export
// =====================================================================================================

bool TCadArea::act_Load3DTavrikExecute(const std::string& fileName)
{
    const std::string ext = QFileInfo(q(fileName)).suffix().toUpper().toStdString();
    // The companion dimension file is expected next to the import under the same base name:
    // "part.CTR" leads to "part.DIM".
    const std::string dimFile = fs::path(fileName).replace_extension(".DIM").string();
    TStringGridModel& GSURF = ctl.gridCells(indTableSURF);
    TStringGridModel& GTKR = ctl.gridCells(indTableTKR);
    auto errorSink = [this](const std::string& t) { ctl.messages().TNVX_ErrorMessage(q(t)); };
    if (ext == "DIM") {
        // A dimension file carries no contour lines: it is read as what it is, into the drawing grid.
        ctl.messages().ShowTIRVELO_PopUp(
            kTvlShortCaption, QStringLiteral("При ТАВРИК-ИМПОРТЕ загружается конструкторская/сборочная цепь."),
            popUp_period);
        for (int k = 0; k <= 4; ++k) setContourOption(k, {}, false);
        cad::load_DETAIL_expCAD_file_to_GTKR(fileName, GTKR, errorSink);
        ctl.setGRIDEDITFLAG_ON();
        window.contourOptionsChanged();
        gridsChanged();
        return true;
    }
    // The status is tested before anything is written, so an unreadable file leaves the grids and
    // the contour options unchanged.
    const cad::CtrDetailPortion part = cad::Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(fileName);
    if (!part.status.ok()) {
        ctl.messages().ShowTIRVELO_Warning(caption(), q(cad::CtrReadErrorText(part.status, fileName)));
        return false;
    }
    std::vector<std::string> contours =
        cad::imp_Read_DETAIL_SurfsCTR_ONE_oper_Data_to_SURF_Grid(GSURF, part.SurfsCTR_ONE_oper_Data);
    if (ext != "CTR") {
        ctl.messages().ShowTIRVELO_PopUp(
            kTvlShortCaption, QStringLiteral("При ТАВРИК-ИМПОРТЕ загружается конструкторская/сборочная цепь."),
            popUp_period);
    } else {
        QString listText;
        for (const auto& c : contours) listText += q(c) + QStringLiteral("\r");
        ctl.messages().ShowTIRVELO_PopUp(
            QStringLiteral("«A'TIRVELO-Норлит ВХ-Таврик-интеграция»"),
            QStringLiteral("Сформированный при ТАВРИК-ИМПОРТЕ список контуров:\r") + listText, popUp_period);
        // Only a CTR import sets the contour switch. When it finds no contours, the function
        // returns early: the existing contour lists are not reset and the companion dimension file
        // is not read.
        ctl.optionsPort().setOption("CONTOUR_MAKE", contours.empty() ? "0" : "1");
        if (contours.empty()) {
            ctl.messages().ShowTIRVELO_PopUp(
                kTvlShortCaption, QStringLiteral("При ТАВРИК-ИМПОРТЕ контуров не обнаружено."), popUp_period);
            // The surfaces are in the grid all the same: an unsaved change of the project.
            ctl.setGRIDEDITFLAG_ON();
            gridsChanged();
            return true;
        }
    }
    // All five contours are switched off first, so a contour from the previous project state
    // cannot stay active when the file has fewer. Sub-contours keep their "@" suffix through this
    // reset, and setContourOption reads it back when the new list is stored.
    for (int k = 0; k <= 4; ++k) setContourOption(k, {}, false);
    for (const std::string& entry : contours) {
        const auto eq = entry.find('=');
        const std::string number = eq == std::string::npos ? entry : entry.substr(0, eq);
        const std::string list = eq == std::string::npos ? std::string() : entry.substr(eq + 1);
        // The file counts contours from 1 and the options from 0, so "3=10,20" is stored in
        // CONTOUR_SEQ2. A number outside 1 to 5, or one that does not parse and becomes 0, is
        // reported, and the remaining entries are still handled.
        const int k = StrToIntDefTVL(number, 0);
        if (k >= 1 && k <= 5)
            setContourOption(k - 1, list, true);
        else
            ctl.messages().TNVX_ErrorMessage(QStringLiteral("BAD STR:") + q(number));
    }
    std::error_code ec;
    if (fs::exists(dimFile, ec)) cad::load_DETAIL_expCAD_file_to_GTKR(dimFile, GTKR, errorSink);
    ctl.setGRIDEDITFLAG_ON();
    window.contourOptionsChanged();
    gridsChanged();
    return true;
}

// =====================================================================================================
// activation
// =====================================================================================================

void TCadArea::ApplicationPropertiesDeactivate()
{
    stampFile = ctl.names().file();
    stampD = FileStampOf(stampFile);
}

// Has two parts: the check for a changed project file, which runs only for a real activation
// event, and the offer to load operations from the .expCAD file. A missing project file or a
// declined reload returns early, so the second part is skipped that time.
void TCadArea::ApplicationPropertiesActivate(bool realEvent)
{
    const std::string file = ctl.names().file();
    if (realEvent) {
        stampA = FileStampOf(file);
        if (stampA.size == -1) return;
        // Before the first deactivation (or of another project) nothing was measured, so nothing
        // can have changed.
        if (stampD.size == -1 || stampFile != file) {
            stampD = stampA;
            stampFile = file;
        }
        if (!(stampA == stampD)) {
            // While this flag is up, an activation that arrives during the question does not go on
            // to the .expCAD offer below.
            NotCheckAgain = true;
            // The CAD side, unless another window of the program has the project open too.
            const int a = ctl.messages().ShowTIRVELO_ConfirmationYesNo(caption(), ctl.projectChangedQuestion());
            NotCheckAgain = false;
            if (a != mr::Yes) {
                // Asked once per change: the next activation compares against this state.
                stampD = stampA;
                stampFile = file;
                return;
            }
            if (ctl.projectModified() &&
                ctl.messages().ShowTIRVELO_ConfirmationYesNo(
                    caption(), QStringLiteral("В проекте есть несохраненные изменения. Перед загрузкой файла с "
                                              "диска сохранить их в копию проекта\r") +
                                   q(file + ".BAK-EDIT") + QStringLiteral("?")) == mr::Yes) {
                const std::string kept = ctl.names().file();
                // The tables are what gets saved, so the grid edits have to be moved into them
                // first; otherwise the copy would lack the very changes it is meant to keep. This
                // must also come before the reload, which replaces the project data.
                ctl.DownLoadGridsToTables();
                ctl.model().SaveTVLtTables(kept + ".BAK-EDIT");
            }
            ctl.LoadTVLxOrTVLtProjectFile(file);
            // Measured again instead of reusing stampA, since the file may have been written once
            // more while the questions were open.
            stampD = FileStampOf(file);
            stampFile = file;
        }
    }
    const std::string expCAD = ctl.names().rootName() + ".expCAD";
    std::error_code ec;
    if (!fs::exists(expCAD, ec) || NotCheckAgain) return;
    if (ctl.messages().ShowTIRVELO_ConfirmationYesNo(
            caption(), QStringLiteral("Модуль интеграции CAD-системы сформировал файл обновления проекта.\rЗагрузить "
                                      "обновленный технологический сегмент в таблицу \"Технология\"?")) != mr::Yes)
        return;
    showPage(indPageTTR);
    // Stays up until the end of the function, covering the pick window and the later questions, so
    // a nested activation cannot offer the same file a second time. An early return added below
    // would have to lower it.
    NotCheckAgain = true;
    auto errorSink = [this](const std::string& t) { ctl.messages().TNVX_ErrorMessage(q(t)); };
    const std::vector<std::string> labels = cad::ListExpCADOperations(expCAD, errorSink);
    std::vector<std::string> chosen;
    const bool yes = window.pickExpCAD(labels, chosen);
    if (yes && !chosen.empty()) {
        // A control point is made before the operations are replaced and another one after, so the
        // replacement can be undone as one step. A table without an undo container simply goes
        // without.
        if (auto* u = ctl.undo().getUndoRedoSystemContainer(indTableTTR)) u->CreateGridControlPoint();
        TTechGridOps ops(&ctl.messages(), &ctl.model().errors().CheckGRIDsCellsArr());
        cad::LoadExpCADOperationsIntoGrid(expCAD, chosen, ctl.gridCells(indTableTTR), ops, errorSink);
        QString joined;
        for (const auto& l : chosen) joined += QStringLiteral(" ") + q(l);
        if (ctl.messages().ShowTIRVELO_ConfirmationYesNo(
                caption(), QStringLiteral("Модуль интеграции «A'TIRVELO-Норлит ВХ» загрузил обновление проекта.\rБыла "
                                          "проведена замена следующих операций в таблице \"Технология\":\r%1\rУдалить "
                                          "загруженные операции из файла обновления CAD-системы?")
                               .arg(joined)) == mr::Yes)
            cad::Clear_expCAD_fileName(expCAD, chosen, errorSink);
        if (auto* u = ctl.undo().getUndoRedoSystemContainer(indTableTTR)) u->CreateGridControlPoint();
        ctl.setGRIDEDITFLAG_ON();
        gridsChanged();
    }
    NotCheckAgain = false;
}

// =====================================================================================================
// drawing normaliser
// =====================================================================================================

namespace {
/// The wait window's text while the user works in the normaliser.
const QString kNormaliserWaitText = QStringLiteral(
    "Выполняется программа нормализации чертежа детали.\rРабота с проектом продолжится после "
    "закрытия её окна.");
}  // namespace

// Starts the normaliser on the file, waits until it is closed and returns the expected answer
// name, for example "TIRVELO.LTR.CTR" for "TIRVELO.LTR". The name is returned even after a
// failure, so the caller has to test whether the file exists.
std::string TCadArea::PreProcess_CTR_via_Call_OVEK_Topology_Geom_Normalize(const std::string& fNameCTR)
{
    const std::string program = programDir + "Tirvelo_RaduVeriz";
    std::string output;
    // Status -1 means the program did not start within ten seconds and -3 that it ended
    // abnormally; other values are its own exit code. Only 0 passes without a warning.
    int status = -1;
    {
        QProcess p;
        // Error output is merged into standard output, so the single readAll below also picks up
        // what the program wrote to its error stream.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(q(program), {q(fNameCTR), QStringLiteral("--SHOW")});
        if (!p.waitForStarted(10000)) {
            status = -1;
        } else {
            // Waited for to its end, however long: the normaliser is a window the user works in,
            // and ending it would lose a normalisation not yet saved.
            WaitForStartedProgram(p, -1, caption(), kNormaliserWaitText);
            status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
        }
        output = QString::fromUtf8(p.readAll()).trimmed().toStdString();
    }
    QString why;
    if (status == -1)
        why = QStringLiteral("Программа нормализации не запущена:\r") + q(program);
    else if (status != 0)
        why = QStringLiteral("Программа нормализации завершилась с кодом ") + QString::number(status) +
              QStringLiteral(":\r") + q(output);
    if (!why.isEmpty()) ctl.messages().ShowTIRVELO_Warning(caption(), why);
    return fNameCTR + ".CTR";
}

// Returns 0 when the normalised contour is ready in TIRVELO.CTR and -1 when it is not. The
// program's .CTR answer is copied there, then the surfaces from its .TXT answer are converted into
// that same file, so the copy has to come first.
int TCadArea::GeomModel_Scale(const std::string& fileName)
{
    // The answer files of an earlier normalisation of the same file are not this one's: a
    // normaliser closed without saving leaves none.
    std::error_code ec;
    fs::remove(fileName + ".CTR", ec);
    fs::remove(fileName + ".TXT", ec);
    const std::string answer = PreProcess_CTR_via_Call_OVEK_Topology_Geom_Normalize(fileName);
    if (!fs::exists(answer, ec)) return -1;
    const std::string ctr = workDir() + "TIRVELO.CTR";
    if (!cad::CopyFileReplace(answer, ctr)) {
        ctl.messages().ShowTIRVELO_Warning(caption(), QStringLiteral("При нормализации облика чертежа Детали возникла "
                                                                     "ошибка.\rвыходной файл: ") +
                                                          q(answer));
        return -1;
    }
    cad::CtrReadStatus st;
    cad::LoadSurfacesFrom_OVEK_Topology_Geom_Normalize_TXT_file_and_Reconvert_to_CTR(fileName + ".TXT", ctr, &st);
    if (!st.ok()) {
        ctl.messages().ShowTIRVELO_Warning(caption(), q(cad::CtrReadErrorText(st, fileName + ".TXT")));
        return -1;
    }
    // Declining the board still counts as success: TIRVELO.CTR is complete by now, and
    // M_RaduVerizClick goes on to offer its coordinates for the table.
    if (!window.offerNormalisedToBoard()) return 0;
    // The cleared board takes the normalised part; a cone's sides are drawn as such.
    const cad::CtrDetailPortion part = cad::Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(ctr);
    if (!part.status.ok()) {
        ctl.messages().ShowTIRVELO_Warning(caption(), q(cad::CtrReadErrorText(part.status, ctr)));
        return -1;
    }
    std::vector<TCTRline> segments = part.SurfsCTR_ONE_oper_Data;
    for (TCTRline& s : segments)
        if (IsSurfCONE_CAT(s.sID) || IsSurfCONE_SPEC(s.sID)) s.sAttr |= attr_CONESIDE;
    window.normalisedToBoard(segments);
    return 0;
}

bool TCadArea::M_RaduVerizClick()
{
    showPage(indPageSURF);
    if (!_check_mode_for_Abris() || !_check_PLATO_status_to_Prevent_Loose_Data()) return false;
    // The project folder is set before the work directory is initialised, and both come before
    // workDir() is used to build the export path.
    ctl.calc().projectDir = ctl.names().folder();
    ctl.calc().Init_TIRVELO_WorkFiles_Dir();
    const std::string ltr = workDir() + "TIRVELO.LTR";
    if (ExportSURF_table_To_CTR_file(ltr) < 2) {
        ctl.messages().ShowTIRVELO_PopUp(kTvlShortCaption,
                                         QStringLiteral("Таблица не содержит достаточно информации\rдля формирования "
                                                        "облика детали."),
                                         popUp_period);
        return false;
    }
    if (ctl.messages().ShowTIRVELO_ConfirmationYesNo(caption(), QStringLiteral("Провести нормализацию облика чертежа "
                                                                               "Детали для\rудобной визулизации "
                                                                               "непропорциональных поверхностей?")) !=
        mr::Yes)
        return false;
    if (GeomModel_Scale(ltr) != 0) return false;
    const std::string ctr = workDir() + "TIRVELO.CTR";
    // GeomModel_Scale returns only a status, so the normalised segments are read again from the
    // file it left in the work directory.
    const cad::CtrDetailPortion part = cad::Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(ctr);
    if (!part.status.ok()) {
        ctl.messages().ShowTIRVELO_Warning(caption(), q(cad::CtrReadErrorText(part.status, ctr)));
        return false;
    }
    if (ctl.messages().ShowTIRVELO_ConfirmationYesNo(caption(), QStringLiteral("Провести перенос новых координат "
                                                                               "поверхностей в таблицу?")) == mr::Yes) {
        Load_SURF_Coord_Only_from_SurfsCTR_ONE_oper_Data_to_GSURF_GRID(part.SurfsCTR_ONE_oper_Data);
        ctl.setGRIDEDITFLAG_ON();
    }
    // True means the normalisation succeeded, whether or not the coordinates were taken over. The
    // edit flag is raised only when the table was really changed.
    return true;
}

// Settles what happens to the backup made when a drawing was loaded. A drawing newer than its
// backup leaves both files alone. If it is not newer and the sizes differ, the user may restore
// the backup; with equal sizes the backup is deleted as redundant.
void TCadArea::LastTryReorganiseDWGfilesBAK()
{
    cad::TNvx& n = nvx();
    const std::string drawing = n.LastLoadDWGfileName, backup = n.LastSaveBAKfileName;
    // The names are copied and then cleared before any check, so one load is settled at most once,
    // even when the function leaves early because a CAD program is running.
    n.LastLoadDWGfileName.clear();
    n.LastSaveBAKfileName.clear();
    if (drawing.empty() || backup.empty()) return;
    // While a CAD program runs it may still save the drawing: both files stay as they are.
    if (ctl.ports().cadFiles.cadRunning()) return;
    const QFileInfo d(q(drawing)), b(q(backup));
    if (!d.exists() || !b.exists()) return;
    if (d.lastModified() > b.lastModified()) return;  // the CAD saved the drawing: both stay
    if (d.size() != b.size()) {
        if (ctl.messages().ShowTIRVELO_ConfirmationYesNo(
                caption(),
                QStringLiteral("CAD-система не изменила \"новый\" загруженный CAD-файл проекта.\rВосстановить "
                               "прежнее состояние DWG(до загрузки) из резервной копии?\r") +
                    q(backup) + QStringLiteral(" -> ") + d.fileName()) == mr::Yes &&
            !cad::CopyFileReplace(backup, drawing))
            ctl.messages().ShowTIRVELO_Warning(caption(),
                                               QStringLiteral("Ошибка при резервном восстановлении CAD-файла проекта "
                                                              "из BAKxx-файла\rВозможно CAD-файл проекта "
                                                              "заблокирован и удерживается сторонним приложением."));
        return;
    }
    std::error_code ec;
    // remove returns false without an error code when the file has already gone, so both results
    // are tested and either one brings up the warning.
    if (!fs::remove(backup, ec) || ec)
        ctl.messages().ShowTIRVELO_Warning(caption(),
                                           QStringLiteral("Ошибка удаления не актуального BAKxx-файла DWG-проекта\r"
                                                          "Возможно BAKxx-файл удерживается сторонним "
                                                          "приложением.\r") +
                                               q(backup));
}

bool TCadArea::saveOptionsFile(const std::string& optFile)
{
    std::error_code ec;
    // An error from creating the folder is not examined here. If the folder is really missing, the
    // save below fails and its non-zero code becomes false.
    fs::create_directories(fs::path(optFile).parent_path(), ec);
    return ctl.optionsPort().saveOptionsFile(optFile) == 0;
}

}  // namespace tvl
