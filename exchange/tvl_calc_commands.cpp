// exchange/tvl_calc_commands.cpp: the calculation commands of the modes.
#include "exchange/tvl_calc_commands.h"

#include "model/tvl_const.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_qstr.h"

#include <QFile>
#include <QFileInfo>

namespace tvl {

namespace {
const QString kCaptionNorlith = QStringLiteral("«A'TIRVELO-Норлит ВХ»");
const QString kCaptionPlan = QStringLiteral("A'TIRVELO (этапы обработки)");
const QString kCaptionTirvelo = QStringLiteral("A'TIRVELO");
}  // namespace

// The ports are copied, but they hold references, so the window's port objects, the run, the
// messages, the options and the plan table must outlive the commands. The state is the run's own:
// a flag set here, such as the one around modes 4 and 5, is what the run reads.
TCalcCommands::TCalcCommands(const TCalcCommandPorts& ports, TCalcRun& run, TMessageService& messages,
                             OptionsPort& options, TPlanTable& plan)
    : m_ports(ports), m_run(run), m_state(run.state()), m_msg(messages), m_options(options), m_plan(plan)
{
}

// The number only goes into the question's text. Any answer but Yes counts as a refusal, and the
// callers then return dimsolvRetNOT_RUN before they have cleared or deleted anything.
bool TCalcCommands::boardGuard(int number)
{
    // Asked only where the user may lose something: a board built after a run that nobody opened
    // holds nothing the next run does not make again.
    if (!m_ports.board.boardHoldsUsersWork()) return true;
    const QString text = QStringLiteral(
                             "Плато активно и содержит информацию. При выполнении расчета номер %1\rранее "
                             "созданная, но несохраненная на плато информация будет сброшена.")
                             .arg(number);
    return m_msg.ShowTIRVELO_ConfirmationYesNo(QStringLiteral("Dariz AZO"), text) == mr::Yes;
}

bool TCalcCommands::ImportTTP(bool planMode)
{
    TTPImportContext ctx;
    ctx.workDir = m_state.TVLxProjectDir();
    ctx.aTTR = m_state.aTTR;
    ctx.marks = m_state.marks;
    ctx.ask = [this](const QString& c, const QString& qn, const QStringList& ch) {
        return m_ports.results.askTTPTransfer(c, qn, ch);
    };
    ctx.showCodedError = [this](int code, const QString& add) { m_msg.ShowTIRVELO_ERRMSG(code, add); };
    // Filling the grid and marking the project edited are one step, so the project is marked only
    // when the import asks for the grid to be loaded.
    ctx.loadGrid = [this] {
        m_ports.grids.loadTechnologyGrid();
        m_ports.grids.markProjectEdited();
    };
    ctx.tagsToColumn0 = [this] { m_ports.grids.tagsToColumn0(); };
    ctx.RefreshUndoRedo = [this] { m_ports.grids.RefreshUndoRedo_GTTR(); };
    return ImportTTPformDimsolv(ctx, planMode);
}

int TCalcCommands::MakeCalc_0_Execute()
{
    if (!boardGuard(1)) return dimsolvRetNOT_RUN;
    // The run also destroys the board, but only after the model check has passed. With this switch
    // on, the board goes even when that check stops the run.
    if (m_options.calcSwitch(TCalcSwitch::NotShowKTMafterCLASSIC)) m_ports.board.DestroyTirveloKTMplato();
    const int status = m_run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC);
    // A run that ended with dimsolvRetERROR returns here too: its messages were shown by the run,
    // and no names, board or import follow from it.
    if (status != dimsolvRetOK) return status;
    if (m_options.calcSwitch(TCalcSwitch::TOPOLOGY_CONTROL)) MakeCalc_6_Execute(false);
    m_ports.grids.LoadDIMnamesIn0columnGTTR(m_state.TVLxProjectDir() + "TIRVELO.DIM");
    // The board is tried only with unlocked coordinates and the switch off. A board that fails to
    // build ends the command before the import, while a board that was not wanted lets the import
    // go on.
    if (!m_ports.grids.IsUseProjectXYcoordLOCK() && !m_options.calcSwitch(TCalcSwitch::NotShowKTMafterCLASSIC) &&
        !m_ports.board.LoadAllModelsAndMakePlatoKTM(false, TKtmMode::ktm_Opers_ReadWrite))
        return status;
    // The import box is cleared when the user declines the import.
    if (m_options.calcSwitch(TCalcSwitch::IMPORTTTR))
        m_options.setCalcSwitch(TCalcSwitch::IMPORTTTR, ImportTTPformDimsolvCLASSICToTirvelo());
    return status;
}

