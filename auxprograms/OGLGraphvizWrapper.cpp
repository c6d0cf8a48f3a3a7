// OGLGraphvizWrapper.cpp: the Graphviz object model over the run-time binding.
#include "auxprograms/OGLGraphvizWrapper.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>

#include <locale.h>

namespace aux {

std::optional<double> graphvizTextToFloat(std::string_view text)
{
    // Must come first, since front() on an empty view is undefined.
    if (text.empty()) return std::nullopt;
    // from_chars accepts no leading plus, so one is removed: "+5" reads as 5. A lone "+" becomes
    // empty and is then refused by from_chars.
    if (text.front() == '+') text.remove_prefix(1);
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text has to be used up: "12pt", "12 " and " 12" are refused, as is an overflowing
    // "1e999". "inf" and "nan" do pass, so callers that need finite values must test for them.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> graphvizReadsDouble(std::string_view text, std::size_t* used)
{
    // Graphviz reads its numeric attributes with strtod (atof, sscanf "%lf") while it lays out,
    // under the C locale it sets for that: leading blanks are skipped, hexadecimal numbers,
    // "inf" and "nan" are numbers, and whatever follows the number is passed over.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    // strtod_l needs a terminating zero, which a string_view does not promise. Text after an
    // embedded zero is ignored, as C code would do.
    const std::string copy(text.substr(0, text.find('\0')));
    char* end = nullptr;
    const double v = ::strtod_l(copy.c_str(), &end, cLocale);
    // An unmoved end pointer means no number was found, and *used stays untouched. For " 12pt" the
    // result is 12 with *used = 3. Unlike graphvizTextToFloat, an overflowing number is not
    // refused but comes back as infinity.
    if (end == copy.c_str()) return std::nullopt;
    if (used) *used = std::size_t(end - copy.c_str());
    return v;
}

std::optional<std::int32_t> graphvizTextToInt(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    std::int32_t v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // "7.0" is refused because reading stops at the dot, and 2147483648 because it exceeds 32
    // bits.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

namespace {
// An empty shared pointer becomes a null handle here, so the callers below can pass optional
// objects on without testing them first.
GVHandle handleOf(const IGVObject& o) { return o ? o->Handle() : nullptr; }
template <typename T>
GVHandle handleOf(const std::shared_ptr<T>& o)
{
    return o ? o->Handle() : nullptr;
}
}  // namespace

// ---- context ----

TGVContext::TGVContext(GraphvizBinding& binding) : m_binding(binding), m_handle(binding.gvContext()) {}

TGVContext::~TGVContext()
{
    // Graphs keep a raw pointer to the context of their layout, so they must be closed, or their
    // layouts freed, before this runs.
    if (m_handle) m_binding.gvFreeContext(m_handle);
}

bool TGVContext::LoadLibs(GraphvizBinding& binding, const std::vector<GraphvizLibraryName>& libraries)
{
    return binding.LoadGraphvizLibs(libraries);
}

IGVCntxGraph TGVContext::NewGraph(const std::string& dotText)
{
    // The graph takes the binding and not this context, so it can be used without a layout. A
    // failed read still gives an object; test its Handle().
    return std::make_shared<TGVCntxGraph>(m_binding, m_binding.agmemread(dotText));
}

// ---- render stream ----

TGVRenderStream::~TGVRenderStream()
{
    if (m_data && m_binding) m_binding->gvFreeRenderData(m_data);
}

void TGVRenderStream::adopt(char* data, unsigned int length)
{
    // The previous buffer is released first, so the stream can be reused, but the buffer it
    // already holds must not be passed in again.
    if (m_data && m_binding) m_binding->gvFreeRenderData(m_data);
    m_data = data;
    // Without data the length is forced to 0; otherwise bytes() would describe a view of that
    // length over its empty fallback text.
    m_length = data ? length : 0;
}

// ---- objects ----

IGVObject TGVObject::CreateFromHandle(GraphvizBinding& binding, GVHandle handle)
{
    return std::make_shared<TGVObject>(binding, handle);
}

std::string TGVObject::Name() const { return m_binding->agnameof(m_handle); }
int TGVObject::ObjKind() const { return m_binding->agobjkind(m_handle); }
// Each call makes a new wrapper, so compare handles, not pointers, to tell whether two wrappers
// mean the same graph. The result is a plain TGVGraph even for a graph with a layout, and its
// Close does not free that layout.
IGVGraph TGVObject::Root() const { return TGVGraph::CreateFromHandle(*m_binding, m_binding->agroot(m_handle)); }
GVHandle TGVObject::AttrSym(const std::string& name) const { return m_binding->agattrsym(m_handle, name); }
IGVAttr TGVObject::Attr(const std::string& name) const
{
    // The value is held in a string of its own, so a later SetAttr does not change an attribute
    // object handed out earlier.
    return std::make_shared<TGVAttr>(m_binding->agget(m_handle, name));
}
IGVAttr TGVObject::AttrDef(const std::string& name, const std::string& def) const
{
    // The default depends on the declaration and not on the value: a declared attribute holding an
    // empty text gives the empty text, not def.
    return AttrBySymDef(AttrSym(name), def);
}
IGVAttr TGVObject::AttrBySym(GVHandle symbol) const
{
    return std::make_shared<TGVAttr>(m_binding->agxget(m_handle, symbol));
}
IGVAttr TGVObject::AttrBySymDef(GVHandle symbol, const std::string& def) const
{
    return symbol ? AttrBySym(symbol) : std::make_shared<TGVAttr>(def);
}
TGVObject& TGVObject::SetAttr(const std::string& name, const std::string& value)
{
    // Graphviz's agset stores only into an attribute that has been declared, and no failure is
    // reported here. SafeSetAttr declares a missing one with def first.
    m_binding->agset(m_handle, name, value);
    return *this;
}
TGVObject& TGVObject::SafeSetAttr(const std::string& name, const std::string& value, const std::string& def)
{
    m_binding->agsafeset(m_handle, name, value, def);
    return *this;
}
TGVObject& TGVObject::SetAttrBySym(GVHandle symbol, const std::string& value)
{
    m_binding->agxset(m_handle, symbol, value);
    return *this;
}

IGVNode TGVNode::Create(const IGVGraph& graph, const std::string& name, bool create)
{
    GraphvizBinding& b = graph->binding();
    // graph must not be an empty pointer. When create is false and the node does not exist, the
    // result is a wrapper with a null handle rather than an empty pointer, so callers test
    // Handle().
    return std::make_shared<TGVNode>(b, b.agnode(graph->GraphHandle(), name, create));
}
IGVNode TGVNode::CreateById(const IGVGraph& graph, std::uint64_t id, bool create)
{
    GraphvizBinding& b = graph->binding();
    return std::make_shared<TGVNode>(b, b.agidnode(graph->GraphHandle(), id, create));
}

IGVEdge TGVEdge::Create(const IGVGraph& graph, const IGVNode& tail, const IGVNode& head, const std::string& name,
                        bool create)
{
    GraphvizBinding& b = graph->binding();
    // The name is the edge's key, which tells parallel edges between the same two nodes apart.
    return std::make_shared<TGVEdge>(b, b.agedge(graph->GraphHandle(), handleOf(tail), handleOf(head), name, create));
}
IGVEdge TGVEdge::CreateById(const IGVGraph& graph, const IGVNode& tail, const IGVNode& head, std::uint64_t id,
                            bool create)
{
    GraphvizBinding& b = graph->binding();
    return std::make_shared<TGVEdge>(b, b.agidedge(graph->GraphHandle(), handleOf(tail), handleOf(head), id, create));
}

// ---- iterator ----

TGVIterator::TGVIterator(GraphvizBinding& binding, int kind, GVHandle graph, GVHandle node)
    : m_binding(&binding), m_kind(kind), m_graph(graph), m_node(node)
{
    // Positions the iterator at once, so HasCurrent is meaningful without a separate call to
    // First.
    First();
}

void TGVIterator::First()
{
    // Kinds 0 and 1 ignore m_node; the edge kinds need it. An unknown kind leaves nothing to walk.
    switch (m_kind) {
    case 0: m_current = m_binding->agfstsubg(m_graph); break;
    case 1: m_current = m_binding->agfstnode(m_graph); break;
    case 2: m_current = m_binding->agfstedge(m_graph, m_node); break;
    case 3: m_current = m_binding->agfstin(m_graph, m_node); break;
    case 4: m_current = m_binding->agfstout(m_graph, m_node); break;
    default: m_current = nullptr;
    }
}

IGVObject TGVIterator::Next()
{
    // Returns the current object and moves on. The successor is fetched before the caller sees the
    // object, so the caller may delete that object during the walk; deleting the successor instead
    // would leave m_current pointing at freed memory. Call HasCurrent first: past the end the
    // wrapper has a null handle.
    GVHandle h = m_current;
    IGVObject wrapped;
    switch (m_kind) {
    case 0:
        wrapped = TGVGraph::CreateFromHandle(*m_binding, h);
        m_current = m_binding->agnxtsubg(h);
        break;
    case 1:
        wrapped = std::make_shared<TGVNode>(*m_binding, h);
        m_current = m_binding->agnxtnode(m_graph, h);
        break;
    case 2:
        wrapped = std::make_shared<TGVEdge>(*m_binding, h);
        // The node is passed again because this walk covers out-edges and in-edges alike, and the
        // edge alone does not tell from which end it is being seen.
        m_current = m_binding->agnxtedge(m_graph, h, m_node);
        break;
    case 3:
        wrapped = std::make_shared<TGVEdge>(*m_binding, h);
        m_current = m_binding->agnxtin(m_graph, h);
        break;
    case 4:
        wrapped = std::make_shared<TGVEdge>(*m_binding, h);
        m_current = m_binding->agnxtout(m_graph, h);
        break;
    default: wrapped = TGVObject::CreateFromHandle(*m_binding, nullptr);
    }
    return wrapped;
}

// Gives the total for the graph whatever the position of the walk. Edge walks have no count and
// answer -1, so they must be counted by stepping through them.
int TGVIterator::Count() const
{
    if (m_kind == 0) return m_binding->agnsubg(m_graph);
    if (m_kind == 1) return m_binding->agnnodes(m_graph);
    return -1;
}

// ---- graphs ----

IGVGraph TGVGraph::CreateFromHandle(GraphvizBinding& binding, GVHandle handle)
{
    auto g = std::make_shared<TGVGraph>(binding, handle);
    // Init runs after construction because a virtual call from a base constructor would not reach
    // an override. TGVCntxGraph, which is built without this function, calls its own Init in its
    // constructor.
    g->Init();
    return g;
}

// A root graph has no parent in Graphviz, so the result then wraps a null handle.
IGVGraph TGVGraph::Parent() const { return CreateFromHandle(*m_binding, m_binding->agparent(m_handle)); }
bool TGVGraph::Contains(const IGVObject& object) const
{
    const GVHandle h = handleOf(object);
    // A null object counts as not contained, and Graphviz is not asked.
    return h && m_binding->agcontains(m_handle, h) != 0;
}
void TGVGraph::DeclareAttr(GVObjKind kind, const std::string& name, const std::string& def)
{
    m_binding->agattr(m_handle, kind, name, def);
}
// The wrapper passed in keeps its old handle, which is dangling once the object is gone; drop it
// after this call. The same holds for the other Delete methods.
void TGVGraph::Delete(const IGVObject& object) { m_binding->agdelete(m_handle, handleOf(object)); }

int TGVGraph::NodeCount() const { return m_binding->agnnodes(m_handle); }
// self() relies on shared_from_this, so the graph must already be owned by a shared_ptr; called on
// a graph that is not, it throws std::bad_weak_ptr.
IGVNode TGVGraph::FindNode(const std::string& name) { return TGVNode::Create(self(), name, false); }
IGVNode TGVGraph::FindNodeById(std::uint64_t id) { return TGVNode::CreateById(self(), id, false); }
IGVNode TGVGraph::AddNode(const std::string& name) { return TGVNode::Create(self(), name, true); }
IGVNode TGVGraph::AddNodeById(std::uint64_t id) { return TGVNode::CreateById(self(), id, true); }
IGVNode TGVGraph::AddAnonymousNode() { return TGVNode::Create(self(), std::string(), true); }
int TGVGraph::Degree(const IGVNode& node, bool in, bool out) const
{
    return m_binding->agdegree(m_handle, handleOf(node), in, out);
}
int TGVGraph::CountUniqEdges(const IGVNode& node, bool in, bool out) const
{
    return m_binding->agcountuniqedges(m_handle, handleOf(node), in, out);
}
// The number must match the kinds in TGVIterator's switches. The iterator keeps raw handles and
// does not hold the graph, so it must not be used after Close.
IGVIterator TGVGraph::Nodes() const { return std::make_shared<TGVIterator>(*m_binding, 1, m_handle, nullptr); }
// On the root graph this also removes the node's edges, so their handles go stale too; on a
// subgraph the node only leaves that subgraph.
void TGVGraph::DeleteNode(const IGVNode& node) { m_binding->agdelnode(m_handle, handleOf(node)); }

int TGVGraph::EdgeCount() const { return m_binding->agnedges(m_handle); }
IGVEdge TGVGraph::FindEdge(const IGVNode& t, const IGVNode& h, const std::string& name)
{
    return TGVEdge::Create(self(), t, h, name, false);
}
IGVEdge TGVGraph::FindEdgeById(const IGVNode& t, const IGVNode& h, std::uint64_t id)
{
    return TGVEdge::CreateById(self(), t, h, id, false);
}
IGVEdge TGVGraph::AddEdge(const IGVNode& t, const IGVNode& h, const std::string& name)
{
    return TGVEdge::Create(self(), t, h, name, true);
}
IGVEdge TGVGraph::AddEdgeById(const IGVNode& t, const IGVNode& h, std::uint64_t id)
{
    return TGVEdge::CreateById(self(), t, h, id, true);
}
IGVEdge TGVGraph::AddAnonymousEdge(const IGVNode& t, const IGVNode& h)
{
    return TGVEdge::Create(self(), t, h, std::string(), true);
}
IGVIterator TGVGraph::Edges(const IGVNode& node) const
{
    return std::make_shared<TGVIterator>(*m_binding, 2, m_handle, handleOf(node));
}
IGVIterator TGVGraph::InEdges(const IGVNode& node) const
{
    return std::make_shared<TGVIterator>(*m_binding, 3, m_handle, handleOf(node));
}
IGVIterator TGVGraph::OutEdges(const IGVNode& node) const
{
    return std::make_shared<TGVIterator>(*m_binding, 4, m_handle, handleOf(node));
}
void TGVGraph::DeleteEdge(const IGVEdge& edge) { m_binding->agdeledge(m_handle, handleOf(edge)); }

int TGVGraph::SubgraphCount() const { return m_binding->agnsubg(m_handle); }
IGVGraph TGVGraph::FindSubgraph(const std::string& name)
{
    return CreateFromHandle(*m_binding, m_binding->agsubg(m_handle, name, false));
}
IGVGraph TGVGraph::FindSubgraphById(std::uint64_t id)
{
    return CreateFromHandle(*m_binding, m_binding->agidsubg(m_handle, id, false));
}
IGVGraph TGVGraph::AddSubgraph(const std::string& name)
{
    // Graphviz returns the existing subgraph when the name is already in use, so this does not
    // always add one.
    return CreateFromHandle(*m_binding, m_binding->agsubg(m_handle, name, true));
}
IGVGraph TGVGraph::AddSubgraphById(std::uint64_t id)
{
    return CreateFromHandle(*m_binding, m_binding->agidsubg(m_handle, id, true));
}
IGVGraph TGVGraph::AddAnonymousSubgraph()
{
    return CreateFromHandle(*m_binding, m_binding->agsubg(m_handle, std::string(), true));
}
IGVIterator TGVGraph::Subgraphs() const { return std::make_shared<TGVIterator>(*m_binding, 0, m_handle, nullptr); }
void TGVGraph::DeleteSubgraph(const IGVGraph& subgraph) { m_binding->agdelsubg(m_handle, handleOf(subgraph)); }

void TGVGraph::Close()
{
    if (!m_handle) return;
    m_binding->agclose(m_handle);
    // Nulling the handle turns a second Close into a no-op, but only for this wrapper. Other
    // wrappers of the graph, its nodes or its edges still hold handles to freed memory.
    m_handle = nullptr;
}

void TGVCntxGraph::Layout(TGVContext& context, const std::string& engine)
{
    // A layout made in another context has to be released through that context, so this must
    // happen before m_layoutContext is overwritten.
    if (m_layoutContext && m_layoutContext != &context) FreeLayout();
    // Set whatever gvLayout answers, so a non-null LayoutContext() does not prove success; after a
    // failed layout the render methods still call Graphviz and FreeLayout still has work to do.
    m_layoutContext = &context;
    m_binding->gvLayout(context.Handle(), m_handle, engine);
}

int TGVCntxGraph::RenderFilename(const std::string& format, const std::string& fileName)
{
    if (!m_layoutContext) return -1;
    return m_binding->gvRenderFilename(m_layoutContext->Handle(), m_handle, format, fileName);
}

void TGVCntxGraph::RenderToStream(const std::string& format, std::ostream& out)
{
    if (!m_layoutContext) return;
    // Owns the rendered data from adopt on, so it is freed on both branches and also when writing
    // to out throws.
    TGVRenderStream buffer(m_binding);
    char* data = nullptr;
    unsigned int length = 0;
    if (m_binding->gvRenderData(m_layoutContext->Handle(), m_handle, format, &data, &length) == 0) {
        buffer.adopt(data, length);
        // Written by length and not as a C string, because formats such as PNG contain zero bytes.
        out.write(buffer.bytes().data(), std::streamsize(buffer.size()));
    } else {
        // A failed render writes nothing, but a buffer Graphviz may have set is still handed over
        // to be freed.
        buffer.adopt(data, 0);
    }
}

std::unique_ptr<TGVRenderStream> TGVCntxGraph::RenderData(const std::string& format)
{
    // Created before the layout check so that callers get an empty stream, not a null pointer,
    // when there is no layout.
    auto stream = std::make_unique<TGVRenderStream>(m_binding);
    if (!m_layoutContext) return stream;
    char* data = nullptr;
    unsigned int length = 0;
    const int rc = m_binding->gvRenderData(m_layoutContext->Handle(), m_handle, format, &data, &length);
    stream->adopt(data, rc == 0 ? length : 0);
    return stream;
}

void TGVCntxGraph::Render(const std::string& format)
{
    if (!m_layoutContext) return;
    m_binding->gvRender(m_layoutContext->Handle(), m_handle, format);
}

void TGVCntxGraph::FreeLayout()
{
    if (!m_layoutContext) return;
    // Uses the context's handle, so the context must still be alive. Clearing the pointer
    // afterwards makes repeated calls harmless and lets the render methods return early until the
    // next Layout.
    m_binding->gvFreeLayout(m_layoutContext->Handle(), m_handle);
    m_layoutContext = nullptr;
}

void TGVCntxGraph::Close()
{
    // The order matters: TGVGraph::Close nulls m_handle, and the layout could no longer be
    // released for a graph that is already closed.
    FreeLayout();
    TGVGraph::Close();
}

}  // namespace aux
