// OGLGraphvizWrapper.h: an object model over the handles of Graphviz (context, graphs, nodes,
// edges, attribute values, iterators, rendered data). Every call reaches Graphviz through the
// guarded forwarders of GraphvizBinding, so a missing entry point shows up as its default.
// Counted objects are handed out as shared pointers (the I... names); dropping the last one
// never closes or frees the Graphviz object it wraps: only Close does.
#pragma once

#include "auxprograms/libGraphviz_dynlite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace aux {

/// Graphviz writes numbers with "." whatever the user's locale; this is the one conversion
/// used for attribute values and plain output. Nothing when the text is not a whole number.
std::optional<double> graphvizTextToFloat(std::string_view text);
/// A number as Graphviz reads it from an attribute (strtod in the C locale): nothing when the text
/// does not start with one (after blanks); `used` receives the characters read, blanks included.
std::optional<double> graphvizReadsDouble(std::string_view text, std::size_t* used = nullptr);
std::optional<std::int32_t> graphvizTextToInt(std::string_view text);

class TGVAttr;
class TGVObject;
class TGVNode;
class TGVEdge;
class TGVGraph;
class TGVCntxGraph;
class TGVIterator;
class TGVRenderStream;
using IGVAttr = std::shared_ptr<TGVAttr>;
using IGVObject = std::shared_ptr<TGVObject>;
using IGVNode = std::shared_ptr<TGVNode>;
using IGVEdge = std::shared_ptr<TGVEdge>;
using IGVGraph = std::shared_ptr<TGVGraph>;
using IGVCntxGraph = std::shared_ptr<TGVCntxGraph>;
using IGVIterator = std::shared_ptr<TGVIterator>;

/// The Graphviz rendering context. Must outlive every graph laid out in it.
class TGVContext {
public:
    /// Creates the Graphviz context (gvContext); the binding must outlive it.
    explicit TGVContext(GraphvizBinding& binding);
    ~TGVContext();  ///< gvFreeContext
    TGVContext(const TGVContext&) = delete;
    TGVContext& operator=(const TGVContext&) = delete;

    /// \name Library operations (act on the binding, not on one context)
    static bool LoadLibs(GraphvizBinding& binding,
                         const std::vector<GraphvizLibraryName>& libraries = graphvizLibraries());
    static bool LibsLoaded(const GraphvizBinding& binding) { return binding.GraphvizLibsLoaded(); }
    static bool UnloadLibs(GraphvizBinding& binding) { return binding.UnloadGraphvizLibs(); }

    /// A graph read from DOT text (agmemread); its handle is null when the text does not read.
    /// The context is bound to it only by Layout.
    IGVCntxGraph NewGraph(const std::string& dotText);

    GVHandle Handle() const { return m_handle; }
    GraphvizBinding& binding() const { return m_binding; }

private:
    GraphvizBinding& m_binding;
    GVHandle m_handle = nullptr;
};

/// An attribute value as Graphviz stored it.
class TGVAttr {
public:
    explicit TGVAttr(std::string value) : m_value(std::move(value)) {}
    const std::string& AsString() const { return m_value; }
    std::optional<double> AsFloat() const { return graphvizTextToFloat(m_value); }
    std::optional<std::int32_t> AsInteger() const { return graphvizTextToInt(m_value); }

private:
    std::string m_value;
};

/// Rendered bytes owned until destruction, released with gvFreeRenderData.
class TGVRenderStream {
public:
    explicit TGVRenderStream(GraphvizBinding* binding) : m_binding(binding) {}
    ~TGVRenderStream();
    TGVRenderStream(const TGVRenderStream&) = delete;
    TGVRenderStream& operator=(const TGVRenderStream&) = delete;

    void adopt(char* data, unsigned int length);  ///< takes ownership of Graphviz's buffer
    std::string_view bytes() const { return {m_data ? m_data : "", m_length}; }
    std::size_t size() const { return m_length; }
    bool empty() const { return m_length == 0; }

private:
    GraphvizBinding* m_binding;
    char* m_data = nullptr;
    unsigned int m_length = 0;
};

/// Any cgraph object. Operations on an object whose handle is null answer the forwarder
/// defaults (empty texts, null handles) and never pass the null handle to Graphviz.
class TGVObject : public std::enable_shared_from_this<TGVObject> {
public:
    TGVObject(GraphvizBinding& binding, GVHandle handle) : m_binding(&binding), m_handle(handle) {}
    virtual ~TGVObject() = default;
    static IGVObject CreateFromHandle(GraphvizBinding& binding, GVHandle handle);

    GVHandle Handle() const { return m_handle; }
    GraphvizBinding& binding() const { return *m_binding; }
    std::string Name() const;
    int ObjKind() const;
    IGVGraph Root() const;
    GVHandle AttrSym(const std::string& name) const;
    IGVAttr Attr(const std::string& name) const;
    /// The value of attribute `name`, or `def` when this object's kind declares no such attribute.
    IGVAttr AttrDef(const std::string& name, const std::string& def) const;
    IGVAttr AttrBySym(GVHandle symbol) const;
    IGVAttr AttrBySymDef(GVHandle symbol, const std::string& def) const;
    TGVObject& SetAttr(const std::string& name, const std::string& value);
    TGVObject& SafeSetAttr(const std::string& name, const std::string& value, const std::string& def);
    TGVObject& SetAttrBySym(GVHandle symbol, const std::string& value);

protected:
    GraphvizBinding* m_binding;
    GVHandle m_handle;
};

