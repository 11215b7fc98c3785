/*
 * Checks how the grid of columns and rows is chosen, first in the ChooseDimensions stage alone and
 * then through whole encodes. The stage tests store DataColumns and DataRows while Locked, call
 * the stage with a codeword count and compare the used grid, which a refusal must leave untouched.
 * The encode tests add what the stage does not decide: the limit of 928 cells, the limit of 926
 * codewords in the data region, and the pads that fill spare cells. Both are driven by tables, so
 * a new edge case is a new row.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "pdf417/barcode.h"
#include "pdf417/barcode_test_access.h"

namespace pdf417 {
namespace {

using testing::Stages;

// A stored value of 0 asks the stage to derive that dimension from n and the other one. The used
// values count only where the result is kOk; the other rows hold zeros there.
struct GridCase {
  std::int32_t columns;  // DataColumns
  std::int32_t rows;     // DataRows
  int n;                 // codewords to hold
  ErrorCode result;
  int usedColumns;  // on success
  int usedRows;
  const char* note;
};

// The missing dimension is n divided by the given one, rounded up: 10 codewords in 3 columns need
// 4 rows. Fewer than 3 rows are raised to 3, and more than 90 rows or 30 columns are refused. The
// 928 cell limit is not applied here, so 30 x 31 = 930 passes. The INT_MAX rows matter for the
// rounding, because a sum such as n + 2 would overflow an int.
const GridCase kGridCases[] = {
    {3, 0, 10, kOk, 3, 4, "rows rounded up"},
    {3, 0, 6, kOk, 3, 3, "two rows raised to three"},
    {3, 0, 9, kOk, 3, 3, "exact division"},
    {1, 0, 90, kOk, 1, 90, "one column, the most rows"},
    {1, 0, 91, kDataTooLarge, 0, 0, "one column, 91 rows"},
    {1, 0, 300, kDataTooLarge, 0, 0, "one column, far too many rows"},
    {0, 3, 90, kOk, 30, 3, "three rows, the most columns"},
    {0, 3, 91, kDataTooLarge, 0, 0, "three rows, 31 columns"},
    {0, 3, 800, kDataTooLarge, 0, 0, "three rows, far too many columns"},
    {0, 90, 1, kOk, 1, 90, "rows given, columns from them"},
    {5, 3, 15, kOk, 5, 3, "both given, exact fit"},
    {5, 3, 16, kGridTooSmall, 0, 0, "both given, one cell short"},
    {30, 90, 928, kOk, 30, 90, "both given, room to spare"},
    {30, 0, 928, kOk, 30, 31, "30 columns need 31 rows"},
    {29, 0, 928, kOk, 29, 32, "29 x 32 is exactly 928"},
    {0, 0, 10, kColumnsAndRowsNull, 0, 0, "no automatic choice of both"},
    {-1, 0, 10, kColumnsOutOfRange, 0, 0, "negative columns"},
    {31, 0, 10, kColumnsOutOfRange, 0, 0, "31 columns"},
    {31, 2, 10, kColumnsOutOfRange, 0, 0, "the column check comes first"},
    {0, 2, 10, kRowsOutOfRange, 0, 0, "two rows"},
    {3, 2, 10, kRowsOutOfRange, 0, 0, "two rows with columns"},
    {3, 91, 10, kRowsOutOfRange, 0, 0, "91 rows"},
    {INT32_MAX, 0, 10, kColumnsOutOfRange, 0, 0, "largest int columns"},
    {INT32_MIN, 0, 10, kColumnsOutOfRange, 0, 0, "smallest int columns"},
    {3, INT32_MAX, 10, kRowsOutOfRange, 0, 0, "largest int rows"},
    {3, INT32_MIN, 10, kRowsOutOfRange, 0, 0, "smallest int rows"},
    {1, 0, INT_MAX, kDataTooLarge, 0, 0, "huge n, one column"},
    {0, 3, INT_MAX, kDataTooLarge, 0, 0, "huge n, three rows"},
    {30, 90, INT_MAX, kGridTooSmall, 0, 0, "huge n, both given"},
};

TEST(ChooseDimensions, EdgeCases) {
  for (const GridCase& c : kGridCases) {
    Pdf417Barcode b;  // encodes the defaults: 3 columns, 3 rows
    // Without Locked, the two setters below would each encode and could change the used grid
    // before the stage is called.
    ASSERT_EQ(b.SetLocked(true), kOk);
    // Read before the setters, as the values a refusal has to preserve.
    const int oldColumns = b.UsedColumns();
    const int oldRows = b.UsedRows();
    // Out-of-range values are stored as they are; the stage does the range check.
    b.SetDataColumns(c.columns);
    b.SetDataRows(c.rows);
    EXPECT_EQ(Stages::ChooseDimensions(b, c.n), c.result) << c.note;
    if (c.result == kOk) {
      EXPECT_EQ(b.UsedColumns(), c.usedColumns) << c.note;
      EXPECT_EQ(b.UsedRows(), c.usedRows) << c.note;
    } else {
      // A refused grid leaves the last one in place.
      EXPECT_EQ(b.UsedColumns(), oldColumns) << c.note;
      EXPECT_EQ(b.UsedRows(), oldRows) << c.note;
    }
  }
}

// Whole encodes around the data region limit and the padding.
struct EncodeCase {
  std::int32_t columns;
  std::int32_t rows;
  std::int32_t level;
  std::string data;  // explicit text mode
  ErrorCode result;
  std::vector<std::uint16_t> dataRegion;  // on success, when given
  const char* note;
};

TEST(ChooseDimensions, DataRegionThroughTheEncode) {
  // In text mode two letters share a codeword and the symbol needs no latch at its start. 1850
  // letters give 925 codewords, 926 with the descriptor and 928 with the 2 of level 0. That fits
  // 29 x 32 exactly, but 30 columns round up to 930 cells. The 30 x 31 case at level 1 shows that
  // both limits count: its region is 930 - 4 = 926, yet 930 cells are too many.
  const EncodeCase cases[] = {
      {3, 0, 9, "AB", kOk, {4, 1, 900, 900}, "2 data codewords + 8 EC fill 3 x 4: two pads"},
      {3, 0, 9, "", kOk, {1}, "empty data: the descriptor alone"},
      {30, 90, 9, "AB", kDataCountAbove928, {}, "2700 cells: the data region would exceed 926"},
      {30, 0, 0, std::string(1850, 'A'), kDataCountAbove928, {}, "31 rows make a data region of 928"},
      {29, 0, 0, std::string(1850, 'A'), kOk, {}, "29 x 32 = 928 cells, data region 926"},
      {29, 32, 0, "A", kOk, {}, "29 x 32 given: 928 cells"},
      {30, 31, 1, "A", kDataCountAbove928, {}, "30 x 31 given: 930 cells, though the region is 926"},
      {30, 47, 8, "A", kDataCountAbove928, {}, "30 x 47 given: 1410 cells"},
      {30, 0, 1, std::string(1800, 'A'), kDataCountAbove928, {}, "905 codewords: 31 rows of 30 chosen"},
      {0, 31, 1, std::string(1800, 'A'), kDataCountAbove928, {}, "905 codewords: 30 columns of 31 chosen"},
      {29, 0, 1, std::string(1800, 'A'), kOk, {}, "905 codewords in 29 x 32"},
      {5, 3, 0, std::string(24, 'A'), kOk, {}, "15 cells filled exactly, no pad"},
      {5, 3, 0, std::string(26, 'A'), kGridTooSmall, {}, "16 codewords for 15 cells"},
  };
  for (const EncodeCase& c : cases) {
    Pdf417Barcode b;
    // All five settings must reach the same encode, whose result SetLocked(false) returns.
    b.SetLocked(true);
    b.SetCompactionMode(1);
    b.SetDataColumns(c.columns);
    b.SetDataRows(c.rows);
    b.SetErrorCorrectionLevel(c.level);
    b.SetDataToEncode(c.data);
    EXPECT_EQ(b.SetLocked(false), c.result) << c.note;
    // After a refusal the codewords and the used grid need not belong together, so only the code
    // is compared.
    if (c.result != kOk) continue;
    const auto& cw = b.Codewords();
    const std::size_t cells = static_cast<std::size_t>(b.UsedColumns()) * b.UsedRows();
    ASSERT_EQ(cw.size(), cells) << c.note;
    // Level s adds 2^(s + 1) error correction codewords: level 0 gives 2, level 2 gives 8.
    const std::size_t k = static_cast<std::size_t>(2) << b.UsedEcLevel();
    // The descriptor counts itself, the data and the pads, thus all cells but the error correction
    // ones: 3 x 4 - 8 = 4 for "AB".
    EXPECT_EQ(cw.front(), cells - k) << c.note;
    // 926 is what 928 cells leave after the 2 codewords of level 0, the smallest correction.
    EXPECT_LE(cw.front(), 926) << c.note;
    if (!c.dataRegion.empty()) {
      // Compares the whole region, pads included, and stops before the error correction codewords.
      EXPECT_EQ(std::vector<std::uint16_t>(cw.begin(), cw.begin() + static_cast<std::ptrdiff_t>(cells - k)),
                c.dataRegion)
          << c.note;
    }
  }
}

}  // namespace
}  // namespace pdf417
