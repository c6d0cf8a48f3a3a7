// exchange/tvl_options.cpp: the options table, its reader and writer, and new project file names.
#include "exchange/tvl_options.h"

#include "services/tnvx_os_utils.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_inifile.h"
#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"

#include <QString>

#include <filesystem>
#include <unistd.h>

#ifndef TVL_VERSION_TEXT
#define TVL_VERSION_TEXT "0.0.0"
#endif

namespace tvl {

namespace {

/// A value cannot carry a line break into a line-based file: breaks are stored as "#13".
std::string oneLine(std::string_view s)
{
    // Each break becomes a single mark: a CR LF pair is consumed as one, so "a\r\nb" gives
    // "a#13b", as does a lone CR or LF between the two letters.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            out += "#13";
        } else {
            out += s[i];
        }
    }
    return out;
}

bool defaultWriter(const TIniFile& ini, const std::string& fileName)
{
    // A read-only file stays untouched, although its folder would allow a replacement.
    if (std::filesystem::exists(fileName) && ::access(fileName.c_str(), W_OK) != 0) return false;
    return ini.saveToFile(fileName);
}

}  // namespace

std::string GetTIRVELOversion() { return TVL_VERSION_TEXT; }

// For "/p/part.TVLq" the root name becomes "/p/part" and the folder "/p/". A bare file name has no
// parent path, so its folder stays empty; adding the slash there would point it at the file system
// root.
void TTirvelo::setProjectFile(const std::string& fileName)
{
    TVLxFileName = fileName;
    const std::filesystem::path p(fileName);
    TVLxRootFileName = (p.parent_path() / p.stem()).string();
    TVLxProjectDir = p.parent_path().string();
    if (!TVLxProjectDir.empty() && TVLxProjectDir.back() != '/') TVLxProjectDir += '/';
}

void TTirvelo::ClearWarnErr() { WarnErr.clear(); }

TOptionsTable::TOptionsTable(TTirvelo* rec, TKtmColorState* col, TMessageService* msg)
    : record(rec), colors(col), messages(msg), fileWriter(defaultWriter)
{
// The enum TOptIndex expands the same row list, so row i of the table belongs to index i. Adding,
// removing or reordering rows after this point would break value() and setValue().
#define TVL_OPT_ROW(ident, key, sec, df, kind) tvlOPT.push_back({sec, key, df, "*", kind});
    TVL_OPTION_ROWS(TVL_OPT_ROW)
#undef TVL_OPT_ROW
    tvlOPT[imaxOPTIM_VARIANTS].v = "[*]";
    tvlOPT[iLOCKPARAMSLIST].v = "[*]";
    tvlOPT[iSYSTEMVERSION].df = "A'TIRVELO-Q " + GetTIRVELOversion();
    // The record keeps a plain pointer to this table, so the table must outlive every use made of
    // it through the record.
    if (record) record->TVLxOptions = this;
}

void TOptionsTable::setValue(TOptIndex i, std::string v)
{
    // Setting an equal text tells nobody, which ends the loop when a listener writes the same
    // value back. The new text is stored before the listeners run, so they already read it through
    // value().
    std::string& cur = tvlOPT[std::size_t(i)].v;
    if (cur == v) return;
    cur = std::move(v);
    m_listeners.tell(int(i));
}

void TOptionsTable::setCalcSwitch(TCalcSwitch s, bool on)
{
    if (m_switches[std::size_t(s)] == on) return;
    m_switches[std::size_t(s)] = on;
    // Listeners learn only that some switch changed, not which one; they have to ask calcSwitch().
    m_listeners.tell(kSwitchesRow);
}

int TOptionsTable::indexOf(std::string_view key) const
{
    for (std::size_t i = 0; i < tvlOPT.size(); ++i)
        if (tvlOPT[i].key == key) return int(i);
    return -1;
}

