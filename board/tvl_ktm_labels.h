// board/tvl_ktm_labels.h: keeping the number and text labels of a sketch off each other. After the
// labels have taken their own places (a surface number at the middle of its segment, a dimension
// text by the middle of its main line), a label that covers another one moves to the nearest free
// place by its own line: a dimension text slides along its main line or goes to its other side, a
// surface number goes to another side of its segment or slides along it. Where no place is free the
// label takes the one that is covered least. A label is kept clear by the room it takes on the
// screen (its frame and its text in the font it is painted in), which may be more than its box.
// Only the labels' boxes on the canvas move: the places
// the engineer gave and everything the tables and files take from a dimension stay as they were.
#pragma once

#include <vector>

namespace tvl {

class TOperFrame;

/// A label box in canvas pixels.
struct TLabelRect {
    int left = 0, top = 0, width = 0, height = 0;
};

/// Where one label may go, best first; the first place is the label's own default place.
struct TLabelChoices {
    std::vector<TLabelRect> places;
    /// Put there by the engineer: the label stays at its first place and the others keep clear of it.
    bool fixed = false;
};

/// Pixels two boxes share.
long LabelOverlapArea(const TLabelRect& a, const TLabelRect& b);

/// The place (an index into its places) each label gets. The fixed labels come first, then the
/// others, those with fewer places first: each keeps the first of its places that covers no label
/// placed before it and stays inside its bounds, else the place covered least. A label still
/// covered then gets a few more tries against all the others: the first place free of them, or a
/// place whose occupants can each go to a free place of their own, else the least covered. A
/// label's bounds are `view` when its default place lies inside the view, else `drawing`. The
/// result depends on the input only.
std::vector<int> ChooseLabelPlaces(const std::vector<TLabelChoices>& labels, const TLabelRect& view,
                                   const TLabelRect& drawing);

/// The shown ID labels of the sketch (surface numbers, dimension texts) put at their own places and
/// then moved off each other at the sketch's present scale. With `fromOwnPlaces` false the labels
/// start from where they stand (the label zoom has just moved them by its own rule).
void SpreadOperFrameLabels(TOperFrame& o, bool fromOwnPlaces = true);

/// The shown numbers of the red part-drawing lines of the active sketch, centred on their lines,
/// moved off each other and off the sketch's own labels (which stay) along their lines.
void SpreadRedLineLabels(TOperFrame& o);

}  // namespace tvl
