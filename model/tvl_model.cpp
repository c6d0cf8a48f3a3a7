// model/tvl_model.cpp: the model tables, code-page conversions, the model error list and the
// load protocol.
#include "model/tvl_model.h"

#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_inifile.h"
#include "servicebase/tvl_text.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvl {

const std::array<std::string_view, kCommonDataCount> CommonDataNames{
    "ISO_OCT",       "CODEPAGE",       "detailQUAL",   "detailROUGH",   "detailHARD",     "detailID",     "designer",
    "workpieceQUAL", "workpieceROUGH", "workpieceMAT", "workpieceTYPE", "workpieceCLASS", "workpieceHARD"};

const std::vector<TerrorsCodeAndMessage> _ERR_MSG_{
    {-1, "[SURFS]: Неверный surfsHEAD"},
    {-2, "[SURFS]: Неверный surfsHEADALIAS"},
    {-3, "[SURFS]: Несовпадение surfsHEAD и surfsHEADALIAS"},
    {-4, "[SURFS]: Неверный  список поверхностей surfsLIST"},
    {-5, "Поверхности. Список не соответствует Описанию surfsLIST<>surfsPARAM"},
    {-6, "[SURFS]: Неверный список корней surfsROOT"},
    {-11, "[DIMS]: Неверный dimsHEAD"},
    {-12, "[DIMS]: Неверный dimsHEADALIAS"},
    {-13, "[DIMS]: Несовпадение dimsHEAD и dimsHEADALIAS"},
    {-21, "[DIMS.T]: Неверный dimsHEAD"},
    {-22, "[DIMS.T]: Неверный dimsHEADALIAS"},
    {-23, "[DIMS.T]: Несовпадение dimsHEAD и dimsHEADALIAS"},
    {-999, "Поверхность. Неверный номер"},
    {-99, "Поверхность. Дубликат номера. Список поверхностей контура требует коррекции."},
    {-101, "Поверхность. Неверный тип"},
    {-102, "Поверхность. Неверный индекс"},
    {-103, "Размер. Не найден в модели "},
    {-104, "Размер. Поверхности размера нет в таблице \"Поверхности\""},
    {-105, "Размер. Поверхность размера имеет слишком большой номер."},
    {-106, "Поверхность. Слишком большой номер."},
    {-110, "Поверхность. Неверное направление"},
    {-111, "Размер. Неверное направление"},
    {-112, "[SURFS].Для заданного корня не найдено направление"},
    {-113, "Поверхность. Неверный атрибут расширенной геометрии"},
    {-114, "Поверхность. Неверный модификатор расширенной геометрии"},
    {-115, "Поверхность. Ссылка на поверхность расширенной геометрии недействительна"},
    {-121, "Размер. Горизонтальная перестановка поверхностей невозможна"},
    {-122, "Размер. Размерный каркас содержит цикл, включающий данный размер"},
    {-129, "Размер. Размерный каркас содержит несвязанные сегменты, включая данный размер"},
    {-130, "Поверхности и Размеры. Общая ошибка связности. Возможно неверно заданы направления поверхностей."},
    {-123, "Размер. Размерный каркас содержит разрыв, начиная с данного размера"},
    {-124, "Размер. Размерный каркас содержит разрывы или циклы."},
    {-125, "Размер. Была проведена смена корня размерной структуры"},
    {-126, "Размер. Была проведена Горизонтальная перестановка поверхностей"},
    {-127, "Размер. На поверхности размера выявлена потеря целостности размерного каркаса."},
    {-128, "Поверхности. В таблице есть поверхности не участвующие в размерном каркасе."},
    {-200, "Размер. Неверный тип опорной поверхности"},
    {-300, "Технология. Неверный список операций"},
    {-131, "Размер. У опорных поверхностей не совпадает направление"},
    // Rows added to the table: a row left out by a check is said so, and a full list says so.
    {-133, "Таблица проекта превышает допустимое число строк; лишние строки не загружены"},
    {-134, "Таблица проекта повреждена; строки, начиная с поврежденной, не загружены"},
    {-1000, "Список ошибок модели переполнен: дальнейшие ошибки не записаны"},
};

