// Explicit compaction modes: runs cut at control items, ECI groups and
// reader initialisation between them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pdf417/compaction_fixture.h"

namespace pdf417 {
namespace {

using testing::Stages;

using testing::Codewords;

struct SegmentCase {
  std::string data;
  int mode;
  // The mode item comes first where there is one: 902 for mode 2, 924 for mode 3, none for mode 1.
  // A reader initialisation 921 stands before it.
  Codewords expected;
  const char* comment;
};

// Names the case in test output.
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.comment; }

class SegmentsTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentsTest, Codewords) {
  const SegmentCase& c = GetParam();
  const testing::Compacted got = testing::CompactData(c.data, c.mode);
  ASSERT_EQ(got.Result, kOk) << c.comment;
  EXPECT_EQ(got.Data, c.expected) << c.comment;
  EXPECT_TRUE(testing::EncodesTo(c.data, c.mode, c.expected)) << c.comment;
}

// In text, two values make one codeword as 30 * first + second. An odd run before an ECI group is
// filled up with a latch: "ABC" packs as 0, 1 and 2, 28, giving 1 and 88, and ends in Mixed, so DE
// becomes 28, 3 (843) and 4, 29 (149). ECI 1000 takes two codewords after 926: 1000 / 900 - 1 = 0
// and 1000 % 900 = 100.
INSTANTIATE_TEST_SUITE_P(
    Explicit, SegmentsTest,
    ::testing::Values(
        SegmentCase{"1234567", 1, {841, 63, 125, 187}, "text"},
        SegmentCase{"1234567", 2, {902, 902, 13, 782, 767}, "numeric: mode item and latch"},
        SegmentCase{"1234567", 3, {924, 901, 82, 399, 748, 339, 234, 55}, "byte: seven bytes"},
        SegmentCase{"ABCDEF", 3, {924, 924, 109, 326, 368, 127, 330}, "byte: six bytes"},
        SegmentCase{"A~xE9", 3, {924, 901, 65, 233}, "byte mode takes every byte"},
        SegmentCase{"AB~7000003CD", 1, {1, 927, 3, 63}, "even count before ECI: no latch"},
        SegmentCase{"ab~7000003cd", 1, {810, 58, 927, 3, 812, 119},
                    "Lower: odd count latches to Mixed, cd continues from Mixed"},
        SegmentCase{"ABC~7000003DE", 1, {1, 88, 927, 3, 843, 149},
                    "Alpha: odd count latches to Mixed, DE latches back to Alpha"},
        SegmentCase{"A1~7000003B", 1, {28, 58, 927, 3, 59},
                    "Mixed: odd count latches to Alpha, B needs no latch"},
        SegmentCase{"A!!~7000003B", 1, {28, 760, 329, 927, 3, 59},
                    "Punctuation: odd count latches to Alpha"},
        SegmentCase{"A!!!~7000003B", 1, {28, 760, 310, 927, 3, 871},
                    "even count in Punctuation: B leaves Punctuation after the group"},
        SegmentCase{"ab~7000003~7000004cd", 1, {810, 58, 927, 3, 927, 4, 812, 119},
                    "the sub-mode carries over an empty run between groups"},
        SegmentCase{"AB~7000003CD", 3, {924, 901, 65, 66, 927, 3, 901, 67, 68},
                    "byte runs each write their latch"},
        SegmentCase{"12~7000003345", 2, {902, 902, 112, 927, 3, 902, 1, 445},
                    "numeric runs each write their latch"},
        SegmentCase{"12~7001000", 2, {902, 902, 112, 926, 0, 100}, "two-codeword ECI"},
        SegmentCase{"~3123", 2, {921, 902, 902, 1, 223}, "reader initialisation first"},
        SegmentCase{"~3123", 3, {921, 924, 901, 49, 50, 51}, "reader initialisation first"},
        SegmentCase{"~3AB", 1, {921, 1}, "reader initialisation in text"},
        SegmentCase{"~7000003", 2, {902, 927, 3}, "empty numeric run writes no latch"},
        SegmentCase{"", 1, {}, "empty data, text"},
        SegmentCase{"", 2, {}, "empty data, numeric"},
        SegmentCase{"", 3, {}, "empty data, byte"}));

struct FailCase {
  std::string data;
  int mode;
  ErrorCode code;
};

