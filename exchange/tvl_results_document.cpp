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

void FillResultsDocument(const TResultsView& view, QTextDocument& doc)
{
    doc.clear();
    QTextCursor cursor(&doc);
    bool first = true;
    for (const TRezultLine& line : view.lines) {
        if (!first) cursor.insertBlock();
        first = false;
        QTextCharFormat f;
        if (line.size > 0) f.setFontPointSize(line.size);
        const QColor c = colourFromCode(line.colour);
        if (c.isValid()) f.setForeground(c);
        if (line.yellowBackground) f.setBackground(colourFromCode(kColourYellow));
        cursor.insertText(line.text, f);
    }
}

}  // namespace tvl