const std::string_view _BadDimTreeSegs_Recommendation =
    "В случае ошибки -129 включите запрет на проверку связности размерной структуры/графа в панели настройки "
    "модели интеграции размерного каркаса. Затем, для формирования визуального графа размерной структуры, "
    "выполните расчет 1 или 2 с завершением и выдачей ошибки. Откройте визуальное представление графа через "
    "меню \"Расчет->Загрузка графа размерных связей\"";

namespace {
const std::string_view kSignature = _TvlNvxSignature;
}

TTvlModel::TTvlModel(TModelPorts p) : m_ports(p)
{
    m_SurfWeightAndDir[_idsurf_].assign(maxSurfsNum4199 + 1, 0);
    m_SurfWeightAndDir[_surfDir_].assign(maxSurfsNum4199 + 1, 0);
    m_SurfCoordXYarr.resize(501);
    PovTypeNoBienModelCodePage = std::string(PovTypeNoBien);
    PovTypeBienOnlyModelCodePage = std::string(PovTypeBienOnly);
}

// ---- code pages ----------------------------------------------------------------------------------

std::string TTvlModel::FromInternalCP866toModelCodePage(std::string_view s) const
{
    switch (m_ModelCodePage) {
    case _CP866_: return std::string(s);
    case _CP1251_: return CP866ToWinCP(s);
    default: return codePageToUtf8(s, CodePage::CP866);
    }
}

std::string TTvlModel::fromModelCodePageToInternalCP866(std::string_view s) const
{
    switch (m_ModelCodePage) {
    case _CP866_: return std::string(s);
    case _CP1251_: return WinCPtoCP866(s);
    default: return utf8ToCodePage(s, CodePage::CP866);
    }
}

std::string TTvlModel::FromUTF8toModelCodePage(std::string_view s) const
{
    switch (m_ModelCodePage) {
    case _CP866_: return utf8ToCodePage(s, CodePage::CP866);
    case _CP1251_: return utf8ToCodePage(s, CodePage::CP1251);
    default: return std::string(s);
    }
}

std::string TTvlModel::FromModelCodePageToUTF8(std::string_view s) const
{
    switch (m_ModelCodePage) {
    case _CP866_: return codePageToUtf8(s, CodePage::CP866);
    case _CP1251_: return codePageToUtf8(s, CodePage::CP1251);
    default: return std::string(s);
    }
}

void TTvlModel::SetPovAndBienTypeListCodePage()
{
    PovTypeNoBienModelCodePage = FromUTF8toModelCodePage(PovTypeNoBien);
    PovTypeBienOnlyModelCodePage = FromUTF8toModelCodePage(PovTypeBienOnly);
}

// ---- messages ------------------------------------------------------------------------------------

