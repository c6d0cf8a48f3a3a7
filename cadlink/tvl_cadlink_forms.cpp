// cadlink/tvl_cadlink_forms.cpp: CAD choice window, CAD update file form, stage-template editor.
#include "cadlink/tvl_cadlink_forms.h"

#include "model/tvl_oper.h"
#include "servicebase/tvl_qstr.h"
#include "services/os_lnk.h"
#include "services/tnvx_os_utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvl::cad {

namespace {
// Builds and runs three dialogs: the CAD choice, the loading of operations from a CAD update file,
// and the stage-template editor. Each dialog holds the widgets and passes the work to a logic
// object or a free function, then redraws from that logic's state. The CAD choice refreshes
// through UpDateAllCADselectForm after a change of the link, the template editor through ShowGrid.
// The update-file dialog must be given a file first, because its check boxes are built from that
// file's labels and stay parallel to them. Message texts from the logic separate lines with a
// carriage return, which becomes a newline before display.
QString msg(const std::string& s) { return q(s).replace('\r', '\n'); }

/// Side of the CAD picture in pixels.
constexpr int kCadPictureSize = 48;

const QString kDwgInstructions = QStringLiteral(
    "Для CAD-систем на основе DWG (AutoCAD, BricsCAD, nanoCAD, GstarCAD, ZWCAD) выберите исполняемый файл "
    "программы или ярлык ее запуска.\n"
    "Текущий пользователь должен иметь права на запуск CAD-системы и на запись в каталог проекта.\n"
    "При необходимости создайте ярлык запуска CAD-системы и установите в его разделе \"Дополнительные свойства\" "
    "\"Запускать с другими учетными данными\" или \"Запуск от имени Администратора\".");

/// TAVRIK's picture: the letter T on the program's blue.
QPixmap tavrikPicture()
{
    QPixmap pm(kCadPictureSize, kCadPictureSize);
    pm.fill(QColor(0, 90, 170));
    QPainter p(&pm);
    QFont f = p.font();
    f.setBold(true);
    // Two thirds of the picture side: 48 * 2 / 3 = 32 pixels, so the letter scales with
    // kCadPictureSize.
    f.setPixelSize(kCadPictureSize * 2 / 3);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Т"));
    return pm;
}
}  // namespace

