// exchange/tvl_results_document.h: the results view's lines as a rich-text document: each line in
// its colour and point size, coloured lines on a yellow background. The results page shows the
// document in a read-only text view.
#pragma once

#include <QStringList>

#include "exchange/tvl_core_results.h"

#include <QColor>

class QTextDocument;

namespace tvl {

/// A colour value of the report's colour codes (blue, green, red bytes from high to low) as a
/// QColor; clDefault gives an invalid colour (the view's own).
QColor colourFromCode(int code);

/// The fixed-pitch fonts of the report, the first one found is used.
extern const QStringList kReportFontFamilies;
/// Replaces the document's content with the lines of the view (in a fixed-pitch font).
void FillResultsDocument(const TResultsView& view, QTextDocument& doc);

}  // namespace tvl
