// reports/notes_img_rtf.cpp: X-strings, picture normalisation and the notes picture state.
#include "reports/notes_img_rtf.h"

#include "servicebase/tvl_inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace tvl::reports {

// Keeps one notes picture in step across three forms: the image in memory, PNG working files in a
// temporary folder, and Base64 text in an ini file. Loading decodes the text to a file, reads it
// as an image and writes a width-limited copy; preparing a save encodes that copy again if the
// picture is flagged as changed. What gets stored is therefore the limited copy, not the image in
// memory. Return_RTF_Notes_and_IMG_X_string has to run before Save_PNG_IMG_X_string_to_INI, which
// writes whatever text is held at that moment.
QString NormalFile_To_X_String(const QString& inputfile)
{
    QFile f(inputfile);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return {};
    const QByteArray encoded = f.readAll().toBase64();
    // The limit counts Base64 characters, four for every three bytes: a 375000-byte file gives
    // exactly 500000 and passes, one byte more gives 500004 and is refused.
    if (encoded.size() > _MAX_DECODE_SIZE_) return _ERR_X_string_ + QLatin1Char(' ') + QString::number(encoded.size());
    return QString::fromLatin1(encoded);
}

bool X_String_To_NormalFile(const QString& sEncode, const QString& outputfile)
{
    const auto decoded = QByteArray::fromBase64Encoding(sEncode.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return false;
    QSaveFile f(outputfile);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(*decoded) != (*decoded).size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool Normalize_PNG_Width(int& w, int& h, int maxW)
{
    if (w <= maxW) return false;
    // The height needs the old width, so it is computed before w is overwritten: 2400 x 1001 with
    // maxW 1800 becomes 1800 x 751.
    h = int(std::lround(float(maxW) / float(w) * float(h)));
    w = maxW;
    return true;
}

bool PictureSizeAndSaveToPNGFile(const QImage& image, const QString& fileName, int w, int h, const QString& fmt)
{
    const QImage out = (w != 0 && h != 0) ? image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : image;
    const QString f = fmt.toUpper();
    if (f.contains(QLatin1String("PNG"))) return out.save(fileName, "PNG");
    if (f.contains(QLatin1String("JPG"))) return out.save(fileName, "JPEG");
    return false;
}

bool FlexPictureSaveToPNGFile(const QImage& image, const QString& fileName)
{
    int w = image.width(), h = image.height();
    if (w > kNotesSmallPictureWidth && Normalize_PNG_Width(w, h, kNotesMaxPictureWidth)) {
        PictureSizeAndSaveToPNGFile(image, fileName, w, h, QStringLiteral("PNG"));
        return true;
    }
    image.save(fileName, "PNG");
    return false;
}

TNotesImgRtf::TNotesImgRtf(QString tempDir, ReportsUiPort& ui) : m_tempDir(std::move(tempDir)), m_ui(ui)
{
    // A working file left in the folder would otherwise pass for the current picture, because its
    // existence is what later checks look at.
    QFile::remove(lastSavedImg());
}

void TNotesImgRtf::ClearIMG()
{
    m_source = QImage();
    QFile::remove(lastSavedImg());
    _imgOut_X_String.clear();
    // Flagged as a change so that the next save encodes the now absent file, which yields an empty
    // text and replaces the stored picture.
    Modify_IMG = true;
}

void TNotesImgRtf::Clear_RTF_IMG()
{
    ClearIMG();
    m_notes.clear();
}

void TNotesImgRtf::Set_RTF_Notes(const QString& notes)
{
    Modify_RTF = false;
    m_notes = notes;
}

void TNotesImgRtf::setNotesText(const QString& text)
{
    m_notes = text;
    Modify_RTF = true;
}

bool TNotesImgRtf::_Load_PNG_file(const QString& fileName, bool fromProject)
{
    QImage img;
    if (!img.load(fileName)) {
        m_ui.message(QStringLiteral("Заметки к проекту: Ошибка открытия графики в файле проекта: ") + m_currentTVLq);
        m_source = QImage();
        QFile::remove(lastSavedImg());
        // A stored picture that cannot be shown stays stored: marking it changed would save an
        // empty picture over it.
        Modify_IMG = !fromProject;
        if (!fromProject) _imgOut_X_String.clear();
        return false;
    }
    m_source = img;
    img.save(tempName0(), "PNG");
    FlexPictureSaveToPNGFile(img, lastSavedImg());
    Modify_IMG = true;
    return true;
}

bool TNotesImgRtf::Set_PNG_IMG_from_X_string(const QString& X_PNG_string)
{
    // Stands only if decoding fails; after that _Load_PNG_file sets the flag according to its own
    // outcome.
    Modify_IMG = false;
    if (!X_String_To_NormalFile(X_PNG_string, tempNameX())) return false;
    _imgOut_X_String = X_PNG_string;
    _Load_PNG_file(tempNameX(), true);
    return true;
}

QString TNotesImgRtf::projectFolder() const
{
    return m_currentTVLq.isEmpty() ? QString() : QFileInfo(m_currentTVLq).absolutePath();
}

bool TNotesImgRtf::Set_PNG_IMG_X_string_from_INI(const std::string& INIfileName, const std::string& section,
                                                 const std::string& valueID)
{
    m_currentTVLq = QString::fromStdString(INIfileName);
    const TIniFile ini(INIfileName);
    _imgOut_X_String = QString::fromStdString(ini.readString(section, valueID, ""));
    if (!_imgOut_X_String.isEmpty()) return Set_PNG_IMG_from_X_string(_imgOut_X_String);
    ClearIMG();
    return false;
}

bool TNotesImgRtf::Save_PNG_IMG_X_string_to_INI(const std::string& INIfileName, const std::string& section,
                                                const std::string& valueID)
{
    TIniFile ini(INIfileName);
    ini.writeString(section, valueID, _imgOut_X_String.toStdString());
    ini.updateFile();
    if (_imgOut_X_String.isEmpty()) return false;
    // Reading back the text just written brings the image and the working files in line with what
    // the project now holds.
    return Set_PNG_IMG_from_X_string(_imgOut_X_String);
}

void TNotesImgRtf::Return_RTF_Notes_and_IMG_X_string(QString* notes)
{
    if (Modify_RTF && notes) *notes = m_notes;
    if (Modify_IMG) {
        _imgOut_X_String = NormalFile_To_X_String(lastSavedImg());
        // '@' is outside the Base64 alphabet, so the marker cannot be mistaken for a picture;
        // mid(4) drops it and leaves the length for the message.
        if (_imgOut_X_String.startsWith(_ERR_X_string_)) {
            m_ui.message(QStringLiteral("PNG-файл заметок слишком большой: ") + _imgOut_X_String.mid(4));
            _imgOut_X_String.clear();
        }
    }
}

bool TNotesImgRtf::LoadPictureFile(const QString& fileName)
{
    // A missing file leaves the current picture alone, whereas an existing but unreadable one
    // makes _Load_PNG_file drop it.
    if (!QFileInfo::exists(fileName)) return false;
    return _Load_PNG_file(fileName, false);
}

void TNotesImgRtf::PastePicture(const QImage& image)
{
    m_source = image;
    FlexPictureSaveToPNGFile(image, lastSavedImg());
    Modify_IMG = true;
}

}  // namespace tvl::reports
