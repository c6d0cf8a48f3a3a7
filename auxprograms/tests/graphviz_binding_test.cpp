// graphviz_binding_test.cpp: loading Graphviz at run time, the forwarder defaults, and the
// object wrapper laying out, rendering and reading attributes.
#include "auxprograms/OGLGraphvizWrapper.h"
#include "auxprograms/tests/test_support.h"

#include "auxprograms/OGLGraphvizObjectSeeker.h"

#include <clocale>
#include <sstream>

namespace {

using aux::GraphvizBinding;
using aux::GraphvizLibraryName;

// Drives GraphvizBinding in two layers. The plain tests build their own binding and choose which
// library names it tries, so they can check what the forwarders answer when some or all entry
// points are absent. The Wrapper tests load the installed libraries first and work through
// TGVContext: NewGraph reads DOT text, Layout places it, RenderData or RenderToStream gives bytes,
// Close drops the handle. That order matters, because rendering without a layout gives empty data.
TEST(GraphvizBinding, WrongLibraryNamesFailCleanly)
{
    GraphvizBinding b;
    EXPECT_FALSE(b.LoadGraphvizLibs({{"libno-such-cgraph.so.6", "libno-such-cgraph.so"}, {"nothing-here.so", ""}}));
    EXPECT_FALSE(b.GraphvizLibsLoaded());
    // The failed load must leave each slot empty, since the default answers tested below depend on
    // that.
    for (int i = 0; i < aux::kGraphvizEntryCount; ++i) EXPECT_FALSE(b.hasEntry(i)) << i;
    // Every forwarder answers its default without calling anything.
    EXPECT_EQ(b.gvContext(), nullptr);
    EXPECT_EQ(b.agmemread("digraph { a -> b }"), nullptr);
    // A layout that never ran must not look like a good one, so the default is -1 and not
    // Graphviz's success value 0. It is also stored in lastLayoutResult.
    EXPECT_EQ(b.gvLayout(nullptr, nullptr, "dot"), -1);
    EXPECT_EQ(b.lastLayoutResult, -1);
    // `&b` is only a non-null pointer, not a Graphviz object; this works because no real function
    // receives it. The answer 3 differs from the 0 of a graph and the 1 of a node.
    EXPECT_EQ(b.agobjkind(&b), 3);
    EXPECT_EQ(b.agnnodes(&b), 0);
    EXPECT_EQ(b.agget(&b, "dpi"), "");
    EXPECT_TRUE(b.UnloadGraphvizLibs());
}

TEST(GraphvizBinding, FallsBackToTheSecondNameOfAnEntry)
{
    GraphvizBinding b;
    ASSERT_TRUE(b.LoadGraphvizLibs({{"libno-such-cgraph.so.6", "libcgraph.so.6"}}));
    // Libraries opened are counted, not names tried: the failed first name adds nothing.
    EXPECT_EQ(b.loadedLibraryCount(), 1);
    EXPECT_TRUE(b.hasEntry("agmemread"));
}

TEST(GraphvizBinding, OneLibraryIsEnoughAndTheOthersEntriesAnswerDefaults)
{
    GraphvizBinding b;
    // One opened library is enough for true, so a caller that needs layout must also look at
    // hasEntry or at the layout result.
    ASSERT_TRUE(b.LoadGraphvizLibs({{"libcgraph.so.6", "libcgraph.so"}, {"libno-such-gvc.so.6", ""}}));
    EXPECT_EQ(b.loadedLibraryCount(), 1);
    EXPECT_TRUE(b.hasEntry("agmemread"));
    EXPECT_FALSE(b.hasEntry("gvLayout"));
    // Reading DOT text, counting nodes and closing are all cgraph calls, so they work while the
    // gvc slots are empty.
    aux::GVHandle g = b.agmemread("digraph { a -> b }");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(b.agnnodes(g), 2);
    EXPECT_EQ(b.agobjkind(g), 0);
    // No layout entry point: the viewer sees -1 and reports the missing package.
    EXPECT_EQ(b.gvLayout(&b, g, "dot"), -1);
    EXPECT_EQ(b.agclose(g), 0);
}

TEST(GraphvizBinding, SecondLoadKeepsTheHandlesAndUnloadEmptiesTheSlots)
{
    GraphvizBinding b;
    EXPECT_TRUE(b.UnloadGraphvizLibs());  // without a load: nothing changes
    ASSERT_TRUE(b.LoadGraphvizLibs(aux::graphvizLibraries()));
    EXPECT_EQ(b.loadedLibraryCount(), 2);
    for (int i = 0; i < aux::kGraphvizEntryCount; ++i)
        EXPECT_TRUE(b.hasEntry(i)) << aux::graphvizEntryNames()[std::size_t(i)];
    // With libraries already loaded the new list is not tried; otherwise this name, which cannot
    // be opened, would give false.
    EXPECT_TRUE(b.LoadGraphvizLibs({{"nothing-here.so", ""}}));  // already loaded: true at once
    EXPECT_EQ(b.loadedLibraryCount(), 2);
    EXPECT_TRUE(b.UnloadGraphvizLibs());
    EXPECT_FALSE(b.GraphvizLibsLoaded());
    // The slots must be emptied together with the unload, or a forwarder would jump into a library
    // that may no longer be mapped.
    EXPECT_FALSE(b.hasEntry("gvContext"));
}

TEST(GraphvizBinding, EmptyNamePassesAnEmptyCString)
{
    GraphvizBinding b;
    ASSERT_TRUE(b.LoadGraphvizLibs(aux::graphvizLibraries()));
    aux::GVHandle g = b.agmemread("digraph { a }");
    ASSERT_NE(g, nullptr);
    // agnode with "" and create: an anonymous node, not a crash on a null name.
    EXPECT_NE(b.agnode(g, "", true), nullptr);
    // "a" plus the new one: the count shows that a second node was created and not the existing
    // one returned.
    EXPECT_EQ(b.agnnodes(g), 2);
    b.agclose(g);
}

// Loads the libraries before each test. A failed ASSERT in SetUp makes gtest skip the test body,
// so the bodies use the binding without checking it. As a fixture member it also outlives the
// contexts and graphs that are local to a body.
class Wrapper : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(aux::TGVContext::LoadLibs(binding)); }
    GraphvizBinding binding;
};

