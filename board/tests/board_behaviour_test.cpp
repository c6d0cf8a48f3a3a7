// board/tests/board_behaviour_test.cpp: the dimension dialog as the engineer reads it: every value
// has its caption right above its edit, in the order of the form.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "board/tvl_dimedit.h"
#include "board/tvl_ktm_ports.h"
#include "testsupport/tvl_qt_app.h"

namespace {

// Shows the form and walks a table of caption texts and edit names. For each row it finds the
// label by its text, follows the label's buddy to the edit, and compares their tops. The top of
// each edit is carried to the next row, so the order of the rows in the table is checked as well.
struct CaptionCase {
    const char* caption;
    const char* edit;
};

TEST(DimEditCaptions, EveryValueIsCaptionedAboveItsEdit)
{
    tvl::testing::qtApp();
    tvl::TKtmRecordingMessages messages;
    tvl::Ttvl_KTM_DimEditForm form{messages};
    form.show();
    const CaptionCase cases[] = {{"Имя размера", "edDimID"},
                                 {"Начало размера", "edSurfNR"},
                                 {"Конец размера", "edSurfKR"},
                                 {"Номинальное значение", "edDimNom"},
                                 {"Верхнее отклонение", "edDimBO"},
                                 {"Нижнее отклонение", "edDimHO"},
                                 {"Минимальный припуск - Zmin", "edZmin"},
                                 {"Экономический квалитет - IT", "edIT"},
                                 {"Порядковый номер обработки", "edSeqNo"}};
    // Below zero, so that a first label at top 0 still passes the strict comparison.
    int previousTop = -1;
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.caption);
        const QLabel* label = nullptr;
        for (const QLabel* l : form.findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(c.caption)) label = l;
        // The two ASSERTs end the test at once, because the lines after them dereference the label
        // and its buddy.
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->buddy(), nullptr);
        EXPECT_EQ(label->buddy()->objectName(), QString::fromLatin1(c.edit));
        EXPECT_LT(label->geometry().top(), label->buddy()->geometry().top());
        EXPECT_GT(label->geometry().top(), previousTop);  // in the order of the table
        previousTop = label->buddy()->geometry().top();
    }
}

}  // namespace
