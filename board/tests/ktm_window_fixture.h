// board/tests/ktm_window_fixture.h: the board window as the program opens it after a sketch run of
// the sample "cmd2_sketches", offscreen, still without a board.
#pragma once

#include <QCoreApplication>

#include <memory>
#include <string>

#include "board/tests/ktm_fixture.h"
#include "board/tests/ktm_grids.h"
#include "board/tvl_ktm_form.h"

namespace ktmtest {

/// The sketch sample calculated once for the test program.
inline SampleModel& sketchSample()
{
    static SampleModel s("cmd2_sketches");
    return s;
}

/// Opens the board window over the sketch sample's work folder; `links` are completed with the CAD
/// link's operation and drawing names.
inline std::unique_ptr<tvl::Ttvl_KTMplatoForm> openSketchWindow(tvl::TKtmMessages& messages, Grids& grids,
                                                                tvl::TKtmWindowLinks links)
{
    links.operationAlias = cadOperationAlias;
    links.drawingNamePostfix = cadDrawingNamePostfix;
    auto w = std::make_unique<tvl::Ttvl_KTMplatoForm>(messages, grids.port(), links);
    w->resize(1200, 800);
    w->lastCalcMode = 2;
    w->boardSettings.projectDir = sketchSample().dir.path().string() + "/";
    w->boardSettings.rootFileName = "part";
    w->show();
    QCoreApplication::processEvents();
    return w;
}

}  // namespace ktmtest
