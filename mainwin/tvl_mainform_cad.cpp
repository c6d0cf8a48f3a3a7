// mainwin/tvl_mainform_cad.cpp: CAD link, drafting board, outline board, relink and activation: the main window's commands and pages of this area.
#include "mainwin/tvl_mainform.h"

namespace tvl {

void installCadCommands(TTVLMainForm& form)
{
    (void)form;
}

}  // namespace tvl
