// board/tvl_ktm_operlist.h: the board window's operation list (panel pnlOpers): the radio group
// rgOpers with one entry per sketch of the board (entry 0 the drawing), its tool bar, the column
// button, the button "Сохранить", the rename panel, and the commands of the list (insert, copy,
// remove, rename an operation).
#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace tvl {

class Ttvl_KTMplatoForm;

class TKtmOperList : public QWidget {
    Q_OBJECT
public:
    /// The list's buttons run the window's commands: a chosen entry selects its sketch, "Сохранить"
    /// exports it.
    explicit TKtmOperList(Ttvl_KTMplatoForm& form);

    // --- the entries ----------------------------------------------------------------------------
    /// The chosen entry (the active sketch), -1 when none is.
    int itemIndex() const;
    void setItemIndex(int i);
    int count() const { return int(m_items.size()); }
    std::string item(int i) const;
    void setItems(const std::vector<std::string>& names);
    void insert(int pos, const std::string& name);
    void remove(int pos);
    void setItem(int pos, const std::string& name);
    const std::vector<QRadioButton*>& items() const { return m_items; }
    /// The entries in one or two columns (the column button).
    void btSetRgOpersColumnClick();
    /// Stage board: only the entries are offered (no tool bar, column button nor pop-up menu).
    void setStageBoard(bool stages);

    // --- the commands of the list ---------------------------------------------------------------
    void actAddOper();
    void actCopyOper();
    void actRemoveOper();
    void actRenameOper();
    void sbExecRenameOperClick();
    /// The last insertion of an operation failed.
    bool operERROR() const { return m_operError; }

    // --- controls -------------------------------------------------------------------------------
    QGroupBox* group() const { return rgOpers; }
    QToolBar* tbOpersTools() const { return m_tools; }
    QPushButton* btSetRgOpersColumn() const { return m_columnsButton; }
    QPushButton* btExportToETAPS_TABLE() const { return m_exportButton; }
    QWidget* pnlRenameOper() const { return m_renamePanel; }
    QLineEdit* edRenameOper() const { return m_renameEdit; }
    QToolButton* sbExecRenameOper() const { return m_renameButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutItems();
    Ttvl_KTMplatoForm& m_form;
    QGroupBox* rgOpers = nullptr;
    QButtonGroup* m_buttons = nullptr;
    QGridLayout* m_grid = nullptr;
    std::vector<QRadioButton*> m_items;
    int m_columns = 1;
    QToolBar* m_tools = nullptr;
    QPushButton* m_columnsButton = nullptr;
    int btSetRgOpersColumnTag = 1;
    QPushButton* m_exportButton = nullptr;
    QWidget* m_renamePanel = nullptr;
    QLineEdit* m_renameEdit = nullptr;
    QToolButton* m_renameButton = nullptr;
    bool m_operError = false;
};

}  // namespace tvl
