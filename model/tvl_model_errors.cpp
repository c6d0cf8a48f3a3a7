// model/tvl_model_errors.cpp: the model error list, the load protocol and the messages of the
// model.
#include "model/tvl_model_errors.h"

#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_text.h"

#include <QString>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvl {

// Keeps the bounded list of model errors, marks the faulty grid cells, writes the load protocol
// and hands messages to the interface through the ports. WriteError stores a code with its
// parameters and writes a protocol line at once; PrintAllErrors later turns the stored codes into
// text through this table. Opening the protocol clears the list, so it has to come before the
// checks whose errors are wanted. IsNeedPrepareAndShowModelErrors ends the sequence by showing the
// errors or removing the protocol.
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

// Added once at the end of the printed list when it holds at least one -129 error, however many
// there are.
const std::string_view _BadDimTreeSegs_Recommendation =
    "В случае ошибки -129 включите запрет на проверку связности размерной структуры/графа в панели настройки "
    "модели интеграции размерного каркаса. Затем, для формирования визуального графа размерной структуры, "
    "выполните расчет 1 или 2 с завершением и выдачей ошибки. Откройте визуальное представление графа через "
    "меню \"Расчет->Загрузка графа размерных связей\"";

namespace {
const std::string_view kSignature = _TvlNvxSignature;
}

// ---- messages ------------------------------------------------------------------------------------

