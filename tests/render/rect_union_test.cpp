/*
 * Checks that UnionAsRowRuns turns a heap of rectangles into the list a pixel scan would give.
 * Each pixel row is cut into its longest covered runs, and a run with the same left and right edge
 * in the next row is joined to it as one taller box. Boxes are listed by top edge, then by left
 * edge. A table fixes small cases by hand, and random heaps are then compared with TracePixels,
 * which asks Covers about single pixels.
 */
#include "render/rect_union.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/pixel_trace.h"

namespace {

using render::PixelRect;
using render::UnionAsRowRuns;

PixelRect R(int left, int top, int right, int bottom) {
  return PixelRect::FromLtrb(left, top, right, bottom);
}

// Right and bottom edges are exclusive, so a rectangle with equal or reversed edges covers
// nothing: no x is both at least 5 and below 3.
bool Covers(const std::vector<PixelRect>& rects, int x, int y) {
  for (const PixelRect& r : rects)
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
  return false;
}

TEST(RectUnion, JoinsStacksAndSplitsLikeAPixelScan) {
  struct Case {
    std::vector<PixelRect> rects;
    std::vector<PixelRect> runs;
    const char* why;
  } cases[] = {
      {{}, {}, "nothing"},
      {{R(1, 1, 1, 5), R(2, 2, 6, 2), R(5, 5, 3, 9)}, {}, "no area, no pixels"},
      {{R(0, 0, 2, 3), R(2, 0, 5, 3)}, {R(0, 0, 5, 3)}, "side by side: one run"},
      {{R(0, 0, 4, 2), R(0, 2, 4, 5)}, {R(0, 0, 4, 5)}, "one above the other: one stack"},
      {{R(0, 0, 4, 2), R(0, 2, 3, 5)}, {R(0, 0, 4, 2), R(0, 2, 3, 5)}, "narrower below: two"},
      {{R(0, 0, 2, 4), R(1, 1, 3, 3)},
       {R(0, 0, 2, 1), R(0, 1, 3, 3), R(0, 3, 2, 4)},
       "overlap widens the middle rows"},
      {{R(0, 0, 1, 4), R(3, 0, 4, 4), R(0, 1, 4, 2)},
       {R(0, 0, 1, 1), R(3, 0, 4, 1), R(0, 1, 4, 2), R(0, 2, 1, 4), R(3, 2, 4, 4)},
       "a crossbar"},
      {{R(0, 0, 2, 2), R(0, 3, 2, 5)}, {R(0, 0, 2, 2), R(0, 3, 2, 5)}, "a gap row ends a stack"},
      {{R(2, 2, 4, 4), R(2, 2, 4, 4)}, {R(2, 2, 4, 4)}, "the same rectangle twice"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnionAsRowRuns(c.rects), c.runs) << c.why;
}

// Random heaps of rectangles, many touching or overlapping: the same list as
// a scan of the pixels they cover.
TEST(RectUnion, EqualsThePixelScanOfRandomRectangles) {
  std::mt19937 rng(15);
  constexpr int kSide = 24;
  for (int trial = 0; trial < 400; ++trial) {
    // Positions start at -1 and sizes may be 0 or -1, so negative coordinates and rectangles
    // without area occur too.
    std::uniform_int_distribution<int> count(0, 12), at(-1, kSide), size(-1, 9);
    std::vector<PixelRect> rects;
    for (int n = count(rng); n > 0; --n) {
      const int x = at(rng), y = at(rng);
      rects.push_back(R(x, y, x + size(rng), y + size(rng)));
    }
    // The scan begins at 0, so it looks at everything moved by 2. The farthest exclusive edge is
    // 24 + 9 + 2 = 35, inside the 36 pixels scanned.
    const auto expected = rendertest::TracePixels(
        kSide + 12, kSide + 12, [&](int x, int y) { return Covers(rects, x - 2, y - 2); });
    // The union gets the original coordinates and only its result is moved, so negative positions
    // are put to the test.
    std::vector<PixelRect> shifted = UnionAsRowRuns(rects);
    for (PixelRect& r : shifted) r = R(r.Left + 2, r.Top + 2, r.Right + 2, r.Bottom + 2);
    ASSERT_EQ(shifted, expected) << "trial " << trial;
  }
}

}  // namespace
