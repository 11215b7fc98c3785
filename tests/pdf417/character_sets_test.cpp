// Reading characters of a set byte by byte: UTF-8 as RFC 3629 has it (no
// overlong forms, surrogates or code points above U+10FFFF), the lead bytes
// of the sets of one or two bytes a character; and the names of the sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "pdf417/character_sets.h"
#include "pdf417/text_measure.h"

namespace pdf417 {
namespace {

struct ReadResult {
  bool valid;
  std::size_t characters;
  std::vector<std::size_t> starts;  // where characters begin
};

ReadResult ReadAll(std::uint32_t eci, const std::string& bytes) {
  CharacterReader reader(FindCharacterSet(eci));
  ReadResult r{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (reader.AtBoundary()) r.starts.push_back(i);
    reader.Feed(static_cast<std::uint8_t>(bytes[i]));
  }
  r.valid = reader.Valid();
  r.characters = reader.Characters();
  return r;
}

TEST(CharacterReader, Utf8AndDoubleByteSets) {
  const struct {
    std::uint32_t eci;
    std::string bytes;
    bool valid;
    std::size_t characters;
    std::vector<std::size_t> starts;
  } cases[] = {
      {26, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, 4, {0, 1, 3, 6}},
      {26, "\xF4\x8F\xBF\xBF", true, 1, {0}},        // U+10FFFF, the last
      // (A byte that breaks the open character is seen as it comes: no
      // character was known to start there.)
      {26, "\xF4\x90\x80\x80", false, 4, {0, 2, 3}},  // above it
      {26, "\xC0\xAF", false, 2, {0, 1}},            // overlong "/"
      {26, "\xE0\x9F\xBF", false, 3, {0, 2}},        // overlong three bytes
      {26, "\xED\xA0\x80", false, 3, {0, 2}},        // a surrogate
      {26, "\x80", false, 1, {0}},                   // a continuation alone
      {26, "\xE2\x82", false, 1, {0}},               // cut off
      {26, "\xE2" "a", false, 2, {0}},               // broken: the next byte starts afresh
      {20, "\x93\xFA" "a\xB1", true, 3, {0, 2, 3}},  // Shift JIS 日 a ｱ
      {29, "\xD6\xD0" "a", true, 2, {0, 2}},         // GB 2312 中 a
      {29, "\xD6", false, 1, {0}},                   // a lead byte at the end
      {3, "\xE9\xFF", true, 2, {0, 1}},              // Latin-1: a byte each
  };
  for (const auto& c : cases) {
    const ReadResult r = ReadAll(c.eci, c.bytes);
    EXPECT_EQ(r.valid, c.valid) << c.eci << " " << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.characters, c.characters) << c.eci << " " << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.starts, c.starts) << c.eci << " " << testing::PrintToString(c.bytes);
  }
  // What marking text as UTF-8 asks: valid, and not ASCII alone.
  auto utf8BeyondAscii = [](std::string_view bytes) {
    CharacterReader reader(FindCharacterSet(kUtf8Eci));
    for (char b : bytes) reader.Feed(static_cast<std::uint8_t>(b));
    return reader.Valid() && reader.BeyondAscii();
  };
  EXPECT_TRUE(utf8BeyondAscii("Gr\xC3\xBC\xC3\x9F" "e"));
  EXPECT_FALSE(utf8BeyondAscii("plain"));
  EXPECT_FALSE(utf8BeyondAscii("Gr\xFC\xDF" "e"));
}

TEST(CharacterSets, NamesAndNumbersAreUnique) {
  std::set<std::uint32_t> ecis;
  std::set<std::string> names;
  for (const CharacterSet& set : CharacterSets()) {
    EXPECT_TRUE(ecis.insert(set.Eci).second) << set.Eci;
    EXPECT_EQ(FindCharacterSet(set.Eci), &set);
    ASSERT_FALSE(set.Names.empty()) << set.Eci;
    for (std::string_view name : set.Names) {
      EXPECT_TRUE(names.insert(std::string(name)).second) << name;
      EXPECT_EQ(FindCharacterSetByName(name), &set) << name;
    }
  }
  EXPECT_EQ(FindCharacterSetByName("UTF8"), FindCharacterSet(kUtf8Eci));
  EXPECT_EQ(FindCharacterSetByName("__Shift-JIS"), FindCharacterSet(20));
  EXPECT_EQ(FindCharacterSetByName("utf-8x"), nullptr);
  EXPECT_EQ(FindCharacterSetByName(""), nullptr);
}

TEST(TextMeasure, BytesAsTheEscapesGiveThemAndCharactersWhereKnown) {
  const struct {
    std::string data;
    int bytes, characters, ecis;
    bool invalid;
  } cases[] = {
      {"a~b~~c", 5, 5, 0, false},
      {"~3~~", 1, 1, 0, false},
      {"\xC3\xA9", 2, -1, 0, false},  // beyond ASCII without an ECI: not counted
      {"~7000026\xC3\xA9~X41", 3, 2, 1, false},
      {"~7000026~XC3", 1, -1, 1, true},
      {"~7000899ab", 2, -1, 1, false},   // an ECI this program does not know
      {"~7999999ab", 2, 2, 0, false},    // dropped by the encoder, as here
      {"ab~7000003\xE9~7000026\xC3\xA9", 5, 4, 2, false},
  };
  for (const auto& c : cases) {
    const TextMeasure m = MeasureText(c.data);
    EXPECT_EQ(m.Bytes, c.bytes) << c.data;
    EXPECT_EQ(m.Characters, c.characters) << c.data;
    EXPECT_EQ(m.Ecis, c.ecis) << c.data;
    EXPECT_EQ(m.Invalid, c.invalid) << c.data;
  }
}

}  // namespace
}  // namespace pdf417
