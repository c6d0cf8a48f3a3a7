// chains/tvl_graphviz_form.h: the dialog in which the engineer picks one of the core's graphs and an
// output format, and may choose another graph program.
#pragma once

#include "chains/tvl_graphviz.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tvl {

class Tfrm_GraphViz : public QDialog {
    Q_OBJECT
public:
    /// `launcher` is observed; the configuration button changes its program.
    Tfrm_GraphViz(TGraphVizLauncher& launcher, QWidget* parent = nullptr);

    /// `LoadRadioGroupViaStringList`: the graph choice, first item selected.
    void LoadRadioGroupViaStringList(const QStringList& gvSL);
    /// Shows the dialog with the titles; the chosen position and format, or nothing on Cancel.
    std::optional<std::pair<int, QString>> ask(const QStringList& titles);
    /// The program chooser of the configuration button (a file dialog in the program).
    std::function<QString(const QString& startFolder)> chooseProgram;

    QGroupBox* rgGV = nullptr;
    QButtonGroup* graphButtons = nullptr;
    QButtonGroup* rgEXTlist = nullptr;
    QToolButton* sbConfig = nullptr;
    QPushButton* btLoad = nullptr;
    QPushButton* btCancel = nullptr;
    QLabel* lGraphViz = nullptr;  ///< also stands for the picture: a click opens the Graphviz licence page

    void sbConfigClick();

private:
    TGraphVizLauncher& m_launcher;
    QVBoxLayout* m_graphLayout = nullptr;
    QString m_configHint;
};

}  // namespace tvl