TEST_F(Wrapper, RenderDataBeforeLayoutIsEmpty)
{
    aux::TGVContext context(binding);
    aux::IGVCntxGraph g = context.NewGraph("digraph { a -> b }");
    ASSERT_NE(g->GraphHandle(), nullptr);
    // The result is an object with no bytes, not a null pointer, so it can be dereferenced without
    // a layout.
    EXPECT_TRUE(g->RenderData("plain")->empty());
    EXPECT_EQ(g->LayoutContext(), nullptr);
    g->Close();
    g->Close();  // second close: no layout, no handle, nothing happens
    EXPECT_EQ(g->GraphHandle(), nullptr);
}

TEST_F(Wrapper, AttrDefAnswersTheDefaultOnlyWhenUndeclared)
{
    aux::TGVContext context(binding);
    aux::IGVCntxGraph plain = context.NewGraph("digraph { a }");
    // The graph never mentions dpi, so the attribute is undeclared and the caller's "96" comes
    // back.
    EXPECT_EQ(plain->AttrDef("dpi", "96")->AsString(), "96");
    EXPECT_DOUBLE_EQ(plain->AttrDef("dpi", "96")->AsFloat().value(), 96.0);
    plain->Close();
    aux::IGVCntxGraph declared = context.NewGraph("digraph { dpi=72.5; a }");
    EXPECT_DOUBLE_EQ(declared->Root()->AttrDef("dpi", "96")->AsFloat().value(), 72.5);
    declared->Close();
    aux::IGVCntxGraph emptyValue = context.NewGraph("digraph { dpi=\"\"; a }");
    // Declared but empty still counts as declared: the text is "" and not "96", and AsFloat has no
    // value. A caller that needs a number must handle that case itself.
    EXPECT_EQ(emptyValue->AttrDef("dpi", "96")->AsString(), "");
    EXPECT_FALSE(emptyValue->AttrDef("dpi", "96")->AsFloat().has_value());
    emptyValue->Close();
    // The whole text has to be a number with a decimal point; reading just the leading "1" would
    // hide the error.
    EXPECT_FALSE(aux::TGVAttr("1,5").AsFloat().has_value());
}

