// Text compaction: character classes, sub-mode changes, byte shifts.
#include "pdf417/text_compaction.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pdf417/text_char_table.h"
#include "pdf417/compaction_fixture.h"

namespace pdf417 {
namespace {

using testing::Stages;

using testing::Codewords;

using testing::C;
using testing::D;
using testing::Items;

TEST(TextCharTest, ClassesFollowTheFourRows) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const bool text = (b >= 32 && b <= 126) || b == 9 || b == 10 || b == 13;
    EXPECT_EQ(IsTextChar(byte), text) << b;
    const TextCharClass c = ClassifyTextChar(byte);
    EXPECT_EQ(c.subModes != 0, text) << b;
    // Every sub-mode that holds the character holds it at the same value.
    const std::int16_t* rows[4] = {kAlphaChars, kLowerChars, kMixedChars, kPunctuationChars};
    const std::uint8_t bits[4] = {kSubAlpha, kSubLower, kSubMixed, kSubPunctuation};
    // A bit must be set exactly for the rows that hold b at index c.value. For a byte that is not
    // text the && skips the lookup, so its value is not used as an index.
    for (int m = 0; m < 4; ++m) {
      const bool in = (c.subModes & bits[m]) != 0;
      EXPECT_EQ(in, text && rows[m][c.value] == b) << b << " sub-mode " << m;
    }
  }
}

struct SubModeCase {
  char ch;
  std::uint8_t value;
  std::uint8_t subModes;
};

TEST(TextCharTest, SharedCharacters) {
  // A shared character can be written from each of its sub-modes without a change. A missing bit
  // would cost needless latches, and a surplus one would let the reader see a different character.
  const SubModeCase cases[] = {
      {' ', 26, kSubAlpha | kSubLower | kSubMixed},
      {',', 13, kSubMixed | kSubPunctuation},
      {'\r', 11, kSubMixed | kSubPunctuation},
      {'\t', 12, kSubMixed | kSubPunctuation},
      {'*', 22, kSubMixed | kSubPunctuation},
      {'\n', 15, kSubPunctuation},
      {'~', 9, kSubPunctuation},
      {'Z', 25, kSubAlpha},
      {'z', 25, kSubLower},
      {'^', 24, kSubMixed},
  };
  for (const SubModeCase& c : cases) {
    const TextCharClass got = ClassifyTextChar(static_cast<std::uint8_t>(c.ch));
    EXPECT_EQ(got.value, c.value) << c.ch;
    EXPECT_EQ(got.subModes, c.subModes) << c.ch;
  }
}

TEST(PackTextValuesTest, PairsAndOddTail) {
  // The pair 0, 1 packs to 0 * 30 + 1 = 1 and 2, 29 to 2 * 30 + 29 = 89. The fifth value has no
  // partner and is not written, so a caller with an odd count has to add a pad or latch first. The
  // 5 already in out stays.
  const std::uint8_t values[] = {0, 1, 2, 29, 7};
  Codewords out = {5};
  PackTextValues(values, out);
  EXPECT_EQ(out, (Codewords{5, 1, 89}));
}

struct TextCase {
  ItemStream run;
  Codewords expected;
  const char* comment;
};

// Names the case in test output.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.comment; }

class EncodeTextRunTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(EncodeTextRunTest, Codewords) {
  const TextCase& c = GetParam();
  Pdf417Barcode b;
  Codewords out;
  ASSERT_TRUE(Stages::EncodeTextRun(b, c.run, out)) << c.comment;
  EXPECT_EQ(out, c.expected) << c.comment;
}

