// reports/notes_img_rtf.h: project notes with one picture. The picture is kept in the project file
// (section "NOTES", key "PNG") as an X-string: the Base64 text of a PNG file, at most 500000
// characters; its width is normalised to 1800 pixels.
#pragma once

#include "reports/tnvx_reports_ports.h"

#include <QImage>
#include <QString>

namespace tvl::reports {

constexpr int _MAX_DECODE_SIZE_ = 500000;
inline const QString _ERR_X_string_ = QStringLiteral("@ERR");
/// Pictures wider than this are scaled down to it when stored.
constexpr int kNotesMaxPictureWidth = 1800;
/// Pictures up to this width are never scaled.
constexpr int kNotesSmallPictureWidth = 400;

// --- en_de_code ------------------------------------------------------------------------------------
/// The file as an X-string; empty when it does not exist; "@ERR " + length when the encoded text
/// would be longer than _MAX_DECODE_SIZE_.
QString NormalFile_To_X_String(const QString& inputfile);
/// Writes the decoded bytes of the X-string to the file (replaced atomically); false, with the file
/// left as it was, when the text is not Base64 or the file cannot be written.
bool X_String_To_NormalFile(const QString& sEncode, const QString& outputfile);

// --- png_utils -------------------------------------------------------------------------------------
/// Scales (w, h) to width maxW when w is larger; true when it changed.
bool Normalize_PNG_Width(int& w, int& h, int maxW);
/// Saves the picture stretched to w x h (unchanged when w or h is 0) as PNG or JPEG by `fmt`.
bool PictureSizeAndSaveToPNGFile(const QImage& image, const QString& fileName, int w, int h, const QString& fmt);
/// Saves a picture wider than 1800 (and 400) pixels scaled to 1800 wide (true), any other unchanged.
bool FlexPictureSaveToPNGFile(const QImage& image, const QString& fileName);

// --- the notes form's state ------------------------------------------------------------------------
class TNotesImgRtf {
public:
    /// `tempDir` is a folder of this run (the picture's working files live there).
    TNotesImgRtf(QString tempDir, ReportsUiPort& ui);

    QString tempName0() const { return m_tempDir + QStringLiteral("/notes_img_rtf0.PNG"); }
    QString tempNameX() const { return m_tempDir + QStringLiteral("/notes_img_rtfX.PNG"); }
    QString lastSavedImg() const { return m_tempDir + QStringLiteral("/notes_img_rtf_LAST.PNG"); }

    void ClearIMG();
    void Clear_RTF_IMG();
    /// The notes text taken from the main window's notes.
    void Set_RTF_Notes(const QString& notes);
    void setNotesText(const QString& text);  ///< an edit of the notes text
    const QString& notesText() const { return m_notes; }
    bool Set_PNG_IMG_from_X_string(const QString& X_PNG_string);
    bool Set_PNG_IMG_X_string_from_INI(const std::string& INIfileName, const std::string& section,
                                       const std::string& valueID);
    bool Save_PNG_IMG_X_string_to_INI(const std::string& INIfileName, const std::string& section,
                                      const std::string& valueID);
    /// The edited notes and picture made ready for saving: the notes text when changed (returned
    /// through *notes), the X-string of the working picture when changed.
    void Return_RTF_Notes_and_IMG_X_string(QString* notes);
    bool Is_Notes_RTF_IMG_modify() const { return Modify_RTF || Modify_IMG; }

    /// Load picture / paste picture commands.
    bool LoadPictureFile(const QString& fileName);
    void PastePicture(const QImage& image);
    const QImage& picture() const { return m_source; }
    const QString& xString() const { return _imgOut_X_String; }
    bool modifyImg() const { return Modify_IMG; }
    /// The folder of the project whose notes these are (empty before a project was read): the
    /// notes' file dialogs open there.
    QString projectFolder() const;

private:
    bool _Load_PNG_file(const QString& fileName, bool fromProject);

    QString m_tempDir;
    ReportsUiPort& m_ui;
    QImage m_source;
    QString _imgOut_X_String;
    QString m_currentTVLq;
    QString m_notes;
    bool Modify_RTF = false;
    bool Modify_IMG = false;
};

}  // namespace tvl::reports