TEST_F(Wrapper, IteratorsCountsAndLookups)
{
    aux::TGVContext context(binding);
    // Node a is first made inside subgraph s but belongs to the root too, so the root counts a, b
    // and c once each, and three edges.
    aux::IGVCntxGraph g = context.NewGraph("digraph { subgraph s { a } a -> b; a -> c; c -> a }");
    EXPECT_EQ(g->NodeCount(), 3);
    EXPECT_EQ(g->EdgeCount(), 3);
    EXPECT_EQ(g->SubgraphCount(), 1);
    aux::IGVNode a = g->FindNode("a");
    EXPECT_EQ(a->Name(), "a");
    EXPECT_EQ(a->ObjKind(), 1);
    // The wrapper itself is not null here; only its handle tells that the node is absent.
    EXPECT_EQ(g->FindNode("zz")->Handle(), nullptr);  // a lookup that finds nothing
    // Both flags add up the directions: c -> a comes in, a -> b and a -> c go out, 1 + 2 = 3.
    EXPECT_EQ(g->Degree(a, true, true), 3);
    aux::IGVIterator out = g->OutEdges(a);
    // The out-edge iterator does not know its length and says so with -1, so it has to be walked;
    // the node iterator below does know it.
    EXPECT_EQ(out->Count(), -1);
    int n = 0;
    while (out->HasCurrent()) {
        out->Next();
        ++n;
    }
    EXPECT_EQ(n, 2);
    aux::IGVIterator nodes = g->Nodes();
    EXPECT_EQ(nodes->Count(), 3);
    aux::IGVNode d = g->AddNode("d");
    g->AddEdge(d, a, "");
    EXPECT_EQ(g->EdgeCount(), 4);
    EXPECT_TRUE(g->Contains(d));
    // The graph declares no color attribute, so the third argument supplies the default for
    // declaring it before "red" is set.
    d->SafeSetAttr("color", "red", "");
    EXPECT_EQ(d->Attr("color")->AsString(), "red");
    g->Close();
}

// What the wrapper lays out and renders is what the dot tool makes of the same file.
TEST_F(Wrapper, PlainRenderingMatchesTheDotTool)
{
    QTemporaryDir dir;
    const QString file = auxtest::writeFile(dir.filePath("g.dot"), auxtest::kSmallDot);
    aux::TGVContext context(binding);
    aux::IGVCntxGraph g = context.NewGraph(auxtest::kSmallDot.toStdString());
    g->Layout(context, "dot");
    EXPECT_EQ(binding.lastLayoutResult, 0);
    const auto plain = g->RenderData("plain");
    // Both output routes, the memory buffer and the stream, are held against the same reference.
    std::ostringstream streamed;
    g->RenderToStream("plain", streamed);
    g->Close();
    const QByteArray reference = auxtest::runDot("plain", file);
    // The bytes are read after Close, so the render result must not depend on the graph still
    // being open. The explicit size keeps the comparison from ending at a zero byte.
    EXPECT_EQ(QByteArray(plain->bytes().data(), qsizetype(plain->size())), reference);
    EXPECT_EQ(QByteArray::fromStdString(streamed.str()), reference);
}

// Qt sets the C library's locale from the environment; under a locale with a decimal comma the
// rendering and the parse must still read "." numbers.
TEST_F(Wrapper, PlainRenderingParsesUnderACommaLocale)
{
    // setlocale answers a pointer that a later call may overwrite, hence the copy.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    QTemporaryDir locales;
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) {
        // Not installed: build it from the system's locale sources into a private folder.
        QProcess::execute("localedef", {"-i", "ru_RU", "-f", "UTF-8", locales.filePath("ru_RU.UTF-8")});
        // The C library looks at LOCPATH when setlocale runs, so it has to be set before the
        // second attempt.
        qputenv("LOCPATH", locales.path().toUtf8());
    }
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) GTEST_SKIP() << "no ru_RU.UTF-8 locale here";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Proves that the comma is really in force; without it the test could pass under a point
    // locale and show nothing.
    ASSERT_STREQ(probe, "1,5");
    aux::TGVContext context(binding);
    aux::IGVCntxGraph g = context.NewGraph(auxtest::kSmallDot.toStdString());
    g->Layout(context, "dot");
    const auto plain = g->RenderData("plain");
    g->Close();
    std::setlocale(LC_NUMERIC, old.c_str());
    const aux::PlainParseResult r = aux::TPlainTextParser::Parse(plain->bytes(), 96.0);
    // A number written as "2,5" would stop the parser with "float number expected", so the absence
    // of an error shows that the rendering used points.
    ASSERT_FALSE(r.error.has_value()) << r.error->message;
    EXPECT_GT(r.graph->width, 0.5);
}

TEST_F(Wrapper, SyntaxErrorGivesAGraphWithoutHandleAndLayoutIsNotAttempted)
{
    aux::TGVContext context(binding);
    aux::IGVCntxGraph g = context.NewGraph("digraph { a -> ; }");
    // NewGraph answers a wrapper even for text that cannot be parsed; the null handle is the only
    // sign of failure.
    EXPECT_EQ(g->GraphHandle(), nullptr);
    g->Layout(context, "dot");
    EXPECT_EQ(binding.lastLayoutResult, -1);  // the null graph never reached Graphviz
    g->Close();
}

}  // namespace