// Shared body of modes 1 and 2. They differ in the number asked by the guard, in the dimension
// names (technology contour only) and in the offer to normalise the drawing (detail contour only).
int TCalcCommands::contourMode(int mode)
{
    if (!boardGuard(mode == NVX_MAKE_DETAIL_CONTOUR ? 2 : 3)) return dimsolvRetNOT_RUN;
    // Done before the run because the run clears these arrays only after its model check; a run
    // stopped there would otherwise leave them filled.
    m_ports.board.ClearAllArrays_PLATONVX();
    const int status = m_run.Exec_DIMSOLV_TIRVELOcalc(mode);
    if (status != dimsolvRetOK) return status;
    if (m_options.calcSwitch(TCalcSwitch::TOPOLOGY_CONTROL)) MakeCalc_6_Execute(false);
    if (mode == NVX_MAKE_DETAIL_AND_TECHNOLOGY_CONTOUR && m_options.option("DIM_MAKE") == "1")
        m_ports.grids.LoadDIMnamesIn0columnGTTR(m_state.TVLxProjectDir() + "TIRVELO.DIM");
    // The contour file has to be prepared before the normaliser and the board take it up, so this
    // step stays ahead of both.
    m_ports.drafting.PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords();
    // The question is the last operand on purpose: the user is asked only in the detail mode, with
    // locked coordinates and the option set to "1".
    if (mode == NVX_MAKE_DETAIL_CONTOUR && m_ports.grids.IsUseProjectXYcoordLOCK() &&
        m_options.option("ZORORAUPDATEMODE") == "1" &&
        m_msg.ShowTIRVELO_ConfirmationYesNo(
            kCaptionNorlith, QStringLiteral("Провести нормализацию облика чертежа Детали для\rудобной "
                                            "визулизации непропорциональных поверхностей?")) == mr::Yes) {
        const std::string ctr = m_state.TVLxProjectDir() + "TIRVELO.CTR";
        // A failure here is only a warning. The buttons and the board still follow, and the
        // command's status stays that of the run.
        if (m_ports.drafting.GeomModel_Scale(ctr) != 0)
            m_msg.ShowTIRVELO_Warning(
                kCaptionNorlith, QStringLiteral("При нормализации облика чертежа Детали возникла ошибка.\rвыходной "
                                                "файл: ") +
                                     q(ctr));
    }
    m_ports.results.enableMakeDWG();
    m_run.ShowLoadDimMetrixAndOpenSCADButton();
    // The buttons were switched on just above. They are hidden again when no board could be built,
    // but the returned status does not tell of that.
    if (!m_ports.board.LoadAllModelsAndMakePlatoKTM(true, TKtmMode::ktm_Opers_ReadWrite))
        m_run.HideLoadDimMetrixAndOpenSCADButtons();
    return status;
}

int TCalcCommands::MakeCalc_1_Execute() { return contourMode(NVX_MAKE_DETAIL_CONTOUR); }
int TCalcCommands::MakeCalc_2_Execute() { return contourMode(NVX_MAKE_DETAIL_AND_TECHNOLOGY_CONTOUR); }

