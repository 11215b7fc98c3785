/*
 * Draws PDF417 symbols into an in-memory raster and reads the pixels back to check position,
 * colours, turning and refusals. MakeSymbol builds the barcode, Picture supplies a raster with a
 * matching rectangle, and ColourAt, BoxOf, AllOf and Pixels turn the result into comparable
 * values. The expected coordinates follow from one chain: picture size gives module width, module
 * width gives row height and quiet zone, and alignment places what is left. The DrawRects tests
 * take the same symbols through a recording sink and tie its rectangles to the pixels that Draw
 * paints.
 */
#include "render/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "render/pixel_trace.h"
#include "render/rect_union.h"
#include "render/symbol_fixture.h"

namespace {

using render::Draw;
using render::PixelRect;
using render::RgbRaster;
using rendertest::MakeSymbol;
using rendertest::SymbolShape;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
// Colours are 0x00BBGGRR, with red in the low byte, so 0x00FFFF is full red and green without
// blue. Written as RRGGBB the same number would be cyan.
constexpr std::uint32_t kYellow = 0x00FFFF;

// Rebuilds the 0x00BBGGRR value from three bytes stored red first. Nothing checks x or y, so
// callers must stay inside the raster.
std::uint32_t ColourAt(const RgbRaster& raster, int x, int y) {
  const std::uint8_t* p = raster.Row(y) + 3 * x;
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  friend bool operator==(const Box&, const Box&) = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

// Smallest box holding every pixel of `colour`; empty when there is none.
Box BoxOf(const RgbRaster& raster, std::uint32_t colour) {
  // Starts inverted, with left and top at their largest and right and bottom at 0, so the first
  // matching pixel sets all four sides.
  Box b{raster.Width(), raster.Height(), 0, 0};
  for (int y = 0; y < raster.Height(); ++y)
    for (int x = 0; x < raster.Width(); ++x)
      if (ColourAt(raster, x, y) == colour) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
      }
  // A match at x sets right to at least x + 1, so right is still 0 only when no pixel matched.
  // Returning a default Box then hides the inverted start values and lets callers compare with
  // Box{}.
  if (b.right == 0) return {};
  return b;
}

// An empty box gives true, as there is no pixel to disagree. The box must lie inside the raster,
// because its coordinates go to ColourAt unchecked.
bool AllOf(const RgbRaster& raster, const Box& b, std::uint32_t colour) {
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x)
      if (ColourAt(raster, x, y) != colour) return false;
  return true;
}

// Snapshot for before-and-after comparison. Each row contributes exactly 3 * width bytes, so
// anything a row might hold beyond its pixels stays out of the comparison.
std::string Pixels(const RgbRaster& raster) {
  std::string all;
  for (int y = 0; y < raster.Height(); ++y)
    all.append(reinterpret_cast<const char*>(raster.Row(y)), 3 * raster.Width());
  return all;
}

// A raster and the rectangle that covers all of it, so that a test can pass both to Draw.
struct Picture {
  explicit Picture(int w, int h, std::uint32_t background = kWhite)
      : raster(w, h, background, -2), rect(PixelRect::FromLtrb(0, 0, w, h)) {
    // A constructor cannot use ASSERT_TRUE, which returns from the function with a value-less
    // return. A failed allocation is therefore recorded as a failure, but the test goes on.
    EXPECT_TRUE(raster.Allocate());
  }
  RgbRaster raster;
  PixelRect rect;
};

