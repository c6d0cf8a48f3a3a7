// Small fakes of the ports of the calculation runs and commands: each records what a test looks
// at and answers what the test sets.
#pragma once

#include "exchange/tvl_calc_ports.h"
#include "exchange/tvl_planet.h"
#include "model/tvl_const.h"
#include "testsupport/tvl_test_files.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tvl::testing {

// Lets a calculation run or command be driven without windows, files or a board, by standing in
// for the ports it calls. A test sets answers in public fields before the run, the overrides hand
// them back or record the call, and the test reads the records afterwards. The fakes share no
// state and can be inherited together into one host, so a field name used in two of them would
// become ambiguous there. Overrides with an empty body accept the call and leave no trace.
class FakeGrids : public CalcGridsPort {
public:
    TPlanGrid grid{std::vector<std::string>(kPlanGridCols)};
    std::vector<int> gridsShown;
    // Column first, then row, in the order of the calls: selectCell(3, 5) is stored as {3, 5}.
    std::vector<std::pair<int, int>> cells;
    // The download succeeds by default so that a run gets past the model checks; a test sets
    // downloadOk to false to stop it there.
    bool downloadOk = true, technologyLoaded = false, planShown = false, edited = false;
    bool xyLock = false;
    int errorTable = indTableTTR;
    int surfacesWithCoords = 0;

    void DownLoad_All_Options() override {}
    bool DownLoadGridsAndOptionsToTIRVELOx() override { return downloadOk; }
    int lastModelErrorTable() override { return errorTable; }
    // Recorded in the same list as ShowGridTable, so a test sees which grid was shown but not
    // which of the two calls showed it.
    void ShowTKR() override { gridsShown.push_back(indTableTKR); }
    void ShowGridTable(int t) override { gridsShown.push_back(t); }
    void selectCell(int c, int r) override { cells.emplace_back(c, r); }
    void markProjectEdited() override { edited = true; }
    bool IsUseProjectXYcoordLOCK() override { return xyLock; }
    void LoadDIMnamesIn0columnGTTR(const std::string&) override {}
    void loadTechnologyGrid() override { technologyLoaded = true; }
    void RefreshUndoRedo_GTTR() override {}
    void tagsToColumn0() override {}
    // Hands out the fake's own grid by reference, so what the caller writes can be read back from
    // the field.
    TPlanGrid& planGrid() override { return grid; }
    PlanGridUndoPort* planGridUndo() override { return nullptr; }
    void planGridChanged() override {}
    void showPlanPage() override { planShown = true; }
    int MakeSurfCoordXYarr() override { return surfacesWithCoords; }
};

class FakeResults : public CalcResultsPort {
public:
    std::vector<std::pair<QString, bool>> messages;
    std::vector<int> resultsShown;
    TTPTransferChoice transfer = TTPTransferChoice::everything;
    bool resultsPageShown = false;

    // Finds a part of any recorded line and ignores the red flag. With no messages it is false; an
    // empty search text matches the first message.
    bool hasMessage(const QString& s) const
    {
        for (const auto& m : messages)
            if (m.first.contains(s)) return true;
        return false;
    }
    bool isResultsPageShown() override { return resultsPageShown; }
    void showResultsPage() override { resultsPageShown = true; }
    void statusBar(const QString&) override {}
    void bringToFront() override {}
    // Really empties the record, so a test sees just the lines added after the last clear.
    void ClearTVLMessage() override { messages.clear(); }
    void appendMessage(const QString& line, bool red) override { messages.emplace_back(line, red); }
    // Kept with the ordinary messages and marked red, so hasMessage finds it too.
    void showStageTemplateError(const QString& text) override { messages.emplace_back(text, true); }
    void clearResultsView() override {}
    void resultsViewChanged() override {}
    void setResultButtonsVisible(bool, bool) override {}
    void RefreshAndCompareRezults() override {}
    void enableCompareRezults() override {}
    void ShowRezultsOrPlatoNVX(int mode) override { resultsShown.push_back(mode); }
    void ErasePreviosRezultMSWord97_2003file() override {}
    void enableMakeDWG() override {}
    TTPTransferChoice askTTPTransfer(const QString&, const QString&, const QStringList&) override { return transfer; }
    void letWindowAnswer() override {}
};

class FakeBoard : public CalcBoardPort {
public:
    bool boardExists = false, boardBuilt = false;
    /// The user has had the board open (its work is at stake) while it exists.
    bool boardOpened = true;
    bool IsTirveloKTMplatoExists() override { return boardExists; }
    // Needs both flags. As boardOpened starts true, setting boardExists alone is enough to put the
    // user's work at stake.
    bool boardHoldsUsersWork() override { return boardExists && boardOpened; }
    // The assignment both records the build and gives the result true. It leaves boardExists
    // alone, so the board still counts as absent until the test sets that flag.
    bool LoadAllModelsAndMakePlatoKTM(bool, TKtmMode) override { return boardBuilt = true; }
    void DestroyTirveloKTMplato() override {}
    void ClearAllArrays_PLATONVX() override {}
};

class FakeDrafting : public CalcDraftingPort {
public:
    /// The files handed to the normaliser, and its result.
    std::vector<std::string> normalised;
    int normaliseResult = 0;
    int contourRepairs = 0;
    /// Called when the stage template is loaded (the test looks at the moment).
    std::function<void()> stageTemplateLoaded;
    int topologyError = 0;
    int elevationRow = -1;

    void PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords() override
    {
        ++contourRepairs;
    }
    int GeomModel_Scale(const std::string& fileName) override
    {
        normalised.push_back(fileName);
        return normaliseResult;
    }
    void LoadETTtablefromETPString() override
    {
        // Calling an empty std::function throws, so a test that sets no callback needs this guard.
        if (stageTemplateLoaded) stageTemplateLoaded();
    }
    int Check_Detail_Topology(bool, bool, QString& err) override
    {
        // The text is filled in just for a nonzero result; with 0 the caller's err stays as it
        // was.
        if (topologyError) err = QStringLiteral("разрыв контура");
        return topologyError;
    }
    int Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM() override { return elevationRow; }
};

class FakeChain : public CalcChainPort {
public:
    int chainResult = 0;
    std::string savedCopy;
    // Keeps the name alone and writes no file; a second save replaces the first name.
    void Save_SURF_TKR_Grids_To_TVLq(const std::string& f) override { savedCopy = f; }
    int MakeDimsChainTIRVELO_TVLQ(const std::string&, QString& text) override
    {
        // The text is set whatever chainResult is, so a failing chain also returns one.
        text = QString::fromUtf8("Цепь 1");
        return chainResult;
    }
    void MakeDimsChainTIRVELO_ERRORs_File(const std::string&) override {}
    QString Get_TIRVELO_DIMSOLV_ERROUT_CODE() override { return {}; }
    QString getLAST_ERR_LIST() override { return {}; }
    void MakeDimsChainTIRVELO_REZULTs_File(const std::string&, const QString&) override {}
};

}  // namespace tvl::testing
