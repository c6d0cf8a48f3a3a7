// cadlink/tvl_nvx.cpp: drawings, operation list, scripts, backups, starts and metrics.
#include "cadlink/tvl_nvx.h"

#include "cadlink/tvl_cad_utils.h"
#include "model/tvl_data.h"
#include "model/tvl_data_grid.h"
#include "model/tvl_oper.h"
#include "services/os_lnk.h"
#include "services/tnvx_os_utils.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_text.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace tvl::cad {

namespace {

const std::string kCaptionDariz = "Dariz AZO";

// Works byte by byte, so in the default C locale only ASCII letters change and UTF-8 Cyrillic
// stays as it is. The lambda takes unsigned char because toupper has no defined result for
// negative char values.
std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// Succeeds only if the whole string is a number: "0005" gives 5, "0005K" fails. Blanks are not
// skipped, so callers trim first. An empty string fails and leaves v untouched, which is why
// callers set v to 0 beforehand.
bool toInt(std::string_view s, long& v)
{
    s = std::string_view(s);
    if (s.empty()) return false;
    // std::from_chars accepts a minus sign but not a plus, so the plus is removed here. A lone "+"
    // then leaves nothing to parse and fails.
    if (s.front() == '+') s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

bool endsWithNoCase(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && upper(s.substr(s.size() - tail.size())) == upper(tail);
}

}  // namespace

// For "C:/work/shaft.tvl" this gives the folder "C:/work/" and the root name "C:/work/shaft". The
// folder must end in a slash, because the rest of the code appends names such as "TVLs.tmp/" to it
// directly.
TProjectPaths TProjectPaths::fromProjectFile(const std::string& projectFile)
{
    fs::path p(projectFile);
    TProjectPaths r;
    r.TVLxFileName = projectFile;
    r.TVLxProjectDir = p.parent_path().string() + "/";
    r.TVLxRootFileName = (p.parent_path() / p.stem()).string();
    return r;
}

// Returns nullopt when the text may go into a script, otherwise the message to show. A double
// quote would end the Lisp string early, and a control character such as a line break would split
// the script line. The loop variable is unsigned so that UTF-8 bytes from 0x80 up are not taken
// for values below 0x20.
std::optional<std::string> CheckTextForCADscript(const std::string& text)
{
    for (unsigned char c : text) {
        if (c == '"' || c < 0x20 || c == 0x7f)
            return "Имя файла или папки содержит недопустимый символ (кавычку или управляющий символ) и не может "
                   "быть передано в CAD-систему:\r" +
                   text;
    }
    return std::nullopt;
}

// Escapes the contents only; the caller adds the surrounding quotes. C:\work becomes C:\\work,
// since a single backslash starts an escape sequence in a Lisp string. Working on bytes is enough
// for UTF-8, whose multibyte characters never contain the codes of a backslash or a quote.
std::string LispStringLiteral(const std::string& text)
{
    std::string r;
    for (char c : text) {
        if (c == '\\' || c == '"') r += '\\';
        r += c;
    }
    return r;
}

// Modes 3, 4 and 5 depend on contourMakeNotZero, and in mode 5 ETAPS_mode takes precedence over
// it. An unknown mode gives an empty name and, if error is not null, a message with the mode
// number. Callers must test for the empty name before using it as a path.
std::string getCTRorLTRmodelFileName(const std::string& projectDir, int mode, bool contourMakeNotZero, bool ETAPS_mode,
                                     std::string* error)
{
    const std::string ltr = projectDir + "TVLs.tmp/TIRVELO.LTR", ctr = projectDir + "TVLs.tmp/TIRVELO.CTR";
    switch (mode) {
    case 0:
    case 101: return ltr;
    case 1:
    case 2:
    case 6:
    case 7: return ctr;
    case 3:
    case 4: return contourMakeNotZero ? ctr : ltr;
    case 5:
        if (ETAPS_mode) return projectDir + "TVLs.tmp/TIRVELO.ETR";
        return contourMakeNotZero ? ctr : ltr;
    default:
        if (error) *error = "NOT DEF Last_TVL_CALC_MODE FileName: " + std::to_string(mode);
        return {};
    }
}

std::string getDIMmodelFileName(const std::string& projectDir, bool DIM_mode_only)
{
    return projectDir + (DIM_mode_only ? "TVLs.tmp/TIRVELO.DIM" : "TVLs.tmp/TIRVELO.KDM");
}

// Reading the size doubles as the existence test: if it fails, errFile comes back unchanged in
// place of the date and size. The normal result starts with a blank, so it can be put straight
// after a file name.
std::string GetFileDateTimeSizeStr(const std::string& FileName, const std::string& errFile)
{
    std::error_code ec;
    auto size = fs::file_size(FileName, ec);
    if (ec) return errFile;
    QDateTime t = QFileInfo(QString::fromStdString(FileName)).lastModified();
    return " " + t.toString(QStringLiteral("dd.MM.yyyy hh:mm")).toStdString() + " (" +
           GetStrWithBlank(std::to_string(size), 3) + " байт)";
}

// Both ports only launch and do not wait, so their true result means the program was started, not
// that it finished its work. startDetached passes each argument separately, while startLink takes
// all parameters as one string that the caller must quote.
TProcessPorts DefaultProcessPorts()
{
    TProcessPorts p;
    p.startDetached = [](const std::string& program, const std::vector<std::string>& args, const std::string& workDir) {
        QStringList a;
        for (const std::string& s : args) a << QString::fromStdString(s);
        return QProcess::startDetached(QString::fromStdString(program), a, QString::fromStdString(workDir));
    };
    p.startLink = [](const std::string& lnk, const std::string& params, const std::string& workDir) {
        return RunShellExecuteLnk(QString::fromStdString(lnk), QString::fromStdString(params),
                                  QString::fromStdString(workDir), nullptr);
    };
    return p;
}

// --- TNvx -------------------------------------------------------------------------------------------
TNvx::TNvx(TCadSelect& c, TProjectPaths p, TProcessPorts ports)
    : cad(c), project(std::move(p)), m_ports(std::move(ports))
{
}

// An unknown Last_TVL_CALC_MODE yields an empty name and therefore false. The error_code overload
// of exists keeps an unreadable path from throwing.
bool TNvx::IsCTRorLTRmodelFileExists() const
{
    const std::string f = getCTRorLTRmodelFileName(project.TVLxProjectDir, Last_TVL_CALC_MODE, contourMakeNotZero);
    std::error_code ec;
    return !f.empty() && fs::exists(f, ec);
}

// An empty FName stands for the project's own model file under TVLs.tmp.
bool TNvx::IsDIMmodelFileExists(const std::string& FName) const
{
    std::error_code ec;
    return fs::exists(FName.empty() ? getDIMmodelFileName(project.TVLxProjectDir) : FName, ec);
}

// Builds the drawing name from an operation number. With the root "shaft" and the extension
// ".dwg", "-1000" gives shaft.dwg, "5" gives shaft_0005.dwg and "-5" gives shaft_0005K.dwg.
// retOperFromCADfileName does the reverse, so the two must change together.
std::string TNvx::getCADfileNameByOperNativeName(const std::string& sOper) const
{
    if (sOper == "-1000") return project.TVLxRootFileName + cad.extCAD;
    long n = 0;
    toInt(std::string(tvl::trimWhitespace(sOper)), n);
    std::string digits(tvl::trimWhitespace(sOper));
    // The minus is dropped before padding because the K suffix carries the sign. "-5" becomes "5",
    // then "00005", and the last four characters "0005" are kept.
    if (n < 0 && !digits.empty() && digits.front() == '-') digits.erase(0, 1);
    digits = "0000" + digits;
    digits = digits.substr(digits.size() - 4);
    return project.TVLxRootFileName + "_" + digits + (n < 0 ? "K" : "") + cad.extCAD;
}

// Turns a file name back into an operation number, or an empty string if the name does not fit the
// pattern. The root is cut off by length without comparing it, so the file name must already start
// with it; getDWGprojectFiles lists only such names. With the root "shaft", "shaft.dwg" gives
// "-1000" and "shaft_0005.dwg" gives "5".
std::string TNvx::retOperFromCADfileName(const std::string& MainProjectFileRoot, const std::string& DWGfileName) const
{
    std::string s = fileNameOf(DWGfileName);
    if (s.size() < MainProjectFileRoot.size()) return {};
    s = s.substr(MainProjectFileRoot.size());
    if (upper(s) == upper(cad.extCAD)) return "-1000";
    if (!s.empty() && s.front() == '_') s.erase(0, 1);
    const std::string us = upper(s);
    long n = 0;
    // The K form has to be tried before the plain extension. With K_extCAD "K.dwg", the name
    // "0005K.dwg" also contains ".dwg", and the plain branch would then try to read "0005K" as a
    // number and reject it. Here "0005" is read as 5 and returned as "-5".
    std::size_t p = us.find(upper(cad.K_extCAD));
    if (p != std::string::npos) {
        // The suffix must stand at the very end of the name and all that precedes it must be a
        // number, so copies such as "0005K.dwg.dwg" are rejected.
        if (p + cad.K_extCAD.size() != us.size() || !toInt(s.substr(0, p), n)) return {};
        return std::to_string(-n);
    }
    p = us.find(upper(cad.extCAD));
    if (p != std::string::npos) {
        if (p + cad.extCAD.size() != us.size() || !toInt(s.substr(0, p), n)) return {};
        return std::to_string(n);
    }
    return {};
}

// Lists the part drawing first, if there is one, then the operation drawings in sorted order. The
// extension is compared without regard to case, but the root name must match exactly. If the
// folder cannot be opened, the iterator is at its end from the start and the result is empty.
std::vector<std::string> TNvx::getDWGprojectFiles(const std::string& root) const
{
    std::vector<std::string> out;
    fs::path r(root);
    const std::string stem = r.filename().string();
    fs::path dir = r.parent_path();
    std::error_code ec;
    std::string main;
    std::vector<std::string> ops;
    for (const auto& e : fs::directory_iterator(dir.empty() ? fs::path(".") : dir, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string name = e.path().filename().string();
        if (!endsWithNoCase(name, cad.extCAD)) continue;
        // The exact length separates "shaft.dwg" from drawings of other projects such as
        // "shaft2.dwg". The operation branch below needs an underscore right after the root and at
        // least one character between it and the extension.
        if (name.size() == stem.size() + cad.extCAD.size() && name.compare(0, stem.size(), stem) == 0)
            main = e.path().string();
        else if (name.size() > stem.size() + 1 + cad.extCAD.size() && name.compare(0, stem.size(), stem) == 0 &&
                 name[stem.size()] == '_')
            ops.push_back(e.path().string());
    }
    // Directory order is unspecified. Operation numbers are padded to four digits, so sorting the
    // text also sorts the numbers: _0005 comes before _0010.
    std::sort(ops.begin(), ops.end());
    if (!main.empty()) out.push_back(main);
    out.insert(out.end(), ops.begin(), ops.end());
    return out;
}

// i counts from 1, and an i out of range is ignored. The resize makes entry i the last one, so
// entries must be filled in rising order; calling this with a smaller i drops the entries after
// it.
void TNvx::_set_nvxOperationArr(const std::string& Soper, int i)
{
    if (i < 1 || i > kMaxOperationEntries) return;
    nvxOperationArr.resize(std::size_t(i));
    TOperDWGFile& e = nvxOperationArr[std::size_t(i - 1)];
    e.OperNativeNum = Soper;
    e.OperNumAlias = getOperationAliasCosmeticName(Soper);
    e.DWGfilename = getCADfileNameByOperNativeName(Soper);
    std::error_code ec;
    e.DWGfileExists = fs::exists(e.DWGfilename, ec);
}

// Adds the batch entry, but only when the list holds at least two entries and there is still room.
// Its file name is that of the first entry plus "LIST", for example shaft.dwgLIST. It is marked as
// existing without a look at the disk, because LoadOperationArr_DIM writes that file right after
// this call.
void TNvx::_set_nvxOperationArr_ADD_LAST_LIST_OPERS(const std::string& Soper)
{
    if (nvxOperationArr.size() <= 1 || nvxOperationArr.size() >= std::size_t(kMaxOperationEntries)) return;
    TOperDWGFile e;
    e.OperNativeNum = Soper;
    e.OperNumAlias = "Список опер.";
    e.DWGfilename = nvxOperationArr.front().DWGfilename + "LIST";
    e.DWGfileExists = true;
    nvxOperationArr.push_back(e);
}

// Rebuilds the operation list from scratch. With RealFindDWG it reads the operations from the
// model files, preferring the DIM file and using the contour file only when DIM is absent;
// otherwise it takes them from the drawings in the project folder. The old list is cleared first,
// so an early false leaves it empty. False can also mean that the list was filled but the batch
// file could not be written.
bool TNvx::LoadOperationArr_DIM(bool RealFindDWG, std::vector<std::string>* unrecognised)
{
    ClearOperationArr();
    int count = 0;
    if (RealFindDWG) {
        const std::string ctr =
            getCTRorLTRmodelFileName(project.TVLxProjectDir, Last_TVL_CALC_MODE, contourMakeNotZero);
        const std::string dim = getDIMmodelFileName(project.TVLxProjectDir);
        nvxCTRfileExist = IsCTRorLTRmodelFileExists();
        nvxDIMfileExist = IsDIMmodelFileExists();
        if (!nvxCTRfileExist && !nvxDIMfileExist) return false;
        if (nvxDIMfileExist) {
            // "@" serves as a value unlike an operation number, so that the first line starts an
            // entry. Only neighbouring lines with the same number are merged: 5, 5, 10 gives two
            // entries, while 5, 10, 5 gives three.
            std::string previous = "@";
            auto bytes = ReadWholeFile(dim);
            for (const std::string& line : SplitLines(bytes.value_or(""))) {
                if (tvl::trimWhitespace(line).empty()) continue;
                std::string nop = ClearStartEndQuotes(fld(line, fldNOP));
                if (nop != previous) {
                    if (count >= kMaxOperationEntries - 1) break;  // room for the batch entry
                    ++count;
                    previous = nop;
                    _set_nvxOperationArr(nop, count);
                }
            }
        } else {
            auto bytes = ReadWholeFile(ctr);
            auto lines = SplitLines(bytes.value_or(""));
            std::size_t i = 0;
            while (i < lines.size()) {
                if (tvl::trimWhitespace(lines[i]).empty()) {
                    ++i;
                    continue;
                }
                auto h = read_CTR_header(lines[i]);
                // The header's segSize tells how many lines to jump over. A negative value has to
                // stop the loop: with -1 the step would be zero and the same header would be
                // listed again and again. The count limit keeps one place free for the batch
                // entry.
                if (!h || h->segSize < 0 || count >= kMaxOperationEntries - 1) break;
                ++count;
                _set_nvxOperationArr(std::to_string(h->operationID), count);
                // The step is the header line plus its segment lines: a header at index 0 with
                // segSize 12 puts the next one at index 13.
                i += std::size_t(h->segSize) + 1;
            }
        }
        _set_nvxOperationArr_ADD_LAST_LIST_OPERS("-2000");
        if (count == 0) return false;
        // Starts the batch file with a placeholder line.
        // get_nvxOperationArrLAST_LIST_OPERS_and_MAKEfileLIST later replaces it with the drawings
        // chosen by the user.
        return WriteFileAtomic(nvxOperationArr.front().DWGfilename + "LIST", "@LIST\r\n");
    }
    std::vector<std::string> files = getDWGprojectFiles(project.TVLxRootFileName);
    // With no drawing on disk the list still gets one entry for the part, whose DWGfileExists is
    // false, so the first entry can be relied on.
    if (files.empty()) files.push_back(project.TVLxRootFileName + cad.extCAD);
    const std::string rootName = fileNameOf(project.TVLxRootFileName);
    for (std::size_t i = 0; i < files.size() && int(i) < kMaxOperationEntries; ++i) {
        std::string oper = retOperFromCADfileName(rootName, files[i]);
        if (!oper.empty()) {
            _set_nvxOperationArr(oper, int(i + 1));
        } else {
            // An unrecognised file keeps a blank entry, so entry i + 1 goes on matching files[i]
            // and later drawings do not move up.
            nvxOperationArr.resize(std::max(nvxOperationArr.size(), i + 1));
            if (unrecognised) unrecognised->push_back(files[i]);
            warn(kCaptionDariz,
                 "Ошибка системы: По имени CAD-файла не удалсоь определить тип модели:\r\"Деталь\"/"
                 "\"Заготовка\"/\"Операция\"/\"Контрольная операция\". Файл:\r" +
                     files[i]);
        }
    }
    nvxCTRfileExist = nvxDIMfileExist = false;
    return true;
}

// Oper counts from 1, like the i of _set_nvxOperationArr. An index out of range gives an empty
// name; so does an entry that was left out of the last batch list.
std::string TNvx::getCADfileName(int Oper) const
{
    if (Oper < 1 || std::size_t(Oper) > nvxOperationArr.size()) return {};
    return nvxOperationArr[std::size_t(Oper - 1)].DWGfilename;
}

bool TNvx::getStatusCADfileName(int Oper) const
{
    if (Oper < 1 || std::size_t(Oper) > nvxOperationArr.size()) return false;
    return nvxOperationArr[std::size_t(Oper - 1)].DWGfileExists;
}

// --- scripts -----------------------------------------------------------------------------------------
std::string TNvx::MakeStartUpSCRfile(std::string* error) const
{
    const std::string lsp = project.TVLxProjectDir + LispStartUpFile;
    if (auto bad = CheckTextForCADscript(lsp)) {
        if (error) *error = *bad;
        return {};
    }
    bool ok = true;
    std::string line = utf8ToCodePage("(load \"" + LispStringLiteral(lsp) + "\")", CodePage::CP1251, &ok);
    const std::string target = project.TVLxProjectDir + ScriptStartUpFile;
    // A path with characters outside CP1251 is refused, since a replaced character would make the
    // load command point to a different file.
    if (!ok) {
        if (error)
            *error =
                "Ошибка при формировании файла-сценария для CAD-системы.\rПуть к папке проекта содержит "
                "символы, не представимые в кодовой странице CAD-системы:\r" +
                lsp;
        return {};
    }
    if (!WriteFileAtomic(target, line + "\r\n")) {
        if (error) *error = "Ошибка при формировании файла-сценария для CAD-системы.\r" + target;
        return {};
    }
    return target;
}

// Builds the Lisp text that runs one operation, counted from 1. Zero or an index beyond the list
// selects the part, "-1000". With exportMode 2 and operation 5 the central call is (nvxSCR_MODE 2
// 5): the number goes in without quotes, so Lisp reads it as an integer.
std::string TNvx::MakeACTstring(int iOper, int exportMode) const
{
    std::string oper = "-1000";
    if (iOper > 0 && std::size_t(iOper) <= nvxOperationArr.size())
        oper = nvxOperationArr[std::size_t(iOper - 1)].OperNativeNum;
    const std::string command = "(nvxSCR_MODE " + std::to_string(exportMode) + " " + oper + ")";
    // $nvxUnderScript is T only while the command runs, so the reset must stay after it. The
    // closing (prin1) without arguments makes the Lisp expression end without printing a value.
    return "(setvar \"CMDECHO\" 0)(setq $nvxUnderScript T)" + command + "(setq $nvxUnderScript NIL)" +
           "(princ \"\\nend of NVX-script\")(prin1)";
}

// Assembles the Lisp start file in this order: load mode, environment settings, the loader's own
// text, then actstr. The settings must precede the loader, so that they are in place when its code
// runs, and actstr must follow it, so that the functions it calls are defined. Returns the path of
// the new file or an empty string; with no CAD system selected it returns empty without setting
// error.
std::string TNvx::CopyLISPstartupFile(const std::string& LoadMode, const std::string& actstr,
                                      const std::string& CADfileName, std::string* error) const
{
    if (cad.currCADsystem == TsetOfCAD::emptyCAD) return {};
    const std::string source = cad.systemDir() + "NVX/" + cad.current().CADNVXLoader;
    const std::string target = project.TVLxProjectDir + LispStartUpFile;
    const std::string tmpDir = project.TVLxProjectDir + "TVLs.tmp/";
    // The root name needs no check of its own, because it is cut from the project file name that
    // is checked here.
    for (const std::string& t : {cad.systemDir(), project.TVLxFileName, tmpDir, CADfileName}) {
        if (auto bad = CheckTextForCADscript(t)) {
            if (error) *error = *bad;
            return {};
        }
    }
    auto setenv = [](const std::string& var, const std::string& value) {
        return "(setenv \"" + var + "\" \"" + LispStringLiteral(value) + "\")";
    };
    const std::string rootName = project.TVLxRootFileName;
    std::string lines = setenv("TVL_TARGET", project.TVLxFileName) + "\r\n" + setenv("TVL_ROOTNAME", rootName) +
                        "\r\n" + setenv("TVL_tmp", tmpDir) + "\r\n" + setenv("TVL_DWGNAME", CADfileName) + "\r\n" +
                        setenv("TVL_OS", GetTargetOSname_and_bits()) + "\r\n" + setenv("TVL_INTEGRATIONMODE", "1");
    bool ok = true;
    std::string lines1251 = utf8ToCodePage(lines, CodePage::CP1251, &ok);
    if (!ok) {
        if (error)
            *error =
                "Ошибка копирования стартового ЛИСП-файла:\rПуть содержит символы, не представимые в "
                "кодовой странице CAD-системы:\r" +
                project.TVLxFileName;
        return {};
    }
    // The program folder stays UTF-8: the loader takes it as bytes to find its own files.
    const std::string head = LoadMode + setenv("A'TIRVELO", cad.systemDir()) + "\r\n" + lines1251;
    // The loader is copied as raw bytes and not converted, so it must already be in the encoding
    // the CAD system expects.
    auto loader = ReadWholeFile(source);
    if (!loader || !WriteFileAtomic(target, head + "\r\n" + *loader + "\r\n" + actstr + "\r\n")) {
        if (error) *error = "Ошибка копирования стартового ЛИСП-файла:\r" + source;
        return {};
    }
    return target;
}

// Writes the batch file from the user's choice. The last entry must be the batch entry, as
// LoadOperationArr_DIM leaves it when it reads the model files, because its DWGfilename is the
// file written here. ind is parallel to the list, with ind[0] for the part; if it is too short,
// the remaining operations count as not chosen.
bool TNvx::get_nvxOperationArrLAST_LIST_OPERS_and_MAKEfileLIST(const std::vector<int>& ind, std::string* error)
{
    if (nvxOperationArr.empty()) return false;
    const std::string listFile = nvxOperationArr.back().DWGfilename;
    std::string body;
    const std::size_t n = nvxOperationArr.size();
    // k counts from 1 and skips both the part and the batch entry itself. For a list of part, two
    // operations and batch, n is 4 and k takes the values 2 and 3.
    for (std::size_t k = 2; k + 1 <= n; ++k) {
        TOperDWGFile& e = nvxOperationArr[k - 1];
        const bool chosen = k - 1 < ind.size() && ind[k - 1] != 0;
        if (!chosen) {
            // Clearing the name changes the stored list. An operation left out here has no file
            // name until LoadOperationArr_DIM builds the list again, so a second choice needs a
            // reload first.
            e.DWGfilename.clear();
            continue;
        }
        if (auto bad = CheckTextForCADscript(e.DWGfilename)) {
            if (error) *error = *bad;
            return false;
        }
        bool ok = true;
        std::string path = utf8ToCodePage(e.DWGfilename, CodePage::CP1251, &ok);
        if (!ok) {
            if (error)
                *error = "Путь содержит символы, не представимые в кодовой странице CAD-системы:\r" + e.DWGfilename;
            return false;
        }
        body += "\"" + getOperFromTVLxProjectName(e.DWGfilename) + "\" \"" + path + "\"\r\n";
    }
    if (!WriteFileAtomic(listFile, body)) {
        if (error) *error = "Ошибка создания файла:\r" + listFile;
        return false;
    }
    return true;
}

// --- backups ------------------------------------------------------------------------------------------
bool TNvx::GetBakUpNameForDWGfile(const std::string& DWGfile, std::string& bakNN)
{
    if (maxDWGBACKUP < 1) {
        LastLoadDWGfileName.clear();
        LastSaveBAKfileName.clear();
        return false;
    }
    const std::string base = fs::path(DWGfile).replace_extension(cad.extCAD + extBAK).string();
    auto numbered = [&](int i) {
        char buf[16];
        // At least two digits, so the names run 01, 02 and on to 10 without a change in length.
        std::snprintf(buf, sizeof buf, "%.2d", i);
        return base + buf;
    };
    std::error_code ec;
    const auto dwgSize = fs::file_size(DWGfile, ec);
    std::string last = base;
    bool result = false;
    for (int i = 1; i <= maxDWGBACKUP; ++i) {
        bakNN = numbered(i);
        // The first free number ends the search, and last then holds the newest backup. For
        // example, with 01 and 02 present and 03 free, the drawing is compared with 02: equal
        // sizes give back 02 and false, different sizes give 03 and true. Only sizes are compared,
        // not contents.
        if (!fs::exists(bakNN, ec)) {
            std::error_code ec2;
            auto lastSize = fs::file_size(last, ec2);
            if (!ec2 && lastSize == dwgSize) {
                bakNN = last;
                result = false;
            } else {
                result = true;
            }
            break;
        }
        last = bakNN;
        // With a limit of 3 and all numbers in use, 01 is deleted, 02 becomes 01, 03 becomes 02,
        // and 03 is handed out again. The renames must go upwards from 2, so that each target has
        // just been vacated. The first failure stops the shifting, which leaves the remaining
        // files under their old names.
        if (i == maxDWGBACKUP) {
            // Every number is taken: drop the oldest and move the others down by one.
            bool chainOk = true;
            if (!fs::remove(numbered(1), ec) || ec) {
                chainOk = false;
                warn(kCaptionDariz,
                     "Ошибка при реорганизации цепочки резервных BAKxx-копий CAD-файла проекта.\r"
                     "Возможно замещаемый BAKxx-файл доступен \"только по чтению\":\r" +
                         numbered(1));
            }
            for (int j = 2; j <= maxDWGBACKUP && chainOk; ++j) {
                fs::rename(numbered(j), numbered(j - 1), ec);
                if (ec) {
                    chainOk = false;
                    warn(kCaptionDariz,
                         "Ошибка при реорганизации цепочки резервных BAKxx-копий CAD-файла проекта.\r"
                         "Возможно замещаемый BAKxx-файл доступен \"только по чтению\":\r" +
                             numbered(j) + " -> " + fileNameOf(numbered(j - 1)));
                }
            }
            bakNN = numbered(maxDWGBACKUP);
            result = true;
        }
    }
    LastLoadDWGfileName = DWGfile;
    LastSaveBAKfileName = bakNN;
    return result;
}

// --- starting programs -----------------------------------------------------------------------------
TNvx::StartCommand TNvx::BuildCADstartCommand(const std::string& DWGname, const std::vector<std::string>& params) const
{
    const TCADdef& row = cad.current();
    const bool tavrik = cad.currCADsystem == TsetOfCAD::TavrikCAD;
    // The bridge finds its arguments between pairs of double quotes; other programs take argv.
    auto q = [&](const std::string& s) { return tavrik ? "\"" + s + "\"" : s; };
    StartCommand c;
    c.program = row.CADfullExeFileName;
    if (!tvl::trimWhitespace(row.CADlnkParams).empty())
        c.args.push_back(std::string(tvl::trimWhitespace(row.CADlnkParams)));
    if (!row.CADparam.empty()) c.args.push_back(row.CADparam);
    if (!DWGname.empty()) c.args.push_back(q(DWGname));
    for (const std::string& p : params) c.args.push_back(p);
    if (tavrik) {
        c.args.push_back(q(fileNameOf(project.TVLxFileName)));
        // The part drawing (and the batch list) carry the project's own root name, which may end
        // in "_" and four digits ("shaft_1251"): that is no operation number.
        const bool projectRoot =
            !DWGname.empty() && fs::path(DWGname).stem().string() == fs::path(project.TVLxFileName).stem().string();
        // With a project "shaft_1251", the drawing shaft_1251.dwg has the same stem as the project
        // and gives "-1000". The drawing shaft_1251_0005.dwg has a different stem, so its number
        // is taken from the name.
        c.args.push_back(q(projectRoot ? std::string("-1000") : getOperFromTVLxProjectName(DWGname)));
    }
    return c;
}

// Returns 0 once the program has been launched and -1 after showing a warning. The texts are
// checked before either way of starting is tried. A configured link replaces the direct start
// completely: if it fails, there is no second attempt with the exe file.
int TNvx::ExecCADsystem(const std::string& DWGname, const std::vector<std::string>& params)
{
    const TCADdef& row = cad.current();
    const std::string startErr =
        "Ошибка запуска CAD-системы. Проверьте \"Конфигурацию CAD-системы\"\rи права текущего пользователя. При "
        "необходимости создайте ярлык запуска\rCAD-системы и установите в его разделе \"Дополнительные свойства\"\r"
        "\"Запускать с другими учетными данными\" или \"Запуск от имени Администратора\":\r";
    if (cad.currCADsystem == TsetOfCAD::TavrikCAD && !TCadSelect::TavrikReachable()) {
        warn(kCaptionDariz, TCadSelect::TavrikNotFoundText());
        return -1;
    }
    std::vector<std::string> texts{DWGname, project.TVLxFileName};
    texts.insert(texts.end(), params.begin(), params.end());
    for (const std::string& t : texts) {
        // A quote inside a bridge argument would shift every later argument.
        std::string inner = t;
        // Parameters may come already wrapped in quotes for the bridge. One outer pair is removed
        // before the check, so that only a quote inside the text is refused.
        if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"') inner = inner.substr(1, inner.size() - 2);
        if (auto bad = CheckTextForCADscript(inner)) {
            warn(kCaptionDariz, *bad);
            return -1;
        }
    }
    if (!row.CADlnk.empty()) {
        std::string all;
        for (const std::string& p : params) all += p + " ";
        if (m_ports.startLink && m_ports.startLink(row.CADlnk, "\"" + DWGname + "\" " + all, row.CADlnkWorkDir))
            return 0;
        warn(kCaptionDariz, startErr + row.CADlnk);
        return -1;
    }
    StartCommand c = BuildCADstartCommand(DWGname, params);
    // An unset port or an empty program name counts as a failed start and leads to the warning
    // below; calling an empty std::function would throw.
    if (m_ports.startDetached && !c.program.empty() && m_ports.startDetached(c.program, c.args, project.TVLxProjectDir))
        return 0;
    warn(kCaptionDariz, startErr + row.CADbrandName + ": " + row.CADfullExeFileName);
    return -1;
}

// A shortcut (.lnk or .desktop) is opened through startLink with all parameters in one string,
// anything else is started directly. Returns 0 on a start and -1 otherwise. The -1 after the user
// answers "No" comes without a warning, because the running instance is meant to show the model.
int TNvx::ExecOpenSCADsystem(const std::string& OpenSCADsystem, const std::string& SCADmodelFile,
                             const std::vector<std::string>& params)
{
    const std::string err =
        "Ошибка запуска OpenSCAD-системы. Проверьте \"Конфигурацию CAD-системы\"\rи права текущего пользователя. "
        "При необходимости измените ярлык запуска\rOpenSCAD-системы и установите в его разделе \"Дополнительные "
        "свойства\"\r\"Запускать с другими учетными данными\" или \"Запуск от имени Администратора\":\r\r";
    const std::string ext = upper(fs::path(OpenSCADsystem).extension().string());
    if (ext == ".LNK" || ext == ".DESKTOP") {
        std::string all;
        for (const std::string& p : params) all += p + " ";
        if (m_ports.startLink && m_ports.startLink(OpenSCADsystem, "\"" + SCADmodelFile + "\" " + all, "")) return 0;
        warn(kCaptionDariz, err + OpenSCADsystem);
        return -1;
    }
    const bool running = m_ports.isRunning && m_ports.isRunning(OpenSCADsystem);
    const bool shown = m_ports.hasWindowWith && m_ports.hasWindowWith(fs::path(SCADmodelFile).filename().string());
    // Both conditions are needed: OpenSCAD may be running with a different model, in which case a
    // new instance is started without asking. If no askYes port is set, the answer counts as yes.
    if (running && shown) {
        // OpenSCAD reloads a changed model itself; a second instance only on request.
        const bool yes = !m_ports.askYes ||
                         m_ports.askYes(kCaptionDariz,
                                        "Система OpenSCAD уже запущена и в ней открыт экспорт-файл 3D-модели.\rДля "
                                        "запуска отдельного экземпляра OpenSCAD и повторной загрузки выберите \"Да\".\r"
                                        "Для обновления ранее загруженной модели выберите \"Нет\" или нажмите ESC.");
        if (!yes) return -1;
    }
    std::vector<std::string> args;
    if (!SCADmodelFile.empty()) args.push_back(SCADmodelFile);
    args.insert(args.end(), params.begin(), params.end());
    if (m_ports.startDetached && m_ports.startDetached(OpenSCADsystem, args, project.TVLxProjectDir)) return 0;
    warn(kCaptionDariz, err + OpenSCADsystem);
    return -1;
}

// --- metrics --------------------------------------------------------------------------------------------
std::string TMetrix::LoadMetrixFromDIM(const std::string& FNameDIM, bool LoadInTKR, bool LoadInTTR,
                                       TStringGridModel* GTKR, TStringGridModel* GTTR)
{
    auto bytes = ReadWholeFile(FNameDIM);
    if (!bytes) return {};
    arrMetrixSet.clear();
    int partStart = 1, partEnd = 0, techStart = 1;
    for (const std::string& line : SplitLines(*bytes)) {
        if (tvl::trimWhitespace(line).empty()) continue;
        std::string m = ClearStartEndQuotes(fld(line, fldMETRIX));
        if (m == "-11111.0") continue;
        TmetrixSet e;
        e.sNOP = ClearStartEndQuotes(fld(line, fldNOP));
        e.sNR = ClearStartEndQuotes(fld(line, fldNR));
        e.sKR = ClearStartEndQuotes(fld(line, fldKR));
        e.sMetrix = m;
        // Entries for a table that is not being loaded are marked as set from the start, so the
        // search skips them and the report does not list them as missing.
        e.alreadySet = !LoadInTTR;
        if (e.sNOP == "-1000") {
            e.sNOP = "-";
            e.alreadySet = !LoadInTKR;
            arrMetrixSet.push_back(e);
            // Ranges count from 1 and include both ends. Three part lines followed by five
            // operation lines give partEnd 3 and techStart 4, so the grids get 1 to 3 and 4 to 8.
            // Without part lines partEnd stays 0 and the first range is empty.
            partEnd = int(arrMetrixSet.size());
            techStart = partEnd + 1;
            continue;
        }
        arrMetrixSet.push_back(e);
    }
    if (LoadInTKR && GTKR && partEnd >= partStart)
        Find_NOP_KR_NR_set(*GTKR, false, partStart, partEnd, 1, 2, 0, iTKR_Metrix);
    if (LoadInTTR && GTTR && int(arrMetrixSet.size()) >= techStart)
        Find_NOP_KR_NR_set(*GTTR, true, techStart, int(arrMetrixSet.size()), 4, 5, 1, iTTR_Metrix);
    return Report();
}

// Makes another pass over the list already in memory, for instance after the grid has changed,
// without reading the file. Entries placed earlier are skipped, so only those still open can be
// written.
std::string TMetrix::SetMetrixToTables(int idOper, TStringGridModel* GTKR, TStringGridModel* GTTR)
{
    if (idOper == -1000) {
        if (GTKR) Find_NOP_KR_NR_set(*GTKR, false, 1, int(arrMetrixSet.size()), 1, 2, 0, iTKR_Metrix);
    } else if (GTTR) {
        Find_NOP_KR_NR_set(*GTTR, true, 1, int(arrMetrixSet.size()), 4, 5, 1, iTTR_Metrix);
    }
    return Report();
}

// Goes through the grid rows and looks for open entries with the same NR and KR; for the TTR grid
// the operation must match too. Each entry is used for the first row it fits and then marked. If
// several entries fit one row, all are marked and the last one's value stays in the cell. Row 0 is
// skipped.
void TMetrix::Find_NOP_KR_NR_set(TStringGridModel& grid, bool gridIsTTR, int iStart, int iEnd, int colNR, int colKR,
                                 int colOper, int iMetrix)
{
    constexpr long kCoatFirst = 401, kCoatLast = 599, kCoatOffset = 400;
    std::string carriedKR;
    for (int row = 1; row < grid.rowCount(); ++row) {
        std::string kr(tvl::trimWhitespace(grid.cell(colKR, row)));
        if (kr.empty()) {
            // A blank KR cell takes the value of the nearest filled row above, already reduced by
            // the offset.
            kr = carriedKR;
        } else {
            long v = 0;
            // Values from 401 to 599 are reduced by 400 before the comparison: 412 is looked up as
            // 12, while 400 and 600 stay unchanged.
            if (toInt(kr, v) && v >= kCoatFirst && v <= kCoatLast) kr = std::to_string(v - kCoatOffset);
            carriedKR = kr;
        }
        const std::string nr(tvl::trimWhitespace(grid.cell(colNR, row)));
        int rowOper = 0;
        if (gridIsTTR) {
            std::string o(tvl::trimWhitespace(grid.cell(colOper, row)));
            rowOper = o.empty() ? 0 : GetPureOperNumber(QString::fromStdString(o).toUpper().toStdString());
        }
        for (int i = iStart; i <= iEnd && i <= int(arrMetrixSet.size()); ++i) {
            TmetrixSet& e = arrMetrixSet[std::size_t(i - 1)];
            if (e.alreadySet || e.sNR != nr || e.sKR != kr) continue;
            if (gridIsTTR) {
                long nop = 0;
                // The part entries carry "-" instead of a number, so they get -10000 here and do
                // not match ordinary operation rows.
                if (!toInt(std::string(tvl::trimWhitespace(e.sNOP)), nop)) nop = -10000;
                // The sign is ignored, so an entry for operation -5 belongs to the same row number
                // as one for 5.
                if (rowOper != std::labs(nop)) continue;
            }
            grid.setCell(iMetrix, row, e.sMetrix);
            e.alreadySet = true;
        }
    }
}

// Lists the entries not yet placed, one per line with "\r" between them, in right-aligned columns.
// At most 13 are shown in full; the 14th is replaced by a row of dots and ends the list.
std::string TMetrix::Report() const
{
    std::string r;
    int notSet = 0;
    for (const TmetrixSet& e : arrMetrixSet) {
        if (e.alreadySet) continue;
        ++notSet;
        if (!r.empty()) r += "\r";
        if (notSet == 14) {
            r += "      . . . . . . . . . . . . . . . . .";
            break;
        }
        char buf[128];
        // snprintf cuts an overlong line to the buffer, so long field values cannot write past its
        // end.
        std::snprintf(buf, sizeof buf, "%7s%12s%9s%10s", e.sNOP.c_str(), e.sNR.c_str(), e.sKR.c_str(),
                      e.sMetrix.c_str());
        r += buf;
    }
    return r;
}

// Replaces the METRIX value in each line that matches both the sequence number and the operation,
// then rewrites the whole file with CRLF line ends. An empty result means success; a missing file
// also counts as success, since there is nothing to change. Otherwise the error text is returned
// and the value was not saved.
std::string ChangeMetrixInDIM(const std::string& fileDIM, const std::string& sOper, const std::string& sSEQNO,
                              const std::string& sNewMetrix)
{
    const std::string err = "Неожиданная ошибка обработки файла модели размеров.";
    std::error_code ec;
    if (!fs::exists(fileDIM, ec)) return {};
    // The new value goes into the file as a bare number: refuse anything else.
    double v = 0;
    const std::string nv(tvl::trimWhitespace(sNewMetrix));
    auto r = std::from_chars(nv.data(), nv.data() + nv.size(), v);
    // The pointer test demands that the whole text was consumed: "12.5" passes, while "12,5" stops
    // at the comma and "12 mm" at the blank. from_chars ignores the locale, so the decimal sign is
    // always a point.
    if (nv.empty() || r.ec != std::errc() || r.ptr != nv.data() + nv.size()) return err;
    auto bytes = ReadWholeFile(fileDIM);
    if (!bytes) return err;
    std::string out;
    for (const std::string& line0 : SplitLines(*bytes)) {
        std::string line = line0;
        if (ClearStartEndQuotes(fld(line, fldSEQNO)) == sSEQNO && ClearStartEndQuotes(fld(line, fldNOP)) == sOper) {
            std::string pair = fldALL(line, fldMETRIX);
            if (!pair.empty()) {
                QString q = QString::fromStdString(line);
                // Position and length are both taken from QString, because they count UTF-16
                // units; the byte length of the UTF-8 string would be too long as soon as the pair
                // held Cyrillic text.
                int pos = q.indexOf(QString::fromStdString(pair), 0, Qt::CaseInsensitive);
                if (pos >= 0)
                    line = q.replace(pos, int(QString::fromStdString(pair).size()),
                                     QString::fromStdString("\"METRIX\" . " + nv))
                               .toStdString();
            }
        }
        out += line + "\r\n";
    }
    if (!WriteFileAtomic(fileDIM, out)) return err;
    return {};
}

}  // namespace tvl::cad
