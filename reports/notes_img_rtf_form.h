// reports/notes_img_rtf_form.h: the project-notes window: notes text and one picture.
#pragma once

#include "reports/notes_img_rtf.h"
#include "reports/tnvx_tablevariants.h"

#include <QDialog>
#include <QPointer>

#include <functional>

#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTimer;

namespace tvl::reports {

class Tfrm_Notes_IMG_RTF : public QDialog {
    Q_OBJECT
public:
    Tfrm_Notes_IMG_RTF(TNotesImgRtf& notes, ReportsUiPort& ui, QWidget* parent = nullptr);
    /// Shows the picture and text the state holds.
    void refresh();
    /// `Set_RTF_Notes`: the notes text is taken from the main window's notes memo, which gets the
    /// edited text back (`_rmOutLink`).
    void Set_RTF_Notes(QTextEdit* notesMemo);
    void actLoadIMGExecute();
    void actSaveIMGExecute();
    void actLoadRTFExecute();
    /// Shows the form for a moment after a project load (the timer closes it).
    void showBriefly(int msec);
    void actClearIMGExecute();
    void actCopyFromClipExecute();
    void actCopyToClipExecute();
    void actPasteRTFExecute();
    void actSaveAllToINIExecute();
    QTextEdit* rmNotes() const { return rmNotes_; }
    QLabel* imgReflect() const { return imgReflect_; }
    QTimer* Timer_ShowPNG() const { return Timer_ShowPNG_; }
    /// The main window's notes text after "save all" (empty when the notes were not changed).
    QString returnedNotes;
    /// The file dialogs of the picture and text commands: a file name, empty when dropped (tests
    /// replace them).
    std::function<QStringList()> openPictureFiles;
    std::function<QString()> savePictureFile;
    std::function<QString()> openRtfFile;
    /// The form's actions by name ("actLoadIMG", ...).
    QAction* action(const QString& name) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    TNotesImgRtf& m_notes;
    ReportsUiPort& m_ui;
    QLabel* imgReflect_;
    QTextEdit* rmNotes_;
    QCheckBox* cbNoneHide;
    QTimer* Timer_ShowPNG_;
    QPointer<QTextEdit> _rmOutLink;
    bool m_filling = false;
    /// The notes text changed in the form: the state and the linked memo take it.
    void notesEdited();
};

}  // namespace tvl::reports
