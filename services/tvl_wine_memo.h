// services/tvl_wine_memo.h: the font of a rich-text memo under Wine (see tvl_linux_wine.h).
#pragma once

#include <QString>

class QTextEdit;

namespace tvl {

/// Sets the font family of a rich-text memo (the main window passes _Wine_Mono_Font_ under Wine).
void ChangeRichMemoFontNameFor_Wine(QTextEdit* RichMemo, const QString& FontName);

}  // namespace tvl