std::int32_t TOptionsTable::Read_ProjectOPtions(const std::string& optFName, bool ClearOPTFlags)
{
    // A missing file leaves the values, the colours and the listeners untouched.
    if (!std::filesystem::exists(optFName)) return 4;
    const TIniFile ini(optFName);
    // Column layouts stored by an older program are dropped when this file is next written; the
    // read itself leaves the file as it is.
    if (ini.readString("COMMONDATA", "COLUMNSSTYLE", "") != "A'TIRVELO-Q") {
        if (std::find(m_dropOldGridLayouts.begin(), m_dropOldGridLayouts.end(), optFName) == m_dropOldGridLayouts.end())
            m_dropOldGridLayouts.push_back(optFName);
    }
    // Row 0 is skipped here and in the loop of writeOptions, so a read leaves it as it was.
    for (std::size_t i = 1; i < tvlOPT.size(); ++i) {
        TtvlOPT& o = tvlOPT[i];
        if (!ini.valueExists(o.sec, o.key)) {
            // An absent key takes the default, so no value carries over from the project read
            // before.
            o.v = o.df;
            continue;
        }
        std::string raw = ini.readString(o.sec, o.key, "");
        const auto semi = raw.find(';');
        // Text from the first semicolon on is cut off and the rest trimmed: "3, 6 ; note" reads as
        // "3, 6". Without a semicolon the blanks stay.
        if (semi != std::string::npos) raw = std::string(tvl::trimBlanks(std::string_view(raw).substr(0, semi)));
        std::string v = CP866ToUTF8(raw);
        // -1000 serves as the mark for text that is not a number, so a stored -1000 also falls
        // back to the default. A number that passes keeps its text as stored.
        if (o.kind == 0) {
            if (tvl::trimBlanks(v).empty() || StrToIntDefTVL(v, -1000) == -1000) v = o.df;
        } else if (o.kind == 1) {
            if (tvl::trimBlanks(v).empty() || StrToFloatDefTVL(v, -1000.0) == -1000.0) v = o.df;
        }
        // Assigned directly rather than through setValue, so listeners do not hear of rows while
        // the table is half filled; kAllRows at the end covers them all.
        o.v = v;
    }
    if (ClearOPTFlags) SetOptimizationGoodFlagsSet();
    if (value(iTABTKR) == "13" && colors) {
        // The standard colour set, with the colours and sizes the project stored taking their places:
        // custom board colours and sizes survive the load, and sizes never carry over from the
        // project open before.
        colors->SetCurrentKTMcolorSet(ColorGammaColor);
        const std::string c = value(iKTMENTITYCOLOR), s = value(iKTMENTITYSIZE);
        if (!c.empty()) colors->SetCurrentKTMcolorSet(colors->SetStringToColorSet(c));
        colors->SetCurrentKTMentitySizeDef(s.empty() ? EntitySizeStart : colors->SetStringToEntitySizeDef(s));
        colors->DrawDETAILlinesMode = value(iKTMDRAWDETAILLINES) != "0";
        colors->DrawTMARdiamDimsMode = value(iKTMDRAWTMARDIAMDIMSMODE) != "0";
        // Puts the resulting board state back into the four option rows, so table and board agree,
        // also where a stored text was empty.
        DownLoad_KTM_CONFIG();
    }
    m_listeners.tell(kAllRows);
    return 0;
}

void TOptionsTable::DownLoad_KTM_CONFIG()
{
    if (!colors) return;
    setValue(iKTMENTITYCOLOR, GetColorSetAsString(colors->GetCurrentKTMcolorSet()));
    setValue(iKTMENTITYSIZE, GetEntitySizeDefAsString(colors->GetCurrentKTMentitySizeDef()));
    setValue(iKTMDRAWDETAILLINES, colors->DrawDETAILlinesMode ? "1" : "0");
    setValue(iKTMDRAWTMARDIAMDIMSMODE, colors->DrawTMARdiamDimsMode ? "1" : "0");
}

