// model/tvl_calcmodeselect.h: the per-operation calculation-mode settings: which input values of
// which technological operations the design calculation ignores (nominals 1, deviations 2, minimum
// allowances 4, accuracy grades 8), and one substitute Zmin and IT per operation kept in a small
// grid that the project file stores in section "SG.CALCMODE", key "Z-IT".
//
// The dialog's state lives here; the window only shows it and forwards clicks.
#pragma once

#include "model/tvl_oper.h"

#include <array>
#include <string>
#include <vector>

namespace tvl {

class TIniFile;

constexpr const char* kCalcModeSection = "SG.CALCMODE";
constexpr const char* kCalcModeKey = "Z-IT";

/// A grid of text cells, row 0 the titles (the substitute-value grid: operation, Zmin, IT).
using TTextGrid = std::vector<std::vector<std::string>>;

/// Stores the grid's rows in one value of the INI file as a data stream: each row its cells joined
/// by "|" and ended by CR LF, then the row count. False when the file cannot be written.
bool SaveGridToFileIni(const TTextGrid& grid, const std::string& IniFileName, const std::string& section,
                       const std::string& key);
/// Reads such a value back; false (grid unchanged) when the file, key or stream is missing.
bool LoadGridFromFileIni(TTextGrid& grid, const std::string& IniFileName, const std::string& section,
                         const std::string& key);

class TCalcModeSelect : public TCalcModeSource {
public:
    TCalcModeSelect();

    // The dialog's controls.
    bool cbNomFree = true, cbTolFree = false, cbZminFree = false, cbITfree = false, cbErrorOff = false;
    TCheckGroupModel cgSelectOpers;
    TTextGrid sgSelectOpers;  ///< 3 columns; row r >= 1 belongs to operation item r - 1

    // Results of the last close.
    int calcmodeselect_STATUS = 0;
    std::string calcmodeselect_STATUS_msg, calcmodeselect_OPERS_msg;
    bool firsttimeload_from_ini = false;
    std::string calcmodeselect_IniFileName;

    /// A project was opened: the next showing loads the grid from its file; nominals on, the rest off.
    void set_calcmodeselect_firsttimeload_from_ini(const std::string& IniFileName);
    /// The project is saved: the grid goes into its file.
    bool save_calcmodeselect_to_ini(const std::string& IniFileName) const;
    /// The same into a project file being built in memory (the grid of the project read last when
    /// the dialog was not shown since).
    bool save_calcmodeselect_to_ini(TIniFile& ini) const;
    /// Rebuilds the grid for the operations of the check group, taking values by operation name
    /// from the file (when it exists) or from the grid itself.
    bool LoadInit_calcModeSelectGrid(const std::string& IniFileName);
    /// Sets the four boxes and every operation to selMode.
    void SetSelectOnOff(bool selMode);

    void FormShow();
    /// Rebuilds the status and the two texts from the boxes and the ticked operations.
    void FormClose();

    /// The grid is enabled while the Zmin or the IT box is ticked.
    bool gridEnabled() const { return cbZminFree || cbITfree; }
    /// Data column 1 (Zmin) or 2 (IT) is read-only while its box is clear.
    bool columnReadOnly(int col) const { return col == 1 ? !cbZminFree : col == 2 ? !cbITfree : true; }
    /// Row r >= 1 is shown white when its operation is ticked, else silver.
    bool rowTicked(int r) const;

    std::string Get_ZminFree_calcmodeselect(const std::string& oper) override;
    std::string Get_ITfree_calcmodeselect(const std::string& oper) override;
    /// True when the surface (a surface cell's text) is an axis of the drawing table given to
    /// setDrawingTable: the end surface of one of its rows whose type is the axis (`isItAxe`).
    bool isItAxe(const std::string& sID) override;
    /// The drawing table the axis query reads (the model's, unloaded from the grid before each
    /// calculation); none: no surface is an axis.
    void setDrawingTable(const TTKR_TTR* aTKR) { m_drawingTable = aTKR; }

    static constexpr std::array<const char*, 4> kBoxCaptions{"Номиналы", "Отклонения размеров", "Минимальные припуски",
                                                             "Квалитеты"};
    static constexpr std::array<const char*, 3> kGridTitles{"Операция", "Zmin", "Квалитет"};

private:
    std::string substitute(const std::string& oper, int col) const;
    const TTKR_TTR* m_drawingTable = nullptr;
};

}  // namespace tvl
