// board/tvl_ktm_form_tables.cpp: what the board window writes: the sketch into the main window's
// tables ("Сохранить"), the operation-list commands, the pictures of the sketches, the results
// document and the metric file.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "board/tvl_ktm_form.h"
#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "model/tvl_data_grid.h"
#include "model/tvl_oper.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {
constexpr int gSURF = 0, gTKR = 1, gTTR = 2, gPLN = 3;
std::string fmt2(double v) { return FloatToStrTVL(v, "0.00"); }
std::string _get_XTO_COAT_SurfNum(const std::string& text, int delta)
{
    return std::to_string(StrToIntDefTVL(text, 1000) + delta);
}
bool isNumber(const std::string& s)
{
    if (s.empty()) return false;
    const double bad = -1.0e300;
    return StrToFloatDefTVL(s, bad) != bad;
}
}  // namespace

// --- the button "Сохранить"
// ------------------------------------------------------------------------

void Ttvl_KTMplatoForm::btExport_From_PLATO_To_Table_Click()
{
    TOperFrame* o = activeOper();
    if (!o) return;
    const TKTM_EDIT_MODE mode = TvlKTM->KTM_ETAPS_mode;
    if (TvlKTM->ActiveOperIndex == 0) {
        if (mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW) {
            messages.popUp("Графическое плато этапов",
                           "В режиме редактирования этапов обработки\rчертеж доступен только по чтению", kPopUpPeriod);
            return;
        }
        if (messages.question("Dariz AZO",
                              "Будет проведен экспорт чертежа из dariz AZO в таблицы\r\"Поверхности\" и "
                              "\"Чертеж\" с полной заменой их содержимого") != kKtmYes)
            return;
        Export_DETAIL_FROM_PLATO_to_SURF_TABLE();
        const int dims = Export_DETAIL_FROM_PLATO_to_TKR_TABLE(true);
        markSaved(o);
        const int err = programTables.ReBuildIntegrationModel(!tables.showConfigPanelLock);
        programTables.tablesChanged();
        messages.popUp("Dariz AZO",
                       dims == 0 ? "Экспорт модели чертежа выполнен только в таблицу \"Поверхности\".\rDariz AZO "
                                   "не содержит размеров, таблица \"Чертеж\" не изменена."
                       : err < 0 ? "Экспорт модели чертежа в таблицы \"Поверхности\"\rи \"Чертеж\" выполнен с "
                                   "ошибками, содержимое заменено."
                                 : "Экспорт модели чертежа в таблицы \"Поверхности\"\rи \"Чертеж\" выполнен "
                                   "успешно, содержимое заменено.",
                       kPopUpPeriod);
        return;
    }
    if (mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW) {
        if (!Export_ETAP_FROM_PLATO_to_ETAPS_TABLE()) return;
        markSaved(o);
        messages.popUp("Dariz AZO",
                       "Экспорт модели этапа обработки " + o->operAlias +
                           " в таблицу \"Технология\"\rвыполнен успешно, содержимое заменено.",
                       kPopUpPeriod);
        return;
    }
    if (mode == TKTM_EDIT_MODE::ktm_Opers_ReadWrite) {
        const int n = Export_OPER_FROM_PLATO_to_TTR_TABLE();
        if (n < 0) return;
        if (n > 0) markSaved(o);
        if (n == 0)
            messages.popUp("Dariz AZO",
                           "Операция " + o->operAlias +
                               " не содержит технологических размеров.\rЭкспорт модели операции в "
                               "таблицу \"Технология\" не выполнен.",
                           0);
        else
            messages.popUp("Dariz AZO",
                           "Экспорт модели операции " + o->operAlias +
                               " в таблицу \"Технология\"\rвыполнен успешно, содержимое заменено.",
                           kPopUpPeriod);
        return;
    }
    messages.errorBox("", "KTM is ReadOnly!");
}

