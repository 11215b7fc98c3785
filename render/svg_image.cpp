#include "render/svg_image.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "render/colour.h"
#include "render/draw.h"
#include "render/geometry.h"
#include "render/rect_union.h"
#include "render/rgb_raster.h"

namespace render {
namespace {

// The bars as the drawing hands them over; the document's own rectangle is
// the background.
class BarList final : public RectSink {
 public:
  void Paint(const PixelRect& rect, RectPaint paint) override {
    if (paint == RectPaint::Bar) bars.push_back(rect);
  }
  std::vector<PixelRect> bars;
};

// A pixel length in modules, shortest exact text.
void AppendUnits(std::string& out, std::int64_t pixels, std::int64_t mw) {
  char buf[40];
  std::to_chars_result r{};
  if (pixels % mw == 0) {
    r = std::to_chars(buf, buf + sizeof buf, pixels / mw);
  } else {
    r = std::to_chars(buf, buf + sizeof buf,
                      static_cast<double>(pixels) / static_cast<double>(mw));
  }
  out.append(buf, r.ptr);
}

std::string HexColour(std::uint32_t colour) {
  std::string hex = "#";
  hex += RgbHex(colour);
  return hex;
}

}  // namespace

ErrorCode RenderSvg(const BarcodeSettings& settings, const Pdf417Barcode& barcode,
                    std::string& svg) {
  PixelRect picture;
  if (ErrorCode e = PictureRect(settings, barcode, picture)) return e;
  // Both formats take the same pictures: one the PNG's raster cannot hold is
  // refused here too.
  if (!RgbRaster::WithinBounds(picture.Width(), picture.Height()))
    return pdf417::kCantInitializePng;
  BarList list;
  if (ErrorCode e = DrawRects(barcode, picture, list)) return e;
  const std::int32_t width = picture.Width();
  const std::int32_t height = picture.Height();
  const std::int64_t mw = FitSymbol(barcode, picture).ModuleWidth;  // fits: DrawRects did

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

  // Bars in the background colour would not show in the PNG either. The
  // path holds the pixels the bars cover in one canonical form, so that the
  // text depends only on what the PNG shows.
  if (fore != back) {
    const std::vector<PixelRect> boxes = UnionAsRowRuns(list.bars);
    if (!boxes.empty()) {
      out += "<path fill=\"" + HexColour(fore) + "\" d=\"";
      for (const PixelRect& b : boxes) {
        out += 'M';
        AppendUnits(out, b.Left, mw);
        out += ' ';
        AppendUnits(out, b.Top, mw);
        out += 'h';
        AppendUnits(out, b.Width(), mw);
        out += 'v';
        AppendUnits(out, b.Height(), mw);
        out += "h-";
        AppendUnits(out, b.Width(), mw);
        out += 'z';
      }
      out += "\"/>\n";
    }
  }
  out += "</svg>\n";
  svg += out;
  return pdf417::kOk;
}

}  // namespace render
