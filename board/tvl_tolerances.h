// board/tvl_tolerances.h: the tolerances of the boards in one place: how near two coordinates or
// a value must come to count as the same, as zero or as unset. All are in the model units of the
// contour file (millimetres of the part) and of the type the compared values have.
#pragma once

namespace tvl {

/// Two points of a sketch are the same point when both coordinates differ by less than this
/// (the ends of a cone side, a corner of two lines).
inline constexpr float kBoardPointTolerance = 0.0001f;
/// A coordinate is unset (the -65535 marker) when it is not more than this above the marker.
inline constexpr double kUnsetCoordinateSlack = 0.001;
/// An axis whose end lies less than this above its start counts as horizontal.
inline constexpr double kHorizontalAxe = 0.0001;
/// A header extent below this is no extent: the metric coefficient stays 1.
inline constexpr double kMinHeaderExtent = 0.01;
/// Part nominals at or below this are no nominal for the calibration of the made-up metrics.
inline constexpr float kNominalAboutZero = 0.0001f;
/// Shortest extent of a band that still makes a solid: a machined segment running along the
/// shift direction has no face to mark (its strip would have no area).
inline constexpr double kMinBandSpan = 1.0e-4;

}  // namespace tvl
