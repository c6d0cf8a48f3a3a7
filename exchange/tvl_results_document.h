// exchange/tvl_results_document.h: the results view's lines as a rich-text document: each line in
// its colour and point size, coloured lines on a yellow background. The results page shows the
// document in a read-only text view.
#pragma once

#include <QStringList>

#include "exchange/tvl_core_results.h"

#include <QColor>
#include <QTextCursor>

#include <vector>

class QTextDocument;

namespace tvl {

/// A colour value of the report's colour codes (blue, green, red bytes from high to low) as a
/// QColor; clDefault gives an invalid colour (the view's own).
QColor colourFromCode(int code);

/// The fixed-pitch fonts of the report, the first one found is used.
extern const QStringList kReportFontFamilies;
/// Replaces the document's content with the lines of the view (in a fixed-pitch font).
void FillResultsDocument(const TResultsView& view, QTextDocument& doc);

/// Fills a document with the lines of a results view a slice at a time: the document ends as
/// FillResultsDocument leaves it, whatever the slices. It is made empty (in the report's font)
/// when the fill is made; nothing else may edit it meanwhile.
class TResultsDocumentFill {
public:
    TResultsDocumentFill(QTextDocument& doc, std::vector<TRezultLine> lines);
    /// Appends up to `count` further lines in one edit; true when every line is in.
    bool append(int count);
    std::size_t done() const { return m_next; }
    std::size_t total() const { return m_lines.size(); }
    bool finished() const { return m_next >= m_lines.size(); }

private:
    std::vector<TRezultLine> m_lines;
    std::size_t m_next = 0;
    QTextCursor m_cursor;
};

/// The lines of the plain text of the document FillResultsDocument makes of the view (what
/// `toPlainText().split('\n')` gives of it), without making the document.
QStringList ResultsDocumentLines(const TResultsView& view);

}  // namespace tvl
