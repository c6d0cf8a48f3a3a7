// board/tvl_ktm_form_tables.cpp: what the board window writes: the sketch into the main window's
// tables ("Сохранить"), the pictures of the sketches, the results document and the metric file.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "board/tvl_ktm_form_tables.h"

#include "board/tvl_ktm_form.h"
#include "board/tvl_ktm_form_edit.h"
#include "board/tvl_ktm_form_parts.h"
#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "model/tvl_data_grid.h"
#include "model/tvl_oper.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {
// Table numbers handed to RefreshUndoRedo. The exports share one pattern: take the active sketch,
// call RefreshUndoRedo with the number of the target table, collect the new rows in memory,
// replace the table content, then call RefreshUndoRedo with the same number again. A new export
// needs its own number here and the same pair of calls around its write.
constexpr int gSURF = 0, gTKR = 1, gTTR = 2, gPLN = 3;
std::string fmt2(double v) { return FloatToStrTVL(v, "0.00"); }
std::string _get_XTO_COAT_SurfNum(const std::string& text, int delta)
{
    // A text that is not a number counts as 1000, so the result still shows the kind of coating:
    // "12" with delta 2 gives "14", while an empty text with delta 2 gives "1002".
    return std::to_string(StrToIntDefTVL(text, 1000) + delta);
}
bool isNumber(const std::string& s)
{
    // The conversion returns its default on failure, so a default no real dimension can have tells
    // "not a number" apart from a genuine 0. The empty text is rejected up front.
    if (s.empty()) return false;
    const double bad = -1.0e300;
    return StrToFloatDefTVL(s, bad) != bad;
}
}  // namespace

// --- the button "Сохранить"
// ------------------------------------------------------------------------

void TKtmBoardExport::btExport_From_PLATO_To_Table_Click()
{
    // Picks the export by the active sketch and the edit mode: sketch 0 is the drawing and fills
    // two tables, any other sketch goes to the stage plan or to the technology table. The sketch
    // is marked saved only after its export was carried out, so a refused question leaves it
    // unsaved.
    TOperFrame* o = m_form.activeOper();
    if (!o) return;
    const TKTM_EDIT_MODE mode = m_form.TvlKTM()->KTM_ETAPS_mode;
    if (m_form.TvlKTM()->ActiveOperIndex == 0) {
        // While stages are edited the drawing can be viewed but not written back, so this stops
        // before the question is asked.
        if (mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW) {
            m_form.messages().popUp("Графическое плато этапов",
                                    "В режиме редактирования этапов обработки\rчертеж доступен только по чтению",
                                    kPopUpPeriod);
            return;
        }
        if (m_form.messages().question("Dariz AZO",
                                       "Будет проведен экспорт чертежа из dariz AZO в таблицы\r\"Поверхности\" и "
                                       "\"Чертеж\" с полной заменой их содержимого") != kKtmYes)
            return;
        Export_DETAIL_FROM_PLATO_to_SURF_TABLE();
        // Returns 1 when the dimension table was replaced and 0 when it was left alone. The 0
        // selects the message below saying that only the surfaces were exported.
        const int dims = Export_DETAIL_FROM_PLATO_to_TKR_TABLE(true);
        m_form.markSaved(o);
        // Runs after both tables hold their new rows, because the integration model is rebuilt
        // from the tables. A negative result does not undo the export; it only changes the wording
        // of the message.
        const int err =
            m_form.ports().programTables.ReBuildIntegrationModel(!m_form.ports().tables.showConfigPanelLock);
        // Announced last, so whoever reacts to the change finds the tables and the rebuilt model
        // in step with each other.
        m_form.ports().programTables.tablesChanged();
        m_form.messages().popUp("Dariz AZO",
                                dims == 0
                                    ? "Экспорт модели чертежа выполнен только в таблицу \"Поверхности\".\rDariz AZO "
                                      "не содержит размеров, таблица \"Чертеж\" не изменена."
                                : err < 0 ? "Экспорт модели чертежа в таблицы \"Поверхности\"\rи \"Чертеж\" выполнен с "
                                            "ошибками, содержимое заменено."
                                          : "Экспорт модели чертежа в таблицы \"Поверхности\"\rи \"Чертеж\" выполнен "
                                            "успешно, содержимое заменено.",
                                kPopUpPeriod);
        return;
    }
    if (mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW) {
        // False means there was no sketch or the user declined, so neither the saved mark nor the
        // success message may follow.
        if (!Export_ETAP_FROM_PLATO_to_ETAPS_TABLE()) return;
        m_form.markSaved(o);
        m_form.messages().popUp("Dariz AZO",
                                "Экспорт модели этапа обработки " + o->operAlias +
                                    " в таблицу \"Технология\"\rвыполнен успешно, содержимое заменено.",
                                kPopUpPeriod);
        return;
    }
    if (mode == TKTM_EDIT_MODE::ktm_Opers_ReadWrite) {
        // Three outcomes: -1 when nothing was done (no sketch, no table or the user declined) and
        // no message is due, 0 when the sketch has no dimensions and the table keeps its rows, and
        // a positive row count when the operation was replaced.
        const int n = Export_OPER_FROM_PLATO_to_TTR_TABLE();
        if (n < 0) return;
        if (n > 0) m_form.markSaved(o);
        if (n == 0)
            m_form.messages().popUp("Dariz AZO",
                                    "Операция " + o->operAlias +
                                        " не содержит технологических размеров.\rЭкспорт модели операции в "
                                        "таблицу \"Технология\" не выполнен.",
                                    0);
        else
            m_form.messages().popUp("Dariz AZO",
                                    "Экспорт модели операции " + o->operAlias +
                                        " в таблицу \"Технология\"\rвыполнен успешно, содержимое заменено.",
                                    kPopUpPeriod);
        return;
    }
    // Reached for operation sketches in the remaining edit modes, where nothing may be written.
    m_form.messages().errorBox("", "KTM is ReadOnly!");
}

