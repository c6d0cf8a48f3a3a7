// reports/tnvx_tablevariants_form.h: the repository window: compartments of the three tables, saved results and notes.
#pragma once

#include "reports/notes_img_rtf.h"
#include "reports/tnvx_tablevariants.h"

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTimer;

namespace tvl::reports {

class Tfrm_RezultsDiff;

class Tfrm_TableVariants : public QDialog {
    Q_OBJECT
public:
    Tfrm_TableVariants(TTableVariants& repo, Tfrm_RezultsDiff* compareWindow, ReportsUiPort& ui,
                       QWidget* parent = nullptr);
    /// Shows the compartments, the saved results and the choice as the repository holds them.
    void refresh();
    void rgSelectTablesSelectionChanged();
    void pcTablesChange();
    void bbCompareRezultsClick();
    /// "Загрузить из RTF-файла": an RTF file of an earlier run becomes the saved results.
    void bbLoadFromRTFClick();
    /// "Заметки": the notes in the fixed-font text window; they take its text however it closes.
    void bbRepositNotesClick();
    /// The RTF file to load (the open dialog; tests replace it); empty when dropped.
    std::function<QString()> openRtfFile;
    /// Runs the notes window modally (tests replace it).
    std::function<void(QDialog&)> execNotes;
    /// The program's help for F1 in the notes window (its help topic); none: that window has no help.
    std::function<void(int)> notesHelp;
    /// The notes as the window shows them.
    QPlainTextEdit* notesMemo() const { return mRepositNotes; }
    QTabWidget* pages() const { return pcTables; }
    QButtonGroup* choice() const { return rgSelectTables; }
    QTableWidget* compartmentView(int kind, int item) const
    {
        return m_views[std::size_t(kind - 1)][std::size_t(item - 1)];
    }
    std::array<QPushButton*, 4> compartmentButtons() const { return m_buttons; }

    QTextEdit* savedRezultView() const { return rmSavedRezult; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void command(int which);
    TTableVariants& m_repo;
    Tfrm_RezultsDiff* m_compare;
    ReportsUiPort& m_ui;
    QTabWidget* pcTables;
    std::array<std::array<QTableWidget*, 3>, 3> m_views{};
    QButtonGroup* rgSelectTables;
    std::array<QPushButton*, 4> m_buttons{};
    QWidget* pnlLeft;
    QWidget* pnlBottom;
    QTextEdit* rmSavedRezult;
    QPlainTextEdit* mRepositNotes;
};

}  // namespace tvl::reports
