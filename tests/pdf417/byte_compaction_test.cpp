// Byte compaction: six bytes to five codewords, remainder bytes one each.
#include "pdf417/byte_compaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf417/compaction_fixture.h"

namespace pdf417 {
namespace {

using testing::Stages;

using testing::Codewords;

// Takes ints so that the tables can list plain numbers; the cast keeps the low 8 bits, so values
// belong in 0 to 255.
ItemStream Bytes(std::initializer_list<int> bytes) {
  ItemStream s;
  for (int b : bytes) s.push_back(CodewordItem::Data(static_cast<std::uint8_t>(b)));
  return s;
}

// The fresh object already holds the codewords of its default data. Only what the stage appends
// behind them is returned, latch included.
Codewords Compact(const ItemStream& run) {
  Pdf417Barcode b;
  const std::size_t before = b.Codewords().size();
  EXPECT_EQ(Stages::CompactBytes(b, run), kOk);
  return Codewords(b.Codewords().begin() + static_cast<std::ptrdiff_t>(before), b.Codewords().end());
}

struct ByteCase {
  ItemStream run;
  Codewords expected;
  const char* comment;
};

TEST(ByteCompactionTest, Codewords) {
  // The latch depends on the length: 924 when the bytes divide evenly into groups of six, 901
  // otherwise. Within a group the five base 900 digits come highest first.
  const ByteCase cases[] = {
      {Bytes({65}), {901, 65}, "one byte"},
      {Bytes({65, 66, 67, 68, 69, 70}), {924, 109, 326, 368, 127, 330}, "one group of six"},
      {Bytes({65, 66, 67, 68, 69, 70, 71}), {901, 109, 326, 368, 127, 330, 71}, "group, then remainder"},
      {Bytes({255, 255, 255, 255, 255, 255}), {924, 429, 11, 71, 222, 855}, "largest group"},
      {Bytes({0, 0, 0, 0, 0, 0}), {924, 0, 0, 0, 0, 0}, "zero bytes keep leading zero digits"},
      {Bytes({200}), {901, 200}, "high byte as remainder"},
      {Bytes({0, 0, 0, 0, 0, 1}), {924, 0, 0, 0, 0, 1}, "smallest non-zero group"},
      {Bytes({0, 0, 1, 0, 0, 0}), {924, 0, 0, 20, 641, 316}, "2^24 = 20*900^2 + 641*900 + 316"},
  };
  for (const ByteCase& c : cases) EXPECT_EQ(Compact(c.run), c.expected) << c.comment;
}

TEST(ByteCompactionTest, LengthsAroundGroups) {
  // 1 to 13 covers zero, one and two full groups, with both latches. For 13 bytes: latch, two
  // groups of five codewords and one remainder byte, 1 + 10 + 1 = 12.
  for (std::size_t n = 1; n <= 13; ++n) {
    ItemStream run;
    for (std::size_t i = 0; i < n; ++i) run.push_back(CodewordItem::Data(0x80));
    const Codewords cw = Compact(run);
    EXPECT_EQ(cw.size(), 1 + 5 * (n / 6) + n % 6) << n;
    EXPECT_EQ(cw.front(), n % 6 == 0 ? 924 : 901) << n;
    for (std::size_t i = cw.size() - n % 6; i < cw.size(); ++i) EXPECT_EQ(cw[i], 0x80) << n;
  }
}

// An empty run must not write even a latch, or the symbol would leave its initial text mode for
// nothing. The first real byte clears the flag.
TEST(ByteCompactionTest, EmptyRunKeepsInitialTextMode) {
  Pdf417Barcode b;
  ASSERT_TRUE(Stages::InInitialTextMode(b));
  EXPECT_TRUE(Compact({}).empty());
  EXPECT_EQ(Stages::CompactBytes(b, {}), kOk);
  EXPECT_TRUE(Stages::InInitialTextMode(b));
  EXPECT_EQ(Stages::CompactBytes(b, Bytes({1})), kOk);
  EXPECT_FALSE(Stages::InInitialTextMode(b));
}

TEST(ByteCompactionTest, EncodeSixBytesNeedsExactlySix) {
  Pdf417Barcode b;
  const std::size_t before = b.Codewords().size();
  // A group of five is ignored: nothing is appended and no error is reported.
  const std::uint8_t five[5] = {1, 2, 3, 4, 5};
  Stages::EncodeSixBytes(b, five);
  EXPECT_EQ(b.Codewords().size(), before);
}

TEST(ByteScanTest, ReaderGetsEveryByte) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // The explicit length keeps the three NUL bytes; built from the literal alone, the string would
  // end at the first one.
  const std::string data[] = {all.substr(0, 128), all.substr(128), std::string("\0\0\0", 3), "~"};
  for (const std::string& d : data) {
    std::string escaped;
    for (char c : d) {
      // A tilde starts an escape in the data, so a literal one has to be doubled.
      if (c == '~') escaped += "~~";
      else escaped += c;
    }
    Pdf417Barcode b;
    // The object is not Locked, so each setter encodes. The data goes last, and its result is the
    // one for the final settings.
    b.SetCompactionMode(3);
    b.SetDataColumns(10);
    ASSERT_EQ(b.SetDataToEncode(escaped), kOk);
    const testing::Scan s = testing::ScanSymbol(b);
    ASSERT_TRUE(s.Read) << s.Info;
    EXPECT_EQ(s.Bytes, d);
  }
}

}  // namespace
}  // namespace pdf417
