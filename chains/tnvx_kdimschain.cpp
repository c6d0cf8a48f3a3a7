// chains/tnvx_kdimschain.cpp: the run of the design dimension chain and its result and error files.
#include "chains/tnvx_kdimschain.h"

#include "servicebase/tvl_codepage.h"

#include <filesystem>
#include <fstream>

namespace tvl {
namespace {

// Runs one dimension chain calculation and leaves its outcome as files. MakeDimsChainFiles clears
// the old files, then MakeDimsChainTIRVELO_TVLQ loads the project copy and finds the route, and
// _MakeDimsChainInternal_via_SURF_DIM_DataSet builds the links, calculates, exports and composes
// the text. The steps share the chain object: its links carry the results, and its errDC holds the
// messages and table address from which the error file and the error block are made. A code at or
// below kFirstChainFailure counts as a failure in the files.
const char* const kCRLF = "\r\n";

// Separators go between lines only, so {"a", "b"} gives a, CR LF, b. The final line end comes from
// the file writer.
std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) s += kCRLF;
        s += lines[i];
    }
    return s;
}

// "work/copy" gives "work/", and a bare file name gives an empty string, so the exported files
// then go to the current folder.
std::string folderOf(const std::string& file)
{
    const std::filesystem::path p(file);
    return p.has_parent_path() ? p.parent_path().string() + "/" : std::string();
}

}  // namespace

int TKDimsChainRun::MakeDimsChainTIRVELO_TVLQ(const std::string& copyFileName, std::string& result,
                                              TDimChainCalcKind kind)
{
    // The text is assigned at the very end of a successful run, so after an error return the
    // caller finds it empty.
    result.clear();
    setDateTimeAndDecimalFormatForTIRVELO();
    int r = m_chain.Load_SURF_DIM_and_Make_DimChainsNativePath_via_TIRVELO_TVLq_file_GSURF_GTKR(copyFileName);
    // MakeDimsChainFiles recognises a failure by a code at or below kFirstChainFailure. A negative
    // code above that limit would slip past its test and leave no error file, so it is replaced by
    // errEmptyTREE, which is also recorded in errDC.
    if (r < 0 && r > kFirstChainFailure) {
        // An end surface of the closing link that no other dimension touches: no route can join
        // the closing link's surfaces, which is a failure of the run, not a chain of no links.
        r = m_chain.errDC.getERRORmsg(errEmptyTREE);
    }
    if (r != 0) return r;
    return _MakeDimsChainInternal_via_SURF_DIM_DataSet(folderOf(copyFileName), result, kind);
}

