/*
 * Follows a raster through its life: construction only notes size, background and compression
 * level, Allocate obtains white rows, FillRect paints them and FreeRows gives them back. Row
 * returns null while there are no rows or when the index is outside the picture. Bytes flattens
 * the whole picture, so a stray write shows as well as a missing one. Further tests probe where
 * Allocate begins to refuse and how the calls behave when repeated or made out of turn.
 */
#include "render/rgb_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using render::RgbRaster;

// Joins the rows from the top without gaps, so a picture can be compared as one string of Width *
// Height * 3 bytes. The raster must be allocated.
std::string Bytes(const RgbRaster& raster) {
  std::string all;
  for (int y = 0; y < raster.Height(); ++y)
    all.append(reinterpret_cast<const char*>(raster.Row(y)), 3 * raster.Width());
  return all;
}

TEST(RgbRaster, AllocatedPictureIsWhite) {
  RgbRaster raster(7, 5, 0xFFFFFF, -2);
  EXPECT_FALSE(raster.Allocated());
  EXPECT_EQ(raster.Row(0), nullptr);
  ASSERT_TRUE(raster.Allocate());
  EXPECT_EQ(Bytes(raster), std::string(7 * 5 * 3, '\xff'));
  // Rows are distinct, in order, and exactly Width * 3 bytes apart.
  for (int y = 1; y < 5; ++y) EXPECT_EQ(raster.Row(y), raster.Row(y - 1) + 21);
  EXPECT_EQ(raster.Row(5), nullptr);
  EXPECT_EQ(raster.Row(-1), nullptr);
}

TEST(RgbRaster, FillRectColours) {
  struct Case {
    std::uint32_t colour;
    unsigned char r, g, b;
    const char* why;
  } cases[] = {
      {0x0000FF, 0xFF, 0x00, 0x00, "red is the low byte"},
      {0xFF0000, 0x00, 0x00, 0xFF, "blue is the third byte"},
      {0x00FF00, 0x00, 0xFF, 0x00, "green"},
      {0x808080, 0x80, 0x80, 0x80, "grey takes the single-byte run"},
      {0xAB123456, 0x56, 0x34, 0x12, "top byte ignored"},
      {0x000000, 0, 0, 0, "black"},
  };
  // A row stores red, green, blue, while the colour number has red in its low byte: 0xAB123456
  // becomes 56 34 12. Pixels outside the rectangle are checked as well and must still be white.
  for (const Case& c : cases) {
    RgbRaster raster(10, 6, 0xFFFFFF, -2);
    ASSERT_TRUE(raster.Allocate());
    raster.FillRect(2, 1, 7, 4, c.colour);  // x 2..8, y 1..4
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= 2 && x < 9 && y >= 1 && y < 5;
        const std::uint8_t* p = raster.Row(y) + 3 * x;
        const unsigned char white = 0xFF;
        const unsigned char want[3] = {inside ? c.r : white, inside ? c.g : white,
                                       inside ? c.b : white};
        ASSERT_TRUE(p[0] == want[0] && p[1] == want[1] && p[2] == want[2])
            << c.why << " at " << x << "," << y;
      }
    }
  }
}

TEST(RgbRaster, FillRectSpansOfEveryLength) {
  // The span is built by doubling; every length must come out whole.
  for (int w = 1; w <= 33; ++w) {
    // Widths 1 to 33 include the powers of two up to 32 and the lengths just beside them, where a
    // doubling copy needs a last part of a different size or none.
    RgbRaster raster(40, 2, 0xFFFFFF, -2);
    ASSERT_TRUE(raster.Allocate());
    raster.FillRect(3, 0, w, 2, 0x332211);
    // The expected row is white apart from pixels 3 to 2 + w, so a span that runs over on either
    // side is caught. The rectangle is as tall as the picture, which is why the same row is
    // expected twice.
    std::string row(40 * 3, '\xff');
    for (int x = 3; x < 3 + w; ++x) row.replace(3 * x, 3, "\x11\x22\x33");
    EXPECT_EQ(Bytes(raster), row + row) << "width " << w;
  }
}

TEST(RgbRaster, FillRectWithoutAreaChangesNothing) {
  RgbRaster raster(4, 4, 0xFFFFFF, -2);
  ASSERT_TRUE(raster.Allocate());
  const std::string before = Bytes(raster);
  // Negative sizes count as no area; they do not paint to the left or upwards.
  const int sizes[][2] = {{0, 2}, {2, 0}, {-1, 2}, {2, -3}, {0, 0}};
  for (const auto& s : sizes) raster.FillRect(1, 1, s[0], s[1], 0);
  EXPECT_EQ(Bytes(raster), before);

  RgbRaster unallocated(4, 4, 0xFFFFFF, -2);
  unallocated.FillRect(0, 0, 4, 4, 0);  // nothing to paint into
  EXPECT_FALSE(unallocated.Allocated());
}

