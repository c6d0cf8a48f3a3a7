// board/tvl_ktm_operlist.cpp: the board window's operation list and its commands.
#include "board/tvl_ktm_operlist.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "board/tvl_ktm_form.h"
#include "board/tvl_ktm_form_commands.h"
#include "board/tvl_ktm_form_parts.h"
#include "model/tvl_data.h"
#include "model/tvl_data_grid.h"
#include "model/tvl_oper.h"

namespace tvl {

namespace {
// The grid number that RefreshUndoRedo takes for the technology table.
constexpr int gTTR = 2;
}  // namespace

// Builds the widgets once, all parented below this panel so that Qt deletes them with it. The list
// starts empty; setItems fills it. The entries mirror OperFramesList of the board by position, so
// a command that adds or removes a sketch has to change both.
TKtmOperList::TKtmOperList(Ttvl_KTMplatoForm& form) : QWidget(&form), m_form(form)
{
    setObjectName(QStringLiteral("pnlOpers"));
    auto* ol = new QVBoxLayout(this);
    rgOpers = new QGroupBox(QStringLiteral("Операции"), this);
    rgOpers->setObjectName(QStringLiteral("rgOpers"));
    rgOpers->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid = new QGridLayout(rgOpers);
    m_buttons = new QButtonGroup(this);
    // idClicked comes from a user's click, not from setChecked, so setItemIndex moves the mark
    // without running rgOpersClick; code that needs both calls both, as actRemoveOper does.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int) { m_form.rgOpersClick(); });
    m_tools = new QToolBar(this);
    m_columnsButton = new QPushButton(QStringLiteral("1"), this);
    m_columnsButton->setToolTip(QStringLiteral("Показывать список операций в 1 или 2 колонки"));
    m_exportButton = new QPushButton(QStringLiteral("Сохранить"), this);
    m_exportButton->setToolTip(
        QStringLiteral("Сохранить изменения данной операции/этапа в таблицу \"Технология\"/\"Этапы обработки\"."));
    m_renamePanel = new QWidget(this);
    auto* rl = new QHBoxLayout(m_renamePanel);
    m_renameEdit = new QLineEdit(m_renamePanel);
    m_renameEdit->setToolTip(QStringLiteral("Новое имя операции"));
    m_renameEdit->setAlignment(Qt::AlignRight);
    m_renameEdit->installEventFilter(this);
    m_renameButton = new QToolButton(m_renamePanel);
    m_renameButton->setText(QStringLiteral("OK"));
    rl->addWidget(m_renameEdit);
    rl->addWidget(m_renameButton);
    m_renamePanel->hide();
    ol->addWidget(rgOpers);
    ol->addWidget(m_tools);
    ol->addWidget(m_columnsButton);
    ol->addWidget(m_exportButton);
    ol->addWidget(m_renamePanel);
    ol->addStretch(1);
    // The menu handler below reads this property at each request, which lets setStageBoard switch
    // the menu off and on without touching the connection.
    rgOpers->setProperty("popup", true);

    connect(m_columnsButton, &QPushButton::clicked, this, [this] { btSetRgOpersColumnClick(); });
    connect(m_renameButton, &QToolButton::clicked, this, [this] { sbExecRenameOperClick(); });
    connect(rgOpers, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu* menu = m_form.actions().puOpersMenu;
        if (menu && menu->isEnabled() && rgOpers->property("popup").toBool()) menu->popup(rgOpers->mapToGlobal(p));
    });
}