// 200 x 100, 3 columns, 6 rows: mw 1, rh 4, inner area (2, 2)-(198, 98),
// symbol 120 x 24.
TEST(Draw, AlignmentPlacesTheSymbol) {
  struct Case {
    int alignH, alignV, x, y;
    const char* why;
  } cases[] = {
      {1, 1, 40, 38, "centred: 2 + 38, 2 + 36"},
      {2, 2, 78, 74, "right and bottom: 2 + 76, 2 + 72"},
      {0, 0, 2, 2, "left and top"},
      {2, 0, 78, 2, "right and top"},
      {7, -1, 2, 2, "other values align left and top"},
  };
  for (const Case& c : cases) {
    auto barcode = MakeSymbol({.rows = 6});
    barcode->SetAlignH(c.alignH);
    barcode->SetAlignV(c.alignV);
    // The inner area is 196 x 96, which leaves 76 x 72 spare around the symbol. Centring takes
    // half of that, 38 and 36, and adds the quiet zone of 2, giving (40, 38).
    Picture pic(200, 100);
    ASSERT_EQ(Draw(*barcode, pic.raster, pic.rect), 0u) << c.why;
    const int X = c.x, Y = c.y;
    // With one pixel per module and 6 rows of 4 pixels, the black extent is the full symbol,
    // because it both starts and ends with a bar.
    EXPECT_EQ(BoxOf(pic.raster, kBlack), (Box{X, Y, X + 120, Y + 24})) << c.why;
    // Start bar: 8 modules over the whole height, then a space.
    EXPECT_TRUE(AllOf(pic.raster, {X, Y, X + 8, Y + 24}, kBlack)) << c.why;
    EXPECT_TRUE(AllOf(pic.raster, {X + 8, Y, X + 9, Y + 24}, kWhite)) << c.why;
    // The right row indicator ends with a space; the stop pattern starts at
    // module 102 with its 7-module bar.
    EXPECT_TRUE(AllOf(pic.raster, {X + 101, Y, X + 102, Y + 24}, kWhite)) << c.why;
    EXPECT_TRUE(AllOf(pic.raster, {X + 102, Y, X + 109, Y + 24}, kBlack)) << c.why;
    // The stop pattern spans modules 102 to 119, and its last bar is one module wide.
    EXPECT_TRUE(AllOf(pic.raster, {X + 119, Y, X + 120, Y + 24}, kBlack)) << c.why;
  }
}

// Each row is drawn from the matrix: module 17 on, bar first, rh pixels high.
TEST(Draw, RowsFollowTheBarMatrix) {
  auto barcode = MakeSymbol({.rows = 6});
  barcode->SetAlignH(0);
  barcode->SetAlignV(0);
  Picture pic(200, 100);
  ASSERT_EQ(Draw(*barcode, pic.raster, pic.rect), 0u);
  const pdf417::BarMatrix& m = barcode->Matrix();
  // Without this check an empty matrix would skip the loop and the test would pass with nothing
  // compared.
  ASSERT_EQ(m.RowCount(), 6);
  for (int r = 0; r < m.RowCount(); ++r) {
    // Modules 0 to 16 belong to the start pattern, which the matrix does not hold, so the first
    // matrix element begins at 17.
    int u = 17;
    for (int j = 0; j < m.RowLength(); ++j) {
      const int w = m.ElementWidth(r, j);
      // The 2s are the quiet zone at one pixel per module. Row 5, for example, covers y from 22 up
      // to but not including 26.
      const Box element{2 + u, 2 + 4 * r, 2 + u + w, 2 + 4 * r + 4};
      EXPECT_TRUE(AllOf(pic.raster, element, j % 2 == 0 ? kBlack : kWhite))
          << "row " << r << " element " << j;
      u += w;
    }
    // The element widths must add up to 85 modules, five codewords of 17, so that the row ends
    // exactly where the stop pattern begins.
    EXPECT_EQ(u, 102);
  }
}

TEST(Draw, CompactSymbolEndsWithOneStopBar) {
  auto barcode = MakeSymbol({.rows = 6, .compact = true});
  barcode->SetAlignH(0);
  barcode->SetAlignV(0);
  Picture pic(200, 100);  // mw 2, rh 8, inner from (4, 4)
  ASSERT_EQ(Draw(*barcode, pic.raster, pic.rect), 0u);
  const int X = 4, Y = 4;
  // A compact row has 86 modules. At 2 pixels each that is 172 pixels, so the symbol ends at x =
  // 176, and 6 rows of 8 pixels make the height 48.
  EXPECT_EQ(BoxOf(pic.raster, kBlack), (Box{X, Y, X + 86 * 2, Y + 48}));
  EXPECT_TRUE(AllOf(pic.raster, {X + 85 * 2, Y, X + 86 * 2, Y + 48}, kBlack));
  // Module 84 is the last one of the row's codewords and must be a space, otherwise the one-module
  // stop bar would merge with it.
  EXPECT_TRUE(AllOf(pic.raster, {X + 84 * 2, Y, X + 85 * 2, Y + 48}, kWhite));
}

