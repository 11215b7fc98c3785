#include "render/rect_union.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace render {
namespace {

struct Run {
  std::int32_t Left, Right;  // Right exclusive
  std::int32_t Top;          // first pixel row of the stack this run extends
};

// The covered runs of a band of pixel rows that the same rectangles cross:
// their spans, overlapping or touching ones joined, ordered by Left.
void BandRuns(std::vector<Run>& spans) {
  std::sort(spans.begin(), spans.end(),
            [](const Run& a, const Run& b) { return a.Left < b.Left; });
  std::size_t kept = 0;
  for (const Run& s : spans) {
    if (kept > 0 && s.Left <= spans[kept - 1].Right) {
      spans[kept - 1].Right = std::max(spans[kept - 1].Right, s.Right);
    } else {
      spans[kept++] = s;
    }
  }
  spans.resize(kept);
}

}  // namespace

std::vector<PixelRect> UnionAsRowRuns(const std::vector<PixelRect>& rects) {
  std::vector<PixelRect> byTop;
  byTop.reserve(rects.size());
  for (const PixelRect& r : rects)
    if (r.Width() > 0 && r.Height() > 0) byTop.push_back(r);
  std::sort(byTop.begin(), byTop.end(),
            [](const PixelRect& a, const PixelRect& b) { return a.Top < b.Top; });

  // Between two neighbouring edges every pixel row is crossed by the same
  // rectangles, so the rows of such a band have the same runs.
  std::vector<std::int32_t> edges;
  edges.reserve(2 * byTop.size());
  for (const PixelRect& r : byTop) {
    edges.push_back(r.Top);
    edges.push_back(r.Bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<PixelRect> out;
  std::vector<const PixelRect*> crossing;
  std::vector<Run> open;  // the previous band's runs, ordered by Left
  std::vector<Run> runs;
  std::size_t next = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const std::int32_t y = edges[i];
    std::erase_if(crossing, [y](const PixelRect* r) { return r->Bottom <= y; });
    for (; next < byTop.size() && byTop[next].Top == y; ++next) crossing.push_back(&byTop[next]);

    runs.clear();
    for (const PixelRect* r : crossing) runs.push_back({r->Left, r->Right, y});
    BandRuns(runs);

    // A run that the band above had exactly goes on with that stack; every
    // other stack of the band above ends here.
    std::size_t k = 0;
    for (Run& run : runs) {
      while (k < open.size() && open[k].Left < run.Left) {
        const Run& o = open[k++];
        out.push_back(PixelRect::FromLtrb(o.Left, o.Top, o.Right, y));
      }
      if (k < open.size() && open[k].Left == run.Left) {
        const Run& o = open[k++];
        if (o.Right == run.Right)
          run.Top = o.Top;
        else
          out.push_back(PixelRect::FromLtrb(o.Left, o.Top, o.Right, y));
      }
    }
    for (; k < open.size(); ++k)
      out.push_back(PixelRect::FromLtrb(open[k].Left, open[k].Top, open[k].Right, y));
    open.swap(runs);
  }
  // The last edge is the bottom of every rectangle, so nothing is open here.

  std::sort(out.begin(), out.end(), [](const PixelRect& a, const PixelRect& b) {
    return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
  });
  return out;
}

}  // namespace render
