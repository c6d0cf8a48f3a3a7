// board/tvl_nvxplato_page.h: the plato page of the main window ("Dariz AZO"): the plato panel
// with the shapes of the operation chosen, the operation list, the contour list, the dimension
// and surface check lists and the metric button. Layout and events only: the plato's logic is
// TNvxPlato.
#pragma once

#include <QWidget>

#include "board/tvl_nvxplato_view.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tvl {

class TNvxPlatoWidget;

class TNvxPlatoPage : public QWidget {
    Q_OBJECT
public:
    explicit TNvxPlatoPage(TNvxPlato& plato, QWidget* parent = nullptr);

    /// The table writers of the metric button (none: the button says the change is not available).
    void setMetrixPorts(TPlatoViewPorts* ports) { metrixPorts = ports; }

    /// The lists after a load (or a clear) of the model: the operation list ("DET" and the
    /// operations), the contour list ("Все" and the contours) and the part's surfaces; the first
    /// operation is shown.
    void refresh();
    /// The plato the page shows.
    TNvxPlato& plato() { return m_plato; }
    /// Shows the operation of that row of the operation list.
    void showOperation(int row);

    /// The page's controls.
    struct Controls {
        TNvxPlatoWidget* pPLATONVX = nullptr;
        QListWidget* rgOPER = nullptr;
        QListWidget* rgCTR = nullptr;
        QListWidget* cgDIM = nullptr;
        QListWidget* cgSURF = nullptr;
        QPushButton* bMetrix = nullptr;
    };
    const Controls& ui() const { return m_ui; }

signals:
    /// Alt-click on a marker: the dimension's table row (the marker's TableLine).
    void showDimensionInTable(int tableLine);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void syncDimList();
    void syncSurfList();
    void contourChanged(int row);
    void dimItemChanged(QListWidgetItem* item);
    void surfItemChanged(QListWidgetItem* item);
    void metrixClicked();

    Controls m_ui;
    TPlatoViewPorts* metrixPorts = nullptr;
    TNvxPlato& m_plato;
    bool m_syncing = false;
    QSize m_shownSize;
};

}  // namespace tvl
