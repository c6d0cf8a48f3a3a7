// testsupport/tests/testsupport_qt_test.cpp: the helpers every window test relies on: answers to
// modal dialogs that belong to their test, the watch on dialogs nobody answers, file permissions
// that hold for root too, and LibreOffice as an outside judge.
#include "testsupport/tvl_file_permissions.h"
#include "testsupport/tvl_office.h"
#include "testsupport/tvl_outside_locale.h"
#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_qt_files.h"
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QFile>
#include <QMessageBox>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace tvl::testing;

TEST(DialogAnswers, AnswerTheDialogOfTheirTest)
{
    qtApp();
    bool answered = false;
    answerNextDialog<QMessageBox>([&](QMessageBox* b) {
        answered = true;
        b->done(QMessageBox::Yes);
    });
    QMessageBox box(QMessageBox::Question, "q", "go on?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.exec(), QMessageBox::Yes);
    EXPECT_TRUE(answered);
    EXPECT_EQ(detail::settlePendingAnswers(), 0);
}

// An answer whose dialog never came fails its test when the test ends, and is gone: it cannot
// answer the next test's dialog.
TEST(DialogAnswers, AnswerWithoutItsDialogFailsItsTestAndIsDropped)
{
    qtApp();
    bool answered = false;
    answerNextDialog<QMessageBox>([&](QMessageBox* b) {
        answered = true;
        b->done(QMessageBox::Yes);
    });
    EXPECT_NONFATAL_FAILURE(detail::settlePendingAnswers(), "that never appeared in this test");
    QMessageBox box(QMessageBox::Question, "q", "a later dialog", QMessageBox::Yes | QMessageBox::No);
    QTimer::singleShot(200, &box, [&box] { box.done(QMessageBox::No); });
    EXPECT_EQ(box.exec(), QMessageBox::No);
    EXPECT_FALSE(answered);
}

// A modal dialog that nothing answers fails the running test and is closed, instead of holding
// the test until the run's time limit.
TEST(DialogAnswers, DialogNobodyAnswersFailsTheTestAndCloses)
{
    qtApp();
    const int saved = unansweredDialogMs();
    unansweredDialogMs() = 300;
    QMessageBox box(QMessageBox::Warning, "Сохранение", "nobody answers", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_NONFATAL_FAILURE(box.exec(), "nobody answers");
    unansweredDialogMs() = saved;
}

// Root passes permission checks; inside the hold it meets them as every other user does.
TEST(FilePermissions, HoldForWhoeverRunsTheTest)
{
    const ScratchDir dir("perm");
    const fs::path file = dir / "secret.txt";
    ASSERT_TRUE(writeFileBytes(file, "x"));
    fs::permissions(file, fs::perms::none);
    const fs::path folder = dir / "ro";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    {
        const FilePermissionsHold hold;
        QFile f(QString::fromStdString(file.string()));
        EXPECT_FALSE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(writeFileBytes(folder / "new.txt", "x"));
    }
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFileBytes(file), "x") << "the test's own rights are back";
}

TEST(LibreOffice, ConvertsWithAProfileOfItsOwn)
{
    const ScratchDir dir("office");
    const QString out = QString::fromStdString(dir.path().string());
    ASSERT_TRUE(writeFileData(out + "/note.rtf", "{\\rtf1\\ansi Hello office\\par}"));
    const OfficeConversion c = convertWithLibreOffice(out + "/note.rtf", "txt", out, "Text");
    ASSERT_TRUE(c.ok()) << c;
    EXPECT_EQ(c.file, out + "/note.txt");
    EXPECT_TRUE(readFileData(c.file).contains("Hello office"));
}

TEST(LibreOffice, FailureSaysWhatLibreOfficeDid)
{
    const ScratchDir dir("office_fail");
    const QString out = QString::fromStdString(dir.path().string());
    const OfficeConversion c = convertWithLibreOffice(out + "/missing.rtf", "txt", out);
    EXPECT_FALSE(c.ok());
    EXPECT_TRUE(c.file.isEmpty());
    EXPECT_TRUE(c.failure.startsWith("LibreOffice ")) << c;
    EXPECT_TRUE(c.failure.contains("missing.rtf")) << c;
}

// In the POSIX locale (LANG unset) LibreOffice still writes the files it names itself: a workbook
// exported sheet by sheet gives one file per sheet named by the sheet ("book-Технология.csv"),
// which LibreOffice in the POSIX locale cannot write ("book-??????????.csv", nothing written).
TEST(LibreOffice, WritesCyrillicSheetNamesInThePosixLocaleToo)
{
    ScopedEnv env;
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"}) env.unset(name);
    const ScratchDir dir("office_posix");
    const QString out = QString::fromStdString(dir.path().string());
    ASSERT_TRUE(writeFileData(
        out + "/book.fods",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body><office:spreadsheet>"
        "<table:table table:name=\"Технология\"><table:table-row><table:table-cell office:value-type=\"string\">"
        "<text:p>Вал</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>"
        "</office:document>\n"));
    const OfficeConversion c = convertWithLibreOffice(
        out + "/book.fods", "csv", out, "Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1");
    ASSERT_TRUE(c.ok()) << c;
    EXPECT_EQ(c.files, QStringList{out + QStringLiteral("/book-Технология.csv")});
    EXPECT_TRUE(
        QString::fromUtf8(readFileData(out + QStringLiteral("/book-Технология.csv"))).contains(QStringLiteral("Вал")));
}

struct LocaleCase {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    const char* given;  ///< LC_ALL the outside program gets ("" for none)
};

TEST(OutsideLocale, UnlessTheRunsIsUtf8TheOutsideProgramsGetCUtf8)
{
    const LocaleCase cases[] = {
        {"", "", "", "C.UTF-8"},                  // the POSIX locale of a fresh container
        {"", "", "C", "C.UTF-8"},                 //
        {"", "", "ru_RU.UTF-8", ""},              // the run's own UTF-8 locale stays
        {"", "de_DE.utf8", "C", ""},              // the character set is LC_CTYPE's
        {"POSIX", "", "ru_RU.UTF-8", "C.UTF-8"},  // LC_ALL overrides LANG
        {"", "ru_RU.KOI8-R", "ru_RU.UTF-8", "C.UTF-8"},
    };
    for (const LocaleCase& c : cases) {
        QProcessEnvironment env;
        if (*c.lcAll) env.insert("LC_ALL", c.lcAll);
        if (*c.lcCtype) env.insert("LC_CTYPE", c.lcCtype);
        if (*c.lang) env.insert("LANG", c.lang);
        const QProcessEnvironment given = withUtf8Locale(env);
        EXPECT_EQ(given.value("LC_ALL"), QString::fromLatin1(*c.given ? c.given : c.lcAll))
            << c.lcAll << "|" << c.lcCtype << "|" << c.lang;
        EXPECT_EQ(given.value("LANG"), QString::fromLatin1(c.lang));
    }
}

}  // namespace