void TKtmBoardExport::Export_DETAIL_FROM_PLATO_to_SURF_TABLE()
{
    // Replaces the whole surface table with one row per surface of the active sketch, in sketch
    // order. Does nothing without a sketch or a table.
    TOperFrame* o = m_form.activeOper();
    if (!o || !m_form.ports().tables.GSURF) return;
    m_form.ports().programTables.RefreshUndoRedo(gSURF);
    TGridValues rows;
    for (auto& s : o->TvlSurfsDC) {
        // The row starts empty and is added whatever happens below, so a missing surface, one
        // without a label or one marked _NOT_SHOW_ID_ still takes its place and the row positions
        // keep matching the indexes in TvlSurfsDC.
        TRowValues r;
        if (!s) {
            m_form.messages().errorBox("", "NIL Surf ID");
        } else if (!s->ID) {
            // A missing label is reported only for a surface with a native number; number 0 passes
            // silently as an empty row.
            if (s->SurfNativeID != 0) m_form.messages().errorBox("", "NULL Surf ID");
        } else if (s->ID->text != _NOT_SHOW_ID_) {
            // The direction goes to column 3 in the table's own notation: -1 is written as 9, 0 as
            // an empty cell and the rest as the number itself, so 4 becomes "4".
            const int d = s->GetTirveloNativeSurfDir();
            r = {{1, s->ID->text},
                 {2, GetSURFliteralType(s->SurfType)},
                 {3, d == -1 ? std::string("9") : (d == 0 ? std::string() : std::to_string(d))},
                 {6, fmt2(s->surfFloatPoints2.p1.x)},
                 {7, fmt2(s->surfFloatPoints2.p1.y)},
                 {8, fmt2(s->surfFloatPoints2.p2.x)},
                 {9, fmt2(s->surfFloatPoints2.p2.y)}};
        }
        rows.push_back(std::move(r));
    }
    // The grid is cleared only now, when the rows are complete; the loop above reads the sketch
    // and not the grid.
    TTechGridOps::_DeleteGrid(*m_form.ports().tables.GSURF);
    TTechGridOps::_FillGrid_From_GridValuesArr(*m_form.ports().tables.GSURF, rows, -65535);
    m_form.ports().programTables.RefreshUndoRedo(gSURF);
}

