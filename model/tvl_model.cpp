// model/tvl_model.cpp: the model object and its parts, the load and save of a whole project, the
// transfers of the model into the grid tables, and the helpers of the model tables.
#include "model/tvl_model.h"

#include "model/tvl_data.h"
#include "model/tvl_project_check.h"
#include "model/tvl_project_write.h"
#include "model/tvl_xto_coat.h"
#include "servicebase/tvl_inifile.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

namespace tvl {

// Ties the model's parts together and moves a project between its file and the grid tables. A load
// parses the file once, takes missing table heads from the template, reads surfaces, drawing
// dimensions, technology, plan and operations in that order, and then fills m_aSURF, m_aTKR and
// m_aTTR from the model. A save goes the other way: the sections are written into an in-memory
// copy of the file, which replaces the one on disk at the end. The helpers at the end cut text
// into fields and lines, and ReplaceSectionBody rewrites one section of an ini text.
const std::array<std::string_view, kCommonDataCount> CommonDataNames{
    "ISO_OCT",       "CODEPAGE",       "detailQUAL",   "detailROUGH",   "detailHARD",     "detailID",     "designer",
    "workpieceQUAL", "workpieceROUGH", "workpieceMAT", "workpieceTYPE", "workpieceCLASS", "workpieceHARD"};

namespace {

// Changes only a to z, whatever the locale; other bytes, such as those of Cyrillic letters, pass
// through unchanged.
std::string upperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, with
// a point in any locale: 0.5 gives "0.5" and 3.0 gives "3". The 64 bytes are enough for any double
// in this form, so the result code is not tested.
std::string shortestNumber(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

// Members are built in the order in which the class declares them, not in the order of this list,
// so a part that uses another one while being built needs that one declared before it.
TTvlModel::TTvlModel(TModelPorts p)
    : m_ports(p),
      m_errors(m_ports),
      m_surfaces(m_ports, m_codePage, m_errors, m_aSURF),
      m_dims(m_ports, m_codePage, m_errors, m_surfaces),
      m_tech(m_ports, m_errors, m_surfaces),
      m_sections(m_ports, {m_codePage, m_errors, m_surfaces, m_dims, m_tech, m_aSURF, m_aTKR, m_aTTR})
{
}

void TTvlModel::ClearTVLtModelDATA()
{
    m_sections.clearHeads();
    m_errors.ClearErrors();
    m_surfaces.clear();
    m_dims.clear();
    m_tech.clear();
}

// ---- load and save of a project ---------------------------------------------------------------------

std::int32_t TTvlModel::Read_TVLT_file(const std::string& fileName)
{
    SetTirveloTo_Tavrik_TVLt_mode();
    std::int32_t r = 0;
    if (m_ports.options) {
        loadStep(1, "параметры проекта");
        r = m_ports.options->Read_ProjectOPtions(fileName, false);
        m_ports.options->ReloadModelConfigFrom_tvlOPT(false);
    } else {
        // Without an options port the only test left is that the file exists; 4 reports a missing
        // one.
        r = std::filesystem::exists(fileName) ? 0 : 4;
    }
    // A failure here returns before the load, so the model data is not cleared, although the mode
    // has already been switched.
    if (r != 0) return r;
    LoadTIRVELO_TAVRIK_MODEL(fileName, templateFile());
    return 0;
}

void TTvlModel::LoadTIRVELO_TAVRIK_MODEL(const std::string& fileName, const std::string& templateFileName)
{
    m_sections.setProjectFile(fileName);
    // The return comes before the clearing below, so a missing file leaves the model data in
    // place; only the project file name has been set.
    if (!std::filesystem::exists(fileName)) return;
    // Every reader of the load reads the same file: it is parsed once (a large project would
    // otherwise be read a dozen times), and dropped when the load ends.
    m_sections.holdParsed(std::make_shared<const TIniFile>(fileName), fileName);
    // A local guard whose destructor releases the parsed file on every way out of the load, an
    // exception included, so that later reads do not meet stale content.
    struct DropParsed {
        TProjectSections& s;
        ~DropParsed() { s.holdParsed(nullptr, {}); }
    } dropParsed{m_sections};
    m_errors.OpenProtokolFile(fileName);
    ClearTVLtModelDATA();
    loadStep(2, "общие данные");
    m_sections.LoadDetailCommonData();
    m_sections.InitTIRVELO_INTEGRATION_MODEL_environment(fileName);
    // The three heads are tested one by one, so a project that lacks just one takes that one from
    // the template and keeps its own other two. This has to come before the data readers below and
    // after ClearTVLtModelDATA, which clears the heads.
    if (!m_sections.hasStatus(TModelStatusItem::surfsHEAD_OK)) {
        m_errors.WriteProtokolLine("ERROR:  RELOAD surfsHEAD from SysEtalon: " + templateFileName);
        m_sections.InitTIRVELO_INTEGRATION_MODEL_surfs(templateFileName, false);
    }
    if (!m_sections.hasStatus(TModelStatusItem::dimsHEAD_OK)) {
        m_errors.WriteProtokolLine("ERROR:  RELOAD dimsHEAD from SysEtalon: " + templateFileName);
        m_sections.InitTIRVELO_INTEGRATION_MODEL_dims(templateFileName, false);
    }
    if (!m_sections.hasStatus(TModelStatusItem::dimsTHEAD_OK)) {
        m_errors.WriteProtokolLine("ERROR:  RELOAD dimsTHEAD from SysEtalon: " + templateFileName);
        m_sections.InitTIRVELO_INTEGRATION_MODEL_dimsT(templateFileName, false);
    }
    m_errors.WriteProtokolLine("------BEGIN MODEL DATA LOAD  -----");
    m_errors.WriteProtokolLine("ProjectModelFile: " + fileName);
    // Compares the normalised text of the paths without asking the disk: "a/./b" equals "a/b", but
    // a link to the template counts as a different file.
    const bool notTemplate = std::filesystem::path(fileName).lexically_normal() !=
                             std::filesystem::path(templateFileName).lexically_normal();
    // Selects the readers for the format of this file. SaveTVLtTables clears the same flag after a
    // save, since it writes the TVLq sections.
    if (m_sections.OLD_STYLE_FORMAT_TVLt()) {
        loadStep(3, "поверхности");
        m_sections.LoadDetailSurfs(notTemplate);
        loadStep(4, "размеры чертежа");
        m_sections.LoadDetailDims();
        loadStep(5, "технология");
        m_sections.LoadTechDims();
    } else {
        loadStep(3, "поверхности");
        m_sections.LoadDetailSurfs_TVLq(notTemplate);
        loadStep(4, "размеры чертежа");
        m_sections.LoadDetailDims_TVLq();
        loadStep(5, "технология");
        m_sections.LoadTechDims_TVLq();
    }
    loadStep(6, "этапы обработки");
    LoadTVLtPLN();
    loadStep(7, "операции");
    m_sections.LoadOpersAndCADfileList();
    m_errors.WriteProtokolLine("------  END MODEL DATA LOAD  -----");
    m_errors.WriteProtokolLine("------BEGIN MODEL DATA TRANS -----");
    loadStep(8, "таблицы");
    // The transfers write only the rows the model has, so the surface and drawing tables are
    // emptied first; otherwise rows of a longer earlier project would remain below the new ones.
    ClearTABLEarr(m_aSURF);
    TransferModelToSURFarr();
    ClearTABLEarr(m_aTKR);
    TransferModelToTKRarr();
    m_tech.TransferModelToTTRarrViaNOP(m_aTTR, {});
    m_errors.WriteProtokolLine("------  END MODEL DATA TRANS -----");
    m_errors.CloseProtokolFile();
    m_errors.IsNeedPrepareAndShowModelErrors(true, true);
}

// Writes the sections into ini only; putting them on disk is left to the caller. Returns 0, -1
// when the template structure cannot be loaded, or -2 when the options part reports a failure.
// After -2 the ini may be partly filled and should not be saved.
std::int32_t TTvlModel::BuildTVLtTables(TIniFile& ini, const std::string& fileName)
{
    if (!m_sections.SystemEtalonModelLoad(templateFile())) {
        modelErrorBox(
            m_ports,
            "Неожиданная ошибка загрузки структуры модели интеграции с Таврик\rСохранение файла модели не выполнено");
        return -1;
    }
    // The sections work under the target name while they are written, and the previous name is put
    // back on both returns below. A new early return after this point must restore it too.
    const std::string remembered = m_sections.projectFile();
    m_sections.setProjectFile(fileName);
    m_sections.WtiteInitTIRVELO_INTEGRATION_MODEL_surfs(ini);
    m_sections.WtiteInitTIRVELO_INTEGRATION_MODEL_dims(ini);
    m_sections.WtiteInitTIRVELO_INTEGRATION_MODEL_dimsT(ini);
    // Runs before the data sections are saved; moved below them, its clearing could take away what
    // they have just written. Without an options port the step is skipped.
    if (m_ports.options && m_ports.options->WriteOptionsAndClearTVLxSECTIONS(ini, fileName) != 0) {
        m_sections.setProjectFile(remembered);
        return -2;
    }
    m_sections.SavedDetailCommonData(ini);
    m_sections.SaveDetailSurfs_TVLq(ini);
    m_sections.SaveDetailDims_TVLq(ini);
    m_sections.SaveTechDims_TVLq(ini);
    SaveTVLtPLN(ini);
    m_sections.setProjectFile(remembered);
    return 0;
}

// Returns 0 on success, the code of BuildTVLtTables when the build fails, or -2 when the file can
// be neither read nor replaced. The user has seen a message box for the read and write failures.
std::int32_t TTvlModel::SaveTVLtTables(const std::string& fileName, const std::string& backupName)
{
    // The whole new file is made in memory from the file as it stands (sections of other writers and
    // unknown lines stay) and replaces it in one step: a file that cannot be read is never replaced by
    // the few sections this save knows.
    TIniFile ini;
    // Only `unreadable` stops the save; any other load result goes on with what ini holds.
    if (ini.load(fileName) == TIniFile::LoadStatus::unreadable) {
        modelErrorBox(m_ports, "Ошибка чтения файла проекта, сохранение не выполнено:\r" + fileName);
        return -2;
    }
    if (const std::int32_t r = BuildTVLtTables(ini, fileName); r != 0) return r;
    // The record at the end tells a file saved whole from one cut since.
    std::string backupNotKept;
    // An empty string means success, otherwise it is the reason shown to the user. A backup that
    // could not be kept is reported separately through backupNotKept and does not make the save
    // fail.
    if (const std::string why =
            ReplaceProjectFile(fileName, WithSaveRecord(ini.toBytes()), backupName, {}, &backupNotKept);
        !why.empty()) {
        modelErrorBox(m_ports, "Ошибка записи файла проекта, файл оставлен без изменений:\r" + fileName + "\r" + why);
        return -2;
    }
    if (!backupNotKept.empty())
        modelErrorBox(m_ports, "Файл проекта сохранен, но BAK-копия не записана:\r" + backupNotKept);
    // The file now holds the current format: a reopen reads it with the current readers.
    m_sections.setOldStyleFormat(false);
    return 0;
}

void TTvlModel::LoadTVLtPLN()
{
    if (m_ports.plan) m_ports.plan->LoadTVLtPLN(m_sections.projectFile());
}

void TTvlModel::SaveTVLtPLN(TIniFile& project)
{
    if (m_ports.plan) m_ports.plan->SaveTVLtPLN(project);
}

// ---- transfers --------------------------------------------------------------------------------------

void TTvlModel::TransferModelToSURFarr()
{
    m_aSURF.maxCol = maxSURFCols;
    m_aSURF.maxRow = std::uint16_t(m_surfaces.surfsPARAMarr().count());
    for (int r = 1; r <= m_surfaces.surfsPARAMarr().count(); ++r) {
        // Row numbers agree in both arrays and start at 1. Column 0 is copied as it is, while the
        // columns from 1 on are recoded to CP866, the code page of the grid tables.
        m_aSURF.at(0, r) = m_surfaces.surfsPARAMarr()[std::size_t(r)][0];
        for (int c = 1; c <= maxSURFCols; ++c)
            m_aSURF.at(c, r) =
                m_codePage.fromModelCodePageToInternalCP866(m_surfaces.surfsPARAMarr()[std::size_t(r)][std::size_t(c)]);
    }
    // An empty model still yields one row of blanks, so the table has a row to show.
    if (m_surfaces.surfsPARAMarr().count() == 0) {
        m_aSURF.maxRow = 1;
        for (int c = 1; c <= maxSURFCols; ++c) m_aSURF.at(c, 1) = " ";
    }
    RegenCONTOUR_SEQ0(m_surfaces.surfsGROUPlist());
}

void TTvlModel::TransferModelToTKRarr()
{
    m_aTKR.maxCol = maxTKRCols;
    m_aTKR.maxRow = std::uint16_t(m_dims.dimsPARAMarr().count());
    // Passed as the default for text that is not a number, so getting it back marks the field as
    // unusable for the arithmetic below.
    constexpr double kNotNumber = 1048575;
    for (int r = 1; r <= m_dims.dimsPARAMarr().count(); ++r) {
        const TModelRow& m = m_dims.dimsPARAMarr()[std::size_t(r)];
        // Columns 5 to 7 are missing from this list because their content depends on the test
        // below, and column 3 because it gets a fixed mark.
        for (int c : {0, 1, 2, 4, 8, 9, 10, 11, 12, 13}) m_aTKR.at(c, r) = m[std::size_t(c)];
        m_aTKR.at(3, r) = "?";
        const double nom = StrToFloatDefTVL(m[5], kNotNumber), up = StrToFloatDefTVL(m[6], kNotNumber),
                     low = StrToFloatDefTVL(m[7], kNotNumber);
        const bool numbers = nom != kNotNumber && up != kNotNumber && low != kNotNumber;
        // When nominal and upper deviation have the same non-zero size, the nominal is shown as a
        // range from |nom| + low to |nom| + up. Nominal 2, upper 2 and lower 1 give "3..4", with
        // "*2" and "*1" in columns 6 and 7; nominal -2 gives "-3..4". Nominal 20 with deviations
        // 0.1 and -0.1 is copied unchanged, as is a row where one of the three is not a number.
        if (numbers && std::fabs(std::fabs(nom) - std::fabs(up)) < _About_Zerro_ && std::fabs(up) > _About_Zerro_) {
            m_aTKR.at(5, r) = std::string(nom < 0 ? "-" : "") + shortestNumber(std::fabs(nom) + low) + ".." +
                              shortestNumber(std::fabs(nom) + up);
            m_aTKR.at(6, r) = "*" + m[6];
            m_aTKR.at(7, r) = "*" + m[7];
        } else {
            for (int c : {5, 6, 7}) m_aTKR.at(c, r) = m[std::size_t(c)];
        }
    }
    // The roots of the file stay in the model's root list: they are not drawing rows. The core's
    // drawing table begins with the generated root rows, so a root kept as a row as well would
    // reach the core twice (K117). The writer stores the list in surfsROOT again.
    const int n = m_dims.dimsPARAMarr().count();
    m_aTKR.maxRow = std::uint16_t(n);
    if (n == 0) {
        m_aTKR.maxRow = 1;
        for (int c = 1; c <= maxTKRCols; ++c) m_aTKR.at(c, 1) = " ";
    }
}

// Rebuilds the surface table from the drawing table. Rows marked "*", rows whose key is that of a
// heat-treated or coated twin and rows of a BIEN surface type are passed over, and the rest are
// packed without gaps. The result is 0 even when the row limit cuts the list short; that case is
// reported through m_errors.
int TTvlModel::TransfertDetailDimsToDetailSurfs()
{
    ClearTABLEarr(m_aSURF);
    int n = 0;
    for (int r = 1; r <= m_aTKR.maxRow; ++r) {
        if (TrimTVL(m_aTKR.at(0, r)) == "*") continue;
        const std::int32_t kr = StrToIntDefTVL(m_aTKR.at(iTKR_KK, r), 0);
        if (IsSurfIsXTOorCOATviaDelta(kr)) continue;
        // The table holds CP866 while the type test is given text in the model's code page, hence
        // the recoding by way of UTF-8.
        if (m_surfaces.IsItSurfTypeBIEN(
                m_codePage.FromUTF8toModelCodePage(CP866ToUTF8(m_aTKR.at(iTKR_TPov_HIDEGRID, r)))))
            continue;
        // Tested before the row is counted, so exactly _MAX_SURFS_ rows are kept and the next one
        // that qualifies raises the error and ends the loop.
        if (n >= _MAX_SURFS_) {
            m_errors.WriteError(_BadTableTooManyRows_, {"surfaces", std::to_string(_MAX_SURFS_)});
            break;
        }
        ++n;
        m_aSURF.at(iSURF_ID, n) = m_aTKR.at(iTKR_KK, r);
        m_aSURF.at(iSURF_TYPE, n) = m_aTKR.at(iTKR_TPov_HIDEGRID, r);
        m_aSURF.at(iSURF_DIR, n) = m_aTKR.at(iTKR_Dir_HIDEGRID, r);
    }
    m_aSURF.maxRow = std::uint16_t(n);
    m_aSURF.maxCol = maxSURFCols;
    return 0;
}

void TTvlModel::RegenCONTOUR_SEQ0(const std::string& contourList)
{
    const std::string utf8 = m_codePage.FromModelCodePageToUTF8(contourList);
    // An empty list or a locked contour leaves the stored contour sequence alone. The surface list
    // field further down is refreshed in either case, even with an empty text.
    if (!contourList.empty() && !modelLockOn(m_ports, &TModelLocksQuery::IsContourLOCK)) {
        if (m_ports.options) m_ports.options->SetContourSeq0(utf8);
        if (m_ports.view) m_ports.view->setContourSeq0Field(utf8);
    }
    if (m_ports.view) m_ports.view->setSurfListField(utf8);
}

// ---- project kind -----------------------------------------------------------------------------------

bool TTvlModel::IsItTirveloProjectFile(const std::string& fileName)
{
    // Judges by the extension alone, without opening the file; letter case does not matter, so
    // "part.tvlq" counts.
    const std::string ext = upperAscii(std::filesystem::path(fileName).extension().string());
    return ext == ".TVLQ" || ext == ".TVLT";
}

// Values other than 0 and 1 leave the current mode as it is.
void TTvlModel::SetTirveloTo_Classic_or_Tavrik_mode(int mode)
{
    if (mode == 0)
        SetTirveloTo_Standard_TVLx_mode();
    else if (mode == 1)
        SetTirveloTo_Tavrik_TVLt_mode();
}

// The extension is not examined: any file name is remembered and leads to the same mode.
void TTvlModel::SetTirveloModeVia_EXT_of_FileName(const std::string& fileName)
{
    m_sections.setProjectFile(fileName);
    SetTirveloTo_Tavrik_TVLt_mode();
}

// ---- helpers ----------------------------------------------------------------------------------------

std::string WinCPtoCP866(std::string_view s) { return recode(s, CodePage::CP1251, CodePage::CP866); }
std::string CP866ToWinCP(std::string_view s) { return recode(s, CodePage::CP866, CodePage::CP1251); }

// ---- helpers ----------------------------------------------------------------------------------------

std::string TrimTVL(std::string_view s) { return std::string(trimBlanks(s)); }

// Cuts at the first semicolon wherever it stands, quoted or not: " 12 ; mm" becomes "12".
std::string ClearCommentAndTrim(std::string_view s)
{
    const auto p = s.find(';');
    return TrimTVL(p == std::string_view::npos ? s : s.substr(0, p));
}

// Empty fields are kept so that positions stay stable: "a, ,b" split at the comma gives "a", ""
// and "b", and a closing delimiter adds one more empty field. The result has at least one element,
// even for an empty text.
std::vector<std::string> SplitFieldsTrimmed(std::string_view s, char delim)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto p = s.find(delim, start);
        out.push_back(TrimTVL(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start)));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

// ---- section bodies in place ------------------------------------------------------------------------

namespace {
// A line together with its own line break, which lets a text with mixed breaks be put together
// again unchanged.
struct RawLine {
    std::string text, end;
};

// Accepts CR LF, a lone LF and a lone CR as breaks. Joining text and end of all lines gives back
// the input byte for byte; a last line without a break has an empty end, and an empty input gives
// no lines.
std::vector<RawLine> splitLines(const std::string& bytes)
{
    std::vector<RawLine> lines;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t j = i;
        while (j < bytes.size() && bytes[j] != '\n' && bytes[j] != '\r') ++j;
        RawLine l{bytes.substr(i, j - i), {}};
        if (j < bytes.size()) {
            if (bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n') {
                l.end = "\r\n";
                j += 2;
            } else {
                l.end = std::string(1, bytes[j]);
                ++j;
            }
        }
        lines.push_back(std::move(l));
        i = j;
    }
    return lines;
}

/// The section name of a header line, or nullopt.
std::optional<std::string> headerName(const std::string& text)
{
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos || text[b] != '[') return std::nullopt;
    const auto e = text.find(']', b);
    if (e == std::string::npos) return std::nullopt;
    return TrimTVL(std::string_view(text).substr(b + 1, e - b - 1));
}
}  // namespace

