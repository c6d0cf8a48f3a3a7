// chains/dimschain_errout.h: the messages of the design dimension chain. Every part of the chain
// records its warnings and failures through one TErr_DimsChain, whose templates are below.
#pragma once

#include "servicebase/errout_base.h"

namespace tvl {

// Codes of the chain: 0 success, -1..-3 warnings (the run goes on), -65536 and below failures.
constexpr int warnSurfsTypeInZERRO_NOM_ZamChain = -1;
constexpr int warnDimCnainZAM_NRcoord_bigger_KRcoord = -2;
constexpr int warnDimChainXTO_COAT_dim = -3;
constexpr int errWriteSURFfile = -65540;
constexpr int errWriteDIMfile = -65541;
constexpr int errReadTVLqfile = -65545;
constexpr int errBadTVLqfileGSURF = -65546;
constexpr int errBadTVLqfileGSURFtype = -65547;
constexpr int errBadTVLqfileGSURFdir = -65548;
constexpr int errBadTVLqfileGTKR = -65549;
constexpr int errBadTVLqfileChainZAMnotUnic = -65550;
constexpr int errBadTVLqfileNotFindChainZAM = -65551;
constexpr int errBadTVLqfileChaincompensationUnitNotUnic = -65552;
constexpr int errWriteERRORfile = -65553;
/// More surfaces or dimension rows than the chain holds (500 each).
constexpr int errBadTVLqfileTooManyRows = -65554;
constexpr int errBadALGORITHM = -65625;
constexpr int errBadCOORDsurfs = -65626;
constexpr int errEmptyTREE = -65628;
constexpr int errCalcBADcompareZamDimNOM = -65836;

/// Codes from this one down stop the run.
constexpr int kFirstChainFailure = -65536;

/// Table numbers of a recorded table address.
constexpr int _SURF_GRID_ = 0;
constexpr int _TKR_GRID_ = 1;

class TErr_DimsChain : public TErr {
public:
    using TErr::TErr;
    std::string _getERRORmsg(int CodeErr) override;
};

}  // namespace tvl
