// board/tvl_ktmplato_window.cpp: the board window opened for a project's work folder.
#include "board/tvl_ktmplato_window.h"

#include <filesystem>

#include "board/tvl_ktm_form.h"
#include "board/tvl_nvxplato_view.h"
#include "exchange/tvl_planet.h"
#include "model/tvl_data_grid.h"

namespace tvl {

// The carriage returns break the text into display lines, and adjacent literals are joined by the
// compiler, so the blanks before the closing quotes are what keep the words apart. The board build
// below pops up the same text when it fails.
const char* const kNoBoardModelText =
    "Выходные файлы описания контура и/или размеров отсутствуют. Для генерации\rмодели Детали или "
    "Технологии выполните расчет с генерацией Чертежа или \rЭскизов. В режиме размерного "
    "технологического расчета снимите запрет на \rиспользование координат поверхностей из таблицы "
    "\"Поверхности\" (панель\rнастройки модели интеграции размерного каркаса) для формирования "
    "эскизов.";

// The option matters for modes 3 to 5 alone: mode 4 gives "TIRVELO.CTR" with it and "TIRVELO.LTR"
// without it, while mode 0 gives the LTR name either way. A mode outside the list, such as 8,
// gives an empty string that callers must test.
std::string KtmContourFileName(int lastCalcMode, bool contourMakeOption)
{
    switch (lastCalcMode) {
    case 0:
    case 101: return "TIRVELO.LTR";
    case 1:
    case 2:
    case 6:
    case 7: return "TIRVELO.CTR";
    case 3:
    case 4:
    case 5: return contourMakeOption ? "TIRVELO.CTR" : "TIRVELO.LTR";
    default: return {};
    }
}

// Composes paths and copies options without touching the disk, so a missing file shows up later,
// when the load looks for it. The stages file is not set here.
TPlatoLoadSettings KtmRunLoadSettings(const std::string& projectDir, int lastCalcMode, bool contourMakeOption,
                                      bool useProjectXYcoordLock)
{
    namespace fs = std::filesystem;
    const fs::path work = fs::path(projectDir) / "TVLs.tmp";
    const std::string ctr = KtmContourFileName(lastCalcMode, contourMakeOption);
    TPlatoLoadSettings settings;
    // Joining the folder with an empty name would give a non-empty path to the folder itself, and
    // the empty() test in OpenKtmPlatoWindow would miss it.
    settings.contourFile = ctr.empty() ? fs::path() : work / ctr;
    settings.dimensionFile = work / "TIRVELO.DIM";
    settings.useProjectXYcoordLock = useProjectXYcoordLock;
    settings.lastCalcMode = lastCalcMode;
    settings.contourMakeOption = contourMakeOption;
    return settings;
}

// Packs the request into settings, ports and build hooks, then lets the plato's load drive them.
// The ports point at objects on this stack frame, so they are good for the length of the call and
// must not be kept.
bool OpenKtmPlatoWindow(Ttvl_KTMplatoForm& window, TNvxPlato& plato, TNvxPlatoModel& model, const TKtmOpenRequest& r)
{
    namespace fs = std::filesystem;
    TPlatoLoadSettings settings =
        KtmRunLoadSettings(r.projectDir, r.lastCalcMode, r.contourMakeOption, r.useProjectXYcoordLock);
    // A mode that names no contour file: the file looked for is the sketch runs' one, and its
    // absence is what the load tells the user.
    if (settings.contourFile.empty()) settings.contourFile = fs::path(r.projectDir) / "TVLs.tmp" / "TIRVELO.CTR";
    TPartTypePort partType(r.rotationDetail);
    TPlatoPorts ports;
    ports.messages = &window.messages();
    ports.zorora = r.draftingBoard ? r.draftingBoard : &partType;
    ports.surfCoord = r.surfCoord;
    ports.boardVisibility = window.boardPorts().boardVisibility;

    // The steps the load calls back into. They share `built`: the make step sets it and the stage
    // pick and show steps test it, so the board has to be made before either of them does
    // anything.
    struct Build : TBoardBuildPorts {
        Ttvl_KTMplatoForm& w;
        TNvxPlatoModel& model;
        const TKtmOpenRequest& r;
        bool built = false;
        Build(Ttvl_KTMplatoForm& w_, TNvxPlatoModel& m, const TKtmOpenRequest& r_) : w(w_), model(m), r(r_) {}
        void Save_BACKUP_Project() override
        {
            if (r.saveBackup) r.saveBackup();
        }
        void PreProcess_CTR_LTR_file_to_ETR_added_file(const fs::path& from, const fs::path& etr, int lastETAP) override
        {
            // This text reaches the user when the request carries no stages writer; a writer that
            // fails can replace it with its own reason.
            std::string reason = "Файл этапов обработки не формируется в этом окне.";
            if (!r.makeStagesFile || !r.makeStagesFile(from.string(), etr.string(), lastETAP, reason))
                w.messages().warning("Dariz AZO <Препроцессор>",
                                     "Файл этапов обработки не сформирован:\r" + etr.string() + "\r" + reason);
        }
        void MakeTirveloKTMplatoWithScrollBoxAndRichMemo(TKTM_EDIT_MODE mode) override
        {
            // The window's settings are filled before BuildBoard so that they describe this run,
            // not the previous one, while the board is being built.
            TKTMSettings& s = w.boardSettings();
            s.lastCalcMode = r.lastCalcMode;
            s.useProjectXYcoordLock = r.useProjectXYcoordLock;
            s.projectDir = r.projectDir;
            s.rootFileName = r.rootFileName;
            built = w.BuildBoard(model.SurfAndCTRdef, model.arrDimensionSet, mode);
            if (!built) w.messages().popUp("«A'TIRVELO-Норлит ВХ»", kNoBoardModelText, 3333);
        }
        // Without a built board or a picker the answer is 0, which stands for no stage picked.
        int REORGANAIZE_ETAPS_PLATO() override { return built && r.pickStage ? r.pickStage() : 0; }
        void ShowKTMplatoForm(int stage) override
        {
            // A failed build has already been reported by the make step, so there is nothing to
            // show or to say here.
            if (!built) return;
            w.TvlKTM()->ShowKTMplatoForm(stage, false);
            w.show();
            w.raise();
            w.activateWindow();
        }
        bool boardHiddenAfterClassicRun() override { return r.boardHiddenAfterClassicRun; }
    } build(window, model, r);
    // The operations board takes the contour file as a sketch run left it; the stages board lets
    // the reader bring it to the surfaces table first.
    const bool ok =
        plato.LoadAllModelsAndMakePlatoKTM(r.mode != TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW, r.mode, settings, ports, build);
    // Both results count: the load's own answer does not tell whether BuildBoard succeeded.
    return ok && build.built;
}

// The returned function keeps references to the plan, the grid and the messages, so all three must
// outlive it.
std::function<bool(int, const std::vector<std::tuple<int, int, float>>&, bool)> KtmStageColumnExport(
    TPlanTable& plan, TStringGridModel& GPLN, TKtmMessages& messages)
{
    return [&plan, &GPLN, &messages](int stage, const std::vector<std::tuple<int, int, float>>& items, bool blank) {
        // The blank's list is refreshed for a blank export, the part's list on each export, both
        // before the stage is added.
        if (blank) plan.saveZAG_ID_IT();
        plan.saveDETAIL_ID_IT();
        TList_ID_IT_Zim list;
        for (const auto& [id, it, zmin] : items) list.push_back(TplnET{id, it, zmin});
        plan.AddOneETAPtoarrPLN(stage, list, [&messages](int surface) {
            messages.popUp("Графическое плато этапов",
                           "Неожиданная ошибка при записи этапов в таблицу. Поверхность:" + std::to_string(surface),
                           kPopUpPeriod);
        });
        // The work grid starts with a copy of the table's row 0, so it has the table's column
        // count when the plan is loaded into it.
        TPlanGrid grid(1, std::vector<std::string>(std::size_t(GPLN.colCount())));
        for (int c = 0; c < GPLN.colCount(); ++c) grid[0][std::size_t(c)] = GPLN.cell(c, 0);
        plan.LoadArrPLNtoGridPLN(grid);
        // At least one row stays under row 0: a plan that yields row 0 alone still leaves two
        // rows, the second one blank.
        GPLN.setRowCount(std::max<int>(2, int(grid.size())));
        // Row 0 is left alone. Cells the plan did not supply are set to an empty string, otherwise
        // text of a longer earlier plan would remain.
        for (int r = 1; r < GPLN.rowCount(); ++r)
            for (int c = 0; c < GPLN.colCount(); ++c)
                GPLN.setCell(c, r,
                             r < int(grid.size()) && c < int(grid[std::size_t(r)].size())
                                 ? grid[std::size_t(r)][std::size_t(c)]
                                 : std::string());
        // Surfaces that could not be stored are reported by the pop-up above, not through this
        // result.
        return true;
    };
}

}  // namespace tvl
