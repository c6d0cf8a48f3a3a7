// chains/tvl_graphviz_form.cpp: the dialog of the core's graphs.
#include "chains/tvl_graphviz_form.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tvl {

namespace {
// Builds the dialog once and lets ask() reuse it: each call refills the graph buttons, runs the
// dialog modally and returns the checked position with the format text. Button ids are list
// positions in both groups, which is what lets the launcher index its file list with the answer.
// The graph program itself is kept in the launcher; the dialog only changes it there and shows it
// in a tooltip.
const char* const kGraphvizLicenceUrl = "https://graphviz.org/license/";
}

Tfrm_GraphViz::Tfrm_GraphViz(TGraphVizLauncher& launcher, QWidget* parent) : QDialog(parent), m_launcher(launcher)
{
    setWindowTitle(QStringLiteral("Визуализация графов размерных связей"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* top = new QVBoxLayout(this);
    rgGV = new QGroupBox(QStringLiteral("Сформированные системой файлы описания графов (DOT)"), this);
    m_graphLayout = new QVBoxLayout(rgGV);
    graphButtons = new QButtonGroup(this);
    top->addWidget(rgGV);

    auto* formats = new QGroupBox(QStringLiteral("Выбор формата представления файла графа"), this);
    formats->setToolTip(QStringLiteral("Выбор формата файла представления графа.\nxdot=json"));
    auto* fl = new QGridLayout(formats);
    rgEXTlist = new QButtonGroup(this);
    const QStringList& f = GraphVizFormats();
    // Three buttons to a row: format 4, "jpg", lands in row 1, column 1.
    for (int i = 0; i < f.size(); ++i) {
        auto* b = new QRadioButton(f[i], formats);
        rgEXTlist->addButton(b, i);
        fl->addWidget(b, i / 3, i % 3);
    }
    // One format must be checked from the start, because ask() uses checkedButton() without a null
    // test. The group is exclusive, so a click can change the choice but not clear it.
    rgEXTlist->button(0)->setChecked(true);
    top->addWidget(formats);

    auto* bottom = new QHBoxLayout;
    lGraphViz = new QLabel(QStringLiteral("<a href=\"%1\">GraphViz</a>").arg(kGraphvizLicenceUrl), this);
    auto* label = lGraphViz;
    label->setToolTip(QStringLiteral("Graphviz: программы визуализации графов (Eclipse Public License)"));
    connect(label, &QLabel::linkActivated, this, [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
    bottom->addWidget(label);
    sbConfig = new QToolButton(this);
    sbConfig->setText(QStringLiteral("..."));
    m_configHint = QStringLiteral("Настройка вызова утилит пакета GraphViz");
    connect(sbConfig, &QToolButton::clicked, this, &Tfrm_GraphViz::sbConfigClick);
    bottom->addWidget(sbConfig);
    bottom->addStretch();
    btLoad = new QPushButton(QStringLiteral("&Загрузить"), this);
    btLoad->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(btLoad, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(btLoad);
    bottom->addWidget(btCancel);
    top->addLayout(bottom);

    // odSelectGraphVizUtil: the program must exist.
    chooseProgram = [this](const QString& start) {
        // Held in a replaceable function, so sbConfigClick can run without a file dialog. Cancel
        // gives an empty string, which the caller takes as no change.
        QFileDialog odSelectGraphVizUtil(this, QStringLiteral("Выбор утилиты пакета GraphViz"), start);
        odSelectGraphVizUtil.setFileMode(QFileDialog::ExistingFile);
        return odSelectGraphVizUtil.exec() == QDialog::Accepted ? odSelectGraphVizUtil.selectedFiles().value(0)
                                                                : QString();
    };
    // The program has to be set before the hint is built, or the tooltip would show an empty path
    // until the first configuration.
    m_launcher.InitGraphVizApp();
    sbConfig->setToolTip(m_launcher.configHint(m_configHint));
}

void Tfrm_GraphViz::LoadRadioGroupViaStringList(const QStringList& gvSL)
{
    // buttons() returns a list of its own, so removing from the group inside the loop is fine.
    // Deleting a button also takes it out of m_graphLayout.
    for (QAbstractButton* b : graphButtons->buttons()) {
        graphButtons->removeButton(b);
        delete b;
    }
    // Ids start again at 0 on every refill, keeping them equal to positions in gvSL.
    for (int i = 0; i < gvSL.size(); ++i) {
        auto* b = new QRadioButton(gvSL[i], rgGV);
        graphButtons->addButton(b, i);
        m_graphLayout->addWidget(b);
    }
    // With an empty list button(0) is null, hence the test; checkedId() is then -1.
    if (!gvSL.isEmpty()) graphButtons->button(0)->setChecked(true);
}

// The format buttons aren't rebuilt, so the format chosen last time is still checked when the same
// dialog is shown again.
std::optional<std::pair<int, QString>> Tfrm_GraphViz::ask(const QStringList& titles)
{
    LoadRadioGroupViaStringList(titles);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return std::make_pair(graphButtons->checkedId(), rgEXTlist->checkedButton()->text());
}

void Tfrm_GraphViz::sbConfigClick()
{
    // The chooser opens in the folder of the current program.
    const QString picked =
        chooseProgram ? chooseProgram(QFileInfo(m_launcher.GraphVizlnk_exeName()).absolutePath()) : QString();
    // A replaced chooser may return any text, so the file is checked here as well; a folder or a
    // missing path leaves the program as it was.
    if (picked.isEmpty() || !QFileInfo(picked).isFile()) return;
    m_launcher.ConfigGraphVizApp(picked);
    // The tooltip is a copy of the text, so it has to be set again after each change.
    sbConfig->setToolTip(m_launcher.configHint(m_configHint));
}

}  // namespace tvl
