// ctrfile/tvl_ctrfile.h: the one reader and writer of the contour files ("TIRVELO.CTR", ".LTR",
// ".ETR"): the contour segment record, the header and segment lines in free format, the
// main program's fixed-width line form, and the portions of a whole file.
//
// A contour file is a run of portions: a header line (largest X, largest Y, operation id, line
// count) followed by that many segment lines (seven integers sID, coordDir, sContour_ID, stype,
// sAttr, sOwnerID, sExtAxeLineID, then the reals x1, y1, x2, y2). Values are read free-format:
// separated by blanks or tabs, the rest of a line after the values skipped.
//
// Standard library only, so that every program that reads these files (the main program, the CAD
// bridge) can link it. Readers never throw: a value that does not read gives a coded status with
// the 1-based line of the file.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

/// One contour segment: its surface, direction, contour, type, attributes, owner and axis line,
/// its end points in model units, and the operation and stage values it carries.
struct TCTRline {
    std::int32_t sID = 0, coordDir = 0, sContour_ID = 0, stype = 0, sAttr = 0, sOwnerID = 0, sExtAxeLineID = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t operationID = 0, etap_IT = 0;
    float etap_Zmin = 0;
};

}  // namespace tvl

namespace tvl::ctr {

// --- free-format values ------------------------------------------------------------------------
/// True when the line holds nothing but blanks, tabs and line ends.
bool IsBlankLine(std::string_view line);
/// The values of a line: runs of characters between blanks, tabs and line ends.
std::vector<std::string_view> FreeFields(std::string_view line);
/// The whole field as a 32-bit integer: an optional sign, digits and nothing else.
bool ReadFreeInt(std::string_view field, std::int32_t& v);
/// The whole field as a finite real with "." whatever the locale (exponent allowed).
bool ReadFreeReal(std::string_view field, double& v);

// --- single lines --------------------------------------------------------------------------------
struct CtrHeaderLine {
    double xm = 0, ym = 0;  ///< largest X and Y of the portion
    std::int32_t operationID = 0, segSize = 0;
};
/// A header line: two reals and two integers, the rest of the line skipped; none when a value
/// does not read.
std::optional<CtrHeaderLine> read_CTR_header(std::string_view line);
/// A segment line into the first eleven fields of `OneSurf`; the other fields keep their values.
/// False (and `OneSurf` unchanged) when a value does not read.
bool read_CTR_LTR_ETR_file_SurfLine(std::string_view line, TCTRline& OneSurf);

/// How a real is rounded to its decimals.
enum class Rounding {
    /// As printf does: to the nearest, an exact tie to the even digit; a negative value that
    /// rounds to zero keeps its sign.
    nearest,
    /// An exact tie at the last decimal away from zero; a value that rounds to zero has no sign.
    tiesAwayFromZero,
};
/// A real with `decimals` decimals and ".", unpadded.
std::string FixedReal(double v, int decimals, Rounding rounding = Rounding::nearest);

/// The fixed-width form of the line writers. The main program's files round to the nearest and
/// keep a blank before a first value wider than its field; the normaliser's answers round a tie
/// away from zero and start such a value at the start of the line.
struct CtrLineForm {
    Rounding rounding = Rounding::nearest;
    bool blankBeforeWideFirstValue = true;
};
/// The normaliser's form.
inline constexpr CtrLineForm kNormaliserLineForm{Rounding::tiesAwayFromZero, false};

/// Header in the fixed widths: largest X 8.2, largest Y 17.2, operation 16, count 7.
std::string write_CTR_LTR_ETR_file_operHeader(float MAXpointX, float MAXpointY, std::int32_t operationID,
                                              std::int32_t segSize, const CtrLineForm& form = {});
/// Segment line: seven integers in 7 characters, x1 in 13.4, y1, x2, y2 in 17.4. A value wider
/// than its field is written whole after one blank, and so is a value after the first that fills
/// its field exactly, so it never runs into the value before it.
std::string write_CTR_LTR_ETR_file_SurfLine(const TCTRline& OneSurf, const CtrLineForm& form = {});
/// The same, written with CR LF to a stream.
void write_CTR_LTR_ETR_file_operHeader(std::ostream& OutFile, float MAXpointX, float MAXpointY,
                                       std::int32_t operationID, std::int32_t segSize);
void write_CTR_LTR_ETR_file_SurfLine(std::ostream& OutFile, const TCTRline& OneSurf);

// --- whole files ---------------------------------------------------------------------------------
/// Why a contour file could not be read.
enum class CtrReadCode : int { ok = 0, noFile = 1, cannotOpen = 2, badHeader = 3, badLine = 4, shortPortion = 5 };
struct CtrReadStatus {
    CtrReadCode code = CtrReadCode::ok;
    int line = 0;  ///< 1-based line of the file where reading failed
    bool ok() const { return code == CtrReadCode::ok; }
};

/// What a blank line before a header means: skipped, or a header that does not read (a blank
/// line then ends the file only when nothing but blank lines follows it).
enum class BlankLines { skipBeforeHeader, refuseBeforeHeader };

/// The lines of a contour file's bytes (CR LF or LF) with a reading position.
class CtrLineCursor {
public:
    explicit CtrLineCursor(std::string_view bytes, BlankLines blanks = BlankLines::skipBeforeHeader);
    /// True when no further portion follows: the rest of the file is blank or empty.
    bool atEnd() const;
    /// The header at the position; none with `st` set when it does not read or its count is
    /// negative, or when the file has ended.
    std::optional<CtrHeaderLine> nextHeader(CtrReadStatus& st);
    /// The next segment line; false with `st` set when the file has ended or the line does not read.
    bool nextSegment(TCTRline& seg, CtrReadStatus& st);
    /// Passes over `count` lines (another portion's); false with `st` set when the file ends first.
    bool skipLines(std::int32_t count, CtrReadStatus& st);
    /// The line read last, without its line end.
    std::string_view lastLine() const { return m_last; }
    /// 1-based number of the line read last.
    int lineNo() const { return m_lineNo; }
    /// Bytes left to read (bounds what a count taken from the file may reserve).
    std::size_t bytesLeft() const { return m_bytes.size() - m_pos; }
    /// True when every line has been read.
    bool exhausted() const { return m_pos >= m_bytes.size(); }

private:
    bool takeLine(std::string_view& line);
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    BlankLines m_blanks;
    std::string_view m_last;
    int m_lineNo = 0;
};

/// One portion: its header and its segment lines (operation id set from the header).
struct CtrPortion {
    CtrHeaderLine header;
    std::vector<TCTRline> lines;
};

/// The first portion of `operationID`. `found` false when the file has none; `header` is the
/// last header read either way.
struct CtrPortionFind {
    bool found = false;
    CtrHeaderLine header;
    std::vector<TCTRline> lines;
    CtrReadStatus status;
};
CtrPortionFind ReadCtrPortion(std::string_view bytes, std::int32_t operationID,
                              BlankLines blanks = BlankLines::skipBeforeHeader);

/// Every portion of the file; on a failure the portions read before it and the status.
struct CtrPortions {
    std::vector<CtrPortion> portions;
    CtrReadStatus status;
};
CtrPortions ReadAllCtrPortions(std::string_view bytes, BlankLines blanks = BlankLines::skipBeforeHeader);

}  // namespace tvl::ctr
