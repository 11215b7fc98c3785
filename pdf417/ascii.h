// Character classes of the "C" locale that the escapes, the Macro fields and
// the front ends' number and colour readers test, without the locale.
#pragma once

namespace pdf417 {

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// 0..15 for a hexadecimal digit of either case, else -1.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

// The lower-case hexadecimal digit of 0..15.
constexpr char LowerHexDigit(unsigned value) { return "0123456789abcdef"[value & 15]; }

// A letter A..Z in lower case; every other byte as it is.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace pdf417