int TCalcCommands::MakeCalc_3_Execute()
{
    // The common run's cleanup leaves the plan file alone, so the plan of an earlier run has to go
    // here. Otherwise the existence test below could take the old file for a new one.
    m_state.ClearTIRVELOplnFile();
    const int status = m_run.Exec_DIMSOLV_TIRVELOcalc(NVX_MAKE_PLAN_PLN);
    // A run with calculation errors goes on, because what decides is whether a plan was written.
    // Other statuses mean that the run did not come to its end, or did not start.
    if (status != dimsolvRetOK && status != dimsolvRetERROR) return status;
    const std::string path = m_state.TVLxProjectDir() + kFilePLN;
    const QFileInfo fi(q(path));
    // An empty file counts as no plan. It is deleted after the warning, so that no later step
    // finds a plan file with nothing in it.
    if (!fi.exists() || fi.size() == 0) {
        m_msg.ShowTIRVELO_Warning(QStringLiteral("Файл этапов обработки не сформирован:\r") + q(path));
        if (fi.exists()) QFile::remove(q(path));
        return status;
    }
    if (m_msg.ShowTIRVELO_ConfirmationYesNo(kCaptionPlan,
                                            QStringLiteral("Загрузить и включить файл этапов обработки в состав "
                                                           "проекта?")) != mr::Yes)
        return status;
    // Marks of the old plan are dropped before loading, since they point at rows that the new plan
    // replaces. The table then gets the same marks object for its own use.
    if (m_state.marks) m_state.marks->clear(indTablePLN);
    m_plan.marks = m_state.marks;
    // A result of 0 or less is a failed load. The grid has not been touched at this point, so the
    // user keeps the plan shown there.
    if (m_plan.LoadTIRVELOplnToArrPLN(path) < 1) {
        m_msg.ShowTIRVELO_Warning(QStringLiteral("Ошибка загрузки файла этапов обработки:\r") + q(path));
        return status;
    }
    m_plan.LoadArrPLNtoGridPLN(m_ports.grids.planGrid(), m_ports.grids.planGridUndo());
    m_ports.grids.planGridChanged();
    m_ports.grids.showPlanPage();
    m_ports.grids.markProjectEdited();
    return status;
}

// The plan goes from grid to array and from array to file, and each step must report at least 2: a
// result of 1 stops the command with a warning, 2 goes on. The callers turn false into
// dimsolvRetNOT_RUN.
bool TCalcCommands::unloadAndWritePlan()
{
    if (m_plan.DownloadGridPLNtoArrPLN(m_ports.grids.planGrid()) < 2) {
        m_msg.ShowTIRVELO_Warning(
            QStringLiteral("Ошибка формирования модели и выгрузки этапов обработки.\rВозможно "
                           "этапы обработки содержат недостаточно информации"));
        return false;
    }
    const std::string path = m_state.TVLxProjectDir() + kFilePLN;
    if (m_plan.SaveArrPLNtoTIRVELOpln(path) < 2) {
        m_msg.ShowTIRVELO_Warning(QStringLiteral("Ошибка записи этапов обработки в файл:") + q(path));
        return false;
    }
    return true;
}

int TCalcCommands::MakeCalc_4_Execute()
{
    // The folder must exist before the plan is written into it. The run prepares the folder again,
    // but only after the plan file is needed.
    m_state.Init_TIRVELO_WorkFiles_Dir();
    if (!unloadAndWritePlan()) return dimsolvRetNOT_RUN;
    // The flag is copied into the row mapping when the run loads its error file, so it must be set
    // before the run. It is reset straight after, because the state is shared and the next command
    // would inherit it.
    m_state.NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load = true;
    const int status = m_run.Exec_DIMSOLV_TIRVELOcalc(NVX_LOAD_PLAN_AND_TIRVELO_TTP);
    m_state.NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load = false;
    bool import = status == dimsolvRetOK;
    // After a run without success the user decides, but only if a technology table is there. A
    // cancelled or timed-out run has had its files cleared, so it brings up no question.
    if (!import && QFileInfo::exists(q(m_state.TVLxProjectDir() + kFileTTP)))
        import = m_msg.ShowTIRVELO_ConfirmationYesNo(
                     kCaptionPlan,
                     QStringLiteral("Технологический расчет на основе этапов обработки завершился с ошибками.\rТем не "
                                    "менее, операционная технология сформирована. Продолжить работу\rс таблицей "
                                    "<Технология>?")) == mr::Yes;
    if (import) {
        ImportTTPformDimsolvPLNToTirvelo();
        m_options.setOption("PRINBIEN", "0");
        m_run.ShowDIMSOLVexeGridErrorsOrResults(400, false);
    } else {
        // Without an import the plan file written above serves no further purpose and is removed.
        // The plan grid itself is not changed.
        m_state.ClearTIRVELOplnFile();
        m_ports.results.ShowRezultsOrPlatoNVX(-1);
    }
    return status;
}