int TKDimsChainRun::_MakeDimsChainInternal_via_SURF_DIM_DataSet(const std::string& folder, std::string& result,
                                                                TDimChainCalcKind kind)
{
    TDimsChain& ch = m_chain;
    // A copy, so the route passed in does not depend on the chain's own member while the call
    // rebuilds the chain's arrays.
    const TIntArr route = ch.DimChainsNativePath;
    int r = ch.Make_arrDimensionChain_DimensionSet_and_arrCOORDsurfs(route);
    if (r != 0) return r;
    // A reference, so the values set by the calculation below show up when zam is printed.
    const T_DimensionChain& zam = ch.zamDimensionChain;
    // A warning: the returned code is dropped and the run goes on.
    if (!ch.arrCOORDsurfs.empty() && ch.arrCOORDsurfs.front() > ch.arrCOORDsurfs.back())
        ch.errDC.getERRORmsg(warnDimCnainZAM_NRcoord_bigger_KRcoord, {(long long)zam.dimNR, (long long)zam.dimKR});
    // Asked after the links are built, so a chain that cannot be built never bothers the user.
    // With no callback set the kind stays as it is and falls to the default case.
    if (kind == NeedUserAskAbout_DimCalc && ptrFunc_NeedUserAskAbout_DimCalc) kind = ptrFunc_NeedUserAskAbout_DimCalc();
    switch (kind) {
    case ReverseTask_LimValues_MINMAX: r = ch.DimChainCalc_ReverseTask_LimValues_4_1_MINMAX(); break;
    case ReverseTask_MidValues_MINMAX: r = ch.DimChainCalc_ReverseTask_MidValues_4_2_MINMAX(); break;
    case ReverseTask_DeviationValuesMINMAX: r = ch.DimChainCalc_ReverseTask_DeviationValues_4_3_MINMAX(); break;
    case ReverseTask_DeviationValuesprobability:
        r = ch.DimChainCalc_ReverseTask_DeviationValues_4_3_probability(ch.defaultLaplasRisk, ch.defaultLambdaType);
        break;
    case DirectTask_MINMAX_Tolerance_EQ: r = ch.DimChainCalc_DirectTask_MINMAX_Tolerance_EQ(kNoValue, kNoValue); break;
    case DirectTask_MINMAX_Qualitet_EQ: r = ch.DimChainCalc_DirectTask_MINMAX_Qualitet_EQ(kNoValue, kNoValue); break;
    // No calculation takes place, yet the check, the export and the text still follow with the
    // values the chain already has.
    default: r = 0; break;
    }
    if (r != 0) return r;
    // Checked after the calculation, and again a warning that does not stop the run.
    if (ch.Check_zamDimensionChain() != 0)
        ch.errDC.getERRORmsg(warnSurfsTypeInZERRO_NOM_ZamChain, {(long long)zam.dimNR, (long long)zam.dimKR});
    // Comes before the text is composed, so a failed export returns with an empty result.
    r = ch.Export_dimchain_to_TIRVELO_SURF_DIM(folder + "TIRVELO.CTR", folder + "TIRVELO.DIM");
    if (r != 0) return r;

    const int fmtSize = ch.get_Dim_NR_KR_native_number_fmtSize();
    std::vector<std::string> lines;
    lines.push_back(" Набор данных из системы \"A'TIRVELO-Норлит ВХ\". " + ch.get_DIMCHAIN_CALC_NAME());
    lines.push_back(" Z-замыкающее звено, A-обычное, F-фиксированное, C-компенсирующее");
    lines.push_back(ch.GetDimChain());
    lines.push_back(ch.GetDimChainRezultString(zam, fmtSize));
    for (const T_DimensionChain& l : ch.arrDimensionChain) lines.push_back(ch.GetDimChainRezultString(l, fmtSize));
    lines.push_back(ch.errDC.state().LAST_ERR_MSG);
    result = joined(lines);
    return 0;
}

std::string TKDimsChainRun::Get_TIRVELO_DIMSOLV_ERROUT_CODE() const
{
    return m_chain.errDC.state().iTableGrid == _SURF_GRID_ ? "KDCS" : "KDCD";
}

int TKDimsChainRun::MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName)
{
    const TErrState& st = m_chain.errDC.state();
    // Codes at or above ERR_VALUE are not failures; then no file is written and 0 is returned.
    if (st.LAST_ERR_CODE >= ERR_VALUE) return 0;  // only a failure leaves an error file
    const std::string kind = Get_TIRVELO_DIMSOLV_ERROUT_CODE();
    // With kind KDCD, one message m, column 2 and row 3, the file's lines are "KDCD m", an empty
    // one, the character 26, KDCD, 2, 3 and 0.
    std::string text = kind + " ";
    for (const std::string& m : st.LAST_ERR_LIST) text += m + kCRLF;
    text += kCRLF;
    // Character 26 is Ctrl-Z, the old DOS end-of-text mark.
    text += std::string(1, char(26)) + kCRLF;
    text += kind + kCRLF;
    // ERR_VALUE in the column or row means that no address was recorded, and is written as 0.
    text += std::to_string(st.iTableCol == ERR_VALUE ? 0 : st.iTableCol) + kCRLF;
    text += std::to_string(st.iTableRow == ERR_VALUE ? 0 : st.iTableRow) + kCRLF;
    text += "0";
    std::ofstream f;
    TOsUtils os(m_chain.box());
    if (!os.AssignRewriteFile(f, fileName)) return m_chain.errDC.getERRORmsg(errWriteERRORfile, {fileName});
    f << UTF8ToCP866(text) << kCRLF;
    // Flushed before the test, because a write error may show up only when the buffer is emptied.
    f.flush();
    if (!f) return m_chain.errDC.getERRORmsg(errWriteERRORfile, {fileName});
    return 0;
}

