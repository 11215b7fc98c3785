// Escape sequences and ECI groups of the data string.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pdf417/barcode.h"
#include "pdf417/barcode_test_access.h"
#include "pdf417/escapes.h"
#include "pdf417/item_builders.h"
#include "pdf417/limits.h"

namespace pdf417 {
namespace {

using testing::Stages;

using testing::C;
using testing::D;

// Runs the escape stage alone. The barcode is locked first because an unlocked setter encodes at
// once. The lock also lets the table pass mode 7, which an encode would refuse, and still see
// which items the stage makes.
ItemStream Parse(std::string_view data, int mode) {
  Pdf417Barcode b;
  b.SetLocked(true);
  b.SetCompactionMode(mode);
  ItemStream out = {D('x')};  // must be replaced, not appended to
  Stages::ParseEscapes(b, data, out);
  return out;
}

// Most rows use mode 1, which puts no mode item in front, so the expected stream holds just what
// the data itself gives. Modes 2 and 3 start with control 902 or 924, unless the data is empty.
struct EscapeCase {
  std::string data;
  int mode;
  ItemStream expected;
  const char* comment;
};

// Names the case in test output.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.comment; }

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, ProducesItems) {
  const EscapeCase& c = GetParam();
  // The streams are compared whole, so a missing, extra or reordered item fails the case.
  EXPECT_EQ(Parse(c.data, c.mode), c.expected) << c.comment;
}

// The ECI rows sit on both sides of each limit. For two codewords the group is 926, n / 900 - 1, n
// % 900: 900 gives 0, 0 and 810899 gives 899, 899. From 810900 on it is 925 and n - 810900, so
// 811799 ends at 899. 811800 is well formed but too large and leaves no item, while a malformed
// sequence stays in the data as plain characters.
INSTANTIATE_TEST_SUITE_P(
    Escapes, EscapeTest,
    ::testing::Values(
        EscapeCase{"~~", 1, {D('~')}, "double tilde is one tilde"},
        EscapeCase{"A~", 1, {D('A'), D('~')}, "tilde as last character is literal"},
        EscapeCase{"~A", 1, {D('~'), D('A')}, "unknown escape letter is literal"},
        EscapeCase{"~n", 1, {D('~'), D('n')}, "escape letters are case-sensitive"},
        EscapeCase{"~3AB", 1, {C(921), D('A'), D('B')}, "reader initialisation at the start"},
        EscapeCase{"A~3", 1, {D('A'), D('~'), D('3')}, "~3 away from the start is literal"},
        EscapeCase{"~3~3", 1, {C(921), D('~'), D('3')}, "only the first ~3 counts"},
        EscapeCase{"~3AB", 2, {C(921), C(902), D('A'), D('B')}, "921 comes before the numeric mode item"},
        EscapeCase{"~3AB", 3, {C(921), C(924), D('A'), D('B')}, "921 comes before the byte mode item"},
        EscapeCase{"12", 2, {C(902), D('1'), D('2')}, "numeric mode item first"},
        EscapeCase{"12", 3, {C(924), D('1'), D('2')}, "byte mode item first"},
        EscapeCase{"12", 7, {D('1'), D('2')}, "no mode item for an invalid mode"},
        EscapeCase{"~N~R~T", 1, {D(10), D(13), D(9)}, "control characters"},
        EscapeCase{"~X41", 1, {D(65)}, "hexadecimal byte"},
        EscapeCase{"~x4a", 1, {D(74)}, "lower-case x and digit"},
        EscapeCase{"~XfF~x00", 1, {D(255), D(0)}, "mixed-case digits, NUL"},
        EscapeCase{"~XG1", 1, {D('~'), D('X'), D('G'), D('1')}, "not a hexadecimal digit"},
        EscapeCase{"~X4", 1, {D('~'), D('X'), D('4')}, "one digit at the end"},
        EscapeCase{"~7000003", 1, {C(927), C(3)}, "ECI below 900"},
        EscapeCase{"~7000899", 1, {C(927), C(899)}, "largest single-codeword ECI"},
        EscapeCase{"~7000900", 1, {C(926), C(0), C(0)}, "first two-codeword ECI"},
        EscapeCase{"~7810899", 1, {C(926), C(899), C(899)}, "last two-codeword ECI"},
        EscapeCase{"~7810900", 1, {C(925), C(0)}, "first user-defined ECI"},
        EscapeCase{"~7811799", 1, {C(925), C(899)}, "last user-defined ECI"},
        EscapeCase{"~7811800A", 1, {D('A')}, "ECI out of range is dropped with its digits"},
        EscapeCase{"~712345", 1, {D('~'), D('7'), D('1'), D('2'), D('3'), D('4'), D('5')},
                   "five digits only: literal"},
        EscapeCase{"~70000A3", 1, {D('~'), D('7'), D('0'), D('0'), D('0'), D('0'), D('A'), D('3')},
                   "non-digit among the six: literal"},
        EscapeCase{"~~7000003", 1,
                   {D('~'), D('7'), D('0'), D('0'), D('0'), D('0'), D('0'), D('3')},
                   "the first escape takes both tildes"},
        EscapeCase{"", 2, {}, "empty data: no items, not even a mode item"},
        EscapeCase{"", 3, {}, "empty data in byte mode"}));

// The tilde is left out because it is the byte that starts an escape. Mode 0 adds no mode item, so
// 255 bytes must give 255 items. The first byte is NUL, so the length has to come from the string
// and not from a terminator.
TEST(EscapeTest, EveryByteIsTakenAsIs) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    if (b != '~') all.push_back(static_cast<char>(b));
  }
  const ItemStream items = Parse(all, 0);
  // Must stop the test on a mismatch, since the loop below indexes items by the length of the
  // input.
  ASSERT_EQ(items.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(items[i], D(static_cast<std::uint8_t>(all[i])));
  }
}