void TOptionsTable::writeOptions(TIniFile& ini)
{
    const std::string projectFile = record ? record->TVLxFileName : std::string();
    // The name comes from the record's open project, not from the file being written; without a
    // record it is empty.
    ini.writeString("OPTIONS", "PROJECT_NAME", UTF8ToCP866(std::filesystem::path(projectFile).stem().string()));
    // Must precede the loop, which would otherwise write the version text read from the file.
    setValue(iSYSTEMVERSION, "A'TIRVELO-Q " + GetTIRVELOversion());
    for (std::size_t i = 1; i < tvlOPT.size(); ++i)
        ini.writeString(tvlOPT[i].sec, tvlOPT[i].key, UTF8ToCP866(oneLine(tvlOPT[i].v)));
    // With this mark in the file, the next read no longer lists it for dropping its grid layouts.
    ini.writeString("COMMONDATA", "COLUMNSSTYLE", "A'TIRVELO-Q");
}

std::int32_t TOptionsTable::SaveOptionsAndClearTVLxSECTIONS(const std::string& TvlxFName)
{
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Each try loads the file afresh and repeats all the edits.
        TIniFile ini(TvlxFName);
        writeOptions(ini);
        ini.eraseSection("TABLTKR");
        ini.eraseSection("TABLTTR");
        ini.eraseSection("TABLPLN");
        const auto drop = std::find(m_dropOldGridLayouts.begin(), m_dropOldGridLayouts.end(), TvlxFName);
        if (drop != m_dropOldGridLayouts.end()) {
            ini.eraseSection("GRID_GTKR");
            ini.eraseSection("GRID_GTTR");
        }
        if (fileWriter(ini, TvlxFName)) {
            // The file leaves the list only after a successful write, so a failed save still drops
            // the layouts next time.
            if (drop != m_dropOldGridLayouts.end()) m_dropOldGridLayouts.erase(drop);
            return 0;
        }
    }
    if (messages) messages->ShowTIRVELO_ERRMSG(badSaveTIRVELO_TVLx, QString::fromStdString(TvlxFName));
    return -1;
}

std::int32_t TOptionsTable::WriteOptionsAndClearTVLxSECTIONS(TIniFile& ini, const std::string& TvlxFName)
{
    writeOptions(ini);
    // The stage plan of a ".TVLq" project is the plan writer's, which replaces it after the options;
    // erased here it would be lost by every save that has no plan to write.
    ini.eraseSection("TABLTKR");
    ini.eraseSection("TABLTTR");
    const auto drop = std::find(m_dropOldGridLayouts.begin(), m_dropOldGridLayouts.end(), TvlxFName);
    if (drop != m_dropOldGridLayouts.end()) {
        ini.eraseSection("GRID_GTKR");
        ini.eraseSection("GRID_GTTR");
        m_dropOldGridLayouts.erase(drop);
    }
    return 0;
}

std::string GetTirveloNewFileDir(const std::string& TVLxUSETMPDIRFORNEW)
{
    const std::string d(tvl::trimBlanks(TVLxUSETMPDIRFORNEW));
    return d.empty() ? GetTempOrTmpDir() : d;
}

std::string CreateTireloNewFileName_TVLq(const std::string& BaseFileName, const std::string& Ext, bool AlwaysUseNumber,
                                         std::uint16_t TailSize)
{
    if (!AlwaysUseNumber && !std::filesystem::exists(BaseFileName + Ext)) return BaseFileName + Ext;
    static const std::string fill = "ABC000000000000000";
    for (long n = 1;; ++n) {
        std::string num = std::to_string(n);
        // With TailSize 4, 1 becomes "ABC1", 10 "AB10" and 100 "A100"; from 1000 on the number
        // stands alone and may grow longer than TailSize.
        if (num.size() < TailSize) num = fill.substr(0, TailSize - num.size()) + num;
        const std::string candidate = BaseFileName + num + Ext;
        // The name is only checked, not reserved: until the caller creates the file, a second call
        // can return the same one.
        if (!std::filesystem::exists(candidate)) return candidate;
    }
}

std::string GetTIRVELOxUniqFileName(const std::string& DirName, const std::string& ext)
{
    std::string dir = DirName.empty() ? GetTempOrTmpDir() : DirName;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // "/work/" gives "/work/TVL_ABC1.TVLq" when no such file exists; the number is always added.
    return CreateTireloNewFileName_TVLq(dir + "/" + "TVL_", ext.empty() ? ".TVLq" : ext, true, 4);
}

}  // namespace tvl
