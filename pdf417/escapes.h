// Data escapes and ECI. Pdf417Barcode::ParseEscapes turns the data string
// into an item stream, one ReadEscape step at a time:
//   ~3 (first two characters only) -> control 921, reader initialisation
//   ~7dddddd -> the ECI group of the six-digit number (nothing above 811799)
//   ~N ~R ~T -> LF, CR, HT;  ~Xhh / ~xhh -> the byte 0xhh;  ~~ -> one tilde
// Any other tilde is literal. In CompactionMode 2 or 3 the stream starts with
// the mode item (902 or 924); when the data starts with ~3, 921 comes first,
// because readers expect reader initialisation right after the length
// descriptor. An empty string gives an empty stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdf417 {

enum class EscapeKind : std::uint8_t {
  kCharacter,   // one character as it stands, a literal tilde included
  kByte,        // ~N ~R ~T ~Xhh ~xhh ~~: one data byte
  kReaderInit,  // ~3 at the very start
  kEci,         // ~7 and six digits
};

struct Escape {
  EscapeKind Kind = EscapeKind::kCharacter;
  std::uint8_t Length = 1;  // characters it takes: 1, 2, 4 or 8
  std::uint32_t Value = 0;  // the byte (kCharacter, kByte) or the ECI number (kEci)
};

// The escape sequence, or the literal tilde, at a tilde: the part of
// ReadEscape that is not inline.
Escape ReadTildeEscape(std::string_view data, std::size_t k);

// Reads the character or escape sequence that starts at data[k] (k below
// data.size()). Every reader of the escape syntax goes through this step, so
// that cutting data between two steps never changes what either side means.
inline Escape ReadEscape(std::string_view data, std::size_t k) {
  const char c = data[k];
  if (c != '~') return {EscapeKind::kCharacter, 1, static_cast<std::uint8_t>(c)};
  return ReadTildeEscape(data, k);
}

// The writing side, for front ends that build the encoder's data: what
// ReadEscape reads back as the ECI `eci` (0..kMaxEci), "~7000026"; and
// data that stands for exactly `bytes`, every tilde doubled.
std::string EciEscape(std::uint32_t eci);
std::string DoubleTildes(std::string_view bytes);

// Appends the ECI codewords of n: 927 n (0..899); 926 n/900-1 n%900
// (900..810899); 925 n-810900 (810900..811799). Above that: false, nothing
// appended.
bool EciCodewords(std::uint32_t n, std::vector<std::uint16_t>& out);

}  // namespace pdf417
