// mainwin/tvl_program.h: the program body of Tirvelo-Q: command line, start-up services, splash,
// the main window and the message loop.
#pragma once

#include "services/tvl_start.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tvl {

class TTVLMainForm;

/// What a caller may change in the program body (tests).
struct TProgramOptions {
    /// The start-up's ports; empty members take the program's own.
    TStartPorts startPorts;
    /// Called once the main window is shown and its project is open, before the message loop.
    std::function<void(TTVLMainForm&)> onShown;
    /// The message window; none takes the program's own message windows.
    class MessageWindowPort* messageWindow = nullptr;
};

/// Runs the program: `args` without the program name, `programDir` the folder holding EXT.
/// Returns the exit code.
int RunTirveloQ(const QStringList& args, const QString& programDir, const TProgramOptions& options = {});

}  // namespace tvl
