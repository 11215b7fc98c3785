// The PDF417 symbol character table (constant data, see the .cpp).
#pragma once

#include <cstdint>

namespace pdf417 {

// [cluster index 0..2 for clusters 0, 3, 6][codeword value][element], widths
// in modules, bar first; 17 modules per character.
extern const std::uint8_t kSymbolCharacterTable[3][929][8];

}  // namespace pdf417