// --- CAD choice -------------------------------------------------------------------------------------
Tfrm_cadselect::Tfrm_cadselect(TCadSelect& cad, QWidget* parent) : QDialog(parent), m_cad(cad)
{
    setWindowTitle(QStringLiteral("Конфигурация CAD-системы"));
    // The widgets are created without a parent; adding them to the layouts of this dialog makes
    // the dialog their owner.
    CADfileName = new QLabel;
    CADsysemBrandName = new QLabel;
    CADsysemBrandName->setObjectName(QStringLiteral("CADsysemBrandName"));
    ImCAD = new QLabel;
    ImCAD->setObjectName(QStringLiteral("ImCAD"));
    ImCAD->setFixedSize(kCadPictureSize, kCadPictureSize);
    mAutoLISP = new QPlainTextEdit;
    mAutoLISP->setObjectName(QStringLiteral("mAutoLISP"));
    mAutoLISP->setReadOnly(true);
    mAutoLISP->setPlainText(kDwgInstructions);
    mAutoLISP->setMaximumHeight(110);
    auto* BtnSelectCAD = new QPushButton(QStringLiteral("Выбор Auto[Brics/nano/Gstar/ZW]CAD-системы"));
    BBtnOKselectTAVRIK = new QPushButton(QStringLiteral("Выбор CAD-системы Таврик"));
    BTestExecCADsystem = new QPushButton(QStringLiteral("Тестовый запуск CAD-системы"));
    BBtnResetselectCAD = new QPushButton(QStringLiteral("Сбросить CAD"));
    BBtnOK_OpenSCAD = new QPushButton(QStringLiteral("Настройка вызова OpenSCAD"));
    seScaleOpenSCAD = new QSpinBox;
    seScaleOpenSCAD->setRange(20, 200);
    seScaleOpenSCAD->setSingleStep(10);
    seScaleOpenSCAD->setValue(128);
    seScaleOpenSCAD->setToolTip(QStringLiteral("$fn=20;"));
    auto* setBtn = new QPushButton(QStringLiteral("Установить"));
    auto* lay = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(ImCAD);
    auto* names = new QVBoxLayout;
    names->addWidget(CADfileName);
    names->addWidget(CADsysemBrandName);
    head->addLayout(names, 1);
    lay->addLayout(head);
    for (QWidget* w : std::initializer_list<QWidget*>{mAutoLISP, BtnSelectCAD, BBtnOKselectTAVRIK, BTestExecCADsystem,
                                                      BBtnResetselectCAD, BBtnOK_OpenSCAD, seScaleOpenSCAD, setBtn})
        lay->addWidget(w);
    // The hint without the path is kept apart, so that a later choice replaces the path line
    // instead of adding another one below it.
    baseOpenSCADHint = BBtnOK_OpenSCAD->toolTip();
    BBtnOK_OpenSCAD->setToolTip(baseOpenSCADHint + "\n" + q(m_cad.OpenSCADlnk_exeName));
    connect(BtnSelectCAD, &QPushButton::clicked, this, &Tfrm_cadselect::BtnSelectCADClick);
    connect(BBtnOKselectTAVRIK, &QPushButton::clicked, this, &Tfrm_cadselect::BBtnOKselectTAVRIKClick);
    // The callback is tested at the click and not here, so it may be assigned after construction;
    // while it is empty the button does nothing.
    connect(BTestExecCADsystem, &QPushButton::clicked, this, [this] {
        if (testStart) testStart();
    });
    connect(BBtnResetselectCAD, &QPushButton::clicked, this, &Tfrm_cadselect::BBtnResetselectCADClick);
    connect(BBtnOK_OpenSCAD, &QPushButton::clicked, this, &Tfrm_cadselect::BBtnOK_OpenSCADClick);
    connect(setBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it writes into the labels and buttons created above.
    UpDateAllCADselectForm();
}

// Redraws the name, brand, picture and button states from the current row of m_cad. It changes
// nothing in m_cad, so it has to be called again after each call that changes the linked CAD.
void Tfrm_cadselect::UpDateAllCADselectForm()
{
    const TCADdef& r = m_cad.current();
    // A link takes precedence over the program file, since it is what the user picked; the version
    // and icon below still come from the program file itself.
    CADfileName->setText(q(r.CADlnk.empty() ? r.CADfullExeFileName : r.CADlnk));
    const bool linked = m_cad.currCADsystem != TsetOfCAD::emptyCAD;
    // Brand and version signature of the program; a program below the lowest version is marked.
    const QString exe = q(r.CADfullExeFileName);
    // Without a linked CAD the row's brand is a placeholder: the label says that none is chosen.
    QString brand = linked ? q(r.CADbrandName) : QStringLiteral("CAD-система не выбрана");
    if (m_cad.currCADsystem == TsetOfCAD::TavrikCAD && !TCadSelect::TavrikReachable())
        brand += QStringLiteral(" (не найдена на этом компьютере)");
    // The file is examined only for a linked CAD. The signature is added only when one could be
    // read, while the compatibility note depends on the row's lowest version CADver.
    if (linked) {
        const QString signature = GetFileVersionSignature(exe);
        if (!signature.isEmpty()) brand += QStringLiteral(" ") + signature;
        if (!IsFileVersionGood(r.CADver, exe)) brand += QStringLiteral(" (версия CAD не совместима с Норлит ВХ )");
    }
    CADsysemBrandName->setText(brand);
    // The picture: none without a CAD, TAVRIK's own, otherwise the program's icon.
    if (!linked) {
        ImCAD->clear();
    } else if (m_cad.currCADsystem == TsetOfCAD::TavrikCAD) {
        ImCAD->setPixmap(tavrikPicture());
    } else {
        ImCAD->setPixmap(QFileIconProvider().icon(QFileInfo(exe)).pixmap(kCadPictureSize, kCadPictureSize));
    }
    // Test start and reset need a linked CAD, so both buttons follow the same flag as the brand
    // text and the picture.
    BTestExecCADsystem->setEnabled(linked);
    BBtnResetselectCAD->setEnabled(linked);
}

// Hands the chosen file to SetCADsystemDefinition, which resolves links, finds the matching row
// and stores the choice; the form is then redrawn from the result.
void Tfrm_cadselect::BtnSelectCADClick()
{
    // Both spellings of the first mask serve file systems that distinguish case; the second filter
    // shows all files, for programs or links named otherwise.
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Выбрать исполняемый файл CAD-системы"),
                                                   QString(), QStringLiteral("*CAD* (*CAD* *cad*);;* (*)"));
    // An empty name means that the file dialog was cancelled, and the linked CAD stays untouched.
    if (f.isEmpty()) return;
    m_cad.SetCADsystemDefinition(f.toStdString());
    UpDateAllCADselectForm();
}

