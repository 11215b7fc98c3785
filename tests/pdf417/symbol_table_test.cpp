/*
 * Checks the table of symbol character widths in two ways: by structural rules over every cluster
 * and value, and against a few fixed entries. Both tests fetch an entry through one helper that
 * copies its eight widths into an array, which can be compared whole and kept in a set. The fixed
 * entries catch a table that obeys the rules but has its entries in the wrong places.
 */
#include "pdf417/symbol_character_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

namespace pdf417 {
namespace {

using Pattern = std::array<std::uint8_t, 8>;

Pattern PatternOf(int cluster, int value) {
  Pattern p;
  for (int e = 0; e < 8; ++e) p[static_cast<std::size_t>(e)] = kSymbolCharacterTable[cluster][value][e];
  return p;
}

// The structural rules of the PDF417 character set, checked over all
// 3 x 929 entries: 17 modules, widths 1..6, the cluster rule, distinctness.
TEST(SymbolCharacterTable, EveryPatternFollowsTheRules) {
  for (int c = 0; c < 3; ++c) {
    std::set<Pattern> seen;
    for (int v = 0; v < 929; ++v) {
      const Pattern p = PatternOf(c, v);
      int modules = 0;
      for (std::uint8_t w : p) {
        EXPECT_GE(w, 1) << "cluster " << c << " value " << v;
        EXPECT_LE(w, 6) << "cluster " << c << " value " << v;
        modules += w;
      }
      EXPECT_EQ(modules, 17) << "cluster " << c << " value " << v;
      // Bar widths b1..b4 sit at even positions.
      EXPECT_EQ((p[0] - p[2] + p[4] - p[6] + 9) % 9, 3 * c) << "cluster " << c << " value " << v;
      seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 929u) << "cluster " << c;
  }
}

TEST(SymbolCharacterTable, AnchorEntries) {
  struct Case {
    int cluster;
    int value;
    Pattern pattern;
  };
  // The third entry shows why the cluster rule adds 9 before taking the remainder: 2 - 1 + 1 - 5
  // is -3, which becomes 6.
  const Case cases[] = {
      {0, 0, {3, 1, 1, 1, 1, 1, 3, 6}},
      {1, 0, {5, 1, 1, 1, 1, 1, 2, 5}},  // cluster 3
      {2, 0, {2, 1, 1, 1, 1, 1, 5, 5}},  // cluster 6
      {0, 1, {4, 1, 1, 1, 1, 1, 4, 4}},
      {0, 900, {1, 4, 2, 3, 2, 2, 1, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PatternOf(c.cluster, c.value), c.pattern) << "cluster " << c.cluster << " value " << c.value;
  }
}

}  // namespace
}  // namespace pdf417
