// exchange/tvl_results_view.h: the results page's read-only text view `RMRezults`: paints the
// lines of a TResultsView (exchange/tvl_core_results.h) through FillResultsDocument.
#pragma once

#include "exchange/tvl_core_results.h"

#include <QTextEdit>

namespace tvl {

class RMRezults : public QTextEdit {
    Q_OBJECT
public:
    explicit RMRezults(QWidget* parent = nullptr);
    /// Replaces the shown text with the view's lines.
    void showResults(const TResultsView& view);
};

}  // namespace tvl
