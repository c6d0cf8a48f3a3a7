// mainwin/tvl_translations.cpp: Qt's own texts in Russian.
#include "mainwin/tvl_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tvl {

// Installs the Russian qtbase texts from Qt's own translations folder; the translator is a child
// of the application, which deletes it at its end unless a failed load did so here.
bool InstallQtTranslations(QCoreApplication& app)
{
    auto* t = new QTranslator(&app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

}  // namespace tvl