int TKtmBoardExport::Export_DETAIL_FROM_PLATO_to_TKR_TABLE(bool)
{
    // Builds one row per dimension and, on the same pass, recounts the surface directions and
    // weights of the surface model. Returns 1 when the table was replaced, 0 when there was no
    // sketch, no table or no dimension.
    TOperFrame* o = m_form.activeOper();
    if (!o || !m_form.ports().tables.GTKR) return 0;
    m_form.ports().programTables.RefreshUndoRedo(gTKR);
    TModelSurfaces* model = m_form.ports().tables.surfaces;
    // Cleared once ahead of the loop, since the loop feeds the counts dimension by dimension;
    // clearing inside it would lose the earlier ones. The surface model is optional, hence the
    // null tests here and below.
    if (model) KtmClearSurfWeights(*model);
    TGridValues rows;
    for (auto& dp : o->TvlDimsDC) {
        TDimTvlDC& d = *dp;
        TRowValues r;
        bool good = m_form.editor()._Check_Dim_Surf_(d, d.dimSurfNativeNR, true);
        // A surface that could not be matched is written as its native number with the sign
        // turned: 12 becomes "-12". The minus tells such a reference from a real surface number,
        // and the checks below rely on it.
        const std::string c1 =
            good && d.dimSurfNR && d.dimSurfNR->ID ? d.dimSurfNR->ID->text : std::to_string(-d.dimSurfNativeNR);
        std::string c2;
        if (d.Is_DimType_XTO_COAT()) {
            // A coating dimension has no second surface of its own to check. Its second number is
            // the surface number plus the kind of the coating: surface 12 and kind 2 give "14".
            c2 = _get_XTO_COAT_SurfNum(d.dimSurfKR && d.dimSurfKR->ID ? d.dimSurfKR->ID->text : "", d.DimTypeKind);
        } else {
            const bool g2 = m_form.editor()._Check_Dim_Surf_(d, d.dimSurfNativeKR, false);
            good = g2;
            c2 = g2 && d.dimSurfKR && d.dimSurfKR->ID ? d.dimSurfKR->ID->text : std::to_string(-d.dimSurfNativeKR);
        }
        r.push_back({1, c1});
        r.push_back({2, c2});
        // 9 stands for "no direction" when the surface is not resolved, the same digit the surface
        // table uses for -1. A direction outside 0..9 is reported and also becomes 9, so the
        // counting below gets a value in that range.
        int dir = good && d.dimSurfNR ? d.dimSurfNR->GetTirveloNativeSurfDir() : 9;
        if (dir < 0 || dir > 9) {
            m_form.messages().errorBox("", "ERROR Dim DIR surfNR");
            dir = 9;
        }
        // -65535 marks a text that is not a number. The range 0..16796 is enforced only for
        // resolved surfaces, because the unresolved ones are negative on purpose.
        const int n1 = StrToIntDefTVL(c1, -65535), n2 = StrToIntDefTVL(c2, -65535);
        bool stop = false;
        if (good) {
            if (n1 == -65535 || n1 < 0 || n1 > 16796) {
                m_form.messages().errorBox("", "ERROR NR surf");
                stop = true;
            } else if (n2 == -65535 || n2 < 0 || n2 > 16796) {
                m_form.messages().errorBox("", "ERROR KR surf");
                stop = true;
            }
        }
        // A bad surface number ends the export of dimensions. The failing row is kept with just
        // its two surface cells, the dimensions after it are not visited, and the rows collected
        // so far still go into the table.
        if (stop) {
            rows.push_back(std::move(r));
            break;
        }
        if (model) {
            KtmCountSurfDir(*model, dir);
            // Unresolved numbers carry a minus, so their absolute value is counted: "-12" adds to
            // surface 12.
            for (int sn : {good ? n1 : std::abs(n1), good ? n2 : std::abs(n2)}) KtmAddSurfWeight(*model, sn, dir);
        }
        const std::string n = d.sdimNOM;
        const bool marked = Is_DimNom_Has_DIAM_or_RAD_or_SIMM_Char(n);
        // The number test needs the nominal without its diameter, radius and symmetry signs, while
        // the cell itself is written from the full text in n.
        const std::string bare = Clear_DIAM_D_RAD_SIMM_SIMM_T_XTO_COAT_Char(n);
        // An asterisk in front marks a nominal that is not a plain number even after its signs are
        // removed.
        std::string prefix = isNumber(bare) ? "" : "*";
        const int ctrDir = _Get_1_8_CTR_Dir_via_Vector(d.DimGeomSet.MainLine.p1, d.DimGeomSet.MainLine.p2);
        // The direction of a dimension line is kept as the sign of the nominal: "25" on a line
        // with a negative direction is written as "-25". Nominals with a diameter, radius or
        // symmetry sign are left unsigned, and so are zero, negative and non-numeric ones.
        if (!marked && ctrDir < 0 && isNumber(bare) && StrToFloatDefTVL(bare, 0) > 0) prefix = "-" + prefix;
        r.push_back({5, prefix + Replace_DIAM_Char_to_D(n)});
        r.push_back({6, d.sdimBO});
        r.push_back({7, d.sdimHO});
        r.push_back({8, fmt2(d.DimGeomSet.Metrix)});
        // Coating dimensions get no text position, so columns 11 and 12 stay out of their rows.
        if (!d.Is_DimType_XTO_COAT()) {
            r.push_back({11, fmt2(d.DimGeomSet.DimTextX)});
            r.push_back({12, fmt2(d.DimGeomSet.DimTextY)});
        }
        rows.push_back(std::move(r));
    }
    // With no dimensions the old table content is kept and the caller is told so by the 0;
    // clearing the grid first would wipe the table for nothing.
    if (rows.empty()) return 0;
    TTechGridOps::_DeleteGrid(*m_form.ports().tables.GTKR);
    TTechGridOps::_FillGrid_From_GridValuesArr(*m_form.ports().tables.GTKR, rows, -65535);
    m_form.ports().programTables.RefreshUndoRedo(gTKR);
    return 1;
}