// Turning: every pixel (u along the rows, v across them, v = 0 in row 0) of
// the upright symbol lands where the orientation puts it.
TEST(Draw, OrientationsTurnTheUprightSymbol) {
  auto upright = MakeSymbol({.rows = 6});
  upright->SetAlignH(0);
  upright->SetAlignV(0);
  // The square picture gives every orientation the same module width and row height, so turned
  // pixels can be compared one to one with this upright reference.
  Picture ref(200, 200);  // mw 1, rh 4; box (2, 2) 120 x 24
  ASSERT_EQ(Draw(*upright, ref.raster, ref.rect), 0u);

  struct Case {
    int orientation;
    Box box;
    Box startBar;  // the 8-module bar of the start pattern
    const char* why;
  } cases[] = {
      {0, {2, 2, 122, 26}, {2, 2, 10, 26}, "start left, row 0 top"},
      {90, {2, 2, 26, 122}, {2, 114, 26, 122}, "start bottom, row 0 left"},
      {180, {2, 2, 122, 26}, {114, 2, 122, 26}, "start right, row 0 bottom"},
      {270, {2, 2, 26, 122}, {2, 2, 26, 10}, "start top, row 0 right"},
  };
  for (const Case& c : cases) {
    auto barcode = MakeSymbol({.rows = 6, .orientation = c.orientation});
    barcode->SetAlignH(0);
    barcode->SetAlignV(0);
    Picture pic(200, 200);
    ASSERT_EQ(Draw(*barcode, pic.raster, pic.rect), 0u) << c.why;
    EXPECT_EQ(BoxOf(pic.raster, kBlack), c.box) << c.why;
    EXPECT_TRUE(AllOf(pic.raster, c.startBar, kBlack)) << c.why;
    int mismatches = 0;
    for (int v = 0; v < 24; ++v) {
      for (int u = 0; u < 120; ++u) {
        int x = 0, y = 0;
        // Maps upright (u, v) to its turned place within the box. At 90, u = 0 goes to y = 119 and
        // u = 7 to y = 112; with the offset of 2 that is the start bar at y 114 to 121.
        switch (c.orientation) {
          case 0: x = u, y = v; break;
          case 90: x = v, y = 119 - u; break;
          case 180: x = 119 - u, y = 23 - v; break;
          case 270: x = 23 - v, y = u; break;
        }
        // Counting gives a wrong turn one failure for the orientation instead of up to 2880, one
        // per pixel.
        mismatches += ColourAt(pic.raster, 2 + x, 2 + y) != ColourAt(ref.raster, 2 + u, 2 + v);
      }
    }
    EXPECT_EQ(mismatches, 0) << c.why;
  }
}

TEST(Draw, BackgroundFill) {
  {  // A different background colour fills the whole picture first.
    auto barcode = MakeSymbol({.rows = 6});
    barcode->SetBackColor(kYellow);
    Picture pic(200, 100);
    ASSERT_EQ(Draw(*barcode, pic.raster, pic.rect), 0u);
    EXPECT_TRUE(AllOf(pic.raster, {0, 0, 200, 38}, kYellow));
    EXPECT_TRUE(AllOf(pic.raster, {0, 62, 200, 100}, kYellow));
    EXPECT_TRUE(AllOf(pic.raster, {0, 0, 40, 100}, kYellow));
    EXPECT_TRUE(AllOf(pic.raster, {40 + 8, 38, 40 + 9, 62}, kYellow));  // a space
    // No white left anywhere also covers the area right of the symbol and the spaces that are not
    // checked one by one.
    EXPECT_EQ(BoxOf(pic.raster, kWhite), Box{});
  }
  {  // The same colour as the raster's background is not painted again.
    auto barcode = MakeSymbol({.rows = 6});
    barcode->SetBackColor(0x123456);
    Picture pic(200, 100, 0x123456);
    ASSERT_EQ(Draw(*barcode, pic.raster, pic.rect), 0u);
    // The pixels are expected to be white although the raster was constructed with 0x123456. That
    // difference is what makes a skipped fill distinguishable from a repeated one.
    EXPECT_EQ(BoxOf(pic.raster, 0x123456), Box{});
    EXPECT_TRUE(AllOf(pic.raster, {0, 0, 200, 38}, kWhite));
  }
  {  // Bars take ForeColor.
    auto barcode = MakeSymbol({.rows = 6});
    barcode->SetForeColor(0x0000FF);
    Picture pic(200, 100);
    ASSERT_EQ(Draw(*barcode, pic.raster, pic.rect), 0u);
    EXPECT_EQ(BoxOf(pic.raster, 0x0000FF), (Box{40, 38, 160, 62}));
    EXPECT_EQ(BoxOf(pic.raster, kBlack), Box{});
  }
}

