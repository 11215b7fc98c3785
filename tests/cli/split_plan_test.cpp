// Spreading data over segments: the planner against a model of a symbol's
// capacity, and the cut points of escaped data against the encoder's own
// escape processing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pdf417/escapes.h"
#include "cli/escape_cuts.h"
#include "cli/split_plan.h"
#include "cli/symbol_setup.h"
#include "cli/text_cuts.h"
#include "pdf417/barcode.h"
#include "pdf417/barcode_test_access.h"

namespace {

using cli::PlanSegments;

// A symbol that holds `capacity` bytes, one less on the last segment (its
// terminator); the measure is the piece's size.
cli::SegmentTrial Capacity(std::size_t capacity, std::size_t* calls = nullptr) {
  return [=](std::size_t begin, std::size_t end, std::int32_t, bool last) {
    if (calls) ++*calls;
    const std::size_t taken = end - begin + (last ? 1 : 0);
    return cli::Trial{taken <= capacity ? pdf417::kOk : pdf417::kDataCountAbove928, end - begin};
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
      {30000, 2000, {2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000, 20000, 22000,
                     24000, 26000, 28000, 29999, 30000}, "larger than the first guess"},
  };
  for (const auto& c : cases) {
    const cli::SplitPlan plan = PlanSegments(c.length, {}, Capacity(c.capacity));
    EXPECT_EQ(plan.Error, pdf417::kOk) << c.note;
    EXPECT_EQ(plan.Ends, c.ends) << c.note;
  }
}

// Bytes of varying weight: runs of cheap bytes (two to a codeword, as text)
// and dear ones (six to five, as bytes), as mixed data compacts.
struct Weighted {
  std::vector<int> halfUnits;  // cost of byte i in half codewords: 1 or 2 (rounded up)
  explicit Weighted(std::size_t length) : halfUnits(length) {
    unsigned state = 12345;
    int run = 0;
    int weight = 2;
    for (int& w : halfUnits) {
      if (run-- == 0) {
        state = state * 1103515245 + 12345;
        run = static_cast<int>(state >> 16) % 60;
        weight = (state >> 8) % 3 == 0 ? 1 : 2;
      }
      w = weight;
    }
  }
  std::size_t Measure(std::size_t begin, std::size_t end) const {
    std::size_t half = 0;
    for (std::size_t i = begin; i < end; ++i) half += static_cast<std::size_t>(halfUnits[i]);
    return (half + 1) / 2;
  }
};

TEST(SplitPlan, TrialsStayFewPerSegment) {
  // Two trials a segment (the piece and the one a byte longer) for data of
  // one kind; a few more where the density changes from piece to piece. A
  // binary search takes about log2(12000) = 14 for each.
  const struct {
    std::size_t length;
    bool weighted;
    double most;  // trials per segment
  } cases[] = {{100000, false, 2.3}, {100000, true, 5.0}};
  for (const auto& c : cases) {
    const Weighted weights(c.length);
    std::size_t calls = 0;
    const cli::SplitPlan plan = PlanSegments(
        c.length, {}, [&](std::size_t begin, std::size_t end, std::int32_t, bool last) {
          ++calls;
          const std::size_t m = c.weighted ? weights.Measure(begin, end) : end - begin;
          return cli::Trial{m + (last ? 1 : 0) <= 900 ? pdf417::kOk : pdf417::kDataCountAbove928, m};
        });
    ASSERT_EQ(plan.Error, pdf417::kOk);
    EXPECT_EQ(plan.Trials, calls);
    const double perSegment = static_cast<double>(calls) / static_cast<double>(plan.Ends.size());
    EXPECT_LE(perSegment, c.most) << (c.weighted ? "weighted" : "even") << ": " << calls
                                  << " trials for " << plan.Ends.size() << " segments";
    // Each piece is as large as fits: one byte more would not.
    std::size_t begin = 0;
    for (std::size_t i = 0; i + 1 < plan.Ends.size(); ++i) {
      const std::size_t end = plan.Ends[i];
      const auto m = [&](std::size_t e) { return c.weighted ? weights.Measure(begin, e) : e - begin; };
      EXPECT_LE(m(end), 900u);
      EXPECT_GT(m(end + 1), 900u) << "segment " << i + 1;
      begin = end;
    }
  }
}

// What a plain binary search over each piece's size costs: the way pieces
// were found before the search was steered by the measure.
std::size_t BinarySearchTrials(std::size_t length, const cli::SegmentTrial& trial,
                               std::size_t& segments) {
  std::size_t trials = 0;
  std::size_t begin = 0;
  for (std::int32_t index = 1;; ++index) {
    ++trials;
    if (length - begin <= cli::kMaxSegmentBytes && trial(begin, length, index, true).Result == 0) break;
    std::size_t lo = begin;
    std::size_t hi = std::min(length - 1, begin + cli::kMaxSegmentBytes);
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo + 1) / 2;
      ++trials;
      if (trial(begin, mid, index, false).Result == 0) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    begin = lo;
    ++segments;
  }
  ++segments;
  return trials;
}

