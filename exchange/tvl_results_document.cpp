// exchange/tvl_results_document.cpp: the results view as a rich-text document.
#include "exchange/tvl_results_document.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace tvl {

QColor colourFromCode(int code)
{
    if (code == clDefault) return {};
    return QColor(code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF);
}

const QStringList kReportFontFamilies = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                                         QStringLiteral("Courier New"), QStringLiteral("monospace")};

TResultsDocumentFill::TResultsDocumentFill(QTextDocument& doc, std::vector<TRezultLine> lines)
    : m_lines(std::move(lines)), m_cursor(&doc)
{
    doc.clear();
    QFont base(kReportFontFamilies.first());
    base.setFamilies(kReportFontFamilies);
    base.setStyleHint(QFont::Monospace);
    base.setFixedPitch(true);
    doc.setDefaultFont(base);
    // The cursor made on the document before it was cleared stands at its start again.
    m_cursor = QTextCursor(&doc);
}

bool TResultsDocumentFill::append(int count)
{
    const std::size_t end = std::min(m_lines.size(), m_next + std::size_t(std::max(count, 0)));
    if (m_cursor.isNull()) return m_next >= m_lines.size();
    // One edit for the slice: a view showing the document lays out the slice once at its end
    // instead of after every line. One cursor for the whole fill: each line starts from the
    // format the previous one left, as in a fill at once.
    m_cursor.beginEditBlock();
    for (; m_next < end; ++m_next) {
        const TRezultLine& line = m_lines[m_next];
        if (m_next > 0) m_cursor.insertBlock();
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
        m_cursor.insertText(line.text, f);
    }
    m_cursor.endEditBlock();
    return m_next >= m_lines.size();
}

void FillResultsDocument(const TResultsView& view, QTextDocument& doc)
{
    TResultsDocumentFill fill(doc, view.lines);
    fill.append(int(view.lines.size()));
}

namespace {

/// True when a character of the text reads otherwise in the document's plain text (a line break,
/// a separator, a frame mark, a non-breaking space).
bool readsOtherwise(const QString& s)
{
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'\r':
        case u'\n':
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0:
        case 0xFDD1:
        case QChar::Nbsp: return true;
        default: break;
        }
    }
    return false;
}

}  // namespace

QStringList ResultsDocumentLines(const TResultsView& view)
{
    // What QTextDocument::toPlainText gives of the document the lines fill, split at its line
    // ends: a line break of the text (CR LF, CR, LF, paragraph separator, frame marks) starts a
    // new block, a line separator reads as a line end and a non-breaking space as a blank. A line
    // with none of them is its own line as it stands (no copy of its text).
    QStringList out;
    out.reserve(qsizetype(view.lines.size()));
    QString cur;
    bool first = true;
    for (const TRezultLine& line : view.lines) {
        if (!first) out.append(std::exchange(cur, QString()));
        first = false;
        const QString& s = line.text;
        if (!readsOtherwise(s)) {
            cur += s;
            continue;
        }
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t ch = s.at(i).unicode();
            switch (ch) {
            case u'\r':
                if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n')) ++i;
                out.append(std::exchange(cur, QString()));
                break;
            case u'\n':
            case QChar::ParagraphSeparator:
            case QChar::LineSeparator:
            case 0xFDD0:  // the beginning of a frame
            case 0xFDD1:  // the end of a frame
                out.append(std::exchange(cur, QString()));
                break;
            case QChar::Nbsp: cur += QLatin1Char(' '); break;
            default: cur += QChar(ch);
            }
        }
    }
    out.append(cur);
    return out;
}

}  // namespace tvl
