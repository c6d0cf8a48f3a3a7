// exchange/tvl_config_form.cpp: the settings dialog's widgets.
#include "exchange/tvl_config_form.h"

#include "services/tnvx_os_utils.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tvl {

namespace {
// Builds the settings dialog's widgets and carries their state to and from the model's plain
// control tree, using the same indexes on both sides. User input is copied down by fromWidgets
// before a model handler runs, and toWidgets draws the outcome afterwards. FormCreate has to run
// once the object is built, since it sets the model's start state and the timer; showing the
// window then refreshes the fields. Closing goes through done, which asks the model whether it may
// happen. The folder arrays below share one row index, 0 to 2, with the model's edits.
const std::array<QString, 3> kFolderCaptions = {QStringLiteral("Каталог результатов (TVLxREZULT)"),
                                                QStringLiteral("Каталог проектов (TVLxPROJECTS)"),
                                                QStringLiteral("Каталог новых проектов (TVLxUSETMPDIRFORNEW)")};
const std::array<QString, 3> kFolderEditNames = {QStringLiteral("Ed_TVLxREZULT"), QStringLiteral("Ed_TVLxPROJECTS"),
                                                 QStringLiteral("Ed_UseTmpDirForNew")};
const std::array<QString, 3> kFolderButtonNames = {QStringLiteral("SB_TVLxREZULT"), QStringLiteral("SB_TVLxPROJECTS"),
                                                   QStringLiteral("SB_UseTmpDirForNew")};
}  // namespace

