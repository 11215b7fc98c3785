// Spreading data over segments: the planner against a model of a symbol's
// capacity, and the cut points of escaped data against the encoder's own
// escape processing.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "cli/escape_cuts.h"
#include "cli/split_plan.h"
#include "pdf417/barcode.h"
#include "pdf417/barcode_test_access.h"

namespace {

using cli::PlanSegments;

// A symbol that holds `capacity` bytes, one less on the last segment (its
// terminator).
cli::SegmentFits Capacity(std::size_t capacity, int* calls = nullptr) {
  return [=](std::size_t begin, std::size_t end, std::int32_t, bool last) {
    if (calls) ++*calls;
    return end - begin + (last ? 1 : 0) <= capacity ? pdf417::kOk : pdf417::kDataCountAbove928;
  };
}

TEST(SplitPlan, EachSegmentTakesTheLargestPieceThatFits) {
  const struct {
    std::size_t length, capacity;
    std::vector<std::size_t> ends;
    const char* note;
  } cases[] = {
      {0, 10, {0}, "empty data is one segment"},
      {9, 10, {9}, "fits with its terminator"},
      {10, 10, {9, 10}, "the terminator pushes one byte into a second segment"},
      {25, 10, {10, 20, 25}, "full segments, then the rest"},
      {30, 10, {10, 20, 29, 30}, "the last full piece has no room for the terminator"},
  };
  for (const auto& c : cases) {
    const cli::SplitPlan plan = PlanSegments(c.length, {}, Capacity(c.capacity));
    EXPECT_EQ(plan.Error, pdf417::kOk) << c.note;
    EXPECT_EQ(plan.Ends, c.ends) << c.note;
  }
}

TEST(SplitPlan, SearchIsLogarithmicInThePieceSize) {
  int calls = 0;
  const cli::SplitPlan plan = PlanSegments(100000, {}, Capacity(1000, &calls));
  ASSERT_EQ(plan.Ends.size(), 101u);
  // About log2(12000) trials per segment, not one per byte.
  EXPECT_LT(calls, 101 * 20);
}

TEST(SplitPlan, NothingFitsReportsTheEncodersReason) {
  const cli::SplitPlan plan = PlanSegments(
      50, {}, [](std::size_t, std::size_t, std::int32_t, bool) { return pdf417::kRowsTooLarge; });
  EXPECT_EQ(plan.Error, pdf417::kRowsTooLarge);
  EXPECT_TRUE(plan.Ends.empty());
}

TEST(SplitPlan, PiecesEndOnlyAtAllowedCuts) {
  // Cuts every 4 bytes, as for data written as ~Xhh escapes.
  std::vector<bool> cuts(41, false);
  for (std::size_t p = 0; p <= 40; p += 4) cuts[p] = true;
  const cli::SplitPlan plan = PlanSegments(40, cuts, Capacity(10));
  EXPECT_EQ(plan.Error, pdf417::kOk);
  EXPECT_EQ(plan.Ends, (std::vector<std::size_t>{8, 16, 24, 32, 40}));
}

pdf417::ItemStream Items(std::string_view data) {
  pdf417::Pdf417Barcode parser;
  pdf417::ItemStream items;
  pdf417::testing::Stages::ParseEscapes(parser, data, items);
  return items;
}

TEST(EscapeCuts, EveryCutKeepsTheMeaningOfBothPieces) {
  const std::string cases[] = {
      "~3AB~X41~x4a~N~R~T~~~7000003tail",
      "A~3B~~3~~~3",          // literal tildes before 3, and escaped ones
      "~~~~~~~X41~~~X4",      // runs of tildes: pairs decide
      "~712345",              // ~7 with too few digits is literal
      "x~70000A3~XG1~",       // failed escapes and a final tilde
      "~7811800~7000900end",  // a dropped ECI still consumes its characters
  };
  for (const std::string& data : cases) {
    const std::vector<bool> cuts = cli::EscapeCutPoints(data);
    ASSERT_EQ(cuts.size(), data.size() + 1);
    EXPECT_TRUE(cuts.front() && cuts.back()) << data;
    const pdf417::ItemStream whole = Items(data);
    for (std::size_t p = 1; p < data.size(); ++p) {
      if (!cuts[p]) continue;
      pdf417::ItemStream joined = Items(data.substr(0, p));
      const pdf417::ItemStream tail = Items(data.substr(p));
      joined.insert(joined.end(), tail.begin(), tail.end());
      EXPECT_EQ(joined, whole) << data << " cut at " << p;
    }
  }
}

TEST(EscapeCuts, NoCutInsideAnEscapeOrBeforeALiteralTildeThree) {
  const struct {
    std::string data;
    std::vector<std::size_t> refused;
  } cases[] = {
      {"a~X41b", {2, 3, 4}},
      {"~7000003", {1, 2, 3, 4, 5, 6, 7}},
      {"a~3", {1}},     // "~3" at the head of a segment would be reader initialisation
      {"a~~3", {2}},    // the pair is one escape
  };
  for (const auto& c : cases) {
    const std::vector<bool> cuts = cli::EscapeCutPoints(c.data);
    for (std::size_t p : c.refused) EXPECT_FALSE(cuts[p]) << c.data << " at " << p;
  }
}

}  // namespace
