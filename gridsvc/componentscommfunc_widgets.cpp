// gridsvc/componentscommfunc_widgets.cpp: the routines of componentscommfunc on widgets: tool
// windows, controls sized to their text and the search in a text view.
#include "gridsvc/componentscommfunc_widgets.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

namespace tvl {

// The two branches are exclusive, so one call either closes the window or restores it, and
// repeated calls alternate.
void CloseOpenFormWindow(QWidget& form)
{
    // Qt still reports a minimised window as visible, so without the second test a minimised
    // window would close instead of coming back.
    if (form.isVisible() && !form.isMinimized()) {
        form.close();
        return;
    }
    // Showing alone does not guarantee that a window lies on top or has the keyboard, hence the
    // two calls after it.
    form.showNormal();
    form.raise();
    form.activateWindow();
}

void SetControlWidth_and_HeightViaText(QWidget* control, const QString& text)
{
    if (!control) return;
    const QFontMetrics fm = control->fontMetrics();
    control->resize(fm.horizontalAdvance(text) + 1, fm.height());
}

// --- memo search -------------------------------------------------------------------------------

namespace {

// An empty view gives no lines; splitting an empty string would give one empty line.
std::vector<std::string> memoLines(const QTextEdit& memo)
{
    std::vector<std::string> out;
    const QString text = memo.toPlainText();
    if (text.isEmpty()) return out;
    for (const QString& l : text.split(QLatin1Char('\n'))) out.push_back(l.toStdString());
    return out;
}

void selectInMemo(QTextEdit& memo, const TMemoSelection& s)
{
    // Character counts of the selection are code points; the view counts UTF-16 units.
    const QList<uint> ucs = memo.toPlainText().toUcs4();
    // A code point above U+FFFF takes two units, so with one such character in front, character 1
    // is unit 2. Counting stops at the end of the text.
    auto units = [&](int chars) {
        int u = 0;
        for (int i = 0; i < chars && i < ucs.size(); ++i) u += ucs[i] > 0xFFFF ? 2 : 1;
        return u;
    };
    QTextCursor cur = memo.textCursor();
    // The first call sets anchor and position together, the second moves only the position. The
    // cursor is a copy, so it must be handed back to the view.
    cur.setPosition(units(s.start));
    cur.setPosition(units(s.start + s.length), QTextCursor::KeepAnchor);
    memo.setTextCursor(cur);
    memo.setFocus();
}

}  // namespace

// Both startPos and the result count UTF-8 bytes, not cursor positions; 0 leaves selection and
// focus as they were.
int FindStrInRichMemoAndSetFocus(QTextEdit& memo, const QString& text, int startPos)
{
    const std::string all = memo.toPlainText().toStdString(), what = text.toStdString();
    const int pos = FindStrInMemoText(all, what, startPos);
    if (pos > 0) selectInMemo(memo, MemoSelectionForFound(all, what, pos));
    return pos;
}

int ReverseFindStrInRichMemoAndSetFocus(QTextEdit& memo, const QString& text, int startPos)
{
    const std::string all = memo.toPlainText().toStdString(), what = text.toStdString();
    const int pos = ReverseFindStrInMemoText(all, what, startPos);
    if (pos > 0) selectInMemo(memo, MemoSelectionForFound(all, what, pos));
    return pos;
}

// The start position is ignored: the first matching line of the whole text is returned.
int FindStrInRichMemoAndRetLineNumber(const QTextEdit& memo, const QString& text, int /*startPos*/)
{
    return FindStrInMemoLines(memoLines(memo), text.toStdString());
}

int FindStrInRichMemoAndSelectRetLineNumber(QTextEdit& memo, const QString& text, int startPos)
{
    const int line = FindStrInRichMemoAndRetLineNumber(memo, text, startPos);
    if (line >= 0) SelectLineNumberInMemo(memo, line);
    return line;
}

void SelectLineNumberInMemo(QTextEdit& memo, int lineNo)
{
    selectInMemo(memo, SelectLineNumberInMemoText(memoLines(memo), lineNo));
}

}  // namespace tvl