TEST(SegmentsTest, UnencodableCharacters) {
  // In the second and fourth case the first run is good and the bad character comes after the ECI
  // group, so a failure in a later run has to fail the whole encode.
  const FailCase cases[] = {
      {"12A", 2, kNumericModeCharacters},
      {"12~7000003A", 2, kNumericModeCharacters},
      {"A~xE9", 1, kTextModeCharacters},
      {"AB~7000003~x01", 1, kTextModeCharacters},
  };
  for (const FailCase& c : cases) {
    EXPECT_EQ(testing::CompactData(c.data, c.mode).Result, c.code) << c.data;
    Pdf417Barcode b;
    // The mode is set before the data, so the encode started by SetDataToEncode already uses it;
    // the code it returns must also be the one LastResult reports.
    b.SetCompactionMode(c.mode);
    EXPECT_EQ(b.SetDataToEncode(c.data), c.code) << c.data;
    EXPECT_EQ(b.LastResult(), c.code) << c.data;
  }
}

TEST(SegmentsTest, CompactRunModes) {
  Pdf417Barcode b;
  const ItemStream one = {CodewordItem::Data('5')};
  // The mode number matters only when there is something to encode: 0 and 4 are refused for one
  // item, yet the loop below expects kOk for both with an empty run, and no new codewords.
  EXPECT_EQ(Stages::CompactRun(b, 4, one), kInvalidArgument);
  EXPECT_EQ(Stages::CompactRun(b, 0, one), kInvalidArgument);
  const std::size_t before = b.Codewords().size();
  for (int mode : {0, 1, 2, 3, 4}) EXPECT_EQ(Stages::CompactRun(b, mode, {}), kOk) << mode;
  EXPECT_EQ(b.Codewords().size(), before);
}

// ECI groups inside text read back by the independent reader: the text on
// both sides of the group arrives unchanged.
TEST(SegmentsScanTest, TextAroundEciGroups) {
  struct ScanCase {
    std::string data;
    int mode;
    std::string content;
  };
  // An ECI group adds nothing to the bytes read back, so content is the data with the groups
  // removed and the escapes resolved. The literal "ab\xE9" "cd" is split because the hexadecimal
  // escape would otherwise take c and d as further digits.
  const ScanCase cases[] = {
      {"ab~7000003cd", 1, "abcd"},
      {"ABC~7000003DE", 1, "ABCDE"},
      {"A1~7000003B2", 1, "A1B2"},
      {"A!!~7000003B", 1, "A!!B"},
      {"A!!!~7000003B", 1, "A!!!B"},
      {"ab~7000003~7000004cd", 1, "abcd"},
      {"ab~7000003cd", 0, "abcd"},
      {"ab~xE9~7000003cd", 0, "ab\xE9" "cd"},
      {"A!~x80~7000003!B", 0, "A!\x80!B"},
      {"x~7000003y1234567890123~7000003z", 0, "xy1234567890123z"},
      {"12~7000003345", 2, "12345"},
      {"AB~7000003CD", 3, "ABCD"},
  };
  for (const ScanCase& c : cases) {
    // A new barcode for each case keeps the mode and codewords of one case out of the next.
    Pdf417Barcode b;
    b.SetCompactionMode(c.mode);
    ASSERT_EQ(b.SetDataToEncode(c.data), kOk) << c.data;
    const testing::Scan s = testing::ScanSymbol(b);
    ASSERT_TRUE(s.Read) << c.data << "\n" << s.Info;
    EXPECT_EQ(s.Bytes, c.content) << c.data;
  }
}

// The ~3 escape is no content: the reader returns just 123 and reports the initialisation in its
// Info text. This has to hold for each of the four mode settings.
TEST(SegmentsScanTest, ReaderInitialisationIsRecognised) {
  for (int mode : {0, 1, 2, 3}) {
    Pdf417Barcode b;
    b.SetCompactionMode(mode);
    ASSERT_EQ(b.SetDataToEncode("~3123"), kOk);
    const testing::Scan s = testing::ScanSymbol(b);
    ASSERT_TRUE(s.Read) << mode << "\n" << s.Info;
    EXPECT_EQ(s.Bytes, "123") << mode;
    EXPECT_NE(s.Info.find("Reader Initialisation"), std::string::npos) << mode << "\n" << s.Info;
  }
}

}  // namespace
}  // namespace pdf417