// Links TAVRIK without a file dialog. The reachability test precedes SelectTavrik because that
// call already overwrites the stored setting and the current row.
void Tfrm_cadselect::BBtnOKselectTAVRIKClick()
{
    // A link to a CAD system that is not there is no link: the choice stays as it was.
    if (!TCadSelect::TavrikReachable()) {
        QMessageBox::warning(this, QStringLiteral("A'TIRVELO"), msg(TCadSelect::TavrikNotFoundText()));
        return;
    }
    const bool ext = m_cad.SelectTavrik();
    UpDateAllCADselectForm();
    // Runs after the selection, so that the export window's picture is drawn for the new CAD.
    if (refreshExportPicture) refreshExportPicture();
    // The brand name is read after SelectTavrik, so a name from the external definition file shows
    // here. The first sentence is present only when that file supplied the row.
    const std::string text = std::string(ext ? "Определение задано внешним файлом TIRVELO.CAD\r" : "") +
                             "Установлена связь с CAD-системой: " + m_cad.current().CADbrandName;
    QMessageBox::information(this, QStringLiteral("A'TIRVELO"), msg(text));
}

// Takes a new OpenSCAD path into m_cad, stores it through the callback if one is set, and shows it
// in the hint. A cancelled file dialog leaves the path as it was; the window closes with Accepted
// in both cases.
void Tfrm_cadselect::BBtnOK_OpenSCADClick()
{
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Выбрать исполняемый файл OpenSCAD"),
                                                   QStringLiteral("OpenSCAD"));
    if (!f.isEmpty()) {
        m_cad.OpenSCADlnk_exeName = f.toStdString();
        if (storeOpenSCAD) storeOpenSCAD(m_cad.OpenSCADlnk_exeName);
        BBtnOK_OpenSCAD->setToolTip(baseOpenSCADHint + "\n" + f);
        QMessageBox::information(this, QStringLiteral("A'TIRVELO"),
                                 QStringLiteral("Установлена связь со следующей версией системы OpenSCAD:\n") + f);
    }
    accept();
}

void Tfrm_cadselect::BBtnResetselectCADClick()
{
    // The question names the CAD still linked, so its text has to be built before ResetCAD drops
    // the link.
    if (QMessageBox::question(this, QStringLiteral("A'TIRVELO"),
                              msg("Вы действительно хотите сбросить связь\rс CAD-системой " +
                                  m_cad.current().CADbrandName + "?")) == QMessageBox::Yes) {
        m_cad.ResetCAD();
        UpDateAllCADselectForm();
        QMessageBox::information(this, QStringLiteral("A'TIRVELO"), QStringLiteral("Связь с CAD-системой сброшена."));
    }
    // The window closes with Rejected after either answer, so the result code does not tell
    // whether the link was reset.
    done(QDialog::Rejected);
}

