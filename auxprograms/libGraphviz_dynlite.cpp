// libGraphviz_dynlite.cpp: loading the Graphviz libraries with dlopen and the guarded forwarders.
#include "auxprograms/libGraphviz_dynlite.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace aux {

namespace {

// Slot numbers (0-based) of the entry points, in the fixed order of the table below.
enum Slot : int {
    // The position of a name here is its index in kEntryNames and in m_slots, so insert or move an
    // entry in both lists together. A mismatch compiles, and then a forwarder calls some other
    // function through the wrong signature.
    s_gvContext,
    s_gvLayout,
    s_gvFreeContext,
    s_gvFreeRenderData,
    s_gvRenderData,
    s_gvRenderFilename,
    s_gvRender,
    s_gvFreeLayout,
    s_agmemread,
    s_agclose,
    s_agopen,
    s_agnode,
    s_agidnode,
    s_agsubnode,
    s_agfstnode,
    s_agnxtnode,
    s_aglstnode,
    s_agprvnode,
    s_agsubrep,
    s_agnodebefore,
    s_agedge,
    s_agidedge,
    s_agsubedge,
    s_agfstin,
    s_agnxtin,
    s_agfstout,
    s_agnxtout,
    s_agfstedge,
    s_agnxtedge,
    s_agsubg,
    s_agidsubg,
    s_agfstsubg,
    s_agnxtsubg,
    s_agparent,
    s_agattr,
    s_agattrsym,
    s_agnxtattr,
    s_agcopyattr,
    s_agget,
    s_agxget,
    s_agset,
    s_agxset,
    s_agsafeset,
    s_agraphof,
    s_agroot,
    s_agcontains,
    s_agnameof,
    s_agrelabel_node,
    s_agdelete,
    s_agdelsubg,
    s_agdelnode,
    s_agdeledge,
    s_agobjkind,
    s_agnnodes,
    s_agnedges,
    s_agnsubg,
    s_agdegree,
    s_agcountuniqedges,
};
// The last slot is 57, so 57 + 1 must equal 58. This catches an enumerator added or dropped
// without the count, but not two entries in swapped order, nor a name table that is too short,
// whose tail would be null pointers.
static_assert(s_agcountuniqedges + 1 == kGraphvizEntryCount);

// The exact C symbol names handed to dlsym. Index 8, the third name of the second row, is
// "agmemread" and matches s_agmemread.
const std::array<const char*, kGraphvizEntryCount> kEntryNames = {
    "gvContext", "gvLayout",     "gvFreeContext", "gvFreeRenderData", "gvRenderData", "gvRenderFilename",
    "gvRender",  "gvFreeLayout", "agmemread",     "agclose",          "agopen",       "agnode",
    "agidnode",  "agsubnode",    "agfstnode",     "agnxtnode",        "aglstnode",    "agprvnode",
    "agsubrep",  "agnodebefore", "agedge",        "agidedge",         "agsubedge",    "agfstin",
    "agnxtin",   "agfstout",     "agnxtout",      "agfstedge",        "agnxtedge",    "agsubg",
    "agidsubg",  "agfstsubg",    "agnxtsubg",     "agparent",         "agattr",       "agattrsym",
    "agnxtattr", "agcopyattr",   "agget",         "agxget",           "agset",        "agxset",
    "agsafeset", "agraphof",     "agroot",        "agcontains",       "agnameof",     "agrelabel_node",
    "agdelete",  "agdelsubg",    "agdelnode",     "agdeledge",        "agobjkind",    "agnnodes",
    "agnedges",  "agnsubg",      "agdegree",      "agcountuniqedges",
};

// Our own declarations of the C entry points, as the Debian build (Graphviz 2.42/2.43) exports
// them. Handles are opaque; texts are char* because cgraph declares most of them non-const (it
// does not write to them). gvRenderData's length is `unsigned int*` in this Graphviz line;
// later releases changed it to size_t*, so a newer library needs this declaration revisited.
using IdType = std::uint64_t;
extern "C" {
using fn_gvContext = void* (*)();
using fn_gvLayout = int (*)(void*, void*, const char*);
using fn_gvFreeContext = int (*)(void*);
using fn_gvFreeRenderData = void (*)(char*);
using fn_gvRenderData = int (*)(void*, void*, const char*, char**, unsigned int*);
using fn_gvRenderFilename = int (*)(void*, void*, const char*, const char*);
using fn_gvRender = int (*)(void*, void*, const char*, std::FILE*);
using fn_gvFreeLayout = int (*)(void*, void*);
using fn_agmemread = void* (*)(const char*);
using fn_agclose = int (*)(void*);
using fn_agnode = void* (*)(void*, char*, int);
using fn_agidnode = void* (*)(void*, IdType, int);
using fn_graph = void* (*)(void*);
using fn_graph_obj = void* (*)(void*, void*);
using fn_agedge = void* (*)(void*, void*, void*, char*, int);
using fn_agidedge = void* (*)(void*, void*, void*, IdType, int);
using fn_agnxtedge = void* (*)(void*, void*, void*);
using fn_agsubg = void* (*)(void*, char*, int);
using fn_agidsubg = void* (*)(void*, IdType, int);
using fn_agattr = void* (*)(void*, int, char*, char*);
using fn_agattrsym = void* (*)(void*, char*);
using fn_agget = char* (*)(void*, char*);
using fn_agxget = char* (*)(void*, void*);
using fn_agset = int (*)(void*, char*, char*);
using fn_agxset = int (*)(void*, void*, char*);
using fn_agsafeset = int (*)(void*, char*, char*, char*);
using fn_agnameof = char* (*)(void*);
using fn_int_graph_obj = int (*)(void*, void*);
using fn_agdelsubg = long (*)(void*, void*);
using fn_int_obj = int (*)(void*);
using fn_agdegree = int (*)(void*, void*, int, int);
}

// The pointer lives only as long as `s` stays unchanged, which is enough for the length of one
// call. The cast holds only while the callee does not write through it.
char* text(const std::string& s) { return const_cast<char*>(s.c_str()); }
int flag(bool b) { return b ? 1 : 0; }
// A std::string must not be built from a null pointer, so null becomes an empty text. The copy
// also frees the caller from the lifetime of memory the library owns.
std::string copyText(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

// The graph library stands first because LoadGraphvizLibs asks the handles in this order, so a
// name that both can resolve comes from it.
const std::vector<GraphvizLibraryName>& graphvizLibraries()
{
    static const std::vector<GraphvizLibraryName> kLibraries = {
        {"libcgraph.so.6", "libcgraph.so"},
        {"libgvc.so.6", "libgvc.so"},
    };
    return kLibraries;
}

// Never cast the enum instead of calling this: GVObjKind::edge has the value 4 here, while cgraph
// gives a plain edge the number of an out-edge, 2.
int cgraphKindNumber(GVObjKind kind)
{
    switch (kind) {
    case GVObjKind::graph: return 0;
    case GVObjKind::node: return 1;
    case GVObjKind::outEdge: return 2;
    case GVObjKind::inEdge: return 3;
    case GVObjKind::edge: return 2;
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer; it counts
    // as a graph.
    return 0;
}

const std::array<const char*, kGraphvizEntryCount>& graphvizEntryNames() { return kEntryNames; }

// Close graphs and free contexts before the binding goes: with the slots emptied, agclose and
// gvFreeContext only answer -1 and release nothing.
GraphvizBinding::~GraphvizBinding() { UnloadGraphvizLibs(); }

// Works in two passes: first it opens every library, then it searches the opened ones for each
// name. One library is enough for true, so a caller that depends on a certain entry point asks
// hasEntry as well.
bool GraphvizBinding::LoadGraphvizLibs(const std::vector<GraphvizLibraryName>& libraries)
{
    // The list is not looked at while something is loaded; to switch to other libraries, call
    // UnloadGraphvizLibs first.
    if (m_loaded) return true;
    m_libraries.clear();
    bool any = false;
    for (const GraphvizLibraryName& lib : libraries) {
        // RTLD_NOW resolves the library's own references at once, so a broken installation fails
        // here with null and not in the middle of a layout. RTLD_LOCAL keeps its symbols from
        // serving libraries loaded later.
        void* h = lib.name.empty() ? nullptr : dlopen(lib.name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h && !lib.fallback.empty()) h = dlopen(lib.fallback.c_str(), RTLD_NOW | RTLD_LOCAL);
        // Null is stored too, keeping one element per list entry; the loops over m_libraries
        // therefore have to skip nulls.
        m_libraries.push_back(h);
        any = any || h != nullptr;
    }
    // Also taken for an empty list. The elements are all null at this point, so nothing needs
    // closing, and a later call can try again.
    if (!any) {
        m_libraries.clear();
        m_loaded = false;
        return false;
    }
    // The first handle that knows the name fills the slot and ends the search. A name found
    // nowhere leaves the slot null, and its forwarder then answers the default. Example: with only
    // libcgraph loaded, agnode works while gvLayout gives -1.
    for (int i = 0; i < kGraphvizEntryCount; ++i) {
        for (void* h : m_libraries) {
            if (!h) continue;
            if (void* p = dlsym(h, kEntryNames[std::size_t(i)])) {
                m_slots[std::size_t(i)] = p;
                break;
            }
        }
    }
    m_loaded = true;
    return true;
}

bool GraphvizBinding::UnloadGraphvizLibs()
{
    if (!m_loaded) return true;
    // The slots are emptied before the libraries close, so no slot is left pointing into code that
    // may be unmapped. lastLayoutResult is not reset and survives the unload.
    m_slots.fill(nullptr);
    m_loaded = false;
    for (void*& h : m_libraries) {
        // Each successful dlopen is paired with one dlclose; entries that did not load have
        // nothing to close.
        if (h) dlclose(h);
        h = nullptr;
    }
    m_libraries.clear();
    return true;
}

// Compares exactly, case included, by linear search; `name` must not be null. False means either a
// name outside the table or a listed one that no library supplied.
bool GraphvizBinding::hasEntry(const char* name) const
{
    for (int i = 0; i < kGraphvizEntryCount; ++i)
        if (std::strcmp(kEntryNames[std::size_t(i)], name) == 0) return hasEntry(i);
    return false;
}

// Counts the handles that are not null, not the list entries: one failure out of two gives 1.
// After an unload or a failed load the list is empty and the answer is 0.
int GraphvizBinding::loadedLibraryCount() const
{
    int n = 0;
    for (void* h : m_libraries) n += h ? 1 : 0;
    return n;
}

// Nothing checks that `Fn` fits the slot or that the slot is in range, so each forwarder must pair
// its own fn_ type with its own s_ constant. POSIX guarantees the conversion from void* to a
// function pointer for dlsym results.
template <typename Fn>
Fn GraphvizBinding::entry(int slot) const
{
    return reinterpret_cast<Fn>(m_slots[std::size_t(slot)]);
}

// Each forwarder: the default when the entry point is missing or a handle it would dereference
// is null. Graphviz does not test its arguments, so a null handle must never reach it.

GVHandle GraphvizBinding::gvContext()
{
    auto f = entry<fn_gvContext>(s_gvContext);
    // A null context is harmless further on, because gvLayout and the render forwarders then
    // answer -1. A real one is given back through gvFreeContext.
    return f ? f() : nullptr;
}
int GraphvizBinding::gvLayout(GVHandle c, GVHandle g, const std::string& engine)
{
    auto f = entry<fn_gvLayout>(s_gvLayout);
    // The skipped call is recorded as -1 as well, so -65535 keeps meaning that no layout was even
    // asked for.
    lastLayoutResult = (f && c && g) ? f(c, g, engine.c_str()) : -1;
    return lastLayoutResult;
}
int GraphvizBinding::gvFreeContext(GVHandle c)
{
    auto f = entry<fn_gvFreeContext>(s_gvFreeContext);
    return (f && c) ? f(c) : -1;
}
void GraphvizBinding::gvFreeRenderData(char* data)
{
    auto f = entry<fn_gvFreeRenderData>(s_gvFreeRenderData);
    // Meant for the buffer that gvRenderData hands out, which has to go back to the library that
    // allocated it and not to free() or delete.
    if (f && data) f(data);
}
int GraphvizBinding::gvRenderData(GVHandle c, GVHandle g, const std::string& format, char** data, unsigned int* length)
{
    auto f = entry<fn_gvRenderData>(s_gvRenderData);
    // The two output pointers are tested as well because the library writes through them. When the
    // call is skipped, *data and *length keep their old contents, so set them before calling.
    return (f && c && g && data && length) ? f(c, g, format.c_str(), data, length) : -1;
}
int GraphvizBinding::gvRenderFilename(GVHandle c, GVHandle g, const std::string& format, const std::string& fileName)
{
    auto f = entry<fn_gvRenderFilename>(s_gvRenderFilename);
    return (f && c && g) ? f(c, g, format.c_str(), fileName.c_str()) : -1;
}
int GraphvizBinding::gvRender(GVHandle c, GVHandle g, const std::string& format)
{
    auto f = entry<fn_gvRender>(s_gvRender);
    // The stream is null in every call; output to a named file goes through gvRenderFilename.
    return (f && c && g) ? f(c, g, format.c_str(), nullptr) : -1;
}
int GraphvizBinding::gvFreeLayout(GVHandle c, GVHandle g)
{
    auto f = entry<fn_gvFreeLayout>(s_gvFreeLayout);
    // Belongs before agclose: Graphviz keeps the layout data on the graph itself, and this call
    // needs the graph alive.
    return (f && c && g) ? f(c, g) : -1;
}
GVHandle GraphvizBinding::agmemread(const std::string& dotText)
{
    auto f = entry<fn_agmemread>(s_agmemread);
    // Only the C string is passed, so a zero byte inside the text ends it for the parser. Null
    // also stands for text that cgraph could not read.
    return f ? f(dotText.c_str()) : nullptr;
}
int GraphvizBinding::agclose(GVHandle g)
{
    auto f = entry<fn_agclose>(s_agclose);
    return (f && g) ? f(g) : -1;
}
GVHandle GraphvizBinding::agnode(GVHandle g, const std::string& name, bool create)
{
    auto f = entry<fn_agnode>(s_agnode);
    // With `create` false this is a pure lookup. Null can then mean no such node, a null graph or
    // a missing entry point.
    return (f && g) ? f(g, text(name), flag(create)) : nullptr;
}
GVHandle GraphvizBinding::agidnode(GVHandle g, std::uint64_t id, bool create)
{
    auto f = entry<fn_agidnode>(s_agidnode);
    return (f && g) ? f(g, id, flag(create)) : nullptr;
}
GVHandle GraphvizBinding::agfstnode(GVHandle g)
{
    auto f = entry<fn_graph>(s_agfstnode);
    return (f && g) ? f(g) : nullptr;
}
GVHandle GraphvizBinding::agnxtnode(GVHandle g, GVHandle n)
{
    auto f = entry<fn_graph_obj>(s_agnxtnode);
    // Null marks the end of the walk, and a null node gives null rather than starting over, so a
    // loop from agfstnode ends by itself on an empty graph.
    return (f && g && n) ? f(g, n) : nullptr;
}
GVHandle GraphvizBinding::agedge(GVHandle g, GVHandle t, GVHandle h, const std::string& name, bool create)
{
    auto f = entry<fn_agedge>(s_agedge);
    // The name is the edge's key and tells parallel edges apart; an empty one goes over as "", not
    // as null.
    return (f && g && t && h) ? f(g, t, h, text(name), flag(create)) : nullptr;
}
GVHandle GraphvizBinding::agidedge(GVHandle g, GVHandle t, GVHandle h, std::uint64_t id, bool create)
{
    auto f = entry<fn_agidedge>(s_agidedge);
    return (f && g && t && h) ? f(g, t, h, id, flag(create)) : nullptr;
}
GVHandle GraphvizBinding::agfstin(GVHandle g, GVHandle n)
{
    auto f = entry<fn_graph_obj>(s_agfstin);
    return (f && g && n) ? f(g, n) : nullptr;
}
GVHandle GraphvizBinding::agnxtin(GVHandle g, GVHandle e)
{
    auto f = entry<fn_graph_obj>(s_agnxtin);
    return (f && g && e) ? f(g, e) : nullptr;
}
GVHandle GraphvizBinding::agfstout(GVHandle g, GVHandle n)
{
    auto f = entry<fn_graph_obj>(s_agfstout);
    return (f && g && n) ? f(g, n) : nullptr;
}
GVHandle GraphvizBinding::agnxtout(GVHandle g, GVHandle e)
{
    auto f = entry<fn_graph_obj>(s_agnxtout);
    return (f && g && e) ? f(g, e) : nullptr;
}
GVHandle GraphvizBinding::agfstedge(GVHandle g, GVHandle n)
{
    auto f = entry<fn_graph_obj>(s_agfstedge);
    return (f && g && n) ? f(g, n) : nullptr;
}
GVHandle GraphvizBinding::agnxtedge(GVHandle g, GVHandle e, GVHandle n)
{
    auto f = entry<fn_agnxtedge>(s_agnxtedge);
    // The node is needed besides the edge: an edge sits in the lists of both its ends, and the
    // node says which list to follow.
    return (f && g && e && n) ? f(g, e, n) : nullptr;
}
GVHandle GraphvizBinding::agsubg(GVHandle g, const std::string& name, bool create)
{
    auto f = entry<fn_agsubg>(s_agsubg);
    return (f && g) ? f(g, text(name), flag(create)) : nullptr;
}
GVHandle GraphvizBinding::agidsubg(GVHandle g, std::uint64_t id, bool create)
{
    auto f = entry<fn_agidsubg>(s_agidsubg);
    return (f && g) ? f(g, id, flag(create)) : nullptr;
}
GVHandle GraphvizBinding::agfstsubg(GVHandle g)
{
    auto f = entry<fn_graph>(s_agfstsubg);
    return (f && g) ? f(g) : nullptr;
}
GVHandle GraphvizBinding::agnxtsubg(GVHandle sub)
{
    auto f = entry<fn_graph>(s_agnxtsubg);
    // The subgraph alone is enough, since cgraph finds the next sibling through its parent.
    return (f && sub) ? f(sub) : nullptr;
}
GVHandle GraphvizBinding::agparent(GVHandle g)
{
    auto f = entry<fn_graph>(s_agparent);
    return (f && g) ? f(g) : nullptr;
}
GVHandle GraphvizBinding::agattr(GVHandle g, GVObjKind kind, const std::string& name, const std::string& value)
{
    auto f = entry<fn_agattr>(s_agattr);
    // cgraph treats a null value as a question and a text as a declaration. As `value` is never
    // null here, this call declares the attribute or changes its default; to look only, use
    // agattrsym.
    return (f && g) ? f(g, cgraphKindNumber(kind), text(name), text(value)) : nullptr;
}
GVHandle GraphvizBinding::agattrsym(GVHandle obj, const std::string& name)
{
    auto f = entry<fn_agattrsym>(s_agattrsym);
    return (f && obj) ? f(obj, text(name)) : nullptr;
}
std::string GraphvizBinding::agget(GVHandle obj, const std::string& name)
{
    auto f = entry<fn_agget>(s_agget);
    // An attribute that was never declared and one that is set to an empty text both come back
    // empty; agattrsym tells them apart.
    return (f && obj) ? copyText(f(obj, text(name))) : std::string();
}
std::string GraphvizBinding::agxget(GVHandle obj, GVHandle sym)
{
    auto f = entry<fn_agxget>(s_agxget);
    return (f && obj && sym) ? copyText(f(obj, sym)) : std::string();
}
int GraphvizBinding::agset(GVHandle obj, const std::string& name, const std::string& value)
{
    auto f = entry<fn_agset>(s_agset);
    // cgraph itself answers -1 for an undeclared attribute, the same value as for a skipped call.
    // agsafeset declares it first, with `def` as the default.
    return (f && obj) ? f(obj, text(name), text(value)) : -1;
}
int GraphvizBinding::agxset(GVHandle obj, GVHandle sym, const std::string& value)
{
    auto f = entry<fn_agxset>(s_agxset);
    return (f && obj && sym) ? f(obj, sym, text(value)) : -1;
}
int GraphvizBinding::agsafeset(GVHandle obj, const std::string& name, const std::string& value, const std::string& def)
{
    auto f = entry<fn_agsafeset>(s_agsafeset);
    return (f && obj) ? f(obj, text(name), text(value), text(def)) : -1;
}
GVHandle GraphvizBinding::agroot(GVHandle obj)
{
    auto f = entry<fn_graph>(s_agroot);
    return (f && obj) ? f(obj) : nullptr;
}
int GraphvizBinding::agcontains(GVHandle g, GVHandle obj)
{
    auto f = entry<fn_int_graph_obj>(s_agcontains);
    // Three answers: -1 when not asked, otherwise cgraph's 0 or not 0. Since -1 is true in a
    // condition, compare the result and do not test it as a bool.
    return (f && g && obj) ? f(g, obj) : -1;
}
std::string GraphvizBinding::agnameof(GVHandle obj)
{
    auto f = entry<fn_agnameof>(s_agnameof);
    return (f && obj) ? copyText(f(obj)) : std::string();
}
int GraphvizBinding::agdelete(GVHandle g, GVHandle obj)
{
    auto f = entry<fn_int_graph_obj>(s_agdelete);
    // After success the object is gone and its handle must not be used again; the same holds for
    // agdelsubg, agdelnode and agdeledge.
    return (f && g && obj) ? f(g, obj) : -1;
}
int GraphvizBinding::agdelsubg(GVHandle g, GVHandle sub)
{
    auto f = entry<fn_agdelsubg>(s_agdelsubg);
    // The function type returns long, so the result is narrowed here to the int the other
    // deletions give.
    return (f && g && sub) ? int(f(g, sub)) : -1;
}
int GraphvizBinding::agdelnode(GVHandle g, GVHandle n)
{
    auto f = entry<fn_int_graph_obj>(s_agdelnode);
    return (f && g && n) ? f(g, n) : -1;
}
int GraphvizBinding::agdeledge(GVHandle g, GVHandle e)
{
    auto f = entry<fn_int_graph_obj>(s_agdeledge);
    return (f && g && e) ? f(g, e) : -1;
}
int GraphvizBinding::agobjkind(GVHandle obj)
{
    auto f = entry<fn_int_obj>(s_agobjkind);
    // The default 3 is also what cgraphKindNumber gives for inEdge, so test the handle first where
    // it may be null.
    return (f && obj) ? f(obj) : 3;
}
int GraphvizBinding::agnnodes(GVHandle g)
{
    auto f = entry<fn_int_obj>(s_agnnodes);
    // The three counters answer 0 and not -1, so a missing graph behaves like an empty one in a
    // loop bound or a sum.
    return (f && g) ? f(g) : 0;
}
int GraphvizBinding::agnedges(GVHandle g)
{
    auto f = entry<fn_int_obj>(s_agnedges);
    return (f && g) ? f(g) : 0;
}
int GraphvizBinding::agnsubg(GVHandle g)
{
    auto f = entry<fn_int_obj>(s_agnsubg);
    return (f && g) ? f(g) : 0;
}
int GraphvizBinding::agdegree(GVHandle g, GVHandle n, bool in, bool out)
{
    auto f = entry<fn_agdegree>(s_agdegree);
    return (f && g && n) ? f(g, n, flag(in), flag(out)) : -1;
}
int GraphvizBinding::agcountuniqedges(GVHandle g, GVHandle n, bool in, bool out)
{
    auto f = entry<fn_agdegree>(s_agcountuniqedges);
    // The default is 0 here but -1 in agdegree, although both take the same arguments; only
    // agdegree shows that the question could not be asked.
    return (f && g && n) ? f(g, n, flag(in), flag(out)) : 0;
}

}  // namespace aux
