// board/tvl_openscad_export.cpp: the 3-D view in OpenSCAD of the part or of one operation.
#include "board/tvl_openscad_export.h"

#include "board/tvl_ktmplato_window.h"
#include "board/tvl_nvxplato.h"
#include "board/tvl_openscad.h"
#include "exchange/tvl_options.h"
#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_qstr.h"

#include <QCoreApplication>

#include <filesystem>

namespace tvl {

namespace {
const QString kCaption = QStringLiteral("«A'TIRVELO-Норлит ВХ»");

/// The four-digit operation number of an operation list's entry ("10 Токарная" gives "0010"):
/// its first run of digits, zero-padded; empty when the entry holds none.
std::string entryOperationNumber(const std::string& text)
{
    std::string digits;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9')
            digits += ch;
        else if (!digits.empty())
            break;
    }
    if (digits.empty()) return digits;
    while (digits.size() < 4) digits.insert(digits.begin(), '0');
    return digits;
}
}  // namespace

TOpenSCADExport::TOpenSCADExport(const TOptionsTable& options, const TProjectNames& project, const int& lastCalcMode,
                                 const std::string& openSCADProgram, TMessageService& messages)
    : m_options(options),
      m_project(project),
      m_lastCalcMode(lastCalcMode),
      m_program(openSCADProgram),
      m_messages(messages),
      m_platoMessages(messages)
{
}

TOpenSCADExport::~TOpenSCADExport() = default;

std::string TOpenSCADExport::option(const char* key) const
{
    const int i = m_options.indexOf(key);
    return i < 0 ? std::string() : m_options.tvlOPT[std::size_t(i)].v;
}

void TOpenSCADExport::viewPart()
{
    if (!check()) return;
    view(0, "DET");
}

void TOpenSCADExport::viewOperation(int operIndex, const std::string& operText)
{
    if (!check()) return;
    if (operIndex < 0) return;
    std::string sOper = "DET";
    if (operIndex > 0) {
        // Only the entry's operation number goes into the file name.
        sOper = entryOperationNumber(operText);
        if (sOper.empty()) return;
    }
    view(operIndex, sOper);
}

bool TOpenSCADExport::check()
{
    namespace fs = std::filesystem;
    TPlatoMessages& messages = m_platoMessages;
    const std::string projectDir = m_project.folder();
    const int lastCalcMode = m_lastCalcMode;
    const bool contourMake = option("CONTOUR_MAKE") == "1";
    // DETAIL_3D_TYPE "0" is a flat part; a body of rotation otherwise.
    const bool rotation = option("DETAIL_3D_TYPE") != "0";

    auto scad = std::make_unique<TOpenSCADModels>();
    scad->messages = &messages;
    scad->settings.projectDir = projectDir;
    scad->settings.projectFileName = m_project.file();
    scad->settings.signature = scadtext::signaturePrefix + QCoreApplication::applicationVersion().toStdString();
    for (int i = 0; i < 4; ++i)
        scad->settings.contourSeq[std::size_t(i)] = option(("CONTOUR_SEQ" + std::to_string(i + 1)).c_str());
    if (const std::string fn = option("OPENSCAD$FN"); !fn.empty()) scad->settings.fn = fn;

    const std::string ctr = KtmContourFileName(lastCalcMode, contourMake);
    if (!ctr.empty() && !projectDir.empty() && fs::exists(fs::path(projectDir) / "TVLs.tmp" / ctr)) {
        TPlatoLoadSettings settings;
        settings.contourFile = fs::path(projectDir) / "TVLs.tmp" / ctr;
        settings.lastCalcMode = lastCalcMode;
        settings.contourMakeOption = contourMake;
        TNvxPlatoModel model;
        TPartTypePort partType(rotation);
        TPlatoPorts ports;
        ports.messages = &messages;
        ports.zorora = &partType;
        ports.openscad = scad.get();
        const bool contourRead = model.LoadSurfaceseAndContourListFromCTRorLTRFile(
                                     true, TKTM_EDIT_MODE::ktm_Opers_ReadWrite, settings, ports) > 0;
        if (!contourRead) scad->ResetOpenSCAD();
    }
    m_models = std::move(scad);
    // A body of rotation without a closed contour in the last run's results (no sketch was made, or
    // the run wrote only the surfaces outside the contours): the model has nothing to turn, and the
    // engineer is told what to do (the outline board and a flat part keep their own texts).
    if (!m_models->Is_OpenSCAD_exists() && rotation && lastCalcMode != 101) {
        messages.warning("Dariz AZO",
                         "3D-модель строится по замкнутому контуру детали, а в результатах последнего "
                         "расчета его нет.\r"
                         "Опишите контур детали на странице параметров и выполните расчет эскиза "
                         "(«Генерация эскиза ДЕТАЛИ» или «Генерация технологических эскизов»).");
        return false;
    }
    return openSCAD_3D_ROTATE_CHECK(*m_models, rotation, lastCalcMode, messages);
}

std::string TOpenSCADExport::writeModel(int model, const std::string& relativeName, bool transparent)
{
    if (!m_models || !m_models->Is_OpenSCAD_exists() || model < 1 || model > kOpenSCADModels) return {};
    m_models->settings.projectDir = m_project.folder();
    // The facet number as the options hold it now.
    if (const std::string fn = option("OPENSCAD$FN"); !fn.empty()) m_models->settings.fn = fn;
    return m_models->MakeOpenSCADfile(model, relativeName, transparent);
}

void TOpenSCADExport::view(int ioper, const std::string& sOper)
{
    TMessageService& m = m_messages;
    m.SetCheckBoxOpenSCADmodeVisible(true);
    const int answer = m.ShowTIRVELO_ConfirmationYesNo(
        kCaption, QString::fromStdString("[" + sOper + "]: ") +
                      QStringLiteral("Будет произведен экспорт 3D-модели и запуск системы OpenSCAD.\rДля выбора режима "
                                     "отображения/моделирования снимите/установите \"галочку\".\r\"Прозрачный\" режим "
                                     "сохраняет исходную геометрию всех 3D-частей модели."));
    const bool transparent = m.checkBoxes().cbOpenSCADmode.checked;
    m.SetCheckBoxOpenSCADmodeVisible(false);
    if (answer != mr::Yes) return;
    const std::string file = writeModel(ioper + 1, "TVLs.tmp/3D-rotate-model_" + sOper + ".scad", transparent);
    if (file.empty()) {
        m.ShowTIRVELO_Error(kCaption, QStringLiteral("Не удалось записать файл 3D-модели для OpenSCAD."));
        return;
    }
    const QString written = QStringLiteral("3D-модель записана в файл:\r") + QString::fromStdString(file);
    if (!ExecOpenSCADsystem(m_program, file))
        m.ShowTIRVELO_Error(kCaption, QString::fromStdString("Не удалось запустить OpenSCAD: " + m_program) +
                                          QStringLiteral("\r") + written);
    else
        m.ShowTIRVELO_PopUp(kCaption, written, popUp_period);
}

}  // namespace tvl
