// chains/tnvx_kdimschain.h: one run of the design dimension chain (calculation mode 7): read the
// project copy, find the route, compute the chain by the chosen kind, write the chain's contour and
// dimension files, and leave the result and error files where the main program reads them after a
// calculation-core run ("TIRVELO.REZ", "TIRVELO.ERR", code page 866).
#pragma once

#include "chains/dimschain_data.h"

#include <functional>
#include <string>

namespace tvl {

/// Asks the user for the kind (the dialog of the kinds in the program; tests pass their own).
using TFunc_NeedUserAskAbout_DimCalc = std::function<TDimChainCalcKind()>;

class TKDimsChainRun {
public:
    /// `chain` is observed and must outlive the run object.
    explicit TKDimsChainRun(TDimsChain& chain) : m_chain(chain) {}

    /// Runs the chain on the project copy; the result text on success (else empty) and the code.
    int MakeDimsChainTIRVELO_TVLQ(const std::string& copyFileName, std::string& result, TDimChainCalcKind kind);
    /// "KDCS" when the last table address is the surface table, else "KDCD".
    std::string Get_TIRVELO_DIMSOLV_ERROUT_CODE() const;
    /// Writes the error file when the last recorded code is a failure; 0 or errWriteERRORfile.
    int MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName);
    /// Writes the text in code page 866 with one line end; false when the file cannot be created.
    bool MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const std::string& text);

    /// The whole of what the main window's chain command leaves in the work folder, given the
    /// project copy there: runs the chain, writes "TIRVELO.ERR" after a failure and "TIRVELO.REZ"
    /// ("  " + project file name, CR LF, then the result text or the error block). Returns the code.
    int MakeDimsChainFiles(const std::string& workDir, const std::string& copyFileName,
                           const std::string& projectFileName, TDimChainCalcKind kind);

    TFunc_NeedUserAskAbout_DimCalc ptrFunc_NeedUserAskAbout_DimCalc;

private:
    int _MakeDimsChainInternal_via_SURF_DIM_DataSet(const std::string& folder, std::string& result,
                                                    TDimChainCalcKind kind);
    TDimsChain& m_chain;
};

}  // namespace tvl
