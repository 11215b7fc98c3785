// The reference for the drawing's rectangle outlines: a scan of pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "render/geometry.h"
#include "render/rgb_raster.h"

namespace rendertest {

// Maximal runs of covered pixels in each row, stacked while the rows below
// repeat them exactly; ordered by top, then left.
inline std::vector<render::PixelRect> TracePixels(
    std::int32_t width, std::int32_t height,
    const std::function<bool(std::int32_t x, std::int32_t y)>& covered) {
  std::vector<render::PixelRect> boxes;
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> open, next;  // run -> top
  for (std::int32_t y = 0; y <= height; ++y) {
    next.clear();
    for (std::int32_t x = 0; y < height && x < width;) {
      if (!covered(x, y)) {
        ++x;
        continue;
      }
      std::int32_t end = x;
      while (end < width && covered(end, y)) ++end;
      const auto found = open.find({x, end});
      next.emplace(std::make_pair(x, end), found == open.end() ? y : found->second);
      x = end;
    }
    for (const auto& [run, top] : open)
      if (!next.count(run)) boxes.push_back(render::PixelRect::FromLtrb(run.first, top, run.second, y));
    open.swap(next);
  }
  std::sort(boxes.begin(), boxes.end(), [](const render::PixelRect& a, const render::PixelRect& b) {
    return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
  });
  return boxes;
}

// The pixels of `raster` in `colour` (0x00BBGGRR), traced.
inline std::vector<render::PixelRect> TraceColour(const render::RgbRaster& raster,
                                                  std::uint32_t colour) {
  return TracePixels(raster.Width(), raster.Height(), [&](std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = raster.Row(y) + 3 * static_cast<std::size_t>(x);
    return p[0] == (colour & 0xFF) && p[1] == (colour >> 8 & 0xFF) && p[2] == (colour >> 16 & 0xFF);
  });
}

}  // namespace rendertest

namespace render {
inline std::ostream& operator<<(std::ostream& os, const PixelRect& r) {
  return os << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}
}  // namespace render
