// mainwin/tvl_translations.h: Qt's own texts (buttons and titles of the file and message dialogs)
// in Russian, as the rest of the program speaks.
#pragma once

class QCoreApplication;

namespace tvl {

/// Loads Qt's Russian translation into the application; false when it is not installed (Qt's own
/// texts then stay English).
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace tvl
