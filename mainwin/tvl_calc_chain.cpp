// mainwin/tvl_calc_chain.cpp: the design dimension chain of the main window.
#include "mainwin/tvl_calc_chain.h"

#include "chains/dimschain_askuser_calcmodeselect.h"
#include "chains/dimschain_data.h"
#include "chains/tnvx_kdimschain.h"
#include "servicebase/errout_base.h"
#include "services/tnvx_os_utils.h"

#include <QPointer>

namespace tvl {

// Runs the dimension chain for the main window and converts its std::string results to QString.
// One Impl holds the error state, the chain and the run, declared in the order their constructors
// need them. The error list and output code are read from this same state, so they describe the
// latest run.
struct TChainRunner::Impl {
    TErrState err;
    TDimsChain chain;
    TKDimsChainRun run;
    QPointer<Tfrm_dimschain_askuser_calcmodeselect> form;
    Impl(PlatformMessageBox& box, QWidget* parent) : chain(err, box), run(chain)
    {
        // The parent widget owns the dialog; the QPointer turns null once it is destroyed.
        form = new Tfrm_dimschain_askuser_calcmodeselect(parent);
        SetDialogAsker(run, *form, chain);
    }
};

TChainRunner::TChainRunner(PlatformMessageBox& box, QWidget* parent) : d(std::make_unique<Impl>(box, parent)) {}
TChainRunner::~TChainRunner() = default;

int TChainRunner::MakeDimsChainTIRVELO_TVLQ(const std::string& fileName, QString& text)
{
    // Drops the previous run's messages, so getLAST_ERR_LIST does not return them again.
    d->err = TErrState{};
    std::string result;
    const int r = d->run.MakeDimsChainTIRVELO_TVLQ(fileName, result, NeedUserAskAbout_DimCalc);
    // The text is replaced whatever code the run returned.
    text = QString::fromStdString(result);
    return r;
}

void TChainRunner::MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName)
{
    d->run.MakeDimsChainTIRVELO_ERRORs_File(fileName);
}

QString TChainRunner::Get_TIRVELO_DIMSOLV_ERROUT_CODE() const
{
    return QString::fromStdString(d->run.Get_TIRVELO_DIMSOLV_ERROUT_CODE());
}

QString TChainRunner::getLAST_ERR_LIST() const
{
    QString text;
    // Every message ends with a line break, the last included: "a" and "b" give "a\r\nb\r\n", an
    // empty list an empty string.
    for (const std::string& m : d->err.LAST_ERR_LIST) text += QString::fromStdString(m) + QStringLiteral("\r\n");
    return text;
}

void TChainRunner::MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const QString& text)
{
    d->run.MakeDimsChainTIRVELO_REZULTs_File(fileName, text.toStdString());
}

QDialog* TChainRunner::kindDialog() const { return d->form; }

}  // namespace tvl
