// reports/notes_img_rtf.cpp: X-strings, picture normalisation and the notes picture state.
#include "reports/notes_img_rtf.h"

#include "services/tvl_inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace tvl::reports {

QString NormalFile_To_X_String(const QString& inputfile)
{
    QFile f(inputfile);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray encoded = f.readAll().toBase64();
    if (encoded.size() > _MAX_DECODE_SIZE_)
        return _ERR_X_string_ + QLatin1Char(' ') + QString::number(encoded.size());
    return QString::fromLatin1(encoded);
}

bool X_String_To_NormalFile(const QString& sEncode, const QString& outputfile)
{
    const auto decoded = QByteArray::fromBase64Encoding(sEncode.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    QSaveFile f(outputfile);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(*decoded) != (*decoded).size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool Normalize_PNG_Width(int& w, int& h, int maxW)
{
    if (w <= maxW)
        return false;
    h = int(std::lround(float(maxW) / float(w) * float(h)));
    w = maxW;
    return true;
}

bool PictureSizeAndSaveToPNGFile(const QImage& image, const QString& fileName, int w, int h, const QString& fmt)
{
    const QImage out = (w != 0 && h != 0) ? image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : image;
    const QString f = fmt.toUpper();
    if (f.contains(QLatin1String("PNG")))
        return out.save(fileName, "PNG");
    if (f.contains(QLatin1String("JPG")))
        return out.save(fileName, "JPEG");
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
    QFile::remove(lastSavedImg());
}

void TNotesImgRtf::ClearIMG()
{
    m_source = QImage();
    QFile::remove(lastSavedImg());
    m_xString.clear();
    m_modifyImg = true;
}

void TNotesImgRtf::Clear_RTF_IMG()
{
    ClearIMG();
    m_notes.clear();
}

void TNotesImgRtf::Set_RTF_Notes(const QString& notes)
{
    m_modifyRtf = false;
    m_notes = notes;
}

void TNotesImgRtf::setNotesText(const QString& text)
{
    m_notes = text;
    m_modifyRtf = true;
}

bool TNotesImgRtf::loadPngFile(const QString& fileName, bool fromProject)
{
    QImage img;
    if (!img.load(fileName)) {
        m_ui.message(QStringLiteral("Заметки к проекту: Ошибка открытия графики в файле проекта: ") + m_currentTVLq);
        m_source = QImage();
        QFile::remove(lastSavedImg());
        // A stored picture that cannot be shown stays stored: marking it changed would save an
        // empty picture over it.
        m_modifyImg = !fromProject;
        if (!fromProject)
            m_xString.clear();
        return false;
    }
    m_source = img;
    img.save(tempName0(), "PNG");
    FlexPictureSaveToPNGFile(img, lastSavedImg());
    m_modifyImg = true;
    return true;
}

bool TNotesImgRtf::Set_PNG_IMG_from_X_string(const QString& X_PNG_string)
{
    m_modifyImg = false;
    if (!X_String_To_NormalFile(X_PNG_string, tempNameX()))
        return false;
    m_xString = X_PNG_string;
    loadPngFile(tempNameX(), true);
    return true;
}

bool TNotesImgRtf::Set_PNG_IMG_X_string_from_INI(const std::string& INIfileName, const std::string& section,
                                                 const std::string& valueID)
{
    m_currentTVLq = QString::fromStdString(INIfileName);
    const TIniFile ini(INIfileName);
    m_xString = QString::fromStdString(ini.readString(section, valueID, ""));
    if (!m_xString.isEmpty())
        return Set_PNG_IMG_from_X_string(m_xString);
    ClearIMG();
    return false;
}

bool TNotesImgRtf::Save_PNG_IMG_X_string_to_INI(const std::string& INIfileName, const std::string& section,
                                                const std::string& valueID)
{
    TIniFile ini(INIfileName);
    ini.writeString(section, valueID, m_xString.toStdString());
    ini.updateFile();
    if (m_xString.isEmpty())
        return false;
    return Set_PNG_IMG_from_X_string(m_xString);
}

void TNotesImgRtf::Return_RTF_Notes_and_IMG_X_string(QString* notes)
{
    if (m_modifyRtf && notes)
        *notes = m_notes;
    if (m_modifyImg) {
        m_xString = NormalFile_To_X_String(lastSavedImg());
        if (m_xString.startsWith(_ERR_X_string_)) {
            m_ui.message(QStringLiteral("PNG-файл заметок слишком большой: ") + m_xString.mid(4));
            m_xString.clear();
        }
    }
}

bool TNotesImgRtf::LoadPictureFile(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return false;
    return loadPngFile(fileName, false);
}

void TNotesImgRtf::PastePicture(const QImage& image)
{
    m_source = image;
    FlexPictureSaveToPNGFile(image, lastSavedImg());
    m_modifyImg = true;
}

}  // namespace tvl::reports