void Ttvl_KTMplatoForm::Export_DETAIL_FROM_PLATO_to_SURF_TABLE()
{
    TOperFrame* o = activeOper();
    if (!o || !tables.GSURF) return;
    programTables.RefreshUndoRedo(gSURF);
    TGridValues rows;
    for (auto& s : o->TvlSurfsDC) {
        TRowValues r;
        if (!s) {
            messages.errorBox("", "NIL Surf ID");
        } else if (!s->ID) {
            if (s->SurfNativeID != 0) messages.errorBox("", "NULL Surf ID");
        } else if (s->ID->text != _NOT_SHOW_ID_) {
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
    TTechGridOps::_DeleteGrid(*tables.GSURF);
    TTechGridOps::_FillGrid_From_GridValuesArr(*tables.GSURF, rows, -65535);
    programTables.RefreshUndoRedo(gSURF);
}

int Ttvl_KTMplatoForm::Export_DETAIL_FROM_PLATO_to_TKR_TABLE(bool)
{
    TOperFrame* o = activeOper();
    if (!o || !tables.GTKR) return 0;
    programTables.RefreshUndoRedo(gTKR);
    TTvlModel* model = tables.model;
    if (model) KtmClearSurfWeights(*model);
    TGridValues rows;
    for (auto& dp : o->TvlDimsDC) {
        TDimTvlDC& d = *dp;
        TRowValues r;
        bool good = _Check_Dim_Surf_(d, d.dimSurfNativeNR, true);
        const std::string c1 =
            good && d.dimSurfNR && d.dimSurfNR->ID ? d.dimSurfNR->ID->text : std::to_string(-d.dimSurfNativeNR);
        std::string c2;
        if (d.Is_DimType_XTO_COAT()) {
            c2 = _get_XTO_COAT_SurfNum(d.dimSurfKR && d.dimSurfKR->ID ? d.dimSurfKR->ID->text : "", d.DimTypeKind);
        } else {
            const bool g2 = _Check_Dim_Surf_(d, d.dimSurfNativeKR, false);
            good = g2;
            c2 = g2 && d.dimSurfKR && d.dimSurfKR->ID ? d.dimSurfKR->ID->text : std::to_string(-d.dimSurfNativeKR);
        }
        r.push_back({1, c1});
        r.push_back({2, c2});
        int dir = good && d.dimSurfNR ? d.dimSurfNR->GetTirveloNativeSurfDir() : 9;
        if (dir < 0 || dir > 9) {
            messages.errorBox("", "ERROR Dim DIR surfNR");
            dir = 9;
        }
        const int n1 = StrToIntDefTVL(c1, -65535), n2 = StrToIntDefTVL(c2, -65535);
        bool stop = false;
        if (good) {
            if (n1 == -65535 || n1 < 0 || n1 > 16796) {
                messages.errorBox("", "ERROR NR surf");
                stop = true;
            } else if (n2 == -65535 || n2 < 0 || n2 > 16796) {
                messages.errorBox("", "ERROR KR surf");
                stop = true;
            }
        }
        if (stop) {
            rows.push_back(std::move(r));
            break;
        }
        if (model) {
            KtmCountSurfDir(*model, dir);
            for (int sn : {good ? n1 : std::abs(n1), good ? n2 : std::abs(n2)}) KtmAddSurfWeight(*model, sn, dir);
        }
        const std::string n = d.sdimNOM;
        const bool marked = Is_DimNom_Has_DIAM_or_RAD_or_SIMM_Char(n);
        const std::string bare = Clear_DIAM_D_RAD_SIMM_SIMM_T_XTO_COAT_Char(n);
        std::string prefix = isNumber(bare) ? "" : "*";
        const int ctrDir = _Get_1_8_CTR_Dir_via_Vector(d.DimGeomSet.MainLine.p1, d.DimGeomSet.MainLine.p2);
        if (!marked && ctrDir < 0 && isNumber(bare) && StrToFloatDefTVL(bare, 0) > 0) prefix = "-" + prefix;
        r.push_back({5, prefix + Replace_DIAM_Char_to_D(n)});
        r.push_back({6, d.sdimBO});
        r.push_back({7, d.sdimHO});
        r.push_back({8, fmt2(d.DimGeomSet.Metrix)});
        if (!d.Is_DimType_XTO_COAT()) {
            r.push_back({11, fmt2(d.DimGeomSet.DimTextX)});
            r.push_back({12, fmt2(d.DimGeomSet.DimTextY)});
        }
        rows.push_back(std::move(r));
    }
    if (rows.empty()) return 0;
    TTechGridOps::_DeleteGrid(*tables.GTKR);
    TTechGridOps::_FillGrid_From_GridValuesArr(*tables.GTKR, rows, -65535);
    programTables.RefreshUndoRedo(gTKR);
    return 1;
}

int Ttvl_KTMplatoForm::Export_OPER_FROM_PLATO_to_TTR_TABLE()
{
    TOperFrame* o = activeOper();
    if (!o || !tables.GTTR) return -1;
    programTables.RefreshUndoRedo(gTTR);
    const std::string sOper = o->operAlias;
    if (messages.question("Dariz AZO",
                          "Будет проведен перенос данных из графического плато\rв таблицу "
                          "\"Технология\". Операция: " +
                              sOper) != kKtmYes)
        return -1;
    TTechGridOps ops;
    ops.GetTTR_NOPlist(*tables.GTTR, true, false);
    const std::int32_t n = GetPureOperNumberSign(sOper);
    // Rows in the order of the dimensions' sequence numbers.
    TIntArray seq, idx;
    for (std::size_t i = 0; i < o->TvlDimsDC.size(); ++i) {
        const TDimTvlDC& d = *o->TvlDimsDC[i];
        seq.push_back(StrToIntDefTVL(d.TMAR ? d.TMAR->text : "?", 0));
        idx.push_back(std::int32_t(i));
    }
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return seq[std::size_t(a)] < seq[std::size_t(b)]; });
    TGridValues rows;
    for (std::int32_t i : idx) {
        TDimTvlDC& d = *o->TvlDimsDC[std::size_t(i)];
        const int sn = seq[std::size_t(i)];
        TRowValues r;
        r.push_back({1, sOper + (sn != 0 ? "." + std::to_string(sn) : std::string())});
        const bool g1 = _Check_Dim_Surf_(d, d.dimSurfNativeNR, true);
        r.push_back(
            {4, g1 && d.dimSurfNR && d.dimSurfNR->ID ? d.dimSurfNR->ID->text : std::to_string(-d.dimSurfNativeNR)});
        const bool g2 = _Check_Dim_Surf_(d, d.dimSurfNativeKR, false);
        std::string kr;
        if (!g2)
            kr = std::to_string(-d.dimSurfNativeKR);
        else if (d.Is_DimType_XTO_COAT())
            kr = _get_XTO_COAT_SurfNum(d.dimSurfKR && d.dimSurfKR->ID ? d.dimSurfKR->ID->text : "", d.DimTypeKind);
        else
            kr = d.dimSurfKR && d.dimSurfKR->ID ? d.dimSurfKR->ID->text : std::to_string(-d.dimSurfNativeKR);
        r.push_back({5, kr});
        std::string prefix = Delete_L_prefix(GetDimTypePrefix(d.ID ? d.ID->text : ""));
        const std::string nom = Clear_DIAM_D_RAD_SIMM_SIMM_T_XTO_COAT_Char(Delete_DimID_From_Nom(d.sdimNOM));
        if (!isNumber(nom)) prefix += "*";
        r.push_back({7, prefix + nom});
        r.push_back({8, d.sdimBO});
        r.push_back({9, d.sdimHO});
        r.push_back({11, d.GetDim_sZmin()});
        r.push_back({10, d.GetDim_sIT()});
        // The metric keeps its two decimals, as the metric file hands it over.
        r.push_back({12, fmt2(d.DimGeomSet.Metrix)});
        rows.push_back(std::move(r));
    }
    const int count = int(rows.size());
    if (count > 0) {
        ops._DeleteOperInGrid(*tables.GTTR, n);
        ops._FillOperInGrid(*tables.GTTR, n, rows);
    }
    programTables.RefreshUndoRedo(gTTR);
    return count;
}

