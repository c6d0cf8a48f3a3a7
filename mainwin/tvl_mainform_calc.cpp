// mainwin/tvl_mainform_calc.cpp: Calculation, results, reports, documents, graphs and chains: the main window's commands and pages of this area.
#include "mainwin/tvl_mainform.h"

namespace tvl {

void installCalcCommands(TTVLMainForm& form)
{
    (void)form;
}

}  // namespace tvl
