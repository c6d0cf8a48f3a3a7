// mainwin/tvl_mainform_edit.cpp: Grid editing, option pages and option controls: the main window's commands and pages of this area.
#include "mainwin/tvl_mainform.h"

namespace tvl {

void installEditCommands(TTVLMainForm& form)
{
    (void)form;
}

}  // namespace tvl
