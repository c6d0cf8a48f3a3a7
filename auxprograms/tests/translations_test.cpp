// translations_test.cpp: Qt's own texts of the window programs in Russian: the export window's
// file dialog, as the graph viewer's start makes it speak.
#include "auxprograms/aux_program_start.h"
#include "auxprograms/tnvx_GraphViz_View.h"
#include "auxprograms/tnvx_graphviz_saveas.h"
#include "auxprograms/tests/test_support.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

struct Silent : aux::ViewerMessages {
    void showMessage(const QString&) override {}
    void showError(const QString&) override {}
};

TEST(QtTranslations, TheExportFileDialogSpeaksRussian)
{
    tvl::testing::qtApp();
    QTemporaryDir dir;
    const QString dot = auxtest::writeFile(dir.filePath("g.dot"), auxtest::kSmallDot);
    Silent messages;
    aux::Tfrm_GraphVizualization viewer(aux::ParseViewerCommandLine({"-Tpdf", dot}), messages);
    aux::Tfrm_graphviz_saveas saveAs(&viewer);
    saveAs.setSelectedFormatIndex(0);

    ASSERT_TRUE(aux::InstallQtTranslations(*qApp)) << "qt6-translations-l10n holds Qt's Russian texts";
    QStringList buttons;
    tvl::testing::answerNextDialog<QFileDialog>([&](QFileDialog* d) {
        for (QPushButton* b : d->findChildren<QPushButton*>()) buttons << b->text().remove(QLatin1Char('&'));
        d->reject();
    });
    saveAs.ac_FileSaveAsExecute();
    // Qt's texts go back to English for the other tests of this program.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    EXPECT_TRUE(buttons.contains(QStringLiteral("Сохранить"))) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Отмена"))) << buttons.join('|').toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("Cancel")));
}

}  // namespace
