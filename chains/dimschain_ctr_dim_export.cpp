// chains/dimschain_ctr_dim_export.cpp: the chain as a small part model for the board: one short
// vertical stroke per route surface at its layout position, and one dimension line per link with
// increasing links stacked above the part and decreasing ones and the closing link below it.
#include "chains/dimschain_data.h"
#include "chains/dimschain_tvlq_ctr_dim.h"

#include <cmath>
#include <fstream>

namespace tvl {

int TDimsChain::Export_dimchain_to_TIRVELO_SURF_DIM(const std::string& ctrFile, const std::string& dimFile)
{
    const std::int32_t N = std::int32_t(arrCOORDsurfs.size());
    rMETRIX_STEP = int(std::nearbyint(dimChain_GABARIT / 20.0f));  // halves to even
    const float maxY = float(N) * float(rMETRIX_STEP);
    TOsUtils os(m_box);
    std::int32_t dir = 0;
    {
        std::ofstream f;
        if (!os.AssignRewriteFile(f, ctrFile)) return errDC.getERRORmsg(errWriteSURFfile);
        ctr::write_CTR_LTR_ETR_file_operHeader(f, dimChain_GABARIT, maxY, -1000, N);
        for (std::int32_t k = 0; k < N && std::size_t(k) < DimChainsNativePath.size(); ++k) {
            const int i = _get_surf_index_arrSURFlines(DimChainsNativePath[std::size_t(k)]);
            T_SURFline s = i == kNoValue ? Reset_T_SURFline() : arrSURFlines[std::size_t(i)];
            const float x = arrCOORDsurfs[std::size_t(k)];
            const TCTRline line = Make_ONE_SURF_CTR_LINE(s.sID, s.coordDir, 1, s.stype, 1, x, 50.0f, x,
                                                         50.0f + float(rMETRIX_STEP) / 2.0f);
            ctr::write_CTR_LTR_ETR_file_SurfLine(f, line);
            dir = s.coordDir;
        }
        f.flush();
        if (!f) return errDC.getERRORmsg(errWriteSURFfile);
    }
    std::ofstream f;
    if (!os.AssignRewriteFile(f, dimFile)) return errDC.getERRORmsg(errWriteDIMfile);
    negativeMETRIX = -float(rMETRIX_STEP);
    positiveMETRIX = float(rMETRIX_STEP);
    for (const T_DimensionChain& l : arrDimensionChain) Write_ONE_DIMline(f, dir, l, false);
    // The closing link comes out one step below the lowest decreasing link, whatever its sign.
    positiveMETRIX = negativeMETRIX - 2.0f * float(rMETRIX_STEP);
    Write_ONE_DIMline(f, dir, zamDimensionChain, true);
    f.flush();
    if (!f) return errDC.getERRORmsg(errWriteDIMfile);
    return 0;
}

void TDimsChain::Write_ONE_DIMline(std::ostream& f, std::int32_t dir, const T_DimensionChain& link, bool closing)
{
    // Increasing links stack above the part, the others below it, one step apart.
    float m;
    if (link.znak < 0) {
        negativeMETRIX -= float(rMETRIX_STEP);
        m = negativeMETRIX;
    } else {
        positiveMETRIX += float(rMETRIX_STEP);
        m = positiveMETRIX;
    }
    f << Make_ONE_DIMline(dir, link, m, closing) << "\r\n";
}

}  // namespace tvl
