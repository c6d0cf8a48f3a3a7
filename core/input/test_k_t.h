// core/input/test_k_t.h: consistency tests of the drawing and technology tables.
//
// Run once a table has been read, before any chain is computed: drawing surfaces produced by
// the technology and technological surfaces on the drawing, start surfaces produced before,
// allowances and minimum allowances, control-card and runout surfaces, and the structure of a
// dimension graph (one dimension per end surface, no closed loop, a root). Every finding is a
// coded message with the table cell it concerns; only `ztest` changes data (the allowance count
// and the minimum allowances).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace core {

struct RunContext;
struct com_tmr;

/// Modes of the graph-structure test and the codes each raises. The callers: 1 the drawing
/// graph of a direction, 101 the drawing graph of the runout pre-pass, 11 the control-card
/// graph, 2 the sorted technological dimensions, 22 the same in the runout pre-pass.
struct KtestMode {
    int mode;
    const char* sameEnd;   ///< two edges with the same end vertex
    const char* loop;      ///< a loop through an edge
    const char* root;      ///< no root (nullptr: root test without message or not run)
    const char* rootNone;  ///< mode 22: before `root` when the root list is empty
    const char* rootMany;  ///< mode 22: before `root` when roots are listed
    bool rootTest;         ///< the root test runs
    bool drawingRows;      ///< rows from the drawing table (`tkrline`) and a "#" line first
};
/// The entry of a mode; nullptr for a mode no caller passes.
const KtestMode* ktest_mode(int mode);

inline constexpr int kKtest1Loop = 777;      ///< a directed loop runs through the start edge
inline constexpr int kKtest1SelfLoop = 888;  ///< mark of a start edge with equal ends
inline constexpr int kKtest1DeadEnd = -777;  ///< mark of an edge that leads nowhere

/// Loop search from edge `startEdge` (1-based) over start[k] -> end[k]: kKtest1Loop or 0;
/// `marks` (one per edge) receives the walk depth of each edge on the loop, kKtest1DeadEnd for
/// dead ends, kKtest1SelfLoop for a start edge with equal ends, 0 elsewhere.
int ktest1(std::span<const std::int16_t> start, std::span<const std::int16_t> end, std::vector<int>& marks,
           int startEdge);

/// Structure of the graph start[k] -> end[k] (k = 0..n-1) with the codes of `mode`. `p` is the
/// parameter of the root message; `lines` the table row of each edge (modes 2, 11, 22); the
/// drawing modes take the rows `tkrline` of the run's drawing data.
void ktest(RunContext& ctx, std::int16_t p, std::span<const std::int16_t> start, std::span<const std::int16_t> end,
           std::span<const std::int16_t> lines, std::int16_t column, int mode);

/// Every drawing surface is produced by a technological dimension (T264, W265, W266, K265).
void tktest1(RunContext& ctx);
/// Every technological surface exists on the drawing (T141).
void tktest2(RunContext& ctx);
/// Start surfaces produced before (WFLT, T149, W169), allowances and minimum allowances (T140,
/// T145); sets the allowance count `iz`. `graph` (the rows of possible technological dimensions)
/// is tested too when OPTIMIZATION is 1 and it is given.
void ztest(RunContext& ctx, const com_tmr* graph);
/// Runout pre-pass: every technological surface ends a runout-pass dimension (T14B, T142).
void testbb(RunContext& ctx);
/// Control-card dimensions against the drawing, the runout pass and the technology (T142, T150,
/// T151, T152).
void test1kk(RunContext& ctx);
/// One surface against the runout-pass dimensions: `code` when the first that ends on it is an
/// axis. K codes carry the first two integers, T codes all three.
void bientest(RunContext& ctx, std::string_view code, std::int16_t surface, std::int16_t i1, std::int16_t i2,
              std::int16_t i3, std::int16_t row, std::int16_t column);

}  // namespace core
