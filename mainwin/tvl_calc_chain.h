// mainwin/tvl_calc_chain.h: the design dimension chain as the main window runs it (the chain's
// own data stay inside this unit).
#pragma once

#include <QString>

#include <memory>
#include <string>

class QDialog;
class QWidget;

namespace tvl {

class PlatformMessageBox;

class TChainRunner {
public:
    /// `box` shows the chain's messages and must outlive the runner.
    TChainRunner(PlatformMessageBox& box, QWidget* parent);
    ~TChainRunner();
    /// Runs the chain on the project copy, asking the user for the kind; the code and the text.
    int MakeDimsChainTIRVELO_TVLQ(const std::string& fileName, QString& text);
    void MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName);
    QString Get_TIRVELO_DIMSOLV_ERROUT_CODE() const;
    QString getLAST_ERR_LIST() const;
    void MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const QString& text);
    /// The dialog that asks for the kind of calculation.
    QDialog* kindDialog() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace tvl
