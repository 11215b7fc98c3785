/*
 * Holds the SVG output against the PNG route. DrawBoth renders the same settings as SVG text and
 * into a raster, PathBoxes turns the SVG path back into pixel rectangles, and TraceColour derives
 * the rectangles expected from the raster's bar pixels. The two lists must agree in content and
 * order. Other cases cover bars that cannot be seen and settings that both renderers have to
 * refuse with the same code.
 */
#include "render/svg_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/barcode_image.h"
#include "render/draw.h"
#include "render/geometry.h"
#include "render/pixel_trace.h"
#include "render/rgb_raster.h"

namespace {

using render::BarcodeSettings;
using render::PixelRect;

// Plain text search, enough for the renderer's own output: the first element whose tag starts with
// the given name, then the attribute after it. A missing element or attribute gives an empty
// string. The space before the name keeps width from matching inside a longer name such as
// stroke-width.
std::string Attribute(const std::string& svg, const std::string& element,
                      const std::string& name) {
  const std::size_t at = svg.find("<" + element);
  if (at == std::string::npos) return "";
  const std::size_t value = svg.find(" " + name + "=\"", at);
  if (value == std::string::npos) return "";
  // Skips the space, the name, the equals sign and the opening quote: 8 characters for width.
  const std::size_t start = value + name.size() + 3;
  return svg.substr(start, svg.find('"', start) - start);
}

// The path's rectangles ("Mx yhWvHh-Wz", in modules) in pixels.
std::vector<PixelRect> PathBoxes(const std::string& d, int mw) {
  std::vector<PixelRect> boxes;
  const char* p = d.c_str();
  // Expects the tag at p, reads the number behind it and leaves p on the next tag. Coordinates may
  // be fractions of a module; multiplied by mw they are pixels, and rounding removes the
  // floating-point error. With mw 2, M0.5 2h3v4h-3z becomes the box 1, 4, 7, 12.
  auto number = [&](char tag) {
    EXPECT_EQ(*p, tag) << d.substr(0, 80);
    char* end = nullptr;
    const double v = std::strtod(p + 1, &end);
    p = end;
    return static_cast<int>(std::lround(v * mw));
  };
  while (*p == 'M') {
    const int x = number('M');
    const int y = number(' ');
    const int w = number('h');
    const int h = number('v');
    // The third side must run back over the full width, or closing the path would not give a
    // rectangle.
    EXPECT_EQ(number('h'), -w);
    EXPECT_EQ(*p++, 'z');
    boxes.push_back(PixelRect::FromLtrb(x, y, x + w, y + h));
  }
  // The loop also ends at an unexpected character, so reaching the end of the string has to be
  // checked.
  EXPECT_EQ(*p, '\0');
  return boxes;
}

// Both renderings of one symbol, with the pixels per module needed to scale the path.
struct Drawn {
  render::ErrorCode error = 0;
  std::string svg;
  std::unique_ptr<render::RgbRaster> raster;
  int mw = 0;
};

// One barcode object serves both renderings, so they show the same symbol. The raster takes its
// size from PictureRect and its module width from FitSymbol. Drawing must report the same code as
// RenderSvg, which the caller then checks.
Drawn DrawBoth(const BarcodeSettings& s) {
  Drawn d;
  pdf417::Pdf417Barcode barcode;
  EXPECT_EQ(render::ApplySettings(s, barcode), 0u);
  d.error = render::RenderSvg(s, barcode, d.svg);
  PixelRect picture;
  EXPECT_EQ(render::PictureRect(s, barcode, picture), 0u);
  d.raster = std::make_unique<render::RgbRaster>(picture.Width(), picture.Height(), 0xFFFFFF,
                                                 render::kDefaultCompressionLevel);
  EXPECT_TRUE(d.raster->Allocate());
  EXPECT_EQ(render::Draw(barcode, *d.raster, picture), d.error);
  d.mw = render::FitSymbol(barcode, picture).ModuleWidth;
  return d;
}

// The path outlines exactly the pixels of the bar colour in the PNG's raster,
// in the one canonical order, whatever the orientation, size and colours.
TEST(SvgImage, PathIsThePixelScanOfThePicture) {
  struct Case {
    BarcodeSettings s;
    const char* why;
  } cases[] = {
      {{}, "defaults"},
      {{.Data = "Turned and tall", .Orientation = 90, .Y2XRatio = 7.25, .ModuleWidth = 3},
       "quarter turn, xdim 3"},
      {{.PictureWidth = 333, .PictureHeight = 250, .SizeGiven = true, .Data = "Fixed size",
        .DataColumns = 4, .Orientation = 180, .AlignH = 2, .AlignV = 0},
       "given picture, odd width, half turn"},
      {{.Data = "Compact, no quiet zone", .CompactPDF = true, .Orientation = 270,
        .QuietZone = false, .BackColor = 0x00FFFF, .ForeColor = 0xFFFFFF},
       "compact, white bars on yellow"},
      {{.PictureWidth = 500, .PictureHeight = 400, .SizeGiven = true,
        .Data = std::string(300, 'x') + "0123456789", .DataColumns = 6, .Y2XRatio = 0},
       "rows fill the height"},
  };
  // The case with white bars asks more of Draw: the raster starts out white, so a background pixel
  // left unpainted would be traced as a bar.
  for (const Case& c : cases) {
    const Drawn d = DrawBoth(c.s);
    ASSERT_EQ(d.error, 0u) << c.why;
    EXPECT_EQ(Attribute(d.svg, "svg", "width"), std::to_string(d.raster->Width())) << c.why;
    EXPECT_EQ(Attribute(d.svg, "svg", "height"), std::to_string(d.raster->Height())) << c.why;
    const auto expected = rendertest::TraceColour(*d.raster, c.s.ForeColor);
    // An empty trace would match an empty path and prove nothing.
    ASSERT_FALSE(expected.empty()) << c.why;
    EXPECT_EQ(PathBoxes(Attribute(d.svg, "path", "d"), d.mw), expected) << c.why;
  }
}

TEST(SvgImage, BarsInTheBackgroundColourGiveNoPath) {
  const Drawn d = DrawBoth({.BackColor = 0x123456, .ForeColor = 0x123456});
  ASSERT_EQ(d.error, 0u);
  // With red in the low byte, 0x123456 is red 56, green 34, blue 12, and the SVG writes red first.
  // Tracing this raster would be no use, as its background has the bar colour too.
  EXPECT_EQ(Attribute(d.svg, "rect", "fill"), "#563412");
  EXPECT_EQ(d.svg.find("<path"), std::string::npos);
}

// The SVG takes the pictures the PNG takes and refuses the others with the
// same code, appending nothing.
TEST(SvgImage, RefusesWhatThePngRefuses) {
  struct Case {
    BarcodeSettings s;
    render::ErrorCode error;
    const char* why;
  } cases[] = {
      {{.ModuleWidth = 0}, 1, "no module width"},
      {{.DataColumns = 30, .ModuleWidth = 40}, 28, "beyond the raster's bounds"},
      {{.PictureWidth = 100, .PictureHeight = 100, .SizeGiven = true}, 14, "too narrow"},
      {{.PictureWidth = 400, .PictureHeight = 30, .SizeGiven = true}, 15, "too low"},
      {{.DataColumns = 0, .DataRows = 0}, 10, "the encode failed"},
  };
  for (const Case& c : cases) {
    pdf417::Pdf417Barcode barcode;
    // The result is not looked at here, since what counts are the codes of the two renderers
    // below.
    render::ApplySettings(c.s, barcode);
    std::string svg = "before", png = "before";
    // The same barcode goes to both in turn, so the PNG renderer must give the code even after the
    // SVG renderer has already refused.
    EXPECT_EQ(render::RenderSvg(c.s, barcode, svg), c.error) << c.why;
    EXPECT_EQ(render::RenderPng(c.s, barcode, png), c.error) << c.why;
    EXPECT_EQ(svg, "before") << c.why;
    EXPECT_EQ(png, "before") << c.why;
  }
}

}  // namespace
