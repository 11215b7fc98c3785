// How much text the data holds: its bytes as the escapes give them, and its
// characters where the ECIs in force say what the bytes stand for.
#pragma once

#include <cstdint>
#include <string_view>

namespace pdf417 {

struct TextMeasure {
  int Bytes = 0;  // data bytes: an escape counts as the byte it gives, an ECI as none
  // Characters, where every byte is known to be part of one: bytes under a
  // known ECI that are valid in its set (UTF-8: code points; single-byte
  // sets: bytes), and ASCII bytes before any ECI. -1: not counted.
  int Characters = -1;
  int Ecis = 0;           // ECIs the symbol carries
  std::uint32_t Eci = 0;  // the first of them, when there are any
  bool Invalid = false;   // bytes that are no characters of the set in force
};

// The measure of `data` with its escapes, as the encoder reads them.
TextMeasure MeasureText(std::string_view data);

}  // namespace pdf417
