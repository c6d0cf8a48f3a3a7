// services/tnvx_debug_green_panel.cpp: see the header.
#include "services/tnvx_debug_green_panel.h"

#include "services/tnvx_os_utils.h"
#include "services/tvl_platform_msgbox.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace tvl {

namespace {
// Never deleted: the panel has to stay usable until the process ends.
Tfrm_DEBUG_GREEN_PANEL* g_panel = nullptr;
}  // namespace

// Builds the widgets once and leaves the text empty; the report is filled in on showing.
Tfrm_DEBUG_GREEN_PANEL::Tfrm_DEBUG_GREEN_PANEL(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Панель аварийного завершения"));
    resize(959, 512);
    auto* layout = new QVBoxLayout(this);
    mDebugInfo = new QPlainTextEdit(this);
    mDebugInfo->setReadOnly(true);
    mDebugInfo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #C0DCC0; }"));  // money green
    layout->addWidget(mDebugInfo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbClose = new QPushButton(tr("Cancel"), this);
    bbSaveErrors = new QPushButton(QStringLiteral("Сохранить"), this);
    bbSaveErrors->setDefault(true);
    buttons->addWidget(bbClose);
    buttons->addSpacing(8);
    buttons->addWidget(bbSaveErrors);
    buttons->setContentsMargins(0, 0, 32, 12);
    layout->addLayout(buttons);
    SaveErrorsDialog = new QFileDialog(this);
    SaveErrorsDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveErrorsDialog->setDefaultSuffix(QStringLiteral("txt"));
    // Together with the default suffix this suggests "tvl_ERROR.txt".
    SaveErrorsDialog->selectFile(QStringLiteral("tvl_ERROR"));
    SaveErrorsDialog->setNameFilters({QStringLiteral("txt (*.txt)"), QStringLiteral("err (*.err)")});
    // The numbers 2 and 6 tell the buttons apart only as dialog results; the override of done()
    // ends the process with the same code for both.
    connect(bbClose, &QPushButton::clicked, this, [this] { done(2); });
    connect(bbSaveErrors, &QPushButton::clicked, this, [this] {
        if (SaveErrorsDialog->exec() == QDialog::Accepted && !SaveErrorsDialog->selectedFiles().isEmpty())
            saveTo(SaveErrorsDialog->selectedFiles().first());
        // Reached also when the file dialog was cancelled or saving failed, so this button ends
        // the program in each case.
        done(6);
    });
}

void Tfrm_DEBUG_GREEN_PANEL::showEvent(QShowEvent* event)
{
    mDebugInfo->clear();
    // The panel is created long before any exception, so the text is fetched at each showing.
    mDebugInfo->setPlainText(debugState().Err_Report);
    QDialog::showEvent(event);
}

QString Tfrm_DEBUG_GREEN_PANEL::shownText() const { return mDebugInfo->toPlainText(); }

bool Tfrm_DEBUG_GREEN_PANEL::saveTo(const QString& fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an older report intact.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(debugState().Err_Report.toUtf8()) < 0 || !f.commit()) {
        QtPlatformMessageBox box;
        TOsUtils(box).ErrMsgRewriteFile(fileName.toStdString(), QString());
        return false;
    }
    // Runs after the commit, so trouble in the backup save cannot cost the report already on disk.
    if (debugState()._SAVE_PROJECT_AS_AUTOSAVE_) debugState()._SAVE_PROJECT_AS_AUTOSAVE_();
    return true;
}

// Qt leads accept, reject and closing the window through this method, so one override covers every
// way out. It does not return, so exec() in DumpExceptionCallStack does not either.
void Tfrm_DEBUG_GREEN_PANEL::done(int r)
{
    QDialog::done(r);
    std::fflush(nullptr);
    std::_Exit(kExitExceptionPanel);
}

Tfrm_DEBUG_GREEN_PANEL* frm_DEBUG_GREEN_PANEL() { return g_panel; }

void createExceptionPanel()
{
    // A second call keeps the existing panel. The QApplication must exist by now, as for any
    // widget.
    if (!g_panel) g_panel = new Tfrm_DEBUG_GREEN_PANEL;
    debugState().Debug_Form = g_panel;
    // Installed last, so that the handler finds Debug_Form already set.
    installExceptionHandler();
}

}  // namespace tvl
