// bridge/contour.cpp: contour-file reading, record lookups and sequence directions.
#include "bridge/contour.h"

#include "bridge/bridge_text.h"

#include <sstream>

namespace bridge {

bool CtrReader::NextLine(std::string& line)
{
    while (std::getline(in_, line)) {
        if (!Trim(line).empty()) return true;
    }
    return false;
}

namespace {

// Reads `n` blank-separated values of the line: integers where `isInt` says so, else reals.
bool Fields(const std::string& line, const std::vector<bool>& isInt, std::vector<double>& out)
{
    std::istringstream ls(line);
    std::string tok;
    out.clear();
    for (bool wantInt : isInt) {
        if (!(ls >> tok)) return false;
        if (wantInt) {
            auto v = WholeInt(tok);
            if (!v) return false;
            out.push_back(*v);
        } else {
            auto v = WholeDouble(tok);
            if (!v) return false;
            out.push_back(*v);
        }
    }
    return true;
}

}  // namespace

ReadResult CtrReader::ReadHeader(CtrHeader& h)
{
    std::string line;
    if (!NextLine(line)) return ReadResult::end;
    std::vector<double> f;
    if (!Fields(line, {false, false, true, true}, f)) return ReadResult::malformed;
    h.maxX = f[0], h.maxY = f[1], h.operation = int(f[2]), h.count = int(f[3]);
    return ReadResult::ok;
}

ReadResult CtrReader::ReadCtrRecord(StrCTR& r)
{
    std::string line;
    if (!NextLine(line)) return ReadResult::end;
    std::vector<double> f;
    if (!Fields(line, {true, true, true, true, true, true, true, false, false, false, false}, f))
        return ReadResult::malformed;
    r.sID = int(f[0]), r.coordDir = int(f[1]), r.sContour_ID = int(f[2]), r.stype = int(f[3]);
    r.sAttr = int(f[4]), r.sOwnerID = int(f[5]), r.sExtAxeLineID = int(f[6]);
    r.x1 = f[7], r.y1 = f[8], r.x2 = f[9], r.y2 = f[10];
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
