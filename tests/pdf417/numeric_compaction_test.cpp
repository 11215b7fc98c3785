// Numeric compaction and the base-900 conversion of digit groups.
#include "pdf417/numeric_compaction.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pdf417/compaction_fixture.h"
#include "pdf417/powers_of_ten.h"

namespace pdf417 {
namespace {

using testing::Stages;

using testing::Codewords;

// The group text of `digits`: a leading 1, then the digits.
std::string One(const std::string& digits) {
  // The string starts as all '1' and the copy overwrites everything but the first, so "05" gives
  // "105". That 1 keeps leading zeros from vanishing in the conversion.
  std::string s(digits.size() + 1, '1');
  digits.copy(s.data() + 1, digits.size());
  return s;
}

// Base-900 digits of a decimal text by schoolbook multiply-and-add, most
// significant first, no leading zeros: an independent check.
Codewords Base900(std::string_view digits) {
  Codewords le = {0};  // least significant first
  for (char c : digits) {
    std::uint32_t carry = static_cast<std::uint32_t>(c - '0');
    // One pass computes value * 10 + digit over all base-900 digits. Each d is below 900, so v is
    // at most 899 * 10 + 9 = 8999 and the carry at most 9. For "900" the last pass meets 90, gets
    // v = 900, stores 0 and carries 1, which ends as {1, 0}.
    for (std::uint16_t& d : le) {
      const std::uint32_t v = d * 10u + carry;
      d = static_cast<std::uint16_t>(v % 900);
      carry = v / 900;
    }
    while (carry) {
      le.push_back(static_cast<std::uint16_t>(carry % 900));
      carry /= 900;
    }
  }
  while (le.size() > 1 && le.back() == 0) le.pop_back();
  return Codewords(le.rbegin(), le.rend());
}

TEST(PowersOfTenTest, EveryRowIsTenToThePower) {
  for (std::size_t r = 0; r < kPowersOfTenRows; ++r) {
    const Codewords want = Base900(One(std::string(r, '0')));
    Codewords row(std::begin(kPowersOfTen.row[r]), std::end(kPowersOfTen.row[r]));
    // Rows have a fixed width and are right-aligned: the last digits must equal those of 10^r, and
    // the loop below requires zeros in front of them.
    ASSERT_EQ(Codewords(row.end() - static_cast<std::ptrdiff_t>(want.size()), row.end()), want) << r;
    for (std::size_t i = 0; i + want.size() < row.size(); ++i) EXPECT_EQ(row[i], 0) << r;
  }
}

TEST(DigitsToBase900Test, MatchesSchoolbookConversion) {
  Pdf417Barcode b;
  const std::string texts[] = {
      "0",  "1", "899", "900", "1000213298174000",
      One(std::string(44, '9')),              // largest group text
      One(std::string(44, '0')),              // 10^44
      std::string(46, '9'),                    // every row, every digit
      "1234567890123456789012345678901234567890123456",
  };
  for (const std::string& t : texts) {
    // The 7 already in out must still be there afterwards, which shows that the conversion appends
    // and does not replace.
    Codewords out = {7};
    Stages::DigitsToBase900(b, t, out);
    Codewords want = {7};
    const Codewords v = Base900(t);
    want.insert(want.end(), v.begin(), v.end());
    EXPECT_EQ(out, want) << t;
  }
}

TEST(DigitsToBase900Test, OutOfDomainTextsStayInBounds) {
  Pdf417Barcode b;
  Codewords out;
  Stages::DigitsToBase900(b, std::string(1000, '9'), out);  // only the last 46 digits are read
  EXPECT_EQ(out, Base900(std::string(46, '9')));
  out.clear();
  Stages::DigitsToBase900(b, "1a", out);  // a non-digit counts as 0
  EXPECT_EQ(out, (Codewords{10}));
  out.clear();
  Stages::DigitsToBase900(b, "", out);
  EXPECT_EQ(out, (Codewords{0}));
}

struct NumericCase {
  std::string digits;
  Codewords expected;
  const char* comment;
};

// Names the case in test output.
void PrintTo(const NumericCase& c, std::ostream* os) { *os << c.comment; }

Codewords Cat(std::initializer_list<Codewords> parts) {
  Codewords all;
  for (const Codewords& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class NumericTest : public ::testing::TestWithParam<NumericCase> {};

// Two 902s open each expected stream: Cat adds the mode item here, and the one listed in the case
// is the latch written by the run itself.
TEST_P(NumericTest, Codewords) {
  const NumericCase& c = GetParam();
  // In numeric mode the segmentation writes the mode item 902 first.
  const Codewords expected = Cat({{902}, c.expected});
  const testing::Compacted got = testing::CompactData(c.digits, 2);
  ASSERT_EQ(got.Result, kOk) << c.comment;
  EXPECT_EQ(got.Data, expected) << c.comment;
  EXPECT_TRUE(testing::EncodesTo(c.digits, 2, expected)) << c.comment;
}

const std::string k44(44, '7');

// Each group converts with its leading 1: "5" becomes 15, and "1234567" becomes 11234567 = 13 *
// 900^2 + 782 * 900 + 767. A new group after 44 digits gets no second latch, so the 45-digit case
// ends with the group "13" and the 90-digit case with "112".
INSTANTIATE_TEST_SUITE_P(
    Numeric, NumericTest,
    ::testing::Values(
        NumericCase{"1234567890123", {902, 17, 110, 836, 811, 223}, "thirteen digits"},
        NumericCase{"000213298174000", {902, 1, 624, 434, 632, 282, 200}, "leading zeros survive"},
        NumericCase{"5", {902, 15}, "one digit"},
        NumericCase{"1234567", {902, 13, 782, 767}, "seven digits"},
        NumericCase{k44, Cat({{902}, Base900(One(k44))}), "one full group: 15 codewords"},
        NumericCase{k44 + std::string("3"), Cat({{902}, Base900(One(k44)), {13}}), "45 digits: 44 + 1"},
        NumericCase{k44 + k44 + std::string("12"),
                    Cat({{902}, Base900(One(k44)), Base900(One(k44)), {112}}),
                    "90 digits: 44 + 44 + 2"}));

// Fifteen base-900 digits hold values below 900^15, about 2.06 * 10^44. A full group with its
// leading 1 runs from 10^44 to just under 2 * 10^44, so it fits whatever its digits are.
TEST(NumericTest, GroupOf44GivesFifteenCodewords) {
  EXPECT_EQ(Base900(One(std::string(44, '0'))).size(), 15u);
  EXPECT_EQ(Base900(One(std::string(44, '9'))).size(), 15u);
}

TEST(NumericTest, NonDigitGivesSixAndWritesNothing) {
  // The bad character comes first, in the middle or last, plain or escaped; digits standing before
  // it must leave no codewords behind.
  const char* data[] = {"12A", "1 2", "12~x80", "~N1", "12."};
  for (const char* d : data) {
    const testing::Compacted c = testing::CompactData(d, 2);
    EXPECT_EQ(c.Result, kNumericModeCharacters) << d;
    EXPECT_EQ(c.Data, (Codewords{902})) << d << ": only the mode item, no latch of the run";
  }
}

// Whether the stream is still in its initial text mode decides if later text needs a 900 latch. An
// empty run writes nothing and so must not change that state, while a single digit does.
TEST(NumericTest, EmptyRunKeepsInitialTextMode) {
  Pdf417Barcode b;
  ASSERT_TRUE(Stages::InInitialTextMode(b));
  const std::size_t before = b.Codewords().size();
  EXPECT_EQ(Stages::CompactNumeric(b, {}), kOk);
  EXPECT_EQ(b.Codewords().size(), before);
  EXPECT_TRUE(Stages::InInitialTextMode(b));
  const ItemStream one = {CodewordItem::Data('4')};
  EXPECT_EQ(Stages::CompactNumeric(b, one), kOk);
  EXPECT_FALSE(Stages::InInitialTextMode(b));
}

TEST(NumericTest, SecondEncodeGivesSameCodewords) {
  Pdf417Barcode b;
  b.SetCompactionMode(2);
  ASSERT_EQ(b.SetDataToEncode("98765432109876543210"), kOk);
  const Codewords first = b.Codewords();
  ASSERT_EQ(b.SetDataToEncode("1"), kOk);
  ASSERT_EQ(b.SetDataToEncode("98765432109876543210"), kOk);
  EXPECT_EQ(b.Codewords(), first);
}

TEST(NumericScanTest, ReaderGetsTheDigits) {
  // Chosen around the group size: one digit, leading zeros, one full group of the largest value,
  // 45 zeros that split into 44 + 1, and 61 digits that split into 44 + 17.
  const std::string data[] = {"0", "000213298174000", std::string(44, '9'), std::string(45, '0'),
                              "3141592653589793238462643383279502884197169399375105820974944"};
  for (const std::string& d : data) {
    Pdf417Barcode b;
    b.SetCompactionMode(2);
    ASSERT_EQ(b.SetDataToEncode(d), kOk) << d;
    const testing::Scan s = testing::ScanSymbol(b);
    ASSERT_TRUE(s.Read) << d << "\n" << s.Info;
    EXPECT_EQ(s.Bytes, d);
  }
}

}  // namespace
}  // namespace pdf417
