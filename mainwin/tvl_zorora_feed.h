// mainwin/tvl_zorora_feed.h: the drafting board as the board's load feeds it. An empty drafting
// board linked to the calculation (option ZORORAUPDATEMODE) takes the part's contour as the
// contour file is read; the heat-treated and coated surfaces of the drawing become layer lines.
#pragma once

#include "board/tvl_nvxplato.h"

namespace tvl {

class TCadModule;

class TZororaBoardFeed : public TZororaContourPort {
public:
    explicit TZororaBoardFeed(TCadModule& cad) : m_cad(cad) {}

    bool CheckZororaSetreadyToLoad() override;
    void SetLoadCTRlineToZororaSet() override;
    void SetPreventLoadCTRlineToZororaSet() override;
    void setFrameCTRlineToZororaSet(double maxX, double maxY, bool header) override;
    void AddCTRlineToZororaSet(int sID, int stype, int sAttr, int sContour_ID, double x1, double y1, double x2,
                               double y2) override;
    bool Prepare_NormalizeCTRviaMinZORORAcell() override;
    /// Fits the set into the board (stretched to its field when the project says so) and shows it
    /// on an open board window.
    void RebuildCTRlineToZororaSet(bool No_Close_Last_Surf) override;
    bool ClearAllZorora() override;
    bool IsReadyLoadDIMlineToZororaSet() override;
    void QQQAddDIM_XTO_COAT_lineToZororaSet(int surf, int kind) override;
    void pupExportSurfsOnlyClick() override;
    /// Option DETAIL_3D_TYPE is not "0".
    bool rotationDetail() override;
    /// The part's 3-D type belongs to the project's options; the board's load does not set it.
    void SET_DETAIL_3D_TYPE(int) override {}

private:
    TCadModule& m_cad;
};

}  // namespace tvl