class TGVNode : public TGVObject {
public:
    using TGVObject::TGVObject;
    static IGVNode Create(const IGVGraph& graph, const std::string& name, bool create);
    static IGVNode CreateById(const IGVGraph& graph, std::uint64_t id, bool create);
    GVHandle NodeHandle() const { return m_handle; }
};

class TGVEdge : public TGVObject {
public:
    using TGVObject::TGVObject;
    static IGVEdge Create(const IGVGraph& graph, const IGVNode& tail, const IGVNode& head, const std::string& name,
                          bool create);
    static IGVEdge CreateById(const IGVGraph& graph, const IGVNode& tail, const IGVNode& head, std::uint64_t id,
                              bool create);
    GVHandle EdgeHandle() const { return m_handle; }
};

/// Walks subgraphs (kind 0), nodes (1), all edges of a node (2), in-edges (3) or out-edges (4).
class TGVIterator {
public:
    TGVIterator(GraphvizBinding& binding, int kind, GVHandle graph, GVHandle node);
    bool HasCurrent() const { return m_current != nullptr; }
    IGVObject Next();
    void First();
    int Count() const;

private:
    GraphvizBinding* m_binding;
    int m_kind;
    GVHandle m_graph;
    GVHandle m_node;
    GVHandle m_current = nullptr;
};

class TGVGraph : public TGVObject {
public:
    TGVGraph(GraphvizBinding& binding, GVHandle handle) : TGVObject(binding, handle) {}
    static IGVGraph CreateFromHandle(GraphvizBinding& binding, GVHandle handle);

    GVHandle GraphHandle() const { return m_handle; }
    IGVGraph Parent() const;
    bool Contains(const IGVObject& object) const;
    void DeclareAttr(GVObjKind kind, const std::string& name, const std::string& def);
    void DeclareGraphAttr(const std::string& name, const std::string& def) { DeclareAttr(GVObjKind::graph, name, def); }
    void DeclareNodeAttr(const std::string& name, const std::string& def) { DeclareAttr(GVObjKind::node, name, def); }
    void DeclareEdgeAttr(const std::string& name, const std::string& def)
    {
        DeclareAttr(GVObjKind::outEdge, name, def);
    }
    void Delete(const IGVObject& object);

    int NodeCount() const;
    IGVNode FindNode(const std::string& name);
    IGVNode FindNodeById(std::uint64_t id);
    IGVNode AddNode(const std::string& name);
    IGVNode AddNodeById(std::uint64_t id);
    IGVNode AddAnonymousNode();
    int Degree(const IGVNode& node, bool in, bool out) const;
    int CountUniqEdges(const IGVNode& node, bool in, bool out) const;
    IGVIterator Nodes() const;
    void DeleteNode(const IGVNode& node);

    int EdgeCount() const;
    IGVEdge FindEdge(const IGVNode& tail, const IGVNode& head, const std::string& name);
    IGVEdge FindEdgeById(const IGVNode& tail, const IGVNode& head, std::uint64_t id);
    IGVEdge AddEdge(const IGVNode& tail, const IGVNode& head, const std::string& name);
    IGVEdge AddEdgeById(const IGVNode& tail, const IGVNode& head, std::uint64_t id);
    IGVEdge AddAnonymousEdge(const IGVNode& tail, const IGVNode& head);
    IGVIterator Edges(const IGVNode& node) const;
    IGVIterator InEdges(const IGVNode& node) const;
    IGVIterator OutEdges(const IGVNode& node) const;
    void DeleteEdge(const IGVEdge& edge);

    int SubgraphCount() const;
    IGVGraph FindSubgraph(const std::string& name);
    IGVGraph FindSubgraphById(std::uint64_t id);
    IGVGraph AddSubgraph(const std::string& name);
    IGVGraph AddSubgraphById(std::uint64_t id);
    IGVGraph AddAnonymousSubgraph();
    IGVIterator Subgraphs() const;
    void DeleteSubgraph(const IGVGraph& subgraph);

    /// agclose when the handle is not null; the handle becomes null. Safe to call twice.
    virtual void Close();

protected:
    virtual void Init() {}
    IGVGraph self() { return std::static_pointer_cast<TGVGraph>(shared_from_this()); }
};

/// A graph bound to the context it was laid out in.
class TGVCntxGraph : public TGVGraph {
public:
    TGVCntxGraph(GraphvizBinding& binding, GVHandle handle) : TGVGraph(binding, handle) { Init(); }
    /// Lays the graph out; the result lands in the binding's lastLayoutResult (negative: failed).
    void Layout(TGVContext& context, const std::string& engine);
    /// Graphviz's result (0 done, -1 failed or not laid out). Graphviz answers 0 even when it
    /// could not open the file, so callers check the file too.
    int RenderFilename(const std::string& format, const std::string& fileName);
    void RenderToStream(const std::string& format, std::ostream& out);
    /// Always a new stream, empty unless the graph is laid out and Graphviz rendered it.
    std::unique_ptr<TGVRenderStream> RenderData(const std::string& format);
    void Render(const std::string& format);
    void FreeLayout();
    TGVContext* LayoutContext() const { return m_layoutContext; }
    void Close() override;  ///< FreeLayout, then close the graph

protected:
    void Init() override { m_layoutContext = nullptr; }

private:
    TGVContext* m_layoutContext = nullptr;
};

}  // namespace aux
