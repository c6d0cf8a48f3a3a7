// core/structure/getcep_m.h: questions about the chains of the current direction: the last
// member, the name of the closing link, the equation texts with labels or tolerances, the
// runout terms of a ring chain, and the type of a surface. Texts are CP866 bytes, fixed length.
#pragma once

#include "core/structure/structure_blocks.h"

#include <string>

namespace core {

/// Length of the equation texts.
inline constexpr std::size_t kEquationTextLen = 255;
/// Length of the closing-link names.
inline constexpr std::size_t kClosingNameLen = 13;

/// The highest technological dimension k with tmr(j, k) not 0, else 0.
int getlastmember(const StructureContext& ctx, int j);
/// The same over the rows as first found (before runout pairs and signs).
int getlastmember_no_ud_bien(const StructureContext& ctx, int j);
/// 13-character name of the closing link of chain j: " K(kh-kk)" or " Z(zh/op)".
std::string getzam(StructureContext& ctx, int j);
/// The name getzam gives a closing link already looked up: kind 1 the allowance at `index` of the
/// allowance lists with `last` its chain's last member, any other kind the drawing dimension at
/// `index` of the drawing lists.
std::string closingLinkName(const StructureContext& ctx, int kind, int index, int last);
/// Number of the closing link of chain j among the allowances or the drawing dimensions.
int getzamkindex(StructureContext& ctx, int j);
/// For an allowance chain: its surface and, when the row has a member, the operation of its
/// last member and the member; operation -2 and surface -1 otherwise.
void getz_nop_tk(StructureContext& ctx, int j, int& operation, int& surface, int& member);
/// " Z(surface/operation)", 13 characters.
std::string getzstr_via_nop_tk(int operation, int surface);
/// Equation of chain j with the labels of its members ("name=+L1  -L2  ..."), 255 characters.
std::string getcep(StructureContext& ctx, int j);
/// Equation of chain j with tolerances (" Z = t1 +t2/2 ..."), 255 characters.
std::string getcepval(StructureContext& ctx, int j);
/// Runout terms ("+b7  +b12 ...") of the ring chain of pair (p, q), or of the ring chain of
/// allowances of technology line p when q is 0; blank when none.
std::string getbien(const StructureContext& ctx, int p, int q);
/// Type code of surface s: that of the first drawing dimension ending at s, else that of the
/// start surface of the drawing graph.
int getktype(const StructureContext& ctx, int s);

}  // namespace core