bool TKtmOperList::eventFilter(QObject* watched, QEvent* event)
{
    // Esc in the rename edit hides the rename panel.
    if (watched == m_renameEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_renamePanel->hide();
        // Returning true consumes the key, so Esc does not travel on to the edit or its parent
        // windows.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TKtmOperList::setStageBoard(bool stages)
{
    m_columnsButton->setVisible(!stages);
    m_tools->setVisible(!stages);
    rgOpers->setProperty("popup", !stages);
}

// --- operation list widget
// ------------------------------------------------------------------------

int TKtmOperList::itemIndex() const { return m_buttons->checkedId(); }

// An index outside 0..count()-1 is ignored and the present choice stays, so passing -1 does not
// clear the selection.
void TKtmOperList::setItemIndex(int i)
{
    if (i >= 0 && i < count()) m_items[std::size_t(i)]->setChecked(true);
}

// at() throws std::out_of_range for a bad index; -1 becomes a huge std::size_t and throws too, so
// check itemIndex() before passing it on.
std::string TKtmOperList::item(int i) const { return m_items.at(std::size_t(i))->text().toStdString(); }

// Places the entries column by column and renumbers them. With 5 entries in 2 columns, rows is (5
// + 1) / 2 = 3: entries 0 to 2 fill the first column, 3 and 4 the second.
void TKtmOperList::layoutItems()
{
    // removeWidget only takes a button out of the layout; the button itself lives on and is placed
    // again below.
    for (auto* b : m_items) m_grid->removeWidget(b);
    const int cols = std::max(1, m_columns);
    const int n = count();
    const int rows = (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i) {
        // addButton without an id hands out negative ids, and an insertion or removal shifts
        // positions. Setting the id to the position here is what makes checkedId() usable as an
        // index, so each change of m_items must end in layoutItems.
        m_buttons->setId(m_items[std::size_t(i)], i);
        m_grid->addWidget(m_items[std::size_t(i)], rows ? i % rows : 0, rows ? i / rows : 0);
    }
}

// Replaces all entries but keeps the column count. The new buttons are unchecked, so itemIndex()
// is -1 until setItemIndex or a click.
void TKtmOperList::setItems(const std::vector<std::string>& names)
{
    for (auto* b : m_items) {
        m_buttons->removeButton(b);
        delete b;
    }
    m_items.clear();
    for (const auto& n : names) {
        auto* b = new QRadioButton(QString::fromStdString(n), rgOpers);
        m_buttons->addButton(b);
        m_items.push_back(b);
    }
    layoutItems();
}

// Changes the widgets only; the caller inserts the sketch. pos must lie in 0..count(), where
// count() appends. A checked entry stays checked, though its index grows by one if it stands at or
// behind pos.
void TKtmOperList::insert(int pos, const std::string& name)
{
    auto* b = new QRadioButton(QString::fromStdString(name), rgOpers);
    m_buttons->addButton(b);
    m_items.insert(m_items.begin() + pos, b);
    layoutItems();
}

// Removing the checked entry leaves none chosen, so the caller has to set a new index. A bad pos
// throws before anything has changed.
void TKtmOperList::remove(int pos)
{
    QRadioButton* b = m_items.at(std::size_t(pos));
    m_buttons->removeButton(b);
    m_items.erase(m_items.begin() + pos);
    delete b;
    layoutItems();
}

void TKtmOperList::setItem(int pos, const std::string& name)
{
    m_items.at(std::size_t(pos))->setText(QString::fromStdString(name));
}

// --- the operation list
// ------------------------------------------------------------------------------

void TKtmOperList::actAddOper()
{
    // Without a board the command does nothing, and m_operError keeps its earlier value.
    if (!m_form.TvlKTM()) return;
    const int i = itemIndex();
    const std::string name = m_form.TvlKTM()->GetNewOperName(i);
    if (name.empty()) {
        m_form.messages().popUp("Dariz AZO",
                                "Вставка новой операции не возможна.\rШаг между выбранной и следующей "
                                "операцией меньше 2",
                                kPopUpPeriod);
        // actCopyOper reads this flag: after a refused insertion, index i + 1 would be an existing
        // sketch, and the copy would be written into it.
        m_operError = true;
        return;
    }
    m_operError = false;
    // The sketch is named by its operation number; its display name is the alias.
    const std::int32_t number = m_form.TvlKTM()->GetNewOperNumber(i);
    auto op = std::make_unique<TOperFrame>(m_form.TvlKTM(), std::to_string(number), m_form.TvlKTM()->MaxKTMFrame.X,
                                           m_form.TvlKTM()->MaxKTMFrame.Y);
    op->OperInd = i + 1;
    op->operAlias = name;
    auto& list = m_form.TvlKTM()->OperFramesList;
    // With 4 entries and entry 3 chosen, the sketch goes to the end as index 4. With entry 1
    // chosen, it becomes index 2, and the old 2 and 3 move to 3 and 4.
    if (i >= count() - 1) {
        list.push_back(std::move(op));
        insert(count(), name);
    } else {
        list.insert(list.begin() + (i + 1), std::move(op));
        insert(i + 1, name);
    }
    // OperInd has to equal the position in the list, so the new sketch and those behind it are
    // renumbered; those before it keep theirs.
    for (int k = i + 1; k < int(list.size()); ++k) list[std::size_t(k)]->OperInd = k;
    // op was emptied by std::move, so the sketch is reached through the list.
    m_form.markEdited(list[std::size_t(i + 1)].get());  // the new sketch follows the chosen one
    setItemIndex(i);
}

// Lets actAddOper insert an empty sketch behind the chosen one, then fills it with the source's
// surfaces and dimensions. The source keeps index i because the insertion happens after it.
void TKtmOperList::actCopyOper()
{
    if (!m_form.TvlKTM()) return;
    const int i = itemIndex();
    if (i < 0) return;
    actAddOper();
    if (m_operError) return;
    TOperFrame& source = *m_form.TvlKTM()->OperFramesList[std::size_t(i)];
    TOperFrame& copy = *m_form.TvlKTM()->OperFramesList[std::size_t(i + 1)];
    // Surfaces go first, because the dimensions below look up their ends among the surfaces of the
    // copy.
    for (auto& s : source.TvlSurfsDC)
        copy.AddSurf(s->surfFloatPoints2, s->SurfAttr, s->SurfType, s->SurfDir, s->ID ? s->ID->text : "", "",
                     hintCtrlMouse, "sExtHint");
    for (auto& dp : source.TvlDimsDC) {
        TDimTvlDC& d = *dp;
        std::string id = d.ID ? d.ID->text : "", idHint = d.ID ? d.ID->hint : "";
        const std::string tmar = d.TMAR ? d.TMAR->text : "", tmarHint = d.TMAR ? d.TMAR->hint : "";
        // Finds the copy's own surface by ID text, so that the new dimension does not point into
        // the source sketch. A missing surface or ID is looked up as an empty text.
        TSurfTvlDC* nr = copy.GetSurfTvlDC(d.dimSurfNR && d.dimSurfNR->ID ? d.dimSurfNR->ID->text : "");
        TSurfTvlDC* kr = copy.GetSurfTvlDC(d.dimSurfKR && d.dimSurfKR->ID ? d.dimSurfKR->ID->text : "");
        std::string nom = d.sdimNOM;
        // Dimensions copied from the drawing, index 0, lose their own ID for "*", and their
        // nominal gets a prefix: "25" from Replace_DIAM_Char_to_D becomes "*=25". Between
        // operations both are copied as they are.
        if (source.OperInd == 0) {
            nom = "*=" + Replace_DIAM_Char_to_D(nom);
            id = "*";
        }
        copy.AddDim(id, idHint, tmar, tmarHint, nr, kr, d.DimGeomSet.Metrix, d.DimTypeKind, d.DimGeomSet.DimTextX,
                    d.DimGeomSet.DimTextY);
        // Relies on AddDim having put the new dimension at the back of the list.
        TDimTvlDC& c = *copy.TvlDimsDC.back();
        c.IDplacedByUser = d.IDplacedByUser;
        c.SetDimNOM_BO_HO(nom, d.sdimBO, d.sdimHO);
        c.sdimNOM = nom;
        c.sdimBO = d.sdimBO;
        c.sdimHO = d.sdimHO;
    }
    m_form.TvlKTM()->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(m_form.TVLScrollBox()->width(),
                                                              m_form.TVLScrollBox()->height());
    copy.OperRefresh(copy.OperInd);
    m_form.TVLScrollBox()->update();
}

void TKtmOperList::actRemoveOper()
{
    if (!m_form.TvlKTM()) return;
    int i = itemIndex();
    if (i == 0) {
        m_form.messages().popUp("Dariz AZO", "Удаление чертежа не допустимо.", kPopUpPeriod);
        return;
    }
    if (i < 0) return;
    TOperFrame* sketch = m_form.TvlKTM()->OperFramesList[std::size_t(i)].get();
    // A copy, because the technology rows are deleted by this name after the sketch has left the
    // board.
    const std::string alias = sketch->operAlias;
    if (m_form.messages().question("Dariz AZO",
                                   "Будет проведено удаление операции из состава\rграфического плато и "
                                   "таблицы \"Технология\". Операция: " +
                                       alias) != kKtmYes)
        return;
    m_form.ForgetLabels();
    // Its rows leave the technology table with it: nothing of it is left to save.
    m_form.markSaved(sketch);
    m_form.TvlKTM()->RemoveOperFrame(sketch);
    remove(i);
    // Keeps the index inside the shortened list: removing entry 3 of 4 selects 2, while removing
    // entry 1 keeps 1, now the operation that followed.
    i = std::min(i, m_form.TvlKTM()->OperCount() - 1);
    setItemIndex(i);
    m_form.TvlKTM()->OperFramesList[std::size_t(i)]->OperRefresh(i);
    // Setting the index emits no click, so the selection handler is run by hand.
    m_form.rgOpersClick();
    if (m_form.ports().tables.GTTR) {
        // The technology rows go with the sketch; an undo snapshot on both sides of the change
        // lets the user take the removal back in the main window.
        m_form.ports().programTables.RefreshUndoRedo(gTTR);
        TTechGridOps ops;
        ops.GetTTR_NOPlist(*m_form.ports().tables.GTTR, true, false);
        ops._DeleteOperInGrid(*m_form.ports().tables.GTTR, GetPureOperNumberSign(alias));
        m_form.ports().programTables.RefreshUndoRedo(gTTR);
    }
}

// Only opens the panel; sbExecRenameOperClick does the renaming once OK is clicked.
void TKtmOperList::actRenameOper()
{
    if (itemIndex() == 0) {
        m_form.messages().popUp("Dariz AZO", "Переименование чертежа не допустимо.", kPopUpPeriod);
        return;
    }
    m_renamePanel->show();
    m_renameEdit->setFocus();
}

void TKtmOperList::sbExecRenameOperClick()
{
    if (!m_form.TvlKTM()) return;
    const std::string t = m_renameEdit->text().toStdString();
    if (QString::fromStdString(t).trimmed().isEmpty()) {
        m_renamePanel->hide();
        return;
    }
    const int i = itemIndex();
    if (i <= 0) return;
    TOperFrame& sketch = *m_form.TvlKTM()->OperFramesList[std::size_t(i)];
    // Copied before operAlias is overwritten, since the grid rename at the end still searches for
    // the old name.
    const std::string old = sketch.operAlias;
    const std::string neu = m_form.TvlKTM()->GetOperAlias(t);
    TTechGridOps ops;
    if (m_form.ports().tables.GTTR) ops.GetTTR_NOPlist(*m_form.ports().tables.GTTR, true, true);
    if (m_form.ports().tables.GTTR && ops.IsOperNumberExistsInTTR(neu)) {
        m_form.messages().warning("Dariz AZO", "Ошибка! Операция с таким именем уже существует: " + neu);
        return;
    }
    // No is the default: without a technology grid, or when the old name has no rows there,
    // nothing is asked and only the board is renamed.
    int answer = kKtmNo;
    if (m_form.ports().tables.GTTR && ops.IsOperNumberExistsInTTR(old))
        answer = m_form.messages().question("Dariz AZO",
                                            "\"Да\" - будет проведено переименование операции на "
                                            "графическом плато,\r с последующим "
                                            "отражением изменений в таблице \"Технология\".\r\"Нет\" - "
                                            "только на графическом плато. "
                                            "Операция: " +
                                                old + "->" + neu);
    if (answer == kKtmCancel) return;
    if (answer == kKtmNo)
        m_form.messages().popUp("Dariz AZO",
                                "Переименование операции выполнено только на графическом плато.\rДля "
                                "отражения изменений в таблице \"Технология\" выполните \"Сохранить\": " +
                                    neu,
                                kPopUpPeriod);
    // After No the table still carries the old name, so the sketch counts as edited; after Yes the
    // table is changed below.
    if (answer == kKtmNo) m_form.markEdited(&sketch);
    // operID keeps the text as typed, while operAlias and the list entry take the form
    // GetOperAlias returned.
    sketch.operID = t;
    sketch.operAlias = neu;
    setItem(i, neu);
    if (answer == kKtmYes && m_form.ports().tables.GTTR) {
        m_form.ports().programTables.RefreshUndoRedo(gTTR);
        ops.GetTTR_NOPlist(*m_form.ports().tables.GTTR, true, false);
        ops._RenameOperInGrid(*m_form.ports().tables.GTTR, GetPureOperNumberSign(old), neu);
        m_form.ports().programTables.RefreshUndoRedo(gTTR);
    }
    m_renamePanel->hide();
}

void TKtmOperList::btSetRgOpersColumnClick()
{
    // Flips between 1 and 2; the tag supplies both the button's text and the column count that
    // layoutItems uses.
    btSetRgOpersColumnTag = btSetRgOpersColumnTag == 1 ? 2 : 1;
    m_columnsButton->setText(QString::number(btSetRgOpersColumnTag));
    m_columns = btSetRgOpersColumnTag;
    layoutItems();
}

}  // namespace tvl
