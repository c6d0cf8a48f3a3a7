// board/tests/ktm_fixture.h: boards built from what the calculation core writes for the sample
// work folders (testdata/samples), and from small hand-made contour definitions.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/tests/ktm_cad_names.h"
#include "board/tests/plato_fixture.h"
#include "board/tvl_nvxplato.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "testsupport/tvl_scratch.h"

namespace ktmtest {

namespace fs = std::filesystem;

/// The model files of one sample: the core run on a copy of the sample in a scratch folder, then
/// the contour and dimension files read as the main program reads them.
struct SampleModel {
    explicit SampleModel(const std::string& sample)
        : SampleModel(sample, [&](const fs::path& work) {
              tvl::testing::copyFolder(fs::path(TVL_TESTDATA_DIR) / "samples" / sample, work);
              return true;
          })
    {
    }
    /// A work folder written by `write` instead of a sample.
    SampleModel(const std::string& name, const std::function<bool(const fs::path&)>& write)
        : dir("ktm_" + name), work(dir.path() / "work")
    {
        written = write(work);
        QProcess core;
        core.setWorkingDirectory(QString::fromStdString(dir.path().string()));
        core.start(QString::fromStdString(std::string(TVL_BIN_DIR) + "/dimsolv-Q"),
                   {QString::fromStdString(work.string() + "/"), "TIRVELO.REZ", ""});
        coreFinished = core.waitForFinished(60000) && core.exitCode() == 0;
        ports.messages = &messages;
        settings.contourFile = work / (fs::exists(work / "TIRVELO.CTR") ? "TIRVELO.CTR" : "TIRVELO.LTR");
        settings.dimensionFile = work / "TIRVELO.DIM";
        settings.useProjectXYcoordLock = true;
        loaded = model.LoadSurfaceseAndContourListFromCTRorLTRFile(true, tvl::TKTM_EDIT_MODE::ktm_Opers_ReadWrite,
                                                                   settings, ports);
        if (fs::exists(settings.dimensionFile)) model.LoadDimensionsFromFileDIM(settings, ports);
    }
    tvl::testing::ScratchDir dir;
    fs::path work;
    bool written = false;
    bool coreFinished = false;
    int loaded = 0;
    boardtest::RecordingMessages messages;
    tvl::TPlatoPorts ports;
    tvl::TPlatoLoadSettings settings;
    tvl::TNvxPlatoModel model;
};

/// The board as the program builds it after a calculation, without a window.
inline std::unique_ptr<tvl::TKTMFrame> buildBoard(const tvl::TNvxPlatoModel& m, boardtest::RecordingMessages& msgs,
                                                  tvl::TKTMSettings s = {}, tvl::TKTMPorts p = {})
{
    std::unique_ptr<tvl::TKTMFrame> k;
    p.messages = &msgs;
    if (!p.operationAlias) p.operationAlias = cadOperationAlias;
    tvl::MakeTirveloKTMplatoWithScrollBoxAndRichMemo(k, m.SurfAndCTRdef, m.arrDimensionSet, s, p);
    return k;
}

}  // namespace ktmtest
