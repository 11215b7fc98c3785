// The report each encode records: its runs against the codewords it wrote,
// its codeword budget against the symbol, and how far it gets when the
// encode fails.
#include "pdf417/encode_report.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "pdf417/barcode.h"
#include "pdf417/codeword_item.h"

namespace pdf417 {

// Names a run in test output: kind, codewords, byte shifts.
void PrintTo(const EncodeRun& r, std::ostream* os) {
  *os << static_cast<int>(r.Kind) << ":" << r.Codewords << "/" << r.ByteShifts;
}

namespace {

// The runs as a reader of the data codewords sees them: a latch starts a run
// of its mode, 913 and its byte stay in the text run, an ECI group or 921
// stands alone, and runs of one mode in a row are one run.
std::vector<EncodeRun> ReadRuns(const std::vector<std::uint16_t>& data) {
  std::vector<EncodeRun> runs;
  EncodeRun current{RunKind::kText, 0, 0};
  auto flush = [&] {
    if (current.Codewords > 0 && !runs.empty() && runs.back().Kind == current.Kind) {
      runs.back().Codewords += current.Codewords;
      runs.back().ByteShifts += current.ByteShifts;
    } else if (current.Codewords > 0) {
      runs.push_back(current);
    }
    current.Codewords = current.ByteShifts = 0;
  };
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::uint16_t cw = data[i];
    if (cw == kLatchText || cw == kLatchNumeric || cw == kLatchByte || cw == kLatchByte6) {
      flush();
      current.Kind = cw == kLatchText      ? RunKind::kText
                     : cw == kLatchNumeric ? RunKind::kNumeric
                                           : RunKind::kByte;
      current.Codewords = 1;
    } else if (cw == kShiftByte) {
      current.Codewords += 2;
      ++current.ByteShifts;
      ++i;
    } else if (cw == kReaderInit || (cw >= kEciUserDefined && cw <= kEciCharacterSet)) {
      flush();
      const std::size_t values = cw == kReaderInit ? 0 : cw == kEciGeneralPurpose ? 2 : 1;
      runs.push_back({cw == kReaderInit ? RunKind::kReaderInit : RunKind::kEci,
                      static_cast<int>(1 + values), 0});
      i += values;
    } else {
      ++current.Codewords;
    }
  }
  flush();
  return runs;
}

std::string RandomData(std::mt19937& rng) {
  static const char* const kPieces[] = {
      "A", "abc", "Hello, World! ", "1234567890123456", "~X00", "~xff", "~7000003",
      "~7000900", "~7811800", "~N", "~~", "~3", "!!", "\xe9", "\x01", " ", "99999", "~X80~X81",
      "a;b", "ZZZZZZZZZZZZ", "7777777777777777777777777"};
  std::string data;
  const int n = static_cast<int>(rng() % 14);
  for (int i = 0; i < n; ++i) data += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
  return data;
}

struct EncodeSetup {
  std::string data;
  int mode = 0;
  int columns = 3;
  int level = 9;
  bool macro = false;  // as the one segment of its file
};

ErrorCode Encode(Pdf417Barcode& b, const EncodeSetup& s) {
  b.SetLocked(true);
  b.SetDataToEncode(s.data);
  b.SetCompactionMode(s.mode);
  b.SetDataColumns(s.columns);
  b.SetErrorCorrectionLevel(s.level);
  b.SetMacroPDF(s.macro);
  b.SetMacroSegmentCount(1);
  return b.SetLocked(false);
}

TEST(EncodeReport, RunsAreWhatTheCodewordsSay) {
  std::mt19937 rng(417);
  int compacted = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string data = RandomData(rng);
    const int mode = static_cast<int>(rng() % 4);
    Pdf417Barcode b;
    Encode(b, {data, mode, 30, 0});
    const EncodeReport& r = b.Report();
    if (!r.Compacted) continue;
    ++compacted;
    const std::vector<std::uint16_t>& cw = b.Codewords();
    ASSERT_GE(cw.size(), 1u + r.DataCodewords) << data;
    const std::vector<std::uint16_t> dataCodewords(cw.begin() + 1, cw.begin() + 1 + r.DataCodewords);
    EXPECT_EQ(r.Runs, ReadRuns(dataCodewords)) << "mode " << mode << " data " << data;
    int sum = 0;
    for (const EncodeRun& run : r.Runs) sum += run.Codewords;
    EXPECT_EQ(sum, r.DataCodewords) << data;
  }
  EXPECT_GT(compacted, 1500);
}

