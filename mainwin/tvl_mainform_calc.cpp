// mainwin/tvl_mainform_calc.cpp: Calculation, results, reports, documents, graphs and chains: the main window's commands and pages of this area.
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "drafting/tvl_kulmanpreview.h"
#include "model/tvl_project_write.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_qstr.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QMainWindow>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPaintEvent>
#include <QStatusBar>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace tvl {

namespace {

/// The main window's print and printer commands point to the results viewer, which prints.
const QString kPrintInViewer = QStringLiteral(
    "Печать результатов выполняется в окне просмотра результатов:\rменю «Результаты» - «Загрузить "
    "результаты в текстовый редактор», кнопка «Печать документа».");
const QString kPrinterSetupInViewer = QStringLiteral(
    "Принтер настраивается в окне просмотра результатов:\rменю «Результаты» - «Загрузить результаты в "
    "текстовый редактор», кнопка «Настройка принтера».");

/// The sample projects shipped with the program: every ".TVLq" file of "EXT/SAMPLES".
QStringList shippedSamples(const std::string& systemDir)
{
    QDir d(q(systemDir) + QStringLiteral("EXT/SAMPLES"));
    QStringList files = d.entryList({QStringLiteral("*.TVLq"), QStringLiteral("*.tvlq")}, QDir::Files, QDir::Name);
    for (QString& f : files) f = d.filePath(f);
    return files;
}

}  // namespace

/// The note of a project preview on the main window's status bar: while the mouse is on an entry
/// of the recent projects, the project's notes are drawn there once the preview timer ran out.
class TPreviewStatusNote : public QObject {
public:
    TPreviewStatusNote(TTVLMainForm& form, QMenu* recent) : QObject(&form), m_form(form)
    {
        setObjectName(QStringLiteral("TPreviewStatusNote"));
        PreviewStatusBarTimer = new QTimer(this);
        PreviewStatusBarTimer->setObjectName(QStringLiteral("PreviewStatusBarTimer"));
        PreviewStatusBarTimer->setSingleShot(true);
        PreviewStatusBarTimer->setInterval(300);
        connect(PreviewStatusBarTimer, &QTimer::timeout, this, [this] { PreviewStatusBarTimerTimer(); });
        QStatusBar* bar = form.statusBar();
        bar->installEventFilter(this);
        // A message of the program takes the status bar back.
        connect(bar, &QStatusBar::messageChanged, this, [this](const QString& m) {
            if (!m.isEmpty()) DrawTextOnTVLStatusBar(QString());
        });
        if (!recent) return;
        connect(recent, &QMenu::hovered, this, [this](QAction* a) {
            const auto& entries = m_form.recentActions();
            if (std::find(entries.begin(), entries.end(), a) == entries.end()) return;
            TZororaPreview preview;
            preview.LoadZororaFromIni(a->text().toStdString());
            m_pending = QString::fromStdString(preview.sZororaPreviewNOTES);
            DrawTextOnTVLStatusBar(QString());
            if (m_pending.isEmpty())
                PreviewStatusBarTimer->stop();
            else
                PreviewStatusBarTimer->start();
        });
        connect(recent, &QMenu::aboutToHide, this, [this] {
            PreviewStatusBarTimer->stop();
            DrawTextOnTVLStatusBar(QString());
        });
    }

    QTimer* PreviewStatusBarTimer;
    /// The note drawn now (empty: none).
    QString note() const { return m_note; }

    void PreviewStatusBarTimerTimer()
    {
        PreviewStatusBarTimer->stop();
        DrawTextOnTVLStatusBar(m_pending);
    }
    /// The text on the status bar: money green behind it, blue letters from x 10, y 5.
    void DrawTextOnTVLStatusBar(const QString& text)
    {
        m_note = text;
        m_form.statusBar()->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_note.isEmpty() || m_painting) return false;
        auto* bar = static_cast<QWidget*>(watched);
        m_painting = true;
        QApplication::sendEvent(bar, event);
        m_painting = false;
        QPainter p(bar);
        p.fillRect(bar->rect(), QColor(0xC0, 0xDC, 0xC0));
        p.setPen(QColor(0, 0, 0xFF));
        p.setBrush(Qt::NoBrush);
        const QString line = QString(m_note).replace(QLatin1Char('\r'), QLatin1Char(' '));
        p.drawText(QPoint(10, 5 + p.fontMetrics().ascent()), line);
        return true;
    }

private:
    TTVLMainForm& m_form;
    QString m_pending, m_note;
    bool m_painting = false;
};