// The model is built before the body runs, because the check box captions are read from its
// control tree. The timer is created stopped; applyTimer starts it from FormCreate or after a
// click.
Tfrm_config::Tfrm_config(TEnvironmentRegistry& env, TConfigPorts ports, QWidget* parent)
    : QDialog(parent), m_model(env, std::move(ports))
{
    setObjectName(QStringLiteral("frm_config"));
    setWindowTitle(QStringLiteral("Настройки A'TIRVELO-Q"));
    auto* layout = new QVBoxLayout(this);

    auto* folders = new QGroupBox(QStringLiteral("Служебные каталоги"), this);
    auto* grid = new QGridLayout(folders);
    for (int i = 0; i < 3; ++i) {
        // Folder i takes two grid rows, the caption on 2i and the fields on 2i + 1, so the third
        // folder ends on row 5 and the save message goes to row 6.
        grid->addWidget(new QLabel(kFolderCaptions[std::size_t(i)], folders), i * 2, 0, 1, 3);
        folderEdits[std::size_t(i)] = new QLineEdit(folders);
        folderEdits[std::size_t(i)]->setObjectName(kFolderEditNames[std::size_t(i)]);
        folderRegEdits[std::size_t(i)] = new QLineEdit(folders);
        folderRegEdits[std::size_t(i)]->setObjectName(kFolderEditNames[std::size_t(i)] + QStringLiteral("reg"));
        folderRegEdits[std::size_t(i)]->setEnabled(false);
        folderButtons[std::size_t(i)] = new QToolButton(folders);
        folderButtons[std::size_t(i)]->setObjectName(kFolderButtonNames[std::size_t(i)]);
        folderButtons[std::size_t(i)]->setText(QStringLiteral("..."));
        grid->addWidget(folderEdits[std::size_t(i)], i * 2 + 1, 0);
        grid->addWidget(folderButtons[std::size_t(i)], i * 2 + 1, 1);
        grid->addWidget(folderRegEdits[std::size_t(i)], i * 2 + 1, 2);
        connect(folderButtons[std::size_t(i)], &QToolButton::clicked, this, [this, i] { chooseFolder(i); });
        // textEdited reports typing but not setText, so toWidgets can fill the field without
        // sending a half-refreshed dialog back to the model.
        connect(folderEdits[std::size_t(i)], &QLineEdit::textEdited, this, [this] { fromWidgets(); });
    }
    stSaveRegMsg = new QLabel(kSaveRegMessage, folders);
    stSaveRegMsg->setObjectName(QStringLiteral("stSaveRegMsg"));
    stSaveRegMsg->setVisible(false);
    grid->addWidget(stSaveRegMsg, 6, 0, 1, 3);
    layout->addWidget(folders);

    auto* office = new QGroupBox(QStringLiteral("Просмотр документов"), this);
    auto* officeLayout = new QVBoxLayout(office);
    rbOfficeses[0] = new QRadioButton(QStringLiteral("Настройки операционной системы:"), office);
    rbOfficeses[0]->setObjectName(OfficeKindNames[0]);
    rbOfficeses[1] = new QRadioButton(QStringLiteral("Встроенная система просмотра"), office);
    rbOfficeses[1]->setObjectName(OfficeKindNames[1]);
    lbSystemOffice = new QLabel(office);
    lbSystemOffice->setObjectName(QStringLiteral("lbSystemOffice"));
    officeLayout->addWidget(rbOfficeses[0]);
    officeLayout->addWidget(lbSystemOffice);
    officeLayout->addWidget(rbOfficeses[1]);
    for (auto* rb : rbOfficeses) connect(rb, &QRadioButton::toggled, this, [this] { fromWidgets(); });
    layout->addWidget(office);

    auto* ui = new QGroupBox(QStringLiteral("Интерфейс"), this);
    ui->setObjectName(QStringLiteral("cgUserInterface"));
    auto* uiLayout = new QVBoxLayout(ui);
    for (int i = 0; i < 2; ++i) {
        cgUserInterface[std::size_t(i)] =
            new QCheckBox(QString::fromStdString(m_model.cgUserInterface->items()[std::size_t(i)]), ui);
        uiLayout->addWidget(cgUserInterface[std::size_t(i)]);
        // The model must hold the new tick before its handler looks at item i, and the timer is
        // set last because the handler may switch timerEnabled.
        connect(cgUserInterface[std::size_t(i)], &QCheckBox::clicked, this, [this, i] {
            fromWidgets();
            m_model.cgUserInterfaceItemClick(i);
            applyTimer();
        });
    }
    layout->addWidget(ui);

    bbChangeIconsSize = new QPushButton(kIconsButtonCaption, this);
    bbChangeIconsSize->setObjectName(QStringLiteral("bbChangeIconsSize"));
    connect(bbChangeIconsSize, &QPushButton::clicked, this, [this] {
        m_model.bbChangeIconsSizeClick();
        bbChangeIconsSize->setText(m_model.iconsButtonCaption);
    });
    layout->addWidget(bbChangeIconsSize);

    auto* buttons = new QDialogButtonBox(this);
    bbYes = buttons->addButton(QStringLiteral("&Да"), QDialogButtonBox::AcceptRole);
    bbYes->setObjectName(QStringLiteral("bbYes"));
    bbCancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    connect(bbYes, &QPushButton::clicked, this, [this] {
        fromWidgets();
        m_model.bbYesClick();
        done(mrYes);
    });
    connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    layout->addWidget(buttons);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TVL_ConfigDLG_Timer"));
    m_timer->setInterval(kAutoSaveIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { m_model.TVL_ConfigDLG_TimerTimer(); });
}

// Starts the timer just when it is idle: calling start on a running QTimer begins the ten minutes
// anew, so a click on a switch or closing the dialog would put the autosave off.
void Tfrm_config::applyTimer()
{
    if (!m_model.timerEnabled)
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start();
}

void Tfrm_config::FormCreate()
{
    m_model.FormCreate();
    applyTimer();
    toWidgets();
}

void Tfrm_config::showEvent(QShowEvent* e)
{
    m_model.FormShow();
    toWidgets();
    // Which program the desktop opens results documents with, for the system choice.
    lbSystemOffice->setText(SystemOfficeText());
    QDialog::showEvent(e);
}

