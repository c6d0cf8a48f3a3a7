// reports/tnvx_rezultspagesetting.cpp: the results page layout string and the page-setting rules.
#include "reports/tnvx_rezultspagesetting.h"

namespace tvl::reports {

namespace {

int layoutDigit(const QString& s, int pos)
{
    if (s.size() <= pos || !s.at(pos).isDigit() || s.at(pos).unicode() > '9') return 1;
    const int v = s.at(pos).unicode() - '0';
    return v == 0 ? 1 : v;
}

}  // namespace

QString GetODTtemplateViaPageOrientation(TPrinterOrientation o)
{
    return (o == TPrinterOrientation::poPortrait || o == TPrinterOrientation::poReversePortrait)
               ? portrait_ODTtemplateFileName
               : album_ODTtemplateFileName;
}

QString _getNumWordMale(int num)
{
    const int n100 = num % 100;
    const int n10 = num % 10;
    if (n100 >= 11 && n100 <= 19) return QStringLiteral("ов");
    if (n10 == 1) return {};
    if (n10 >= 2 && n10 <= 4) return QStringLiteral("а");
    return QStringLiteral("ов");
}

void TRezultsPageSetting::SetPageAndPicturesLayout(const QString& LayOutS)
{
    m_layout.PaperName = LayOutS.left(2);
    if (LayOutS.size() >= 3 && LayOutS.at(2) == QLatin1Char('P')) {
        m_layout.PageOrientation = TPrinterOrientation::poPortrait;
        m_layout.ODTtemplateFileName = portrait_ODTtemplateFileName;
    } else {
        m_layout.PageOrientation = TPrinterOrientation::poLandscape;
        m_layout.ODTtemplateFileName = album_ODTtemplateFileName;
    }
    m_layout.pictCols = layoutDigit(LayOutS, 3);
    m_layout.pictRows = layoutDigit(LayOutS, 4);
    m_layout.LayOutStr = LayOutS;
}

void TRezultsPageSetting::SetPageAndPicturesLayout(TPrinterOrientation orientation, const QString& APaperName,
                                                   int pictCols, int pictRows)
{
    m_layout.PageOrientation = orientation;
    m_layout.PaperName = APaperName;
    m_layout.pictCols = pictCols;
    m_layout.pictRows = pictRows;
    m_layout.ODTtemplateFileName = GetODTtemplateViaPageOrientation(orientation);
}

QString TRezultsPageSetting::GetValidPaperName_A4_A3(const QString& sPaperName) const
{
    const QString name = sPaperName.isEmpty() ? m_layout.PaperName : sPaperName;
    if (name == QLatin1String("A4")) return QStringLiteral("A4");
    if (name == QLatin1String("A3")) return QStringLiteral("A3");
    if (name.contains(QLatin1String("A4"))) return QStringLiteral("A4");
    if (name.contains(QLatin1String("A3"))) return QStringLiteral("A3");
    return QStringLiteral("A4");
}

QString TRezultsPageSetting::GetPageAndPicturesLayOutStr() const
{
    return GetValidPaperName_A4_A3(m_layout.PaperName) +
           (m_layout.PageOrientation == TPrinterOrientation::poPortrait ? QStringLiteral("P") : QStringLiteral("A")) +
           QString::number(m_layout.pictCols) + QString::number(m_layout.pictRows);
}

void TRezultsPageSetting::ApplyPanelTag(int tag, int paperIndex)
{
    const QString paper = paperIndex != 0 ? QStringLiteral("A3") : QStringLiteral("A4");
    if (tag < 10099)
        SetPageAndPicturesLayout(TPrinterOrientation::poPortrait, paper, (tag - 10000) / 10, (tag - 10000) % 10);
    else
        SetPageAndPicturesLayout(TPrinterOrientation::poLandscape, paper, (tag - 20000) / 10, (tag - 20000) % 10);
}

void TRezultsPageSetting::ApplyPaperIndex(int paperIndex)
{
    m_layout.PaperName = paperIndex != 0 ? QStringLiteral("A3") : QStringLiteral("A4");
}

int TRezultsPageSetting::CurrentPanelTag() const
{
    const int base = m_layout.PageOrientation == TPrinterOrientation::poPortrait ? 10000 : 20000;
    return base + m_layout.pictCols * 10 + m_layout.pictRows;
}

bool TRezultsPageSetting::LayoutCaption(QString& caption) const
{
    QString text;
    if (m_layout.PageOrientation == TPrinterOrientation::poPortrait)
        text = m_layout.PaperName + QStringLiteral("-портрет");
    else if (m_layout.PageOrientation == TPrinterOrientation::poLandscape)
        text = m_layout.PaperName + QStringLiteral("-альбом");
    else
        return false;
    const int count = m_layout.pictCols * m_layout.pictRows;
    caption = text + QStringLiteral(", ") + QString::number(count) + QStringLiteral(" эскиз") + _getNumWordMale(count) +
              QStringLiteral(" на лист");
    return true;
}

bool Get_Inch_Height_Width_via_Page_Orientation_And_Size(const QString& LayOutS, double& pageHeight, double& pageWidth)
{
    const QString key = LayOutS.left(2) + QLatin1Char('.') + LayOutS.mid(2, 1);
    constexpr double a4Long = 11.692913, a4Short = 8.267716, a3Long = 16.535;
    if (key == QLatin1String("A4.P")) {
        pageHeight = a4Long;
        pageWidth = a4Short;
        return true;
    }
    if (key == QLatin1String("A4.A")) {
        pageHeight = a4Short;
        pageWidth = a4Long;
        return true;
    }
    if (key == QLatin1String("A3.P")) {
        pageHeight = a3Long;
        pageWidth = a4Long;
        return true;
    }
    if (key == QLatin1String("A3.A")) {
        pageHeight = a4Long;
        pageWidth = a3Long;
        return true;
    }
    pageHeight = a4Long;
    pageWidth = a4Short;
    return false;
}

}  // namespace tvl::reports
