// mainwin/tests/results_copies_test.cpp: after a run the results page's rich text is copied only
// when a command saves it, and what that command saves is the run's rich text.
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_calc_documents.h"
#include "reports/tnvx_rezultsdiff_form.h"
#include "reports/tvl_docio.h"

#include <QFile>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using namespace tvl::testing;

TEST(ResultsCopies, RichTextIsMadeWhenTheComparisonSavesIt)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    const QByteArray page = reports::WriteDocumentToRtf(*w.form->resultsView()->document());
    ASSERT_TRUE(page.contains("\\colortbl")) << "the run's report has its colours";
    reports::TRezultsDiffModel& model = w.docs().compareModel();
    EXPECT_TRUE(model._RMRezults.rtf.isEmpty()) << "the run copied its rich text before any command asked";
    EXPECT_FALSE(model._RMRezults.lines.isEmpty()) << "the comparison has the run's lines";

    ASSERT_TRUE(w.trigger("act_CompareRezults"));
    reports::Tfrm_RezultsDiff* cmp = w.docs().compareWindow();
    const QString file = QString::fromStdString(w.dir.file("current.rtf"));
    ASSERT_TRUE(cmp->RTFfileSaveAsAccept(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.contains("\\colortbl")) << "the saved results lost the report's colours";
    cmp->sbLoadCurrentRezultsClick();  // the run becomes the saved side, with its rich text
    EXPECT_EQ(model._rmSavedRezult.rtf, page);
}

}  // namespace
