// core/results/drchema_m.h: the pseudo-graphic dimension schemes of a direction for the report:
// the technological dimensions (one line each, with operation and allowance marks) and the
// drawing dimensions (with their nominals), drawn over the finished part's surfaces as columns
// in the order of their coordinates, in the box-drawing characters of code page 866.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/results/results_blocks.h"

namespace core {

/// Draws both pictures with W characters a line (after the record's leading blank) and
/// repeats the head of the first picture every R lines. A picture that stops early (W301,
/// W302, W252) still closes the scheme font with " @0".
void drchema(ResultsContext& rc, std::int16_t W, std::int16_t R);

/// Spacing of the column positions xx (rounded when used) into left..right with at least
/// step + 1 between neighbours; 1 when they do not fit, else 0.
int stroy(std::vector<float>& xx, int right, int left, int step);

/// The picture width the run control passes: 132 up to 28 drawing dimensions, else 2 ik + 21.
std::int16_t drchemaWidth(std::int16_t ik);

}  // namespace core
