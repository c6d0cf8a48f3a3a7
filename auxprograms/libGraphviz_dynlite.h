// libGraphviz_dynlite.h: the Graphviz graph library (cgraph) and rendering-context library (gvc)
// bound at run time with dlopen. The graph viewer never links against Graphviz: it loads the
// two libraries by name, looks up 58 entry points, and calls them through guarded forwarders
// that answer a fixed default when an entry point (or a handle it needs) is missing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace aux {

/// One library of the load list: its versioned name first, then the development name that
/// libgraphviz-dev installs, tried only when the first does not load.
struct GraphvizLibraryName {
    std::string name;
    std::string fallback;
};

/// The libraries Debian ships, in load order: the graph library, then the rendering context.
const std::vector<GraphvizLibraryName>& graphvizLibraries();

/// Object kinds of cgraph as the wrapper names them; the binding passes cgraph's numbers.
enum class GVObjKind { graph, node, outEdge, inEdge, edge };
int cgraphKindNumber(GVObjKind kind);

/// Number of entry-point slots and their names, in slot order.
inline constexpr int kGraphvizEntryCount = 58;
const std::array<const char*, kGraphvizEntryCount>& graphvizEntryNames();

/// Untyped handles of Graphviz objects (graph, node, edge, attribute symbol, context).
using GVHandle = void*;

/// The loaded libraries and their entry points. One instance serves a program (the viewer's
/// window owns it through its context); tests make their own. Not thread-safe: everything
/// runs on the window thread.
class GraphvizBinding {
public:
    GraphvizBinding() = default;
    ~GraphvizBinding();
    GraphvizBinding(const GraphvizBinding&) = delete;
    GraphvizBinding& operator=(const GraphvizBinding&) = delete;

    /// \name Loading
    /// Loads each library of `libraries` (a name that does not load leaves its handle empty,
    /// the next is tried) and fills the slots from the loaded ones, first library first.
    /// True when at least one library loaded; a second call while loaded returns true at once.
    bool LoadGraphvizLibs(const std::vector<GraphvizLibraryName>& libraries);
    bool GraphvizLibsLoaded() const { return m_loaded; }
    /// Empties every slot and releases the libraries; always true.
    bool UnloadGraphvizLibs();

    /// \name Queries for tests and diagnostics
    bool hasEntry(int slot) const { return slot >= 0 && slot < kGraphvizEntryCount && m_slots[std::size_t(slot)]; }
    bool hasEntry(const char* name) const;
    int loadedLibraryCount() const;

    /// Integer of the most recent gvLayout call of any graph; -65535 before the first layout.
    int lastLayoutResult = -65535;

    /// \name Forwarders (defaults when the slot is empty or a needed handle is null)
    /// Texts are passed as C strings, an empty text as "" (never a null pointer).
    GVHandle gvContext();
    int gvLayout(GVHandle context, GVHandle graph, const std::string& engine);
    int gvFreeContext(GVHandle context);
    void gvFreeRenderData(char* data);
    int gvRenderData(GVHandle context, GVHandle graph, const std::string& format, char** data, unsigned int* length);
    int gvRenderFilename(GVHandle context, GVHandle graph, const std::string& format, const std::string& fileName);
    int gvRender(GVHandle context, GVHandle graph, const std::string& format);
    int gvFreeLayout(GVHandle context, GVHandle graph);
    GVHandle agmemread(const std::string& dotText);
    int agclose(GVHandle graph);
    GVHandle agnode(GVHandle graph, const std::string& name, bool create);
    GVHandle agidnode(GVHandle graph, std::uint64_t id, bool create);
    GVHandle agfstnode(GVHandle graph);
    GVHandle agnxtnode(GVHandle graph, GVHandle node);
    GVHandle agedge(GVHandle graph, GVHandle tail, GVHandle head, const std::string& name, bool create);
    GVHandle agidedge(GVHandle graph, GVHandle tail, GVHandle head, std::uint64_t id, bool create);
    GVHandle agfstin(GVHandle graph, GVHandle node);
    GVHandle agnxtin(GVHandle graph, GVHandle edge);
    GVHandle agfstout(GVHandle graph, GVHandle node);
    GVHandle agnxtout(GVHandle graph, GVHandle edge);
    GVHandle agfstedge(GVHandle graph, GVHandle node);
    GVHandle agnxtedge(GVHandle graph, GVHandle edge, GVHandle node);
    GVHandle agsubg(GVHandle graph, const std::string& name, bool create);
    GVHandle agidsubg(GVHandle graph, std::uint64_t id, bool create);
    GVHandle agfstsubg(GVHandle graph);
    GVHandle agnxtsubg(GVHandle subgraph);
    GVHandle agparent(GVHandle graph);
    GVHandle agattr(GVHandle graph, GVObjKind kind, const std::string& name, const std::string& value);
    GVHandle agattrsym(GVHandle object, const std::string& name);
    std::string agget(GVHandle object, const std::string& name);
    std::string agxget(GVHandle object, GVHandle symbol);
    int agset(GVHandle object, const std::string& name, const std::string& value);
    int agxset(GVHandle object, GVHandle symbol, const std::string& value);
    int agsafeset(GVHandle object, const std::string& name, const std::string& value, const std::string& def);
    GVHandle agroot(GVHandle object);
    int agcontains(GVHandle graph, GVHandle object);
    std::string agnameof(GVHandle object);
    int agdelete(GVHandle graph, GVHandle object);
    int agdelsubg(GVHandle graph, GVHandle subgraph);
    int agdelnode(GVHandle graph, GVHandle node);
    int agdeledge(GVHandle graph, GVHandle edge);
    int agobjkind(GVHandle object);
    int agnnodes(GVHandle graph);
    int agnedges(GVHandle graph);
    int agnsubg(GVHandle graph);
    int agdegree(GVHandle graph, GVHandle node, bool in, bool out);
    int agcountuniqedges(GVHandle graph, GVHandle node, bool in, bool out);

private:
    template <typename Fn>
    Fn entry(int slot) const;

    std::array<void*, kGraphvizEntryCount> m_slots{};
    std::vector<void*> m_libraries;  ///< one per list entry, null when it did not load
    bool m_loaded = false;
};

}  // namespace aux
