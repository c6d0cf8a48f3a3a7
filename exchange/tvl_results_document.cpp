// exchange/tvl_results_document.cpp: the results view as a rich-text document.
#include "exchange/tvl_results_document.h"

#include <QTextCursor>
#include <QTextDocument>

namespace tvl {

QColor colourFromCode(int code)
{
    if (code == clDefault) return {};
    return QColor(code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF);
}

const QStringList kReportFontFamilies = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                                         QStringLiteral("Courier New"), QStringLiteral("monospace")};

void FillResultsDocument(const TResultsView& view, QTextDocument& doc)
{
    doc.clear();
    QFont base(kReportFontFamilies.first());
    base.setFamilies(kReportFontFamilies);
    base.setStyleHint(QFont::Monospace);
    base.setFixedPitch(true);
    doc.setDefaultFont(base);
    QTextCursor cursor(&doc);
    // One edit for the whole report: a view showing the document lays it out once at the end
    // instead of after every line.
    cursor.beginEditBlock();
    bool first = true;
    for (const TRezultLine& line : view.lines) {
        if (!first) cursor.insertBlock();
        first = false;
        QTextCharFormat f;
        // The report is a fixed-column text: every line carries a fixed-pitch font, so the view,
        // the print and every document written from it keep the columns under their headers.
        f.setFontFamilies(kReportFontFamilies);
        f.setFontFixedPitch(true);
        f.setFontStyleHint(QFont::Monospace);
        if (line.size > 0) f.setFontPointSize(line.size);
        const QColor c = colourFromCode(line.colour);
        if (c.isValid()) f.setForeground(c);
        if (line.yellowBackground) f.setBackground(colourFromCode(kColourYellow));
        cursor.insertText(line.text, f);
    }
    cursor.endEditBlock();
}

}  // namespace tvl
