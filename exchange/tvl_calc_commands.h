// exchange/tvl_calc_commands.h: the calculation commands of the main window, one per mode: each
// prepares what its mode needs, hands over to the common run and goes on with the steps of its
// mode (board, stage plan, import of the generated technology table, topology check). What the
// commands need of the window (grids, results, board, CAD link and drafting board, design chain)
// comes through the ports of exchange/tvl_calc_ports.h; the switches and options through the
// options model.
#pragma once

#include "exchange/tvl_calc_run.h"
#include "exchange/tvl_planet.h"
#include "exchange/tvl_ttp_classic.h"
#include "model/tvl_model_defs.h"

#include <QString>

namespace tvl {

/// The commands of the calculation modes.
class TCalcCommands {
public:
    /// `options` is the options model the commands read and set (their switches included).
    TCalcCommands(const TCalcCommandPorts& ports, TCalcRun& run, TMessageService& messages, OptionsPort& options,
                  TPlanTable& plan);

    /// Each returns the run status, or -1 when the command ended before or without a run.
    int MakeCalc_0_Execute();
    int MakeCalc_1_Execute();
    int MakeCalc_2_Execute();
    int MakeCalc_3_Execute();
    int MakeCalc_4_Execute();
    int MakeCalc_5_Execute();
    /// `announce` when the user chose the command itself (announcement and summary shown).
    int MakeCalc_6_Execute(bool announce);
    /// The design dimension chain (no core run); its result code.
    int MakeCalc_DimChainExecute();

    /// Asks before a calculation would drop the board's unsaved content; true to go on.
    bool boardGuard(int number);
    /// Imports "TIRVELO.TTP" into the technology grid (classic or stage-plan form).
    bool ImportTTP(bool planMode);
    bool ImportTTPformDimsolvCLASSICToTirvelo() { return ImportTTP(false); }
    void ImportTTPformDimsolvPLNToTirvelo() { ImportTTP(true); }

private:
    int contourMode(int mode);
    /// Unloads the plan grid and writes the plan file for modes 4 and 5; false (warned) when not.
    bool unloadAndWritePlan();

    TCalcCommandPorts m_ports;
    TCalcRun& m_run;
    TCalcRunState& m_state;  ///< the run's
    TMessageService& m_msg;
    OptionsPort& m_options;
    TPlanTable& m_plan;
};

}  // namespace tvl
