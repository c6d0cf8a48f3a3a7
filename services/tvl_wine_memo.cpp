// services/tvl_wine_memo.cpp: see the header.
#include "services/tvl_wine_memo.h"

#include <QTextEdit>

namespace tvl {

// Changes the family on a copy of the memo's font, so size and style stay.
void ChangeRichMemoFontNameFor_Wine(QTextEdit* RichMemo, const QString& FontName)
{
    if (!RichMemo) return;
    QFont f = RichMemo->font();
    f.setFamily(FontName);
    RichMemo->setFont(f);
}

}  // namespace tvl