TEST(RgbRaster, AllocateRefusesSizesBeyondItsBounds) {
  // At this size the pixels alone would take about 1.4e19 bytes, more than a signed 64-bit number
  // holds, so a product that wraps must not pass as a small one.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    std::int32_t width, height;
    bool ok;
    const char* why;
  } cases[] = {
      {0, 10, false, "zero width"},
      {10, 0, false, "zero height"},
      {-5, 10, false, "negative width"},
      {10, -5, false, "negative height"},
      {render::kMaxRasterSide + 1, 1, false, "side above the PNG library's limit"},
      {1, render::kMaxRasterSide + 1, false, "height above the PNG library's limit"},
      {kMax, kMax, false, "product far beyond any address range"},
      {10000, 10000, false, "300 MB of pixels above the raster bound"},
      {render::kMaxRasterSide, 1, true, "a side at the limit"},
      {1, 1, true, "one pixel"},
  };
  for (const Case& c : cases) {
    RgbRaster raster(c.width, c.height, 0xFFFFFF, -2);
    EXPECT_EQ(raster.Allocate(), c.ok) << c.why;
    EXPECT_EQ(raster.Allocated(), c.ok) << c.why;
    // Freed twice even where Allocate refused, since a failed allocation must leave the raster in
    // a state that can be freed.
    raster.FreeRows();
    raster.FreeRows();
    EXPECT_FALSE(raster.Allocated());
  }
}

TEST(RgbRaster, RasterBoundIsExact) {
  // Pixels, row table and libpng's row buffers at the bound fit; one more row
  // does not. Tall pictures are bounded by their pixels, wide ones also by
  // libpng's buffers: 999933 x 11 (31.5 MiB of pixels) needs 43 MiB in all.
  for (const std::int32_t width : {4096, 999933}) {
    constexpr std::uint64_t kPngBuffers = render::kPngRowBuffers;
    // A row costs its pixels and one pointer in the row table. With 8-byte pointers, width 4096
    // takes 12288 + 8 = 12296 bytes. The ull suffix makes the product 64 bits wide.
    const std::uint64_t perRow = 3ull * width + sizeof(std::uint8_t*);
    // The row buffers depend on the width alone; the extra byte in each is the filter type that
    // precedes a PNG row.
    const std::uint64_t buffers = kPngBuffers * (3ull * width + 1);
    // Division rounds down, so this is the largest number of rows that fits, and one more must
    // cross the bound. The two checks below confirm that RasterMemory counts the same way.
    const auto rows = static_cast<std::int32_t>((render::kMaxRasterBytes - buffers) / perRow);
    EXPECT_LE(render::RasterMemory(width, rows), render::kMaxRasterBytes);
    EXPECT_GT(render::RasterMemory(width, rows + 1), render::kMaxRasterBytes);
    RgbRaster fits(width, rows, 0xFFFFFF, -2);
    EXPECT_TRUE(fits.Allocate()) << width;
    fits.FreeRows();
    RgbRaster tooLarge(width, rows + 1, 0xFFFFFF, -2);
    EXPECT_FALSE(tooLarge.Allocate()) << width;
  }
  // Here the pixels are 999933 * 3 * 11 bytes, about 33 million; the row buffers take the total
  // over the bound.
  EXPECT_GT(render::RasterMemory(999933, 11), render::kMaxRasterBytes);
}

TEST(RgbRaster, FreeRowsIsHarmlessInAnyState) {
  RgbRaster never(3, 3, 0xFFFFFF, -2);
  never.FreeRows();
  never.FreeRows();

  RgbRaster raster(3, 3, 0xFFFFFF, -2);
  ASSERT_TRUE(raster.Allocate());
  raster.FillRect(0, 0, 3, 3, 0);
  // Allocating without freeing first must discard the black pixels painted above.
  ASSERT_TRUE(raster.Allocate());  // again: a fresh white picture
  EXPECT_EQ(Bytes(raster), std::string(27, '\xff'));
  raster.FreeRows();
  EXPECT_EQ(raster.Row(0), nullptr);
  raster.FreeRows();
}  // the destructor frees once more

}  // namespace
