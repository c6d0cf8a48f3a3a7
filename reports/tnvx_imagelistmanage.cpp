// reports/tnvx_imagelistmanage.cpp: icon size rules and the preview zoom text.
#include "reports/tnvx_imagelistmanage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolBar>
#include <QWidget>

namespace tvl::reports {

// Holds one icon size with the rules by which a radio form changes it, and turns a zoom text into
// a mode and a percentage. A radio click sets the size and the edit flag, SampleWidth picks the
// sample width from both, and ApplyToSystem marks the choice as applied so that closing keeps the
// selected button. The regeneration functions push a size into live widgets and keep no state of
// their own.
void TIconSizeManager::Set_EXTRNAL_IconsSize_to_TIRVELO_System(int newIconsSize, ReportsUiPort& ui)
{
    for (int v : _RES_)
        if (v == newIconsSize) {
            if (v != 0) m_res = v;
            return;
        }
    ui.message(QStringLiteral("ERROR: Set_EXTRNAL_IconsSize_to_TIRVELO_System:") + QString::number(newIconsSize));
}

int TIconSizeManager::Get_RGindex_via_IconsSize(int size)
{
    for (int k = 0; k < int(_RES_.size()); ++k)
        if (_RES_[k] == size) return k;
    return 0;
}

int TIconSizeManager::IconSizeFromSetting(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // The 0 for unusable text is also the first table entry, so the setter accepts it silently and
    // the size stays.
    return ok ? v : 0;
}

void TIconSizeManager::FormShow()
{
    m_SetNewIconSize = false;
    IconSizeRGindex = Get_RGindex_via_IconsSize(m_res);
}

// Auto sets the flag to -1, so SampleWidth passes the proposed width through; a listed size sets
// it to 1 and wins over the proposal. Index 3 gives 32, and an index past the table changes
// nothing.
void TIconSizeManager::RadioClick(int index)
{
    if (index <= 0) {
        m_res = ARes_Auto;
        m_editFlag = -1;
    } else if (index < int(_RES_.size())) {
        m_editFlag = 1;
        m_res = _RES_[index];
    }
}

int TIconSizeManager::SampleWidth(int proposedWidth)
{
    // A trial clears the applied mark, so closing after it goes back to the remembered index.
    IconSizeModify = false;
    const int w = m_editFlag == 1 ? m_res : proposedWidth;
    m_caption = QStringLiteral("Выходной размер:") + QString::number(w);
    return w;
}

void TIconSizeManager::ApplyToSystem(int radioIndex)
{
    IconSizeModify = true;
    m_SetNewIconSize = true;
    IconSizeRGindex = radioIndex;
}

void TIconSizeManager::ToolButtonSize(int borderSpacing, int iconSize, int& w, int& h)
{
    w = borderSpacing + iconSize;
    h = w + borderSpacing;
}

void _RegenOneFormComponents(QWidget* form, int iconSize)
{
    if (!form) return;
    const QSize size(iconSize, iconSize);
    for (QToolBar* tb : form->findChildren<QToolBar*>()) tb->setIconSize(size);
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) b->setIconSize(size);
    form->update();
}

void _RegenAllImageListComponents(int iconSize)
{
    for (QWidget* w : QApplication::topLevelWidgets()) _RegenOneFormComponents(w, iconSize);
}

TZoomChoice ParseZoomText(const QString& text)
{
    TZoomChoice z;
    QString s = text.trimmed();
    if (s == QLatin1String("Page width")) {
        z.mode = TZoomChoice::Mode::PageWidth;
        return z;
    }
    if (s == QLatin1String("Full page")) {
        z.mode = TZoomChoice::Mode::FullPage;
        return z;
    }
    // "150%" becomes 150, while a lone "%" leaves nothing to convert and ends as Invalid with 0.
    if (!s.isEmpty() && s.endsWith(QLatin1Char('%'))) s.chop(1);
    bool ok = false;
    const int v = s.toInt(&ok);
    z.percent = ok ? v : 0;
    z.mode = (z.percent < kMinZoom || z.percent > kMaxZoom) ? TZoomChoice::Mode::Invalid : TZoomChoice::Mode::Percent;
    return z;
}

}  // namespace tvl::reports
