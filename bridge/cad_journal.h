// bridge/cad_journal.h: the journal server, the TAVRIK automation server of this platform.
//
// The real server cannot run here. This implementation answers every call of cad_automation.h
// as the bridge expects (documents, objects and their references, attribute types and rows,
// iterators, the 3-D part) and writes one journal line per call with its arguments and result,
// e.g. `doc2d#1.segment(0, 0, 10, 0, 1) -> #7`. Drawings are kept in memory; opening an existing
// drawing reads the drawing file in the server's own text form (below). It never saves.
//
// Settings (environment):
//   TAVRIK_JOURNAL         the journal file (appended to); without it there is no server.
//   TAVRIK_OPEN_DOCUMENTS  optional text file, one path a line, of documents already open in
//                          the CAD system (paths ending in ".m3d" are parts, others drawings).
//
// Drawing file form (UTF-8, one object a line, "#" starts a comment line):
//   segment x1 y1 x2 y2 style
//   arc xc yc r a1 a2 v6 v7 direction style
//   curve x1 y1 x2 y2                      (an object of kind 48)
//   attr k1 k2 k3 k4 library | v1 | v2 ... (attribute of the object above; values as texts)
//   view [0]                               (an object of kind 7; "view 0" refers to nothing)
//   contour                                (kind-26 object of the view above; items until "end")
//   other kind                             (an object of another kind, inside a contour)
//   end
#pragma once

#include "bridge/cad_automation.h"

#include <memory>
#include <string>

namespace bridge::cad {

struct JournalSettings {
    std::string journalPath;        // empty: no server
    std::string openDocumentsPath;  // empty: no documents open before the run
};

// Reads TAVRIK_JOURNAL and TAVRIK_OPEN_DOCUMENTS.
JournalSettings JournalSettingsFromEnvironment();

// Finds no running server; creates a journal server when the settings name a journal that can
// be opened for writing, else none.
class JournalLocator : public ServerLocator {
public:
    explicit JournalLocator(JournalSettings settings) : settings_(std::move(settings)) {}
    std::shared_ptr<Application> running(const std::string& progId) override;
    std::shared_ptr<Application> create(const std::string& progId) override;

private:
    JournalSettings settings_;
};

// A journal server writing to `settings.journalPath`; null when the journal cannot be opened.
std::shared_ptr<Application> OpenJournalServer(const JournalSettings& settings);

}  // namespace bridge::cad
