// board/tvl_etaps_const.cpp: stage aliases and colours.
#include "board/tvl_etaps_const.h"

#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {
// M, O and T of the machining and heat-treatment aliases are Latin capitals; the rest Cyrillic.
const char* const kAlias[12] = {"Заг", "MO.1", "TO1",  "MO.2",    "ХТО",  "MO.хто",
                                "TO2", "MO.3", "ПОКР", "MO.покр", "MO.4", "ГАЛ"};
// Positions -1..11; blue in the high byte.
const std::int32_t kColor[13] = {0x808080, 0x008000, 0xFF0000, 0x0000FF, 0xFF0000, 0x000080, 0xFF0000,
                                 0x0000FF, 0xFF0000, 0x800080, 0xFF0000, 0xFF0000, 0xFF00FF};
}  // namespace

namespace etaps {

int getETAPS_PLATO_MAX() { return _ETAPS_PLATO_MAX_DEFAULT_; }

std::string getETAPS_PLATO_ALIAS(int EtapNum)
{
    if (EtapNum < 0 || EtapNum > 11) return "ERROR: " + std::to_string(EtapNum);
    return kAlias[EtapNum];
}

std::string getETAPS_PLATO_ALIAS(const std::string& EtapNum)
{
    return getETAPS_PLATO_ALIAS(StrToIntDefTVL(EtapNum, 11) - 1);
}

std::int32_t getETAPS_PLATO_COLOR(int EtapNum)
{
    if (EtapNum < -1 || EtapNum > 11) return 0;
    return kColor[EtapNum + 1];
}

bool check_Etap_index(int ietap, int maxPos) { return ietap >= 0 && ietap <= maxPos; }

}  // namespace etaps

}  // namespace tvl
