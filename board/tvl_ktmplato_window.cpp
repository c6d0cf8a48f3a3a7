// board/tvl_ktmplato_window.cpp: the board window opened for a project's work folder.
#include "board/tvl_ktmplato_window.h"

#include <filesystem>

#include "board/tvl_ktm_form.h"
#include "exchange/tvl_planet.h"
#include "model/tvl_data_grid.h"

namespace tvl {

const char* const kNoBoardModelText =
    "Выходные файлы описания контура и/или размеров отсутствуют. Для генерации\rмодели Детали или "
    "Технологии выполните расчет с генерацией Чертежа или \rЭскизов. В режиме размерного "
    "технологического расчета снимите запрет на \rиспользование координат поверхностей из таблицы "
    "\"Поверхности\" (панель\rнастройки модели интеграции размерного каркаса) для формирования "
    "эскизов.";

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

TPlatoLoadSettings KtmRunLoadSettings(const std::string& projectDir, int lastCalcMode, bool contourMakeOption,
                                      bool useProjectXYcoordLock)
{
    namespace fs = std::filesystem;
    const fs::path work = fs::path(projectDir) / "TVLs.tmp";
    const std::string ctr = KtmContourFileName(lastCalcMode, contourMakeOption);
    TPlatoLoadSettings settings;
    settings.contourFile = ctr.empty() ? fs::path() : work / ctr;
    settings.dimensionFile = work / "TIRVELO.DIM";
    settings.useProjectXYcoordLock = useProjectXYcoordLock;
    settings.lastCalcMode = lastCalcMode;
    settings.contourMakeOption = contourMakeOption;
    return settings;
}

bool OpenKtmPlatoWindow(Ttvl_KTMplatoForm& window, const TKtmOpenRequest& r, std::string& reason)
{
    namespace fs = std::filesystem;
    const TPlatoLoadSettings settings =
        KtmRunLoadSettings(r.projectDir, r.lastCalcMode, r.contourMakeOption, r.useProjectXYcoordLock);
    if (settings.contourFile.empty() || !fs::exists(settings.contourFile)) {
        reason = kNoBoardModelText;
        return false;
    }
    TNvxPlatoModel model;
    TPartTypePort partType(r.rotationDetail);
    TPlatoPorts ports;
    ports.messages = &window.messages;
    ports.zorora = &partType;
    ports.surfCoord = r.surfCoord;
    ports.boardVisibility = window.boardPorts.boardVisibility;
    if (model.LoadSurfaceseAndContourListFromCTRorLTRFile(true, r.mode, settings, ports) <= 0) {
        reason = kNoBoardModelText;
        return false;
    }
    if (fs::exists(settings.dimensionFile)) model.LoadDimensionsFromFileDIM(settings, ports);
    if (!model.undrawableDirs.empty()) {
        reason = model.UndrawableDirsText();
        return false;
    }
    window.lastCalcMode = r.lastCalcMode;
    window.useProjectXYcoordLock = r.useProjectXYcoordLock;
    window.boardSettings.projectDir = r.projectDir;
    window.boardSettings.rootFileName = r.rootFileName;
    if (!window.BuildBoard(model.SurfAndCTRdef, model.arrDimensionSet, r.mode)) {
        reason = kNoBoardModelText;
        return false;
    }
    window.TvlKTM->ShowKTMplatoForm(-1, false);
    return true;
}

std::function<bool(int, const std::vector<std::tuple<int, int, float>>&, bool)> KtmStageColumnExport(
    TPlanTable& plan, TStringGridModel& GPLN, TKtmMessages& messages)
{
    return [&plan, &GPLN, &messages](int stage, const std::vector<std::tuple<int, int, float>>& items, bool blank) {
        if (blank) plan.saveZAG_ID_IT();
        plan.saveDETAIL_ID_IT();
        TList_ID_IT_Zim list;
        for (const auto& [id, it, zmin] : items) list.push_back(TplnET{id, it, zmin});
        plan.AddOneETAPtoarrPLN(stage, list, [&messages](int surface) {
            messages.popUp("Графическое плато этапов",
                           "Неожиданная ошибка при записи этапов в таблицу. Поверхность:" + std::to_string(surface),
                           kPopUpPeriod);
        });
        TPlanGrid grid(1, std::vector<std::string>(std::size_t(GPLN.colCount())));
        for (int c = 0; c < GPLN.colCount(); ++c) grid[0][std::size_t(c)] = GPLN.cell(c, 0);
        plan.LoadArrPLNtoGridPLN(grid);
        GPLN.setRowCount(std::max<int>(2, int(grid.size())));
        for (int r = 1; r < GPLN.rowCount(); ++r)
            for (int c = 0; c < GPLN.colCount(); ++c)
                GPLN.setCell(c, r,
                             r < int(grid.size()) && c < int(grid[std::size_t(r)].size())
                                 ? grid[std::size_t(r)][std::size_t(c)]
                                 : std::string());
        return true;
    };
}

}  // namespace tvl
