// mainwin/tvl_project_dialogs.h: the open and save dialogs of the project commands, with the open
// dialog's preview of the project file chosen in it.
#pragma once

#include "mainwin/tvl_mainwin.h"

#include <QSize>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace tvl {

/// The file dialogs the project's controller asks for a name; tests put their own answers in.
class TProjectFileDialogs final : public TProjectDialogPort {
public:
    /// The dialogs open over `parent` (the main window).
    explicit TProjectFileDialogs(QWidget* parent) : m_parent(parent) {}

    QString askOpenName(const QString& dir, bool oldFormat) override;
    QString askSaveName(const QString& dir, const QString& root) override;

    /// Replaces the dialogs (tests; empty: the window's own dialogs).
    void setOpenDialog(std::function<QString(const QString& dir, bool oldFormat)> ask)
    {
        m_openDialog = std::move(ask);
    }
    void setSaveDialog(std::function<QString(const QString& dir, const QString& root)> ask)
    {
        m_saveDialog = std::move(ask);
    }

    /// Size of the project preview beside the open dialog's file list.
    static constexpr QSize kProjectPreviewSize{240, 180};

private:
    QWidget* m_parent;
    std::function<QString(const QString& dir, bool oldFormat)> m_openDialog;
    std::function<QString(const QString& dir, const QString& root)> m_saveDialog;
};

}  // namespace tvl
