// normaliser/gui/main.cpp: the program Tirvelo_RaduVeriz. "SurfsFile [--SHOW]|[--CTR]":
// with SHOW the window, otherwise a batch run that writes one answer beside the input.
#include "normaliser/gui/normaliser_window.h"
#include "normaliser/normaliser_run.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <iostream>
#include <string>
#include <vector>

namespace {

/// Exit status of a run that could not read its input or write its answer. The caller (the main
/// program waits for this program) reports it with the line printed on standard error; no
/// message box here would keep the waiting main window blocked behind it.
constexpr int kExitIoFailure = 1;

/// Qt's own texts (dialog buttons) in Russian, as the rest of the program speaks; English when
/// the translation is not installed.
void installQtTranslations(QApplication& app)
{
    auto* t = new QTranslator(&app);
    if (t->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(t);
    else
        delete t;
}

/// "--help" and "--version" as the only argument: answered on the console, no window.
bool answerQuestion(const std::vector<std::string>& args)
{
    if (args.size() != 1) return false;
    if (args[0] == "--help") {
        std::cout << "Tirvelo_RaduVeriz: нормализация чертежа детали из контурного файла\n"
                     "Использование: Tirvelo_RaduVeriz SurfsFile [--SHOW]|[--CTR]\n"
                     "  SurfsFile  контурный файл детали (обязателен, всегда первый)\n"
                     "  --SHOW     окно нормализатора для просмотра и правки результата\n"
                     "  --CTR      без окна: ответ в SurfsFile.out.ctr\n"
                     "  без ключа  без окна: ответ в SurfsFile.out.txt и протокол SurfsFile.dbg.txt\n"
                     "  --help     эта справка\n"
                     "  --version  версия программы\n";
        return true;
    }
    if (args[0] == "--version") {
        std::cout << "Tirvelo_RaduVeriz " TVL_VERSION_TEXT "\n";
        return true;
    }
    return false;
}

/// Shows the message and gives the run's exit status once it is closed.
int showMessage(int argc, char** argv, QMessageBox::Icon icon, const char* caption, const std::string& text, int status)
{
    std::cerr << text << '\n';
    QApplication app(argc, argv);
    installQtTranslations(app);
    QMessageBox box(icon, caption, QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (answerQuestion(args)) return 0;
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
    installQtTranslations(app);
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