void modelErrorBox(const TModelPorts& ports, std::string_view text)
{
    // Without a message port the text is dropped silently. The length is passed explicitly because
    // a string_view need not end in a zero byte.
    if (ports.messages)
        ports.messages->ShowTIRVELO_Error(QString::fromUtf8(kSignature.data(), qsizetype(kSignature.size())),
                                          QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void modelPlatformMessage(const TModelPorts& ports, std::string_view text)
{
    if (ports.messages) ports.messages->TNVX_ErrorMessage(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void modelPopUp(const TModelPorts& ports, std::string_view caption, std::string_view text)
{
    if (ports.messages)
        ports.messages->ShowTIRVELO_PopUp(QString::fromUtf8(caption.data(), qsizetype(caption.size())),
                                          QString::fromUtf8(text.data(), qsizetype(text.size())), popUp_period);
}

// ---- error list -----------------------------------------------------------------------------------

void TModelErrors::ClearErrors()
{
    // List, count and dropped counter must be reset together: a stale m_dropped would suppress the
    // overflow line of the next run, and a stale m_count would shorten its list.
    m_errors.clear();
    m_count = 0;
    m_dropped = 0;
    m_marks.ClearGridsCellsErrors(0);
}

std::string TModelErrors::_getErrMsgViaErrCode(std::int32_t errCode) const
{
    std::string msg;
    // An unknown code leaves the text empty, so the protocol line then shows only the number. If a
    // code stood in the table twice, the later entry would win.
    for (const auto& r : _ERR_MSG_)
        if (r.err == errCode) msg = std::string(r.msg);
    // The code is widened before the sign is dropped, because the smallest 32-bit value has no
    // positive counterpart. The protocol thus shows -104 as "104", and shorter codes are padded to
    // three characters.
    const std::string code = std::to_string(errCode < 0 ? -std::int64_t(errCode) : std::int64_t(errCode));
    return LeftPad(code, 3) + ": " + msg;
}

void TModelErrors::WriteError(std::int32_t errCode, const std::vector<std::string>& errMsgArr,
                              const std::vector<std::int32_t>& errYellowCells)
{
    // Cell marks first: a full list must still show the user where the faults are.
    for (std::size_t i = 0; i + 2 < errYellowCells.size(); i += 3) {
        // The cells come as triples of table, column and row: six values mark two cells, and an
        // incomplete triple at the end is ignored.
        const int table = errYellowCells[i], col = errYellowCells[i + 1], row = errYellowCells[i + 2];
        // Column 0 or row 0 marks no cell, but the table is still remembered as the last one at
        // fault.
        if (col != 0 && row != 0) m_marks.set(table, col, row, 1);
        m_lastTable = table;
    }
    if (m_count >= _MAX_ERROR_) {
        // The first error past the limit puts the overflow notice into the protocol. Later ones
        // are only counted, and their codes and parameters are not kept anywhere.
        if (m_dropped == 0) WriteProtokolLine(" " + _getErrMsgViaErrCode(_ErrListFull_));
        ++m_dropped;
        return;
    }
    TErrorRec rec;
    rec.err = errCode;
    const std::size_t n = std::min<std::size_t>(errMsgArr.size(), _MAX_ERR_PARAMS_);
    // errCount holds the index of the last parameter, not their number: two parameters give 1 and
    // none gives -1. PrintAllErrors therefore loops up to and including it.
    rec.errText.errCount = std::int32_t(n) - 1;
    std::string line = " " + _getErrMsgViaErrCode(errCode);
    if (n > 0) {
        line += ": ";
        for (std::size_t i = 0; i < n; ++i) {
            // An empty parameter is stored as "?", since PrintAllErrors stops at the first empty
            // one and would lose those after it.
            rec.errText.errParam[i] = errMsgArr[i].empty() ? "?" : errMsgArr[i];
            line += "<" + rec.errText.errParam[i] + ">";
        }
    }
    m_errors.push_back(std::move(rec));
    ++m_count;
    WriteProtokolLine(line);
}

std::string TModelErrors::PrintAllErrors(bool ShowErr)
{
    std::string result;
    bool has129 = false;
    auto messageOf = [](std::int32_t code) {
        // Unlike the protocol line, the printed list says in words that a code has no message.
        std::string msg = "Сообщение об Ошибке не найдено";
        for (const auto& r : _ERR_MSG_)
            if (r.err == code) msg = std::string(r.msg);
        return msg;
    };
    for (const TErrorRec& e : m_errors) {
        if (e.err == _BadDimTreeSegs_) has129 = true;
        std::string params;
        for (int i = 0; i <= e.errText.errCount && i < _MAX_ERR_PARAMS_; ++i) {
            if (e.errText.errParam[std::size_t(i)].empty()) break;
            params += "<" + e.errText.errParam[std::size_t(i)] + ">";
        }
        // The code keeps its sign here, so an error written as "104" in the protocol reads "-104"
        // in this list. Each entry ends in "\r".
        std::string line = std::to_string(e.err) + ": " + messageOf(e.err);
        if (!params.empty()) line += ": " + params;
        if (ShowErr) modelErrorBox(m_ports, line);
        result += line + "\r";
    }
    // The number of errors that did not fit closes the list: with 7 dropped, the line ends in
    // "<7>".
    if (m_dropped > 0)
        result +=
            std::to_string(_ErrListFull_) + ": " + messageOf(_ErrListFull_) + ": <" + std::to_string(m_dropped) + ">\r";
    if (has129) result += "\r" + std::string(_BadDimTreeSegs_Recommendation);
    return result;
}

bool TModelErrors::IsNeedPrepareAndShowModelErrors(bool /*ShowConfigModelPopUp*/, bool ShowErrors)
{
    // Errors that exist while ShowErrors is false take the same path as no errors at all, and the
    // result is false.
    const bool show = IsError() && ShowErrors;
    if (show) {
        const std::string text = PrintAllErrors(false);
        if (m_ports.view) {
            // With the structure lock on, the error text is added to the results already shown;
            // otherwise the protocol file replaces them.
            if (modelLockOn(m_ports, &TModelLocksQuery::IsWrtModelStructLOCK))
                m_ports.view->appendResults(text);
            else
                m_ports.view->replaceResultsWithFile(m_fnProtokol);
            m_ports.view->showFixedFontText("«A'TIRVELO-Норлит ВХ» (Ошибки модели)", text);
            m_ports.view->modelConfigExecute();
        }
        return true;
    }
    std::error_code ec;
    // The error code overload keeps a missing protocol from throwing. Only a file of more than 3
    // bytes is worth showing.
    const auto size = std::filesystem::file_size(m_fnProtokol, ec);
    if (!ec && size > 3 && m_ports.view) m_ports.view->replaceResultsWithFile(m_fnProtokol);
    // The removal comes last because the view has to read the file first. On the path above, where
    // errors were shown, the protocol stays on disk.
    std::filesystem::remove(m_fnProtokol, ec);
    return false;
}

// ---- protocol --------------------------------------------------------------------------------------

void TModelErrors::OpenProtokolFile(const std::string& fileName)
{
    // The errors are cleared even when a protocol is already open and the function returns early.
    ClearErrors();
    // The suffix is appended rather than replacing the extension: "part.prj" gives "part.prj.LOG".
    // An empty name falls back to the project file.
    m_fnProtokol = (fileName.empty() ? m_projectFile : fileName) + ".LOG";
    if (IsProtokolOpen()) return;
    // The protocol is written beside the project: a link planted under its name is replaced, never
    // written through.
    struct stat st {};
    if (::lstat(m_fnProtokol.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(m_fnProtokol.c_str());
    // O_TRUNC starts each protocol empty, and O_NOFOLLOW makes the open fail if the name is a
    // symbolic link after all. The process umask narrows the 0666 mode.
    const int fd = ::open(m_fnProtokol.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!f) {
        // After a successful fdopen the stream owns the descriptor, so it is closed by hand only
        // when fdopen failed. A failure is shown but not fatal: the protocol stays closed and
        // later lines are dropped.
        if (fd >= 0) ::close(fd);
        modelErrorBox(m_ports, "Ошибка записи файла протокола загрузки модели интеграции:\r" + m_fnProtokol);
        return;
    }
    m_prot.reset(f);
}

void TModelErrors::SetError_to_CheckGRIDsCellsArr(int flag, int col, int row, int table)
{
    m_marks.SetError_to_CheckGRIDsCellsArr(flag, col, row, table);
}

void TModelErrors::CloseProtokolFile() { m_prot.reset(); }

void TModelErrors::protocolRaw(std::string_view s)
{
    // Writing with no open protocol does nothing, so callers need not test for one.
    if (IsProtokolOpen()) std::fwrite(s.data(), 1, s.size(), m_prot.get());
}

// Adds no line end of its own; callers bring theirs, as the axis messages of the dimension check
// do with "\r". WriteProtokolLine is the variant that ends the line.
void TModelErrors::WriteStoProtokolFile(std::string_view s) { protocolRaw(s); }

void TModelErrors::WriteProtokolLine(std::string_view s)
{
    protocolRaw(s);
    protocolRaw("\n");
}

}  // namespace tvl