int TKtmBoardExport::Export_OPER_FROM_PLATO_to_TTR_TABLE()
{
    // Replaces the rows of one operation in the technology table and leaves the choice of those
    // rows to the operation number. Returns the number of rows written, 0 when the sketch has no
    // dimensions, or -1 when the export did not take place.
    TOperFrame* o = m_form.activeOper();
    if (!o || !m_form.ports().tables.GTTR) return -1;
    m_form.ports().programTables.RefreshUndoRedo(gTTR);
    const std::string sOper = o->operAlias;
    if (m_form.messages().question("Dariz AZO",
                                   "Будет проведен перенос данных из графического плато\rв таблицу "
                                   "\"Технология\". Операция: " +
                                       sOper) != kKtmYes)
        return -1;
    TTechGridOps ops;
    ops.GetTTR_NOPlist(*m_form.ports().tables.GTTR, true, false);
    // The number taken from the alias is used for both deleting and filling, so the new rows land
    // under the same operation whose rows were removed.
    const std::int32_t n = GetPureOperNumberSign(sOper);
    // Rows in the order of the dimensions' sequence numbers.
    TIntArray seq, idx;
    for (std::size_t i = 0; i < o->TvlDimsDC.size(); ++i) {
        const TDimTvlDC& d = *o->TvlDimsDC[i];
        // The sequence number is the text of the TMAR label. A missing label or a text that is not
        // a number counts as 0, which puts the dimension ahead of the positively numbered ones.
        seq.push_back(StrToIntDefTVL(d.TMAR ? d.TMAR->text : "?", 0));
        idx.push_back(std::int32_t(i));
    }
    // Sorts indexes and not the dimensions, so the sketch keeps its own order. With sequence
    // numbers 3, none, 1 the array seq is 3, 0, 1 and idx becomes 1, 2, 0. The stable sort keeps
    // equal numbers in sketch order.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return seq[std::size_t(a)] < seq[std::size_t(b)]; });
    TGridValues rows;
    for (std::int32_t i : idx) {
        TDimTvlDC& d = *o->TvlDimsDC[std::size_t(i)];
        const int sn = seq[std::size_t(i)];
        TRowValues r;
        // The row name is the operation alias with the sequence number behind a dot: alias "10"
        // and number 3 give "10.3". Number 0 leaves the bare alias.
        r.push_back({1, sOper + (sn != 0 ? "." + std::to_string(sn) : std::string())});
        const bool g1 = m_form.editor()._Check_Dim_Surf_(d, d.dimSurfNativeNR, true);
        r.push_back(
            {4, g1 && d.dimSurfNR && d.dimSurfNR->ID ? d.dimSurfNR->ID->text : std::to_string(-d.dimSurfNativeNR)});
        const bool g2 = m_form.editor()._Check_Dim_Surf_(d, d.dimSurfNativeKR, false);
        std::string kr;
        // An unmatched second surface is written as a negated native number even for a coating;
        // the coating offset is applied only to a matched surface.
        if (!g2)
            kr = std::to_string(-d.dimSurfNativeKR);
        else if (d.Is_DimType_XTO_COAT())
            kr = _get_XTO_COAT_SurfNum(d.dimSurfKR && d.dimSurfKR->ID ? d.dimSurfKR->ID->text : "", d.DimTypeKind);
        else
            kr = d.dimSurfKR && d.dimSurfKR->ID ? d.dimSurfKR->ID->text : std::to_string(-d.dimSurfNativeKR);
        r.push_back({5, kr});
        std::string prefix = Delete_L_prefix(GetDimTypePrefix(d.ID ? d.ID->text : ""));
        // The dimension's identifier and its signs are removed from the nominal, since the type is
        // carried by the prefix taken from the label. A nominal that still is not a number gets an
        // asterisk between the prefix and the text.
        const std::string nom = Clear_DIAM_D_RAD_SIMM_SIMM_T_XTO_COAT_Char(Delete_DimID_From_Nom(d.sdimNOM));
        if (!isNumber(nom)) prefix += "*";
        r.push_back({7, prefix + nom});
        r.push_back({8, d.sdimBO});
        r.push_back({9, d.sdimHO});
        // The first value of each pair names the column, so columns 11 and 10 may be added in
        // either order.
        r.push_back({11, d.GetDim_sZmin()});
        r.push_back({10, d.GetDim_sIT()});
        // The metric keeps its two decimals, as the metric file hands it over.
        r.push_back({12, fmt2(d.DimGeomSet.Metrix)});
        rows.push_back(std::move(r));
    }
    const int count = int(rows.size());
    // The old rows of the operation are deleted only when there are new ones to put in their
    // place.
    if (count > 0) {
        ops._DeleteOperInGrid(*m_form.ports().tables.GTTR, n);
        ops._FillOperInGrid(*m_form.ports().tables.GTTR, n, rows);
    }
    m_form.ports().programTables.RefreshUndoRedo(gTTR);
    return count;
}