// One step of the reader: what the sequence at k is and how much it takes.
TEST(ReadEscapeTest, KindLengthAndValue) {
  // The string is passed whole with a position k, because ~3 counts only at position 0 of the
  // data: "x~3" read at 1 is a plain tilde. A malformed sequence takes just its tilde, length 1,
  // and the characters after it are read as ordinary ones. 811800 still reads as an ECI of length
  // 8, so the range is not judged at this step. The byte 0xE9 must come back as 0xE9, not
  // sign-extended to 0xFFFFFFE9.
  const struct {
    std::string data;
    std::size_t k;
    EscapeKind kind;
    std::size_t length;
    std::uint32_t value;
  } cases[] = {
      {"A", 0, EscapeKind::kCharacter, 1, 'A'},
      {"\xe9", 0, EscapeKind::kCharacter, 1, 0xE9},
      {"~", 0, EscapeKind::kCharacter, 1, '~'},
      {"~A", 0, EscapeKind::kCharacter, 1, '~'},
      {"~3", 0, EscapeKind::kReaderInit, 2, 0},
      {"x~3", 1, EscapeKind::kCharacter, 1, '~'},
      {"~~", 0, EscapeKind::kByte, 2, '~'},
      {"~N", 0, EscapeKind::kByte, 2, '\n'},
      {"~R", 0, EscapeKind::kByte, 2, '\r'},
      {"~T", 0, EscapeKind::kByte, 2, '\t'},
      {"a~x4A", 1, EscapeKind::kByte, 4, 0x4A},
      {"~X4", 0, EscapeKind::kCharacter, 1, '~'},
      {"~7811800", 0, EscapeKind::kEci, 8, 811800},
      {"~7000003x", 0, EscapeKind::kEci, 8, 3},
      {"~700000", 0, EscapeKind::kCharacter, 1, '~'},
      {"~70000A3", 0, EscapeKind::kCharacter, 1, '~'},
  };
  for (const auto& c : cases) {
    const Escape e = ReadEscape(c.data, c.k);
    EXPECT_EQ(e.Kind, c.kind) << c.data;
    EXPECT_EQ(e.Length, c.length) << c.data;
    EXPECT_EQ(e.Value, c.value) << c.data;
  }
}

// What the front ends write reads back as what they meant.
TEST(WriteEscapeTest, ReadsBackAsWritten) {
  // The reader takes exactly six digits, so small numbers must be written with leading zeros: 3
  // becomes ~7000003, and its length is 8 like that of any other ECI escape.
  for (std::uint32_t eci : {0u, 3u, 26u, 899u, 123456u, kMaxEci}) {
    const std::string text = EciEscape(eci);
    const Escape e = ReadEscape(text, 0);
    EXPECT_EQ(e.Kind, EscapeKind::kEci) << text;
    EXPECT_EQ(e.Length, text.size()) << text;
    EXPECT_EQ(e.Value, eci) << text;
  }
  EXPECT_EQ(EciEscape(26), "~7000026");

  // The text is full of sequences that would act as escapes if written as they stand: the leading
  // ~3 would become a reader initialisation. Doubled, each tilde reads back as one byte of value
  // '~'.
  const std::string bytes = "~3~7000026~~~N~X41~";
  const std::string literal = DoubleTildes(bytes);
  std::string read;
  // Each step moves on by the length the reader reports, 2 for a doubled tilde and 1 for a plain
  // character, so the loop ends only if that length is never 0.
  for (std::size_t k = 0; k < literal.size(); k += ReadEscape(literal, k).Length) {
    read.push_back(static_cast<char>(ReadEscape(literal, k).Value));
  }
  EXPECT_EQ(read, bytes);
}

struct EciCase {
  std::uint32_t n;
  bool ok;
  std::vector<std::uint16_t> expected;
};

TEST(EciCodewordsTest, Ranges) {
  const EciCase cases[] = {
      {0, true, {927, 0}},
      {899, true, {927, 899}},
      {900, true, {926, 0, 0}},
      {123456, true, {926, 136, 156}},  // 123456 = 137 * 900 + 156
      {810899, true, {926, 899, 899}},
      {810900, true, {925, 0}},
      {811799, true, {925, 899}},
      {811800, false, {}},
      {0xFFFFFFFFu, false, {}},
  };
  for (const EciCase& c : cases) {
    // Starts with one codeword to show that the group is appended. A refused number must leave the
    // stream as it was, so there the expected result is just {1}.
    std::vector<std::uint16_t> out = {1};
    EXPECT_EQ(EciCodewords(c.n, out), c.ok) << c.n;
    std::vector<std::uint16_t> expected = {1};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(out, expected) << c.n;
  }
}

}  // namespace
}  // namespace pdf417
