// model/tvl_dimfile.h: one dimension of the dimension file ("TIRVELO.DIM") and the one reader of
// its field lines ((\"NOP\" . -1000 )(\"DNAME\" . \"L1\" ) ...), shared by the CAD link and the
// boards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tvl {

/// One dimension as exchanged in the dimension file.
struct TDimensionSet {
    std::int32_t iNOP = 0;
    std::int32_t iBIENBASE = -10000;  ///< not a key of the file: not read
    std::string sBIENVALUE;           ///< not a key of the file: not read
    std::string sDNAME;
    std::int32_t iDTYPE = 0, iNR = 0, iKR = 0, iDIR = 0;
    std::string sNOM, sBO, sHO, sIT;
    std::int32_t iSEQNO = 0;
    std::string sZMIN;
    float rMETRIX = 0, rABSMETRIX = 0;
    std::int32_t dimPREFIXED = 0;
    std::string sDWGNAME;
    std::int32_t iIDTTRRAW = -10000, iGRIDRAW = -10000, iZNAK = 0;
    std::int32_t iGARANTGAUSS = -10000, iGARANTMINMAX = -10000;
    float rDimTx = 0, rDimTy = 0;  ///< text position, from the tables: not read
};

/// How a reader takes the reals METRIX and ABSMETRIX when the line has no such key. A blank value
/// reads as 0 and one that is not a number as -10000 for every reader.
struct DimLineRules {
    float absentReal = 0.0f;
};

/// One field line into a record: integers (NOP, DTYPE, NR, KR, DIR, ZNAK, SEQNO, IDTTRRAW,
/// GARANTGAUSS, GARANTMINMAX) give -10000 and DIMPREFIXED 0 when absent, blank or not an
/// integer; texts (DNAME, NOM, BO, HO, IT, ZMIN, DWGNAME) are trimmed with their quotes
/// removed, empty when absent; reals as `rules` say. Blanks inside NOM are kept (the callers
/// decide).
TDimensionSet ReadDimensionLine(std::string_view line, const DimLineRules& rules = {});

}  // namespace tvl