bool TKtmBoardExport::Export_ETAP_FROM_PLATO_to_ETAPS_TABLE()
{
    // Collects number, tolerance grade and allowance for the surfaces of a stage sketch and hands
    // them to the stage plan as one column. False means nothing was changed, either for want of a
    // sketch or because the user declined.
    TOperFrame* o = m_form.activeOper();
    if (!o) return false;
    if (m_form.messages().question("Графическое плато этапов",
                                   "Будет проведен перенос данных из графического плато\rв таблицу \"Этапы "
                                   "обработки\". Этап: " +
                                       o->operAlias) != kKtmYes)
        return false;
    m_form.ports().programTables.RefreshUndoRedo(gPLN);
    // The blank takes its grades from the stage plan and covers every labelled surface that is not
    // hidden; any other stage takes the values from its own surfaces.
    const bool blank = o->IsOperZAGOTOVKA();
    std::vector<std::tuple<int, int, float>> items;
    const int freeDop = StrToIntDefTVL(m_form.ports().mainWindow.option("FREEDOP_ZAG"), 0);
    for (auto& s : o->TvlSurfsDC) {
        if (!s->ID) continue;
        // Trimmed so that spaces around the label text spoil neither the comparison with
        // _NOT_SHOW_ID_ nor the conversion to a number.
        const std::string t = QString::fromStdString(s->ID->text).trimmed().toStdString();
        if (t == _NOT_SHOW_ID_) continue;
        const int num = StrToIntDefTVL(t, 0);
        if (blank) {
            int it = m_form.ports().stagePlan.getZAG_IT(num);
            // -10000 is the plan's answer for a surface without a grade of its own; the
            // FREEDOP_ZAG option fills in, or 0 when the option is not a number.
            if (it == -10000) it = freeDop;
            // The blank has no allowance to pass on, so that place carries -10000 in every item.
            items.emplace_back(num, it, -10000.0f);
        } else if (s->SurfAttr & 8) {
            std::int32_t it = 0;
            float z = 0;
            s->GetEtaps_IT_Zmin_Params(it, z);
            items.emplace_back(num, it, z);
        }
    }
    // The column is the sketch's own stage number: with a stage missing from the plan the sketch
    // position would name the column of another stage.
    const int stage = StrToIntDefTVL(o->operID, m_form.TvlKTM()->ActiveOperIndex);
    m_form.ports().stagePlan.exportStageColumn(stage, items, blank);
    m_form.ports().programTables.RefreshUndoRedo(gPLN);
    return true;
}

