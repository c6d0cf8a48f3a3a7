// mainwin/main.cpp: the main program Tirvelo-Q.
#include "mainwin/tvl_program.h"
#include "mainwin/tvl_translations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tirvelo-Q"));
    tvl::InstallQtTranslations(app);
    return tvl::RunTirveloQ(QApplication::arguments().mid(1), QApplication::applicationDirPath());
}