bool Ttvl_KTMplatoForm::Export_ETAP_FROM_PLATO_to_ETAPS_TABLE()
{
    TOperFrame* o = activeOper();
    if (!o) return false;
    if (messages.question("Графическое плато этапов",
                          "Будет проведен перенос данных из графического плато\rв таблицу \"Этапы "
                          "обработки\". Этап: " +
                              o->operAlias) != kKtmYes)
        return false;
    programTables.RefreshUndoRedo(gPLN);
    const bool blank = o->IsOperZAGOTOVKA();
    std::vector<std::tuple<int, int, float>> items;
    const int freeDop = StrToIntDefTVL(mainWindow.option("FREEDOP_ZAG"), 0);
    for (auto& s : o->TvlSurfsDC) {
        if (!s->ID) continue;
        const std::string t = QString::fromStdString(s->ID->text).trimmed().toStdString();
        if (t == _NOT_SHOW_ID_) continue;
        const int num = StrToIntDefTVL(t, 0);
        if (blank) {
            int it = stagePlan.getZAG_IT(num);
            if (it == -10000) it = freeDop;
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
    const int stage = StrToIntDefTVL(o->operID, TvlKTM->ActiveOperIndex);
    stagePlan.exportStageColumn(stage, items, blank);
    programTables.RefreshUndoRedo(gPLN);
    return true;
}

// --- the operation list
// ------------------------------------------------------------------------------

void Ttvl_KTMplatoForm::actAddOper()
{
    if (!TvlKTM) return;
    const int i = rgOpersItemIndex();
    const std::string name = TvlKTM->GetNewOperName(i);
    if (name.empty()) {
        messages.popUp("Dariz AZO",
                       "Вставка новой операции не возможна.\rШаг между выбранной и следующей "
                       "операцией меньше 2",
                       kPopUpPeriod);
        operERROR = true;
        return;
    }
    operERROR = false;
    // The sketch is named by its operation number; its display name is the alias.
    const std::int32_t number = TvlKTM->GetNewOperNumber(i);
    auto op = std::make_unique<TOperFrame>(TvlKTM.get(), std::to_string(number), TvlKTM->MaxKTMFrame.X,
                                           TvlKTM->MaxKTMFrame.Y);
    op->OperInd = i + 1;
    op->operAlias = name;
    auto& list = TvlKTM->OperFramesList;
    if (i >= rgOpersCount() - 1) {
        list.push_back(std::move(op));
        rgOpersInsert(rgOpersCount(), name);
    } else {
        list.insert(list.begin() + (i + 1), std::move(op));
        rgOpersInsert(i + 1, name);
    }
    for (int k = i + 1; k < int(list.size()); ++k) list[std::size_t(k)]->OperInd = k;
    markEdited(list[std::size_t(i + 1)].get());  // the new sketch follows the chosen one
    rgOpersSetItemIndex(i);
}

void Ttvl_KTMplatoForm::actCopyOper()
{
    if (!TvlKTM) return;
    const int i = rgOpersItemIndex();
    if (i < 0) return;
    actAddOper();
    if (operERROR) return;
    TOperFrame& source = *TvlKTM->OperFramesList[std::size_t(i)];
    TOperFrame& copy = *TvlKTM->OperFramesList[std::size_t(i + 1)];
    for (auto& s : source.TvlSurfsDC)
        copy.AddSurf(s->surfFloatPoints2, s->SurfAttr, s->SurfType, s->SurfDir, s->ID ? s->ID->text : "", "",
                     hintCtrlMouse, "sExtHint");
    for (auto& dp : source.TvlDimsDC) {
        TDimTvlDC& d = *dp;
        std::string id = d.ID ? d.ID->text : "", idHint = d.ID ? d.ID->hint : "";
        const std::string tmar = d.TMAR ? d.TMAR->text : "", tmarHint = d.TMAR ? d.TMAR->hint : "";
        TSurfTvlDC* nr = copy.GetSurfTvlDC(d.dimSurfNR && d.dimSurfNR->ID ? d.dimSurfNR->ID->text : "");
        TSurfTvlDC* kr = copy.GetSurfTvlDC(d.dimSurfKR && d.dimSurfKR->ID ? d.dimSurfKR->ID->text : "");
        std::string nom = d.sdimNOM;
        if (source.OperInd == 0) {
            nom = "*=" + Replace_DIAM_Char_to_D(nom);
            id = "*";
        }
        copy.AddDim(id, idHint, tmar, tmarHint, nr, kr, d.DimGeomSet.Metrix, d.DimTypeKind, d.DimGeomSet.DimTextX,
                    d.DimGeomSet.DimTextY);
        TDimTvlDC& c = *copy.TvlDimsDC.back();
        c.IDplacedByUser = d.IDplacedByUser;
        c.SetDimNOM_BO_HO(nom, d.sdimBO, d.sdimHO);
        c.sdimNOM = nom;
        c.sdimBO = d.sdimBO;
        c.sdimHO = d.sdimHO;
    }
    TvlKTM->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(TVLScrollBox->width(), TVLScrollBox->height());
    copy.OperRefresh(copy.OperInd);
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::actRemoveOper()
{
    if (!TvlKTM) return;
    int i = rgOpersItemIndex();
    if (i == 0) {
        messages.popUp("Dariz AZO", "Удаление чертежа не допустимо.", kPopUpPeriod);
        return;
    }
    if (i < 0) return;
    TOperFrame* sketch = TvlKTM->OperFramesList[std::size_t(i)].get();
    const std::string alias = sketch->operAlias;
    if (messages.question("Dariz AZO",
                          "Будет проведено удаление операции из состава\rграфического плато и "
                          "таблицы \"Технология\". Операция: " +
                              alias) != kKtmYes)
        return;
    ForgetLabels();
    // Its rows leave the technology table with it: nothing of it is left to save.
    markSaved(sketch);
    TvlKTM->RemoveOperFrame(sketch);
    rgOpersDelete(i);
    i = std::min(i, TvlKTM->OperCount() - 1);
    rgOpersSetItemIndex(i);
    TvlKTM->OperFramesList[std::size_t(i)]->OperRefresh(i);
    rgOpersClick();
    if (tables.GTTR) {
        // The technology rows go with the sketch; an undo snapshot on both sides of the change
        // lets the user take the removal back in the main window.
        programTables.RefreshUndoRedo(gTTR);
        TTechGridOps ops;
        ops.GetTTR_NOPlist(*tables.GTTR, true, false);
        ops._DeleteOperInGrid(*tables.GTTR, GetPureOperNumberSign(alias));
        programTables.RefreshUndoRedo(gTTR);
    }
}

void Ttvl_KTMplatoForm::actRenameOper()
{
    if (rgOpersItemIndex() == 0) {
        messages.popUp("Dariz AZO", "Переименование чертежа не допустимо.", kPopUpPeriod);
        return;
    }
    pnlRenameOper->show();
    edRenameOper->setFocus();
}

void Ttvl_KTMplatoForm::sbExecRenameOperClick()
{
    if (!TvlKTM) return;
    const std::string t = edRenameOper->text().toStdString();
    if (QString::fromStdString(t).trimmed().isEmpty()) {
        pnlRenameOper->hide();
        return;
    }
    const int i = rgOpersItemIndex();
    if (i <= 0) return;
    TOperFrame& sketch = *TvlKTM->OperFramesList[std::size_t(i)];
    const std::string old = sketch.operAlias;
    const std::string neu = TvlKTM->GetOperAlias(t);
    TTechGridOps ops;
    if (tables.GTTR) ops.GetTTR_NOPlist(*tables.GTTR, true, true);
    if (tables.GTTR && ops.IsOperNumberExistsInTTR(neu)) {
        messages.warning("Dariz AZO", "Ошибка! Операция с таким именем уже существует: " + neu);
        return;
    }
    int answer = kKtmNo;
    if (tables.GTTR && ops.IsOperNumberExistsInTTR(old))
        answer = messages.question("Dariz AZO",
                                   "\"Да\" - будет проведено переименование операции на "
                                   "графическом плато,\r с последующим "
                                   "отражением изменений в таблице \"Технология\".\r\"Нет\" - "
                                   "только на графическом плато. "
                                   "Операция: " +
                                       old + "->" + neu);
    if (answer == kKtmCancel) return;
    if (answer == kKtmNo)
        messages.popUp("Dariz AZO",
                       "Переименование операции выполнено только на графическом плато.\rДля "
                       "отражения изменений в таблице \"Технология\" выполните \"Сохранить\": " +
                           neu,
                       kPopUpPeriod);
    if (answer == kKtmNo) markEdited(&sketch);
    sketch.operID = t;
    sketch.operAlias = neu;
    rgOpersSetItem(i, neu);
    if (answer == kKtmYes && tables.GTTR) {
        programTables.RefreshUndoRedo(gTTR);
        ops.GetTTR_NOPlist(*tables.GTTR, true, false);
        ops._RenameOperInGrid(*tables.GTTR, GetPureOperNumberSign(old), neu);
        programTables.RefreshUndoRedo(gTTR);
    }
    pnlRenameOper->hide();
}

void Ttvl_KTMplatoForm::btSetRgOpersColumnClick()
{
    btSetRgOpersColumnTag = btSetRgOpersColumnTag == 1 ? 2 : 1;
    btSetRgOpersColumn->setText(QString::number(btSetRgOpersColumnTag));
    rgOpersColumns = btSetRgOpersColumnTag;
    rgOpersLayout();
}

// --- pictures, the results document, the metric file
// -------------------------------------------------

void Ttvl_KTMplatoForm::ExportOperFramesListDrawingsViaTvlScrollBoxToPngFiles()
{
    if (!TvlKTM) return;
    const int cw = TVLScrollBox->width(), ch = TVLScrollBox->height();
    auto& names = TvlKTM->OperImageFileNames;
    names.assign(std::size_t(TvlKTM->OperCount()), std::string());
    const int old = TvlKTM->ActiveOperIndex;
    std::string base = TvlKTM->TVL_RezultFileName;
    const auto dot = base.rfind('.');
    if (dot != std::string::npos && base.find('/', dot) == std::string::npos) base.erase(dot);
    for (int i = 0; i < TvlKTM->OperCount(); ++i) {
        TvlKTM->SelectActiveOperIndex(i);
        TvlKTM->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(cw, ch);
        TOperFrame& o = *TvlKTM->OperFramesList[std::size_t(i)];
        const std::string postfix = this->names.drawingNamePostfix(o.operID);
        names[std::size_t(i)] = base + postfix + ".PNG";
        o.MakeOperPictureFileViaFrameControl(names[std::size_t(i)], cw, ch, 3);
        o.VisibleON_OFF(false);
    }
    TvlKTM->SelectActiveOperIndex(old);
    if (TOperFrame* a = activeOper()) a->VisibleON_OFF(true);
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::ExportKTMplatoViaOfficeAutomation(const std::string& sRtf, const std::string& sFileName)
{
    ExportOperFramesListDrawingsViaTvlScrollBoxToPngFiles();
    _MakeTIRVELO_Rezult_DOCx_FileWith_Or_WithOutDrawings(links.officeKind ? links.officeKind() : 0, sRtf, sFileName,
                                                         TvlKTM->OperImageFileNames);
}

bool Ttvl_KTMplatoForm::_MakeTIRVELO_Rezult_DOCx_FileWith_Or_WithOutDrawings(int officeKind, const std::string& Rtf,
                                                                             const std::string& name,
                                                                             const std::vector<std::string>& pictures)
{
    // Empty picture names mean "no picture".
    std::vector<std::string> list;
    for (const auto& p : pictures)
        if (!p.empty()) list.push_back(p);
    if (!links.makeResultsDocument) return false;
    const std::string docx = links.makeResultsDocument(officeKind == 1, Rtf, name, list);
    // Either way the document must exist: a viewer that failed to write it reports failure too.
    if (docx.empty() || !std::filesystem::exists(docx)) {
        messages.errorBox("",
                          "_TvlNvxSignature\r" + docx + " " + "_MakeTIRVELO_Rezult_DOCx_FileWith_Or_WithOutDrawings");
        return false;
    }
    if (officeKind == 0 && links.openDocument) links.openDocument(docx);
    return true;
}

void Ttvl_KTMplatoForm::actKTMMakeOfficeFileExecute(bool withoutSender)
{
    if (!TvlKTM) return;
    show();
    stHelpField->hide();
    ExportKTMplatoViaOfficeAutomation(links.resultsRtf ? links.resultsRtf() : std::string(),
                                      TvlKTM->TVL_RezultFileName);
    stHelpField->show();
    if (withoutSender && links.showResultsViewer) links.showResultsViewer();
}

int MakeMETRIX_KDM_fileForLoadToTables(std::unique_ptr<TKTMFrame>& aKTM, const std::string& FNameDIM, int operID,
                                       TKtmMessages& messages)
{
    if (!aKTM) return -1;
    std::string text;
    const int from = operID == -65535 ? 0 : aKTM->ActiveOperIndex;
    const int to = operID == -65535 ? aKTM->OperCount() - 1 : aKTM->ActiveOperIndex;
    for (int i = from; i <= to; ++i) {
        const TOperFrame& o = *aKTM->OperFramesList[std::size_t(i)];
        for (const auto& d : o.TvlDimsDC) {
            if (d->Is_DimType_XTO_COAT()) continue;
            const std::string nr = d->dimSurfNR && d->dimSurfNR->ID ? d->dimSurfNR->ID->text : "";
            const std::string kr = d->dimSurfKR && d->dimSurfKR->ID ? d->dimSurfKR->ID->text : "";
            text += "((\"NOP\" . " + o.operID + " )(\"NR\" . " + nr + " )(\"KR\" . " + kr + " )(\"METRIX\" . " +
                    FloatToStrTVL(d->DimGeomSet.Metrix, "0.00") + " ))\r\n";
        }
    }
    std::ofstream out(FNameDIM, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(text.data(), std::streamsize(text.size()))) {
        messages.error("", "Ошибка обработки служебного файла системы.\r" + FNameDIM);
        return -1;
    }
    return to;
}

}  // namespace tvl
