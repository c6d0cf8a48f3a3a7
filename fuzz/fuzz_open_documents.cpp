// fuzz/fuzz_open_documents.cpp: any bytes as tavrix's list of the documents already open in the CAD
// system (TAVRIK_OPEN_DOCUMENTS).
#include "bridge/cad_journal.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bridge::cad::JournalSettings s;
    s.journalPath = (tvl::fuzz::scratchFolder() / "journal.txt").string();
    s.openDocumentsPath = tvl::fuzz::inputFile("open.txt", data, size);
    std::filesystem::remove(s.journalPath);
    auto app = bridge::cad::OpenJournalServer(s);
    return 0;
}
