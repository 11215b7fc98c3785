// Data escapes and ECI. Pdf417Barcode::ParseEscapes turns the data string
// into an item stream:
//   ~3 (first two characters only) -> control 921, reader initialisation
//   ~7dddddd -> the ECI group of the six-digit number (nothing above 811799)
//   ~N ~R ~T -> LF, CR, HT;  ~Xhh / ~xhh -> the byte 0xhh;  ~~ -> one tilde
// Any other tilde is literal. In CompactionMode 2 or 3 the stream starts with
// the mode item (902 or 924); when the data starts with ~3, 921 comes first,
// because readers expect reader initialisation right after the length
// descriptor. An empty string gives an empty stream.
#pragma once

#include <cstdint>
#include <vector>

namespace pdf417 {

// Appends the ECI codewords of n: 927 n (0..899); 926 n/900-1 n%900
// (900..810899); 925 n-810900 (810900..811799). Above that: false, nothing
// appended.
bool EciCodewords(std::uint32_t n, std::vector<std::uint16_t>& out);

}  // namespace pdf417
