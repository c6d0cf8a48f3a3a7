// gridsvc/componentscommfunc_widgets.h: the routines of componentscommfunc that work on widgets
// (library tvl_gridsvc_widgets): tool windows, controls sized to their text, the search in a text
// view. Their widget-free parts (positions, selections, line numbers) are in componentscommfunc.h.
#pragma once

#include "gridsvc/componentscommfunc.h"

#include <QString>

class QTextEdit;
class QWidget;

namespace tvl {

/// Toggles a tool window: closes it when it is visible and not minimised, otherwise shows it in
/// its normal size on top.
void CloseOpenFormWindow(QWidget& form);
/// Sizes the control to its text: width the text width plus 1, height the text height; nothing
/// for no control.
void SetControlWidth_and_HeightViaText(QWidget* control, const QString& text);

// The memo search on a text view: a found occurrence or line is selected and the view takes the focus.
int FindStrInRichMemoAndSetFocus(QTextEdit& memo, const QString& text, int startPos);
int ReverseFindStrInRichMemoAndSetFocus(QTextEdit& memo, const QString& text, int startPos);
int FindStrInRichMemoAndRetLineNumber(const QTextEdit& memo, const QString& text, int startPos);
int FindStrInRichMemoAndSelectRetLineNumber(QTextEdit& memo, const QString& text, int startPos);
void SelectLineNumberInMemo(QTextEdit& memo, int lineNo);

}  // namespace tvl
