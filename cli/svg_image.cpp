/*
 * Draws the symbol into an RGB raster, reads the bars back from its pixels as rectangles and
 * writes them as one SVG path over a background rectangle. RenderSvg fits the symbol to the
 * raster's own size to learn the module width; lengths in the viewBox, the background and the path
 * are pixel counts divided by it. The document grows in a local string that reaches the caller's
 * only at the end, so an error return leaves that text untouched.
 */
#include "cli/svg_image.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "render/geometry.h"
#include "render/rgb_raster.h"

namespace cli {
namespace {

struct Box {
  std::int32_t X0, Y0, X1, Y1;  // pixels, right and bottom exclusive
};

// The painted bars of `raster` as rectangles: runs of bar pixels in each row,
// stacked while the rows below repeat them exactly. Tracing the very picture
// the PNG writer gets keeps both formats the same geometry.
std::vector<Box> TraceBars(const render::RgbRaster& raster, std::uint32_t colour) {
  // The colour holds red in its lowest byte: 0xFF8000 means red 0x00, green 0x80, blue 0xFF.
  const std::uint8_t red = colour & 0xFF;
  const std::uint8_t green = colour >> 8 & 0xFF;
  const std::uint8_t blue = colour >> 16 & 0xFF;
  std::vector<Box> boxes;
  // Keyed by both edges of a run, so a bar that widens by one pixel closes its rectangle and opens
  // another.
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> open;  // run -> first row
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> next;
  // One pass goes beyond the last row: it finds no runs, and so closes the rectangles that reach
  // the bottom edge.
  for (std::int32_t y = 0; y <= raster.Height(); ++y) {
    next.clear();
    if (y < raster.Height()) {
      const std::uint8_t* row = raster.Row(y);
      std::int32_t x = 0;
      while (x < raster.Width()) {
        auto isBar = [&](std::int32_t i) {
          const std::uint8_t* p = row + 3 * static_cast<std::size_t>(i);
          return p[0] == red && p[1] == green && p[2] == blue;
        };
        if (!isBar(x)) {
          ++x;
          continue;
        }
        std::int32_t end = x;
        while (end < raster.Width() && isBar(end)) ++end;
        const auto run = std::make_pair(x, end);
        const auto found = open.find(run);
        // A run also present in the row above keeps its first row. Pixels 4 to 7 painted in rows 0
        // to 2 but not in row 3 give the box {4, 0, 8, 3}.
        next.emplace(run, found == open.end() ? y : found->second);
        x = end;
      }
    }
    for (const auto& [run, top] : open) {
      if (!next.count(run)) boxes.push_back({run.first, top, run.second, y});
    }
    open.swap(next);
  }
  // Boxes were collected in the order they ended. No two share a top left corner, so this order is
  // complete and the output repeatable.
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
    return a.Y0 != b.Y0 ? a.Y0 < b.Y0 : a.X0 < b.X0;
  });
  return boxes;
}

// A pixel length in modules, shortest exact text.
void AppendUnits(std::string& out, std::int64_t pixels, std::int64_t mw) {
  // Room for the longest shortest-form double. to_chars ignores the locale, so the decimal sign is
  // a point, and it writes no terminator, hence the append up to r.ptr.
  char buf[40];
  std::to_chars_result r{};
  // `mw` must not be 0. With a module width of 4, 12 pixels give "3" and 10 give "2.5".
  if (pixels % mw == 0) {
    r = std::to_chars(buf, buf + sizeof buf, pixels / mw);
  } else {
    r = std::to_chars(buf, buf + sizeof buf,
                      static_cast<double>(pixels) / static_cast<double>(mw));
  }
  out.append(buf, r.ptr);
}

std::string HexColour(std::uint32_t colour) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex = "#";
  // Lowest byte first, since that is red: 0x0000FF becomes #ff0000.
  for (int shift : {0, 8, 16}) {
    const unsigned byte = colour >> shift & 0xFF;
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return hex;
}

}  // namespace

pdf417::ErrorCode RenderSvg(const render::BarcodeSettings& settings,
                            const pdf417::Pdf417Barcode& barcode, std::string& svg) {
  std::unique_ptr<render::RgbRaster> raster;
  if (pdf417::ErrorCode e = render::DrawPicture(settings, barcode, raster)) return e;
  const std::int32_t width = raster->Width();
  const std::int32_t height = raster->Height();
  const render::FitResult fit =
      render::FitSymbol(barcode, render::PixelRect::FromLtrb(0, 0, width, height));
  if (fit.Error != pdf417::kOk) return fit.Error;
  const std::int64_t mw = fit.ModuleWidth;

  // Only the colour bits count, both for the comparison below and for the pixels traced.
  const std::uint32_t back = barcode.BackColor() & 0xFFFFFF;
  const std::uint32_t fore = barcode.ForeColor() & 0xFFFFFF;
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 ";
  AppendUnits(out, width, mw);
  out += ' ';
  AppendUnits(out, height, mw);
  out += "\" shape-rendering=\"crispEdges\">\n<rect width=\"";
  AppendUnits(out, width, mw);
  out += "\" height=\"";
  AppendUnits(out, height, mw);
  out += "\" fill=\"" + HexColour(back) + "\"/>\n";

  // Bars in the background colour would not show in the PNG either.
  if (fore != back) {
    const std::vector<Box> boxes = TraceBars(*raster, fore);
    if (!boxes.empty()) {
      out += "<path fill=\"" + HexColour(fore) + "\" d=\"";
      // Each box is a closed subpath: an absolute move to its top left, then relative steps right,
      // down and back. With a module width of 2, {4, 0, 8, 3} gives M2 0h2v1.5h-2z.
      for (const Box& b : boxes) {
        out += 'M';
        AppendUnits(out, b.X0, mw);
        out += ' ';
        AppendUnits(out, b.Y0, mw);
        out += 'h';
        AppendUnits(out, b.X1 - b.X0, mw);
        out += 'v';
        AppendUnits(out, b.Y1 - b.Y0, mw);
        out += "h-";
        AppendUnits(out, b.X1 - b.X0, mw);
        out += 'z';
      }
      out += "\"/>\n";
    }
  }
  out += "</svg>\n";
  svg += out;
  return pdf417::kOk;
}

}  // namespace cli
