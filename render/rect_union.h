// The pixels that a set of rectangles covers, in one canonical form.
#pragma once

#include <vector>

#include "render/geometry.h"

namespace render {

// The union of `rects` as a scan of its pixel rows finds it: each row cut
// into maximal runs of covered pixels, and a run stacked onto the one above
// for as long as the rows below repeat it exactly. Ordered by Top, then Left.
// Any two sets of rectangles that cover the same pixels give the same list.
// Rectangles without area cover nothing. Works on the rectangles' edges, not
// on pixels: time and memory grow with the number of rectangles, not with
// their size.
std::vector<PixelRect> UnionAsRowRuns(const std::vector<PixelRect>& rects);

}  // namespace render
