// tnvx_graphviz_saveas.cpp: the viewer's export window and its naming rules.
#include "auxprograms/tnvx_graphviz_saveas.h"

#include "auxprograms/tnvx_GraphViz_View.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QToolButton>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <QVBoxLayout>

namespace aux {

namespace {
// The window was laid out at 115 pixels per inch; it is scaled to the screen's resolution.
constexpr double kDesignDpi = 115.0;
// Window size in pixels at kDesignDpi; FormCreate scales it by the screen's resolution, so at 96
// dpi 212 x 240 becomes 176 x 200, fractions dropped.
constexpr int kDesignWidth = 212;
constexpr int kDesignHeight = 240;
/// Room of a title bar besides the title text: the icon, the close button and the frame.
constexpr int kTitleFrameAllowance = 120;
// Zero-based position in graphvizFormats(), which also serves as the radio button's id; reordering
// that list changes the format this picks.
constexpr int kDefaultFormatIndex = 2;  // "jpg"

// Extension of the name part, with its dot; empty when the name has none.
QString extensionOf(const QString& path)
{
    // A missing character gives -1, so "x" yields -1 > -1 and no extension. Comparing with the
    // slash keeps a dot in a folder name out: "a.d/x" has none either.
    const int slash = path.lastIndexOf('/');
    const int dot = path.lastIndexOf('.');
    return dot > slash ? path.mid(dot) : QString();
}
}  // namespace

QString saveAsDefaultExtension(const QString& format) { return "." + format; }

QString saveAsFilter(const QString& format)
{
    const QString ext = saveAsDefaultExtension(format);
    return QStringLiteral("Графический файл ") + ext + " (*" + ext + ")";
}

QString saveAsAcceptedName(const QString& dialogFileName, const QString& format)
{
    const QString ext = saveAsDefaultExtension(format);
    // An extension of another format is kept and not replaced: "x.jpg" saved as "png" becomes
    // "x.jpg.png".
    return extensionOf(dialogFileName) == ext ? dialogFileName : dialogFileName + ext;
}

QString saveAsInitialFolder(const QString& outputFile)
{
    if (outputFile.isEmpty()) return {};
    const int slash = outputFile.lastIndexOf('/');
    // The slash stays on, since the file dialog's name is made by plain joining: "out/a.png" gives
    // "out/", "/a.png" gives "/", and "a.png" gives an empty folder.
    return slash < 0 ? QString() : outputFile.left(slash + 1);
}

QString saveAsBaseName(const QString& outputFile)
{
    // Without a slash lastIndexOf gives -1, so mid(0) takes the whole text. Only the last dot
    // cuts: "out/a.b.png" gives "a.b".
    const QString name = outputFile.mid(outputFile.lastIndexOf('/') + 1);
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

Tfrm_graphviz_saveas::Tfrm_graphviz_saveas(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    FormCreate();
}

// Builds the widgets and installs the default file dialog. The constructor already calls it;
// another call would create a second set of widgets.
void Tfrm_graphviz_saveas::FormCreate()
{
    setWindowTitle(QStringLiteral("Экспорт в файл"));
    setModal(true);

    rg_Formats = new QGroupBox(QStringLiteral("Формат сохранения"), this);
    auto* groupLayout = new QVBoxLayout(rg_Formats);
    m_formats = new QButtonGroup(this);
    int index = 0;
    for (const QString& f : graphvizFormats()) {
        auto* radio = new QRadioButton(f, rg_Formats);
        groupLayout->addWidget(radio);
        // The id equals the format's position in graphvizFormats(), which lets
        // selectedFormatIndex() serve directly as an index into that list.
        m_formats->addButton(radio, index++);
    }
    // Has to follow the loop: the button is looked up by id, and before it is added the call would
    // select nothing.
    setSelectedFormatIndex(kDefaultFormatIndex);

    ac_FileSaveAs =
        new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Сохранить &как ..."), this);
    ac_FileSaveAs->setToolTip(QStringLiteral("Сохранить как..."));
    connect(ac_FileSaveAs, &QAction::triggered, this, [this] { ac_FileSaveAsExecute(); });
    auto* bb_SaveAs = new QToolButton(this);
    bb_SaveAs->setObjectName("bb_SaveAs");
    bb_SaveAs->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button takes its text, icon and tool tip from the action and triggers it when clicked,
    // so it needs no connection of its own.
    bb_SaveAs->setDefaultAction(ac_FileSaveAs);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bb_SaveAs);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rg_Formats);
    layout->addStretch();
    layout->addLayout(buttons);

    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    // Wide enough for the whole title next to the frame's own buttons.
    const int titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle());
    // Set before resize(), which reads minimumWidth() back as the lower bound of the scaled width.
    setMinimumWidth(titleWidth + kTitleFrameAllowance);
    resize(std::max(int(kDesignWidth * dpi / kDesignDpi), minimumWidth()), int(kDesignHeight * dpi / kDesignDpi));

    // Default way to ask for the name; setFileDialog() replaces it. An empty result means
    // cancelled.
    m_fileDialog = [this](const QString& ext, const QString& filter, const QString& folder, const QString& name) {
        QFileDialog dialog(this, QStringLiteral("Сохранить как..."), folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Qt gets the suffix without its dot: ".png" is passed as "png".
        dialog.setDefaultSuffix(ext.mid(1));
        // The folder must bring its trailing "/", as saveAsInitialFolder() gives it; "out" and
        // "Graph-a" would otherwise join to "outGraph-a".
        dialog.selectFile(folder.isEmpty() ? name : folder + name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
    };
}

int Tfrm_graphviz_saveas::selectedFormatIndex() const { return m_formats->checkedId(); }

void Tfrm_graphviz_saveas::setSelectedFormatIndex(int index)
{
    // An index without a button leaves the present selection as it is.
    if (auto* b = m_formats->button(index)) b->setChecked(true);
}

void Tfrm_graphviz_saveas::ac_FileSaveAsExecute()
{
    ac_FileSaveAsBeforeExecute();
    // An empty extension is the sign from ac_FileSaveAsBeforeExecute() that no valid format is
    // selected; no file dialog opens then.
    if (m_defaultExt.isEmpty()) return;
    const QString accepted = m_fileDialog(m_defaultExt, m_filter, m_dialogFolder, m_dialogName);
    if (!accepted.isEmpty()) ac_FileSaveAsAccept(accepted);
}

void Tfrm_graphviz_saveas::ac_FileSaveAsBeforeExecute()
{
    const int index = selectedFormatIndex();
    // Cleared before the check, so an early return cannot leave the extension of a former call
    // behind.
    m_defaultExt.clear();
    if (index < 0 || index >= int(graphvizFormats().size())) return;
    const QString format = graphvizFormats()[std::size_t(index)];
    m_defaultExt = saveAsDefaultExtension(format);
    m_filter = saveAsFilter(format);
    m_dialogFolder = initialFolder;
    m_dialogName = "Graph-" + baseName;
}

void Tfrm_graphviz_saveas::ac_FileSaveAsAccept(const QString& fileName)
{
    // The index is -1 when no radio button is checked; the window then stays open and the chosen
    // fields keep their values.
    const int index = selectedFormatIndex();
    if (index < 0 || index >= int(graphvizFormats().size())) return;
    chosenFormat = graphvizFormats()[std::size_t(index)];
    chosenFileName = saveAsAcceptedName(fileName, chosenFormat);
    // Comes last, so that the caller finds chosenFormat and chosenFileName filled once the window
    // closes.
    accept();
}

void Tfrm_graphviz_saveas::keyPressEvent(QKeyEvent* event)
{
    // Escape ends in reject() through FormUTF8KeyPress() and is not passed on to QDialog; other
    // keys are.
    if (event->key() == Qt::Key_Escape) {
        FormUTF8KeyPress(QChar(27));
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_graphviz_saveas::FormUTF8KeyPress(QChar key)
{
    if (key.unicode() == 27) reject();
}

}  // namespace aux
