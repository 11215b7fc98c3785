// The writer picks row filters itself instead of letting libpng weigh all
// five on every row; the image data must come out byte for byte as libpng's
// own default filtering writes it.
#include "render/png_row_filter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/draw.h"
#include "render/rgb_raster.h"
#include "support/lcg.h"
#include "support/libpng_default.h"
#include "support/png_inspect.h"
#include "symbol_fixture.h"

namespace {

using render::RgbRaster;

// The raster's pixels as libpng alone would write them.
std::string LibpngDefaultIdat(const RgbRaster& raster) {
  // The rows are packed end to end, three bytes a pixel and with no padding, because only a width
  // and a height go along with them. A 2 x 2 picture gives 12 bytes.
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < raster.Height(); ++y)
    rgb.insert(rgb.end(), raster.Row(y), raster.Row(y) + raster.Width() * 3);
  // The namespace must be spelled out, since the function around this call bears the same name.
  return testsupport::LibpngDefaultIdat(rgb, raster.Width(), raster.Height());
}

// The raster goes through the full writer, but only the image data is kept: the other chunks
// include a time stamp, which has no counterpart in the reference.
std::string WriterIdat(RgbRaster& raster) {
  std::string out;
  EXPECT_TRUE(raster.WritePng(out));
  return testsupport::ParsePng(out).ImageData();
}

using Painter = std::function<void(RgbRaster&)>;

// Sets the raster from f, which gets the pixel column, the row and the byte's offset in the row,
// not its colour channel. Byte 7 arrives as x 2 and byte 7, and 7 % 3 = 1 makes it green. Bytes
// are visited row by row from the left, so painters that draw on a generator repeat exactly.
void EachByte(RgbRaster& r, const std::function<std::uint8_t(int x, int y, int byte)>& f) {
  for (int y = 0; y < r.Height(); ++y)
    for (int i = 0; i < r.Width() * 3; ++i) r.Row(y)[i] = f(i / 3, y, i);
}

// Rows of y copied from row y - 1 unless `fresh` says otherwise.
void RepeatRows(RgbRaster& r, const std::function<bool(int y)>& fresh) {
  // Going downwards matters: the row above is final by the time it is copied, so a whole run takes
  // the bytes of its last fresh row. Row 0 has nothing above it and stays as painted.
  for (int y = 1; y < r.Height(); ++y)
    if (!fresh(y)) std::copy(r.Row(y - 1), r.Row(y - 1) + r.Width() * 3, r.Row(y));
}

// Returns a painter that draws the symbol over the whole raster. It holds its arguments by value
// because the table of cases keeps it long after this call has ended. A failed assertion leaves
// the painter, not the test that called it.
Painter Symbol(rendertest::SymbolShape shape, std::uint32_t back, std::uint32_t fore) {
  return [shape, back, fore](RgbRaster& r) {
    auto barcode = rendertest::MakeSymbol(shape);
    barcode->SetBackColor(back);
    barcode->SetForeColor(fore);
    ASSERT_EQ(render::Draw(*barcode, r, render::PixelRect::FromLtrb(0, 0, r.Width(), r.Height())),
              pdf417::kOk);
  };
}

// One picture to be written both ways. The painter gets an allocated white raster of the given
// size, and the note marks the case in a failure message.
struct IdatCase {
  int width;
  int height;
  Painter paint;
  const char* note;
};

