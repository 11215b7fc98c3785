/*
 * Pins the arithmetic between module widths, row heights and picture sizes, without drawing
 * anything. It works in two directions: GetPictureSize goes from a module width to the picture
 * that holds the symbol, and FitSymbol goes from a picture to the largest whole module width and a
 * row height. Tables cover each direction with its own error codes, and one test runs the first
 * result through the second and expects the same numbers back. The lower-level rounding, unit
 * conversion and module count are tested first, since both directions build on such values.
 */
#include "render/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "render/symbol_fixture.h"

namespace {

using render::FitSymbol;
using render::GetPictureSize;
using render::LengthUnit;
using render::PixelRect;
using rendertest::MakeSymbol;
using rendertest::SymbolShape;

// The functions take units as plain int, which is what lets the tables also pass values outside
// the enumeration, such as 4 or -1.
constexpr int kPixels = static_cast<int>(LengthUnit::Pixels);
constexpr int kInches = static_cast<int>(LengthUnit::Inches);
constexpr int kMils = static_cast<int>(LengthUnit::Mils);
constexpr int kMm = static_cast<int>(LengthUnit::Millimetres);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// The negative rows show that values below zero are not rounded to the nearest integer: -2.7 gives
// -2, not -3. Converting a NaN or out-of-range double to int is undefined in C++, so the last rows
// require those cases to be handled before any conversion.
TEST(RoundHalfUp, Cases) {
  struct Case {
    double x;
    int expected;
    const char* why;
  } cases[] = {
      {2.5, 3, "half rounds up"},
      {2.49, 2, "below half cuts"},
      {0.4999999, 0, "just below half"},
      {3.0, 3, "whole number"},
      {-2.7, -2, "negative cuts toward zero"},
      {-2.5, -2, "negative half cuts toward zero"},
      {1e300, kIntMax, "beyond int saturates"},
      {-1e300, kIntMin, "below int saturates"},
      {kInf, kIntMax, "infinity saturates"},
      {kNaN, 0, "NaN gives 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(render::RoundHalfUp(c.x), c.expected) << c.why;
}

// A length becomes inches and is then multiplied by the resolution along the rows: 10 mils are
// 0.01 inch, and 0.01 * 300 = 3 pixels. With unequal resolutions the direction of the rows
// decides, so the same length gives 3 pixels on x and 6 on y.
TEST(LengthToPixels, UnitsAndResolutionAxis) {
  struct Case {
    double value, resX, resY;
    int unit;
    bool rowsHorizontal;
    render::ErrorCode error;
    int pixels;
    const char* why;
  } cases[] = {
      {2.5, 1, 1, kPixels, true, 0, 3, "pixels are rounded half up"},
      {0.01, 300, 300, kInches, true, 0, 3, "0.01 inch at 300 dpi"},
      {10, 300, 300, kMils, true, 0, 3, "10 mils at 300 dpi"},
      {0.254, 300, 300, kMm, true, 0, 3, "0.254 mm at 300 dpi"},
      {0.01, 300, 600, kInches, true, 0, 3, "rows horizontal: resX"},
      {0.01, 300, 600, kInches, false, 0, 6, "rows vertical: resY"},
      {1, 1, 1, 4, true, 1, 0, "unit above 3"},
      {1, 1, 1, -1, true, 1, 0, "negative unit"},
  };
  for (const Case& c : cases) {
    const render::PixelsResult r =
        render::LengthToPixels(c.value, c.resX, c.resY, c.unit, c.rowsHorizontal);
    EXPECT_EQ(r.Error, c.error) << c.why;
    // A refused conversion promises only its error code, so the pixel value is not looked at.
    if (c.error == 0) {
      EXPECT_EQ(r.Pixels, c.pixels) << c.why;
    }
  }
}

TEST(RowModules, NormalAndCompact) {
  // A row takes 17 modules per data column plus 69 fixed ones, and 3 columns give 51 + 69 = 120.
  // The compact form drops the 17-module right indicator and cuts the 18-module stop pattern to
  // one module, leaving 86.
  EXPECT_EQ(render::RowModules(*MakeSymbol({.rows = 6})), 120);
  EXPECT_EQ(render::RowModules(*MakeSymbol({.rows = 6, .compact = true})), 86);
  EXPECT_EQ(render::RowModules(*MakeSymbol({.rows = 3, .columns = 30})), 17 * 30 + 69);
}

// Picture sizes in pixels at 1 x 1, the request handler's call.
TEST(GetPictureSize, PixelSizes) {
  constexpr int R = 6;
  // For mw 2 the width is 2 * 120 plus two quiet zones of 4, which is 248. Any row height that
  // cuts to 0 or below is refused with 1, where FitSymbol reports 15. The limit applies to the
  // total as well: with a ratio of 1e9 and mw 2 the row height 2e9 still fits an int32, but six
  // such rows do not.
  struct Case {
    SymbolShape shape;
    double xdim;
    render::ErrorCode error;
    double width, height;
    const char* why;
  } cases[] = {
      {{.rows = R}, 2, 0, 248, 8 * R + 8, "mw 2, rh 8, quiet zones of 4"},
      {{.rows = R, .orientation = 180}, 2, 0, 248, 8 * R + 8, "180 like 0"},
      {{.rows = R, .orientation = 90}, 2, 0, 8 * R + 8, 248, "90 swaps the sides"},
      {{.rows = R, .orientation = 270}, 2, 0, 8 * R + 8, 248, "270 swaps the sides"},
      {{.rows = R, .quiet = false}, 2, 0, 240, 8 * R, "no quiet zones"},
      {{.rows = R, .compact = true}, 1, 0, 90, 4 * R + 4, "compact: 86 modules"},
      {{.rows = R, .y2x = 0}, 2, 0, 248, 6 * R + 8, "ratio 0 stands for 3"},
      {{.rows = R, .y2x = 2.5}, 3, 0, 372, 7 * R + 12, "rh = trunc(2.5 * 3) = 7"},
      {{.rows = R, .quiet = false, .y2x = 0.5}, 1, 1, 0, 0, "row height 0, no quiet zone"},
      {{.rows = R, .y2x = 0.5}, 1, 1, 0, 0, "row height 0 refused with quiet zones too"},
      {{.rows = R, .y2x = 0.4}, 2, 1, 0, 0, "rh = trunc(0.8) = 0"},
      {{.rows = R, .y2x = -1}, 2, 1, 0, 0, "negative row height"},
      {{.rows = R}, 0, 1, 0, 0, "module width 0"},
      {{.rows = R}, 0.4, 1, 0, 0, "module width rounds to 0"},
      {{.rows = R}, -2, 1, 0, 0, "negative module width"},
      {{.rows = R}, 2e7, 1, 0, 0, "width beyond int32"},
      {{.rows = R}, 1e300, 1, 0, 0, "module width beyond int"},
      {{.rows = R, .y2x = 1e9}, 2, 1, 0, 0, "height beyond int32"},
      {{.rows = R, .y2x = 1e300}, 2, 1, 0, 0, "huge ratio"},
      {{.rows = R, .y2x = kInf}, 2, 1, 0, 0, "infinite ratio"},
      {{.rows = R, .y2x = kNaN}, 2, 1, 0, 0, "NaN ratio"},
      {{.rows = R}, kNaN, 1, 0, 0, "NaN module width"},
  };
  for (const Case& c : cases) {
    const auto barcode = MakeSymbol(c.shape);
    // A resolution of 1 x 1 with pixels on both sides makes the unit conversion neutral, so the
    // results are whole numbers and can be compared exactly.
    const render::PictureSize size = GetPictureSize(*barcode, c.xdim, 1, 1, kPixels, kPixels);
    EXPECT_EQ(size.Error, c.error) << c.why;
    if (c.error != 0) continue;
    EXPECT_EQ(size.Width, c.width) << c.why;
    EXPECT_EQ(size.Height, c.height) << c.why;
  }
}

TEST(GetPictureSize, LengthUnitsAndResolutions) {
  constexpr int R = 6;
  // The module width is fixed by the resolution along the rows, and lengths across them are scaled
  // by the ratio of the two resolutions. With rows along y at 100 x 200, mw 2 gives a row height
  // of 8 * 100 / 200 = 4 and a quiet zone of 2 per side across, hence 4 * R + 4.
  struct Case {
    SymbolShape shape;
    double moduleWidth, resX, resY;
    int moduleUnit, outputUnit;
    render::ErrorCode error;
    double width, height;
    const char* why;
  } cases[] = {
      // mw 3 px: 372 x (12 * 6 + 12) = 372 x 84 pixels.
      {{.rows = R}, 0.01, 300, 300, kInches, kInches, 0, 372 / 300.0, 84 / 300.0, "inches"},
      {{.rows = R}, 10, 300, 300, kMils, kMils, 0, 372 / 300.0 * 1000, 84 / 300.0 * 1000,
       "mils"},
      {{.rows = R}, 0.254, 300, 300, kMm, kMm, 0, 372 / 300.0 * 25.4, 84 / 300.0 * 25.4, "mm"},
      {{.rows = R}, 2, 1, 1, kPixels, 4, 1, 0, 0, "output unit above 3"},
      {{.rows = R}, 2, 1, 1, 7, kPixels, 1, 0, 0, "module unit above 3"},
      {{.rows = R}, 2, 0, 1, kPixels, kPixels, 1, 0, 0, "resolution 0"},
      // resY = 2 resX: across the rows every length doubles in pixels.
      {{.rows = R}, 2, 100, 200, kPixels, kPixels, 0, 248, 16 * R + 16, "rows along x"},
      // Rows along y: the row height and the quiet zone across (x) both
      // halve, the quiet zone along (y) stays 4 mw.
      {{.rows = R, .orientation = 90}, 2, 100, 200, kPixels, kPixels, 0, 4 * R + 4, 248,
       "rows along y"},
      // Each axis is converted by its own resolution.
      {{.rows = R, .orientation = 90}, 2, 100, 200, kPixels, kInches, 0, (4 * R + 4) / 100.0,
       248 / 200.0, "rows along y, inches"},
  };
  for (const Case& c : cases) {
    const auto barcode = MakeSymbol(c.shape);
    const render::PictureSize size =
        GetPictureSize(*barcode, c.moduleWidth, c.resX, c.resY, c.moduleUnit, c.outputUnit);
    EXPECT_EQ(size.Error, c.error) << c.why;
    if (c.error != 0) continue;
    // Unit conversion brings in divisions such as 372 / 300, so the comparison allows for a few
    // units in the last place.
    EXPECT_DOUBLE_EQ(size.Width, c.width) << c.why;
    EXPECT_DOUBLE_EQ(size.Height, c.height) << c.why;
  }
}

TEST(FitSymbol, PictureOf200By100) {
  // The module width is the picture's length along the rows divided by the modules plus 4 for the
  // quiet zones, cut to a whole number; 0 means error 14. Only then is the row height worked out
  // and checked against the remaining height, with error 15 if it is not positive or the rows need
  // more. So 24 rows of 4 just fit into 96, and 25 do not.
  struct Case {
    SymbolShape shape;
    render::ErrorCode error;
    int mw, rh;
    const char* why;
  } cases[] = {
      {{.rows = 6}, 0, 1, 4, "200 / 124 = 1, rh 4"},
      {{.rows = 24}, 0, 1, 4, "24 rows of 4 fill 96"},
      {{.rows = 25}, 15, 0, 0, "25 rows do not fit"},
      {{.rows = 6, .orientation = 90}, 14, 0, 0, "100 / 124 = 0 along y"},
      {{.rows = 6, .orientation = 45}, 14, 0, 0, "other angles run the rows along y"},
      {{.rows = 6, .y2x = 0}, 0, 1, 16, "ratio 0 fills the height: 96 / 6"},
      {{.rows = 6, .y2x = 0.5}, 15, 0, 0, "row height cuts to 0"},
      {{.rows = 6, .y2x = -2}, 15, 0, 0, "negative row height"},
      {{.rows = 6, .y2x = 1e300}, 15, 0, 0, "huge ratio"},
      {{.rows = 6, .y2x = kInf}, 15, 0, 0, "infinite ratio"},
      {{.rows = 6, .y2x = kNaN}, 15, 0, 0, "NaN ratio"},
      {{.rows = 6, .quiet = false}, 0, 1, 4, "no quiet zone: 200 / 120"},
      {{.rows = 6, .compact = true}, 0, 2, 8, "compact: 200 / 90 = 2"},
  };
  const PixelRect picture = PixelRect::FromLtrb(0, 0, 200, 100);
  for (const Case& c : cases) {
    const auto barcode = MakeSymbol(c.shape);
    const render::FitResult fit = FitSymbol(*barcode, picture);
    EXPECT_EQ(fit.Error, c.error) << c.why;
    if (c.error != 0) continue;
    EXPECT_EQ(fit.ModuleWidth, c.mw) << c.why;
    EXPECT_EQ(fit.RowHeight, c.rh) << c.why;
    // The quiet zone is 2 modules on each side. Inner is the picture without it, not the tight box
    // of the symbol: for the compact case q is 4 and Inner is (4, 4)-(196, 96).
    const int q = c.shape.quiet ? 2 * c.mw : 0;
    EXPECT_EQ(fit.Inner, PixelRect::FromLtrb(q, q, 200 - q, 100 - q)) << c.why;
  }
}

TEST(FitSymbol, RatioZeroNeedsOnePixelPerRow) {
  // 46 pixels inside the quiet zones cannot give 90 rows a pixel each.
  const auto barcode = MakeSymbol({.rows = 90, .y2x = 0});
  EXPECT_EQ(FitSymbol(*barcode, PixelRect::FromLtrb(0, 0, 124, 50)).Error, 15u);
  // A height of 94 leaves exactly 90 pixels inside the quiet zones, one for each row, which is the
  // smallest picture accepted at this width.
  EXPECT_EQ(FitSymbol(*barcode, PixelRect::FromLtrb(0, 0, 124, 94)).Error, 0u);
}

TEST(FitSymbol, ExtremeRectanglesDoNotOverflow) {
  // The sides of this rectangle are 4294967295 long, which an int32 cannot hold, so widths have to
  // be computed in 64 bits.
  const PixelRect whole = PixelRect::FromLtrb(kIntMin, kIntMin, kIntMax, kIntMax);
  const auto barcode = MakeSymbol({.rows = 6});
  const render::FitResult fit = FitSymbol(*barcode, whole);
  ASSERT_EQ(fit.Error, 0u);
  // Widening kIntMax first keeps the subtraction itself from overflowing. The result is 34636833,
  // which fits an int again.
  const std::int64_t mw = (std::int64_t{kIntMax} - kIntMin) / 124;
  EXPECT_EQ(fit.ModuleWidth, mw);
  EXPECT_EQ(fit.RowHeight, 4 * mw);
  // Since mw is 64 bits wide, the sum is formed in 64 bits and stays exact.
  EXPECT_EQ(fit.Inner.Left, kIntMin + 2 * mw);

  // A row height far beyond the picture must not wrap around into a fit.
  EXPECT_EQ(FitSymbol(*MakeSymbol({.rows = 6, .y2x = 1e9}), whole).Error, 15u);
  // Reversed rectangles have no room at all.
  EXPECT_EQ(FitSymbol(*barcode, PixelRect::FromLtrb(200, 0, 0, 100)).Error, 14u);
}

// A picture sized by GetPictureSize gives back its module width and row
// height and leaves nothing over.
TEST(FitSymbol, InvertsGetPictureSize) {
  const SymbolShape shapes[] = {
      {.rows = 6},
      {.rows = 5, .orientation = 90},
      {.rows = 9, .orientation = 270, .compact = true},
      {.rows = 3, .quiet = false, .y2x = 2.5, .data = ""},
      {.rows = 17, .columns = 5, .orientation = 180, .y2x = 0},
  };
  for (const SymbolShape& shape : shapes) {
    for (const int mw : {1, 2, 3, 7}) {
      const auto barcode = MakeSymbol(shape);
      const render::PictureSize size = GetPictureSize(*barcode, mw, 1, 1, kPixels, kPixels);
      // This has to stop the test on an error, because the size is cast to int and used as a
      // picture right after.
      ASSERT_EQ(size.Error, 0u) << "orientation " << shape.orientation << " mw " << mw;
      // Sizes at 1 x 1 in pixels are whole numbers, so the casts lose nothing.
      const auto picture = PixelRect::FromLtrb(0, 0, static_cast<int>(size.Width),
                                               static_cast<int>(size.Height));
      const render::FitResult fit = FitSymbol(*barcode, picture);
      ASSERT_EQ(fit.Error, 0u);
      EXPECT_EQ(fit.ModuleWidth, mw);
      // GetPictureSize takes ratio 0 as 3, while FitSymbol divides the inner height by the rows.
      // Both agree here because the picture was sized that way: 17 rows at mw 2 give 17 * 6 = 102,
      // and 102 / 17 = 6.
      const double ratio = shape.y2x == 0 ? 3.0 : shape.y2x;
      EXPECT_EQ(fit.RowHeight, static_cast<int>(ratio * mw));
      const render::PixelSize sym =
          render::SymbolPixelSize(*barcode, fit.ModuleWidth, fit.RowHeight);
      // Equality on both sides means no spare pixels, so alignment has nothing to shift in such a
      // picture. For turned symbols the two sizes must also agree on which side is which.
      EXPECT_EQ(fit.Inner.Width(), sym.Width);
      EXPECT_EQ(fit.Inner.Height(), sym.Height);
    }
  }
}

TEST(PixelRect, InflateGrowsAndShrinks) {
  PixelRect r = PixelRect::FromLtrb(10, 20, 110, 70);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  // Each amount moves both opposite sides, so a side length changes by twice as much: the width
  // goes from 100 to 92 and the height from 50 to 56.
  r.Inflate(-4, 3);
  EXPECT_EQ(r, PixelRect::FromLtrb(14, 17, 106, 73));
}

}  // namespace