TEST(Draw, RowHeightFillsThePictureWithRatioZero) {
  auto barcode = MakeSymbol({.rows = 6, .y2x = 0});
  Picture pic(200, 100);
  ASSERT_EQ(Draw(*barcode, pic.raster, pic.rect), 0u);
  // Ratio 0 lets the rows share the inner height: 96 / 6 = 16 pixels each, so the bars run from y
  // = 2 to 98. The width still follows from one pixel per module.
  EXPECT_EQ(BoxOf(pic.raster, kBlack), (Box{40, 2, 160, 98}));
}

// Every refusal leaves the raster exactly as it was, background included.
TEST(Draw, FailuresPaintNothing) {
  struct Case {
    SymbolShape shape;
    int width, height;
    render::ErrorCode error;
    const char* why;
  } cases[] = {
      {{.rows = 6}, 100, 100, 14, "too narrow for one pixel per module"},
      {{.rows = 25}, 200, 100, 15, "rows do not fit"},
      {{.rows = 6, .y2x = 0.5}, 200, 100, 15, "row height cuts to 0"},
  };
  for (const Case& c : cases) {
    auto barcode = MakeSymbol(c.shape);
    // Yellow differs from the white raster, so a background painted before the refusal would show
    // up in the comparison.
    barcode->SetBackColor(kYellow);
    Picture pic(c.width, c.height);
    const std::string before = Pixels(pic.raster);
    EXPECT_EQ(Draw(*barcode, pic.raster, pic.rect), c.error) << c.why;
    EXPECT_EQ(Pixels(pic.raster), before) << c.why;
  }
}

TEST(Draw, FailedEncodeIsReportedAndPaintsNothing) {
  auto barcode = MakeSymbol({.rows = 6});
  barcode->SetBackColor(kYellow);
  // The order matters: 0 rows is accepted while the column count is still fixed, and only the
  // second setter makes both 0. Its error 10 stays with the barcode, and Draw hands the same code
  // on.
  ASSERT_EQ(barcode->SetDataRows(0), 0u);
  ASSERT_EQ(barcode->SetDataColumns(0), 10u);  // columns and rows both 0
  Picture pic(200, 100);
  const std::string before = Pixels(pic.raster);
  EXPECT_EQ(Draw(*barcode, pic.raster, pic.rect), 10u);
  EXPECT_EQ(Pixels(pic.raster), before);
}

TEST(Draw, PictureOutsideTheRasterIsRefused) {
  auto barcode = MakeSymbol({.rows = 6});
  barcode->SetBackColor(kYellow);
  Picture pic(200, 100);
  const std::string before = Pixels(pic.raster);
  // Each rectangle leaves the raster by a single pixel, at the right, left and bottom edge in
  // turn. All are large enough for the symbol, so the refusal comes from the bounds and not from
  // the fit.
  const PixelRect outside[] = {
      PixelRect::FromLtrb(0, 0, 201, 100),
      PixelRect::FromLtrb(-1, 0, 199, 100),
      PixelRect::FromLtrb(0, 1, 200, 101),
  };
  for (const PixelRect& r : outside) EXPECT_EQ(Draw(*barcode, pic.raster, r), 1u);
  EXPECT_EQ(Pixels(pic.raster), before);

  RgbRaster unallocated(200, 100, kWhite, -2);
  EXPECT_EQ(Draw(*barcode, unallocated, PixelRect::FromLtrb(0, 0, 200, 100)), 1u);
}

TEST(Draw, PictureInsideALargerRaster) {
  auto barcode = MakeSymbol({.rows = 6});
  barcode->SetBackColor(kYellow);
  Picture pic(300, 200);
  ASSERT_EQ(Draw(*barcode, pic.raster, PixelRect::FromLtrb(50, 60, 250, 160)), 0u);
  // An exact yellow extent shows both that the fill reaches the picture's edges and that it does
  // not spill into the rest of the raster.
  EXPECT_EQ(BoxOf(pic.raster, kYellow), (Box{50, 60, 250, 160}));
  // The centred position (40, 38) is shifted by the picture's origin (50, 60).
  EXPECT_EQ(BoxOf(pic.raster, kBlack), (Box{90, 98, 210, 122}));
}

