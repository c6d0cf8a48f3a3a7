// drafting/tests/zorora_fake_host.h: a host that records the board's messages and answers OK/Cancel
// from a script.
#pragma once

#include "drafting/tvl_zorora.h"

#include <deque>
#include <string>
#include <vector>

namespace tvl::test {

// Replaces the program's windows with plain fields, so a test can script replies beforehand and
// inspect calls afterwards. Warnings, errors, information and questions go into one messages list
// in call order, each tagged with its kind. OK/Cancel questions draw on okAnswers, the other
// confirmations on answers, and an empty queue agrees. Settings written by the board stay in
// fields for the test to read, and addPair below fills the board itself.
struct RecordingZororaHost : ZororaHost {
    struct Msg {
        std::string kind, caption, text;
    };
    std::vector<Msg> messages;
    std::deque<bool> okAnswers;  ///< empty: OK
    bool mainWindowClosed = false;
    TContourSeqs seqs;
    // Holds just the latest text and is kept apart from messages, so a check that messages is
    // empty does not cover it.
    std::string boardWarning;
    int exports = 0;

    void warning(std::string_view c, std::string_view t) override
    {
        messages.push_back({"warning", std::string(c), std::string(t)});
    }
    void error(std::string_view c, std::string_view t) override
    {
        messages.push_back({"error", std::string(c), std::string(t)});
    }
    bool okCancel(std::string_view c, std::string_view t) override
    {
        messages.push_back({"okcancel", std::string(c), std::string(t)});
        // The question is already recorded here, so it can be checked even when no reply was
        // scripted.
        if (okAnswers.empty()) return true;
        const bool a = okAnswers.front();
        okAnswers.pop_front();
        return a;
    }
    void plainMessage(std::string_view c, std::string_view t) override
    {
        messages.push_back({"plain", std::string(c), std::string(t)});
    }
    void closeMainWindow() override { mainWindowClosed = true; }
    void information(std::string_view c, std::string_view t) override
    {
        messages.push_back({"info", std::string(c), std::string(t)});
    }
    TContourSeqs contourDescriptions() override { return seqs; }
    void showBoardWarning(std::string_view t) override { boardWarning = t; }
    std::deque<int> answers;  ///< confirmations; empty: Yes
    // Five entries allow indexes 0 to 4; at() throws std::out_of_range for others.
    std::vector<std::string> contours = std::vector<std::string>(5);
    std::vector<int> mainList, subList;
    bool lastReplace = false, lastSurfsOnly = false;
    bool rotationOption = false;
    void setRootsAndSurfListToSURFandTKR(bool clear, bool surfsOnly, const std::vector<int>& m,
                                         const std::vector<int>& s) override
    {
        // The counter grows with each export, while the fields below keep only the arguments of
        // the last one.
        ++exports;
        lastReplace = clear;
        lastSurfsOnly = surfsOnly;
        mainList = m;
        subList = s;
    }
    // Both kinds of confirmation take from this one queue, so replies must be scripted in the
    // order the questions are asked.
    int nextAnswer()
    {
        if (answers.empty()) return 6;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    int confirmation(std::string_view c, std::string_view t) override
    {
        messages.push_back({"question", std::string(c), std::string(t)});
        return nextAnswer();
    }
    int confirmationYesNoPopUp(std::string_view c, std::string_view t, int) override
    {
        messages.push_back({"popup", std::string(c), std::string(t)});
        return nextAnswer();
    }
    void setContourToParameters_Norlith_VX(int k, std::string_view t) override { contours.at(std::size_t(k)) = t; }
    void DownLoad_opt_DETAIL_3D_TYPE(bool r) override { rotationOption = r; }
    int mainSurface = -11111;  ///< option MAIN_DETAIL_AXE_OR_FLAT_SURF
    int mainSurfaceOption() override { return mainSurface; }
    // One string serves reading and writing, so what a command stores is what the next read
    // returns.
    std::string zagText;
    std::string zagSurfacesText() override { return zagText; }
    void setZagSurfacesText(std::string_view t) override { zagText = t; }
    int edited = 0;
    void markProjectEdited() override { ++edited; }
    int tmpFilesCleared = 0;
    void ClearTIRVELOTmpFiles() override { ++tmpFilesCleared; }
    // Stays -1 until an item index is set, which separates no call from index 0.
    int planUseZag = -1;
    void setPlanUseZag(int itemIndex) override { planUseZag = itemIndex; }
};

/// Puts a pair with its number field into slot i and marks its nodes.
inline void addPair(TZororaModel& m, int i, TGridPoint a, TGridPoint b, std::string number, int kind = surfType_NORMAL,
                    TGridPoint edit = {NOVAL, NOVAL})
{
    // Neither the slot nor the points are checked here; the caller must keep them within the
    // board.
    m.AllNodesPair[i].P = {a, b};
    m.MakeEditField(i, number, kind, edit.X, edit.Y);
    // Joined pairs may share a node, since marking a cell twice leaves the same star.
    m.DispGrid[a.X][a.Y] = cSTAR;
    m.DispGrid[b.X][b.Y] = cSTAR;
}

}  // namespace tvl::test