// --- pictures, the results document, the metric file
// -------------------------------------------------

void TKtmBoardExport::ExportOperFramesListDrawingsViaTvlScrollBoxToPngFiles()
{
    // Selects the sketches one after another, lays each out for the current window size, saves it
    // as a picture and finally returns to the sketch that was active. The file names stay in
    // OperImageFileNames, where the results document picks them up.
    if (!m_form.TvlKTM()) return;
    const int cw = m_form.TVLScrollBox()->width(), ch = m_form.TVLScrollBox()->height();
    auto& names = m_form.TvlKTM()->OperImageFileNames;
    // Sized and emptied first, so that name i belongs to sketch i and no names from an earlier run
    // survive.
    names.assign(std::size_t(m_form.TvlKTM()->OperCount()), std::string());
    const int old = m_form.TvlKTM()->ActiveOperIndex;
    std::string base = m_form.TvlKTM()->TVL_RezultFileName;
    const auto dot = base.rfind('.');
    // Cuts the extension only when the last dot belongs to the file name: "TVLs.tmp/part.RTF"
    // gives "TVLs.tmp/part", while in "TVLs.tmp/part" a slash follows the dot and the text is kept
    // whole.
    if (dot != std::string::npos && base.find('/', dot) == std::string::npos) base.erase(dot);
    for (int i = 0; i < m_form.TvlKTM()->OperCount(); ++i) {
        m_form.TvlKTM()->SelectActiveOperIndex(i);
        // The dimension panel depends on the number of dimensions in the active sketch, so it is
        // laid out again after every selection and before the picture is taken.
        m_form.TvlKTM()->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(cw, ch);
        TOperFrame& o = *m_form.TvlKTM()->OperFramesList[std::size_t(i)];
        const std::string postfix = m_form.ports().names.drawingNamePostfix(o.operID);
        names[std::size_t(i)] = base + postfix + ".PNG";
        o.MakeOperPictureFileViaFrameControl(names[std::size_t(i)], cw, ch, 3);
        o.VisibleON_OFF(false);
    }
    m_form.TvlKTM()->SelectActiveOperIndex(old);
    // SelectActiveOperIndex does not show the sketch while the board is frozen, and the loop has
    // hidden them all, so the restored one is shown explicitly.
    if (TOperFrame* a = m_form.activeOper()) a->VisibleON_OFF(true);
    m_form.TVLScrollBox()->update();
}