const IdatCase kCases[] = {
    {248, 56, Symbol({}, 0xFFFFFF, 0), "a drawn symbol, black on white"},
    {300, 200, Symbol({.rows = 8, .columns = 4, .orientation = 90}, 0x00EEFF, 0xC02010),
     "rotated, coloured: pixel rows differ in every colour byte"},
    {400, 150,
     Symbol({.rows = 5, .columns = 5, .orientation = 180, .compact = true}, 0x808080, 0x202020),
     "grey on grey, upside down"},
    {64, 64,
     [](RgbRaster& r) {
       // The generator is made anew inside the painter, so the same noise comes out whenever the
       // case runs.
       testsupport::Lcg g(1);
       EachByte(r, [&](int, int, int) { return g.NextByte(); });
     },
     "noise: every filter wins somewhere"},
    {50, 40,
     [](RgbRaster& r) {
       EachByte(r, [](int x, int y, int i) {
         // Going right adds 5 and going down adds 3, so Sub leaves 5 and Up leaves 3 away from the
         // edges. Sums above 255 wrap, but filters also subtract modulo 256, so these differences
         // hold across the wrap.
         return static_cast<std::uint8_t>(x * 5 + y * 3 + i % 3 * 70);
       });
     },
     "gradients: Sub, Up and Paeth beat None"},
    {37, 60,
     [](RgbRaster& r) {
       testsupport::Lcg g(1);
       // The mask leaves the values 0, 1, 128 and 129, which weigh 0, 1, 128 and 127 as signed
       // magnitudes.
       EachByte(r, [&](int, int, int) { return static_cast<std::uint8_t>(g.NextByte() & 0x81); });
       // Fresh rows are 3, 7, 14, 21, 25 and so on, so rows 4 to 6 repeat row 3 while rows 1 and 2
       // repeat row 0.
       RepeatRows(r, [](int y) { return y % 7 == 0 || y % 11 == 3; });
     },
     "runs of repeated rows between changes, odd width"},
    {30, 9,
     [](RgbRaster& r) {
       EachByte(r, [](int x, int, int) { return static_cast<std::uint8_t>(x % 4 < 2 ? 0 : 255); });
       // Changing two pixels of row 2 makes two rows differ from the one above: row 2 itself and
       // row 3, which returns to the pattern.
       for (int i = 0; i < 6; ++i) r.Row(2)[i] = 0x7F;
     },
     "repeated rows with one changed row in between"},
    {1, 20,
     [](RgbRaster& r) {
       EachByte(r, [](int, int y, int) { return static_cast<std::uint8_t>(y * 13); });
     },
     "one pixel wide: libpng keeps only None and Up"},
    {20, 1,
     [](RgbRaster& r) {
       EachByte(r, [](int x, int, int) { return static_cast<std::uint8_t>(x * 9); });
     },
     "one pixel high: libpng keeps only None and Sub"},
    {2, 2,
     [](RgbRaster& r) {
       // Both rows hold 0, 50, 100, 150, 200, 250, so Up reduces the second to zeros.
       EachByte(r, [](int, int, int i) { return static_cast<std::uint8_t>(i * 50); });
     },
     "smallest picture with a prior row"},
    {3, 5, [](RgbRaster&) {}, "untouched white raster"},
    {12, 6, [](RgbRaster& r) { EachByte(r, [](int, int, int) { return std::uint8_t{0}; }); },
     "black rows repeated: None ties Up and wins"},
    {12, 6,
     [](RgbRaster& r) {
       // The one byte set is number 17, the blue of pixel 5. None then weighs 1 on a repeated row
       // and Up weighs 0.
       EachByte(r, [](int x, int, int i) {
         return static_cast<std::uint8_t>(x == 5 && i % 3 == 2 ? 1 : 0);
       });
     },
     "repeated rows zero but for one byte: Up"},
};

TEST(PngRowFilter, ImageDataAsLibpngDefaultWritesIt) {
  for (const IdatCase& c : kCases) {
    RgbRaster raster(c.width, c.height, 0xFFFFFF, -2);
    ASSERT_TRUE(raster.Allocate()) << c.note;
    c.paint(raster);
    const std::string expected = LibpngDefaultIdat(raster);
    // Without this check, two empty results would count as a match.
    ASSERT_FALSE(expected.empty()) << c.note;
    const std::string actual = WriterIdat(raster);
    // Not EXPECT_EQ: a failure would print kilobytes of compressed data.
    EXPECT_TRUE(actual == expected) << c.note << ": " << actual.size() << " bytes of image data, "
                                    << expected.size() << " from libpng";
  }
}

// The row to be filtered and the one above it must be equally long, as only the length of the
// first is passed on.
struct ChoiceCase {
  std::vector<std::uint8_t> row;
  std::vector<std::uint8_t> prior;
  render::RowFilter expected;
  const char* note;
};

TEST(PngRowFilter, LeastSumEarliestOnTies) {
  // A filtered byte weighs as the magnitude of its signed value, so 200 counts as 56. In the
  // repeated pixel case None and Up weigh 118, Average 161, and Sub and Paeth 59; Sub comes
  // earlier and wins. The five sums in the last case are in the order None, Sub, Up, Average,
  // Paeth.
  const ChoiceCase cases[] = {
      {{0, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 9, 9}, render::kFilterNone, "all zero: None, ties win"},
      {{200, 1, 2, 200, 1, 2},
       {0, 0, 0, 0, 0, 0},
       render::kFilterSub,
       "a repeated pixel: Sub; prior zeros make Paeth tie with it"},
      {{90, 91, 92, 10, 250, 3}, {90, 91, 92, 10, 250, 3}, render::kFilterUp, "same as above: Up"},
      {{255, 1, 255, 1, 255, 1},
       {1, 1, 1, 1, 1, 1},
       render::kFilterNone,
       "255 weighs 1 (as -1), so None ties Up at 6 and wins the tie"},
      {{0, 0, 0, 50, 50, 50},
       {0, 0, 0, 100, 100, 100},
       render::kFilterAverage,
       "halfway between left and above: Average 0, the others 150"},
      {{40, 0, 30, 40, 20, 0, 20, 40, 10},
       {10, 10, 20, 30, 0, 0, 40, 10, 20},
       render::kFilterPaeth,
       "sums 200, 170, 140, 145, 120: Paeth"},
  };
  for (const ChoiceCase& c : cases) {
    // The final argument is the distance in bytes to the left neighbour, three for RGB.
    EXPECT_EQ(render::MinimumSumFilter(c.row.data(), c.prior.data(), c.row.size(), 3), c.expected)
        << c.note;
  }
}

}  // namespace
