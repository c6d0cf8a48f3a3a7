// reports/tests/notes_test.cpp: project notes with a picture: X-strings, width normalisation and
// the picture's way into and out of the project file.
#include "reports/notes_img_rtf.h"
#include "reports_test_support.h"
#include "servicebase/tvl_inifile.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace tvl;
using namespace tvl::reports;
using namespace tvl::reports::test;

namespace {

// Returns the name so that the call can stand directly as an argument. The file is closed on
// return, before the function that takes the name opens it.
QString writeBytes(const QString& name, const QByteArray& data)
{
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return name;
}

}  // namespace

TEST(XString, RoundTripAndLimit)
{
    QTemporaryDir dir;
    QByteArray bytes;
    // Since 7 and 256 have no common factor, the sequence runs through all 256 byte values, zero
    // included. The length of 1000 is not a multiple of three, so the encoded text also needs
    // padding.
    for (int i = 0; i < 1000; ++i) bytes.append(char(i * 7));
    const QString x = NormalFile_To_X_String(writeBytes(dir.path() + QStringLiteral("/a.bin"), bytes));
    const QString out = dir.path() + QStringLiteral("/b.bin");
    ASSERT_TRUE(X_String_To_NormalFile(x, out));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_TRUE(NormalFile_To_X_String(dir.path() + QStringLiteral("/none")).isEmpty());
    // Base64 turns 3 bytes into 4 characters, so 375000 bytes give exactly the permitted 500000.
    // Three bytes more make 500004, and then an error text with that length comes back in place of
    // the data.
    EXPECT_EQ(NormalFile_To_X_String(writeBytes(dir.path() + QStringLiteral("/max"), QByteArray(375000, 'x'))).size(),
              500000);
    EXPECT_EQ(NormalFile_To_X_String(writeBytes(dir.path() + QStringLiteral("/over"), QByteArray(375003, 'x'))),
              QStringLiteral("@ERR 500004"));
    const QString small = NormalFile_To_X_String(writeBytes(dir.path() + QStringLiteral("/s"), "ab"));
    EXPECT_EQ(small, QStringLiteral("YWI="));
}