void TKtmBoardExport::ExportKTMplatoViaOfficeAutomation(const std::string& sRtf, const std::string& sFileName)
{
    // Must come first: it fills the list of picture names that the document call below reads.
    ExportOperFramesListDrawingsViaTvlScrollBoxToPngFiles();
    _MakeTIRVELO_Rezult_DOCx_FileWith_Or_WithOutDrawings(m_form.links().officeKind ? m_form.links().officeKind() : 0,
                                                         sRtf, sFileName, m_form.TvlKTM()->OperImageFileNames);
}

bool TKtmBoardExport::_MakeTIRVELO_Rezult_DOCx_FileWith_Or_WithOutDrawings(int officeKind, const std::string& Rtf,
                                                                           const std::string& name,
                                                                           const std::vector<std::string>& pictures)
{
    // Empty picture names mean "no picture".
    std::vector<std::string> list;
    for (const auto& p : pictures)
        if (!p.empty()) list.push_back(p);
    // Without a document maker this returns false with no message, unlike a maker that fails.
    if (!m_form.links().makeResultsDocument) return false;
    const std::string docx = m_form.links().makeResultsDocument(officeKind == 1, Rtf, name, list);
    // Either way the document must exist: a viewer that failed to write it reports failure too.
    if (docx.empty() || !std::filesystem::exists(docx)) {
        m_form.messages().errorBox(
            "", "_TvlNvxSignature\r" + docx + " " + "_MakeTIRVELO_Rezult_DOCx_FileWith_Or_WithOutDrawings");
        return false;
    }
    // Only kind 0 has the finished document opened from here.
    if (officeKind == 0 && m_form.links().openDocument) m_form.links().openDocument(docx);
    return true;
}

int MakeMETRIX_KDM_fileForLoadToTables(const TKTMFrame* aKTM, const std::string& FNameDIM, int operID,
                                       TKtmMessages& messages)
{
    // Writes one text line per dimension, for a single sketch or for all of them. Returns the
    // index of the last sketch covered, or -1 when there is no board or the file cannot be
    // written.
    if (!aKTM) return -1;
    std::string text;
    // operID is only compared with -65535, which means all sketches. Any other value selects the
    // active sketch, whatever number was passed.
    const int from = operID == -65535 ? 0 : aKTM->ActiveOperIndex;
    const int to = operID == -65535 ? aKTM->OperCount() - 1 : aKTM->ActiveOperIndex;
    for (int i = from; i <= to; ++i) {
        const TOperFrame& o = *aKTM->OperFramesList[std::size_t(i)];
        for (const auto& d : o.TvlDimsDC) {
            if (d->Is_DimType_XTO_COAT()) continue;
            // A dimension without a resolved surface still gets its line, with that field left
            // empty.
            const std::string nr = d->dimSurfNR && d->dimSurfNR->ID ? d->dimSurfNR->ID->text : "";
            const std::string kr = d->dimSurfKR && d->dimSurfKR->ID ? d->dimSurfKR->ID->text : "";
            // A dimension of operation 10 between surfaces 3 and 7 with metric 25 gives (("NOP" .
            // 10 )("NR" . 3 )("KR" . 7 )("METRIX" . 25.00 )).
            text += "((\"NOP\" . " + o.operID + " )(\"NR\" . " + nr + " )(\"KR\" . " + kr + " )(\"METRIX\" . " +
                    FloatToStrTVL(d->DimGeomSet.Metrix, "0.00") + " ))\r\n";
        }
    }
    // Binary mode keeps the line ends exactly as composed above, and any earlier file of this name
    // is overwritten.
    std::ofstream out(FNameDIM, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(text.data(), std::streamsize(text.size()))) {
        messages.error("", "Ошибка обработки служебного файла системы.\r" + FNameDIM);
        return -1;
    }
    return to;
}

}  // namespace tvl
