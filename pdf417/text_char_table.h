// The four character rows of text compaction (values 0..29 per sub-mode).
#pragma once

#include <array>
#include <cstdint>

namespace pdf417 {

// Marks a value that is a latch or shift in that sub-mode, not a character.
inline constexpr std::int16_t kNoChar = -1;

// Index by value 0..29; entries are the byte of the character.
inline constexpr std::int16_t kAlphaChars[30] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', ' ', kNoChar, kNoChar, kNoChar};
inline constexpr std::int16_t kLowerChars[30] = {
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', ' ', kNoChar, kNoChar, kNoChar};
inline constexpr std::int16_t kMixedChars[30] = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '&', '\r', '\t', ',', ':',
    '#', '-', '.', '$', '/', '+', '%', '*', '=', '^', kNoChar, ' ', kNoChar, kNoChar, kNoChar};
inline constexpr std::int16_t kPunctuationChars[30] = {
    ';', '<', '>', '@', '[', '\\', ']', '_', '`', '~', '!', '\r', '\t', ',', ':',
    '\n', '-', '.', '$', '/', '"', '|', '*', '(', ')', '?', '{', '}', '\'', kNoChar};

// Per byte 0..127: the character's value and the set of sub-modes holding it
// (TextSubMode bits; 0 for a byte outside text compaction).
struct TextCharEntry {
  std::uint8_t value = 0;
  std::uint8_t subModes = 0;
};

constexpr std::array<TextCharEntry, 128> MakeTextCharTable() {
  std::array<TextCharEntry, 128> t{};
  const std::int16_t* rows[4] = {kAlphaChars, kLowerChars, kMixedChars, kPunctuationChars};
  const std::uint8_t bits[4] = {8, 4, 2, 1};  // Alpha, Lower, Mixed, Punctuation
  for (int m = 0; m < 4; ++m) {
    for (int v = 0; v < 30; ++v) {
      const std::int16_t c = rows[m][v];
      if (c == kNoChar) continue;
      auto& e = t[static_cast<std::size_t>(c)];
      e.value = static_cast<std::uint8_t>(v);  // same value in every row holding it
      e.subModes = static_cast<std::uint8_t>(e.subModes | bits[m]);
    }
  }
  return t;
}

inline constexpr std::array<TextCharEntry, 128> kTextCharTable = MakeTextCharTable();

}  // namespace pdf417