/// The note of the project preview drawn on the status bar now (empty: none).
QString PreviewStatusNoteText(TTVLMainForm& form)
{
    const TPreviewStatusNote* n = form.modules().statusNote;
    return n ? n->note() : QString();
}

/// Opens a copy of a shipped sample under a new-project name (the shipped file stays as it is), with
/// its CAD drawing when it has one.
bool LoadEtalonSample(TTVLMainForm& form, const QString& fnEtalonSample)
{
    return form.openSample(fnEtalonSample, TSampleDrawing::copyWhenPresent);
}

namespace {

// Menus and the tool bar of the calculation commands.
const QString kMenuCalc = QStringLiteral("Расчет");
const QString kMenuRez = QStringLiteral("Результаты");
const QString kMenuVis = QStringLiteral("Визуализация");
const QString kMenuHelp = QStringLiteral("Справка");
const QString kMenuFile = QStringLiteral("Файл");
const QString kToolBar = QStringLiteral("TVLToolBar");

/// Whether the last run has a results document: the report of a calculation, or the sketches of
/// a sketch run or of the stage board (they show no report, yet their document goes through the
/// board). The outline boards and the other modes have none.
bool resultsDocumentOffered(TTVLMainForm& form)
{
    switch (form.controller().calc().Last_TVL_CALC_MODE) {
    case NVX_MAKE_DETAIL_CONTOUR:
    case NVX_MAKE_DETAIL_AND_TECHNOLOGY_CONTOUR:
    case NVX_UNLOAD_GPLN_TO_PLAN_PLN_AND_RUN_DIMSOLV_FOR_MAKE_ETAPS_PLATO: return true;
    default: return !form.resultsView()->document()->isEmpty();
    }
}

/// Whether a project is open: most commands need one.
std::function<bool()> projectOpen(TMainWinController& c)
{
    return [&c] { return !c.names().file().empty(); };
}

/// The calculation runs of the core, each with its notice and its results.
void addCalculationCommands(TTVLMainForm& form, TCalcWindow* calc)
{
    TCommandTable& t = form.commands();
    TMainWinController& c = form.controller();
    TCalcCommands& cmd = calc->commands();
    auto run = [calc](std::function<int()> f) { return [calc, f] { calc->runCommand(f); }; };
    const auto hasProject = projectOpen(c);
    // The sketches need the part's contour described on the option page, as a drawing.
    auto contourMade = [&c] {
        return c.optionsPort().option("CONTOUR_MAKE") == "1" && c.optionsPort().option("CONTOURASLIST") != "1";
    };
    t.add({QStringLiteral("MakeCalc_0"), QStringLiteral("Размерный технологический расчет"),
           run([&cmd] { return cmd.MakeCalc_0_Execute(); }), hasProject, kMenuCalc, kToolBar,
           QKeySequence(Qt::Key_F9)});
    t.add({QStringLiteral("MakeCalc_1"), QStringLiteral("Генерация эскиза ДЕТАЛИ"),
           run([&cmd] { return cmd.MakeCalc_1_Execute(); }), contourMade, kMenuCalc, kToolBar});
    t.add({QStringLiteral("MakeCalc_2"), QStringLiteral("Генерация технологических эскизов"),
           run([&cmd] { return cmd.MakeCalc_2_Execute(); }), contourMade, kMenuCalc, kToolBar});
    t.add({QStringLiteral("MakeCalc_3"), QStringLiteral("Построение этапов обработки"),
           run([&cmd] { return cmd.MakeCalc_3_Execute(); }), hasProject, kMenuCalc, kToolBar});
    t.add({QStringLiteral("MakeCalc_4"), QStringLiteral("Проектный расчет по этапам обработки"),
           run([&cmd] { return cmd.MakeCalc_4_Execute(); }), hasProject, kMenuCalc, kToolBar});
    // After a good run the stage board of the run comes up with its stage pictures.
    t.add({QStringLiteral("MakeCalc_5"), QStringLiteral("Плато этапов обработки"),
           [calc, &cmd] {
               if (calc->runCommand([&cmd] { return cmd.MakeCalc_5_Execute(); }) == dimsolvRetOK)
                   calc->board().showStageBoard();
           },
           hasProject, kMenuCalc});
    t.add({QStringLiteral("MakeCalc_6"), QStringLiteral("Проверка топологии детали"),
           run([&cmd] { return cmd.MakeCalc_6_Execute(true); }), hasProject, kMenuCalc});
    t.addSeparator(kMenuCalc);
    t.add({QStringLiteral("MakeCalc_DimChain"), QStringLiteral("Конструкторские цепи"),
           run([&cmd] { return cmd.MakeCalc_DimChainExecute(); }), hasProject, kMenuCalc});
    t.add({QStringLiteral("ShowLastError"),
           QStringLiteral("Показать последнюю ошибку"),
           [calc] { calc->run().ShowDIMSOLVexeGridErrorsOrResults(-1, true); },
           {},
           kMenuCalc});
}

/// The results: the text viewer, its page and printer settings, the comparison, the repository,
/// the table export and the notes.
void addResultCommands(TTVLMainForm& form, TCalcWindow* calc, TCalcDocuments* docs)
{
    TCommandTable& t = form.commands();
    const auto hasProject = projectOpen(form.controller());
    t.add({QStringLiteral("OpenRezAsRTF"), QStringLiteral("Загрузить результаты в текстовый редактор"),
           [docs] { docs->OpenRezAsRTFExecute(); }, [&form] { return resultsDocumentOffered(form); }, kMenuRez});
    t.add({QStringLiteral("PrintPagecfg"),
           QStringLiteral("Параметры графической раскладки протокола"),
           [docs] { docs->PrintPagecfgExecute(); },
           {},
           kMenuRez});
    t.add({QStringLiteral("Printercfg"),
           QStringLiteral("Конфигурация принтера"),
           [&form] { QMessageBox::information(&form, kTvlCaption, kPrinterSetupInViewer); },
           {},
           kMenuRez});
    t.add({QStringLiteral("PrintREZ"),
           QStringLiteral("Распечатать результаты"),
           [&form] { QMessageBox::information(&form, kTvlCaption, kPrintInViewer); },
           {},
           kMenuRez,
           kToolBar});
    t.addSeparator(kMenuRez);
    t.add({QStringLiteral("act_CompareRezults"), QStringLiteral("Сравнение результатов расчета"),
           [docs] { docs->act_CompareRezultsExecute(); }, [calc] { return calc->compareEnabled(); }, kMenuRez,
           kToolBar});
    t.add({QStringLiteral("sbTableVariiants"), QStringLiteral(" Репозиторий таблиц"),
           [docs] { docs->sbTableVariiantsClick(); }, hasProject, kMenuRez, kToolBar});
    t.add({QStringLiteral("sbCSVExport"), QStringLiteral("Экспорт таблицы в xls-файл"),
           [docs] { docs->sbCSVExportClick(); }, [&form] { return form.pageControl()->currentIndex() <= indPagePLN; },
           kMenuRez, kToolBar});
    t.add({QStringLiteral("act_Notes_RTF_IMG"), QStringLiteral("Заметки проекта с рисунком"),
           [docs] { docs->act_Notes_RTF_IMGExecute(); }, hasProject, kMenuRez});
}

/// The graphs of the dimension links: the computed graph and the graphs of a table.
void addGraphCommands(TTVLMainForm& form, TCalcDocuments* docs)
{
    TCommandTable& t = form.commands();
    t.add({QStringLiteral("LoadGraphViz"),
           QStringLiteral("Загрузка расчитанного графа размерных связей"),
           [docs] { docs->LoadGraphVizExecute(); },
           {},
           kMenuVis});
    t.add({QStringLiteral("M_Graph_DETAIL"),
           QStringLiteral("Граф размеров чертежа"),
           [&form, docs] {
               form.pageControl()->setCurrentIndex(indPageTKR);
               docs->Grid_GraphVizExecute();
           },
           {},
           kMenuVis});
    t.add({QStringLiteral("M_Graph_ZAG"),
           QStringLiteral("Граф размеров заготовки"),
           [&form, docs] {
               form.pageControl()->setCurrentIndex(indPageTTR);
               docs->Grid_GraphVizExecute();
           },
           {},
           kMenuVis});
    t.add({QStringLiteral("Grid_GraphViz"),
           QStringLiteral("Размерный граф таблицы"),
           [docs] { docs->Grid_GraphVizExecute(); },
           [&form] {
               const int p = form.pageControl()->currentIndex();
               return p == indPageTKR || p == indPageTTR;
           },
           {},
           kToolBar});
}

/// The overview of the program, the typical cases and the shipped sample projects.
void addHelpAndSampleCommands(TTVLMainForm& form)
{
    TCommandTable& t = form.commands();
    TMainWinController& c = form.controller();
    t.add({QStringLiteral("ShowPresentation"),
           QStringLiteral("Краткий обзор функционала системы"),
           [&c] {
               const QString pdf = q(c.names().systemDir()) + QStringLiteral("EXT/TIRVELO.pdf");
               if (QFileInfo::exists(pdf))
                   QDesktopServices::openUrl(QUrl::fromLocalFile(pdf));
               else
                   c.messages().ShowTIRVELO_Warning(kTvlShortCaption, QStringLiteral("Файл обзора не найден:\r") + pdf);
           },
           {},
           kMenuHelp});

    t.add({QStringLiteral("LoadTypicalCases"),
           QStringLiteral("Примеры типовых ситуаций"),
           [&c] {
               std::string dir = c.folders().projectsDir();
               if (!dir.empty() && dir.back() != '/') dir += '/';
               const QString cases = q(dir + "Примеры");
               // No typical case is shipped with the program: a folder without projects is said
               // to be so rather than shown empty.
               if (QDir(cases)
                       .entryList({QStringLiteral("*.TVLx"), QStringLiteral("*.tvlx"), QStringLiteral("*.TVLq"),
                                   QStringLiteral("*.tvlq")},
                                  QDir::Files)
                       .isEmpty()) {
                   c.messages().ShowTIRVELO_Information(
                       kTvlShortCaption,
                       QStringLiteral("Примеров типовых ситуаций нет: папка «Примеры» каталога проектов не "
                                      "содержит проектов:\r") +
                           cases +
                           QStringLiteral("\rЭталонные примеры программы открываются из меню «Файл» - «Примеры "
                                          "проектов»."));
                   return;
               }
               // The typical cases are projects of the classic mode.
               c.model().SetTirveloTo_Standard_TVLx_mode();
               c.OpenTVLxOrTVLtProject({}, false, cases);
           },
           {},
           kMenuFile});
    const QStringList samples = shippedSamples(c.names().systemDir());
    const QString mSamples = QStringLiteral("Файл/Примеры проектов");
    for (int i = 0; i < samples.size(); ++i) {
        const QString f = samples[i];
        t.add({QStringLiteral("LoadEtalon_") + QFileInfo(f).completeBaseName(),
               QFileInfo(f).completeBaseName(),
               [&form, f] { LoadEtalonSample(form, f); },
               {},
               mSamples});
    }
}

/// The sketch commands, while disabled, say why (their own hint follows).
void explainDisabledSketchCommands(TCommandTable& t)
{
    for (const char* name : {"MakeCalc_1", "MakeCalc_2"}) {
        QAction* a = t.action(QString::fromLatin1(name));
        const QString own = a->text();
        auto hint = [a, own] {
            a->setToolTip(a->isEnabled()
                              ? own
                              : QStringLiteral("НЕ ДОСТУПНО! Описание контура во вкладке <Параметры Норлит ВХ> не "
                                               "выполнено.\n") +
                                    own);
        };
        QObject::connect(a, &QAction::enabledChanged, a, hint);
        hint();
    }
}

/// The results page's buttons.
void wireResultsPage(TTVLMainForm& form, TCalcWindow* calc)
{
    TCommandTable& t = form.commands();
    // The results page's 3-D button always shows the part.
    QObject::connect(calc->resultsPage().btnOpenSCAD(), &QPushButton::clicked, &form,
                     [&form] { form.openPartModel(); });
    // The metric import is the tables' command (it also keeps the grids' undo).
    QObject::connect(calc->resultsPage().BtLoadDimMetrix(), &QPushButton::clicked, &form,
                     [&t] { t.trigger(QStringLiteral("LoadMetrixToTables")); });
}

}  // namespace

