// bridge/contour.cpp: contour-file reading (the lines through the one contour-line reader),
// record lookups and sequence directions.
#include "bridge/contour.h"

#include "bridge/bridge_text.h"
#include "ctrfile/tvl_ctrfile.h"

namespace bridge {

bool CtrReader::NextLine(std::string& line)
{
    while (std::getline(in_, line)) {
        if (!Trim(line).empty()) return true;
    }
    return false;
}

ReadResult CtrReader::ReadHeader(CtrHeader& h)
{
    std::string line;
    if (!NextLine(line)) return ReadResult::end;
    const auto read = tvl::ctr::read_CTR_header(line);
    if (!read) return ReadResult::malformed;
    h.maxX = read->xm, h.maxY = read->ym, h.operation = read->operationID, h.count = read->segSize;
    return ReadResult::ok;
}

ReadResult CtrReader::ReadCtrRecord(StrCTR& r)
{
    std::string line;
    if (!NextLine(line)) return ReadResult::end;
    tvl::TCTRline l;
    if (!tvl::ctr::read_CTR_LTR_ETR_file_SurfLine(line, l)) return ReadResult::malformed;
    r.sID = l.sID, r.coordDir = l.coordDir, r.sContour_ID = l.sContour_ID, r.stype = l.stype;
    r.sAttr = l.sAttr, r.sOwnerID = l.sOwnerID, r.sExtAxeLineID = l.sExtAxeLineID;
    r.x1 = l.x1, r.y1 = l.y1, r.x2 = l.x2, r.y2 = l.y2;
    return ReadResult::ok;
}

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

int SeqDirection(const std::vector<std::string>& seqs, int index)
{
    if (index < 0 || size_t(index) >= seqs.size()) return +1;
    const std::string& s = seqs[size_t(index)];
    size_t comma = s.find(',');
    if (comma == std::string::npos) return +1;
    return LeadingInt(s.substr(0, comma)) < 1 ? -1 : +1;
}

}  // namespace bridge
