// exchange/tvl_results_view.cpp: the results page's read-only text view.
#include "exchange/tvl_results_view.h"

#include "exchange/tvl_results_document.h"

namespace tvl {

RMRezults::RMRezults(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("RMRezults"));
    setReadOnly(true);
    setLineWrapMode(QTextEdit::NoWrap);
}

void RMRezults::showResults(const TResultsView& view)
{
    FillResultsDocument(view, *document());
    moveCursor(QTextCursor::End);
}

}  // namespace tvl
