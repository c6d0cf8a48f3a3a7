// services/tvl_platform_msgbox.h: the platform message box of the running program: QMessageBox
// when a QApplication exists, else the text on standard error. A GUI service: the platform layer
// below it shows its messages through the PlatformMessageBox and TShowMessage ports only.
#pragma once

#include "services/tnvx_os_utils.h"
#include "services/tvl_os_bridge.h"

namespace tvl {

/// QMessageBox when a QApplication with a display exists, else the text on stderr (answers OK,
/// or No for a question).
class QtPlatformMessageBox : public PlatformMessageBox {
public:
    int show(const QString& caption, const QString& msg, int flags) override;
};

/// The plain platform message box as a TShowMessage (stderr when there is no display).
TShowMessage platformMessageBox();

}  // namespace tvl
