// normaliser/gui/main.cpp: the program Tirvelo_RaduVeriz. "SurfsFile [--SHOW]|[--CTR]":
// with SHOW the window, otherwise a batch run that writes one answer beside the input.
#include "normaliser/gui/normaliser_window.h"
#include "normaliser/normaliser_run.h"

#include <QApplication>
#include <QMessageBox>

#include <iostream>
#include <string>
#include <vector>

namespace {

/// Exit status of a run that could not read its input or write its answer. The caller (the main
/// program waits for this program) reports it with the line printed on standard error; no
/// message box here would keep the waiting main window blocked behind it.
constexpr int kExitIoFailure = 1;

/// Shows the message and gives the run's exit status once it is closed.
int showMessage(int argc, char** argv, QMessageBox::Icon icon, const char* caption, const std::string& text, int status)
{
    std::cerr << text << '\n';
    QApplication app(argc, argv);
    QMessageBox box(icon, caption, QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const nrm::CommandLine cl = nrm::ParseCommandLine(args);
    nrm::TNormaliserFiles files;
    files.DebugLog = [](const std::string& s) { std::cerr << s << '\n'; };

    switch (nrm::DecideRun(cl)) {
    case nrm::RunKind::usage:
        return showMessage(argc, argv, QMessageBox::Warning, nrm::kUsageCaption, nrm::kUsageText, 0);
    case nrm::RunKind::fileNotFound: std::cerr << nrm::NotFindText(cl.SurfsFile) << '\n'; return kExitIoFailure;
    case nrm::RunKind::batchCtr:
    case nrm::RunKind::batchTxt: {
        const nrm::FileResult r = nrm::RunBatch(files, cl);
        if (!r.ok()) {
            std::cerr << "Tirvelo_RaduVeriz: " << r.message << '\n';
            return kExitIoFailure;
        }
        return 0;
    }
    case nrm::RunKind::window: break;
    }

    QApplication app(argc, argv);
    const nrm::FileResult prepared = nrm::PrepareWindowRun(files, cl);
    if (!prepared.ok()) {
        std::cerr << "Tirvelo_RaduVeriz: " << prepared.message << '\n';
        return kExitIoFailure;
    }
    nrm::Tfrm_ovek_raduverizForm window(files);
    if (!window.loadResult().ok()) {
        std::cerr << "Tirvelo_RaduVeriz: " << window.loadResult().message << '\n';
        return kExitIoFailure;
    }
    window.show();
    return app.exec();
}
