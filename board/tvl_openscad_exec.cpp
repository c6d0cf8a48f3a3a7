// board/tvl_openscad_exec.cpp: the start of OpenSCAD on an exported model.
#include <QProcess>
#include <QString>
#include <QStringList>

#include "board/tvl_openscad.h"

namespace tvl {

bool ExecOpenSCADsystem(const std::string& exePath, const std::string& modelFile)
{
    if (exePath.empty()) return false;
    // An argument vector, no shell: names with blanks or shell characters pass unchanged.
    return QProcess::startDetached(
        QString::fromStdString(exePath),
        {QStringLiteral("--viewall"), QStringLiteral("--autocenter"), QString::fromStdString(modelFile)});
}

}  // namespace tvl
