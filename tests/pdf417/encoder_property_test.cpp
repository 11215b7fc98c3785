// Random inputs through the whole encoder: whatever it accepts must be a
// well-formed symbol, checked independently of the encoder's own code.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "pdf417/barcode.h"
#include "pdf417/symbol_check.h"

namespace pdf417 {
namespace {

using testing::DecodeCharacter;
using testing::FirstNonRoot;

// Random data made of pieces of the kinds firstKind..lastKind below, so that
// explicit text (printable text and digits, kinds 0..2) and numeric mode
// (digits, kind 2) also see data they can hold.
std::string RandomData(std::mt19937& rng, int firstKind, int lastKind) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::string data;
  if (pick(0, 9) == 0) data += "~3";
  const int pieces = pick(0, 12);
  for (int p = 0; p < pieces; ++p) {
    switch (pick(firstKind, lastKind)) {
      case 0:  // printable text
      case 1:
        for (int i = pick(1, 40); i > 0; --i) data.push_back(static_cast<char>(pick(32, 126)));
        break;
      case 2:  // a run of digits, long enough for numeric compaction at times
        for (int i = pick(1, 60); i > 0; --i) data.push_back(static_cast<char>('0' + pick(0, 9)));
        break;
      case 3: {  // raw bytes of any value
        for (int i = pick(1, 20); i > 0; --i) data.push_back(static_cast<char>(pick(0, 255)));
        break;
      }
      case 4: {  // a hexadecimal byte escape
        const char* hex = "0123456789ABCDEFabcdef";
        data += pick(0, 1) ? "~x" : "~X";
        data.push_back(hex[pick(0, 21)]);
        data.push_back(hex[pick(0, 21)]);
        break;
      }
      case 5: {  // an ECI escape with any six digits
        data += "~7";
        for (int i = 0; i < 6; ++i) data.push_back(static_cast<char>('0' + pick(0, 9)));
        break;
      }
      default: {  // control and tilde escapes
        const char* escapes[] = {"~N", "~R", "~T", "~~", "~", "~Q"};
        data += escapes[pick(0, 5)];
        break;
      }
    }
  }
  return data;
}

// Left and right indicator of row r, from the PDF417 row indicator table.
std::pair<int, int> Indicators(int r, int rows, int columns, int level) {
  const int x = 30 * (r / 3);
  const int a = x + (rows - 1) / 3;
  const int b = x + 3 * level + (rows - 1) % 3;
  const int c = x + columns - 1;
  switch (r % 3) {
    case 0: return {a, c};
    case 1: return {b, a};
    default: return {c, b};
  }
}

void CheckSymbol(const Pdf417Barcode& b, const std::string& where) {
  const auto& cw = b.Codewords();
  const int columns = b.UsedColumns();
  const int rows = b.UsedRows();
  const int level = b.UsedEcLevel();
  ASSERT_GE(columns, 1) << where;
  ASSERT_LE(columns, 30) << where;
  ASSERT_GE(rows, 3) << where;
  ASSERT_LE(rows, 90) << where;
  ASSERT_GE(level, 0) << where;
  ASSERT_LE(level, 8) << where;
  const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  const std::size_t k = std::size_t{2} << level;
  ASSERT_EQ(cw.size(), cells) << where;
  ASSERT_GT(cells, k) << where;
  EXPECT_EQ(cw.front(), cells - k) << where;  // descriptor = data region length
  EXPECT_LE(cw.front(), 926) << where;
  EXPECT_EQ(FirstNonRoot(cw, static_cast<int>(k)), 0) << where;

  const BarMatrix& m = b.Matrix();
  const bool compact = b.CompactPDF();
  ASSERT_EQ(m.RowCount(), rows) << where;
  ASSERT_EQ(m.RowLength(), 8 * (columns + (compact ? 1 : 2))) << where;
  const int characters = m.RowLength() / 8;
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* w = m.RowWidths(r);
    const int cluster = r % 3;
    std::vector<int> decoded;
    for (int ch = 0; ch < characters; ++ch) {
      int modules = 0;
      for (int e = 0; e < 8; ++e) modules += w[8 * ch + e];
      ASSERT_EQ(modules, 17) << where << " row " << r << " character " << ch;
      decoded.push_back(DecodeCharacter(cluster, w + 8 * ch));
    }
    const auto [left, right] = Indicators(r, rows, columns, level);
    ASSERT_EQ(decoded.front(), left) << where << " row " << r;
    if (!compact) {
      ASSERT_EQ(decoded.back(), right) << where << " row " << r;
    }
    for (int col = 0; col < columns; ++col) {
      ASSERT_EQ(decoded[static_cast<std::size_t>(col + 1)], cw[static_cast<std::size_t>(r * columns + col)])
          << where << " row " << r << " column " << col;
    }
  }
}

TEST(EncoderProperty, AcceptedInputsMakeWellFormedSymbols) {
  std::mt19937 rng(15438);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // What a failing encode of these inputs may report: data that the chosen
  // mode cannot hold, or a symbol that does not fit the grid.
  const std::set<ErrorCode> allowedFailures = {kTextModeCharacters, kNumericModeCharacters,
                                               kDataCountAbove928, kDataTooLarge, kGridTooSmall};
  int accepted = 0;
  int levelsSeen = 0;
  int modesSeen = 0;
  constexpr int kRuns = 3000;
  for (int run = 0; run < kRuns; ++run) {
    Pdf417Barcode b;
    b.SetLocked(true);
    const int mode = pick(0, 3);
    // Half of the explicit text and numeric runs get data their mode holds.
    int firstKind = 0;
    int lastKind = 6;
    if (mode == 1 && pick(0, 1)) lastKind = 2;
    if (mode == 2 && pick(0, 1)) firstKind = lastKind = 2;
    const std::string data = RandomData(rng, firstKind, lastKind);
    const int level = run % 10;  // 0..8 and automatic, evenly
    int columns = pick(1, 30);
    int rows = 0;
    switch (pick(0, 3)) {
      case 0: columns = 0; rows = pick(3, 90); break;
      case 1: rows = pick(3, 90); break;
      default: break;
    }
    const bool compact = pick(0, 1) == 1;
    b.SetDataToEncode(data);
    b.SetCompactionMode(mode);
    b.SetErrorCorrectionLevel(level);
    b.SetDataColumns(columns);
    b.SetDataRows(rows);
    b.SetCompactPDF(compact);
    const ErrorCode result = b.SetLocked(false);
    const std::string where = "run " + std::to_string(run) + " mode " + std::to_string(mode) + " level " +
                              std::to_string(level) + " columns " + std::to_string(columns) + " rows " +
                              std::to_string(rows);
    if (result != kOk) {
      EXPECT_TRUE(allowedFailures.count(result)) << where << " result " << result;
      continue;
    }
    ++accepted;
    if (level <= 8) {
      EXPECT_EQ(b.UsedEcLevel(), level) << where;
    }
    if (columns != 0) {
      EXPECT_EQ(b.UsedColumns(), columns) << where;
    }
    if (rows != 0) {
      EXPECT_EQ(b.UsedRows(), rows) << where;
    }
    CheckSymbol(b, where);
    if (::testing::Test::HasFatalFailure()) return;
    levelsSeen |= 1 << b.UsedEcLevel();
    modesSeen |= 1 << mode;
  }
  // The sample must exercise the checks, not just fail its way through.
  EXPECT_GT(accepted, kRuns / 4);
  EXPECT_EQ(levelsSeen, 0x1FF);  // every level 0..8 produced a symbol
  EXPECT_EQ(modesSeen, 0xF);     // and every compaction mode
}

}  // namespace
}  // namespace pdf417
