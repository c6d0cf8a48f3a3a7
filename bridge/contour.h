// bridge/contour.h: contour records of a drawing, the reading of an operation's portion of the
// contour file and the lookups over its records, and the directions of the contour sequences.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// One segment line of the contour file.
struct StrCTR {
    int sID = 0;
    int coordDir = 0;
    int sContour_ID = 0;
    int stype = 0;
    int sAttr = 0;
    int sOwnerID = 0;
    int sExtAxeLineID = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Drawing flags of sAttr.
inline constexpr int kAttrWithAttribute = 1;
inline constexpr int kAttrWithoutAttribute = 2;
inline constexpr int kAttrAlternate = 4;
inline constexpr int kAttrBold = 16;

// Surface number categories of cone sides.
inline constexpr int kConeOpenFirst = 1001, kConeOpenLast = 1999;
inline constexpr int kConeCloseFirst = 2001, kConeCloseLast = 2999;
inline constexpr int kConeSpecialAbove = 3000;

inline constexpr int kTypeAxis = 4;
inline constexpr int kNoCoord = -11111;

// The header of one portion of a contour file.
struct CtrHeader {
    double maxX = 0, maxY = 0;
    int operation = 0;
    int count = 0;
};

// The portion of one operation in a contour file's bytes, read by the contour-file reader the
// main program reads the file with: blank lines are passed over before a header only, and a
// portion cut short by the end of the file holds no further operation.
struct CtrPortionRead {
    enum class Outcome { ok, notFound, malformed };
    Outcome outcome = Outcome::ok;
    CtrHeader header;             // of the portion found
    std::vector<StrCTR> records;  // its lines, up to the first that does not read (malformed)
};
CtrPortionRead ReadCtrPortion(std::string_view bytes, int operation);

// The first record of `ctr` with that surface number, or none.
const StrCTR* FindCtrBySurf(const std::vector<StrCTR>& ctr, int surface);
// Every record of that surface in order.
std::vector<StrCTR> CollectCtrBySurf(const std::vector<StrCTR>& ctr, int surface);
// The first record after the surface's first one whose sAttr has the alternate bit, when the
// surface has at least two records; else none.
const StrCTR* FindCtrAlternate(const std::vector<StrCTR>& ctr, int surface);

// +1 or -1 for sequence `index` of `seqs`: the text before the first comma as a decimal
// integer, below 1 gives -1; a text without a comma gives +1. An index that names no sequence
// gives +1.
int SeqDirection(const std::vector<std::string>& seqs, int index);

}  // namespace bridge
