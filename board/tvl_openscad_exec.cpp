// board/tvl_openscad_exec.cpp: the start of OpenSCAD on an exported model.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "board/tvl_openscad.h"

namespace tvl {

std::string ResolveOpenSCADprogram(const std::string& configured)
{
    if (!configured.empty() && QFileInfo::exists(QString::fromStdString(configured))) return configured;
    // Here OpenSCAD comes with the system's packages: the one on PATH serves when the configured
    // program (by default the OpenSCAD folder beside this program) is not there.
    return QStandardPaths::findExecutable(QStringLiteral("openscad")).toStdString();
}

bool ExecOpenSCADsystem(const std::string& exePath, const std::string& modelFile)
{
    const std::string program = ResolveOpenSCADprogram(exePath);
    if (program.empty()) return false;
    // An argument vector, no shell: names with blanks or shell characters pass unchanged.
    return QProcess::startDetached(
        QString::fromStdString(program),
        {QStringLiteral("--viewall"), QStringLiteral("--autocenter"), QString::fromStdString(modelFile)});
}

}  // namespace tvl