// Traced as values before packing, "abc" is 27 (latch to Lower), 0, 1, 2, so 810 and 32. "A!!" is
// 0, 28 (to Mixed), 25 (to Punctuation), 10, 10 and the pad 29, so 28, 760 and 329. A byte shift
// takes whole codewords, so an open pair is filled with 29 first. Lower survives that pad, but in
// Punctuation 29 is the latch to Alpha, so the B after the shift needs no latch.
INSTANTIATE_TEST_SUITE_P(
    Text, EncodeTextRunTest,
    ::testing::Values(
        TextCase{Items("ABC"), {1, 89}, "Alpha values and the pad 29"},
        TextCase{Items("abc"), {810, 32}, "latch to Lower"},
        TextCase{Items("aBc"), {810, 811, 89}, "Alpha shift: next is lower case"},
        TextCase{Items("aB c"), {810, 868, 56, 812}, "next in Alpha: Lower left by 28, 28"},
        TextCase{Items("PDF417"), {453, 178, 121, 239}, "digits through the Mixed latch"},
        TextCase{Items("!"), {880}, "single Punctuation shift"},
        TextCase{Items("A;b"), {29, 27, 59}, "shift, then latch to Lower"},
        TextCase{Items("A!!"), {28, 760, 329}, "two in a row: latch to Punctuation via Mixed"},
        TextCase{Items("A!! B"), {28, 760, 329, 781}, "space in Punctuation goes back to Alpha"},
        TextCase{Items("1!!A"), {841, 760, 329, 29}, "Mixed to Punctuation directly"},
        TextCase{Items("a,b"), {810, 853, 811}, "shared Mixed/Punctuation character latches to Mixed"},
        TextCase{Items("!!a"), {865, 310, 897, 29}, "Punctuation to Lower through Alpha"},
        TextCase{Items("!!1"), {865, 310, 898, 59}, "Punctuation to Mixed through Alpha"},
        TextCase{Items("Aa\nA"), {27, 29, 477, 29}, "LF is Punctuation only, A after it is shifted"},
        TextCase{{D('a'), D('b'), C(913), D(128), D('c'), D('d')},
                 {810, 59, 913, 128, 63},
                 "pad before the shift, Lower continues after it"},
        TextCase{{D('A'), D('!'), D('!'), C(913), D(128), D('B')},
                 {28, 760, 329, 913, 128, 59},
                 "pad before the shift leaves Punctuation for Alpha"},
        TextCase{{C(913), D(0)}, {913, 0}, "a run that is only a byte shift"},
        TextCase{{D('A'), C(913)}, {29}, "a 913 as last item is passed over"}));

TEST(EncodeTextRunTest, Failures) {
  Pdf417Barcode b;
  Codewords out;
  EXPECT_FALSE(Stages::EncodeTextRun(b, {}, out));
  // The shift 913, 200 is written before 127 is refused, but the A between them is not. After a
  // failure out can therefore hold part of a run and is of no use to the caller.
  const ItemStream bad = {C(913), D(200), D('A'), D(127)};
  EXPECT_FALSE(Stages::EncodeTextRun(b, bad, out));
  EXPECT_EQ(out, (Codewords{913, 200})) << "an earlier shift stays written";
}

// The carried sub-mode of a run cut by an ECI group, from every sub-mode.
struct CutCase {
  std::string text;
  // Sub-mode in force when the run begins; end is the one the next run has to start from.
  std::uint8_t start;
  Codewords expected;
  std::uint8_t end;
  const char* comment;
};

TEST(EncodeTextTest, RunCutByEciEndsWithALatch) {
  // An odd count is filled up with a latch, so the sub-mode after the group is definite: "ab" is
  // 27, 0, 1 and 28, giving 810 and 58, and ends in Mixed. In Punctuation the filler is 29, which
  // leads to Alpha. An even count needs no filler and keeps its sub-mode.
  const CutCase cases[] = {
      {"ABC", kSubAlpha, {1, 88}, kSubMixed, "Alpha: 28 to Mixed"},
      {"ab", kSubAlpha, {810, 58}, kSubMixed, "Lower: 28 to Mixed"},
      {"1", kSubMixed, {58}, kSubAlpha, "Mixed: 28 to Alpha"},
      {"!!!", kSubAlpha, {865, 310, 329}, kSubAlpha, "Punctuation: 29 to Alpha"},
      {"AB", kSubAlpha, {1}, kSubAlpha, "even count: no latch, sub-mode kept"},
      {"cd", kSubMixed, {812, 118}, kSubMixed, "a carried start sub-mode is used"},
  };
  for (const CutCase& c : cases) {
    Codewords out;
    std::uint8_t end = 0;
    ASSERT_TRUE(EncodeText(Items(c.text), out, c.start, true, end)) << c.comment;
    EXPECT_EQ(out, c.expected) << c.comment;
    EXPECT_EQ(end, c.end) << c.comment;
  }
}

TEST(CompactTextTest, NonTextByteGivesFiveAndWritesNothing) {
  // The A or line feed in front could be encoded, yet nothing of it may be written. Text mode has
  // no mode item either, so the data stays empty.
  const char* data[] = {"A~x7F", "A~xE9", "A~x00B", "~N~x1F"};
  for (const char* d : data) {
    const testing::Compacted c = testing::CompactData(d, 1);
    EXPECT_EQ(c.Result, kTextModeCharacters) << d;
    EXPECT_TRUE(c.Data.empty()) << d;
  }
}