// Replaces everything between the section's header and its closing blank lines, comments included,
// by the entries in the order given; an absent section is appended. Lines of other sections are
// copied with their own breaks, and only new lines use the line end of ini.
void ReplaceSectionBody(TIniFile& ini, std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& entries)
{
    const std::string nl = ini.lineEnd() == TIniFile::LineEnd::CRLF ? "\r\n" : "\n";
    std::vector<RawLine> lines = splitLines(ini.toBytes());
    std::vector<RawLine> body;
    for (const auto& [k, v] : entries) body.push_back({k + "=" + v, nl});

    std::vector<RawLine> out;
    bool replaced = false;
    for (std::size_t i = 0; i < lines.size();) {
        const auto name = headerName(lines[i].text);
        if (!name || !iniSameName(*name, section)) {
            out.push_back(lines[i++]);
            continue;
        }
        std::size_t j = i + 1;
        while (j < lines.size() && !headerName(lines[j].text)) ++j;
        // Blank lines closing the section stay, so the spacing between sections is kept.
        std::size_t lastData = j;
        while (lastData > i + 1 && TrimTVL(lines[lastData - 1].text).empty()) --lastData;
        // Only the first section of this name gets the new body. Later ones with the same name are
        // skipped whole, so old values cannot survive in a duplicate.
        if (!replaced) {
            RawLine header = lines[i];
            // A header on the last line of the text may have no break, and the first entry would
            // then run on in the same line.
            if (header.end.empty()) header.end = nl;
            out.push_back(header);
            out.insert(out.end(), body.begin(), body.end());
            replaced = true;
            for (std::size_t k = lastData; k < j; ++k) out.push_back(lines[k]);
        }
        i = j;
    }
    if (!replaced) {
        // Ends an unfinished last line first, then sets one blank line before the new section
        // unless the text is empty or already closes with a blank line.
        if (!out.empty() && out.back().end.empty()) out.back().end = nl;
        if (!out.empty() && !TrimTVL(out.back().text).empty()) out.push_back({"", nl});
        out.push_back({"[" + std::string(section) + "]", nl});
        out.insert(out.end(), body.begin(), body.end());
    }
    std::string bytes;
    for (const RawLine& l : out) bytes += l.text + l.end;
    // Name and line end are taken before the reload and set again after it, so ini keeps both
    // whatever loadFromBytes does to them.
    const std::string name = ini.fileName();
    const auto le = ini.lineEnd();
    ini.loadFromBytes(bytes);
    ini.setFileName(name);
    ini.setLineEnd(le);
}

}  // namespace tvl
