// reports/tests/windows2_test.cpp: the repository and notes windows (offscreen).
#include "reports/notes_img_rtf_form.h"
#include "reports/tnvx_tablevariants_form.h"
#include "reports_test_support.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tvl::reports;
using namespace tvl::reports::test;

TEST(RepositoryWindow, ChoiceEnablesCommandsAndLoadFillsCompartment)
{
    RecordingUi ui;
    TRezultsDiffModel compare;
    TTableVariants repo(compare, ui);
    TRepositGrid gtkr, gttr, gpln;
    gtkr.grid.setColCount(3);
    gtkr.grid.setRowCount(2);
    gtkr.grid.setCell(1, 0, "Размер");
    gtkr.grid.setCell(1, 1, "A1");
    TRezultText main;
    repo.InitRepositTablesAndRezult(&gtkr, &gttr, &gpln, &main);
    Tfrm_TableVariants form(repo, nullptr, ui);
    form.show();
    for (QPushButton* b : form.compartmentButtons()) EXPECT_FALSE(b->isEnabled());
    form.choice()->button(1)->click();
    for (QPushButton* b : form.compartmentButtons()) EXPECT_TRUE(b->isEnabled());
    form.compartmentButtons()[1]->click();  // "Загрузить  "
    QTableWidget* v = form.compartmentView(TKR_kind, 2);
    ASSERT_EQ(v->rowCount(), 1);
    EXPECT_EQ(v->item(0, 0)->text(), QStringLiteral("A1"));
    EXPECT_EQ(v->horizontalHeaderItem(0)->text(), QStringLiteral("Размер"));
    form.pages()->setCurrentIndex(tabREZULTS);
    EXPECT_FALSE(repo.chosen());
}

TEST(NotesWindow, PastesPictureAndClosesByTimer)
{
    QTemporaryDir dir;
    RecordingUi ui;
    TNotesImgRtf notes(dir.path(), ui);
    Tfrm_Notes_IMG_RTF form(notes, ui);
    QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    form.actCopyFromClipExecute();
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Буфер обмена не содержит приемлемой графики."));
    QImage img(2400, 1200, QImage::Format_RGB32);
    img.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(img);
    form.actCopyFromClipExecute();
    EXPECT_EQ(QImage(notes.lastSavedImg()).width(), 1800);
    form.actPasteRTFExecute();
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Буфер обмена не содержит текст."));
    form.rmNotes()->setPlainText(QStringLiteral("заметка"));
    form.actSaveAllToINIExecute();
    EXPECT_EQ(form.returnedNotes, QStringLiteral("заметка"));
    EXPECT_FALSE(notes.xString().isEmpty());

    form.showBriefly(50);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 3000));
}