// --- CAD update file -----------------------------------------------------------------------------------
Tload_expCAD_file::Tload_expCAD_file(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Загрузка технологии из CAD-системы"));
    auto* box = new QGroupBox(QStringLiteral("Список загружаемых из CAD-файла экспорта операций"));
    m_boxLayout = new QVBoxLayout(box);
    // Entry 0 is the permanent "all" box. The operations of a file follow from index 1, which is
    // why the loops over the operations start there.
    cgLoad_expCAD.push_back(new QCheckBox(QStringLiteral("Все операции")));
    m_boxLayout->addWidget(cgLoad_expCAD.front());
    auto* bbLoad_expCAD = new QPushButton(QStringLiteral("Загрузить"));
    auto* bbCancel = new QPushButton(QStringLiteral("Отмена"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbLoad_expCAD);
    buttons->addWidget(bbCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(box);
    lay->addLayout(buttons);
    // The button only closes the dialog with Accepted; the loading itself is done by
    // bbLoad_expCADClick, which needs the grid operations as an argument.
    connect(bbLoad_expCAD, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Points the dialog at a file and a target grid and rebuilds the boxes, so it can be called again
// for another file. Afterwards box i belongs to lstOpers[i - 1]: three labels give four boxes, and
// box 2 stands for lstOpers[1].
void Tload_expCAD_file::Set_TargetGrid_and_expCAD_fileName(TStringGridModel* grid, const std::string& fileName,
                                                           const TErrorSink& error)
{
    expCADfileName = fileName;
    targetGridTable = grid;
    // Removes the boxes of the former file but keeps entry 0. Deleting a box also takes it out of
    // the layout.
    while (cgLoad_expCAD.size() > 1) {
        delete cgLoad_expCAD.back();
        cgLoad_expCAD.pop_back();
    }
    cgLoad_expCAD.front()->setChecked(false);
    lstOpers = ListExpCADOperations(fileName, error);
    for (const std::string& l : lstOpers) {
        cgLoad_expCAD.push_back(new QCheckBox(q(l)));
        m_boxLayout->addWidget(cgLoad_expCAD.back());
    }
}

// Collects the ticks in the order of lstOpers and lets the free function of the same name choose
// the labels. As a side effect the "all" tick is turned into ticks on the single boxes.
std::vector<std::string> Tload_expCAD_file::Get_Select_Load_expCAD_operations()
{
    std::vector<bool> ticked;
    const bool all = cgLoad_expCAD.front()->isChecked();
    for (std::size_t i = 1; i < cgLoad_expCAD.size(); ++i) {
        // The boxes are really ticked, not just counted as such, because Clear_expCAD_fileName
        // later reads the boxes to find what to remove.
        if (all) cgLoad_expCAD[i]->setChecked(true);
        ticked.push_back(cgLoad_expCAD[i]->isChecked());
    }
    // Cleared after its value was saved in `all`; the single ticks remain and can be changed one
    // by one.
    cgLoad_expCAD.front()->setChecked(false);
    // The namespace is needed: inside the class the unqualified name finds the member, which takes
    // no arguments.
    return cad::Get_Select_Load_expCAD_operations(lstOpers, all, ticked);
}

// Keeps the chosen labels in operList and loads them into the grid given to
// Set_TargetGrid_and_expCAD_fileName. With a null grid the choice is still recorded, but nothing
// is loaded.
void Tload_expCAD_file::bbLoad_expCADClick(TTechGridOps& ops, const TErrorSink& error)
{
    operList = Get_Select_Load_expCAD_operations();
    if (targetGridTable) LoadExpCADOperationsIntoGrid(expCADfileName, operList, *targetGridTable, ops, error);
}

// Goes by the boxes ticked now and not by operList, so it has to run before another file is set,
// which replaces the boxes and the labels.
void Tload_expCAD_file::Clear_expCAD_fileName(const TErrorSink& error)
{
    std::vector<std::string> checked;
    for (std::size_t i = 1; i < cgLoad_expCAD.size(); ++i)
        if (cgLoad_expCAD[i]->isChecked()) checked.push_back(lstOpers[i - 1]);
    cad::Clear_expCAD_fileName(expCADfileName, checked, error);
}

// --- stage-template editor --------------------------------------------------------------------------
Tfrm_ETtemplate::Tfrm_ETtemplate(TETTemplateEditor& editor, QWidget* parent) : QDialog(parent), m_ed(editor)
{
    setWindowTitle(QStringLiteral("Шаблоны Этапов Обработки"));
    // The widget counts its 13 rows and 5 columns from 0, while the editor's cells, captions and
    // hints count from 1. Each access converts: widget cell (0, 0) is editor cell (1, 1).
    GETP = new QTableWidget(13, 5);
    GETP->setHorizontalHeaderLabels({"IT min", "IT max", "Ra min", "Ra max", "Zmin"});
    QStringList rows;
    for (int r = 1; r <= 13; ++r) rows << QString::fromUtf8(kETTrowCaptions[std::size_t(r)]);
    GETP->setVerticalHeaderLabels(rows);
    // The stage captions and the field captions explain themselves in their hints.
    for (int r = 1; r <= 13; ++r)
        GETP->verticalHeaderItem(r - 1)->setToolTip(QString::fromUtf8(kETTrowHints[std::size_t(r)]));
    for (int c = 1; c <= 5; ++c)
        GETP->horizontalHeaderItem(c - 1)->setToolTip(QString::fromUtf8(kETTcolumnHints[std::size_t(c)]));
    cmbETPLIBRARY = new QComboBox;
    cmbETPLIBRARY->setEditable(true);
    lblETPTABLENAME = new QLabel;
    auto* btSaveToSystem = new QPushButton(QStringLiteral("Записать шаблон"));
    auto* btStoreToProject = new QPushButton(QStringLiteral("Установить в проект"));
    auto* btLoadDefaultETP = new QPushButton(QStringLiteral("Системный шаблон"));
    auto* panel = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmbETPLIBRARY, btSaveToSystem, btStoreToProject, btLoadDefaultETP})
        panel->addWidget(w);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblETPTABLENAME);
    lay->addWidget(GETP);
    lay->addLayout(panel);
    connect(GETP, &QTableWidget::cellChanged, this, [this](int row, int col) {
        // setItem also raises cellChanged. Without this guard ShowGrid would pass its own cells to
        // EditCell as user input and call itself again.
        if (m_filling) return;
        m_ed.EditCell(row + 1, col + 1, GETP->item(row, col)->text().toStdString());
        // The whole grid is redrawn from the editor after an edit, so the table shows what the
        // editor holds, not the raw text that was typed.
        ShowGrid();
    });
    // The activated signal comes from a choice by the user only, so filling the list in showEvent
    // selects no template.
    connect(cmbETPLIBRARY, &QComboBox::activated, this, [this](int i) {
        m_ed.cmbETPLIBRARYSelect(i);
        ShowGrid();
    });
    connect(cmbETPLIBRARY, &QComboBox::editTextChanged, this, [this](const QString& t) {
        m_ed.comboText = t.toStdString();
        // findText gives -1 for a text that is not in the list, which tells the editor that a new
        // name was typed.
        m_ed.comboIndex = cmbETPLIBRARY->findText(t);
    });
    connect(btSaveToSystem, &QPushButton::clicked, this, [this] {
        // The window closes only when the editor reports success; otherwise it stays open with the
        // entries in place.
        if (m_ed.btSaveToSystemClick()) accept();
    });
    connect(btStoreToProject, &QPushButton::clicked, this, [this] {
        if (m_ed.btStoreToProjectClick()) accept();
    });
    connect(btLoadDefaultETP, &QPushButton::clicked, this, [this] {
        m_ed.btLoadDefaultETPClick();
        ShowGrid();
    });
}

void Tfrm_ETtemplate::ShowGrid()
{
    m_filling = true;
    for (int r = 1; r <= 13; ++r) {
        for (int c = 1; c <= 5; ++c) {
            // A new item is made for each cell at each redraw; the table takes ownership in
            // setItem and deletes the item it replaces.
            auto* item = new QTableWidgetItem(q(m_ed.GETP.cells[std::size_t(r)][std::size_t(c)]));
            // Without flags a cell can be neither selected nor edited, so read-only lines never
            // reach EditCell through the user.
            if (isETlineReadOnly(r)) item->setFlags(Qt::NoItemFlags);
            // The first matching case wins: a mark gives yellow even in rows 1 and 13, which are
            // otherwise dark grey. Then come light grey for lines that are not MO-only and the
            // default background for the rest.
            if (m_ed.GETP.marks[std::size_t(r)][std::size_t(c)] == 1)
                item->setBackground(QColor(0xFF, 0xFF, 0x00));
            else if (r == 1 || r == 13)
                item->setBackground(QColor(0x80, 0x80, 0x80));
            else if (!isETTlineIsMOonly(r))
                item->setBackground(QColor(0xC0, 0xC0, 0xC0));
            GETP->setItem(r - 1, c - 1, item);
        }
    }
    lblETPTABLENAME->setText(q(m_ed.lblETPTABLENAME));
    m_filling = false;
}

void Tfrm_ETtemplate::showEvent(QShowEvent* e)
{
    // FormShow has to run first, since the library names and the grid shown below are read from
    // the editor after it.
    m_ed.FormShow();
    cmbETPLIBRARY->clear();
    for (const std::string& n : m_ed.cmbETPLIBRARY) cmbETPLIBRARY->addItem(q(n));
    // Adding the first entry to an empty list makes it current, so the selection and the edit text
    // are cleared once the list is full.
    cmbETPLIBRARY->setCurrentIndex(-1);
    cmbETPLIBRARY->setEditText(QString());
    ShowGrid();
    QDialog::showEvent(e);
}

}  // namespace tvl::cad
