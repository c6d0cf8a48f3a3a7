// board/tests/ktm_mini_board.h: a small board put together by hand (no contour definition): a
// known model frame 0..100 by 0..50, scale 2 pixels per millimetre, and a window host that
// records what the board asks of it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/tests/ktm_cad_names.h"
#include "board/tests/plato_fixture.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"

namespace ktmtest {

struct RecordingHost : tvl::TKTMHost {
    std::vector<std::pair<int, int>> sourceRows;
    std::vector<float> wheelFactors;
    int editedSurfs = 0, editedDims = 0, invalidates = 0, closed = 0, resized = 0;
    std::vector<std::string> shownNames;
    int shownSelected = -1;
    void StopTimerAndClose() override { ++closed; }
    void Scale_KTM_via_MouseWheel(float f) override { wheelFactors.push_back(f); }
    void ScrollBoxResized() override { ++resized; }
    void Invalidate() override { ++invalidates; }
    void EditOneSurf(tvl::TSurfTvlDC&) override { ++editedSurfs; }
    void EditOneDim(tvl::TDimTvlDC&) override { ++editedDims; }
    void ShowSourceTableGrid(int table, int row) override { sourceRows.push_back({table, row}); }
    void ShowForm(const std::vector<std::string>& names, int sel, bool) override
    {
        shownNames = names;
        shownSelected = sel;
    }
    // Label presses, the dimension panel and the blink are the window's own business here.
    void EditMouseDown(tvl::TTvlLabel*, tvl::TMouseButton, tvl::TShiftState, int, int) override {}
    void SetVisibleDimsPanel() override {}
    void SelectOperAndBlink(int, tvl::TTvlLabel*) override {}
    std::vector<tvl::TShiftState> offLabelPresses;
    void MakeNewSurfMouseDown(tvl::TMouseButton, tvl::TShiftState shift) override { offLabelPresses.push_back(shift); }
};

/// A board with sketches of the given operation identifiers, each at scale 2. In the mapping
/// (frame 0..100 x 0..50, offset 0) a model point (x, y) is the canvas point (2x + 15, 115 - 2y).
struct MiniBoard {
    explicit MiniBoard(std::vector<std::string> ids = {"-1000", "0", "10"},
                       tvl::TKTM_EDIT_MODE mode = tvl::TKTM_EDIT_MODE::ktm_Opers_ReadWrite)
    {
        tvl::TKTMPorts p;
        p.messages = &msgs;
        p.host = &host;
        p.operationAlias = cadOperationAlias;
        tvl::TKTMSettings s;
        s.mode = mode;
        k = std::make_unique<tvl::TKTMFrame>(s, p, 6000, 4000, mode);
        k->dc.SurfsAndDimsFrame = {0, 0, 100, 50};
        k->dc.Init_Internal_RealCoordsFrame(k->dc.SurfsAndDimsFrame);
        k->dc._setGlobalOffsetPoint(0, 0);
        k->FrameScale = 2;
        k->SurfsAndDimsMaxX = 100;
        k->SurfsAndDimsMaxY = 50;
        k->FrameRangeMIN = {0, 0};
        k->FrameRangeMAX = {100, 50};
        k->hText = 5;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            k->OperFramesList.push_back(std::make_unique<tvl::TOperFrame>(k.get(), ids[i], 6000, 4000));
            k->OperFramesList.back()->OperInd = int(i);
        }
    }
    tvl::TOperFrame& op(int i) { return *k->OperFramesList[std::size_t(i)]; }
    /// A vertical surface at x from y0 to y1.
    tvl::TSurfTvlDC* vsurf(tvl::TOperFrame& o, int n, float x, float y0 = 0, float y1 = 20)
    {
        o.AddSurf({{x, y0}, {x, y1}}, 1, 6, 1, std::to_string(n), tvl::kNoLabelText, "h", "e");
        return o.TvlSurfsDC.back().get();
    }
    boardtest::RecordingMessages msgs;
    RecordingHost host;
    std::unique_ptr<tvl::TKTMFrame> k;
};

}  // namespace ktmtest
