// fuzz/fuzz_journal_drawing.cpp: any bytes as a drawing file opened through tavrix's journal server
// (its text form of segments, arcs, attributes, views and contours), then walked as the bridge
// walks a drawing; the same bytes stand as the journal file the server appends to.
#include "bridge/cad_automation.h"
#include "bridge/cad_journal.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace cad = bridge::cad;
    cad::JournalSettings s;
    s.journalPath = tvl::fuzz::inputFile("journal.txt", data, size);
    const std::string drawing = tvl::fuzz::inputFile("drawing.cdw", data, size);
    const std::shared_ptr<cad::Application> app = cad::OpenJournalServer(s);
    if (!app) return 0;
    const std::shared_ptr<cad::Doc2D> doc = app->newDocument2D();
    if (!doc || !doc->open(drawing, true)) return 0;
    // Every object of every kind, its attributes and its bounding box, as the readers ask.
    for (int kind : {0, 1, 2, 7, 26, 48}) {
        const std::shared_ptr<cad::Iterator> it = app->newIterator();
        if (!it || !it->start(kind, 0)) continue;
        for (int n = 0; n < 10000; ++n) {
            const cad::Ref r = it->step(n == 0 ? "F" : "N");
            if (!r) break;
            cad::RectParams rect;
            (void)doc->boundingBox(r, rect);
            (void)doc->exists(r);
            const std::shared_ptr<cad::Iterator> attrs = app->newIterator();
            if (attrs && attrs->startAttributes(r, {0, 0, 0, 0}, 0))
                for (int a = 0; a < 1000 && attrs->step(a == 0 ? "F" : "N"); ++a) {
                }
        }
    }
    return 0;
}