void installCalcCommands(TTVLMainForm& form, TMainFormModules& modules)
{
    TCalcWindowParts calcParts;
    calcParts.edit = modules.edit;
    calcParts.options = modules.edit ? modules.edit->pages : nullptr;
    calcParts.documents = [&modules] { return modules.docs; };
    auto* calc = modules.calc = new TCalcWindow(form, calcParts);
    TCalcDocumentsParts docsParts;
    docsParts.options = modules.edit ? modules.edit->pages : nullptr;
    docsParts.calc = calc;
    auto* docs = modules.docs = new TCalcDocuments(form, docsParts);
    TCommandTable& t = form.commands();
    addCalculationCommands(form, calc);
    addResultCommands(form, calc, docs);
    addGraphCommands(form, docs);
    addHelpAndSampleCommands(form);
    explainDisabledSketchCommands(t);

    // Enablement follows the project: the caption changes with every project opened or made.
    QObject::connect(&form, &QMainWindow::windowTitleChanged, &form, [&t] { t.updateEnabled(); });
    QObject::connect(form.pageControl(), &QTabWidget::currentChanged, &form, [&t] { t.updateEnabled(); });

    // The notes of a recent project appear on the status bar while its entry is hovered.
    modules.statusNote = new TPreviewStatusNote(form, form.recentMenu());

    wireResultsPage(form, calc);
}

}  // namespace tvl