int TCalcCommands::MakeCalc_5_Execute()
{
    m_state.Init_TIRVELO_WorkFiles_Dir();
    if (!unloadAndWritePlan()) return dimsolvRetNOT_RUN;
    m_ports.drafting.LoadETTtablefromETPString();
    // The option is off only for the length of the run. It is restored before the status is looked
    // at, so the failure path gives the user's setting back too; a value other than "1" is never
    // touched.
    const bool bien = m_options.option("PRINBIEN") == "1";
    if (bien) m_options.setOption("PRINBIEN", "0");
    m_state.NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load = true;
    const int status = m_run.Exec_DIMSOLV_TIRVELOcalc(NVX_UNLOAD_GPLN_TO_PLAN_PLN_AND_RUN_DIMSOLV_FOR_MAKE_ETAPS_PLATO);
    m_state.NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load = false;
    if (bien) m_options.setOption("PRINBIEN", "1");
    // For this mode the run leaves out its own display of errors and results, so a failure has to
    // be announced here.
    if (status != dimsolvRetOK) {
        QString text = QStringLiteral(
            "Технологический расчет для подготовки плато Этапов обработки\rдля построения "
            "облика операционной технологии завершился с ошибками.");
        // The hint names an option to switch on, so it is left out when that option is already on.
        if (m_options.option("CONTOURASLIST") != "1")
            text += QStringLiteral(
                "\rЕсли ошибки связаны с контуром, то на вкладке <Параметры Норлит ВХ>\rвключите "
                "опцию \"Использовать КОНТУР только как перечень поверхностей\".");
        m_msg.ShowTIRVELO_PopUp(kCaptionPlan, text, popUp_period / 2);
        m_ports.results.ShowRezultsOrPlatoNVX(-1);
        return status;
    }
    m_ports.results.enableMakeDWG();
    m_ports.board.LoadAllModelsAndMakePlatoKTM(false, TKtmMode::ktm_ETAPS_MODE_RW);
    return status;
}

int TCalcCommands::MakeCalc_DimChainExecute()
{
    /// Results of the chain module below this value are failures.
    constexpr int kChainFailed = -65535;
    if (!boardGuard(NVX_MAKE_DIMCHAIN_DETAIL)) return dimsolvRetNOT_RUN;
    m_ports.board.ClearAllArrays_PLATONVX();
    // The chain does not go through Exec_DIMSOLV_TIRVELOcalc, which records the mode for the other
    // commands, so it is recorded here.
    m_state.Last_TVL_CALC_MODE = NVX_MAKE_DIMCHAIN_DETAIL;
    m_msg.ShowTIRVELO_PopUp(kCaptionTirvelo, QStringLiteral("Будет выполнен запуск модуля \"Конструкторские цепи\""),
                            popUp_period / 2);
    // Must come before any file of the chain is written: it makes the work folder and deletes the
    // error and result files of earlier runs.
    m_run.prepareChainRun();
    const std::string work = m_state.TVLxProjectDir();
    const std::string copy = work + "#TIRVELO.TMP";
    m_ports.chain.Save_SURF_TKR_Grids_To_TVLq(copy);
    QString text;
    const int r = m_ports.chain.MakeDimsChainTIRVELO_TVLQ(copy, text);
    // The limit itself is not a failure: -65535 counts as success, -65536 as failed.
    const bool failed = r < kChainFailed;
    if (failed) {
        // The error file has to be on disk before loadRunResults, which reads it to fill the last
        // error.
        m_ports.chain.MakeDimsChainTIRVELO_ERRORs_File(work + kFileERR);
        if (!text.isEmpty()) text += QStringLiteral("\r\n");
        text += m_ports.chain.Get_TIRVELO_DIMSOLV_ERROUT_CODE() + QLatin1Char(' ') + m_ports.chain.getLAST_ERR_LIST() +
                QStringLiteral("\r\n~\r\n");
    }
    text = QStringLiteral("  ") + q(m_state.projectFile) + QStringLiteral("\r\n") + text;
    // The report is written under the core's result file name, so the loading used after a core
    // run serves the chain as well.
    m_ports.chain.MakeDimsChainTIRVELO_REZULTs_File(work + kFileREZ, text);
    m_run.loadRunResults(failed);
    if (failed) {
        m_run.ShowDIMSOLVexeGridErrorsOrResults(NVX_MAKE_DIMCHAIN_DETAIL, false);
    } else {
        m_ports.results.enableCompareRezults();
        m_ports.board.LoadAllModelsAndMakePlatoKTM(false, TKtmMode::ktm_Opers_ReadOnly);
        m_ports.results.showResultsPage();
    }
    return r;
}