// Single way out of the dialog. Codes other than mrYes become mrCancel, so Escape, which arrives
// as 0, makes exec return 2.
void Tfrm_config::done(int r)
{
    // Escape and closing the window come here with the rejected code.
    const int result = r == mrYes ? mrYes : mrCancel;
    // FormClose judges the model, so it needs what is on screen now. On a refusal QDialog::done is
    // not reached, and the modal loop goes on.
    fromWidgets();
    if (!m_model.FormClose(result)) {
        toWidgets();
        return;  // a refused folder keeps the dialog open with the entries
    }
    applyTimer();
    toWidgets();
    QDialog::done(result);
}

void Tfrm_config::toWidgets()
{
    for (std::size_t i = 0; i < 3; ++i) {
        folderEdits[i]->setText(QString::fromStdString(m_model.folderEdits[i]->text()));
        folderEdits[i]->setEnabled(m_model.folderEdits[i]->enabled());
        // The browse button follows its field, so a locked folder cannot be changed through the
        // chooser either.
        folderButtons[i]->setEnabled(m_model.folderEdits[i]->enabled());
        folderRegEdits[i]->setText(QString::fromStdString(m_model.folderRegEdits[i]->text()));
        // A folder is read from its beginning, and the field is as wide as its folder (within a
        // third of the screen each, the two fields of a row side by side): a long path was shown
        // cut to its tail, "nts/A'TIRVELO-Q/Results".
        for (QLineEdit* e : {folderEdits[i], folderRegEdits[i]}) {
            e->setCursorPosition(0);
            e->setToolTip(e->text());
            const QScreen* screen = this->screen();
            const int most = screen ? screen->availableGeometry().width() / 3 : 450;
            // Text width plus 16 pixels, capped at a third of the screen: on 1920 pixels the cap
            // is 640, so a 300 pixel path asks for 316 and a 700 pixel path for 640.
            e->setMinimumWidth(std::min(most, e->fontMetrics().horizontalAdvance(e->text()) + 16));
        }
    }
    for (std::size_t i = 0; i < 2; ++i) {
        // Without the block the first setChecked could run fromWidgets and overwrite the model
        // from the buttons and boxes not yet refreshed.
        const QSignalBlocker block(rbOfficeses[i]);
        // An auto-exclusive button that is checked refuses to be unchecked by code, so exclusivity
        // is off while the model's state is copied.
        rbOfficeses[i]->setAutoExclusive(false);
        rbOfficeses[i]->setChecked(m_model.rbOfficeses[i]->checked());
        rbOfficeses[i]->setAutoExclusive(true);
        // No block is needed here: the boxes are connected to clicked, which setChecked does not
        // emit.
        cgUserInterface[i]->setChecked(m_model.cgUserInterface->itemChecked(int(i)));
    }
    stSaveRegMsg->setVisible(m_model.stSaveRegMsgVisible);
    bbChangeIconsSize->setText(m_model.iconsButtonCaption);
}

void Tfrm_config::fromWidgets()
{
    for (std::size_t i = 0; i < 3; ++i) m_model.folderEdits[i]->setText(folderEdits[i]->text().toStdString());
    for (std::size_t i = 0; i < 2; ++i) {
        m_model.rbOfficeses[i]->setChecked(rbOfficeses[i]->isChecked());
        m_model.cgUserInterface->setItemChecked(int(i), cgUserInterface[i]->isChecked());
    }
}

void Tfrm_config::chooseFolder(int row)
{
    const QString start = QString::fromStdString(CheckEnvVarValue(folderEdits[std::size_t(row)]->text().toStdString()));
    const QString chosen = QFileDialog::getExistingDirectory(this, kFolderCaptions[std::size_t(row)], start);
    if (chosen.isEmpty()) return;
    // setText does not emit textEdited, so the model is updated by hand.
    folderEdits[std::size_t(row)]->setText(chosen);
    fromWidgets();
}

}  // namespace tvl