TEST(SplitPlan, FewerTrialEncodesThanABinarySearch) {
  // The real encoder, on random bytes at 30 columns: pieces of some 800
  // bytes whose codewords wander as the compaction's runs change.
  std::string data(60000, '\0');
  std::mt19937 gen(21);
  for (char& ch : data) ch = static_cast<char>(gen() & 0xFF);
  pdf417::Pdf417Barcode barcode;
  const cli::SegmentTrial trial = [&](std::size_t begin, std::size_t end, std::int32_t index,
                                      bool last) {
    render::BarcodeSettings settings;
    settings.DataColumns = 30;
    settings.Data = pdf417::DoubleTildes(std::string_view(data).substr(begin, end - begin));
    cli::MacroOptions macro;
    macro.Given = true;
    macro.FileId = "#123456789";
    macro.SegmentIndex = index;
    macro.SegmentCount = last ? index : pdf417::kMaxMacroSegments;
    const pdf417::ErrorCode e = cli::EncodeSymbol(settings, &macro, barcode);
    return cli::Trial{e, static_cast<std::size_t>(std::max(0, barcode.Report().DataCodewords))};
  };
  const cli::SplitPlan plan = PlanSegments(data.size(), {}, trial);
  ASSERT_EQ(plan.Error, pdf417::kOk);
  std::size_t segments = 0;
  const std::size_t binary = BinarySearchTrials(data.size(), trial, segments);
  EXPECT_LE(plan.Ends.size(), segments + 1) << "pieces as large, give or take one";
  EXPECT_LT(plan.Trials * 2, binary) << plan.Trials << " trial encodes against " << binary;
  EXPECT_LE(plan.Trials, plan.Ends.size() * 6) << plan.Trials << " for " << plan.Ends.size();
}

TEST(SplitPlan, WithoutAMeasureTheSearchStillEnds) {
  // Trials that tell nothing but fit or not still find the largest pieces.
  const cli::SplitPlan plan = PlanSegments(
      5000, {}, [](std::size_t begin, std::size_t end, std::int32_t, bool last) {
        return cli::Trial{end - begin + (last ? 1 : 0) <= 700 ? pdf417::kOk : pdf417::kDataCountAbove928, 0};
      });
  EXPECT_EQ(plan.Ends, (std::vector<std::size_t>{700, 1400, 2100, 2800, 3500, 4200, 4900, 5000}));
  EXPECT_LE(plan.Trials, 8u * 14u);
}

TEST(SplitPlan, NothingFitsReportsTheEncodersReason) {
  const cli::SplitPlan plan = PlanSegments(50, {}, [](std::size_t, std::size_t, std::int32_t, bool) {
    return cli::Trial{pdf417::kRowsTooLarge, 0};
  });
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


TEST(TextCuts, CutsFallBetweenCharactersAndEachPieceKnowsItsEci) {
  using Eci = std::optional<std::uint32_t>;
  const struct {
    std::string data;
    bool escapes;
    Eci start;
    std::vector<std::size_t> allowed;  // every position a cut may fall on; empty: anywhere
    std::vector<std::pair<std::size_t, Eci>> lead;  // the ECI a piece starting there carries
    const char* what;
  } cases[] = {
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", false, 26, {0, 1, 3, 6, 10},
       {{0, 26}, {3, 26}}, "UTF-8 bytes: one, two, three and four a character"},
      {"a\xC3\xA9", false, std::nullopt, {}, {{1, std::nullopt}}, "no ECI: bytes, cut anywhere"},
      {"a\xC3\xA9", false, 3, {}, {{1, 3}}, "a set of one byte a character"},
      {"\x93\xFA" "a\xB1\x81", false, 20, {0, 2, 3, 4, 5}, {}, "Shift JIS: lead bytes take the next"},
      {"~XC3~XA9~7000003~XE9b", true, 26, {0, 8, 16, 20, 21}, {{0, 26}, {8, std::nullopt}, {16, 3}, {20, 3}},
       "escapes: the bytes they give, and an ECI of the data's own"},
      {"~3~XC3~XA9", true, 26, {0, 2, 10}, {{0, 26}, {2, 26}}, "reader initialisation first"},
      {"~7999999~XC3~XA9", true, 26, {0, 8, 16}, {{8, 26}}, "a number above the range changes nothing"},
  };
  for (const auto& c : cases) {
    const cli::TextCuts cuts = cli::PlanTextCuts(c.data, c.escapes, c.start);
    std::vector<std::size_t> allowed;
    for (std::size_t p = 0; p < cuts.Allowed.size(); ++p)
      if (cuts.Allowed[p]) allowed.push_back(p);
    EXPECT_EQ(allowed, c.allowed) << c.what;
    for (const auto& [p, eci] : c.lead) EXPECT_EQ(cuts.LeadEci(c.data, p), eci) << c.what << " at " << p;
  }
}

}  // namespace
