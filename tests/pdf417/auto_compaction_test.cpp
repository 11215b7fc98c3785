// Automatic compaction: the counts and the marked stream's codewords.
#include "pdf417/auto_compaction.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pdf417/compaction_fixture.h"

namespace pdf417 {
namespace {

using testing::Codewords;

using testing::C;
using testing::D;
using testing::Items;

// One stream with a start position and the result expected from each of the three counters there.
struct CountCase {
  ItemStream items;
  std::size_t pos, digits, text, bytes;
  const char* comment;
};

TEST(AutoCountTest, Counts) {
  const std::string d12(12, '1');
  // The ECI head 927 and its value 3 go in after the first digit, so the stream has five items but
  // still counts as three digits and three text characters.
  ItemStream withEci = Items("123");
  withEci.insert(withEci.begin() + 1, {C(927), C(3)});
  // The literals are split because a hex escape takes in all hex digits that follow: "\x80A" would
  // be one escape, not a byte and a letter.
  ItemStream bytesAndText = Items("\x80" "A\x81" "B\x82" "CDEF");
  // The text count stops where 13 digits begin: "AB123456789012345" gives 2 from position 0, and
  // from position 2 it gives 0 while the digit count is 15. The byte count passes over text, so
  // "ab\x80cd" gives 1 although two letters come first.
  const CountCase cases[] = {
      {Items("1234567"), 0, 7, 7, 0, "digits are text too"},
      {Items(d12 + "A" + d12), 0, 12, 25, 0, "no stretch of 13 digits"},
      {Items("AB123456789012345"), 0, 0, 2, 0, "text ends before 13 digits"},
      {Items("AB123456789012345"), 2, 15, 0, 0, "thirteen digits from the position"},
      {Items("ab\x80" "cd"), 0, 0, 2, 1, "non-text byte ends the text run"},
      {withEci, 0, 3, 3, 0, "control items are passed over"},
      {bytesAndText, 0, 0, 0, 3, "three bytes before the fifth text character"},
      {Items("\x80\x81\x82"), 1, 0, 0, 2, "bytes to the end"},
      {Items(""), 0, 0, 0, 0, "empty stream"},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(CountDigits(c.items, c.pos), c.digits) << c.comment;
    EXPECT_EQ(CountTextRun(c.items, c.pos), c.text) << c.comment;
    EXPECT_EQ(CountByteRun(c.items, c.pos), c.bytes) << c.comment;
  }
}

// The data is in escaped form, such as ~x80 for a byte; expected starts at the first data
// codeword, without a length descriptor.
struct AutoCase {
  std::string data;
  Codewords expected;
  const char* comment;
};

// Names the case in test output.
void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.comment; }

class AutoCompactionTest : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoCompactionTest, Codewords) {
  const AutoCase& c = GetParam();
  // Mode 0 selects automatic compaction.
  const testing::Compacted got = testing::CompactData(c.data, 0);
  ASSERT_EQ(got.Result, kOk) << c.comment;
  EXPECT_EQ(got.Data, c.expected) << c.comment;
  EXPECT_TRUE(testing::EncodesTo(c.data, 0, c.expected)) << c.comment;
}

// A text codeword is 30 * first + second: "1234567" gives 28 * 30 + 1 = 841 (latch to Mixed, then
// 1), 63, 125 and 187. An odd count is filled with 29, so a lone B is 1 * 30 + 29 = 59. A change
// of mode shows two codewords, the marker 900, 902 or 924 and then the run's own latch, which for
// bytes is 924 for six of them and 901 for one, two or three. Before the ECI, b is paired with 28
// (58), and 812 = 27 * 30 + 2 returns to Lower for c.
INSTANTIATE_TEST_SUITE_P(
    Auto, AutoCompactionTest,
    ::testing::Values(
        AutoCase{"1234567", {841, 63, 125, 187}, "seven digits stay text"},
        AutoCase{"123456789012", {841, 63, 125, 187, 249, 1, 89}, "twelve digits stay text"},
        AutoCase{"1234567890123", {902, 902, 17, 110, 836, 811, 223}, "thirteen digits are numeric"},
        AutoCase{"ABC1234567890123DEF",
                 {1, 89, 902, 902, 17, 110, 836, 811, 223, 900, 900, 94, 179},
                 "text, numeric, text"},
        AutoCase{"AB123456789012345", {1, 902, 902, 1, 812, 292, 890, 124, 745},
                 "text ends before the digit run"},
        AutoCase{"abc~xE9def", {810, 32, 913, 233, 94, 179}, "lone byte shifted, Lower continues"},
        AutoCase{"~x80ABCDE", {913, 128, 1, 63, 149}, "shift at the very start"},
        AutoCase{"A~x80~x81B", {29, 924, 901, 128, 129, 900, 900, 59}, "two bytes take a byte latch"},
        AutoCase{"~x80~x81~x82~x83~x84~x85", {924, 924, 215, 318, 502, 193, 33}, "six bytes"},
        AutoCase{"1234567890123~x80", {902, 902, 17, 110, 836, 811, 223, 924, 901, 128},
                 "outside text a lone byte takes a latch"},
        AutoCase{"~x80A~x81B~x82CDEF",
                 {924, 901, 128, 65, 129, 900, 900, 59, 913, 130, 63, 125},
                 "byte run of three items, then text with a shift"},
        AutoCase{"~3ABC", {921, 1, 89}, "reader initialisation stays first"},
        AutoCase{"ab~7000003cd", {810, 58, 927, 3, 812, 119}, "ECI inside text keeps Lower"},
        AutoCase{"", {}, "empty data"}));

TEST(AutoCompactionTest, TwelveDigitsALetterTwelveDigitsIsOneTextRun) {
  const std::string d12 = "123456789012";
  const testing::Compacted got = testing::CompactData(d12 + "A" + d12, 0);
  ASSERT_EQ(got.Result, kOk);
  // Text pairs reach at most 29 * 30 + 29 = 899, so a 900 or 902 here could only be a mode
  // codeword, meaning that the run was split.
  for (std::uint16_t cw : got.Data) {
    EXPECT_NE(cw, 902);
    EXPECT_NE(cw, 900);
  }
}

// Mixed data read back by the independent reader.
TEST(AutoScanTest, ReaderGetsTheData) {
  struct ScanCase {
    std::string data;
    std::string content;
  };
  // The two control bytes need an explicit length, since a plain literal would end at the zero.
  const ScanCase cases[] = {
      {"ABC1234567890123DEF", "ABC1234567890123DEF"},
      {"abc~xE9def", "abc\xE9" "def"},
      {"A~x80~x81B", "A\x80\x81" "B"},
      {"~x80A~x81B~x82CDEF", "\x80" "A\x81" "B\x82" "CDEF"},
      {"Invoice 20261218-0001: 1234567890123456 EUR~x00~x01 ok", "Invoice 20261218-0001: 1234567890123456 EUR" + std::string("\0\1", 2) + " ok"},
      {"1234567890123~x80", "1234567890123\x80"},
  };
  for (const ScanCase& c : cases) {
    Pdf417Barcode b;
    b.SetDataColumns(6);
    // The barcode is not locked, so this call encodes at once and returns the result of that
    // encode.
    ASSERT_EQ(b.SetDataToEncode(c.data), kOk) << c.data;
    const testing::Scan s = testing::ScanSymbol(b);
    // Bytes mean something only after a successful read, so a failure stops here and prints the
    // scanner's account.
    ASSERT_TRUE(s.Read) << c.data << "\n" << s.Info;
    EXPECT_EQ(s.Bytes, c.content) << c.data;
  }
}

}  // namespace
}  // namespace pdf417