TEST(XString, BadTextLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString out = writeBytes(dir.path() + QStringLiteral("/keep"), "old");
    // Asterisks are not Base64 characters. The text must be found bad before the target is opened
    // for writing, because opening would already empty the file.
    EXPECT_FALSE(X_String_To_NormalFile(QStringLiteral("***not base64***"), out));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

struct WidthCase {
    const char* name;
    int w, h, outW, outH;
};
class PictureWidth : public ::testing::TestWithParam<WidthCase> {};
TEST_P(PictureWidth, StoredWidth)
{
    QTemporaryDir dir;
    QImage img(GetParam().w, GetParam().h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString file = dir.path() + QStringLiteral("/p.png");
    FlexPictureSaveToPNGFile(img, file);
    const QImage back(file);
    EXPECT_EQ(back.width(), GetParam().outW);
    EXPECT_EQ(back.height(), GetParam().outH);
}
// Pictures wider than 1800 px are scaled down in proportion: 2400 by 1200 shrinks by 0.75 to 1800
// by 900. One exactly at the limit keeps its size, and a smaller one is not enlarged.
INSTANTIATE_TEST_SUITE_P(Cases, PictureWidth,
                         ::testing::Values(WidthCase{"Wide", 2400, 1200, 1800, 900},
                                           WidthCase{"AtLimit", 1800, 50, 1800, 50},
                                           WidthCase{"Small", 300, 200, 300, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

class NotesPicture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RecordingUi ui;
    std::string ini;
    void SetUp() override { ini = (dir.path() + QStringLiteral("/p.TVLq")).toStdString(); }
    // The file name depends on the width alone, so a second picture of the same width would
    // overwrite the first.
    QString png(int w, int h) { return MakePng(dir.path(), QStringLiteral("pic%1.png").arg(w), w, h, Qt::red); }
};

TEST_F(NotesPicture, ProjectWithoutPictureAndSaveAfterClear)
{
    TNotesImgRtf notes(dir.path(), ui);
    // The project file has not been written yet, so there is no picture to load and the answer is
    // false.
    EXPECT_FALSE(notes.Set_PNG_IMG_X_string_from_INI(ini, "NOTES", "PNG"));
    ASSERT_TRUE(notes.LoadPictureFile(png(2400, 1200)));
    // This call comes between loading and saving, as it turns the picture into the text that is
    // then stored. With a null pointer only the picture is handled and no notes text is returned.
    notes.Return_RTF_Notes_and_IMG_X_string(nullptr);
    ASSERT_FALSE(notes.xString().isEmpty());
    EXPECT_TRUE(notes.Save_PNG_IMG_X_string_to_INI(ini, "NOTES", "PNG"));
    // A separate working directory keeps the second object away from the first one's files, so its
    // picture can come only from the project file. Its width is 1800 because the 2400 px original
    // was reduced before it was stored.
    QTemporaryDir otherRun;
    TNotesImgRtf other(otherRun.path(), ui);
    ASSERT_TRUE(other.Set_PNG_IMG_X_string_from_INI(ini, "NOTES", "PNG"));
    EXPECT_EQ(other.picture().width(), 1800);

    notes.ClearIMG();
    notes.Return_RTF_Notes_and_IMG_X_string(nullptr);
    EXPECT_FALSE(notes.Save_PNG_IMG_X_string_to_INI(ini, "NOTES", "PNG"));
    // The default "x" would come back if the key were absent, so the empty result shows that the
    // key is there and its old text was overwritten.
    EXPECT_EQ(TIniFile(ini).readString("NOTES", "PNG", "x"), "");
}

TEST_F(NotesPicture, UnreadableStoredPictureIsNotSavedAway)
{
    TIniFile file(ini);
    // The text is valid Base64 but its content is not an image, so decoding succeeds and only the
    // loading of the picture fails.
    const std::string stored = QByteArray("not a png").toBase64().toStdString();
    file.writeString("NOTES", "PNG", stored);
    ASSERT_TRUE(file.updateFile());
    TNotesImgRtf notes(dir.path(), ui);
    // The result is true although the picture cannot be shown: it tells that stored text was
    // found, and the failure is reported through the message.
    EXPECT_TRUE(notes.Set_PNG_IMG_X_string_from_INI(ini, "NOTES", "PNG"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Заметки к проекту: Ошибка открытия графики")));
    // The failed load must not count as a change; otherwise the save below would replace the
    // user's stored text with nothing.
    EXPECT_FALSE(notes.Is_Notes_RTF_IMG_modify());
    notes.Return_RTF_Notes_and_IMG_X_string(nullptr);
    notes.Save_PNG_IMG_X_string_to_INI(ini, "NOTES", "PNG");
    EXPECT_EQ(TIniFile(ini).readString("NOTES", "PNG", ""), stored);
}

TEST_F(NotesPicture, ShorterPictureAfterLongerGivesItsOwnText)
{
    TNotesImgRtf notes(dir.path(), ui);
    ASSERT_TRUE(notes.LoadPictureFile(png(900, 900)));
    notes.Return_RTF_Notes_and_IMG_X_string(nullptr);
    const QString longer = notes.xString();
    ASSERT_TRUE(notes.LoadPictureFile(png(10, 10)));
    notes.Return_RTF_Notes_and_IMG_X_string(nullptr);
    EXPECT_LT(notes.xString().size(), longer.size());
    // Comparing with a new encoding of the last saved file shows that nothing of the longer text
    // is left behind the shorter one.
    EXPECT_EQ(notes.xString(), NormalFile_To_X_String(notes.lastSavedImg()));
}

TEST_F(NotesPicture, NotesTextReturnedOnlyWhenEdited)
{
    TNotesImgRtf notes(dir.path(), ui);
    // Setting the notes from outside does not count as an edit, so the caller's string keeps
    // "main". Only text set through setNotesText marks them as modified and is handed back.
    notes.Set_RTF_Notes(QStringLiteral("old"));
    QString out = QStringLiteral("main");
    notes.Return_RTF_Notes_and_IMG_X_string(&out);
    EXPECT_EQ(out, QStringLiteral("main"));
    notes.setNotesText(QStringLiteral("new"));
    EXPECT_TRUE(notes.Is_Notes_RTF_IMG_modify());
    notes.Return_RTF_Notes_and_IMG_X_string(&out);
    EXPECT_EQ(out, QStringLiteral("new"));
}