void TTvlModel::errorBox(std::string_view text)
{
    if (m_ports.messages)
        m_ports.messages->ShowTIRVELO_Error(QString::fromUtf8(kSignature.data(), qsizetype(kSignature.size())),
                                            QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void TTvlModel::platformMessage(std::string_view text)
{
    if (m_ports.messages) m_ports.messages->TNVX_ErrorMessage(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void TTvlModel::popUp(std::string_view caption, std::string_view text)
{
    if (m_ports.messages)
        m_ports.messages->ShowTIRVELO_PopUp(QString::fromUtf8(caption.data(), qsizetype(caption.size())),
                                            QString::fromUtf8(text.data(), qsizetype(text.size())), popUp_period);
}

// ---- error list -----------------------------------------------------------------------------------

void TTvlModel::ClearErrors()
{
    _errArr_.clear();
    _errIndex_ = 0;
    m_droppedErrors = 0;
    m_CheckGRIDsCellsArr.ClearGridsCellsErrors(0);
}

std::string TTvlModel::_getErrMsgViaErrCode(std::int32_t errCode) const
{
    std::string msg;
    for (const auto& r : _ERR_MSG_)
        if (r.err == errCode) msg = std::string(r.msg);
    const std::string code = std::to_string(errCode < 0 ? -std::int64_t(errCode) : std::int64_t(errCode));
    return LeftPad(code, 3) + ": " + msg;
}

void TTvlModel::WriteError(std::int32_t errCode, const std::vector<std::string>& errMsgArr,
                           const std::vector<std::int32_t>& errYellowCells)
{
    // Cell marks first: a full list must still show the user where the faults are.
    for (std::size_t i = 0; i + 2 < errYellowCells.size(); i += 3) {
        const int table = errYellowCells[i], col = errYellowCells[i + 1], row = errYellowCells[i + 2];
        if (col != 0 && row != 0) m_CheckGRIDsCellsArr.set(table, col, row, 1);
        m_LAST_ERROR_TABLE_INDEX = table;
    }
    if (_errIndex_ >= _MAX_ERROR_) {
        if (m_droppedErrors == 0) WriteProtokolLine(" " + _getErrMsgViaErrCode(_ErrListFull_));
        ++m_droppedErrors;
        return;
    }
    TErrorRec rec;
    rec.err = errCode;
    const std::size_t n = std::min<std::size_t>(errMsgArr.size(), _MAX_ERR_PARAMS_);
    rec.errText.errCount = std::int32_t(n) - 1;
    std::string line = " " + _getErrMsgViaErrCode(errCode);
    if (n > 0) {
        line += ": ";
        for (std::size_t i = 0; i < n; ++i) {
            rec.errText.errParam[i] = errMsgArr[i].empty() ? "?" : errMsgArr[i];
            line += "<" + rec.errText.errParam[i] + ">";
        }
    }
    _errArr_.push_back(std::move(rec));
    ++_errIndex_;
    WriteProtokolLine(line);
}

std::string TTvlModel::PrintAllErrors(bool ShowErr)
{
    std::string result;
    bool has129 = false;
    auto messageOf = [](std::int32_t code) {
        std::string msg = "Сообщение об Ошибке не найдено";
        for (const auto& r : _ERR_MSG_)
            if (r.err == code) msg = std::string(r.msg);
        return msg;
    };
    for (const TErrorRec& e : _errArr_) {
        if (e.err == _BadDimTreeSegs_) has129 = true;
        std::string params;
        for (int i = 0; i <= e.errText.errCount && i < _MAX_ERR_PARAMS_; ++i) {
            if (e.errText.errParam[std::size_t(i)].empty()) break;
            params += "<" + e.errText.errParam[std::size_t(i)] + ">";
        }
        std::string line = std::to_string(e.err) + ": " + messageOf(e.err);
        if (!params.empty()) line += ": " + params;
        if (ShowErr) errorBox(line);
        result += line + "\r";
    }
    if (m_droppedErrors > 0)
        result += std::to_string(_ErrListFull_) + ": " + messageOf(_ErrListFull_) + ": <" +
                  std::to_string(m_droppedErrors) + ">\r";
    if (has129) result += "\r" + std::string(_BadDimTreeSegs_Recommendation);
    return result;
}

bool TTvlModel::IsNeedPrepareAndShowModelErrors(bool /*ShowConfigModelPopUp*/, bool ShowErrors)
{
    const bool show = IsError() && ShowErrors;
    if (show) {
        const std::string text = PrintAllErrors(false);
        if (m_ports.view) {
            if (lockOn(&TModelLocksQuery::IsWrtModelStructLOCK))
                m_ports.view->appendResults(text);
            else
                m_ports.view->replaceResultsWithFile(m_fnProtokol);
            m_ports.view->showFixedFontText("«A'TIRVELO-Норлит ВХ» (Ошибки модели)", text);
            m_ports.view->modelConfigExecute();
        }
        return true;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(m_fnProtokol, ec);
    if (!ec && size > 3 && m_ports.view) m_ports.view->replaceResultsWithFile(m_fnProtokol);
    std::filesystem::remove(m_fnProtokol, ec);
    return false;
}

// ---- protocol --------------------------------------------------------------------------------------

void TTvlModel::OpenProtokolFile(const std::string& fileName)
{
    ClearErrors();
    m_fnProtokol = (fileName.empty() ? TvlModelTVLtFile : fileName) + ".LOG";
    if (IsProtokolOpen()) return;
    // The protocol is written beside the project: a link planted under its name is replaced, never
    // written through.
    struct stat st {};
    if (::lstat(m_fnProtokol.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(m_fnProtokol.c_str());
    const int fd = ::open(m_fnProtokol.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!f) {
        if (fd >= 0) ::close(fd);
        errorBox("Ошибка записи файла протокола загрузки модели интеграции:\r" + m_fnProtokol);
        return;
    }
    m_prot.reset(f);
}

void TTvlModel::CloseProtokolFile() { m_prot.reset(); }

void TTvlModel::protocolRaw(std::string_view s)
{
    if (IsProtokolOpen()) std::fwrite(s.data(), 1, s.size(), m_prot.get());
}

void TTvlModel::WriteStoProtokolFile(std::string_view s) { protocolRaw(s); }

void TTvlModel::WriteProtokolLine(std::string_view s)
{
    protocolRaw(s);
    protocolRaw("\n");
}

std::string WinCPtoCP866(std::string_view s) { return recode(s, CodePage::CP1251, CodePage::CP866); }
std::string CP866ToWinCP(std::string_view s) { return recode(s, CodePage::CP866, CodePage::CP1251); }

// ---- helpers ----------------------------------------------------------------------------------------

std::string TrimTVL(std::string_view s) { return std::string(trimBlanks(s)); }

std::string TTvlModel::ClearCommentAndTrim(std::string_view s)
{
    const auto p = s.find(';');
    return TrimTVL(p == std::string_view::npos ? s : s.substr(0, p));
}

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

void TTvlModel::ClearTVLtModelDATA()
{
    ModelStatus = 0;
    ClearErrors();
    m_surfsLISTarr.clear();
    for (auto* v :
         {&surfsHEADarr, &m_surfsHEADALIASarr, &dimsHEADarr, &m_dimsHEADALIASarr, &dimsTHEADarr, &dimsTHEADALIASarr})
        v->clear();
    m_surfsPARAMarr.clear();
    m_dimsPARAMarr.clear();
    m_dimsTPARAMarr.clear();
    m_roots.clear();
    m_surfsGROUPlist.clear();
}

// ---- section bodies in place ------------------------------------------------------------------------

namespace {
struct RawLine {
    std::string text, end;
};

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
        if (!replaced) {
            RawLine header = lines[i];
            if (header.end.empty()) header.end = nl;
            out.push_back(header);
            out.insert(out.end(), body.begin(), body.end());
            replaced = true;
            for (std::size_t k = lastData; k < j; ++k) out.push_back(lines[k]);
        }
        i = j;
    }
    if (!replaced) {
        if (!out.empty() && out.back().end.empty()) out.back().end = nl;
        if (!out.empty() && !TrimTVL(out.back().text).empty()) out.push_back({"", nl});
        out.push_back({"[" + std::string(section) + "]", nl});
        out.insert(out.end(), body.begin(), body.end());
    }
    std::string bytes;
    for (const RawLine& l : out) bytes += l.text + l.end;
    const std::string name = ini.fileName();
    const auto le = ini.lineEnd();
    ini.loadFromBytes(bytes);
    ini.setFileName(name);
    ini.setLineEnd(le);
}

}  // namespace tvl