TEST(EncodeReport, BudgetOfASymbol) {
  const EncodeSetup cases[] = {
      {"1234567", 0, 3, 9, false},
      {"", 0, 3, 9, false},
      {"Lot 12345678901234 ~X00~X01", 0, 5, 3, false},
      {"AB", 1, 5, 9, true},
      {std::string(1850, 'A'), 1, 29, 0, false},
  };
  for (const auto& c : cases) {
    Pdf417Barcode b;
    ASSERT_EQ(Encode(b, c), kOk) << c.data;
    const EncodeReport& r = b.Report();
    EXPECT_TRUE(r.Compacted);
    EXPECT_EQ(r.MacroBuilt, c.macro);
    EXPECT_EQ(r.Columns, b.UsedColumns());
    EXPECT_EQ(r.Rows, b.UsedRows());
    EXPECT_EQ(r.EcLevel, b.UsedEcLevel());
    EXPECT_EQ(r.EcCodewords, 2 << b.UsedEcLevel());
    const int region = b.Codewords()[0];
    EXPECT_EQ(1 + r.DataCodewords + r.PadCodewords + r.MacroCodewords, region) << c.data;
    EXPECT_EQ(region + r.EcCodewords, r.Columns * r.Rows) << c.data;
    EXPECT_EQ(r.NeededCodewords, region - r.PadCodewords + r.EcCodewords) << c.data;
  }
}

// How far the report gets when the encode stops, and that each encode starts
// a new one.
TEST(EncodeReport, FailedEncodesReportWhatTheyReached) {
  Pdf417Barcode b;
  b.SetLocked(true);
  b.SetMacroPDF(true);
  b.SetCompactionMode(1);
  b.SetDataToEncode("A~xE9");
  EXPECT_EQ(b.SetLocked(false), kTextModeCharacters);
  EXPECT_FALSE(b.Report().Compacted);
  EXPECT_TRUE(b.Report().MacroBuilt) << "the Macro block is built whatever the compaction says";
  EXPECT_EQ(b.Report().EcLevel, -1);

  EXPECT_EQ(b.SetCompactionMode(0), kOk);
  EXPECT_EQ(b.SetMacroFileId("#12"), kMacroFileId);
  EXPECT_TRUE(b.Report().Compacted) << "a Macro error comes after the compaction";
  EXPECT_FALSE(b.Report().MacroBuilt);

  b.SetMacroPDF(false);
  b.SetErrorCorrectionLevel(8);
  EXPECT_EQ(b.SetDataToEncode(std::string(900, 'A')), kDataCountAbove928);
  EXPECT_TRUE(b.Report().Compacted);
  EXPECT_FALSE(b.Report().MacroBuilt);
  EXPECT_EQ(b.Report().DataCodewords, 450);
  EXPECT_EQ(b.Report().EcLevel, 8);
  EXPECT_EQ(b.Report().NeededCodewords, 1 + 450 + 512);
  EXPECT_EQ(b.Report().Columns, 0) << "no grid was chosen";

  // The grid is chosen, and it is larger than any symbol.
  b.SetLocked(true);
  b.SetDataToEncode("A");
  b.SetErrorCorrectionLevel(1);
  b.SetDataColumns(30);
  b.SetDataRows(31);
  EXPECT_EQ(b.SetLocked(false), kDataCountAbove928);
  EXPECT_EQ(b.Report().NeededCodewords, 2 + 4);
  EXPECT_EQ(b.Report().Columns * b.Report().Rows, 930);
  EXPECT_EQ(b.Report().Runs, (std::vector<EncodeRun>{{RunKind::kText, 1, 0}}));

  b.SetCompactionMode(7);
  EXPECT_EQ(b.LastResult(), kInvalidCompactionMode);
  EXPECT_FALSE(b.Report().Compacted);
  EXPECT_TRUE(b.Report().Runs.empty());
  EXPECT_EQ(b.Report().Columns, 0);
}

}  // namespace
}  // namespace pdf417