TEST(Draw, UnknownOrientationPaintsOnlyTheBackground) {
  auto barcode = MakeSymbol({.rows = 6, .orientation = 45});
  barcode->SetBackColor(kYellow);
  // The height must be 200 here: an angle of 45 is fitted with the rows along y, and a height of
  // 100 would give error 14 before anything is painted.
  Picture pic(200, 200);
  EXPECT_EQ(Draw(*barcode, pic.raster, pic.rect), 0u);
  EXPECT_TRUE(AllOf(pic.raster, {0, 0, 200, 200}, kYellow));
}


// What the drawing hands a sink: the picture as background first, then bars
// with an area inside it, covering exactly the pixels the raster paints.
class Recorder final : public render::RectSink {
 public:
  void Paint(const PixelRect& rect, render::RectPaint paint) override {
    (paint == render::RectPaint::Bar ? bars : backgrounds).push_back(rect);
    // Both kinds go into separate lists, which loses their relative order, so a background that
    // arrives after a bar has to be noted here.
    if (paint == render::RectPaint::Background && !bars.empty()) backgroundAfterBars = true;
  }
  std::vector<PixelRect> bars, backgrounds;
  bool backgroundAfterBars = false;
};

TEST(DrawRects, BarsCoverWhatTheRasterPaints) {
  const SymbolShape shapes[] = {
      {.rows = 6},
      {.rows = 0, .columns = 5, .orientation = 90, .data = "Turned, five columns"},
      {.rows = 9, .orientation = 180, .compact = true},
      {.rows = 0, .columns = 2, .orientation = 270, .quiet = false, .y2x = 0},
  };
  for (const SymbolShape& shape : shapes) {
    const std::string why = "orientation " + std::to_string(shape.orientation);
    auto barcode = MakeSymbol(shape);
    barcode->SetForeColor(0x0000FF);
    const PixelRect picture = PixelRect::FromLtrb(3, 5, 303, 290);
    Recorder recorder;
    ASSERT_EQ(render::DrawRects(*barcode, picture, recorder), 0u) << why;
    EXPECT_EQ(recorder.backgrounds, std::vector<PixelRect>{picture}) << why;
    EXPECT_FALSE(recorder.backgroundAfterBars) << why;
    for (const PixelRect& r : recorder.bars) {
      EXPECT_TRUE(r.Width() > 0 && r.Height() > 0 && r.Left >= picture.Left &&
                  r.Right <= picture.Right && r.Top >= picture.Top && r.Bottom <= picture.Bottom)
          << why << " " << r;
    }
    // Larger than the picture on each side, so a bar painted outside it would be traced too and
    // break the comparison.
    Picture pic(310, 300);
    ASSERT_EQ(Draw(*barcode, pic.raster, picture), 0u) << why;
    // Individual bars may touch or be split differently from the painted shape, so both sides are
    // reduced to stacked row runs first. The vectors must also agree in order, by top and then
    // left.
    EXPECT_EQ(render::UnionAsRowRuns(recorder.bars), rendertest::TraceColour(pic.raster, 0x0000FF))
        << why;
  }
}

TEST(DrawRects, RefusalsReachNoSink) {
  auto barcode = MakeSymbol({.rows = 25});
  Recorder recorder;
  EXPECT_EQ(render::DrawRects(*barcode, PixelRect::FromLtrb(0, 0, 200, 100), recorder), 15u);
  // A height of 400 has ample room for the 25 rows, so only the width can fail: 100 / 124 gives 0
  // pixels per module.
  EXPECT_EQ(render::DrawRects(*barcode, PixelRect::FromLtrb(0, 0, 100, 400), recorder), 14u);
  ASSERT_EQ(barcode->SetDataRows(0), 0u);
  ASSERT_EQ(barcode->SetDataColumns(0), 10u);  // columns and rows both 0
  EXPECT_EQ(render::DrawRects(*barcode, PixelRect::FromLtrb(0, 0, 200, 100), recorder), 10u);
  // One recorder serves all three calls, so this single check covers each refusal.
  EXPECT_TRUE(recorder.bars.empty() && recorder.backgrounds.empty());
}

}  // namespace
