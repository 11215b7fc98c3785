#include "pdf417/error_correction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pdf417/barcode.h"
#include "pdf417/barcode_test_access.h"
#include "pdf417/generator_coefficients.h"
#include "pdf417/symbol_check.h"

namespace pdf417 {
namespace {

using testing::Stages;

using testing::FirstNonRoot;

TEST(ReedSolomon, KnownCodewordsAtLevel1) {
  std::vector<std::uint16_t> cw = {5, 453, 178, 121, 239};
  AppendReedSolomon(cw, 5, 4);
  EXPECT_EQ(cw, (std::vector<std::uint16_t>{5, 453, 178, 121, 239, 452, 327, 657, 619}));
}

TEST(ReedSolomon, GeneratorRowsHighestFirst) {
  const auto k2 = GeneratorCoefficients(2);
  EXPECT_EQ(std::vector<std::uint16_t>(k2.begin(), k2.end()), (std::vector<std::uint16_t>{917, 27}));
  const auto k4 = GeneratorCoefficients(4);
  EXPECT_EQ(std::vector<std::uint16_t>(k4.begin(), k4.end()),
            (std::vector<std::uint16_t>{809, 723, 568, 522}));
  // Only the nine PDF417 counts have a row.
  for (int k : {0, 1, 3, 6, 1024, -2}) EXPECT_TRUE(GeneratorCoefficients(k).empty()) << k;
}

// Every row, as the monic polynomial x^k + row, has the roots 3 .. 3^k.
TEST(ReedSolomon, GeneratorRowsVanishAtTheirRoots) {
  for (int level = 0; level <= 8; ++level) {
    const int k = EcCodewordCount(level);
    const auto row = GeneratorCoefficients(k);
    ASSERT_EQ(static_cast<int>(row.size()), k);
    std::vector<std::uint16_t> poly = {1};
    poly.insert(poly.end(), row.begin(), row.end());
    EXPECT_EQ(FirstNonRoot(poly, k), 0) << "k=" << k;
    // ... and no further root: 3^(k+1) differs from every root (3 is primitive).
    EXPECT_EQ(FirstNonRoot(poly, k + 1), k + 1) << "k=" << k;
  }
}

// Data plus EC codewords vanish at 3..3^k for every level, over short, long
// and extreme data regions (all zeros, all 928).
TEST(ReedSolomon, StreamVanishesAtEveryLevel) {
  std::mt19937 rng(929);
  std::uniform_int_distribution<int> value(0, 928);
  for (int level = 0; level <= 8; ++level) {
    const int k = EcCodewordCount(level);
    for (int n : {1, 2, 17, 928 - k}) {
      for (int fill : {-1, 0, 928}) {
        std::vector<std::uint16_t> cw(static_cast<std::size_t>(n));
        for (auto& c : cw) c = static_cast<std::uint16_t>(fill < 0 ? value(rng) : fill);
        AppendReedSolomon(cw, n, k);
        ASSERT_EQ(cw.size(), static_cast<std::size_t>(n + k));
        for (std::uint16_t c : cw) ASSERT_LE(c, 928);
        EXPECT_EQ(FirstNonRoot(cw, k), 0) << "level " << level << " n " << n << " fill " << fill;
      }
    }
  }
}

// Only the first n codewords are data; what follows them is left alone and
// the EC codewords go to the end of the stream.
TEST(ReedSolomon, ReadsOnlyTheFirstNCodewords) {
  std::vector<std::uint16_t> a = {5, 453, 178, 121, 239};
  std::vector<std::uint16_t> b = {5, 453, 178, 121, 239, 7, 7};
  AppendReedSolomon(a, 5, 4);
  AppendReedSolomon(b, 5, 4);
  EXPECT_EQ(std::vector<std::uint16_t>(b.begin() + 7, b.end()),
            std::vector<std::uint16_t>(a.begin() + 5, a.end()));
  // An n beyond the stream is cut to the stream, never read past it.
  std::vector<std::uint16_t> c = {5, 453, 178, 121, 239};
  AppendReedSolomon(c, 100, 4);
  EXPECT_EQ(c, a);
}

TEST(ErrorCorrection, AutomaticLevelBands) {
  struct Case {
    int dataCount;
    int level;
  };
  const Case cases[] = {
      {1, 2}, {40, 2},     // first band
      {41, 3}, {166, 3},   // second band ends at 166
      {167, 4}, {320, 4},  // third band
      {321, 5}, {928, 5},  // largest automatic level
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecommendedEcLevel(c.dataCount), c.level) << c.dataCount;
    Pdf417Barcode b;
    ASSERT_EQ(b.SetLocked(true), kOk);
    EXPECT_EQ(Stages::SelectErrorCorrection(b, c.dataCount), 2 << c.level) << c.dataCount;
    EXPECT_EQ(b.UsedEcLevel(), c.level);
  }
}

TEST(ErrorCorrection, ExplicitLevelGivesItsCount) {
  Pdf417Barcode b;
  ASSERT_EQ(b.SetLocked(true), kOk);
  for (int level = 0; level <= 8; ++level) {
    ASSERT_EQ(b.SetErrorCorrectionLevel(level), kOk);
    EXPECT_EQ(Stages::SelectErrorCorrection(b, 1000), 2 << level);
    EXPECT_EQ(b.UsedEcLevel(), level);
  }
}

// Encodes `codewords` text codewords (two capital letters each, explicit
// text mode) so that dataCount is codewords + 1 for the descriptor.
ErrorCode EncodeTextCodewords(Pdf417Barcode& b, int codewords, int level, int columns = 29) {
  b.SetLocked(true);
  b.SetCompactionMode(1);
  b.SetDataColumns(columns);
  b.SetDataRows(0);
  b.SetErrorCorrectionLevel(level);
  b.SetDataToEncode(std::string(static_cast<std::size_t>(2 * codewords), 'A'));
  return b.SetLocked(false);
}

TEST(ErrorCorrection, CapacityOfTheSymbol) {
  struct Case {
    int level;
    int dataCount;  // descriptor included
    ErrorCode result;
    int usedLevel;
    const char* note;
  };
  const Case cases[] = {
      {9, 40, kOk, 2, "39 codewords and the descriptor stay at level 2"},
      {9, 41, kOk, 3, "one more codeword moves to level 3"},
      {9, 864, kOk, 5, "864 + 64 = 928 fits"},
      {9, 865, kDataCountAbove928, 5, "865 + 64 is too many"},
      {8, 416, kOk, 8, "416 + 512 = 928 fits"},
      {8, 417, kDataCountAbove928, 8, "417 + 512 is too many"},
      {0, 926, kOk, 0, "the largest data region"},
  };
  for (const Case& c : cases) {
    Pdf417Barcode b;
    EXPECT_EQ(EncodeTextCodewords(b, c.dataCount - 1, c.level), c.result) << c.note;
    EXPECT_EQ(b.LastResult(), c.result) << c.note;
    // The level chosen is kept even when the encode then fails.
    EXPECT_EQ(b.UsedEcLevel(), c.usedLevel) << c.note;
    if (c.result == kOk) {
      const auto& cw = b.Codewords();
      const int k = 2 << c.usedLevel;
      ASSERT_EQ(cw.size(), static_cast<std::size_t>(b.UsedColumns()) * b.UsedRows()) << c.note;
      EXPECT_EQ(cw.front(), cw.size() - static_cast<std::size_t>(k)) << c.note;
      EXPECT_EQ(FirstNonRoot(cw, k), 0) << c.note;
    }
  }
}

}  // namespace
}  // namespace pdf417
