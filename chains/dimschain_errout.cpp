// chains/dimschain_errout.cpp: message templates of the design dimension chain.
#include "chains/dimschain_errout.h"

namespace tvl {
namespace {

// Templates that the result reader lines up in a column are filled up to 32 characters.
std::string filled(std::string s)
{
    // The guard also keeps the unsigned subtraction from wrapping. Padding counts the template
    // before its placeholders are filled: "errWriteDIMfile" (15) gains 17 spaces, while the
    // 33-character errBadTVLqfileTooManyRows template passes unchanged.
    if (s.size() < 32) s.append(32 - s.size(), ' ');
    return s;
}

const char* const kWarnEnd = "\r\n~\r\n";

}  // namespace

// Returns the template with its placeholders unfilled, so the arguments formatted into it must
// match them in number, order and type.
std::string TErr_DimsChain::_getERRORmsg(int CodeErr)
{
    // Cleared before the lookup, so a flag left by an earlier code does not survive when a case
    // below matches.
    m_state.NOT_FIND_CODE = false;
    switch (CodeErr) {
    case warnSurfsTypeInZERRO_NOM_ZamChain:
        // The explicit std::string is needed because two C strings cannot be joined with +.
        return std::string("WDC1 warnSurfsTypeInZERRO_NOM_ZamChain NR=%d KR=%d!") + kWarnEnd;
    case warnDimCnainZAM_NRcoord_bigger_KRcoord:
        return std::string("WDC2 warnDimCnainZAM_NRcoord_bigger_KRcoord NR=%d KR=%d !") + kWarnEnd;
    case warnDimChainXTO_COAT_dim: return std::string("warnDimChainXTO_COAT_dim NR=%d KR=%d") + kWarnEnd;
    case errWriteSURFfile: return filled("errWriteSURFfile");
    case errWriteDIMfile: return filled("errWriteDIMfile");
    case errReadTVLqfile: return filled("errReadTVLqfile");
    // Spaces before the colon put it in the same column in all three GSURF templates.
    case errBadTVLqfileGSURF: return filled("errBadTVLqfileGSURF    : %s");
    case errBadTVLqfileGSURFtype: return filled("errBadTVLqfileGSURFtype: %s");
    case errBadTVLqfileGSURFdir: return filled("errBadTVLqfileGSURFdir : %s");
    case errBadTVLqfileGTKR: return filled("errBadTVLqfileGTKR %d");
    case errBadTVLqfileChainZAMnotUnic:
        return "В чертеже указано больше одного замыкающего звена (знак @ в поле номинал размера)";
    case errBadTVLqfileNotFindChainZAM: return filled("errBadTVLqfileNotFindChainZAM");
    case errBadTVLqfileChaincompensationUnitNotUnic: return "errBadTVLqfileChaincompensationUnitNotUnic";
    case errWriteERRORfile: return "errWriteERRORfile: %s";
    case errBadTVLqfileTooManyRows: return filled("errBadTVLqfileTooManyRows %s > %d");
    case errBadALGORITHM: return filled("errBadALGORITHM");
    case errBadCOORDsurfs: return filled("errBadCOORDsurfs %s");
    case errEmptyTREE: return filled("errEmptyTREE");
    // Takes two floating-point values; 12.5 prints as 12.500 behind four spaces.
    case errCalcBADcompareZamDimNOM: return "errCalcBADcompareZamDimNOM %10.3f и %10.3f";
    // Codes without a case here, 0 included, are left to the base class.
    default: return TErr::_getERRORmsg(CodeErr);
    }
}

}  // namespace tvl
