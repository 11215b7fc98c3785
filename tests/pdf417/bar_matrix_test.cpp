/*
 * Checks how codewords are laid out as rows of bar and space widths. Most tests hand a made-up
 * stream straight to Build, then compare the row indicators with values worked out by hand and
 * decode the widths, eight per symbol character, in the row's cluster (row modulo 3). Others pin
 * down the grid limits and the empty state after a refusal. The last two go through a whole
 * barcode, where switching the compact form lays out the stored codewords again, after a good
 * encode and after a failed one.
 */
#include "pdf417/bar_matrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "pdf417/barcode.h"
#include "pdf417/symbol_check.h"

namespace pdf417 {
namespace {

using testing::DecodeCharacter;

// Consecutive values from 100, all different, so a misplaced cell shows up. Counts up to 829 stay
// within the largest codeword, 928.
std::vector<std::uint16_t> Stream(std::size_t count) {
  std::vector<std::uint16_t> cw(count);
  std::iota(cw.begin(), cw.end(), std::uint16_t{100});
  return cw;
}

// 4 rows, 3 data columns, EC level 2.
TEST(BarMatrix, RowIndicatorsOfASmallSymbol) {
  struct Row {
    int left;
    int right;
  };
  // The parts are (4 - 1) / 3 = 1 for rows, 3 * 2 + (4 - 1) % 3 = 6 for the level and 3 - 1 = 2
  // for columns. Left indicators take them in the order 1, 6, 2 and right ones 2, 1, 6; row 3
  // starts over with 30 * (3 / 3) = 30 added.
  const Row rows[] = {{1, 2}, {6, 1}, {2, 6}, {31, 32}};
  BarMatrix m;
  const auto cw = Stream(12);
  ASSERT_TRUE(m.Build(3, 4, false, 2, cw));
  ASSERT_EQ(m.RowCount(), 4);
  // Three data characters and two indicators; start and stop patterns are not part of a row.
  ASSERT_EQ(m.RowLength(), 8 * 5);
  for (int r = 0; r < 4; ++r) {
    const int cluster = r % 3;
    EXPECT_EQ(m.LeftRowIndicator(cluster, r), rows[r].left) << "row " << r;
    EXPECT_EQ(m.RightRowIndicator(cluster, r), rows[r].right) << "row " << r;
    // The widths hold the same values, in the row's cluster, data in between.
    const std::uint8_t* w = m.RowWidths(r);
    EXPECT_EQ(DecodeCharacter(cluster, w), rows[r].left) << "row " << r;
    for (int col = 0; col < 3; ++col) {
      EXPECT_EQ(DecodeCharacter(cluster, w + 8 * (col + 1)), cw[static_cast<std::size_t>(r * 3 + col)])
          << "row " << r << " column " << col;
    }
    EXPECT_EQ(DecodeCharacter(cluster, w + 8 * 4), rows[r].right) << "row " << r;
    for (int pos = 0; pos < m.RowLength(); ++pos) ASSERT_EQ(m.ElementWidth(r, pos), w[pos]);
  }
}

// The largest grid reaches the largest indicator value, 899.
TEST(BarMatrix, LargestIndicatorIsAValidCodeword) {
  BarMatrix m;
  // Row 89 has 30 * (89 / 3) = 870 plus the column part 29 on the left, and row 87 gets the same
  // sum on the right. The 2700 codewords are more than a real symbol holds; Build is bound by the
  // grid alone.
  ASSERT_TRUE(m.Build(30, 90, false, 8, std::vector<std::uint16_t>(2700, 928)));
  EXPECT_EQ(m.LeftRowIndicator(2, 89), 899);
  EXPECT_EQ(m.RightRowIndicator(0, 87), 899);
  EXPECT_EQ(DecodeCharacter(2, m.RowWidths(89)), 899);
}

TEST(BarMatrix, CompactRowHasNoRightIndicator) {
  const auto cw = Stream(12);
  BarMatrix full;
  BarMatrix compact;
  ASSERT_TRUE(full.Build(3, 4, false, 2, cw));
  ASSERT_TRUE(compact.Build(3, 4, true, 2, cw));
  ASSERT_EQ(compact.RowLength(), 8 * 4);
  // The right indicator comes last in a full row, so a compact row must equal its beginning.
  for (int r = 0; r < 4; ++r) {
    for (int pos = 0; pos < compact.RowLength(); ++pos) {
      ASSERT_EQ(compact.ElementWidth(r, pos), full.ElementWidth(r, pos)) << r << "," << pos;
    }
  }
}

// Build refuses what it cannot lay out and leaves the matrix empty; it never
// reads beyond the stream.
TEST(BarMatrix, RefusedBuildLeavesItEmpty) {
  struct Case {
    int columns;
    int rows;
    int level;
    std::vector<std::uint16_t> codewords;
    const char* note;
  };
  // From the third case on the stream is long enough for its grid, so the refusal must come from
  // the limit named in the note.
  const Case cases[] = {
      {3, 4, 2, Stream(11), "stream one codeword short"},
      {3, 4, 2, {}, "empty stream"},
      {31, 3, 2, Stream(93), "31 columns"},
      {0, 3, 2, Stream(3), "no columns"},
      {3, 91, 2, Stream(273), "91 rows"},
      {3, 2, 2, Stream(6), "two rows"},
      {3, 3, 9, Stream(9), "EC level 9"},
      {3, 3, 2, std::vector<std::uint16_t>(9, 929), "codeword above 928"},
  };
  for (const Case& c : cases) {
    BarMatrix m;
    // Without this matrix the checks for emptiness would pass even if a refused Build cleared
    // nothing.
    ASSERT_TRUE(m.Build(3, 3, false, 2, Stream(9)));  // a previous matrix
    EXPECT_FALSE(m.Build(static_cast<std::uint8_t>(c.columns), static_cast<std::uint8_t>(c.rows), false,
                         static_cast<std::uint8_t>(c.level), c.codewords))
        << c.note;
    EXPECT_TRUE(m.Empty()) << c.note;
    EXPECT_EQ(m.RowCount(), 0) << c.note;
    EXPECT_EQ(m.RowLength(), 0) << c.note;
  }
}

TEST(BarMatrix, NoRowsBuildsAnEmptyMatrix) {
  BarMatrix m;
  // Zero rows succeed as an empty matrix, while zero columns with three rows are refused.
  EXPECT_TRUE(m.Build(0, 0, true, 0, {}));
  EXPECT_EQ(m.RowCount(), 0);
  m.Clear();
  EXPECT_TRUE(m.Empty());
}

TEST(BarMatrix, CompactSwitchRebuildsFromTheSameCodewords) {
  Pdf417Barcode b;
  ASSERT_EQ(b.LastResult(), kOk);
  // A copy, to compare with the codewords after the switch.
  const auto before = b.Codewords();
  const int columns = b.UsedColumns();
  ASSERT_EQ(b.Matrix().RowLength(), 8 * (columns + 2));
  // The lock holds back encoding, yet the matrix must follow the switch at once.
  ASSERT_EQ(b.SetLocked(true), kOk);
  EXPECT_EQ(b.SetCompactPDF(true), kOk);
  EXPECT_EQ(b.Matrix().RowLength(), 8 * (columns + 1));
  EXPECT_EQ(b.Matrix().RowCount(), b.UsedRows());
  EXPECT_EQ(b.Codewords(), before);
  EXPECT_EQ(b.SetCompactPDF(false), kOk);
  EXPECT_EQ(b.Matrix().RowLength(), 8 * (columns + 2));
}

// After a failed encode the stream is shorter than the old grid: the switch
// reports 2 and leaves the matrix empty rather than reading past the stream.
TEST(BarMatrix, CompactSwitchAfterAFailedEncode) {
  Pdf417Barcode b;
  ASSERT_EQ(b.SetCompactionMode(7), kInvalidCompactionMode);
  // Makes sure the case is real: the used grid still asks for more codewords than the stream now
  // has.
  ASSERT_LT(b.Codewords().size(), static_cast<std::size_t>(b.UsedColumns()) * b.UsedRows());
  EXPECT_EQ(b.SetCompactPDF(true), kFail);
  EXPECT_TRUE(b.Matrix().Empty());
  EXPECT_EQ(b.Matrix().RowCount(), 0);
}

}  // namespace
}  // namespace pdf417
