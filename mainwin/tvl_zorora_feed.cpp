// mainwin/tvl_zorora_feed.cpp: the drafting board as the board's load feeds it.
#include "mainwin/tvl_zorora_feed.h"

#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_cad.h"

namespace tvl {

namespace {

// Hands the calls of the board's load on to the drafting board's set and its commands. What the
// load does not pass along is added here: option texts, read through the controller at each call,
// and, after a change of the whole set, the refresh of an open window and the notice that the
// drawing changed.
std::string option(TCadModule& cad, const char* key) { return cad.form.controller().optionsPort().option(key); }

}  // namespace

bool TZororaBoardFeed::CheckZororaSetreadyToLoad()
{
    return m_cad.zororaSet.CheckZororaSetreadyToLoad(option(m_cad, "ZORORAUPDATEMODE"));
}

void TZororaBoardFeed::SetLoadCTRlineToZororaSet() { m_cad.zororaSet.SetLoadCTRlineToZororaSet(); }

void TZororaBoardFeed::SetPreventLoadCTRlineToZororaSet() { m_cad.zororaSet.SetPreventLoadCTRlineToZororaSet(); }

void TZororaBoardFeed::setFrameCTRlineToZororaSet(double maxX, double maxY, bool header)
{
    m_cad.zororaSet.setFrameCTRlineToZororaSet(maxX, maxY, header);
}

void TZororaBoardFeed::AddCTRlineToZororaSet(int sID, int stype, int sAttr, int sContour_ID, double x1, double y1,
                                             double x2, double y2)
{
    m_cad.zororaSet.AddCTRlineToZororaSet(sID, stype, sAttr, sContour_ID, x1, y1, x2, y2);
}

bool TZororaBoardFeed::Prepare_NormalizeCTRviaMinZORORAcell()
{
    return m_cad.zororaSet.Prepare_NormalizeCTRviaMinZORORAcell();
}

void TZororaBoardFeed::RebuildCTRlineToZororaSet(bool No_Close_Last_Surf)
{
    // Only the exact text "1" stretches the set.
    m_cad.zororaSet.RebuildCTRlineToZororaSet(No_Close_Last_Surf, option(m_cad, "ZORORASTRETCH") == "1");
    // The window is refreshed after the rebuild so that it shows the new set; with no window open
    // the change is still reported.
    if (TZorora* z = m_cad.zororaWindow()) z->RefreshSemantic();
    m_cad.drawingChanged();
}

// Returns a flag kept by the board's commands; nothing is cleared by this call.
bool TZororaBoardFeed::ClearAllZorora() { return m_cad.zororaCommands.ClearAllZorora; }

bool TZororaBoardFeed::IsReadyLoadDIMlineToZororaSet() { return m_cad.zororaSet.IsReadyLoadDIMlineToZororaSet(); }

void TZororaBoardFeed::QQQAddDIM_XTO_COAT_lineToZororaSet(int surf, int kind)
{
    m_cad.zororaSet.QQQAddDIM_XTO_COAT_lineToZororaSet(surf, kind);
    if (TZorora* z = m_cad.zororaWindow()) z->RefreshSemantic();
    m_cad.drawingChanged();
}

void TZororaBoardFeed::pupExportSurfsOnlyClick() { m_cad.zororaModel.pupExportSurfsOnlyClick(); }

// An empty option text gives true as well.
bool TZororaBoardFeed::rotationDetail() { return option(m_cad, "DETAIL_3D_TYPE") != "0"; }

}  // namespace tvl
