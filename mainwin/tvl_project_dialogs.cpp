// mainwin/tvl_project_dialogs.cpp: the open and save dialogs of the project commands.
#include "mainwin/tvl_project_dialogs.h"

#include "drafting/tvl_kulmanpreview.h"
#include "drafting/tvl_zorora_widget.h"

#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <memory>

namespace tvl {

namespace {
// Relies on the dialog having a widget layout, so the caller turns the native dialog off before
// calling this.
void addProjectPreview(QFileDialog& d)
{
    // The dialog's own preview: made afresh with the dialog and gone with it. A project file
    // shows the outline drawn on its drafting board (and its notes); anything else shows none.
    auto* label = new QLabel(&d);
    label->setObjectName(QStringLiteral("ZororaPreview"));
    label->setFixedSize(TProjectFileDialogs::kProjectPreviewSize);
    label->setFrameStyle(QFrame::Box);
    label->hide();
    // columnCount() is the index of the first free column: in a grid of 3 columns and 4 rows the
    // label takes column 3 and spans rows 0 to 3, right of everything else.
    if (auto* grid = qobject_cast<QGridLayout*>(d.layout()))
        grid->addWidget(label, 0, grid->columnCount(), grid->rowCount(), 1);
    // Shared because the handler below outlives this function; the renderer is freed with the
    // connection, which ends when the label is destroyed.
    auto preview = std::make_shared<TZororaPreview>();
    QObject::connect(&d, &QFileDialog::currentChanged, label, [label, preview](const QString& file) {
        const std::string name = file.toStdString();
        // Stays false for a name CheckTVLxExt rejects, so a picture left from the previously
        // chosen file is cleared and the label hidden.
        bool show = false;
        if (CheckTVLxExt(name)) {
            label->setPixmap(
                QPixmap::fromImage(RenderZororaPreview(*preview, name, TProjectFileDialogs::kProjectPreviewSize.width(),
                                                       TProjectFileDialogs::kProjectPreviewSize.height(), &show)));
        }
        if (!show) label->clear();
        label->setVisible(show);
    });
    // After a change of folder the pictured file is no longer the current one.
    QObject::connect(&d, &QFileDialog::directoryEntered, label, [label] {
        label->clear();
        label->hide();
    });
}
}  // namespace

QString TProjectFileDialogs::askOpenName(const QString& dir, bool oldFormat)
{
    if (m_openDialog) return m_openDialog(dir, oldFormat);
    QFileDialog d(m_parent, QStringLiteral("Открыть файл проекта ") + kTvlCaption + QStringLiteral(" - TVLq"), dir);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setNameFilters(
        {QStringLiteral("Новая графическая модель - TVLq (*.TVLq)"), QStringLiteral("Старый формат - TVLt (*.TVLt)")});
    // The text must equal the entry in the filter list above exactly, or the selection has no
    // effect.
    if (oldFormat) d.selectNameFilter(QStringLiteral("Старый формат - TVLt (*.TVLt)"));
    d.setDefaultSuffix(QStringLiteral("TVLq"));
    d.setFileMode(QFileDialog::ExistingFile);
    addProjectPreview(d);
    d.selectFile(QStringLiteral("Файл проекта"));
    // Cancelling gives an empty string, never a partial name.
    return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
}

QString TProjectFileDialogs::askSaveName(const QString& dir, const QString& root)
{
    if (m_saveDialog) return m_saveDialog(dir, root);
    QFileDialog d(m_parent, QStringLiteral("Сохранить файл проекта как"), dir);
    d.setOption(QFileDialog::DontUseNativeDialog);
    // In this mode Qt asks before an existing file is chosen for overwriting.
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilter(QStringLiteral("Новая графическая модель - TVLq (*.TVLq)"));
    // Added only to a name typed without a suffix: "plan" comes back as "plan.TVLq".
    d.setDefaultSuffix(QStringLiteral("TVLq"));
    d.selectFile(root);
    return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
}

}  // namespace tvl