TEST(CompactTextTest, LatchOnlyAfterLeavingInitialTextMode) {
  Pdf417Barcode b;
  ASSERT_TRUE(Stages::InInitialTextMode(b));
  const ItemStream run = Items("AB");
  // Only codewords added after this point are compared, so whatever the barcode holds already does
  // not matter.
  std::size_t before = b.Codewords().size();
  ASSERT_EQ(Stages::CompactText(b, run), kOk);
  EXPECT_EQ(Codewords(b.Codewords().begin() + static_cast<std::ptrdiff_t>(before), b.Codewords().end()),
            (Codewords{1}));
  ASSERT_EQ(Stages::CompactBytes(b, Items("x")), kOk);  // leaves the initial text mode
  before = b.Codewords().size();
  ASSERT_EQ(Stages::CompactText(b, run), kOk);
  EXPECT_EQ(Codewords(b.Codewords().begin() + static_cast<std::ptrdiff_t>(before), b.Codewords().end()),
            (Codewords{900, 1}));
  EXPECT_FALSE(Stages::InInitialTextMode(b));
  before = b.Codewords().size();
  EXPECT_EQ(Stages::CompactText(b, {}), kOk);
  EXPECT_EQ(b.Codewords().size(), before) << "empty run writes nothing, not even 900";
}

// The text-run step starts where it is told and tells where it ends; after a
// 900 latch it starts in Alpha whatever it is told.
TEST(CompactTextTest, StartsInTheGivenSubModeAndReturnsTheLast) {
  Pdf417Barcode b;
  std::size_t before = b.Codewords().size();
  // The end of one call is the start of the next. "ab" is cut, so 28 fills it up and Mixed carries
  // over. "cd" is not cut: from Mixed it writes 27, 2 (812) and then 3 with the pad 29 (119), and
  // ends in Lower.
  Stages::TextEnd end = Stages::CompactText(b, Items("ab"), kSubAlpha, true);
  EXPECT_EQ(end.Result, kOk);
  EXPECT_EQ(end.SubMode, kSubMixed);
  end = Stages::CompactText(b, Items("cd"), end.SubMode, false);
  EXPECT_EQ(end.Result, kOk);
  EXPECT_EQ(end.SubMode, kSubLower);
  EXPECT_EQ(Codewords(b.Codewords().begin() + static_cast<std::ptrdiff_t>(before), b.Codewords().end()),
            (Codewords{810, 58, 812, 119}));

  const ItemStream bad = {D('A'), D(127)};
  end = Stages::CompactText(b, bad, kSubMixed, false);
  EXPECT_EQ(end.Result, kTextModeCharacters);
  EXPECT_EQ(end.SubMode, kSubMixed) << "a refused run leaves the sub-mode as it was";

  ASSERT_EQ(Stages::CompactBytes(b, Items("x")), kOk);
  before = b.Codewords().size();
  // The byte run has left the initial text mode, so 900 comes first and the given kSubLower no
  // longer counts. 841 is 28 * 30 + 1, the latch to Mixed and the digit 1.
  end = Stages::CompactText(b, Items("1"), kSubLower, false);
  EXPECT_EQ(end.SubMode, kSubMixed);
  EXPECT_EQ(Codewords(b.Codewords().begin() + static_cast<std::ptrdiff_t>(before), b.Codewords().end()),
            (Codewords{900, 841}));
}

// Text of every sub-mode read back by the independent reader.
TEST(TextScanTest, ReaderGetsTheText) {
  const std::string texts[] = {
      "Hello, World! 123.45 $x",
      "a;b: C\tD\r\nE",
      "!!a!!1!!A ~`{}|\"'?<>@[\\]^_",
      "MiXeD cAsE wItH sHiFtS aNd 42 dIgItS",
  };
  for (const std::string& text : texts) {
    std::string data;
    for (char c : text) {
      // A tilde opens an escape in the data to encode, so it is doubled, and control characters go
      // in by their named escapes. The bytes read back are compared with the text before escaping.
      if (c == '~') data += "~~";
      else if (c == '\t') data += "~T";
      else if (c == '\r') data += "~R";
      else if (c == '\n') data += "~N";
      else data += c;
    }
    Pdf417Barcode b;
    b.SetCompactionMode(1);
    ASSERT_EQ(b.SetDataToEncode(data), kOk) << text;
    const testing::Scan s = testing::ScanSymbol(b);
    ASSERT_TRUE(s.Read) << text << "\n" << s.Info;
    EXPECT_EQ(s.Bytes, text);
  }
}

}  // namespace
}  // namespace pdf417
