// bridge/contour.cpp: contour-file reading (through the one contour-file reader),
// record lookups and sequence directions.
#include "bridge/contour.h"

#include "bridge/bridge_text.h"
#include "ctrfile/tvl_ctrfile.h"

namespace bridge {

namespace {

StrCTR Record(const tvl::TCTRline& l)
{
    StrCTR r;
    r.sID = l.sID, r.coordDir = l.coordDir, r.sContour_ID = l.sContour_ID, r.stype = l.stype;
    r.sAttr = l.sAttr, r.sOwnerID = l.sOwnerID, r.sExtAxeLineID = l.sExtAxeLineID;
    r.x1 = l.x1, r.y1 = l.y1, r.x2 = l.x2, r.y2 = l.y2;
    return r;
}

}  // namespace

// Goes from header to header, passing over the segment lines of other operations, until one names
// `operation`. The first such portion is taken; later ones are not looked at.
CtrPortionRead ReadCtrPortion(std::string_view bytes, int operation)
{
    using Outcome = CtrPortionRead::Outcome;
    CtrPortionRead r;
    tvl::ctr::CtrLineCursor c(bytes);
    tvl::ctr::CtrReadStatus st;
    while (true) {
        if (c.atEnd()) {
            r.outcome = Outcome::notFound;
            return r;
        }
        const auto h = c.nextHeader(st);
        if (!h) {
            r.outcome = Outcome::malformed;
            return r;
        }
        if (h->operationID == operation) {
            r.header = CtrHeader{h->xm, h->ym, h->operationID, h->segSize};
            break;
        }
        // A portion that cannot be skipped in full ends the search as notFound, while an
        // unreadable header above ends it as malformed.
        if (!c.skipLines(h->segSize, st)) {
            r.outcome = Outcome::notFound;
            return r;
        }
    }
    for (int i = 0; i < r.header.count; ++i) {
        tvl::TCTRline l;
        // Records read before a bad line stay in r.records: DrawContour draws them first and
        // reports the error afterwards.
        if (!c.nextSegment(l, st)) {
            r.outcome = Outcome::malformed;
            return r;
        }
        r.records.push_back(Record(l));
    }
    return r;
}

// The pointer goes into `ctr`, so it holds only until that vector is changed or destroyed.
const StrCTR* FindCtrBySurf(const std::vector<StrCTR>& ctr, int surface)
{
    for (const StrCTR& r : ctr)
        if (r.sID == surface) return &r;
    return nullptr;
}

std::vector<StrCTR> CollectCtrBySurf(const std::vector<StrCTR>& ctr, int surface)
{
    std::vector<StrCTR> out;
    for (const StrCTR& r : ctr)
        if (r.sID == surface) out.push_back(r);
    return out;
}

// The surface's first record is passed over even when it has the bit itself: sAttr values 4, 1, 4
// give the third record.
const StrCTR* FindCtrAlternate(const std::vector<StrCTR>& ctr, int surface)
{
    bool seenFirst = false;
    for (const StrCTR& r : ctr) {
        if (r.sID != surface) continue;
        if (!seenFirst) {
            seenFirst = true;
            continue;
        }
        if (r.sAttr & kAttrAlternate) return &r;
    }
    return nullptr;
}

// For example, "0,5" gives -1, while "1,5" and "7" give +1.
int SeqDirection(const std::vector<std::string>& seqs, int index)
{
    if (index < 0 || size_t(index) >= seqs.size()) return +1;
    const std::string& s = seqs[size_t(index)];
    size_t comma = s.find(',');
    if (comma == std::string::npos) return +1;
    return LeadingInt(s.substr(0, comma)) < 1 ? -1 : +1;
}

}  // namespace bridge
