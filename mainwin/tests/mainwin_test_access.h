// mainwin/tests/mainwin_test_access.h: state of the main window's controller that a test sets by
// hand, where the program sets it only through a longer path.
#pragma once

#include "mainwin/tvl_mainwin.h"

namespace tvl {

class TMainWinControllerTestAccess {
public:
    /// Whether the open project's name was generated (its first save then asks for a name).
    static bool& nameGenerated(TMainWinController& c) { return c.TVLxNameGenerated; }
};

}  // namespace tvl
