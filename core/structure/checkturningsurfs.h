// core/structure/checkturningsurfs.h: small services of the tolerance calculation: which
// surfaces no operation after the blank machines, whether a link's base is machined before it,
// the extra message lines of a failing chain, and the warn-once marks of the final check.
#pragma once

#include "core/structure/structure_blocks.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace core {

/// Surfaces of the part that no technological dimension after the blank's operation machines,
/// as a trimmed list of numbers (132 characters at most; blank when none).
std::string checkall_not_turningsurfs(StructureContext& ctx);
/// Blank when the link's base is machined or used as a base after the blank's operation up to
/// row j; otherwise the base's number (always the number for a link of the blank's operation).
std::string checkturningsurfsbefore(StructureContext& ctx, int op, int base, int surf, int j);
/// The larger of the first positions of surf among tk(1..row-1) and th(1..row-1); 0 when in
/// neither.
int issurfturningbeforeorexistinzag(const StructureContext& ctx, int row, int surf);

/// The answers of issurfturningbeforeorexistinzag from the first row of each surface in tk and
/// th, noted in one walk down the rows (as far as the questions have reached) instead of a scan
/// per question. What it noted stays valid while tk and th keep their rows: clear() it wherever
/// they may have changed (the run's steps clear it before each report of the results, which
/// asks it once a row and changes neither).
class TurningRowIndex {
public:
    int position(const StructureContext& ctx, int row, int surf);
    void clear();

private:
    /// The first rows of the surfaces of one column: by number from 0 up to the largest noted,
    /// and the few below 0 in a list; 0 is none yet.
    struct FirstRows {
        std::vector<std::int16_t> byNumber;
        std::vector<std::pair<int, std::int16_t>> below;
        void note(int surf, long row);
        int of(int surf) const;
        void clear();
    };

    FirstRows tk_, th_;
    long walked_ = 0;  ///< rows 1..walked_ noted
};
/// Writes the equation of chain k and its values (with the runout part when runout is not 0)
/// as the extra lines of the next coded message. h, k2 are the closing link's surfaces, or
/// become the row of the chain's last link and 0 for an allowance with a runout part.
void msg_chain_err_1_line(StructureContext& ctx, int& h, int& k2, int k, float sum, float runout, bool isallowance);
/// True when pass is 0 or chain k was not warned yet; a true answer marks the chain.
bool checkfirsttimewarn(StructureContext& ctx, int pass, int k);

}  // namespace core