bool TKDimsChainRun::MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const std::string& text)
{
    std::ofstream f;
    TOsUtils os(m_chain.box());
    if (!os.AssignRewriteFile(f, fileName)) return false;
    f << UTF8ToCP866(text) << kCRLF;
    f.flush();
    return bool(f);
}

int TKDimsChainRun::MakeDimsChainFiles(const std::string& workDir, const std::string& copyFileName,
                                       const std::string& projectFileName, TDimChainCalcKind kind)
{
    std::string dir = workDir;
    // An empty folder stays empty and means the current one; adding a slash would turn it into the
    // root.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    // Files of an earlier run must not pass for this run's: an old error file after a success,
    // or an old board model after a failure.
    for (const char* name : {"TIRVELO.ERR", "TIRVELO.REZ", "TIRVELO.CTR", "TIRVELO.DIM"}) {
        std::error_code ec;
        // With an error code argument a file that cannot be removed raises no exception.
        std::filesystem::remove(dir + name, ec);
    }
    std::string text;
    const int r = MakeDimsChainTIRVELO_TVLQ(copyFileName, text, kind);
    if (r <= kFirstChainFailure) {
        MakeDimsChainTIRVELO_ERRORs_File(dir + "TIRVELO.ERR");
        if (!text.empty()) text += kCRLF;
        text += Get_TIRVELO_DIMSOLV_ERROUT_CODE() + " ";
        for (const std::string& m : m_chain.errDC.state().LAST_ERR_LIST) text += m + kCRLF;
        // For one message m the block reads "KDCD m", an empty line and "~".
        text += std::string(kCRLF) + "~" + kCRLF;
    }
    text = "  " + projectFileName + kCRLF + text;
    MakeDimsChainTIRVELO_REZULTs_File(dir + "TIRVELO.REZ", text);
    // The code is that of the chain run, not of writing the files.
    return r;
}

// ---- result texts ---------------------------------------------------------------------------------

std::string TDimsChain::GetDimChain() const
{
    // Each link carries its sign, the first one too: Z with A1 (znak 1) and A2 (znak -1) gives "
    // Z=+A1-A2". A znak of 0 counts as minus.
    std::string s = " " + zamDimensionChain.dimName + "=";
    for (const T_DimensionChain& l : arrDimensionChain) s += (l.znak > 0 ? "+" : "-") + l.dimName;
    return s;
}

int TDimsChain::get_Dim_NR_KR_native_number_fmtSize() const
{
    // The width comes from the largest number in both arrays, so the surface columns line up: 305
    // gives 3. Empty arrays give 1, and the width stops growing at 5.
    std::int32_t mx = 0;
    for (std::int32_t v : aNR) mx = std::max(mx, v);
    for (std::int32_t v : aKR) mx = std::max(mx, v);
    if (mx < 10) return 1;
    if (mx < 100) return 2;
    if (mx < 1000) return 3;
    if (mx < 10000) return 4;
    return 5;
}

std::string TDimsChain::GetDimChainRezultString(const T_DimensionChain& l, int fmtSize) const
{
    const auto surf = [fmtSize](std::int32_t n) {
        // An alias of 0 means a plain surface number. Otherwise the alias, padded to 3, and a
        // point go before the underlying number, which makes such entries four characters wider.
        const std::int32_t alias = getNativeAliasID(n);
        if (alias == 0) return LeftPad(std::to_string(n), fmtSize);
        return LeftPad(std::to_string(alias), 3) + "." +
               LeftPad(std::to_string(getNativeSURF_from_aliasIDbaseSURF(n)), fmtSize);
    };
    return LeftPad(l.dimName, 4) + " " + "HOM= " + FloatToFixedStr(l.rNOM, 10, 3) +
           " BO= " + FloatToFixedStr(l.rBO, 7, 3, true) + " HO= " + FloatToFixedStr(l.rHO, 7, 3, true) + "    (" +
           surf(l.dimNR) + " -" + surf(l.dimKR) + ")" + " TAG:" + l.dimTAG;
}

}  // namespace tvl
