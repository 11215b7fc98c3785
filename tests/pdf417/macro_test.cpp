/*
 * Checks the Macro PDF417 control block, mostly from one table of settings, each with the result
 * code and the codewords it must give. The table is run twice: through the block builder alone,
 * where the codewords are compared, and through a whole encode, where the result code must come
 * out the same. Settings are made on a locked barcode, because an unlocked setter would encode
 * before the case is complete. The remaining tests cover a barcode without MacroPDF, the place of
 * the block in the symbol, and the digit and text field encoders called directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pdf417/barcode.h"
#include "pdf417/barcode_test_access.h"

namespace pdf417 {
namespace {

using testing::Stages;

using Codewords = std::vector<std::uint16_t>;

// The block of the defaults with MacroPDF set: 928, index 0 of ..., file ID 1,
// segment count 2.
const Codewords kDefaultBlock = {928, 111, 100, 1, 923, 1, 111, 102};

// Takes the first list by value, so the shared default block is copied and stays unchanged.
Codewords Concat(Codewords a, const Codewords& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each case changes only what it is about and leaves the other settings at their defaults. A
// failing case has an empty block, which is not compared.
struct MacroCase {
  const char* note;
  std::function<void(Pdf417Barcode&)> set;  // runs with MacroPDF set
  ErrorCode result;
  Codewords block;  // expected on success
};

// Digit fields are the digits with a 1 put in front, written in base 900: count 2 is 00002, so
// 100002 = 111 * 900 + 102. The index is set from 1 but written from 0, so index 1 gives 111, 100.
// File size 1234 becomes 11234 = 12 * 900 + 434, with no widening. The file name field, 923 0,
// comes before the segment count, 923 1, so those blocks are written out and not appended to the
// default. 922 closes the block only when the index equals the count.
const MacroCase kCases[] = {
    {"defaults", [](Pdf417Barcode&) {}, kOk, kDefaultBlock},
    {"single segment ends with the terminator",
     [](Pdf417Barcode& b) { b.SetMacroSegmentCount(1); }, kOk,
     {928, 111, 100, 1, 923, 1, 111, 101, 922}},
    {"last of two segments", [](Pdf417Barcode& b) { b.SetMacroSegmentIndex(2); }, kOk,
     {928, 111, 101, 1, 923, 1, 111, 102, 922}},
    {"largest segment count and index",
     [](Pdf417Barcode& b) {
       // Both are at their upper limit. The index is written as 99998, so 199998 = 222 * 900 +
       // 198, and the count as 199999 = 222 * 900 + 199.
       b.SetMacroSegmentCount(99999);
       b.SetMacroSegmentIndex(99999);
     },
     kOk, {928, 222, 198, 1, 923, 1, 222, 199, 922}},
    // File ID notations.
    {"lone # gives no file ID", [](Pdf417Barcode& b) { b.SetMacroFileId("#"); }, kOk,
     {928, 111, 100, 923, 1, 111, 102}},
    {"#899", [](Pdf417Barcode& b) { b.SetMacroFileId("#899"); }, kOk,
     {928, 111, 100, 899, 923, 1, 111, 102}},
    {"two groups", [](Pdf417Barcode& b) { b.SetMacroFileId("#000123"); }, kOk,
     {928, 111, 100, 0, 123, 923, 1, 111, 102}},
    {"empty file ID is the digit field of 0", [](Pdf417Barcode& b) { b.SetMacroFileId(""); }, kOk,
     {928, 111, 100, 10, 923, 1, 111, 102}},
    {"digit file ID", [](Pdf417Barcode& b) { b.SetMacroFileId("123"); }, kOk,
     {928, 111, 100, 1, 223, 923, 1, 111, 102}},
    {"#12: not a multiple of 3", [](Pdf417Barcode& b) { b.SetMacroFileId("#12"); }, kMacroFileId, {}},
    {"#900: group above 899", [](Pdf417Barcode& b) { b.SetMacroFileId("#900"); }, kMacroFileId, {}},
    {"#00a: non-digit", [](Pdf417Barcode& b) { b.SetMacroFileId("#00a"); }, kMacroFileId, {}},
    {"12a: non-digit", [](Pdf417Barcode& b) { b.SetMacroFileId("12a"); }, kMacroFileId, {}},
    // Optional fields, in designator order.
    {"file name", [](Pdf417Barcode& b) { b.SetMacroFileName("abc"); }, kOk,
     {928, 111, 100, 1, 923, 0, 810, 32, 923, 1, 111, 102}},
    {"file size 1234", [](Pdf417Barcode& b) { b.SetMacroFileSize(1234); }, kOk,
     Concat(kDefaultBlock, {923, 5, 12, 434})},
    {"file size 0", [](Pdf417Barcode& b) { b.SetMacroFileSize(0); }, kOk,
     Concat(kDefaultBlock, {923, 5, 10})},
    {"time stamp 0 widened to 11 digits", [](Pdf417Barcode& b) { b.SetMacroTimeStamp("0"); }, kOk,
     {928, 111, 100, 1, 923, 1, 111, 102, 923, 2, 137, 156, 711, 100}},
    {"checksum 7 widened to 5 digits", [](Pdf417Barcode& b) { b.SetMacroChecksum(7); }, kOk,
     Concat(kDefaultBlock, {923, 6, 111, 107})},
    {"sender and addressee",
     [](Pdf417Barcode& b) {
       // Two letters fill one codeword: A is 0 and B is 1, so 0 * 30 + 1 = 1. The third letter of
       // "ABC" needs the filler 29: 2 * 30 + 29 = 89.
       b.SetMacroSender("AB");
       b.SetMacroAddressee("ABC");
     },
     kOk, Concat(kDefaultBlock, {923, 3, 1, 923, 4, 1, 89})},
    {"all fields in order",
     [](Pdf417Barcode& b) {
       // With a count of 1 the default index is the last one, so the terminator must follow the
       // checksum, after all optional fields.
       b.SetMacroSegmentCount(1);
       b.SetMacroFileName("ABC");
       b.SetMacroTimeStamp("0");
       b.SetMacroSender("AB");
       b.SetMacroAddressee("AB");
       b.SetMacroFileSize(1234);
       b.SetMacroChecksum(7);
     },
     kOk,
     {928, 111, 100, 1, 923, 0, 1, 89, 923, 1, 111, 101, 923, 2, 137, 156, 711, 100, 923, 3, 1, 923, 4, 1,
      923, 5, 12, 434, 923, 6, 111, 107, 922}},
    // Every refusal.
    {"segment count 0", [](Pdf417Barcode& b) { b.SetMacroSegmentCount(0); }, kMacroSegmentCount, {}},
    {"segment count -1", [](Pdf417Barcode& b) { b.SetMacroSegmentCount(-1); }, kMacroSegmentCount, {}},
    {"segment count 100000", [](Pdf417Barcode& b) { b.SetMacroSegmentCount(100000); }, kMacroSegmentCount, {}},
    {"segment index 0", [](Pdf417Barcode& b) { b.SetMacroSegmentIndex(0); }, kMacroSegmentIndex, {}},
    {"segment index 100000",
     [](Pdf417Barcode& b) {
       // The index is above the count as well, yet the expected result is the index error: the
       // range of the index is checked before the two are compared.
       b.SetMacroSegmentCount(99999);
       b.SetMacroSegmentIndex(100000);
     },
     kMacroSegmentIndex, {}},
    {"index 3 of 2", [](Pdf417Barcode& b) { b.SetMacroSegmentIndex(3); }, kMacroIndexAboveCount, {}},
    {"file name with a byte outside text", [](Pdf417Barcode& b) { b.SetMacroFileName("a~x80"); },
     kMacroFileName, {}},
    {"sender with a control byte", [](Pdf417Barcode& b) { b.SetMacroSender("~x01"); }, kMacroFileName, {}},
    {"addressee with DEL", [](Pdf417Barcode& b) { b.SetMacroAddressee("A~x7F"); }, kMacroFileName, {}},
    {"file size -5", [](Pdf417Barcode& b) { b.SetMacroFileSize(-5); }, kMacroFileSize, {}},
    {"file size INT32_MIN", [](Pdf417Barcode& b) { b.SetMacroFileSize(INT32_MIN); }, kMacroFileSize, {}},
    {"checksum -5", [](Pdf417Barcode& b) { b.SetMacroChecksum(-5); }, kMacroChecksum, {}},
    {"time stamp 12a", [](Pdf417Barcode& b) { b.SetMacroTimeStamp("12a"); }, kMacroTimeStamp, {}},
    {"time stamp -1", [](Pdf417Barcode& b) { b.SetMacroTimeStamp("-1"); }, kMacroTimeStamp, {}},
};

TEST(MacroBlock, BuildsEveryCase) {
  for (const MacroCase& c : kCases) {
    Pdf417Barcode b;
    b.SetLocked(true);
    b.SetMacroPDF(true);
    c.set(b);
    Codewords block = {1, 2, 3};  // emptied first
    EXPECT_EQ(Stages::BuildMacroBlock(b, block), c.result) << c.note;
    if (c.result == kOk) {
      EXPECT_EQ(block, c.block) << c.note;
    }
  }
}

// The same settings through the encode: LastResult follows the block.
TEST(MacroBlock, LastResultFollowsTheBlock) {
  // A new barcode for each case keeps one case's settings out of the next. The returned code and
  // the stored one must agree, on failure too.
  for (const MacroCase& c : kCases) {
    Pdf417Barcode b;
    b.SetLocked(true);
    b.SetMacroPDF(true);
    c.set(b);
    EXPECT_EQ(b.SetLocked(false), c.result) << c.note;
    EXPECT_EQ(b.LastResult(), c.result) << c.note;
  }
}

// The untouched barcode is the reference: with MacroPDF off, bad Macro settings must neither fail
// the encode nor change a codeword. The builder still empties the vector it is given.
TEST(MacroBlock, EmptyWithoutMacroPDF) {
  Pdf417Barcode plain;
  Pdf417Barcode b;
  b.SetLocked(true);
  b.SetMacroFileId("#12");  // would fail if it were used
  b.SetMacroSegmentIndex(0);
  Codewords block = {1};
  EXPECT_EQ(Stages::BuildMacroBlock(b, block), kOk);
  EXPECT_TRUE(block.empty());
  EXPECT_EQ(b.SetLocked(false), kOk);
  EXPECT_EQ(b.Codewords(), plain.Codewords());
}

// The block counts in the data region and stands after the pad codewords,
// right before the EC codewords.
TEST(MacroBlock, StandsAfterThePadCodewords) {
  Pdf417Barcode b;
  b.SetLocked(true);
  b.SetCompactionMode(1);
  b.SetDataToEncode("AB");  // one codeword
  b.SetDataColumns(5);
  b.SetMacroPDF(true);
  b.SetMacroSegmentCount(1);
  ASSERT_EQ(b.SetLocked(false), kOk);
  const Codewords block = {928, 111, 100, 1, 923, 1, 111, 101, 922};
  // dataCount = 1 + 1 + 9 = 11 -> level 2, 8 EC; 19 codewords in 5 columns -> 4 rows, 20 cells.
  const Codewords expected = Concat({12, 1, 900}, block);
  const auto& cw = b.Codewords();
  ASSERT_EQ(cw.size(), 20u);
  EXPECT_EQ(b.UsedEcLevel(), 2);
  // The region is the descriptor, one text codeword, one pad and the nine of the block, 12 in all,
  // and the descriptor counts itself. The other 8 of the 20 cells are the EC codewords.
  EXPECT_EQ(Codewords(cw.begin(), cw.begin() + 12), expected);
}

// With the 1 in front, 44 nines make a number just below 2 * 10^44, which still fits 15 codewords,
// as 900^15 is about 2.06 * 10^44. A 45th digit starts a group of its own with its own leading 1.
TEST(MacroBlock, DigitFieldGroupsOf44) {
  Pdf417Barcode b;
  struct Case {
    std::string digits;
    std::size_t codewords;
    const char* note;
  };
  const Case cases[] = {
      {"", 1, "empty is 0: the number 10"},
      {std::string(44, '9'), 15, "one full group"},
      {std::string(45, '0'), 16, "a full group and a one-digit group"},
      {std::string(88, '1'), 30, "two full groups"},
  };
  for (const Case& c : cases) {
    Codewords out = {7};  // appended to, not emptied
    EXPECT_TRUE(Stages::EncodeDigitField(b, c.digits, out)) << c.note;
    EXPECT_EQ(out.size(), 1 + c.codewords) << c.note;
    EXPECT_EQ(out.front(), 7) << c.note;
  }
  Codewords out;
  EXPECT_FALSE(Stages::EncodeDigitField(b, "12 3", out));
  EXPECT_FALSE(Stages::EncodeDigitField(b, "+1", out));
  // A fresh vector, because nothing here says what the refused calls leave in the other one.
  Codewords zero;
  ASSERT_TRUE(Stages::EncodeDigitField(b, std::string(45, '0'), zero));
  EXPECT_EQ(zero.back(), 10);  // the 45th digit alone: "10"
}

TEST(MacroBlock, TextFieldNeedsOneItem) {
  Pdf417Barcode b;
  Codewords out;
  // An empty text is refused and must add nothing, unlike an empty digit field, which counts as 0.
  EXPECT_FALSE(Stages::EncodeTextField(b, "", out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(Stages::EncodeTextField(b, "PDF417", out));
  // P and D give 15 * 30 + 3 = 453. F with the latch to the mixed set, 28, gives 178, then 4 and 1
  // give 121, and 7 with the filler 29 gives 239.
  EXPECT_EQ(out, (Codewords{453, 178, 121, 239}));
}

}  // namespace
}  // namespace pdf417
