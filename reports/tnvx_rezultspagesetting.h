// reports/tnvx_rezultspagesetting.h: the results page layout: paper (A4/A3), orientation and how
// many sketch pictures stand in a row and in a column of the results document. It travels as a
// five-character layout string ("A4P11") stored in the project options.
#pragma once

#include <QString>

namespace tvl::reports {

/// Printer orientation numbers as the layout record stores them.
enum class TPrinterOrientation : int { poPortrait = 0, poLandscape = 1, poReverseLandscape = 2, poReversePortrait = 3 };

inline const QString _LAYOUTSTR_ = QStringLiteral("A4P11");
inline const QString portrait_ODTtemplateFileName = QStringLiteral("TIRVELO_portrait.odt");
inline const QString album_ODTtemplateFileName = QStringLiteral("TIRVELO_album.odt");
/// Largest count of pictures per row or column a layout digit can give.
constexpr int kMaxLayoutDigit = 9;

struct TPageAndPicturesLayout {
    TPrinterOrientation PageOrientation = TPrinterOrientation::poPortrait;
    QString PaperName = QStringLiteral("A4");
    int pictCols = 1;  ///< pictures per row (side by side)
    int pictRows = 1;  ///< pictures per column (one above the other)
    QString LayOutStr = _LAYOUTSTR_;
    QString ODTtemplateFileName;
    QString DOCxtemplateFileName;
};

/// The program-wide layout (one instance owned by the application).
class TRezultsPageSetting {
public:
    /// Reads a layout string. A digit "0" for pictures per row or column reads as 1: the document
    /// assembly divides by the number of pictures per row.
    void SetPageAndPicturesLayout(const QString& LayOutS);
    void SetPageAndPicturesLayout(TPrinterOrientation orientation, const QString& APaperName, int pictCols,
                                  int pictRows);
    TPageAndPicturesLayout GetPageAndPicturesLayout() const { return m_layout; }
    int GetPictLayOutCols() const { return m_layout.pictCols; }
    int GetPictLayOutRows() const { return m_layout.pictRows; }
    /// "A4" / "A3" from a paper name; an empty name judges the current PaperName.
    QString GetValidPaperName_A4_A3(const QString& sPaperName = {}) const;
    /// The layout string built from the fields (never from LayOutStr).
    QString GetPageAndPicturesLayOutStr() const;

    // --- the page-setting form's logic --------------------------------------------------------
    /// A sketch-panel tag (10011 ... 20032) clicked with the paper radio item (0 A4, else A3).
    void ApplyPanelTag(int tag, int paperIndex);
    /// The paper radio clicked.
    void ApplyPaperIndex(int paperIndex);
    /// The tag of the sketch panel of the current layout (orientation digit * 10000 + cols * 10 + rows).
    int CurrentPanelTag() const;
    /// The caption of the form's layout label ("A4-портрет, 6 эскизов на лист"); false for an
    /// orientation other than portrait or landscape (the label is then left as it was).
    bool LayoutCaption(QString& caption) const;

private:
    TPageAndPicturesLayout m_layout;
};

/// "TIRVELO_portrait.odt" for (reverse) portrait, "TIRVELO_album.odt" for (reverse) landscape.
QString GetODTtemplateViaPageOrientation(TPrinterOrientation o);
/// Ending of the word "эскиз" after a count: "" (1, 21, ...), "а" (2-4, 22-24, ...), "ов" otherwise.
QString _getNumWordMale(int num);

/// Page height and width in inches by paper and orientation (characters 1-2 "." character 3);
/// false (and A4 portrait) for any other key.
bool Get_Inch_Height_Width_via_Page_Orientation_And_Size(const QString& LayOutS, double& pageHeight, double& pageWidth);

}  // namespace tvl::reports
