// model/tvl_model_errors.h: the model error list of the open project, the load protocol written
// beside the project file, and the error marks on the cells of the grid tables.
#pragma once

#include "model/tvl_model_defs.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

/// The model's findings: each error is listed (at most 1000), written to the protocol when one is
/// open, and marks the grid cells it names.
class TModelErrors {
public:
    /// `ports` are the model's (observed): the messages show a failed protocol, the view and the
    /// locks take the listing of IsNeedPrepareAndShowModelErrors.
    explicit TModelErrors(const TModelPorts& ports) : m_ports(ports) {}

    // ---- the list ----------------------------------------------------------------------------
    /// Empties the list and the cell marks.
    void ClearErrors();
    /// "NNN: message" of a code (the code without its sign, at least three wide).
    std::string _getErrMsgViaErrCode(std::int32_t errCode) const;
    /// Appends an error; at the limit of 1000 entries the list stops growing, the protocol and the
    /// listing say so once, and later errors are only counted. `errYellowCells` holds triples
    /// (table, column, row) of cells to mark.
    void WriteError(std::int32_t errCode, const std::vector<std::string>& errMsgArr = {},
                    const std::vector<std::int32_t>& errYellowCells = {});
    /// The listing of every error, one a line ("\r"), with the advice for -129 after it; ShowErr
    /// shows each in an error box as well.
    std::string PrintAllErrors(bool ShowErr = false);
    bool IsError() const { return m_count != 0; }
    /// With errors and ShowErrors: puts the listing into the results area, shows it and opens the
    /// model configuration; true. Otherwise the protocol, when it holds anything, goes into the
    /// results area; false. The protocol file is removed then.
    bool IsNeedPrepareAndShowModelErrors(bool ShowConfigModelPopUp, bool ShowErrors);
    const std::vector<TErrorRec>& errors() const { return m_errors; }
    std::int32_t errorCount() const { return m_count; }
    /// Errors that arrived after the list was full.
    std::int32_t droppedErrors() const { return m_dropped; }

    // ---- the protocol ------------------------------------------------------------------------
    /// The project file a protocol opened without a name is written beside.
    void setProjectFile(std::string fileName) { m_projectFile = std::move(fileName); }
    /// Empties the list, then opens `fileName` + ".LOG" (empty: the project file's) for writing.
    void OpenProtokolFile(const std::string& fileName);
    void CloseProtokolFile();
    bool IsProtokolOpen() const { return m_prot != nullptr; }
    /// The load protocol file ("NULL" before the first).
    const std::string& fnProtokol() const { return m_fnProtokol; }
    void WriteStoProtokolFile(std::string_view s);
    void WriteProtokolLine(std::string_view s);

    // ---- cell marks --------------------------------------------------------------------------
    /// The cell error marks of the five grid tables.
    TGridCellMarks& CheckGRIDsCellsArr() { return m_marks; }
    const TGridCellMarks& CheckGRIDsCellsArr() const { return m_marks; }
    void SetError_to_CheckGRIDsCellsArr(int flag, int col, int row, int table);
    /// The grid table named by the last error that named cells (a run shows that grid).
    std::int32_t LAST_ERROR_TABLE_INDEX() const { return m_lastTable; }
    void setLastErrorTable(std::int32_t table) { m_lastTable = table; }

private:
    void protocolRaw(std::string_view s);

    const TModelPorts& m_ports;
    TGridCellMarks m_marks;
    std::int32_t m_lastTable = 0;
    std::vector<TErrorRec> m_errors;
    std::int32_t m_count = 0;
    std::int32_t m_dropped = 0;
    std::string m_projectFile = "NULL";
    std::string m_fnProtokol = "NULL";
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> m_prot;
};

}  // namespace tvl
