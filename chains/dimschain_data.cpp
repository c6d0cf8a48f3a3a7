// chains/dimschain_data.cpp: reading the project copy, the route between the closing link's
// surfaces (Dijkstra, checked by Bellman-Ford), the links along it and their layout positions.
#include "chains/dimschain_data.h"

#include "model/tnvx_dim_nom.h"
#include "model/tvl_tnvx_graph_cycle_connect.h"
#include "model/tvl_xto_coat.h"
#include "model/vorlane_graphs_bellmanford.h"
#include "model/vorlane_graphs_dijkstra.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tvl {
namespace {

constexpr std::size_t kModelString = 50;

/// At most 50 bytes, cut before a character's continuation bytes so that UTF-8 stays whole.
std::string cut50(std::string s)
{
    // The limit counts bytes, not characters. One ASCII letter followed by 25 two-byte letters
    // makes 51 bytes; byte 50 is a continuation byte, so the cut moves back to 49 and keeps 24 of
    // the two-byte letters.
    if (s.size() <= kModelString) return s;
    std::size_t n = kModelString;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    return s;
}

/// Words between separators; a run of separators counts as one (empty words are not words).
std::vector<std::string> words(std::string_view s, std::string_view seps)
{
    // Because separator runs collapse, "10,20,,5" has three words and the 5 moves into third
    // place. A field holding only a blank is still a word and keeps the later fields in position.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && seps.find(s[i]) != std::string_view::npos) ++i;
        if (i >= s.size()) break;
        std::size_t j = i;
        while (j < s.size() && seps.find(s[j]) == std::string_view::npos) ++j;
        out.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

/// A strict 32-bit integer (trimmed); nullopt for anything else, an empty text included.
bool strictInt(std::string_view s0, std::int32_t& v)
{
    const std::string s(tvl::trimWhitespace(s0));
    if (s.empty()) return false;
    const char* b = s.data();
    // std::from_chars does not accept a leading plus, so it is stepped over here.
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    // The end check rejects trailing text and the error code rejects overflow. For "12a" v already
    // holds 12 although the result is false, so a caller that goes on must reset it.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Splits at line feeds and drops carriage returns, so both line-ending styles work. Empty lines
// are kept because the reader's line numbers count them.
std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string cur;
    for (char c : bytes) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    // Keeps a last line without a line feed, while a text ending in one gets no extra empty line.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

/// The code page of the copy's model sections ([COMMONDATA] CODEPAGE), 1251 when not named.
CodePage modelCodePage(const std::vector<std::string>& lines)
{
    bool in = false;
    for (const std::string& raw : lines) {
        const std::string l(tvl::trimWhitespace(raw));
        if (!l.empty() && l.front() == '[') {
            in = l == "[COMMONDATA]";
            continue;
        }
        if (!in) continue;
        const auto eq = l.find('=');
        if (eq == std::string::npos) continue;
        std::string key(tvl::trimWhitespace(l.substr(0, eq)));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        if (key != "CODEPAGE") continue;
        std::string v = l.substr(eq + 1);
        // Cuts a trailing remark, so "866 ; text" gives "866"; with no semicolon the whole value
        // stays.
        v = std::string(tvl::trimWhitespace(v.substr(0, v.find(';'))));
        std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        if (v == "866") return CodePage::CP866;
        if (v == "UTF8") return CodePage::UTF8;
        // A value other than the two above ends the search with 1251 as well; a later CODEPAGE key
        // is not consulted.
        return CodePage::CP1251;
    }
    return CodePage::CP1251;
}

// Expects a trimmed line. A row needs at least two comma-separated words, which is why the
// dimension reader may use w[1] without a size check.
bool skippedLine(const std::string& l) { return l.empty() || l.front() == ';' || words(l, ",").size() < 2; }

}  // namespace

T_SURFline Reset_T_SURFline() { return T_SURFline{}; }
T_DimensionChain Reset_DimensionChain() { return T_DimensionChain{}; }

// An alias comes out as alias, dot, base surface: alias 3 of surface 12 gives "3.12". A surface
// without an alias is written as its plain number.
std::string Get_Alias_DOT_SurfID(std::int32_t n)
{
    const std::int32_t alias = getNativeAliasID(n);
    if (alias == 0) return std::to_string(n);
    return std::to_string(alias) + "." + std::to_string(getNativeSURF_from_aliasIDbaseSURF(n));
}

// Number 0 is reserved for the closing link. The fixed-tolerance letter is tested first and wins
// if both flags are set; number 3 with only the compensation flag gives "C3".
std::string get_dim_name(std::int32_t n, bool PrefixedTolerance, bool CompensationChain)
{
    if (n == 0) return "Z0";
    if (PrefixedTolerance) return "F" + std::to_string(n);
    if (CompensationChain) return "C" + std::to_string(n);
    return "A" + std::to_string(n);
}

TDimsChain::TDimsChain(TErrState& errState, PlatformMessageBox& box) : errDC(errState), m_box(box) {}

void TDimsChain::messageBox(const std::string& text)
{
    m_box.show(QStringLiteral("A'TIRVELO-Q"), QString::fromStdString(text), mb::OK);
}

// ---- reading ------------------------------------------------------------------------------------

void TDimsChain::ResetProjectCopy()
{
    // Clears what the reader fills, so a second read does not mix with the first. The route and
    // the links are not touched here; the methods that build them clear them.
    aNR.clear();
    aKR.clear();
    aUnicSURFs_N.clear();
    aNR_norm.clear();
    aKR_norm.clear();
    arrSURFlines.clear();
    arrDIMlines.clear();
    aUnicSURFs.clear();
    zamDimensionChain = Reset_DimensionChain();
    zamDimensionChainfind = false;
    compensDimensionChainfind = false;
    compensDimensionChainNR = compensDimensionChainKR = kNoValue;
}

int TDimsChain::Read_TIRVELO_TVLq_file_GSURF_GTKR(const std::string& fileName)
{
    std::ifstream f;
    TOsUtils os(m_box);
    if (!os.AssignResetFile(f, fileName)) {
        // Drops the previous project's rows, so a failed open does not leave them looking like the
        // requested file.
        ResetProjectCopy();
        return errDC.getERRORmsg(errReadTVLqfile, {fileName});
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return ReadProjectCopyBytes(ss.str());
}

// Reads the surfaces first and the dimensions second, because each dimension row is checked
// against the known surfaces. Returns 0 or the recorded error; after an error the arrays hold the
// rows read up to that point.
int TDimsChain::ReadProjectCopyBytes(const std::string& bytes)
{
    ResetProjectCopy();
    const std::vector<std::string> lines = splitLines(bytes);
    // Found before any row is read, so the tags are recoded correctly wherever [COMMONDATA] stands
    // in the file.
    const CodePage tagCodePage = modelCodePage(lines);

    // Surfaces.
    std::size_t i = 0;
    while (i < lines.size() && tvl::trimWhitespace(lines[i]) != "[surfsPARAM]") ++i;
    // Without the section no surface is known, and the first dimension row that reaches the
    // surface check is refused.
    if (i < lines.size()) {
        for (++i; i < lines.size(); ++i) {
            const std::string l(tvl::trimWhitespace(lines[i]));
            if (l.find('[') != std::string::npos) break;
            if (skippedLine(l)) continue;
            const std::string key(tvl::trimWhitespace(l.substr(0, l.find('='))));
            // An asterisk in the key marks a commented row, skipped before the number check so
            // that it raises no error.
            if (key.find('*') != std::string::npos) continue;
            std::int32_t id = 0;
            if (!strictInt(key, id)) return errDC.getERRORmsg(errBadTVLqfileGSURF, {key});
            // Splitting at both characters makes the key word 0: "12=3,1" gives surface 12, type 3
            // and direction 1.
            const std::vector<std::string> w = words(l, ",=");
            const std::string sType = w.size() > 1 ? std::string(tvl::trimWhitespace(w[1])) : std::string();
            const std::string sDir = w.size() > 2 ? std::string(tvl::trimWhitespace(w[2])) : std::string();
            // A missing type or direction stays 0; only a text that is no integer is an error.
            std::int32_t type = 0, dir = 0;
            if (!sType.empty() && !strictInt(sType, type)) return errDC.getERRORmsg(errBadTVLqfileGSURFtype, {sType});
            if (!sDir.empty() && !strictInt(sDir, dir)) return errDC.getERRORmsg(errBadTVLqfileGSURFdir, {sDir});
            // A repeated surface number is passed over silently, so its first row counts.
            if (IsInSet0(id, aUnicSURFs, 0, NotFindInSet) != NotFindInSet) continue;
            if (int(aUnicSURFs.size()) >= dimschain::_MAX_SURFS_)
                return errDC.getERRORmsg(errBadTVLqfileTooManyRows,
                                         {std::string("surfsPARAM"), (long long)dimschain::_MAX_SURFS_});
            // Filled together with arrSURFlines, so equal indexes in the two arrays belong to the
            // same surface.
            aUnicSURFs.push_back(id);
            T_SURFline s = Reset_T_SURFline();
            s.sID = id;
            s.coordDir = dir;
            s.sContour_ID = 1;
            s.stype = type;
            s.sAttr = 1;
            s.sOwnerID = kNoValue;
            s.sExtAxeLineID = std::int32_t(i);  // corrected below to the line within the section
            arrSURFlines.push_back(s);
        }
    }
    // Line numbers within [surfsPARAM] count from the line after its header.
    {
        std::size_t h = 0;
        while (h < lines.size() && tvl::trimWhitespace(lines[h]) != "[surfsPARAM]") ++h;
        for (T_SURFline& s : arrSURFlines) s.sExtAxeLineID -= std::int32_t(h);
    }

    // Dimension rows, in every [dimsPARAM] section.
    int lineNo = 0;
    // The address of a bad row is its place among the rows the core's input would count (not
    // commented, not empty), not its line in the section: the caller writes it into the error
    // file in the core's layout, and the main window maps a core row to the grid by skipping the
    // commented rows, so a line number would put the mark one row down for every commented row
    // above it.
    int dataRow = 0;
    bool inDims = false;
    for (const std::string& raw : lines) {
        const std::string l(tvl::trimWhitespace(raw));
        // The counters restart with each section, while the rows of several sections collect in
        // the same arrays.
        if (l == "[dimsPARAM]") {
            inDims = true;
            lineNo = 0;
            dataRow = 0;
            continue;
        }
        if (!inDims) continue;
        if (l.find('[') != std::string::npos) {
            inDims = false;
            continue;
        }
        // Counts each line of the section, commented and empty ones included, unlike dataRow; it
        // becomes the row's lineNo and the fallback tag.
        ++lineNo;
        if (skippedLine(l)) continue;
        const std::vector<std::string> w = words(l, ",");
        const std::string first(tvl::trimWhitespace(w[0]));
        if (first.empty() || first.find('*') != std::string::npos) continue;
        // Counted before the checks below, so a row skipped with the XTO/COAT warning still keeps
        // its place in the numbering.
        ++dataRow;
        // The first word carries the row key too: in "5=12,34,50.5" NR is 12 and KR is 34. A first
        // word without an equals sign is taken whole.
        const auto eq = first.find('=');
        std::int32_t NR = -1, KR = -1;
        // The reset discards a number that strictInt() may have read only in part.
        if (!strictInt(eq == std::string::npos ? first : first.substr(eq + 1), NR)) NR = -1;
        if (!strictInt(w[1], KR)) KR = -1;
        // Such a row is reported and left out of the chain, but unlike the errors below it does
        // not stop the reading.
        if (GetNativeSurfIDfromXTOorCOAT(NR) != 0 || GetNativeSurfIDfromXTOorCOAT(KR) != 0) {
            errDC.getERRORmsg(warnDimChainXTO_COAT_dim, {(long long)NR, (long long)KR});
            continue;
        }
        // 0 is never a surface of a dimension (the graph of the dimensions has no vertex for it),
        // even when a surface row is keyed 0.
        if (NR == 0 || IsInSet0(NR, aUnicSURFs, 0, NotFindInSet) == NotFindInSet)
            return errDC.getERRORmsg(errBadTVLqfileGTKR, {(long long)NR}, {_TKR_GRID_, dataRow});
        if (KR == 0 || IsInSet0(KR, aUnicSURFs, 0, NotFindInSet) == NotFindInSet)
            return errDC.getERRORmsg(errBadTVLqfileGTKR, {(long long)KR}, {_TKR_GRID_, dataRow});
        if (int(arrDIMlines.size()) >= dimschain::_MAX_DIMS_)
            return errDC.getERRORmsg(errBadTVLqfileTooManyRows,
                                     {std::string("dimsPARAM"), (long long)dimschain::_MAX_DIMS_},
                                     {_TKR_GRID_, dataRow});

        T_DimensionItemSet d;
        d.iNR = NR;
        d.iKR = KR;
        d.iNOP = -1000;
        d.lineNo = lineNo;
        // The words after the two surfaces are nominal, upper deviation, lower deviation, one
        // unread word and the tag. Short rows leave the missing texts empty.
        std::string N = w.size() > 2 ? std::string(tvl::trimWhitespace(w[2])) : std::string();
        std::string BO = w.size() > 3 ? std::string(tvl::trimWhitespace(w[3])) : std::string();
        std::string HO = w.size() > 4 ? std::string(tvl::trimWhitespace(w[4])) : std::string();
        std::string TAG = w.size() > 6 ? std::string(tvl::trimWhitespace(w[6])) : std::string();
        if (TAG.empty())
            TAG = std::to_string(lineNo);
        else
            TAG = recode(TAG, tagCodePage, CodePage::UTF8);
        const bool comp = N.find(_Reshetka_compensDimChain_) != std::string::npos;
        if (comp) {
            // The flag is reset only by ResetProjectCopy(), so the one permitted compensating link
            // is counted across all dimension sections.
            if (compensDimensionChainfind)
                return errDC.getERRORmsg(errBadTVLqfileChaincompensationUnitNotUnic, {}, {_TKR_GRID_, dataRow});
            compensDimensionChainfind = true;
            compensDimensionChainNR = NR;
            compensDimensionChainKR = KR;
            // The mark is removed before the nominal is cleaned and parsed.
            N.erase(std::remove(N.begin(), N.end(), _Reshetka_compensDimChain_), N.end());
            // The compensating link's deviations are a result of the direct task, so those in the
            // row are dropped; this also keeps PrefixedTolerance false.
            BO.clear();
            HO.clear();
        }
        d.CompensationChain = comp;
        // The sign is kept apart from the size: a minus anywhere in the nominal gives -1, and the
        // number itself is later taken as an absolute value. N must still be uncleaned here.
        d.iZNAK = N.find('-') != std::string::npos ? -1 : 1;
        d.sBO = cut50(BO);
        d.sHO = cut50(HO);
        // One filled deviation is enough to fix the link's tolerance; the direct task then leaves
        // the link alone and subtracts its share.
        d.PrefixedTolerance = !comp && (!BO.empty() || !HO.empty());
        d.sNOM = cut50(Clear_TKR_Nom(cut50(N)));
        d.sTAG = cut50(TAG);
        arrDIMlines.push_back(d);
        aNR.push_back(NR);
        aKR.push_back(KR);
        if (N.find(_Gaijin_zamDimChain_) != std::string::npos) {
            if (zamDimensionChainfind)
                return errDC.getERRORmsg(errBadTVLqfileChainZAMnotUnic, {}, {_TKR_GRID_, dataRow, 5});
            zamDimensionChainfind = true;
            // The row was appended first because this lookup searches arrDIMlines. Passing -1 as
            // the index makes the number 0 and thus the name "Z0".
            zamDimensionChain = GetDimensionSet_in_arrDIMlines(-1, NR, KR);
            // The closing link must not stay among the dimensions: as an edge of the graph it
            // would join its two surfaces directly, and the shortest route would be that single
            // step instead of the chain.
            arrDIMlines.pop_back();
            aNR.pop_back();
            aKR.pop_back();
        }
    }
    // Here dataRow is the last row counted, since no particular row is at fault.
    if (!zamDimensionChainfind) return errDC.getERRORmsg(errBadTVLqfileNotFindChainZAM, {}, {_TKR_GRID_, dataRow});
    return 0;
}

// Returns an index into arrSURFlines, or kNoValue for an unknown surface; callers must test it
// before indexing.
int TDimsChain::_get_surf_index_arrSURFlines(std::int32_t surf) const
{
    for (std::size_t i = 0; i < arrSURFlines.size(); ++i)
        if (arrSURFlines[i].sID == surf) return int(i);
    return kNoValue;
}

std::int32_t TDimsChain::GetSurfType_via_arrSURFlines(std::int32_t surf) const
{
    const int i = _get_surf_index_arrSURFlines(surf);
    return i == kNoValue ? kNoValue : arrSURFlines[std::size_t(i)].stype;
}

// ---- route --------------------------------------------------------------------------------------

int TDimsChain::Load_SURF_DIM_and_Make_DimChainsNativePath_via_TIRVELO_TVLq_file_GSURF_GTKR(const std::string& fileName)
{
    // Clears the last error first, so that an error found afterwards belongs to this load.
    errDC.resetLAST_ERR();
    const int r = Read_TIRVELO_TVLq_file_GSURF_GTKR(fileName);
    if (r != 0) return r;
    return _Use_Loaded_SURF_DIM_arrs_and_Make_DimsChainsNativePath();
}

int TDimsChain::_Use_Loaded_SURF_DIM_arrs_and_Make_DimsChainsNativePath()
{
    // Old routes go before the early returns below, so a failed search leaves no route of an
    // earlier project.
    DimChainsPathDijkstra.clear();
    DimChainsPathBellmanFord.clear();
    DimChainsNativePath.clear();
    const std::int32_t S = zamDimensionChain.dimNR, E = zamDimensionChain.dimKR;
    // Surface numbers may be sparse, so they are mapped to vertexes 0 to V-1; aUnicSURFs_N turns a
    // vertex back into its surface.
    aUnicSURFs_N = NormalizeNRKRGraphVertexes(aNR, aKR, aNR_norm, aKR_norm, true);
    const std::int32_t V = std::int32_t(aUnicSURFs_N.size());
    const std::int32_t vS = IsInSet0(S, aUnicSURFs_N, 0, NotFindInSet);
    const std::int32_t vE = IsInSet0(E, aUnicSURFs_N, 0, NotFindInSet);
    // A closing surface that no other dimension touches is reported as its negated number, for
    // example -12 for surface 12, and no error is recorded in errDC.
    if (vS == NotFindInSet) return -S;
    if (vE == NotFindInSet) return -E;

    for (std::size_t k = 0; k < aNR_norm.size(); ++k)
        if (aNR_norm[k] < 0 || aNR_norm[k] >= V || aKR_norm[k] < 0 || aKR_norm[k] >= V)
            return errDC.getERRORmsg(errBadALGORITHM);  // the reader lets no such row through
    // A symmetric V by V matrix: a dimension can be walked in both directions, and repeated
    // dimensions between two surfaces collapse into one edge. Weight 1 makes the shortest route
    // the one with the fewest links, whatever their sizes.
    TGraph g(std::size_t(V), std::vector<std::int32_t>(std::size_t(V), 0));
    for (std::size_t k = 0; k < aNR_norm.size(); ++k) {
        g[std::size_t(aNR_norm[k])][std::size_t(aKR_norm[k])] = 1;
        g[std::size_t(aKR_norm[k])][std::size_t(aNR_norm[k])] = 1;
    }
    DimChainsPathDijkstra = Dijkstra(g, vS, vE);
    // An empty path means that the dimensions do not connect the two closing surfaces.
    if (DimChainsPathDijkstra.empty()) {
        messageBox("EMPTY TREE!");
        return errDC.getERRORmsg(errEmptyTREE);
    }
    TGraphBF edges;
    // The same undirected graph as an edge list; each dimension gives two directed edges, so both
    // searches see equal connections.
    for (std::size_t k = 0; k < aNR_norm.size(); ++k) {
        edges.push_back({aNR_norm[k], aKR_norm[k], 1});
        edges.push_back({aKR_norm[k], aNR_norm[k], 1});
    }
    TPath bf;
    BellmanFord(edges, V, vS, vE, bf);
    DimChainsPathBellmanFord = bf;
    if (!Check_BellmanFord_DimChainsPathDijkstra_Paths()) return errDC.getERRORmsg(errBadALGORITHM);
    // Reached only when both searches agree; the route is stored as surface numbers from the
    // closing link's NR to its KR.
    for (std::int32_t v : DimChainsPathDijkstra) DimChainsNativePath.push_back(aUnicSURFs_N[std::size_t(v)]);
    return 0;
}

// Compares vertex by vertex, so two different routes of equal length count as a disagreement. Both
// searches must therefore settle ties alike.
bool TDimsChain::Check_BellmanFord_DimChainsPathDijkstra_Paths() const
{
    return DimChainsPathDijkstra == DimChainsPathBellmanFord;
}

// Finds the dimension between A and B in either direction and returns it as seen going from A to
// B. A row from 10 to 20 with sign +1 gives -1 when asked for 20 to 10. The first matching row
// wins; without a match the reset link comes back.
T_DimensionChain TDimsChain::GetDimensionSet_in_arrDIMlines(std::int32_t n, std::int32_t A, std::int32_t B)
{
    T_DimensionChain link = Reset_DimensionChain();
    for (const T_DimensionItemSet& d : arrDIMlines) {
        std::int32_t znak = 0;
        if (d.iNR == A && d.iKR == B)
            znak = d.iZNAK;
        else if (d.iNR == B && d.iKR == A)
            znak = -d.iZNAK;
        else
            continue;
        link.dimNR = A;
        link.dimKR = B;
        link.znak = znak;
        link.dimType = d.iDTYPE;
        // The direction already sits in znak; a negative nominal here would apply the sign twice
        // in the sums.
        link.rNOM = std::fabs(float(StrToFloatDefTVL(d.sNOM, 0)));
        link.rBO = float(StrToFloatDefTVL(d.sBO, 0));
        link.rHO = float(StrToFloatDefTVL(d.sHO, 0));
        link.dimTAG = d.sTAG;
        // The unit depends on the nominal, so rNOM must be set before this call. The sink hands a
        // plain function pointer plus this object, through which a message reaches messageBox().
        link.iToleranceUNIT = GetToleranceUnit_viaEquotion_25346_89_table5(
            link.rNOM,
            TolMessageSink{[](const char* t, void* c) { static_cast<TDimsChain*>(c)->messageBox(t); }, this});
        link.PrefixedTolerance = d.PrefixedTolerance;
        link.CompensationChain = d.CompensationChain;
        // Route index 0 gives number 1, so links are named from A1 on, and the closing link's
        // index of -1 gives "Z0".
        link.dimName = get_dim_name(n + 1, d.PrefixedTolerance, d.CompensationChain);
        break;
    }
    return link;
}

// ---- links and layout ---------------------------------------------------------------------------

int TDimsChain::Make_arrDimensionChain_DimensionSet_and_arrCOORDsurfs(const TIntArr& route)
{
    // Link i joins route[i] and route[i + 1]. IsDimPair_in_DimChainsNativePath() and the
    // compensating-link search rely on this shared index.
    arrDimensionChain.clear();
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
        arrDimensionChain.push_back(GetDimensionSet_in_arrDIMlines(std::int32_t(i), route[i], route[i + 1]));
    return Make_arrCOORDsurfs_via_arrDimensionChain(route);
}

// Looks among the links already built, accepting the pair in either order, and returns the link's
// index or kNoValue.
int TDimsChain::_get_dim_index_arrDimensionChain(std::int32_t a, std::int32_t b) const
{
    for (std::size_t i = 0; i < arrDimensionChain.size(); ++i) {
        const T_DimensionChain& l = arrDimensionChain[i];
        if ((l.dimNR == a && l.dimKR == b) || (l.dimNR == b && l.dimKR == a)) return int(i);
    }
    return kNoValue;
}

bool TDimsChain::IsDimPair_in_DimChainsNativePath(int i, std::int32_t a, std::int32_t b) const
{
    // A route of k surfaces has k - 1 steps, so the last surface's index is refused too; the
    // negative check precedes the cast to an unsigned type.
    if (i < 0 || std::size_t(i) + 1 >= DimChainsNativePath.size()) return false;
    const std::int32_t p = DimChainsNativePath[std::size_t(i)], q = DimChainsNativePath[std::size_t(i) + 1];
    return (p == a && q == b) || (p == b && q == a);
}

// Walks the route from 0, adding each signed nominal, then shifts the lowest surface to 0. Steps
// of -20 and +50 give 0, -20, 30 and finally 20, 0, 50, still in route order.
std::vector<float> TDimsChain::GetDimChainVertexes_COORD_arrDimensionChain(const TIntArr& route) const
{
    std::vector<float> pos;
    if (route.empty()) return pos;
    pos.push_back(0.0f);
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const int k = _get_dim_index_arrDimensionChain(route[i], route[i + 1]);
        // One missing link voids the whole layout; the caller turns the empty result into
        // errBadCOORDsurfs.
        if (k == kNoValue) return {};
        const T_DimensionChain& l = arrDimensionChain[std::size_t(k)];
        pos.push_back(pos.back() + float(l.znak) * l.rNOM);
    }
    const float mn = *std::min_element(pos.begin(), pos.end());
    for (float& p : pos) p -= mn;
    return pos;
}

// The distance between the outermost positions. For an empty list the start values remain and the
// result is -131070, so callers must pass at least one position.
float GetChain_MAX_SurfsCoordGABARIT(const std::vector<float>& pos)
{
    float mx = -65535.0f, mn = 65535.0f;
    for (float p : pos) {
        mx = std::max(mx, p);
        mn = std::min(mn, p);
    }
    return mx - mn;
}

TIntArr GetChain_ReCalc_Coords_to_INT(const std::vector<float>& pos, float scale)
{
    TIntArr out;
    // A coordinate that is no number or does not fit an int (a damaged chain) is held at the limit
    // instead of an undefined conversion.
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    for (float p : pos) {
        const float v = std::nearbyint(p * scale);  // halves to even
        // NaN is tested first because std::clamp would pass it through unchanged.
        out.push_back(std::isnan(v) ? 0 : std::int32_t(std::clamp(v, -kLimit, kLimit)));
    }
    return out;
}

// Needs ascending input. Moving left to right, each surface is pushed at least the gap beyond its
// already moved neighbour: with gap 10, 0, 3, 5 becomes 0, 10, 20, while 0, 3, 25 becomes 0, 10,
// 25.
TIntArr GetChain_ReCalc_Shift_INT_Coords(const TIntArr& sorted, int gap)
{
    TIntArr v = sorted;
    if (v.empty()) return v;
    // The first element is the smallest, so shifting by it alone brings the whole list to zero or
    // above.
    if (v.front() < 0) {
        const std::int32_t shift = -v.front();
        for (std::int32_t& x : v) x += shift;
    }
    for (std::size_t i = 1; i < v.size(); ++i)
        if (v[i] < v[i - 1] + gap) v[i] = v[i - 1] + gap;
    return v;
}

// Scales the true positions to the board width, spreads them in sorted order and returns them to
// route order. These are drawing positions only; the nominals in the links do not change.
int TDimsChain::Make_arrCOORDsurfs_via_arrDimensionChain(const TIntArr& route)
{
    arrCOORDsurfs.clear();
    const std::vector<float> pos = GetDimChainVertexes_COORD_arrDimensionChain(route);
    if (pos.empty()) return errDC.getERRORmsg(errBadCOORDsurfs, {std::string()});
    dimChain_GABARIT = GetChain_MAX_SurfsCoordGABARIT(pos);
    // A chain whose surfaces all coincide (every nominal 0) has no span to scale; its surfaces
    // are then only spread by the least gap.
    const float scale = dimChain_GABARIT > 0.0f ? float(_KTM_WIDTH_) / dimChain_GABARIT : 0.0f;
    TIntArr ints = GetChain_ReCalc_Coords_to_INT(pos, scale);
    TIntArr index;
    // Remembers each position's place in the route before sorting. Positions 20, 0, 50 sort to 0,
    // 20, 50 with index 1, 0, 2.
    for (std::size_t i = 0; i < ints.size(); ++i) index.push_back(std::int32_t(i));
    SortIntArr(ints, index, int(ints.size()));
    const TIntArr shifted = GetChain_ReCalc_Shift_INT_Coords(ints, rCOORDminDELTA);
    arrCOORDsurfs.assign(pos.size(), 0.0f);
    // Undoes the sort, so arrCOORDsurfs[k] belongs to route[k], the pairing that the export uses.
    for (std::size_t i = 0; i < shifted.size(); ++i) arrCOORDsurfs[std::size_t(index[i])] = float(shifted[i]);
    // Measured again because the span is now in board units and the spreading may have pushed it
    // past the board width.
    dimChain_GABARIT = GetChain_MAX_SurfsCoordGABARIT(arrCOORDsurfs);
    return 0;
}

}  // namespace tvl
