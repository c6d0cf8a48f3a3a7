// tnvx_graphviz_saveas.h: the viewer's export window: a format from the seven of the viewer
// and a file name from a file dialog. The naming rules are plain functions, tested headless.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QButtonGroup;
class QGroupBox;

namespace aux {

/// ".png" for "png".
QString saveAsDefaultExtension(const QString& format);
/// The file dialog's filter: "Графический файл .png (*.png)".
QString saveAsFilter(const QString& format);
/// The accepted file name, with the default extension appended unless the name already ends
/// in exactly that extension (case-sensitive: "x.PNG" becomes "x.PNG.png").
QString saveAsAcceptedName(const QString& dialogFileName, const QString& format);
/// Initial folder (with its trailing "/", empty without an output file) and base name of the
/// export offered for a command-line output file.
QString saveAsInitialFolder(const QString& outputFile);
QString saveAsBaseName(const QString& outputFile);

class Tfrm_graphviz_saveas : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_graphviz_saveas(QWidget* parent = nullptr);

    QString initialFolder;
    QString baseName;
    QString chosenFileName;
    QString chosenFormat;

    int selectedFormatIndex() const;
    void setSelectedFormatIndex(int index);

    /// How the file name is asked; the program uses QFileDialog, tests answer directly.
    /// Receives the default extension, filter, folder and proposed name; returns the accepted
    /// path or an empty text when cancelled.
    using FileDialogFn = std::function<QString(const QString& defaultExt, const QString& filter, const QString& folder,
                                               const QString& name)>;
    void setFileDialog(FileDialogFn fn) { m_fileDialog = std::move(fn); }

    /// The save-as action: asks for a file name and closes with OK when one was accepted.
    void ac_FileSaveAsExecute();
    /// Before the file dialog opens: its default extension, filter, folder and file name.
    void ac_FileSaveAsBeforeExecute();
    /// After the file dialog was accepted with `fileName`.
    void ac_FileSaveAsAccept(const QString& fileName);

    void FormCreate();
    void FormUTF8KeyPress(QChar key);

    QGroupBox* rg_Formats = nullptr;
    QAction* ac_FileSaveAs = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QButtonGroup* m_formats = nullptr;
    FileDialogFn m_fileDialog;
    // The file dialog's set-up, made before it opens.
    QString m_defaultExt, m_filter, m_dialogFolder, m_dialogName;
};

}  // namespace aux
