// services/tnvx_debug_green_panel.h: the exception panel. It shows the report of an exception
// that nothing else handled, can save it together with a backup of the open project, and ends
// the program with exit code 13 when it closes.
#pragma once

#include "services/tnvx_debug.h"

#include <QDialog>

class QFileDialog;
class QPlainTextEdit;
class QPushButton;

namespace tvl {

/// The panel: the report in a pale green memo, "Сохранить" and cancel.
class Tfrm_DEBUG_GREEN_PANEL : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_DEBUG_GREEN_PANEL(QWidget* parent = nullptr);
    /// Writes the report into the file unchanged, then runs the registered backup save.
    /// False (after the file message) when the file cannot be written.
    bool saveTo(const QString& fileName);
    QString shownText() const;

public slots:
    /// Closing by any button or the window's close button ends the program with exit code 13.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* mDebugInfo = nullptr;
    QPushButton* bbSaveErrors = nullptr;
    QPushButton* bbClose = nullptr;
    QFileDialog* SaveErrorsDialog = nullptr;
};

/// The one panel of the run (absent before createExceptionPanel).
Tfrm_DEBUG_GREEN_PANEL* frm_DEBUG_GREEN_PANEL();
/// Creates the panel; it becomes the handler of unhandled exceptions (Debug_Form is set).
void createExceptionPanel();

}  // namespace tvl
