// drafting/tvl_zorora_build.h: turns the drafting board's sketch into the part's model: contour
// order, walk checks, type literals from turns, cone pairs (with the special cone surface), one
// drawing-dimension row per surface with roots, prefixes and layer rows, coordinates, and the
// contour descriptions; the result is handed to the main window's tables through the host.
#pragma once

#include "drafting/tvl_zorora.h"
#include "drafting/tvl_zorora_sort.h"

#include <functional>
#include <string>
#include <vector>

namespace tvl {

constexpr int kAddChangesContourTag = 1000;  ///< menu tag of "update the model" (add to the tables)
constexpr int kMaxSubContours = 4;
constexpr int kNotSetSurf = -11111;

// --- type helpers --------------------------------------------------------------------------------
int GetRotateSurfTypeViaNodesPair(const TNodesLink& prev, const TNodesLink& cur, int AxeDir);
int GetSubCtrRotateSurfTypeViaNodesPair(const TNodesLink& prev, const TNodesLink& cur, int AxeDir, int SubCTRsurfID);
std::string GetStrRotateTVLSurfType(int code);
std::string GetStrRotateTVLSurfTypeNominalPref(const std::string& literal, int AxeDir);
int Get_R_D_coeffViaNominalPref(const std::string& pref);
std::string GetNomZnakXTO_COATviaSurfLiterTYPE(int XTO_COAT, const std::string& literal);

/// Numbers listed twice are reported (warning) and give -1; else the number of fields.
/// `redSlots` receives the pairs whose field shows the error colour.
int Check_Surf_ID_Unic(TZororaModel& model, bool ShowOkMessage, std::vector<int>* redSlots = nullptr);

/// Colour class of a number field's text: crOK 0, crWarning 1, crError 2, crSpecial 3, -1 unchanged.
constexpr int crOK = 0, crWarning = 1, crError = 2, crSpecial = 3, crNone = -1;
int SurfIDColourClass(std::string_view text);

enum class BuildResult { handedOver, stopped };

class TZororaContourBuilder {
public:
    explicit TZororaContourBuilder(TZororaModel& model) : m_model(model) {}

    /// Called for every pair the build finds faulty (the board draws it as the error line).
    std::function<void(const TNodesLink&)> markFaulty;

    /// `SHELL_pupMakeContourClick`: a replacing build with the narrow node search.
    BuildResult SHELL_pupMakeContourClick();
    /// `pupMakeContourClick`; tag 1000 adds to the tables, anything else replaces them.
    BuildResult pupMakeContourClick(int menuTag);

    // Results of the last build, for the tests and the window.
    int MainAxeDir = 0;
    int m = 0;                     ///< main contour length
    std::vector<TNodesLink> work;  ///< 1-based working contour
    std::vector<int> num;          ///< 1-based working numbers
    std::vector<std::string> lit;  ///< 1-based type literals
    std::vector<int> coneList;
    std::vector<std::string> subDescriptions;
    std::string mainDescription;
    std::string summary;

    int GetDistBetweenNodesPair(const TNodesLink& A, const TNodesLink& B, int dir, bool SubContour) const;
    std::string _MakeStrCtr(int iStart, int iEnd, int surfMainCtr1, int surfMainCtr2);

private:
    /// ok: the model was handed over; stop: the build ends here; restart: the contour was mended,
    /// build again; goOn: a step of the build passed, the next one follows.
    enum class Step { ok, stop, restart, goOn };
    /// One build: the steps below in their order, each ending the build unless it goes on.
    Step buildOnce(int menuTag);
    /// Unique numbers, the sort of the nodes, at least four surfaces.
    Step sortSurfaces();
    /// The main axis (or the flat part's bottom): `s` 0 when it is the first sorted surface, 1
    /// when the last (it then opens the working contour).
    Step findMainAxis(int& s);
    /// The working contour after the axis, up to the next axis or flat bottom (m surfaces).
    Step takeWorkingContour(int s);
    /// Sorted by number, the main contour is followed along its joints when consecutive numbers
    /// are not joined (a part numbered by kinds); the numbers stay.
    void followJointsOfMainContour();
    /// A flat part sorted by number: the bottom the project names (option
    /// MAIN_DETAIL_AXE_OR_FLAT_SURF) becomes the first sorted surface when the board holds it.
    void takeProjectBottomFirst();
    /// The axis contact and the orientation of the main contour; `apart` when the axis does not
    /// touch the contour.
    Step orientMainContour(bool& apart);
    /// Each surface meets the next end to end; a cone side that does not may be mended (restart).
    Step walkMainContour(bool apart);
    /// The type literals of the main contour and the pairing of the cone sides.
    Step nameSurfacesAndPairCones();
    /// The rows of the main contour.
    Step addMainContourRows();
    /// The starts of the sub-contours (subStarts, subEnd).
    void findSubContours();
    /// Sub-contour q (1-based): its orientation, its joins to the main contour, its rows.
    Step buildSubContour(int q);
    /// Asks whether to replace the drawing table or to add the changes to it.
    Step confirmTransfer(bool replace);
    /// The rows' end points as drawn, scaled, Y upwards.
    Step placeRowsOnDrawing();
    /// The contour lists and the summary the engineer confirms.
    Step confirmSummary(std::vector<int>& mainList, std::vector<int>& subList);
    /// Hands the model over to the main window's tables and options.
    void handOver(bool replace, const std::vector<int>& mainList, const std::vector<int>& subList);
    TNodesLink& sortedPair(int k);
    int sortedNum(int k) const;
    /// The end (one past the last surface) of sub-contour q (1-based).
    int subContourEnd(int q) const;
    Step stop(const std::string& text, bool error = false);
    void fault(int pos);
    bool insertSpecialConeSurface(int i);
    bool _MakeZororaData(int kulStart, int KulEnd, int AxeDir, int iContour);
    void addRow(const std::string& nr, int kr, const std::string& vp, const std::string& dr, const std::string& nom,
                const std::string& bo);
    int positionOf(int number) const;

    TZororaModel& m_model;
    int n = 0;
    int mainRoot[2] = {0, 0};
    int rows = 0;
    std::vector<int> subStarts;  ///< working positions of the sub-contours' axes
    int subEnd = 0;              ///< one past the last sub-contour surface taken
};

}  // namespace tvl
