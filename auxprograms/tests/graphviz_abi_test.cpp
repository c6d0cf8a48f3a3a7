// graphviz_abi_test.cpp: the binding declares the Graphviz entry points itself (it never links
// Graphviz). This file compiles those declarations' scalar shapes against the installed headers,
// so a Graphviz whose signatures changed (gvRenderData's length became size_t* in later
// releases) fails the build here instead of corrupting memory at run time. Nothing is linked:
// only the declared types are looked at.
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace {

static_assert(std::is_same_v<decltype(&gvRenderData), int (*)(GVC_t*, Agraph_t*, const char*, char**, unsigned int*)>,
              "gvRenderData's length type changed: revisit fn_gvRenderData in libGraphviz_dynlite.cpp");
static_assert(std::is_same_v<decltype(&gvLayout), int (*)(GVC_t*, Agraph_t*, const char*)>);
static_assert(std::is_same_v<decltype(&gvRenderFilename), int (*)(GVC_t*, Agraph_t*, const char*, const char*)>);
static_assert(std::is_same_v<decltype(&gvFreeRenderData), void (*)(char*)>);
static_assert(std::is_same_v<decltype(&agmemread), Agraph_t* (*)(const char*)>);
static_assert(std::is_same_v<decltype(&agnode), Agnode_t* (*)(Agraph_t*, char*, int)>);
static_assert(std::is_same_v<decltype(&agidnode), Agnode_t* (*)(Agraph_t*, IDTYPE, int)>);
static_assert(std::is_same_v<IDTYPE, std::uint64_t>);
static_assert(std::is_same_v<decltype(&agedge), Agedge_t* (*)(Agraph_t*, Agnode_t*, Agnode_t*, char*, int)>);
static_assert(std::is_same_v<decltype(&agattr), Agsym_t* (*)(Agraph_t*, int, char*, char*)>);
static_assert(std::is_same_v<decltype(&agsafeset), int (*)(void*, char*, char*, char*)>);
static_assert(std::is_same_v<decltype(&agdelsubg), long (*)(Agraph_t*, Agraph_t*)>);
static_assert(std::is_same_v<decltype(&agdegree), int (*)(Agraph_t*, Agnode_t*, int, int)>);
static_assert(std::is_same_v<decltype(&agobjkind), int (*)(void*)>);

TEST(GraphvizAbi, DeclarationsMatchTheInstalledHeaders) { SUCCEED(); }

}  // namespace