// Runs the core through the common run, which clears and remakes the work files. A caller that
// reads the work folder afterwards therefore finds what this run left. With `announce` false only
// the opening text and the summary are dropped; errors are still shown.
int TCalcCommands::MakeCalc_6_Execute(bool announce)
{
    const int s = m_ports.grids.MakeSurfCoordXYarr();
    const bool contour = m_options.option("CONTOUR_MAKE") == "1";
    if (announce)
        m_msg.ShowTIRVELO_PopUp(kCaptionTirvelo,
                                QStringLiteral("Проверка топологии детали будет проводится:\r") +
                                    (s < 1 ? QStringLiteral(" 1) без учета координат из таблицы \"Поверхности\".")
                                           : QStringLiteral(" 1) с учетом координат из таблицы \"Поверхности\".")) +
                                    QStringLiteral("\r") +
                                    (contour ? QStringLiteral(" 2) с учетом заданного контура.")
                                             : QStringLiteral(" 2) без использования контура.")),
                                popUp_period);
    m_ports.board.ClearAllArrays_PLATONVX();
    // The dimension graphics are made for the check and set back as they were after it.
    const std::string dimMake = m_options.option("DIM_MAKE");
    m_options.setOption("DIM_MAKE", "1");
    const int status = m_run.Exec_DIMSOLV_TIRVELOcalc(NVX_CHECK_DETAIL_TOPOLOGY_ONLY);
    // Set back before the status is tested, so a failed run does not leave the user's option
    // changed.
    m_options.setOption("DIM_MAKE", dimMake);
    if (status != dimsolvRetOK) {
        m_msg.ShowTIRVELO_Error(QStringLiteral("BAD CALC!!! in 6"));
        return status;
    }
    QString err, summary;
    // Coordinates take part only when at least two surfaces have them; with fewer, the check is
    // told to do without.
    const bool topologyGood = m_ports.drafting.Check_Detail_Topology(contour, s > 1, err) == 0;
    if (!topologyGood)
        m_msg.ShowTIRVELO_PopUp(kCaptionTirvelo, err, popUp_period);
    else
        summary = QStringLiteral("Ошибок общей связности и расположения нет.\r");
    if (s > 1) {
        // A positive result is a row of the data set given to the core, 0 is good, and -1 means
        // there was nothing to compare. The good text is added only when the general topology is
        // good as well.
        const int r = m_ports.drafting.Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM();
        if (r == 0 && topologyGood) {
            summary += QStringLiteral(
                "Ошибок сопоставления поверхностей размерного каркаса\rпо Табличным и Расчетным "
                "координатам нет.");
        } else if (r > 0 && m_state.aTKR) {
            // The core counts rows in its own data set, so the number is turned into a row of the
            // drawing grid. A result outside 1 to maxRow is dropped instead of marking a cell that
            // does not exist.
            const int row = GetAbsoluteGridLineViaDimsolvDataSet(*m_state.aTKR, r, false);
            if (row >= 1 && row <= m_state.aTKR->maxRow) {
                if (m_state.marks) m_state.marks->set(indTableTKR, iTKR_NOM, row);
                m_ports.grids.ShowGridTable(indTableTKR);
            }
        }
    }
    // The summary has text only when the general topology was good, so after a bad one the user
    // sees the error alone.
    if (announce && !summary.isEmpty())
        m_msg.ShowTIRVELO_PopUp(kCaptionTirvelo, QStringLiteral("Итоги проверки:\r") + summary, 2 * popUp_period);
    return status;
}

}  // namespace tvl
